#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velnora {

// How the bytes of a log are cut into characters and lines. Decided once from the head of
// the file by the editor's own rules, because a log is never read whole.
struct LogEncoding
{
    QString name; // one of TextCodec's six names
    bool bom = false;
    int unitSize = 1;       // bytes per code unit: 1, 2 or 4
    bool bigEndian = false; // for units of 2 or 4 bytes
    qint64 dataStart = 0;   // the first byte after the BOM

    // The bytes read to decide: enough for the UTF-16 guess and for a fair look at UTF-8.
    static constexpr qsizetype headBytes = 64 * 1024;

    // head is the start of the file, up to headBytes of it.
    static LogEncoding detect(const QByteArray &head);
    // The encoding given by a menu's name and BOM flag, for "reload with encoding".
    static LogEncoding named(const QString &name, bool bom, const QByteArray &head);

    // Decodes whole code units. Malformed UTF-8 becomes U+FFFD as in the editor's UTF-8 text.
    QString decode(QByteArrayView bytes) const;
    // The code unit at data (which holds at least unitSize bytes).
    quint32 unitAt(const char *data) const;
    // Moves offset forward to the start of a character, so a row cut inside a long line
    // never splits one.
    qint64 characterStart(QByteArrayView bytesFromOffset, qint64 offset) const;
};

} // namespace velnora
