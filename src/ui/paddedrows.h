#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

namespace velnora {

// The height of a list's row with room above and below its text, for the eye and the pointer.
int paddedRowHeight(const QFontMetrics &metrics);

// Draws rows as the style does, each paddedRowHeight high.
class PaddedRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace velnora
