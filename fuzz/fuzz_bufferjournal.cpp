// A buffer's journal is written for random edits and replayed on the buffer: it must give
// the text the edits made. Cut short or with a byte changed, it must give the text of some
// whole number of the first edits (a torn record is dropped whole, never half applied), and
// a journal that names another buffer must leave the text alone.

#include "fuzzsupport.h"
#include "session/bufferjournal.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

using namespace velnora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray base = QByteArray::fromStdString(input.ConsumeRandomLengthString(512));
    const quint32 baseChecksum = BufferJournal::checksum(base);
    QByteArray journal = BufferJournal::header(base.size(), baseChecksum);
    FUZZ_EXPECT(journal.size() == BufferJournal::headerSize, QString::number(journal.size()));

    // The text after each number of edits, and where the journal ends after each.
    std::vector<QByteArray> texts{base};
    std::vector<qsizetype> ends{journal.size()};
    QByteArray text = base;
    for (int step = 0; step < 24 && input.remaining_bytes() > 0; ++step) {
        TextChange change;
        change.position = input.ConsumeIntegralInRange<qint64>(0, text.size());
        change.removed = input.ConsumeIntegralInRange<qint64>(0, text.size() - change.position);
        change.inserted = QByteArray::fromStdString(input.ConsumeRandomLengthString(64));
        text.replace(qsizetype(change.position), qsizetype(change.removed), change.inserted);
        const QByteArray record = BufferJournal::record(change, text.size(), baseChecksum);
        FUZZ_EXPECT(record.size() == BufferJournal::recordOverhead + change.inserted.size(),
                    QString::number(record.size()));
        journal += record;
        texts.push_back(text);
        ends.push_back(journal.size());
    }

    QByteArray replayed = base;
    const BufferJournal::Replay whole = BufferJournal::replay(&replayed, journal);
    FUZZ_EXPECT(whole.matches && whole.applied == int(texts.size()) - 1 && whole.goodBytes == journal.size(),
                QStringLiteral("%1 of %2 applied").arg(whole.applied).arg(texts.size() - 1));
    FUZZ_EXPECT(replayed == text, "replayed text differs from " + fuzzsupport::hex(text));

    // Torn: cut short, then a byte changed in what is left.
    QByteArray torn = journal.left(input.ConsumeIntegralInRange<qsizetype>(0, journal.size()));
    if (!torn.isEmpty() && input.ConsumeBool()) {
        const qsizetype at = input.ConsumeIntegralInRange<qsizetype>(0, torn.size() - 1);
        torn[at] = char(torn.at(at) ^ input.ConsumeIntegralInRange<int>(1, 255));
    }
    QByteArray partly = base;
    const BufferJournal::Replay part = BufferJournal::replay(&partly, torn);
    if (!part.matches) {
        FUZZ_EXPECT(partly == base, QStringLiteral("a journal that does not match changed the text"));
        FUZZ_EXPECT(torn.size() < BufferJournal::headerSize ||
                        torn.left(BufferJournal::headerSize) != journal.left(BufferJournal::headerSize),
                    QStringLiteral("an intact header was refused"));
    } else {
        FUZZ_EXPECT(part.applied >= 0 && size_t(part.applied) < texts.size(), QString::number(part.applied));
        FUZZ_EXPECT(
            partly == texts[size_t(part.applied)],
            QStringLiteral("after %1 records the text is not that of as many edits").arg(part.applied));
        FUZZ_EXPECT(part.goodBytes == ends[size_t(part.applied)] && part.goodBytes <= torn.size(),
                    QString::number(part.goodBytes));
        // Every record that came through whole and unchanged is applied.
        qsizetype intact = 0;
        while (intact + 1 < qsizetype(ends.size()) && ends[size_t(intact + 1)] <= torn.size() &&
               torn.left(ends[size_t(intact + 1)]) == journal.left(ends[size_t(intact + 1)]))
            ++intact;
        FUZZ_EXPECT(part.applied >= intact,
                    QStringLiteral("%1 of %2 intact records applied").arg(part.applied).arg(intact));
    }

    // A journal of this buffer does not fit another one.
    QByteArray other = base + 'x';
    FUZZ_EXPECT(!BufferJournal::replay(&other, journal).matches && other == base + 'x', QString());
    return 0;
}
