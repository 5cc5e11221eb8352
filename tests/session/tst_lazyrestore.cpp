// A restored session loads only the tab it shows; the others stand as their session entries
// until they are shown or a command needs their text. Until then nothing of them may be lost
// or changed: not by a snapshot, not by the commands that reach every tab.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "search/searchpanel.h"
#include "session/sessionstore.h"
#include "sessiontabs.h"
#include "testfiles.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace velnora;
using sessiontest::textOf;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

const QString firstText = QStringLiteral("shown first\n");
const QByteArray fileA = "file a on disk\n";
const QString editedA = QStringLiteral("edited file a on disk\n");
const QString needleText = QStringLiteral("only here a needle\n");
const QByteArray fileB = "one\ntwo\nthree\n";

// Every buffer file with its bytes and modification time.
QMap<QString, QPair<QByteArray, QDateTime>> bufferFiles(const QString &sessionDir)
{
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    const QFileInfoList entries = QDir(SessionStore::buffersDirPath(sessionDir)).entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries)
        files.insert(entry.fileName(), {readBytes(entry.filePath()), entry.lastModified()});
    return files;
}

} // namespace

class TestLazyRestore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_fixture.reset());
        m_a = m_fixture.file(QStringLiteral("a.txt"));
        m_b = m_fixture.file(QStringLiteral("b.txt"));
        QVERIFY(writeBytes(m_a, fileA));
        QVERIFY(writeBytes(m_b, fileB));
        // Tabs: file a edited, an untitled text (shown), an untitled text with the needle,
        // file b unchanged with its caret on its third line.
        MainWindow window(m_fixture.dataDir());
        window.currentEditor()->replaceAllText(firstText);
        QVERIFY(window.openFile(m_a));
        QVERIFY(window.currentEditor()->insertText(QStringLiteral("edited ")));
        window.tabWidget()->tabBar()->moveTab(1, 0);
        window.newTab();
        window.currentEditor()->replaceAllText(needleText);
        QVERIFY(window.openFile(m_b));
        window.currentEditor()->setCursorLineIndex(2, 1);
        window.tabWidget()->setCurrentIndex(1);
        QVERIFY(window.close());
    }

    void onlyTheShownTabLoads()
    {
        MainWindow window(m_fixture.dataDir());
        QCOMPARE(window.tabWidget()->count(), 4);
        QCOMPARE(window.editors().size(), 1);
        QCOMPARE(textOf(window.currentEditor()), firstText);
        // The tabs not loaded yet show their names, and the edited one its mark.
        QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("a.txt  \u25CF"));
        QCOMPARE(window.tabWidget()->tabText(3), QStringLiteral("b.txt"));

        // Shown, a tab loads with its text and caret.
        window.tabWidget()->setCurrentIndex(3);
        Editor *b = window.currentEditor();
        QVERIFY(b);
        QCOMPARE(b->utf8Text(), fileB);
        int line = -1, index = -1;
        b->cursorLineIndex(&line, &index);
        QCOMPARE(line, 2);
        QCOMPARE(index, 1);
        QCOMPARE(window.editors().size(), 2);
        window.tabWidget()->setCurrentIndex(0);
        QCOMPARE(textOf(window.currentEditor()), editedA);
        QVERIFY(window.currentEditor()->isModified());
    }

    // The session entries of the tabs not loaded are written as they were read, and their
    // buffers are neither read into the window's snapshot nor written again.
    void aSnapshotLeavesTabsNotLoadedAlone()
    {
        const QString sessionDir = m_fixture.dataFile(QStringLiteral("session"));
        const SessionData before = SessionStore::readSession(sessionDir);
        const auto buffersBefore = bufferFiles(sessionDir);
        QCOMPARE(buffersBefore.size(), 3);
        {
            MainWindow window(m_fixture.dataDir());
            QTest::qWait(20); // a buffer written again must show a later time
            QVERIFY(window.currentEditor()->insertText(QStringLiteral("more ")));
            QVERIFY(window.takeSnapshot());
            const SessionData after = SessionStore::readSession(sessionDir);
            QCOMPARE(after.tabs.size(), 4);
            for (int tab : {0, 2, 3}) {
                QCOMPARE(after.tabs.at(tab).id, before.tabs.at(tab).id);
                QCOMPARE(after.tabs.at(tab).hasBuffer, before.tabs.at(tab).hasBuffer);
                QCOMPARE(after.tabs.at(tab).line, before.tabs.at(tab).line);
                QCOMPARE(after.tabs.at(tab).modified, before.tabs.at(tab).modified);
            }
            const auto buffersAfter = bufferFiles(sessionDir);
            QCOMPARE(buffersAfter.size(), 3);
            for (auto file = buffersAfter.cbegin(); file != buffersAfter.cend(); ++file) {
                if (file.key().startsWith(before.tabs.at(1).id))
                    continue;
                QCOMPARE(file.value(), buffersBefore.value(file.key()));
            }
            QVERIFY(window.close());
        }
        // Closed again, the next start finds every text.
        MainWindow again(m_fixture.dataDir());
        again.loadAllTabs();
        QStringList texts;
        for (Editor *editor : again.editors())
            texts.append(textOf(editor));
        QCOMPARE(texts, QStringList({editedA, QStringLiteral("more ") + firstText, needleText,
                                     QString::fromUtf8(fileB)}));
    }

    void commandsReachTabsNotLoaded_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save all writes the edited tab's file") << "save all";
        QTest::newRow("a search over all tabs finds the text of a tab not shown yet") << "search";
        QTest::newRow("opening the file again shows its tab") << "open";
        QTest::newRow("closing an unchanged tab asks nothing") << "close unchanged";
        QTest::newRow("closing an edited tab asks first") << "close edited";
    }

    void commandsReachTabsNotLoaded()
    {
        QFETCH(QString, command);
        MainWindow window(m_fixture.dataDir());
        QTabWidget *tabs = window.tabWidget();
        if (command == QLatin1String("save all")) {
            // The untitled tab after it asks for a name; that question is turned down.
            testsupport::acceptNextBox();
            window.saveAll();
            QCOMPARE(readBytes(m_a), editedA.toUtf8());
            QVERIFY(!window.findEditor(m_a)->isModified());
        } else if (command == QLatin1String("search")) {
            auto *panel = window.findChild<SearchPanel *>();
            QVERIFY(panel);
            panel->findChild<QLineEdit *>(QStringLiteral("searchField"))->setText(QStringLiteral("needle"));
            panel->findChild<QComboBox *>(QStringLiteral("scopeBox"))->setCurrentIndex(SearchPanel::AllTabs);
            panel->findAll();
            QCOMPARE(panel->results().size(), 1);
            QCOMPARE(panel->results().constFirst().editor.data(), qobject_cast<Editor *>(tabs->widget(2)));
            QCOMPARE(panel->results().constFirst().start, int(needleText.indexOf(QStringLiteral("needle"))));
        } else if (command == QLatin1String("open")) {
            QVERIFY(window.openFile(m_b));
            QCOMPARE(tabs->count(), 4);
            QCOMPARE(tabs->currentIndex(), 3);
            QCOMPARE(window.currentEditor()->utf8Text(), fileB);
        } else if (command == QLatin1String("close unchanged")) {
            const testsupport::BoxAnswers boxes;
            QVERIFY(window.closeTab(3));
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(tabs->count(), 3);
            QVERIFY(window.takeSnapshot());
            const SessionData session =
                SessionStore::readSession(m_fixture.dataFile(QStringLiteral("session")));
            QCOMPARE(session.tabs.size(), 3);
            QVERIFY(!window.findEditor(m_b));
        } else {
            QString question;
            testsupport::answerNextBox(&question, QLatin1Char('a')); // "Abbrechen"
            QVERIFY(!window.closeTab(0));
            QVERIFY2(question.contains(QStringLiteral("a.txt")), qPrintable(question));
            QCOMPARE(tabs->count(), 4);
            QCOMPARE(textOf(qobject_cast<Editor *>(tabs->widget(0))), editedA);
        }
    }

    // With wrapping on, a restored buffer's text goes in unwrapped (laying it out whole held
    // the window back for seconds) and is wrapped again afterwards.
    void aRestoredBufferIsWrappedAsBefore()
    {
        m_fixture.setSetting(QStringLiteral("view/wrap"), true);
        const QString longLine = QString(200000, QLatin1Char('w')) + QLatin1Char('\n');
        {
            MainWindow window(m_fixture.dataDir());
            window.newTab();
            window.currentEditor()->replaceAllText(longLine);
            QVERIFY(window.close());
        }
        MainWindow window(m_fixture.dataDir());
        Editor *editor = window.currentEditor();
        QCOMPARE(textOf(editor), longLine);
        QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
    }

private:
    testsupport::WindowFixture m_fixture;
    QString m_a;
    QString m_b;
};

QTEST_MAIN(TestLazyRestore)
#include "tst_lazyrestore.moc"
