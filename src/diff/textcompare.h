#pragma once

#include "diff/sequencediff.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

namespace velnora::diff {

// The line breaks a text uses, counted.
struct LineBreaks
{
    qsizetype lf = 0;
    qsizetype crLf = 0;
    qsizetype cr = 0;

    bool operator==(const LineBreaks &other) const = default;
    // The one kind the text uses, or none when it mixes them or has no break.
    QString name() const;
};

// Where a text's lines lie: line i is [start(i), contentEnd(i)) followed by its break.
class LineTable
{
public:
    explicit LineTable(QByteArrayView text);
    qsizetype count() const { return qsizetype(m_contentEnds.size()); }
    qsizetype start(qsizetype line) const { return m_starts[line]; }
    qsizetype contentEnd(qsizetype line) const { return m_contentEnds[line]; }
    // Where the next line starts, the text's end after the last.
    qsizetype end(qsizetype line) const { return m_starts[line + 1]; }
    const LineBreaks &breaks() const { return m_breaks; }

private:
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_contentEnds;
    LineBreaks m_breaks;
};

// A byte range [from, to) of one side's text.
struct ByteRange
{
    qsizetype from = 0;
    qsizetype to = 0;

    bool operator==(const ByteRange &other) const = default;
};

struct CompareOptions
{
    // Blanks at a line's end do not make it differ.
    bool ignoreTrailingBlanks = false;
};

struct Comparison
{
    std::vector<Hunk> hunks;
    // The changed words of lines that stand against each other in a hunk, as byte ranges of
    // the left and the right text.
    std::vector<ByteRange> leftWords;
    std::vector<ByteRange> rightWords;
    LineBreaks leftBreaks;
    LineBreaks rightBreaks;
    bool cancelled = false;

    qsizetype addedLines() const;
    qsizetype removedLines() const;
};

// Compares two UTF-8 texts line by line (the break of a line is not part of it, so texts that
// differ only in their breaks are equal), and within the lines a hunk sets against each other,
// word by word.
Comparison compareTexts(QByteArrayView left, QByteArrayView right, const CompareOptions &options = {},
                        DiffControl *control = nullptr);

// The changed stretches of one line against another, as offsets into each: words, runs of
// blanks and single other characters are the units.
void diffWords(QByteArrayView left, QByteArrayView right, std::vector<ByteRange> *leftChanges,
               std::vector<ByteRange> *rightChanges);

// One side of a comparison: its text as UTF-8 without a BOM, and how it was stored.
struct CompareSide
{
    QString title;
    QByteArray text;
    QString encoding = QStringLiteral("UTF-8");
    bool bom = false;
};

// A file's bytes as a side, decoded the way opening the file would.
CompareSide sideFromFileBytes(const QString &title, const QByteArray &bytes);

// The differences in how the sides are stored that the line view does not show: encoding,
// BOM, line breaks. Empty when there are none.
class StorageNotes
{
    Q_DECLARE_TR_FUNCTIONS(velnora::diff::StorageNotes)

public:
    static QStringList describe(const CompareSide &left, const CompareSide &right,
                                const Comparison &comparison);
};

} // namespace velnora::diff
