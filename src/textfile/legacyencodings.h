#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace velnora::LegacyEncodings {

// One code page beside Unicode and the system's ANSI code page, under the name ICU knows it
// by (the name documents, the session and the menus use).
struct Encoding
{
    QString name;
    // The region it serves, as the menu groups it, untranslated (see regionLabel).
    QString region;
    // The encoding the detector takes this one for and the reverse, when there is one: a
    // guess between the two is marked as a guess with the other offered.
    QString relative;
};

// Every encoding offered, grouped by region in menu order.
const QList<Encoding> &all();
// The regions in menu order, untranslated.
QStringList regions();
// A region's name in the interface's language.
QString regionLabel(const QString &region);
bool isLegacy(const QString &name);
// Whether the encoding keeps a shift state between characters, so that text encoded in
// pieces is not the text encoded whole.
bool isStateful(const QString &name);
// The close relative of an encoding, empty when it has none.
QString relativeOf(const QString &name);

// Decodes bytes as one complete piece; a byte sequence the encoding has no character for
// becomes U+FFFD.
QString decode(const QString &name, QByteArrayView bytes);
// Encodes text; *lossy is set when a character has no bytes in the encoding (it then
// becomes the encoding's substitute).
QByteArray encode(const QString &name, QStringView text, bool *lossy = nullptr);
// Keeps an unfinished character (and the shift state of the ISO-2022 family) between pieces.
class StreamDecoder
{
public:
    explicit StreamDecoder(const QString &name);
    ~StreamDecoder();
    QString decode(QByteArrayView bytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The detector's choice among these encodings for bytes that are neither Unicode nor plain
// ASCII, from a sample around the first byte above ASCII. Empty when it is unsure, names an
// encoding outside the list, or the choice is windows-1252 or Latin-1 (the ANSI code page's
// own business).
QString guess(QByteArrayView bytes);

// The ISO-2022 or HZ encoding of 7-bit bytes that open a two-byte set with its escape
// sequence near the start ("ESC $ B", "~{"), when decoding them and encoding the text again
// gives the same bytes. Empty for anything else, such as ASCII that only mentions "~{".
QString escapedEncoding(QByteArrayView bytes);

} // namespace velnora::LegacyEncodings
