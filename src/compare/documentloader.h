#pragma once

#include <QtGlobal>

class QsciScintillaBase;

// The component's loader interface; declared, as the component declares it, in the global
// namespace.
class ILoader;

namespace velnora {

// Fills a component document on a worker thread through the component's own loader
// (SCI_CREATELOADER), so showing a text of any size costs the window only the switch to it.
class DocumentLoader
{
public:
    // On the view's thread, with room for bytes.
    DocumentLoader(QsciScintillaBase *view, qsizetype bytes);
    ~DocumentLoader();
    DocumentLoader(const DocumentLoader &) = delete;
    DocumentLoader &operator=(const DocumentLoader &) = delete;

    // From one thread at a time; false when the component took no more (out of memory).
    bool add(const char *data, qsizetype length);
    // On the view's thread: the view shows the loaded text, read-only. The loader is spent then.
    bool showIn(QsciScintillaBase *view);

private:
    ::ILoader *m_loader = nullptr;
    bool m_failed = false;
};

} // namespace velnora
