// Windows that run side by side on one data directory (a start with --new-instance, or one
// whose instance guard failed) must not lose each other's unsaved text: each writes a
// session directory of its own, and the next start takes over what windows that are gone
// left behind, removing it only once its own session holds a copy.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionownership.h"
#include "session/sessionstore.h"
#include "sessiontabs.h"
#include "testfiles.h"
#include "testsupport.h"
#include "xvfb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;
using namespace sessiontest;

namespace {

constexpr int snapshotDelayMs = 500;

void typeAtEnd(Editor *editor, const QString &text)
{
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    testsupport::typeText(editor, text);
}

} // namespace

class TestSharedSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_dataDir = m_dir->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(m_dataDir));
        QSettings settings(m_dataDir + QLatin1String("/settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/snapshotDelayMs"), snapshotDelayMs);
        settings.setValue(QStringLiteral("files/newEol"), EolLf);
        settings.sync();
    }

    void bothWindowsComeBack_data()
    {
        QTest::addColumn<bool>("firstClosesFirst");
        QTest::newRow("the first window closed first") << true;
        QTest::newRow("the second window closed first") << false;
    }

    // Each window has an unsaved untitled tab (both numbered 1) and a modified file tab in a
    // format of its own; the next start shows all four, the second window's untitled tab
    // under a number of its own.
    void bothWindowsComeBack()
    {
        QFETCH(bool, firstClosesFirst);
        const QString utf16File = m_dir->filePath(QStringLiteral("wide.txt"));
        const QString bomFile = m_dir->filePath(QStringLiteral("marked.cpp"));
        QVERIFY(
            writeBytes(utf16File, QByteArray("\xFF\xFE", 2) +
                                      QByteArray(reinterpret_cast<const char *>(u"wide\r\nfile\r\n"), 24)));
        QVERIFY(writeBytes(bomFile, "\xEF\xBB\xBFint main();\n"));

        auto first = std::make_unique<MainWindow>(m_dataDir);
        first->loadAllTabs();
        auto second = std::make_unique<MainWindow>(m_dataDir);
        second->loadAllTabs();
        QCOMPARE(first->editors().constFirst()->untitledNumber(), 1);
        QCOMPARE(second->editors().constFirst()->untitledNumber(), 1);

        typeAtEnd(first->currentEditor(), QStringLiteral("notes of the first window → ok"));
        QVERIFY(first->openFile(utf16File));
        typeAtEnd(first->currentEditor(), QStringLiteral("more"));
        typeAtEnd(second->currentEditor(), QStringLiteral("notes of the second window"));
        second->currentEditor()->setLanguageOverride(QStringLiteral("python"));
        QVERIFY(second->openFile(bomFile));
        typeAtEnd(second->currentEditor(), QStringLiteral("int other();"));
        // The untitled tab comes first in both windows, as the caller sees it.
        first->tabWidget()->setCurrentIndex(0);
        second->tabWidget()->setCurrentIndex(1);

        const QList<TabView> firstViews = viewsOf(*first);
        QList<TabView> secondViews = viewsOf(*second);
        QCOMPARE(firstViews.size(), 2);
        QCOMPARE(secondViews.size(), 2);
        QCOMPARE(firstViews.at(1).encoding, QStringLiteral("UTF-16LE"));
        QCOMPARE(secondViews.at(1).bom, true);
        QVERIFY(firstViews.at(1).modified && secondViews.at(1).modified);

        bool boxShown = false;
        forbidBoxes(&boxShown);
        if (firstClosesFirst) {
            QVERIFY(first->close());
            first.reset();
            QVERIFY(second->close());
            second.reset();
        } else {
            QVERIFY(second->close());
            second.reset();
            QVERIFY(first->close());
            first.reset();
        }
        QVERIFY(!boxShown);

        // The second window's text is still in a directory of its own.
        const QStringList extra = extraSessions();
        QCOMPARE(extra.size(), 1);
        bool ok = false;
        const SessionData left = SessionStore::readSession(extra.constFirst(), &ok);
        QVERIFY(ok);
        QCOMPARE(left.tabs.size(), 2);

        MainWindow third(m_dataDir);
        third.loadAllTabs();
        QList<TabView> expected = firstViews;
        secondViews[0].untitledNumber = 2;
        expected += secondViews;
        QCOMPARE(viewsOf(third), expected);
        QCOMPARE(third.tabWidget()->currentIndex(), 0);
        QCOMPARE(sessionText(third),
                 QStringLiteral("Sitzung gesichert – 4 Tab(s) mit ungespeicherten Änderungen"));

        // Its own session holds all four now, and the copied directory is gone.
        QVERIFY(extraSessions().isEmpty());
        QVERIFY(!QFileInfo::exists(SessionOwnership::extraDirectoriesPath(m_dataDir)));
        const SessionData merged = SessionStore::readSession(mainSession(), &ok);
        QVERIFY(ok);
        QCOMPARE(merged.tabs.size(), 4);
        for (const TabState &tab : merged.tabs)
            QVERIFY(SessionStore::bufferExists(mainSession(), tab.id));

        // A new tab takes a number no restored tab has.
        third.newTab();
        QCOMPARE(third.currentEditor()->untitledNumber(), 3);

        // One undo of the adopted file tab shows the file on disk again.
        Editor *adoptedFile = third.editors().at(3);
        adoptedFile->undo();
        QCOMPARE(textOf(adoptedFile), QStringLiteral("int main();\n"));
    }

    // The case every user has: one window at a time. It writes the one directory it always
    // wrote, and a second window that ends with nothing unsaved leaves nothing behind.
    void windowsWithoutUnsavedTextLeaveOnlyTheMainSession()
    {
        const QString file = m_dir->filePath(QStringLiteral("plain.txt"));
        QVERIFY(writeBytes(file, "plain\n"));
        {
            MainWindow window(m_dataDir);
            window.loadAllTabs();
            typeAtEnd(window.currentEditor(), QStringLiteral("kept"));
            QVERIFY(QFileInfo::exists(SessionOwnership::lockFilePath(mainSession())));
            QVERIFY(window.close());
        }
        QCOMPARE(QDir(m_dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"session"});
        QVERIFY(!QFileInfo::exists(SessionOwnership::lockFilePath(mainSession())));

        {
            MainWindow first(m_dataDir);
            first.loadAllTabs();
            QCOMPARE(textOf(first.currentEditor()), QStringLiteral("kept"));
            {
                MainWindow second(m_dataDir);
                second.loadAllTabs();
                QCOMPARE(second.editors().size(), 1);
                QCOMPARE(textOf(second.currentEditor()), QString());
                QVERIFY(second.openFile(file));
                QCOMPARE(extraSessions().size(), 1);
                QVERIFY(second.close());
            }
            QVERIFY(!QFileInfo::exists(SessionOwnership::extraDirectoriesPath(m_dataDir)));
            QVERIFY(first.close());
        }
        QCOMPARE(QDir(m_dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"session"});
        MainWindow again(m_dataDir);
        again.loadAllTabs();
        QCOMPARE(again.editors().size(), 1);
        QCOMPARE(textOf(again.currentEditor()), QStringLiteral("kept"));
    }

    // "Jetzt neu starten" in a window of its own (started with --new-instance): the new
    // process is started as one again and finds the window's session folder, open files and
    // all, free to take back.
    void restartedWindowOfItsOwnTakesItsTabsBack()
    {
        const QString file = m_dir->filePath(QStringLiteral("plain.txt"));
        QVERIFY(writeBytes(file, "plain\n"));
        const QString started = m_dir->filePath(QStringLiteral("started-with.txt"));
        MainWindow first(m_dataDir);
        first.loadAllTabs();
        {
            MainWindow own(m_dataDir);
            own.loadAllTabs();
            QVERIFY(own.openFile(file));
            QCOMPARE(extraSessions().size(), 1);
            own.setRestartCommand(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("echo \"$@\" > '%1'").arg(started),
                                   QStringLiteral("sh"), QStringLiteral("--new-instance")});
            own.setRestartRequested(true);
            QVERIFY(own.close());
        }
        QTRY_COMPARE(testsupport::readBytes(started), QByteArray("--new-instance\n"));
        QCOMPARE(extraSessions().size(), 1);

        // What the restarted process does: a window beside the first one, which adopts it.
        MainWindow restarted(m_dataDir);
        restarted.loadAllTabs();
        QStringList paths;
        for (Editor *editor : restarted.editors())
            paths.append(editor->filePath());
        QVERIFY2(paths.contains(file), qPrintable(paths.join(QLatin1Char(' '))));
    }

    // A window that goes away without its close handling (a crash, the system killing it)
    // leaves its last snapshot; a window started while the first one still runs takes it
    // over, and the start after both takes over that window in turn.
    void windowDroppedWithoutClosingIsTakenOver()
    {
        auto first = std::make_unique<MainWindow>(m_dataDir);
        first->loadAllTabs();
        typeAtEnd(first->currentEditor(), QStringLiteral("first window"));
        auto second = std::make_unique<MainWindow>(m_dataDir);
        second->loadAllTabs();
        typeAtEnd(second->currentEditor(), QStringLiteral("snapshotted"));
        QTRY_COMPARE_WITH_TIMEOUT(
            sessionText(*second),
            QStringLiteral("Sitzung gesichert – 1 Tab(s) mit ungespeicherten Änderungen"),
            4 * snapshotDelayMs);
        typeAtEnd(second->currentEditor(), QStringLiteral(" and typed after the snapshot"));
        second.reset();
        QCOMPARE(extraSessions().size(), 1);

        // The first window still runs, so its tabs stay its own.
        auto third = std::make_unique<MainWindow>(m_dataDir);
        third->loadAllTabs();
        QCOMPARE(third->editors().size(), 1);
        QCOMPARE(textOf(third->currentEditor()), QStringLiteral("snapshotted"));
        QCOMPARE(third->currentEditor()->untitledNumber(), 1);
        QVERIFY(third->currentEditor()->isModified());
        QCOMPARE(extraSessions().size(), 1);

        third.reset();
        QVERIFY(first->close());
        first.reset();
        MainWindow fourth(m_dataDir);
        fourth.loadAllTabs();
        QStringList texts;
        for (Editor *editor : fourth.editors())
            texts.append(textOf(editor));
        QCOMPARE(texts, QStringList({"first window", "snapshotted"}));
        QCOMPARE(fourth.editors().at(1)->untitledNumber(), 2);
        QVERIFY(extraSessions().isEmpty());
    }

    // A real process killed while it holds a directory of its own: its lock stays behind,
    // and the next start takes the directory over all the same.
    void killedProcessIsTakenOver()
    {
        const QString file = m_dir->filePath(QStringLiteral("opened.txt"));
        QVERIFY(writeBytes(file, "opened by the killed window\n"));
        auto first = std::make_unique<MainWindow>(m_dataDir);
        first->loadAllTabs();

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("--new-instance"), file});
        QVERIFY(process.waitForStarted(10000));
        const auto cleanup = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished(5000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            extraSessions().size() == 1 &&
                readBytes(SessionStore::sessionFilePath(extraSessions().constFirst())).contains("opened.txt"),
            20000);
        const QString killed = extraSessions().constFirst();
        process.kill();
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(SessionOwnership::lockFilePath(killed)));

        QVERIFY(first->close());
        first.reset();
        MainWindow next(m_dataDir);
        next.loadAllTabs();
        QCOMPARE(next.editors().size(), 2);
        QCOMPARE(next.editors().at(1)->filePath(), file);
        QVERIFY(!QFileInfo::exists(killed));
    }

    void sameFileInBothWindows_data()
    {
        QTest::addColumn<bool>("changedHere");
        QTest::addColumn<bool>("changedThere");
        QTest::addColumn<QStringList>("expectedTexts");
        QTest::newRow("changed only in the window that is gone: its text goes into the open tab")
            << false << true << QStringList{"shared\nthere"};
        QTest::newRow("changed only in the restored window: the other copy adds nothing")
            << true << false << QStringList{"shared\nhere"};
        QTest::newRow("changed in both: each text keeps a tab of its own")
            << true << true << QStringList{"shared\nhere", "shared\nthere"};
    }

    void sameFileInBothWindows()
    {
        QFETCH(bool, changedHere);
        QFETCH(bool, changedThere);
        QFETCH(QStringList, expectedTexts);
        const QString file = m_dir->filePath(QStringLiteral("shared.txt"));
        QVERIFY(writeBytes(file, "shared\n"));
        {
            MainWindow first(m_dataDir);
            first.loadAllTabs();
            MainWindow second(m_dataDir);
            second.loadAllTabs();
            QVERIFY(first.openFile(file));
            QVERIFY(second.openFile(file));
            if (changedHere)
                typeAtEnd(first.currentEditor(), QStringLiteral("here"));
            if (changedThere)
                typeAtEnd(second.currentEditor(), QStringLiteral("there"));
            QVERIFY(second.close());
            QVERIFY(first.close());
        }
        QCOMPARE(extraSessions().size(), changedThere ? 1 : 0);

        for (int run = 0; run < 2; ++run) {
            // The start after that shows the same again, with nothing doubled.
            MainWindow next(m_dataDir);
            next.loadAllTabs();
            QStringList texts;
            for (Editor *editor : next.editors()) {
                QCOMPARE(editor->filePath(), file);
                QVERIFY(editor->isModified());
                texts.append(textOf(editor));
            }
            QCOMPARE(texts, expectedTexts);
            QVERIFY(extraSessions().isEmpty());
            QVERIFY(next.close());
        }
    }

    void interruptedAdoptionRestoresEveryTextOnce_data()
    {
        QTest::addColumn<bool>("snapshotFails");
        QTest::newRow("the adopting snapshot could not write its buffers") << true;
        QTest::newRow("the adopted directory outlived a committed copy") << false;
    }

    // The adopting window goes away between taking the tabs over and removing where they
    // came from. The next start must show every text, and each one once.
    void interruptedAdoptionRestoresEveryTextOnce()
    {
        QFETCH(bool, snapshotFails);
        const QString file = m_dir->filePath(QStringLiteral("edited.txt"));
        QVERIFY(writeBytes(file, "on disk\n"));
        {
            MainWindow first(m_dataDir);
            first.loadAllTabs();
            MainWindow second(m_dataDir);
            second.loadAllTabs();
            typeAtEnd(second.currentEditor(), QStringLiteral("untitled text"));
            QVERIFY(second.openFile(file));
            typeAtEnd(second.currentEditor(), QStringLiteral("edited"));
            QVERIFY(second.close());
            QVERIFY(first.close());
        }
        const QStringList extra = extraSessions();
        QCOMPARE(extra.size(), 1);
        const QString copy = m_dir->filePath(QStringLiteral("copy"));
        QVERIFY(copyDirectory(extra.constFirst(), copy));

        const QString buffers = SessionStore::buffersDirPath(mainSession());
        if (snapshotFails) {
            // A file where the buffer folder should be: no buffer can be written.
            QVERIFY(QDir(buffers).removeRecursively());
            QVERIFY(writeBytes(buffers, "in the way"));
        }
        {
            MainWindow third(m_dataDir);
            third.loadAllTabs();
            QCOMPARE(third.editors().size(), 3);
            if (snapshotFails) {
                QCOMPARE(sessionText(third), QStringLiteral("Sitzung konnte nicht gesichert werden"));
                QCOMPARE(extraSessions(), extra);
            } else {
                QVERIFY(extraSessions().isEmpty());
                typeAtEnd(third.editors().at(1), QStringLiteral(" changed later"));
                QVERIFY(third.takeSnapshot());
                QVERIFY(copyDirectory(copy, extra.constFirst()));
            }
            // Gone without its close handling.
        }
        if (snapshotFails) {
            QVERIFY(QFile::remove(buffers));
        }

        MainWindow fourth(m_dataDir);
        fourth.loadAllTabs();
        QStringList texts;
        for (Editor *editor : fourth.editors())
            texts.append(textOf(editor));
        const QString untitled =
            snapshotFails ? QStringLiteral("untitled text") : QStringLiteral("untitled text changed later");
        QCOMPARE(texts, QStringList({QString(), untitled, "on disk\nedited"}));
        QVERIFY(fourth.editors().at(2)->isModified());
        QVERIFY(extraSessions().isEmpty());
    }

    // A session of another window that cannot be read still names the only copies of its
    // texts: it is set aside inside its directory and never removed.
    void unreadableSessionOfAnotherWindowIsKept()
    {
        const QString orphan = SessionOwnership::extraDirectoriesPath(m_dataDir) +
                               QStringLiteral("/1b4e28ba-2fa1-11d2-883f-0016d3cca427");
        const QString id = QStringLiteral("9e107d9d-372b-4b9c-a9e2-8b2c6d1e2f3a");
        QVERIFY(SessionStore::writeBuffer(orphan, id, QStringLiteral("only copy")));
        QVERIFY(writeBytes(SessionStore::sessionFilePath(orphan), "{\"version\": 1, \"tabs\": ["));

        {
            MainWindow window(m_dataDir);
            window.loadAllTabs();
            QCOMPARE(window.editors().size(), 1);
            QCOMPARE(textOf(window.currentEditor()), QString());
            QVERIFY(window.statusBar()->currentMessage().startsWith(
                QStringLiteral("Die Sitzung war nicht lesbar")));
            QVERIFY(window.close());
        }
        MainWindow again(m_dataDir);
        again.loadAllTabs();
        QCOMPARE(again.editors().size(), 1);
        const QStringList aside = QDir(orphan).entryList({QStringLiteral("unreadable-*")}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        QString text;
        QVERIFY(SessionStore::readBuffer(orphan + QLatin1Char('/') + aside.constFirst(), id, &text));
        QCOMPARE(text, QStringLiteral("only copy"));
    }

    // The real program twice with --new-instance, typed into by a keyboard and ended as the
    // system ends programs at logout: a third start shows what was typed in both.
    void twoRealWindowsKeepWhatWasTyped()
    {
        if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
            QSKIP("Xvfb or xdotool is not installed");
        testsupport::Xvfb server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));

        QProcessEnvironment environment = server.environment();
        environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
        QProcess runs[2];
        const auto cleanup = qScopeGuard([&runs] {
            for (QProcess &run : runs) {
                run.kill();
                run.waitForFinished(5000);
            }
        });
        const QStringList typed = {QStringLiteral("typed in the first"),
                                   QStringLiteral("typed in the second")};
        for (int i = 0; i < 2; ++i) {
            QProcess &run = runs[i];
            run.setProcessEnvironment(environment);
            run.setStandardOutputFile(QProcess::nullDevice());
            run.setStandardErrorFile(QProcess::nullDevice());
            run.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("--new-instance")});
            QVERIFY(run.waitForStarted(10000));
            const QString window = testsupport::waitForWindow(server, run.processId());
            QVERIFY2(!window.isEmpty(), "no window appeared");
            QVERIFY2(testsupport::focusWindow(server, window), "the window did not take the focus");
            QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")};
            for (QChar c : typed.at(i))
                keys.append(c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
            QVERIFY(testsupport::xdotool(server, keys, nullptr, 60000));
        }
        for (QProcess &run : runs) {
            // SIGTERM, the request the system makes at logout.
            run.terminate();
            QVERIFY(run.waitForFinished(15000));
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 0);
        }

        MainWindow third(m_dataDir);
        third.loadAllTabs();
        QStringList texts;
        for (Editor *editor : third.editors())
            texts.append(textOf(editor));
        QCOMPARE(texts, typed);
        QVERIFY(extraSessions().isEmpty());
    }

private:
    QString mainSession() const { return SessionOwnership::mainDirectoryPath(m_dataDir); }

    // The extra session directories that exist now.
    QStringList extraSessions() const
    {
        const QString root = SessionOwnership::extraDirectoriesPath(m_dataDir);
        QStringList list;
        for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            list.append(root + QLatin1Char('/') + name);
        return list;
    }

    static bool copyDirectory(const QString &from, const QString &to)
    {
        QDir(to).removeRecursively();
        if (!QDir().mkpath(to))
            return false;
        const QDir source(from);
        for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (entry.isDir() ? !copyDirectory(entry.filePath(), target)
                              : !QFile::copy(entry.filePath(), target))
                return false;
        }
        return true;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataDir;
};

QTEST_MAIN(TestSharedSession)
#include "tst_sharedsession.moc"
