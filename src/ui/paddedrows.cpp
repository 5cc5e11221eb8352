/*
 * Computes a row height of the font's height plus padding on both sides, and has the delegate use
 * it as a minimum.
 */
#include "ui/paddedrows.h"

#include <QFontMetrics>

#include <algorithm>

namespace velnora {

namespace {

constexpr int rowPadding = 6;

} // namespace

int paddedRowHeight(const QFontMetrics &metrics)
{
    return metrics.height() + 2 * rowPadding;
}

QSize PaddedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A font 16 high gives 28; a taller hint from the style is kept.
    size.setHeight(std::max(size.height(), paddedRowHeight(option.fontMetrics)));
    return size;
}

} // namespace velnora
