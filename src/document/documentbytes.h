#pragma once

#include "textfile/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

namespace velnora {

// How much of a long piece of work is done, of a total fixed in advance; returning false asks
// to stop.
using PieceProgress = std::function<bool(qint64 done, qint64 total)>;

// What the editing component is given for one file: its text as UTF-8 and the format
// found in it. A UTF-8 file keeps its own bytes (the text starts after the BOM), so a
// large log is neither copied nor widened to UTF-16 on its way in.
struct DocumentBytes
{
    QByteArray data;
    qsizetype offset = 0;
    QString encoding = TextCodec::Utf8;
    bool bom = false;
    // The encoding is the detector's guess among the legacy ones.
    bool guessed = false;
    // The first line break's ending, the platform's when there is none.
    LineEnding eol = TextCodec::platformDefaultEol();
    // The line the content language is detected from.
    QString firstLine;
    // The file holds bytes its encoding cannot give back from the text (a lone UTF-16
    // surrogate, a trailing odd byte): saving it unchanged would not write the same bytes.
    bool unrepresentable = false;

    QByteArrayView text() const { return QByteArrayView(data).sliced(offset); }

    // Takes the file's bytes over; anything that is not UTF-8 is decoded once.
    static DocumentBytes fromFile(QByteArray fileBytes);
    // The same result by way of a decoded text.
    static DocumentBytes fromDecoded(TextCodec::Decoded decoded);
    // The same result as fromFile, with a file that is not UTF-8 decoded and converted in
    // pieces of about pieceBytes and progress reported (in file bytes) after each piece. No
    // decoded copy of the whole text is made on the way. False, with result left unspecified,
    // when progress asked to stop.
    static bool fromFileInPieces(QByteArray fileBytes, qsizetype pieceBytes, const PieceProgress &progress,
                                 DocumentBytes *result);

private:
    // Decodes an encoding of bytes a piece at a time, cut at line breaks; *exact is cleared,
    // and the work left, when a piece of a legacy encoding does not give its bytes back.
    static bool decodeBytePieces(QByteArrayView body, const QString &encoding, qsizetype pieceBytes,
                                 const std::function<bool(qint64)> &report, DocumentBytes *document,
                                 bool *exact);
    static DocumentBytes fromUtf8File(QByteArray fileBytes, const TextCodec::Utf8Layout &layout);
};

// The text up to its first LF, at most 200 characters, without surrounding white space.
QString firstLineOf(QStringView text);
// The same for the start of a UTF-8 text, as DocumentBytes::fromFile takes it: the first
// bytes that can hold those 200 characters are enough.
QString firstLineOfUtf8(QByteArrayView utf8Start);
constexpr qsizetype firstLineUtf8Bytes = 200 * 3 + 4;

// The length in bytes of the longest line of UTF-8 text, lines ending at LF, CR LF or a lone
// CR as the editing component ends them (line breaks not counted).
qsizetype longestLine(QByteArrayView utf8);
// The same for text held as UTF-16, counted in the UTF-8 bytes the component would hold.
// firstExtra is added to the first line and lastExtra to the last: the rest of the lines
// the text is put into.
qsizetype longestLine(QStringView text, qsizetype firstExtra = 0, qsizetype lastExtra = 0);

// Where a piece of bytes that starts at from ends when it should hold about maxBytes, for
// work that is done piece by piece and must come out as if done in one go.
// At a line break: after the last LF (or a CR not followed by LF) within maxBytes, else
// after the first one beyond, else at the end. Any decoder of an ASCII-compatible encoding
// starts afresh there, valid or not, single- or multi-byte.
qsizetype pieceEndAtLineBreak(QByteArrayView bytes, qsizetype from, qsizetype maxBytes);
// At a character of UTF-8 text: within maxBytes (at least one character), never inside a
// multi-byte sequence or between CR and LF.
qsizetype pieceEndAtCharacter(QByteArrayView utf8, qsizetype from, qsizetype maxBytes);
// The same for UTF-16 text: never between the two halves of a surrogate pair or of CR LF.
qsizetype pieceEndAtCharacter(QStringView text, qsizetype from, qsizetype maxUnits);

// The last place in UTF-8 bytes read so far where a piece may end without knowing what comes
// next: before a byte that is no continuation byte and not an LF after CR. 0 when there is
// none.
qsizetype lastPieceEnd(QByteArrayView utf8);

// longestLine of UTF-8 text that comes in pieces, none of which may end between CR and LF.
class LongestLineMeter
{
public:
    void add(QByteArrayView utf8);
    qsizetype longest() const { return qMax(m_longest, m_current); }

private:
    qsizetype m_longest = 0;
    qsizetype m_current = 0;
};

// The number of bytes QString::toUtf8 makes of text (a lone surrogate becomes one "?").
qsizetype utf8Size(QStringView text);

} // namespace velnora
