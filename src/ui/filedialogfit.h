#pragma once

#include <QObject>

class QFileDialog;

namespace velnora {

// Qt's own file dialog, used where the desktop offers none, opens at a size that cuts its
// columns ("Änderungsdat…", "Ord…") and the places beside them. Watching the application, this
// gives every such dialog room when it opens and sizes its columns to what the folder shows.
class FileDialogFit : public QObject
{
public:
    // Once per application; later calls do nothing.
    static void install();
    // The size and the columns the dialog gets.
    static void fit(QFileDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace velnora
