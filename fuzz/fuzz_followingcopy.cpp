// A text is copied a slice at a time while random edits land in it, before and after the
// part copied so far, with the inserted text known or not. After every step the copy must
// hold exactly the start of the text as it is then, and once it reaches the end, the text.

#include "fuzzsupport.h"
#include "text/followingcopy.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QByteArray text = QByteArray::fromStdString(input.ConsumeRandomLengthString(512));
    FollowingCopy copy;
    copy.start(text.size());
    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
            const qint64 slice = input.ConsumeIntegralInRange<qint64>(0, text.size() - copy.copied());
            copy.append(text.constData() + copy.copied(), slice);
            break;
        }
        case 1:
        case 2: {
            const qint64 position = input.ConsumeIntegralInRange<qint64>(0, text.size());
            const QByteArray inserted = QByteArray::fromStdString(input.ConsumeRandomLengthString(32));
            const bool known = input.ConsumeBool();
            copy.insert(position, known ? inserted.constData() : nullptr, inserted.size());
            text.insert(qsizetype(position), inserted);
            break;
        }
        default: {
            const qint64 position = input.ConsumeIntegralInRange<qint64>(0, text.size());
            const qint64 length = input.ConsumeIntegralInRange<qint64>(0, text.size() - position);
            copy.remove(position, length);
            text.remove(qsizetype(position), qsizetype(length));
            break;
        }
        }
        FUZZ_EXPECT(copy.copied() >= 0 && copy.copied() <= text.size() &&
                        copy.bytes().size() == copy.copied(),
                    QStringLiteral("%1 copied of %2").arg(copy.copied()).arg(text.size()));
        FUZZ_EXPECT(copy.bytes() == text.left(qsizetype(copy.copied())),
                    "the copy is not the start of " + fuzzsupport::hex(text));
    }
    while (!copy.isComplete(text.size())) {
        const qint64 before = copy.copied();
        copy.append(text.constData() + before, qMin<qint64>(97, text.size() - before));
        FUZZ_EXPECT(copy.copied() > before, QString::number(before));
    }
    FUZZ_EXPECT(copy.take() == text, "the finished copy differs from " + fuzzsupport::hex(text));
    FUZZ_EXPECT(!copy.isActive() && copy.bytes().isEmpty(), QString());
    return 0;
}
