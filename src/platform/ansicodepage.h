#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QStringConverter>
#endif

// The "ANSI" encoding: the system code page on Windows; elsewhere windows-1252 with all
// 256 bytes mapped (the five bytes the code page leaves undefined decode to the code
// points of the same number), so an unchanged ANSI file round-trips byte for byte.
namespace velnora::AnsiCodePage {

// Never fails. Replaces the contents of text, reusing its buffer where it can.
void decode(QByteArrayView bytes, QString &text);
QString decode(QByteArrayView bytes);

// Characters the code page lacks are written as "?"; their number goes to unencodable
// (on Windows it may only say "at least one"; compare a round trip to be sure).
QByteArray encode(QStringView text, qsizetype *unencodable = nullptr);

// Index of the first character (a surrogate pair counts as one) that does not survive an
// encode and decode on its own, or -1.
qsizetype firstUnencodable(QStringView text);

// Decodes piece by piece; a multi-byte code page keeps an unfinished character pending.
class StreamDecoder
{
public:
    StreamDecoder();
    QString decode(QByteArrayView bytes);

private:
#ifdef Q_OS_WIN
    QStringDecoder m_decoder;
#endif
};

} // namespace velnora::AnsiCodePage
