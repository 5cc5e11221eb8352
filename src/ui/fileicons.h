#pragma once

#include <QAbstractFileIconProvider>
#include <QColor>
#include <QIcon>
#include <QObject>

namespace velnora {

// Flat pictures of folders and files for the sidebar, drawn once in colours that read on the
// pages of both themes (the desktop's icon theme is often missing, and Qt's stock pictures
// are dated). Owned by the model it serves, as a child.
class FileIconProvider : public QObject, public QAbstractFileIconProvider
{
    Q_OBJECT

public:
    explicit FileIconProvider(QObject *parent);

    // Asked from the model's gathering thread too: both answers are pictures drawn before.
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;

    // The colours of the pictures: a folder's fill and a file's outline.
    static QColor folderColor();
    static QColor fileColor();

private:
    QIcon m_folder;
    QIcon m_file;
};

} // namespace velnora
