// What a live tab shows of the file it follows: the text the document's tail brings, put in
// as rows where its lines are long, and the view kept at the end.
#include "document/document.h"
#include "document/documentbytes.h"
#include "editor/editor.h"

namespace velnora {

void Editor::setAutoScroll(bool on)
{
    m_autoScroll = on;
    if (on && isLive())
        scrollToEnd();
}

void Editor::scrollToEnd()
{
    SendScintilla(SCI_DOCUMENTEND);
}

bool Editor::setLiveText(const QString &text, bool replace)
{
    QByteArray bytes = text.toUtf8();
    const qint64 kept = replace ? 0 : componentLength();
    // What is appended continues the last line (its last row when it is cut into rows).
    const long lastLine = SendScintilla(SCI_GETLINECOUNT) - 1;
    const qint64 lastRowStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine));
    const qsizetype lastLineBytes = replace ? 0 : kept - lastRowStart;
    const qsizetype longest = longestLine(QStringView(text), lastLineBytes);
    // Past what the component can hold nothing is put in rather than corrupting the view.
    const bool fits = kept + bytes.size() < maxDocumentBytes;
    if (fits) {
        if (!replace && m_cutRule != LongLines::CutRule::None &&
            LongLines::ruleFor(bytes, m_document->eolMode()) == m_cutRule) {
            const QByteArray lastRow = textRange(lastRowStart, kept);
            const qsizetype column = QString::fromUtf8(lastRow).toUcs4().size();
            bytes = LongLines::cut(bytes, column);
            m_cuts.valid = false;
        } else if (longest > LongLines::viewThreshold || m_cutRule != LongLines::CutRule::None) {
            // The rows are made for the whole text anew.
            if (!replace)
                bytes.prepend(utf8Text());
            replace = true;
            resetLongLineRows();
            LongLines::CutRule rule = LongLines::CutRule::None;
            QByteArray rows =
                displayTextFor(bytes, m_document->eolMode(), longestLine(QByteArrayView(bytes)), &rule);
            if (rule != LongLines::CutRule::None)
                bytes = std::move(rows);
            setCutRule(rule);
        } else if (replace) {
            resetLongLineRows();
        }
        putUtf8Silently(bytes.constData(), bytes.size(), replace);
    }
    setReadOnly(true);
    return fits;
}

} // namespace velnora
