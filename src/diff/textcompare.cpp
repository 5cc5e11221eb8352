/*
 * Compares two UTF-8 texts and yields hunks of differing lines plus the changed byte ranges inside
 * lines that face each other. compareTexts splits each text with a LineTable, gives equal lines
 * equal ids through one shared Interner, and lets diffSequences work on the ids alone. Each hunk's
 * lines are then paired and handed to diffWords, which repeats the same scheme on words, runs of
 * blanks and single characters. Keys and ranges refer to the callers' bytes without copying them,
 * so both texts must stay alive and unchanged during a comparison. sideFromFileBytes prepares the
 * input, and StorageNotes reports what the hunks leave out.
 */
#include "diff/textcompare.h"

#include "textfile/textcodec.h"

#include <QHash>

#include <cstring>

namespace velnora::diff {

namespace {

// Interns byte strings: equal strings get equal ids, numbered from 0 in order of appearance.
class Interner
{
public:
    // Starts with a power of two at least twice the expected number of keys, because intern masks
    // the hash instead of dividing it. For 20 expected keys the size goes 16, 32, 64.
    explicit Interner(qsizetype expected)
    {
        qsizetype size = 16;
        while (size < expected * 2)
            size *= 2;
        // A slot holds id + 1, which leaves 0 free to mean empty.
        m_slots.assign(size, 0);
        m_keys.reserve(expected);
    }

    // Open addressing with linear probing: the search walks on from the hashed slot until it meets
    // the same key or an empty slot, which proves the key is new.
    quint32 intern(QByteArrayView key)
    {
        const size_t hash = qHashBits(key.data(), size_t(key.size()), 0);
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const quint32 entry = m_slots[slot];
            if (entry == 0) {
                // At most half the slots are ever filled, so a probe always reaches an empty one
                // and ends. With 16 slots, the ninth distinct key makes the table grow first.
                if (m_keys.size() * 2 >= m_slots.size())
                    return grow(key);
                // Only the view is kept, so the bytes behind it must outlive the interner.
                m_keys.push_back({key, hash});
                m_slots[slot] = quint32(m_keys.size());
                return quint32(m_keys.size() - 1);
            }
            const Key &known = m_keys[entry - 1];
            // Comparing the stored hashes first spares most byte comparisons between different
            // keys that share a probe run.
            if (known.hash == hash && known.bytes == key)
                return entry - 1;
        }
    }

    quint32 count() const { return quint32(m_keys.size()); }

private:
    // Doubles the table and places the known ids again from their stored hashes. The keys are
    // already distinct, so any empty slot will do without comparing bytes. The key that caused the
    // growth goes in last through intern, which now finds room and does not grow again.
    quint32 grow(QByteArrayView key)
    {
        std::vector<quint32> table(m_slots.size() * 2, 0);
        const size_t mask = table.size() - 1;
        for (size_t id = 0; id < m_keys.size(); ++id) {
            size_t slot = m_keys[id].hash & mask;
            while (table[slot] != 0)
                slot = (slot + 1) & mask;
            table[slot] = quint32(id + 1);
        }
        m_slots = std::move(table);
        return intern(key);
    }

