#pragma once

#include "document/longlines.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace velnora {

// The bytes of a Document as the editing component holds them, which is where they live:
// the Document reads and measures its text only through this, so it is never held twice.
// Component positions count the cuts of long lines shown in rows; the document's own text
// is the component's without them.
class DocumentText
{
public:
    virtual ~DocumentText() = default;

    // The length of the component's text, cuts of rows included.
    virtual int componentLength() const = 0;
    // The length of the document's own text: componentLength without the cuts of rows.
    virtual qint64 textLength() const = 0;
    // The component's bytes [from, to), after prefixRoom bytes left for the caller to fill.
    virtual QByteArray textRange(qsizetype from, qsizetype to, qsizetype prefixRoom = 0) const = 0;
    // The component's bytes [from, from + length) where they lie, valid until the next edit;
    // at most that stretch moves to make them contiguous.
    virtual const char *bytesInPlace(qint64 from, qint64 length) const = 0;
    // The text differs from what was last loaded or saved.
    virtual bool textModified() const = 0;
    // The component's byte at a position inside its text.
    virtual char byteAt(qint64 position) const = 0;
    // The text is being put in whole, with the component's reports of edits off.
    virtual bool puttingSilently() const = 0;
    // The whole document as UTF-8 bytes, without the cuts of rows.
    virtual QByteArray utf8Text() const = 0;

    // Long lines shown in rows: the cuts that end rows before a component position, and a
    // stretch of the component's bytes without its cuts.
    virtual bool showsLongLinesInRows() const = 0;
    virtual long rowEndingCutsBefore(long position) const = 0;
    virtual QByteArray strippedRange(qsizetype from, qsizetype to) const = 0;
    virtual LongLines::CutRule cutRule() const = 0;

    // What a live document asks of the view that shows it: the line ending to put new lines
    // in with, the text the tail brought (false when it cannot be shown: too large, or a line
    // too long to lay out), and whether the text may be edited.
    virtual void applyEolMode(LineEnding mode) = 0;
    virtual bool setLiveText(const QString &text, bool replace) = 0;
    virtual void setReadOnly(bool readOnly) = 0;
};

} // namespace velnora
