#pragma once

#include "textfile/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velnora {

// What the editing component is given for one file: its text as UTF-8 and the format
// found in it. A UTF-8 file keeps its own bytes (the text starts after the BOM), so a
// large log is neither copied nor widened to UTF-16 on its way in.
struct DocumentBytes
{
    QByteArray data;
    qsizetype offset = 0;
    QString encoding = TextCodec::Utf8;
    bool bom = false;
    LineEnding eol = EolCrLf;
    // The line the content language is detected from.
    QString firstLine;

    QByteArrayView text() const { return QByteArrayView(data).sliced(offset); }

    // Takes the file's bytes over; anything that is not UTF-8 is decoded once.
    static DocumentBytes fromFile(QByteArray fileBytes);
    // The same result by way of a decoded text.
    static DocumentBytes fromDecoded(TextCodec::Decoded decoded);
};

// The text up to its first LF, at most 200 characters, without surrounding white space.
QString firstLineOf(QStringView text);

// The length in bytes of the longest line of UTF-8 text, lines ending at LF, CR LF or a lone
// CR as the editing component ends them (line breaks not counted).
qsizetype longestLine(QByteArrayView utf8);
// The same for text held as UTF-16, counted in the UTF-8 bytes the component would hold.
// firstExtra is added to the first line and lastExtra to the last: the rest of the lines
// the text is put into.
qsizetype longestLine(QStringView text, qsizetype firstExtra = 0, qsizetype lastExtra = 0);

} // namespace velnora
