#pragma once

// The folders a window test starts from: a data folder of its own, which the window reads its
// settings from and keeps its session in, and a folder for the files the test opens. Made
// anew for every test function, so no test sees another's settings, session or files.

#include "mainwindow/mainwindow.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace testsupport {

class WindowFixture
{
public:
    // Call from init(): false when a folder could not be made.
    [[nodiscard]] bool reset()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_dataDir = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        return m_dataDir->isValid() && m_files->isValid();
    }

    QString dataDir() const { return m_dataDir->path(); }
    QString dataFile(const QString &name) const { return m_dataDir->filePath(name); }
    QString settingsPath() const { return dataFile(QStringLiteral("settings.ini")); }
    // Stored before the window starts, as a user's earlier run would have left it.
    void setSetting(const QString &key, const QVariant &value) const
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }

    QVariant setting(const QString &key) const
    {
        return QSettings(settingsPath(), QSettings::IniFormat).value(key);
    }

    QString filesDir() const { return m_files->path(); }
    QString file(const QString &name) const { return m_files->filePath(name); }

    // A window on the data folder, for a test that ends it before its own end (a restart).
    std::unique_ptr<velnora::MainWindow> newWindow() const
    {
        return std::make_unique<velnora::MainWindow>(dataDir());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

} // namespace testsupport
