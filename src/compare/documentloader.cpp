#include "compare/documentloader.h"

#include <Qsci/qsciscintillabase.h>

#include <cstddef>

// The component's loader interface, whose header the Qt binding does not install: declared
// exactly as the component declares it (in the global namespace, with these three methods of
// its stable interface), so that calls through it reach the component's own class. It is
// released, never deleted.
class ILoader
{
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

namespace velnora {

DocumentLoader::DocumentLoader(QsciScintillaBase *view, qsizetype bytes)
{
    const long handle =
        view->SendScintilla(QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(bytes), 0L);
    m_loader = reinterpret_cast<ILoader *>(handle);
    m_failed = m_loader == nullptr;
}

DocumentLoader::~DocumentLoader()
{
    if (m_loader)
        m_loader->Release();
}

bool DocumentLoader::add(const char *data, qsizetype length)
{
    constexpr int statusOk = 0;
    if (!m_loader || m_failed)
        return false;
    m_failed = m_loader->AddData(data, std::ptrdiff_t(length)) != statusOk;
    return !m_failed;
}

bool DocumentLoader::showIn(QsciScintillaBase *view)
{
    if (!m_loader || m_failed)
        return false;
    void *document = m_loader->ConvertToDocument();
    m_loader = nullptr;
    if (!document)
        return false;
    view->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
    // The view holds its own reference now.
    view->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
    // Code page, history and write protection belong to the document, not to the view.
    view->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    view->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    view->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 1UL);
    return true;
}

} // namespace velnora
