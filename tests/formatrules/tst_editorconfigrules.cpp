/*
 * Checks which formatting rules a path gets from the .editorconfig files above it. Each data row
 * writes one such file into a temporary folder and another into a project folder below it, asks
 * rulesFor() about a path inside the project and compares the description, joined into one string,
 * with the expected text. A separate test feeds in a file that cannot be parsed and expects an
 * error and no rules.
 */
#include "formatrules/editorconfigrules.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

// Makes the folders on the way first. A failure there needs no check of its own, as the file then
// cannot be opened and the result is false. WriteOnly replaces what the file held before.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class EditorConfigRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void aFileGetsTheRulesOfItsSections_data();
    void aFileGetsTheRulesOfItsSections();
    void aBrokenFileGivesANoteAndNoRules();
};

void EditorConfigRulesTest::aFileGetsTheRulesOfItsSections_data()
{
    QTest::addColumn<QByteArray>("outer"); // the .editorconfig a folder above the project
    QTest::addColumn<QByteArray>("inner"); // the project's own
    QTest::addColumn<QString>("file");     // inside the project
    QTest::addColumn<QString>("rules");    // Rules::describe(), joined

    // An empty outer file is swapped for a bare "root = true" when the test writes it, so such a
    // row gets its rules from the inner file alone.
    const QByteArray none;
    // "tab" as indent_size stands for the tab width, so the description gives the number 8 and not
    // the word.
    QTest::newRow("indent_style tab, indent_size tab takes tab_width")
        << none << QByteArray("root = true\n[*]\nindent_style = tab\nindent_size = tab\ntab_width = 8\n")
        << "a.c"
        << "indent_style = tab; indent_size = 8; tab_width = 8";
    QTest::newRow("indent_style space with indent_size; the library gives tab_width the same")
        << none << QByteArray("root = true\n[*]\nindent_style = space\nindent_size = 2\n") << "a.yml"
        << "indent_style = space; indent_size = 2; tab_width = 2";
    QTest::newRow("end_of_line and charset")
        << none << QByteArray("root = true\n[*]\nend_of_line = crlf\ncharset = utf-8-bom\n") << "a.txt"
        << "end_of_line = crlf; charset = UTF-8 BOM";
    QTest::newRow("latin1 is ISO-8859-1")
        << none << QByteArray("root = true\n[*]\ncharset = latin1\n") << "a.txt"
        << "charset = ISO-8859-1";
    QTest::newRow("trimming, final newline and a ruler")
        << none
        << QByteArray("root = true\n[*]\ntrim_trailing_whitespace = true\ninsert_final_newline = false\n"
                      "max_line_length = 100\n")
        << "a.txt"
        << "trim_trailing_whitespace = true; insert_final_newline = false; max_line_length = 100";
    // "TAB" is read as "tab", while "wide" is no number and "nl" no known line ending. Those two
    // are dropped without an error and the valid rule beside them stays.
    QTest::newRow("values in capitals count, values not understood do not")
        << none << QByteArray("root = true\n[*]\nINDENT_STYLE = TAB\nindent_size = wide\nend_of_line = nl\n")
        << "a.txt"
        << "indent_style = tab";
    QTest::newRow("a glob covers only its files")
        << none << QByteArray("root = true\n[*.py]\nindent_size = 4\n[*.{js,ts}]\nindent_size = 2\n")
        << "main.ts"
        << "indent_size = 2; tab_width = 2";
    QTest::newRow("no section covers the file")
        << none << QByteArray("root = true\n[*.py]\nindent_size = 4\n") << "notes.md"
        << "";
    QTest::newRow("a path glob reaches into subfolders")
        << none << QByteArray("root = true\n[src/**.c]\nindent_style = tab\n") << "src/deep/x.c"
        << "indent_style = tab";
    // Both sections match rules.mk, so the order in the file decides: 3 replaces 8, and tab_width
    // follows the value that won.
    QTest::newRow("a later section overrides an earlier one")
        << none << QByteArray("root = true\n[*]\nindent_size = 8\n[*.mk]\nindent_size = 3\n") << "rules.mk"
        << "indent_size = 3; tab_width = 3";
    // The inner file has no "root = true", so the search goes on upwards. Rules are merged one by
    // one: indent_style still comes from the outer file, while end_of_line = lf replaces its cr.
    QTest::newRow("the nearer file overrides the one above it")
        << QByteArray("root = true\n[*]\nindent_style = tab\nend_of_line = cr\n")
        << QByteArray("[*]\nend_of_line = lf\n") << "a.txt"
        << "indent_style = tab; end_of_line = lf";
    QTest::newRow("root = true stops the search upwards")
        << QByteArray("root = true\n[*]\nindent_style = tab\n")
        << QByteArray("root = true\n[*]\nend_of_line = lf\n") << "a.txt"
        << "end_of_line = lf";
    // "off" is kept as a value of its own, which differs from having no max_line_length at all.
    QTest::newRow("max_line_length off")
        << none << QByteArray("root = true\n[*]\nmax_line_length = off\n") << "a.txt"
        << "max_line_length = off";
}

void EditorConfigRulesTest::aFileGetsTheRulesOfItsSections()
{
    QFETCH(QByteArray, outer);
    QFETCH(QByteArray, inner);
    QFETCH(QString, file);
    QFETCH(QString, rules);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A root file of the test's own: nothing above the temporary folder may take part.
    QVERIFY(writeText(dir.filePath(QStringLiteral(".editorconfig")),
                      outer.isEmpty() ? QByteArray("root = true\n") : outer));
    QVERIFY(writeText(dir.filePath(QStringLiteral("project/.editorconfig")), inner));

    // The path itself is never created, not even src/deep/x.c: only its name and place matter.
    const EditorConfigRules::Rules got =
        EditorConfigRules::rulesFor(dir.filePath(QStringLiteral("project/") + file));
    // The error is looked at first, so a file that failed to parse shows its message and not just
    // a differing description.
    QVERIFY2(got.error.isEmpty(), qPrintable(got.error));
    QCOMPARE(got.describe().join(QStringLiteral("; ")), rules);
    // isEmpty() has to agree with the description, which matters in the row where no section
    // covers the file.
    QCOMPARE(got.isEmpty(), rules.isEmpty());
}

void EditorConfigRulesTest::aBrokenFileGivesANoteAndNoRules()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The section [*.c is never closed and the line after it has no "=". The valid indent_style =
    // tab before them covers a.c, yet it must not survive as half a result.
    QVERIFY(writeText(dir.filePath(QStringLiteral(".editorconfig")),
                      "root = true\n[*]\nindent_style = tab\n[*.c\nthis is no key\n"));
    const EditorConfigRules::Rules got = EditorConfigRules::rulesFor(dir.filePath(QStringLiteral("a.c")));
    QVERIFY(!got.error.isEmpty());
    // The message has to name the file, so that the user knows which one to look at.
    QVERIFY2(got.error.contains(QStringLiteral(".editorconfig")), qPrintable(got.error));
    QVERIFY(got.isEmpty());
}

QTEST_MAIN(EditorConfigRulesTest)
#include "tst_editorconfigrules.moc"
