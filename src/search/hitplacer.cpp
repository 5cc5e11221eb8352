#include "search/hitplacer.h"

#include <algorithm>

namespace velnora {

HitPlacer::HitPlacer(QByteArrayView text, int previewCharacters)
    : m_text(text)
    , m_previewCharacters(previewCharacters)
{
}

void HitPlacer::startLine(QByteArrayView line)
{
    m_lineStart = line.data() - m_text.data();
    m_lineEnd = m_lineStart + line.size();
    m_leadUnits = 0;
    while (m_leadUnits < line.size() && (line.at(m_leadUnits) == ' ' || line.at(m_leadUnits) == '\t'))
        ++m_leadUnits;
    m_countedTo = m_lineStart;
    m_countedPoints = 0;
    m_countedUnits = 0;
}

void HitPlacer::countTo(qsizetype pos)
{
    for (; m_countedTo < pos; ++m_countedTo) {
        const auto byte = uchar(m_text.at(m_countedTo));
        if ((byte & 0xC0) == 0x80)
            continue;
        ++m_countedPoints;
        // A character beyond the basic plane takes two UTF-16 units in the preview.
        m_countedUnits += byte >= 0xF0 ? 2 : 1;
    }
}

HitPlacer::Place HitPlacer::place(qsizetype start, qsizetype end)
{
    Place place;
    countTo(start);
    place.column = m_countedPoints + 1;
    const int startUnits = m_countedUnits;
    if (m_countedPoints - m_leadUnits >= m_previewCharacters)
        return place;
    // A hit that runs on over the line break is marked to the line's end.
    countTo(std::max(std::min(end, m_lineEnd), start));
    const int markStart = startUnits - m_leadUnits;
    const int markEnd = std::max(m_countedUnits - m_leadUnits, markStart + 1);
    // The leading blanks are not in the preview: a hit among them is marked from its start.
    if (markEnd <= 0)
        return place;
    place.markStart = std::max(markStart, 0);
    place.markLength = markEnd - place.markStart;
    return place;
}

} // namespace velnora
