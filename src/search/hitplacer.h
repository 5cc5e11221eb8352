#pragma once

#include <QByteArrayView>

namespace velnora {

// Places the hits of a line in its result row: the column of each, counted in characters from
// the line's start, and its range in the line's preview (SearchText::linePreview), which leaves
// the leading blanks out and stops after previewCharacters. The hits of a line come in order,
// as byte positions of the UTF-8 text the line is a view of. Widget-free.
class HitPlacer
{
public:
    struct Place
    {
        int column = 1;     // one-based
        int markStart = -1; // UTF-16 units into the preview; -1 when the hit lies past it
        int markLength = 0; // at least 1, so an empty hit still shows
    };

    HitPlacer(QByteArrayView text, int previewCharacters);
    // line: a view into the text given above.
    void startLine(QByteArrayView line);
    Place place(qsizetype start, qsizetype end);

private:
    void countTo(qsizetype pos);

    QByteArrayView m_text;
    int m_previewCharacters;
    qsizetype m_lineStart = 0;
    qsizetype m_lineEnd = 0;
    int m_leadUnits = 0;
    // How far characters were counted: each line is counted once, as its hits come in order.
    qsizetype m_countedTo = 0;
    int m_countedPoints = 0;
    int m_countedUnits = 0;
};

} // namespace velnora
