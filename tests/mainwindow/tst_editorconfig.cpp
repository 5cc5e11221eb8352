/*
 * Runs a real main window against small .editorconfig files written to disk and checks how they
 * affect opening, editing and saving. Existing files keep their own line ending and encoding even
 * when the rules ask for others, while trimming and the final line break apply only once the text
 * has been edited. A file saved for the first time takes both from the rules of its folder, unless
 * the save dialog says otherwise. In each test the rules are on disk before the window opens or
 * saves a file, and results are compared as raw bytes, so line endings and a BOM count.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testfiles.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

class EditorConfigTest : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to separate test locations, so a run does not touch the
    // user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every data row as well as every plain test; if the reset fails,
    // that row is not run.
    void init() { QVERIFY(m_fixture.reset()); }

    void aSaveKeepsTheFilesOwnFormatUnlessEdited_data();
    void aSaveKeepsTheFilesOwnFormatUnlessEdited();
    void theRulesSetIndentationAndRuler();
    void aNewFileTakesItsFoldersLineEndingAndEncoding_data();
    void aNewFileTakesItsFoldersLineEndingAndEncoding();

private:
    testsupport::WindowFixture m_fixture;
};

void EditorConfigTest::aSaveKeepsTheFilesOwnFormatUnlessEdited_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("edit"); // "x" typed at the start
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("note"); // in the status bar after opening

    // The root = true line here and in the other rule sets ends the search for rules at this
    // folder, so an .editorconfig further up cannot change the result.
    const QByteArray tidy("root = true\n[*]\ntrim_trailing_whitespace = true\ninsert_final_newline = true\n");
    QTest::newRow("an unchanged file saves byte for byte")
        << tidy << QByteArray("a  \nb\t") << false << QByteArray("a  \nb\t") << "";
    // Typing gives "xa  \nb\t"; the save strips the two spaces and the tab, then adds the missing
    // "\n", which leaves "xa\nb\n".
    QTest::newRow("an edited file is trimmed and ends with a line break")
        << tidy << QByteArray("a  \nb\t") << true << QByteArray("xa\nb\n") << "";
    QTest::newRow("the final line break takes the file's own ending")
        << QByteArray("root = true\n[*]\ninsert_final_newline = true\n") << QByteArray("a\r\nb") << true
        << QByteArray("xa\r\nb\r\n") << "";
    // The opened file is x.txt, which [*.py] does not match, so its two trailing spaces survive
    // the save.
    QTest::newRow("a file of another glob is left alone")
        << QByteArray("root = true\n[*.py]\ntrim_trailing_whitespace = true\n") << QByteArray("a  \n") << true
        << QByteArray("xa  \n") << "";
    QTest::newRow("a CRLF file keeps its ending against end_of_line = lf")
        << QByteArray("root = true\n[*]\nend_of_line = lf\n") << QByteArray("a\r\nb\r\n") << true
        << QByteArray("xa\r\nb\r\n") << "EditorConfig verlangt LF; die Datei behält CRLF";
    // \xc3\xa4 is one character in UTF-8; saved as Latin-1 it would be the single byte \xe4, so
    // the comparison shows which encoding was written.
    QTest::newRow("a UTF-8 file keeps its encoding against charset = latin1")
        << QByteArray("root = true\n[*]\ncharset = latin1\n") << QByteArray("\xc3\xa4\n") << true
        << QByteArray("x\xc3\xa4\n") << "EditorConfig verlangt ISO-8859-1; die Datei behält UTF-8";
    // The section header lacks its closing bracket, which makes the rules unreadable; the file
    // must still open, edit and save unchanged apart from the "x".
    QTest::newRow("a broken .editorconfig opens the file with a note")
        << QByteArray("root = true\n[*\nindent_style = tab\n") << QByteArray("a  \n") << true
        << QByteArray("xa  \n") << ".editorconfig nicht gelesen";
}

void EditorConfigTest::aSaveKeepsTheFilesOwnFormatUnlessEdited()
{
    QFETCH(QByteArray, rules);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, edit);
    QFETCH(QByteArray, saved);
    QFETCH(QString, note);
    QVERIFY(writeBytes(m_fixture.file(QStringLiteral(".editorconfig")), rules));
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    QVERIFY(writeBytes(path, bytes));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    // Read straight after opening, because the note column describes the message at that moment
    // and not after the save.
    const QString shown = window.statusBar()->currentMessage();
    if (note.isEmpty())
        QVERIFY2(!shown.contains(QStringLiteral("EditorConfig")) &&
                     !shown.contains(QStringLiteral(".editorconfig")),
                 qPrintable(shown));
    else
        QVERIFY2(shown.contains(note), qPrintable(shown));
    if (edit) {
        editor->setCursorPosition(0, 0);
        testsupport::typeText(editor, QStringLiteral("x"));
    }
    QVERIFY(window.saveEditor(editor, false));
    QCOMPARE(readBytes(path), saved);
    // Only rows where the save itself altered the text get here, for example "xa\r\nb" becoming
    // "xa\r\nb\r\n"; elsewhere an undo would take back the typing instead.
    if (edit && saved != QByteArray("x") + bytes) {
        // Trimming and the line break are one step: one undo takes them back, one more the typing.
        editor->undo();
        QCOMPARE(editor->utf8Text(), QByteArray("x") + bytes);
    }
}

void EditorConfigTest::theRulesSetIndentationAndRuler()
{
    QVERIFY(writeBytes(m_fixture.file(QStringLiteral(".editorconfig")),
                       "root = true\n[*.mk]\nindent_style = tab\ntab_width = 8\nmax_line_length = 80\n"
                       "[*.yml]\nindent_style = space\nindent_size = 2\n"));
    const QString makefile = m_fixture.file(QStringLiteral("rules.mk"));
    const QString yaml = m_fixture.file(QStringLiteral("conf.yml"));
    QVERIFY(writeBytes(makefile, "all:\n\ttrue\n"));
    QVERIFY(writeBytes(yaml, "a:\n  b: 1\n"));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(makefile));
    Editor *make = window.currentEditor();
    QVERIFY(window.openFile(yaml));
    Editor *conf = window.currentEditor();
    // Both files are open by now, so these checks also show that opening the second left the first
    // one's values alone.
    QVERIFY(make->indentationsUseTabs());
    QCOMPARE(make->tabWidth(), 8);
    QCOMPARE(make->edgeMode(), QsciScintilla::EdgeLine);
    QCOMPARE(make->edgeColumn(), 80);
    QVERIFY(!conf->indentationsUseTabs());
    QCOMPARE(conf->indentationWidth(), 2);
    // The yml section has no max_line_length, so the ruler at column 80 must not carry over from
    // the other editor.
    QCOMPARE(conf->edgeMode(), QsciScintilla::EdgeNone);

    // The status bar says that EditorConfig set something, and what.
    auto *field = window.findChild<QLabel *>(QStringLiteral("formatRulesLabel"));
    QVERIFY(field);
    QCOMPARE(field->text(), QStringLiteral("EditorConfig"));
    // conf.yml was opened last and is the current editor, so the tooltip has to list its rules and
    // not those of rules.mk.
    QVERIFY2(field->toolTip().contains(QStringLiteral("indent_size = 2")), qPrintable(field->toolTip()));

    // The settings, applied again, do not undo the file's rules.
    conf->applySettings(window.appSettings());
    make->applySettings(window.appSettings());
    QCOMPARE(conf->indentationWidth(), 2);
    QVERIFY(make->indentationsUseTabs());
}

void EditorConfigTest::aNewFileTakesItsFoldersLineEndingAndEncoding_data()
{
    QTest::addColumn<bool>("pickFormat"); // CR chosen in the dialog's box
    QTest::addColumn<QByteArray>("saved");
    // The literal is split after the BOM because a hex escape takes in every hex digit that
    // follows, and the "a" would become part of \xbf.
    QTest::newRow("the dialog's boxes left as they were") << false
                                                          << QByteArray("\xef\xbb\xbf"
                                                                        "a\r\nb\r\n");
    // The expected bytes have no BOM although the rules ask for utf-8-bom, so picking a line
    // ending sets aside the folder's charset too.
    QTest::newRow("a line ending picked in the dialog wins") << true << QByteArray("a\rb\r");
}

void EditorConfigTest::aNewFileTakesItsFoldersLineEndingAndEncoding()
{
    QFETCH(bool, pickFormat);
    QFETCH(QByteArray, saved);
    QVERIFY(writeBytes(m_fixture.file(QStringLiteral(".editorconfig")),
                       "root = true\n[*.txt]\nend_of_line = crlf\ncharset = utf-8-bom\n"));
    const QString path = m_fixture.file(QStringLiteral("new.txt"));
    MainWindow window(m_fixture.dataDir());
    window.newTab();
    Editor *editor = window.currentEditor();
    QVERIFY(editor && editor->filePath().isEmpty());
    // Starting from LF and UTF-8 means the CRLF and BOM expected in the first row can only come
    // from the save.
    editor->setLineEnding(EolLf, true);
    editor->setEncoding(TextCodec::Utf8, false);
    editor->insertText(QStringLiteral("a\nb\n"));

    bool answered = false;
    // Has to be registered before saveEditor(), which does not return until the modal dialog is
    // closed.
    testsupport::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        if (pickFormat) {
            auto *eolBox = dialog->findChild<QComboBox *>(QStringLiteral("eolBox"));
            eolBox->setCurrentIndex(eolBox->findData(EolCr));
        }
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        name->setText(path);
        // Stays false if the modal is not a file dialog or has no name field, so the check after
        // the save fails in those cases.
        answered = true;
        // accept() is protected in QFileDialog, so it is called by name through the meta-object;
        // the direct connection runs it at once, inside this callback.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    QVERIFY(window.saveEditor(editor, false));
    QVERIFY(answered);
    QCOMPARE(editor->filePath(), path);
    QCOMPARE(readBytes(path), saved);
}

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included here
// for the test to link.
QTEST_MAIN(EditorConfigTest)
#include "tst_editorconfig.moc"