    struct Key
    {
        QByteArrayView bytes;
        size_t hash;
    };
    std::vector<quint32> m_slots;
    std::vector<Key> m_keys;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The part of a line that decides equality. It is cut only at the end, so an offset into the key
// is also an offset from the line's start, which compareTexts relies on when it shifts word
// ranges.
QByteArrayView lineKey(QByteArrayView text, const LineTable &lines, qsizetype line,
                       const CompareOptions &options)
{
    qsizetype end = lines.contentEnd(line);
    const qsizetype start = lines.start(line);
    if (options.ignoreTrailingBlanks) {
        while (end > start && isBlank(text[end - 1]))
            --end;
    }
    return text.sliced(start, end - start);
}

enum class Unit { Word, Blank, Other };

Unit unitOf(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (isBlank(c))
        return Unit::Blank;
    // Bytes of multi-byte UTF-8 count as word characters, so a code point is never split.
    if (byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        c == '_')
        return Unit::Word;
    return Unit::Other;
}

// True when position lies inside a word or blank run, so a cut there would split the unit.
bool insideUnit(QByteArrayView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return false;
    const Unit before = unitOf(text[position - 1]);
    // Two neighbouring Other bytes count as separate units, so in "+=" each character can be
    // marked alone.
    return before != Unit::Other && before == unitOf(text[position]);
}

// Splits the text into units that follow each other without gaps: "a1  +=" gives [0,2), [2,4),
// [4,5) and [5,6). An empty text gives none.
std::vector<ByteRange> units(QByteArrayView text)
{
    std::vector<ByteRange> result;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || !insideUnit(text, i)) {
            result.push_back({start, i});
            start = i;
        }
    }
    return result;
}

// Appends a range, dropping an empty one and extending the last when the two touch. Callers must
// add ranges in ascending order for this to work.
void addRange(std::vector<ByteRange> *ranges, qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    if (!ranges->empty() && ranges->back().to == from)
        ranges->back().to = to;
    else
        ranges->push_back({from, to});
}

// Beyond this many bytes of a line's changed middle, the middle is marked whole rather than
// diffed unit by unit.
constexpr qsizetype maxWordDiffBytes = 64 * 1024;

} // namespace

QString LineBreaks::name() const
{
    const int kinds = (lf > 0) + (crLf > 0) + (cr > 0);
    if (kinds != 1)
        return {};
    return lf > 0 ? QStringLiteral("LF") : crLf > 0 ? QStringLiteral("CR LF") : QStringLiteral("CR");
}

// Records the starts, content ends and break counts in one pass. "a\nb" gives starts 0, 2, 3 and
// content ends 1, 3. An empty text still gives one empty line, so count is never 0.
LineTable::LineTable(QByteArrayView text)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    m_starts.push_back(0);
    // Most texts hold no CR: then a line ends only at LF, found with memchr.
    const bool anyCr = size > 0 && std::memchr(data, '\r', size_t(size)) != nullptr;
    qsizetype position = 0;
    while (position < size) {
        qsizetype end;
        if (!anyCr) {
            const void *found = std::memchr(data + position, '\n', size_t(size - position));
            if (!found)
                break;
            end = static_cast<const char *>(found) - data;
            m_contentEnds.push_back(end);
            ++m_breaks.lf;
            position = end + 1;
        } else {
            end = position;
            while (end < size && data[end] != '\n' && data[end] != '\r')
                ++end;
            if (end == size)
                break;
            m_contentEnds.push_back(end);
            // CR LF has to be recognised before a lone CR, or it would count as two breaks with an
            // empty line between them. "a\r\n\rb" holds one CR LF and one CR.
            if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') {
                ++m_breaks.crLf;
                position = end + 2;
            } else {
                ++(data[end] == '\r' ? m_breaks.cr : m_breaks.lf);
                position = end + 1;
            }
        }
        m_starts.push_back(position);
    }
    // The text after the last break is a line too, empty or not, as the editor counts it.
    m_contentEnds.push_back(size);
    // This extra start makes end() valid for the last line, so m_starts is always one longer than
    // m_contentEnds.
    m_starts.push_back(size);
}

// A changed line counts on both sides: a hunk of 2 left and 3 right lines adds 3 here and 2 in
// removedLines.
qsizetype Comparison::addedLines() const
{
    qsizetype total = 0;
    for (const Hunk &hunk : hunks)
        total += hunk.rightCount;
    return total;
}

qsizetype Comparison::removedLines() const
{
    qsizetype total = 0;
    for (const Hunk &hunk : hunks)
        total += hunk.leftCount;
    return total;
}

