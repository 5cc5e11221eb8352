#pragma once

#include <QDialog>

namespace velnora {

// Names the program, its version, what its licence is, and the libraries it runs on with
// their versions and licences.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // The version as the build gives it (the project's version in CMake).
    static QString version();
};

} // namespace velnora
