#include "compare/documentloader.h"

#include <Qsci/qsciscintillabase.h>

#include <cstddef>

namespace velnora {

// The component's loader interface (ILoader), whose header the Qt binding does not install. Its
// three methods are part of the component's stable interface; it is released, never deleted.
class DocumentLoader::Loader
{
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~Loader() = default;
};

DocumentLoader::DocumentLoader(QsciScintillaBase *view, qsizetype bytes)
{
    const long handle =
        view->SendScintilla(QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(bytes), 0L);
    m_loader = reinterpret_cast<Loader *>(handle);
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
