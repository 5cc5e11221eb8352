// A followed file is appended to, cut short, replaced and deleted in random steps, with a
// poll after each step. Whatever the reader hands out must be exactly the decoded bytes it
// has not handed out before: after a reload the whole file, after an append the new bytes,
// decoded as a reference decoder of the same encoding decodes them.

#include "fuzzsupport.h"
#include "textfile/tailreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

// One folder serves all inputs of the process; the followed file in it is removed at the start of
// each input.
QTemporaryDir *folder()
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velnora-fuzz-XXXXXX"));
    return dir;
}

// The mode is Truncate or Append, and both create a file that is not there. The file closes on
// return, so the next poll sees all the bytes. A short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString path = folder()->filePath(QStringLiteral("followed.log"));
    QFile::remove(path);

    // The model of the file: each step below changes it together with the real file, and the
    // reader is judged against it.
    QByteArray onDisk = QByteArray::fromStdString(input.ConsumeRandomLengthString(256));
    FUZZ_EXPECT(writeFile(path, onDisk, QIODevice::Truncate), path);

    TailReader reader(path);
    TailResult first = reader.reload();
    FUZZ_EXPECT(first.status == TailStatus::Reloaded, QString());

    // Kept apart from onDisk, which is empty both for an empty file and for a deleted one.
    bool exists = true;
    std::unique_ptr<TextCodec::StreamDecoder> reference;
    // A reload may settle on another encoding, so the reference decoder starts afresh here and
    // then lives on through the appends that follow. A BOM counts in the known size but not in the
    // text: with EF BB BF 61 62 read as UTF-8 with its BOM, the size is 5 and the text "ab".
    const auto expectReload = [&](const TailResult &result) {
        reference = TextCodec::makeStreamDecoder(reader.encoding());
        const qsizetype textStart = reader.bom() ? TextCodec::bomLength(reader.encoding()) : 0;
        FUZZ_EXPECT(reader.knownSize() == onDisk.size(), QString::number(reader.knownSize()));
        FUZZ_EXPECT(result.text == reference->decode(QByteArrayView(onDisk).sliced(textStart)),
                    "reload text differs for " + fuzzsupport::hex(onDisk));
    };
    expectReload(first);

    for (int step = 0; step < 24 && input.remaining_bytes() > 0; ++step) {
        // Taken before the poll, which moves the known size on.
        const qint64 knownBefore = reader.knownSize();
        switch (input.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const QByteArray more = QByteArray::fromStdString(input.ConsumeRandomLengthString(64));
            FUZZ_EXPECT(writeFile(path, more, QIODevice::Append), path);
            onDisk += more;
            exists = true;
            break;
        }
        case 4: {
            const qsizetype keep = input.ConsumeIntegralInRange<qsizetype>(0, onDisk.size());
            onDisk.truncate(keep);
            // After a deletion onDisk is empty, so keep is 0 and the resize fails on the absent
            // file; the write below then creates an empty one.
            FUZZ_EXPECT(QFile::resize(path, keep) || !exists, path);
            if (!exists)
                FUZZ_EXPECT(writeFile(path, onDisk, QIODevice::Truncate), path);
            exists = true;
            break;
        }
        case 5:
        case 6:
            onDisk = QByteArray::fromStdString(input.ConsumeRandomLengthString(256));
            FUZZ_EXPECT(writeFile(path, onDisk, QIODevice::Truncate), path);
            exists = true;
            break;
        case 7:
            QFile::remove(path);
            onDisk.clear();
            exists = false;
            break;
        }

        const TailResult result = reader.poll();
        switch (result.status) {
        case TailStatus::Missing:
            FUZZ_EXPECT(!exists, QStringLiteral("reported missing while the file is there"));
            FUZZ_EXPECT(reader.missing(), QString());
            break;
        case TailStatus::Reloaded:
            FUZZ_EXPECT(exists, QString());
            expectReload(result);
            break;
        case TailStatus::Appended:
        case TailStatus::Unchanged: {
            // A poll of a deleted file may also answer Unchanged, provided the reader still counts
            // it as missing.
            if (!exists) {
                FUZZ_EXPECT(result.status == TailStatus::Unchanged && reader.missing(), QString());
                break;
            }
            // A file cut short is always seen; a replacement can pass for an append only
            // while its first bytes are the same.
            FUZZ_EXPECT(onDisk.size() >= knownBefore, "a shorter file was taken for an append");
            FUZZ_EXPECT(reader.knownSize() == onDisk.size(),
                        QStringLiteral("bytes lost: known %1, on disk %2")
                            .arg(reader.knownSize())
                            .arg(onDisk.size()));
            // Runs once for each such poll, also for Unchanged, because the decoder carries state:
            // if C3 arrives now and A9 with the next append, UTF-8 gives nothing yet and "é" then.
            const QString expected = reference->decode(QByteArrayView(onDisk).sliced(knownBefore));
            FUZZ_EXPECT(result.text == expected, "appended text differs after " + fuzzsupport::hex(onDisk));
            FUZZ_EXPECT(result.status == TailStatus::Appended || result.text.isEmpty(), QString());
            break;
        }
        }
    }
    return 0;
}