// Appends to both lists without clearing them. For "foo bar" against "foo baz" the common head is
// 6 bytes, widening takes it back to 4, and [4,7) is marked on both sides.
void diffWords(QByteArrayView left, QByteArrayView right, std::vector<ByteRange> *leftChanges,
               std::vector<ByteRange> *rightChanges)
{
    // A common head and tail first: a long line with one change costs no unit diff of its length.
    qsizetype head = 0;
    const qsizetype shorter = std::min(left.size(), right.size());
    while (head < shorter && left[head] == right[head])
        ++head;
    qsizetype tail = 0;
    // The tail may not reach into the head. For "++" against "+++" the head takes 2 bytes, and a
    // tail of 2 more would make the left middle's length negative.
    while (tail < shorter - head && left[left.size() - 1 - tail] == right[right.size() - 1 - tail])
        ++tail;
    // Widen both ends to whole units, so a changed word is marked whole.
    while (head > 0 && (insideUnit(left, head) || insideUnit(right, head)))
        --head;
    while (tail > 0 && (insideUnit(left, left.size() - tail) || insideUnit(right, right.size() - tail)))
        --tail;
    const QByteArrayView leftMiddle = left.sliced(head, left.size() - head - tail);
    const QByteArrayView rightMiddle = right.sliced(head, right.size() - head - tail);
    // With one middle empty this is a pure insertion or removal, and addRange drops the empty
    // side. Equal lines leave both empty, so nothing is marked.
    if (leftMiddle.size() > maxWordDiffBytes || rightMiddle.size() > maxWordDiffBytes ||
        leftMiddle.isEmpty() || rightMiddle.isEmpty()) {
        addRange(leftChanges, head, head + leftMiddle.size());
        addRange(rightChanges, head, head + rightMiddle.size());
        return;
    }

    const std::vector<ByteRange> leftUnits = units(leftMiddle);
    const std::vector<ByteRange> rightUnits = units(rightMiddle);
    Interner interner(qsizetype(leftUnits.size() + rightUnits.size()));
    std::vector<quint32> leftIds;
    std::vector<quint32> rightIds;
    for (const ByteRange &unit : leftUnits)
        leftIds.push_back(interner.intern(leftMiddle.sliced(unit.from, unit.to - unit.from)));
    for (const ByteRange &unit : rightUnits)
        rightIds.push_back(interner.intern(rightMiddle.sliced(unit.from, unit.to - unit.from)));
    for (const Hunk &hunk : diffSequences(leftIds, rightIds, interner.count())) {
        // A count of 0 has no last unit to index, and its start may lie past the last unit.
        if (hunk.leftCount > 0)
            addRange(leftChanges, head + leftUnits[hunk.leftStart].from,
                     head + leftUnits[hunk.leftStart + hunk.leftCount - 1].to);
        if (hunk.rightCount > 0)
            addRange(rightChanges, head + rightUnits[hunk.rightStart].from,
                     head + rightUnits[hunk.rightStart + hunk.rightCount - 1].to);
    }
}

