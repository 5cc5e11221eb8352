#pragma once

#include "logfile/filereader.h"
#include "logfile/logencoding.h"

#include <QByteArray>
#include <QByteArrayView>

namespace velnora {

// A stretch of a log as the search engine sees it: UTF-8 text, so every log is searched with
// the same PCRE2 options, and the file offsets its positions stand for. A UTF-8 log is
// searched in its own bytes; an ANSI, UTF-16 or UTF-32 one is decoded a stretch at a time, cut
// on code units, and each position maps back to the code unit it came from.
class SearchBlock
{
public:
    // The bytes [from, to) of the file, from a code unit's start; with cutAtBreak and the
    // range read whole, cut after its last line break (where it has one), so a hit within a
    // line is never split.
    static SearchBlock read(const FileReader &reader, const LogEncoding &encoding, qint64 from, qint64 to,
                            bool cutAtBreak);
    // The stretch of raw bytes (whole code units) that starts at fileStart.
    static SearchBlock fromBytes(const LogEncoding &encoding, qint64 fileStart, QByteArray raw);

    const QByteArray &text() const { return m_text; }
    qint64 fileStart() const { return m_fileStart; }
    qint64 fileBytes() const { return m_fileBytes; }
    // Whether the text is decoded UTF-8 rather than the file's own bytes.
    bool isDecoded() const { return m_decoded; }
    // The file offset of a text position; cheapest for positions that do not decrease.
    qint64 fileOffset(qsizetype textPosition) const;
    // The text position of the code unit at a file offset within the stretch.
    qsizetype textPosition(qint64 fileOffset) const;

    // Where the next encoded line feed lies in raw bytes that start on a code unit, from
    // position from (a multiple of the unit size); -1 when there is none.
    static qsizetype indexOfLineFeed(const LogEncoding &encoding, QByteArrayView raw, qsizetype from = 0);
    static qsizetype lastIndexOfLineFeed(const LogEncoding &encoding, QByteArrayView raw);

private:
    // The code units the UTF-8 character with this lead byte was made of.
    int unitsOf(uchar lead) const;

    QByteArray m_text;
    qint64 m_fileStart = 0;
    qint64 m_fileBytes = 0;
    int m_unitSize = 1;
    // The text is decoded, not the file's bytes.
    bool m_decoded = false;
    // The last position mapped, so ascending positions are walked once.
    mutable qsizetype m_walkedText = 0;
    mutable qint64 m_walkedUnits = 0;
};

} // namespace velnora
