#pragma once

#include "textfile/textcodec.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace velnora {

// Refused is the editor's own answer (never the reader's): what arrived cannot be shown, so
// live mode has ended.
enum class TailStatus { Unchanged = 0, Missing = 1, Reloaded = 2, Appended = 3, Refused = 4 };

struct TailResult
{
    TailStatus status = TailStatus::Unchanged;
    QString text;
    // The file holds more than this poll took in.
    bool more = false;
};

// Follows a growing file like "tail -f": a full read, then only the appended bytes,
// decoded without breaking multi-byte sequences across polls.
class TailReader
{
public:
    explicit TailReader(const QString &path);
    ~TailReader();

    TailResult reload(QString *errorText = nullptr);
    // Takes in at most maxBytes of what was appended; the rest waits for the next poll.
    TailResult poll(qint64 maxBytes = maxBytesPerPoll);

    QString path() const { return m_path; }
    QString encoding() const { return m_encoding; }
    bool bom() const { return m_bom; }
    LineEnding eol() const { return m_eol; }
    // Whether eol() was found in the text or is decode()'s CRLF for a text without a break.
    bool eolFound() const { return m_eolFound; }
    qint64 knownSize() const { return m_knownSize; }
    bool missing() const { return m_missing; }

    static constexpr qint64 maxBytesPerPoll = 8 * 1024 * 1024;
    static constexpr int headSize = 64;

private:
    QString m_path;
    QString m_encoding = TextCodec::Utf8;
    bool m_bom = false;
    LineEnding m_eol = EolLf;
    bool m_eolFound = false;
    qint64 m_knownSize = 0;
    QByteArray m_head;
    bool m_missing = false;
    std::unique_ptr<TextCodec::StreamDecoder> m_decoder;
    // The start of a UTF-8 character the last read ended inside of.
    QByteArray m_utf8Pending;
};

} // namespace velnora
