// Decoding throughput on 100 MB files, next to a plain copy of the same bytes into fresh
// memory measured in the same run.
#include "textfile/textcodec.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace velnora;

namespace {

// Builds two inputs of about 100 MB in memory, a UTF-8 log and a windows-1252 text, and reports
// how fast the codec handles them, as throughput and as a multiple of the time of a plain copy.
// The copy is measured first because the later reports divide by its time. Each measurement goes
// through bestOf, and the measured lambdas hand their results out through captured variables that
// main prints or checks. The exit code is 0 only if the log passed both isValidUtf8 and asUtf8.
constexpr qsizetype targetSize = 100 * 1000 * 1000;
constexpr int rounds = 7;

// Whole lines are appended until the target is reached, so the result overshoots by less than one
// line and fits the 200 spare bytes without a reallocation. The fixed seed gives the same bytes on
// every run.
QByteArray makeUtf8Log()
{
    QByteArray log;
    log.reserve(targetSize + 200);
    QRandomGenerator random(1);
    for (int line = 0; log.size() < targetSize; ++line) {
        log += "2024-06-01 12:";
        log += QByteArray::number(10 + line % 50);
        log += ":00.123 INFO  [worker-";
        log += QByteArray::number(random.bounded(16));
        log += "] request ";
        log += QByteArray::number(line);
        // Every tenth line carries non-ASCII text: names, a currency, a symbol.
        if (line % 10 == 0)
            log += " Benutzer \xC3\x9C"
                   "bel-Gr\xC3\xBC\xC3\x9F"
                   "e zahlte 12 \xE2\x82\xAC \xE2\x9C\x93 \xE6\x9D\xB1\xE4\xBA\xAC\n";
        else
            log += " completed in 12 ms, status 200, bytes 5120\n";
    }
    return log;
}

// Every fourth line holds bytes such as 0xFC, which cannot occur in UTF-8, so the text as a whole
// is not valid UTF-8.
QByteArray makeCp1252Text()
{
    QByteArray text;
    text.reserve(targetSize + 200);
    for (int line = 0; text.size() < targetSize; ++line) {
        text += "Zeile ";
        text += QByteArray::number(line);
        // The literal is split after 0xDF because a hex escape takes in every hex digit that
        // follows, and the next letter is an e.
        text += line % 4 == 0 ? ": Gr\xFC\xDF"
                                "e aus K\xF6ln, Preis 5 \x80 \x96 \x93zitiert\x94\r\n"
                              : ": normaler Text ohne Umlaute in dieser Zeile\r\n";
    }
    return text;
}

// For example, 104,857,600 bytes in 500,000,000 ns are 100 MiB in 0.5 s, so 200 MiB/s.
double mibPerSecond(qsizetype bytes, qint64 nanoseconds)
{
    return (double(bytes) / (1024.0 * 1024.0)) / (double(nanoseconds) / 1e9);
}

// Best of several rounds; each round starts with fresh memory for its result.
qint64 bestOf(const std::function<void()> &work)
{
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed());
    }
    // Other load on the machine only makes a round longer, so the shortest one is the least
    // disturbed.
    return *std::min_element(times.begin(), times.end());
}

// The ratio compares times, not throughputs: 30 ms against a copy of 10 ms prints 3.00. It is
// meaningful only for inputs about as large as the copied log, which holds for both texts here.
void report(const char *what, qsizetype bytes, qint64 nanoseconds, qint64 copyNanoseconds)
{
    std::printf("%-44s %8.1f MiB/s  %6.2f x memcpy time\n", what, mibPerSecond(bytes, nanoseconds),
                double(nanoseconds) / double(copyNanoseconds));
}

} // namespace

int main()
{
    const QByteArray log = makeUtf8Log();
    const QByteArray cp1252 = makeCp1252Text();
    std::printf("UTF-8 log: %lld bytes, windows-1252 text: %lld bytes, best of %d rounds\n\n",
                (long long)log.size(), (long long)cp1252.size(), rounds);

    const qint64 copy = bestOf([&log] {
        // Allocating inside the timed work makes the copy pay for fresh memory in each round, as a
        // decoder does for its result.
        char *fresh = static_cast<char *>(std::malloc(log.size()));
        std::memcpy(fresh, log.constData(), log.size());
        // Reading a byte of the copy into a volatile gives the optimiser a reason to keep the
        // memcpy.
        volatile char sink = fresh[log.size() / 2];
        (void)sink;
        std::free(fresh);
    });
    std::printf("%-44s %8.1f MiB/s\n", "memcpy into fresh memory", mibPerSecond(log.size(), copy));

    qsizetype units = 0;
    qsizetype capacity = 0;
    QString encoding;
    const qint64 decodeUtf8 = bestOf([&] {
        const TextCodec::Decoded decoded = TextCodec::decode(log);
        units = decoded.text.size();
        capacity = decoded.text.capacity();
        encoding = decoded.encoding;
    });
    report("TextCodec::decode, UTF-8 log", log.size(), decodeUtf8, copy);
    // A capacity ratio of 1.000 means that the text holds no spare memory.
    std::printf("%-44s %s, %lld units, capacity %lld units (%.3f of the text)\n", "  result",
                qPrintable(encoding), (long long)units, (long long)capacity,
                double(capacity) / double(units));

    const qint64 qtDecoder = bestOf([&] {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(log);
        units = text.size();
    });
    report("QStringDecoder alone, UTF-8 log", log.size(), qtDecoder, copy);

    const qint64 decodeAnsi = bestOf([&] {
        const TextCodec::Decoded decoded = TextCodec::decode(cp1252);
        units = decoded.text.size();
        capacity = decoded.text.capacity();
        encoding = decoded.encoding;
    });
    report("TextCodec::decode, windows-1252 text", cp1252.size(), decodeAnsi, copy);
    std::printf("%-44s %s, %lld units, capacity %lld units\n", "  result", qPrintable(encoding),
                (long long)units, (long long)capacity);

    bool valid = false;
    const qint64 validate = bestOf([&] { valid = TextCodec::isValidUtf8(log); });
    report("TextCodec::isValidUtf8, UTF-8 log", log.size(), validate, copy);

    bool layout = false;
    const qint64 asUtf8 = bestOf([&] { layout = TextCodec::asUtf8(log).has_value(); });
    report("TextCodec::asUtf8, UTF-8 log", log.size(), asUtf8, copy);

    // The figure covers both directions, and the encoding found by decode is passed on so that the
    // text goes back into the same one.
    const qint64 encode = bestOf([&] {
        const TextCodec::Decoded decoded = TextCodec::decode(cp1252);
        units = TextCodec::encode(decoded.text, decoded.encoding, false).size();
    });
    report("decode and encode again, windows-1252", cp1252.size(), encode, copy);

    return valid && layout ? 0 : 1;
}