Comparison compareTexts(QByteArrayView left, QByteArrayView right, const CompareOptions &options,
                        DiffControl *control)
{
    const LineTable leftLines(left);
    const LineTable rightLines(right);
    if (control)
        control->leftTotal = leftLines.count();
    Comparison result;
    result.leftBreaks = leftLines.breaks();
    result.rightBreaks = rightLines.breaks();

    // One interner serves both sides, since ids are comparable only within the same numbering.
    Interner interner(leftLines.count() + rightLines.count());
    std::vector<quint32> leftIds(size_t(leftLines.count()));
    std::vector<quint32> rightIds(size_t(rightLines.count()));
    for (qsizetype line = 0; line < leftLines.count(); ++line)
        leftIds[line] = interner.intern(lineKey(left, leftLines, line, options));
    for (qsizetype line = 0; line < rightLines.count(); ++line)
        rightIds[line] = interner.intern(lineKey(right, rightLines, line, options));

    result.hunks = diffSequences(leftIds, rightIds, interner.count(), control);
    // The hunks of a stopped diff may be incomplete, so they are dropped and the result is
    // flagged. The line break counts remain.
    if (control && control->cancel.load()) {
        result.hunks.clear();
        result.cancelled = true;
        return result;
    }

    std::vector<ByteRange> leftChanges;
    std::vector<ByteRange> rightChanges;
    for (const Hunk &hunk : result.hunks) {
        // Lines are paired by their position in the hunk. With 3 left lines and 1 right line only
        // the first pair gets word ranges; the other two are covered by the hunk alone.
        const qsizetype paired = std::min(hunk.leftCount, hunk.rightCount);
        for (qsizetype i = 0; i < paired; ++i) {
            const qsizetype leftStart = leftLines.start(hunk.leftStart + i);
            const qsizetype rightStart = rightLines.start(hunk.rightStart + i);
            // diffWords appends offsets relative to one line, so leftovers would be shifted by the
            // wrong start or merged with the next line's ranges.
            leftChanges.clear();
            rightChanges.clear();
            // Comparing keys rather than whole lines keeps ignored trailing blanks from being
            // marked as changes.
            diffWords(lineKey(left, leftLines, hunk.leftStart + i, options),
                      lineKey(right, rightLines, hunk.rightStart + i, options), &leftChanges, &rightChanges);
            // A range [4,7) in a line that starts at 10 becomes [14,17) in the text.
            for (const ByteRange &range : leftChanges)
                result.leftWords.push_back({leftStart + range.from, leftStart + range.to});
            for (const ByteRange &range : rightChanges)
                result.rightWords.push_back({rightStart + range.from, rightStart + range.to});
        }
    }
    return result;
}

CompareSide sideFromFileBytes(const QString &title, const QByteArray &bytes)
{
    CompareSide side;
    side.title = title;
    // Bytes that are already UTF-8 are used as they are, minus the BOM, and the encoding keeps its
    // default. Others go through a QString, so offsets into the side's text then no longer match
    // the file's bytes.
    if (const std::optional<TextCodec::Utf8Layout> layout = TextCodec::asUtf8(bytes)) {
        side.bom = layout->bom;
        side.text = bytes.sliced(layout->textOffset);
        return side;
    }
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    side.encoding = decoded.encoding;
    side.bom = decoded.bom;
    side.text = decoded.text.toUtf8();
    return side;
}

QStringList StorageNotes::describe(const CompareSide &left, const CompareSide &right,
                                   const Comparison &comparison)
{
    QStringList notes;
    if (left.encoding != right.encoding)
        notes << tr("Kodierung: links %1, rechts %2")
                     .arg(TextCodec::encodingLabel(left.encoding, false),
                          TextCodec::encodingLabel(right.encoding, false));
    if (left.bom != right.bom)
        notes << (left.bom ? tr("Nur links steht eine Byte-Order-Markierung (BOM)")
                           : tr("Nur rechts steht eine Byte-Order-Markierung (BOM)"));
    if (!(comparison.leftBreaks == comparison.rightBreaks)) {
        // An empty name has two causes, no break at all or several kinds, and the label tells them
        // apart.
        const auto label = [](const LineBreaks &breaks) {
            const QString name = breaks.name();
            if (!name.isEmpty())
                return name;
            return breaks.lf + breaks.crLf + breaks.cr == 0 ? tr("keine") : tr("gemischt");
        };
        const QString leftName = label(comparison.leftBreaks);
        const QString rightName = label(comparison.rightBreaks);
        // The counts can differ while the labels agree, as with 10 LF against 12 LF, and that is
        // not worth a note.
        if (leftName != rightName)
            notes << tr("Zeilenenden: links %1, rechts %2").arg(leftName, rightName);
    }
    return notes;
}

} // namespace velnora::diff
