// Another program puts a symbolic link to some other file where the file of a tab was. Once
// the user keeps their version, a save must not silently write that other file: it says that
// the path is now a link and asks, and by default writes the tab's own path. A file that was
// opened through its link keeps saving through it.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

class TestLinkInPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void saveAsksBeforeWritingThroughANewLink_data();
    void saveAsksBeforeWritingThroughANewLink();
};

void TestLinkInPlace::saveAsksBeforeWritingThroughANewLink_data()
{
    QTest::addColumn<bool>("linkedFromTheStart");
    QTest::addColumn<QString>("answer");  // typed into the link's prompt; empty: its default
    QTest::addColumn<QString>("written"); // "own path", "other file" or "nothing"
    QTest::newRow("a new link, saved by default") << false << ""
                                                  << "own path";
    QTest::newRow("a new link, written through on request") << false << "s"
                                                            << "other file";
    QTest::newRow("a new link, save cancelled") << false << "a"
                                                << "nothing";
    QTest::newRow("a file opened through its link") << true << ""
                                                    << "other file";
}

void TestLinkInPlace::saveAsksBeforeWritingThroughANewLink()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links need special rights on Windows");
#endif
    QFETCH(bool, linkedFromTheStart);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("document.txt"));
    const QString other = dir.filePath(QStringLiteral("elsewhere.txt"));
    const QByteArray otherBytes = "another program's file, longer than the document\n";
    QVERIFY(writeBytes(other, otherBytes));
    if (linkedFromTheStart)
        QVERIFY(QFile::link(other, path));
    else
        QVERIFY(writeBytes(path, "the document\n"));

    MainWindow window(dir.filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    testsupport::typeText(editor, QStringLiteral("typed in the tab\n"));
    const QByteArray tabText = editor->utf8Text();

    QStringList keys;
    if (!linkedFromTheStart) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(other, path));
        // "Meine Version behalten" is the default for a tab with unsaved changes.
        keys = {QString(), answer};
    }
    const testsupport::BoxAnswers boxes(keys);
    if (!linkedFromTheStart) {
        window.handleExternalChange(editor);
        QCOMPARE(boxes.texts().size(), 1);
    }
    QCOMPARE(window.saveEditor(editor, false), written != QLatin1String("nothing"));

    if (linkedFromTheStart) {
        QCOMPARE(boxes.texts(), QStringList());
    } else {
        QCOMPARE(boxes.texts().size(), 2);
        const QString prompt = boxes.texts().at(1);
        QVERIFY2(prompt.contains(QDir::toNativeSeparators(path)) &&
                     prompt.contains(QDir::toNativeSeparators(other)),
                 qPrintable(prompt));
    }
    const bool ownPath = written == QLatin1String("own path");
    QCOMPARE(QFileInfo(path).isSymLink(), !ownPath);
    QCOMPARE(readBytes(other), written == QLatin1String("other file") ? tabText : otherBytes);
    if (ownPath)
        QCOMPARE(readBytes(path), tabText);
    QCOMPARE(editor->isModified(), written == QLatin1String("nothing"));
}

QTEST_MAIN(TestLinkInPlace)

#include "tst_linkinplace.moc"
