#pragma once

#include <QLabel>

namespace velnora {

// A status bar field that opens a choice when clicked.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace velnora
