/*
 * Checks how ColorProfile normalises colours, keeps them per role, and passes them through INI
 * files by save, load, import and export. A role missing from the colors map is automatic: color
 * returns an empty text for it and a saved file holds an empty value. Tests with a _data function
 * run once per row, and init gives every run an empty folder of its own. Where a test saves
 * through QSettings and reads back, the writing object lives in an inner block, because its
 * destruction brings the values into the file. Loading and importing mostly start from a filled
 * template, so that anything wrongly kept or lost shows.
 */
#include "look/colorprofile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

using ColorMap = QMap<QString, QString>;

class ColorProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void normalizeColor_data();
    void normalizeColor();
    void setColor_data();
    void setColor();
    void rolesAndLabels();
    void templates_data();
    void templates();
    void saveWritesSixteenKeys();
    void loadTakesValidRolesOnly();
    void loadForgetsEarlierColours();
    void saveAndLoadReproduceTheProfile();
    void import_data();
    void import();
    void importOfAMissingFileFails();
    void exportedAutomaticProfileIsNoProfile();
    void exportKeepsOtherGroupsAndReimports();
    void exportToAnUnwritablePathFails_data();
    void exportToAnUnwritablePathFails();

private:
    QString writeFile(const QString &name, const QByteArray &content);

    // Held by pointer so that init can replace the folder for each run.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ColorProfileTest::initTestCase()
{
    // Sends the standard locations to test folders, away from the settings of the user who runs
    // the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void ColorProfileTest::init()
{
    // Assigning the new folder destroys the one before, which removes its files from disk. The
    // tests reuse names such as profile.ini and rely on this.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns the full path of the new file. It stops the program with qFatal because QVERIFY contains
// a plain return and cannot be used in a function that returns a value. The file is closed when
// the function ends, before a caller opens it.
QString ColorProfileTest::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write a test file");
    return path;
}

// An empty expected text means that the input is no colour. What passes is, after trimming, an
// optional single hash and exactly three or six hexadecimal digits; the result has a hash and six
// lower-case digits.
void ColorProfileTest::normalizeColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three digits with hash are doubled") << "#ABC"
                                                        << "#aabbcc";
    QTest::newRow("three digits without hash") << "abc"
                                               << "#aabbcc";
    // Each digit is doubled in its place: A gives aa, 1 gives 11 and f gives ff.
    QTest::newRow("mixed case three digits") << "#A1f"
                                             << "#aa11ff";
    QTest::newRow("six digits are lower-cased") << "#A1B2C3"
                                                << "#a1b2c3";
    QTest::newRow("blanks around are trimmed") << "  #A1B2C3\t"
                                               << "#a1b2c3";
    QTest::newRow("trailing line feed is trimmed") << "#a1b2c3\n"
                                                   << "#a1b2c3";
    QTest::newRow("six digits without hash") << "00FF00"
                                             << "#00ff00";
    QTest::newRow("four digits") << "#abcd"
                                 << "";
    QTest::newRow("five digits") << "#abcde"
                                 << "";
    QTest::newRow("seven digits") << "#abcdef0"
                                  << "";
    // QColor would read this form as alpha, red, green and blue; a profile has no alpha, so it is
    // refused.
    QTest::newRow("eight digits with alpha") << "#ffabcdef"
                                             << "";
    QTest::newRow("non-hexadecimal letters") << "#ggg"
                                             << "";
    QTest::newRow("blank inside the digits") << "#ab cdef"
                                             << "";
    QTest::newRow("two hashes") << "##abc"
                                << "";
    QTest::newRow("empty text") << ""
                                << "";
    QTest::newRow("only blanks") << "   "
                                 << "";
    QTest::newRow("a colour name") << "red"
                                   << "";
    // The hash is optional, so a word of three hexadecimal letters cannot be told from a short
    // colour: b, a, d become bb, aa, dd. "red" fails only because r is not a hexadecimal digit.
    QTest::newRow("a colour name made of hex letters") << "bad"
                                                       << "#bbaadd";
    QTest::newRow("an rgb function") << "rgb(1,2,3)"
                                     << "";
    // Unicode counts these characters as digits, so a test such as QChar::isDigit would let them
    // through.
    QTest::newRow("full-width digits are not hexadecimal") << QString::fromUtf8("#１２３") << "";
}

void ColorProfileTest::normalizeColor()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ColorProfile::normalizeColor(text), expected);
}

// Each row makes one setColor call on a profile that already has two colours; expected is the
// whole map afterwards, so a side effect on another role fails the row too.
void ColorProfileTest::setColor_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("value");
    QTest::addColumn<ColorMap>("expected");

    // The state that setColor() builds before the call under test. The rows that expect no change
    // compare with it.
    const ColorMap before = {{"keyword", "#010203"}, {"background", "#101010"}};
    QTest::newRow("a valid colour is stored normalised")
        << "comment"
        << "#ABC" << ColorMap{{"keyword", "#010203"}, {"background", "#101010"}, {"comment", "#aabbcc"}};
    QTest::newRow("a valid colour replaces the stored one")
        << "keyword"
        << " 00ff00 " << ColorMap{{"keyword", "#00ff00"}, {"background", "#101010"}};
    // The role has to leave the map altogether; an entry with an empty text would make the maps
    // differ.
    QTest::newRow("an empty value makes the role automatic") << "keyword"
                                                             << "" << ColorMap{{"background", "#101010"}};
    // An invalid colour does not keep the old one: it clears the role just as an empty value does.
    QTest::newRow("an invalid value makes the role automatic")
        << "keyword"
        << "blue" << ColorMap{{"background", "#101010"}};
    QTest::newRow("an empty value for an automatic role changes nothing") << "comment"
                                                                          << "" << before;
    QTest::newRow("a role spelt with a capital letter is not a role") << "Background"
                                                                      << "#ffffff" << before;
    // In the file this key stands in the same group as the roles, so a colour stored under it
    // would collide with the switch.
    QTest::newRow("the enabled key is not a role") << "enabled"
                                                   << "#ffffff" << before;
    QTest::newRow("an empty role is not a role") << ""
                                                 << "#ffffff" << before;
}

void ColorProfileTest::setColor()
{
    QFETCH(QString, role);
    QFETCH(QString, value);
    QFETCH(ColorMap, expected);

    // These two calls must give the same map as before in setColor_data; change both together.
    ColorProfile profile;
    profile.setColor(QStringLiteral("keyword"), QStringLiteral("#010203"));
    profile.setColor(QStringLiteral("background"), QStringLiteral("#101010"));

    profile.setColor(role, value);

    QCOMPARE(profile.colors, expected);
    // For a role that is not in the map both sides are empty, which covers the cleared roles and
    // the unknown ones.
    QCOMPARE(profile.color(role), expected.value(role));
    // Storing colours does not switch the profile on; a new profile is disabled.
    QVERIFY(!profile.enabled);
}

void ColorProfileTest::rolesAndLabels()
{
    // The lists are compared in order, so moving a role fails here as well as adding or dropping
    // one. A new role also needs a label of its own and a colour in both templates to pass the
    // other checks.
    const QStringList expected = {"background", "text",         "lineNumbers", "currentLine", "selection",
                                  "caret",      "match",        "comment",     "keyword",     "string",
                                  "number",     "preprocessor", "type",        "function",    "operator",
                                  "levelError", "levelWarning", "levelInfo",   "levelDebug"};
    QCOMPARE(ColorProfile::roleKeys(), expected);

    // Without a translator installed the labels are the German source texts.
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("background")), QStringLiteral("Hintergrund"));
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("match")), QStringLiteral("Treffer und Klammerpaare"));
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("keyword")), QString::fromUtf8("Schlüsselwörter"));
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("operator")), QStringLiteral("Operatoren"));
    QStringList labels;
    for (const QString &role : ColorProfile::roleKeys())
        labels.append(ColorProfile::roleLabel(role));
    // removeDuplicates returns how many entries it removed, so 0 means that no two roles share a
    // label.
    QCOMPARE(labels.removeDuplicates(), 0);
    QVERIFY(!labels.contains(QString()));
    // Text that is not a role gets an empty label, and case counts, as it does in setColor.
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("Background")), QString());
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("enabled")), QString());
}

void ColorProfileTest::templates_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QString>("light");

    QTest::newRow("background") << "background"
                                << "#1b1d21"
                                << "#ffffff";
    QTest::newRow("text") << "text"
                          << "#d4d7dc"
                          << "#1e2124";
    QTest::newRow("lineNumbers") << "lineNumbers"
                                 << "#7d8591"
                                 << "#6b737d";
    QTest::newRow("currentLine") << "currentLine"
                                 << "#252930"
                                 << "#eef3f8";
    QTest::newRow("selection") << "selection"
                               << "#52739f"
                               << "#6793d2";
    QTest::newRow("caret") << "caret"
                           << "#ffffff"
                           << "#000000";
    QTest::newRow("match") << "match"
                           << "#44805f"
                           << "#58997a";
    QTest::newRow("comment") << "comment"
                             << "#7fa86a"
                             << "#4f7a2c";
    QTest::newRow("keyword") << "keyword"
                             << "#7aa2f7"
                             << "#0b4fa8";
    QTest::newRow("string") << "string"
                            << "#e5a35c"
                            << "#a15c00";
    QTest::newRow("number") << "number"
                            << "#b5cea8"
                            << "#2a7a2a";
    QTest::newRow("preprocessor") << "preprocessor"
                                  << "#c792ea"
                                  << "#7a3e9d";
    QTest::newRow("type") << "type"
                          << "#4ec9b0"
                          << "#00797a";
    QTest::newRow("function") << "function"
                              << "#e6d68a"
                              << "#7a5a00";
    // Only the dark template shares this colour with text; the light one has #333333 here against
    // #1e2124 for text.
    QTest::newRow("operator equals text in the dark template") << "operator"
                                                               << "#d4d7dc"
                                                               << "#333333";
}

void ColorProfileTest::templates()
{
    QFETCH(QString, role);
    QFETCH(QString, dark);
    QFETCH(QString, light);

    const ColorProfile darkProfile = ColorProfile::darkTemplate();
    const ColorProfile lightProfile = ColorProfile::lightTemplate();
    QVERIFY(darkProfile.enabled);
    QVERIFY(lightProfile.enabled);
    // QMap returns its keys sorted, so the order in which the templates were filled does not
    // matter. With the size check below, this means that neither template leaves a role automatic.
    QCOMPARE(darkProfile.colors.keys(), lightProfile.colors.keys());
    QCOMPARE(darkProfile.colors.size(), ColorProfile::roleKeys().size());
    QCOMPARE(darkProfile.color(role), dark);
    QCOMPARE(lightProfile.color(role), light);
    QCOMPARE(darkProfile.color(QStringLiteral("operator")), darkProfile.color(QStringLiteral("text")));
}

// One role is set and the others are automatic, yet each role must have a key in the file. With
// the 19 roles of rolesAndLabels and the enabled switch that makes 20 keys.
void ColorProfileTest::saveWritesSixteenKeys()
{
    const QString path = m_dir->filePath(QStringLiteral("profile.ini"));
    ColorProfile profile;
    profile.enabled = true;
    profile.setColor(QStringLiteral("keyword"), QStringLiteral("#ABC"));
    {
        // The block ends the life of this object, and its destructor writes pending changes to the
        // file. Without it the reader below could find no file yet.
        QSettings settings(path, QSettings::IniFormat);
        profile.saveTo(settings);
    }

    QSettings settings(path, QSettings::IniFormat);
    // Nothing may be written to a group other than colors.
    QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("colors")});
    settings.beginGroup(QStringLiteral("colors"));
    QStringList expectedKeys = ColorProfile::roleKeys();
    expectedKeys.append(QStringLiteral("enabled"));
    QStringList keys = settings.childKeys();
    // childKeys does not follow the order of roleKeys, so both lists are sorted before they are
    // compared.
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);
    for (const QString &role : ColorProfile::roleKeys()) {
        // Only keyword has a value, already normalised from #ABC; the automatic roles read back as
        // empty.
        const QString want = role == QLatin1String("keyword") ? QStringLiteral("#aabbcc") : QString();
        QCOMPARE(settings.value(role).toString(), want);
    }
    settings.endGroup();

    // Reads the bytes past QSettings to pin the written form, with the flag as a word and the
    // colour without quotes, which people can edit by hand.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("\nenabled=true\n"), text.constData());
    QVERIFY2(text.contains("\nkeyword=#aabbcc\n"), text.constData());
}

// The test data folder is a macro that expands to a string literal, joined with the file name at
// compile time; the build has to define it.
void ColorProfileTest::loadTakesValidRolesOnly()
{
    QSettings settings(QStringLiteral(VELNORA_TEST_DATA_DIR "/handwritten-profile.ini"),
                       QSettings::IniFormat);
    QCOMPARE(settings.status(), QSettings::NoError);

    ColorProfile profile;
    profile.loadFrom(settings);

    QVERIFY(profile.enabled);
    // The whole map is compared, so a single invalid or unknown entry taken from the file would
    // fail the test. The values are in normalised form, whatever their spelling in the file.
    const ColorMap expected = {
        {"background", "#aabbcc"}, {"text", "#a1b2c3"}, {"keyword", "#123456"}, {"operator", "#00ff00"}};
    QCOMPARE(profile.colors, expected);
}

void ColorProfileTest::loadForgetsEarlierColours()
{
    const QString path = writeFile(QStringLiteral("one.ini"), "[colors]\nstring=#FFEEDD\n");
    QSettings settings(path, QSettings::IniFormat);

    // Starts enabled and with every role filled, so a colour or flag that survives loading is
    // noticed.
    ColorProfile profile = ColorProfile::darkTemplate();
    profile.loadFrom(settings);

    QVERIFY2(!profile.enabled, "a missing enabled key means disabled");
    QCOMPARE(profile.colors, (ColorMap{{"string", "#ffeedd"}}));
}

void ColorProfileTest::saveAndLoadReproduceTheProfile()
{
    const QString path = m_dir->filePath(QStringLiteral("profile.ini"));
    ColorProfile original = ColorProfile::lightTemplate();
    // Makes one role automatic, so the round trip has to carry an empty value as well as colours.
    original.setColor(QStringLiteral("comment"), QString());
    original.enabled = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        original.saveTo(settings);
    }
    QSettings settings(path, QSettings::IniFormat);
    // The dark template differs from the original in its colours and its flag and has a comment
    // colour, so equality below can only come from loading all of it, including the empty comment.
    ColorProfile reloaded = ColorProfile::darkTemplate();
    reloaded.loadFrom(settings);
    QVERIFY(reloaded == original);
    QCOMPARE(reloaded.color(QStringLiteral("comment")), QString());
}

// A file counts as a profile once it has at least one valid role in the colors group. Then its
// valid roles replace all colours; otherwise the profile must stay as it was.
void ColorProfileTest::import_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<ColorMap>("expected"); // the colours afterwards; the dark template's when it fails

    const ColorMap dark = ColorProfile::darkTemplate().colors;
    QTest::newRow("a file with only the enabled flag is no profile")
        << QByteArray("[colors]\nenabled=true\n") << false << dark;
    // The flag here is false while the importing profile is enabled, which shows that import
    // leaves the file's flag aside.
    QTest::newRow("one valid role replaces every colour")
        << QByteArray("[colors]\nenabled=false\nkeyword=#FF0000\n") << true
        << ColorMap{{"keyword", "#ff0000"}};
    // None of the three values is a colour: a name, two digits and an empty text.
    QTest::newRow("only malformed colours is no profile")
        << QByteArray("[colors]\nkeyword=blue\ncomment=#12\nstring=\n") << false << dark;
    QTest::newRow("roles outside the colors group do not count")
        << QByteArray("[other]\nkeyword=#ff0000\n[General]\ncomment=#00ff00\n") << false << dark;
    QTest::newRow("an empty file is no profile") << QByteArray() << false << dark;
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one, after 8 of the 18 bytes.
    QTest::newRow("binary bytes are no profile")
        << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) << false << dark;
    // Blanks around the value and quotes are accepted. The invalid caret is skipped without
    // spoiling the import, and the roles not named become automatic.
    QTest::newRow("a hand-written profile brings its valid roles")
        << QByteArray("[colors]\nbackground = #ABC \ntype=\"#00797A\"\ncaret=white\n") << true
        << ColorMap{{"background", "#aabbcc"}, {"type", "#00797a"}};
}

// Import differs from loadFrom in two ways: it reports whether the file was a profile, and it
// leaves the enabled flag alone, where loadFrom takes the flag from the settings.
void ColorProfileTest::import()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, imported);
    QFETCH(ColorMap, expected);

    const QString path = writeFile(QStringLiteral("import.ini"), content);
    ColorProfile profile = ColorProfile::darkTemplate(); // enabled, while the files say otherwise or nothing

    QCOMPARE(profile.importFile(path), imported);

    QCOMPARE(profile.colors, expected);
    QVERIFY2(profile.enabled, "importing never changes whether the profile is used");
}

void ColorProfileTest::importOfAMissingFileFails()
{
    ColorProfile profile = ColorProfile::lightTemplate();
    QVERIFY(!profile.importFile(m_dir->filePath(QStringLiteral("nowhere/profile.ini"))));
    QVERIFY(!profile.importFile(m_dir->path())); // a folder
    // Compares the whole profile, flag included, after both failed attempts.
    QVERIFY(profile == ColorProfile::lightTemplate());
    // Looking for a file in a missing folder must not create that folder.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("nowhere"))));
}

// Exporting a profile without colours succeeds and writes all keys, but with empty values.
// Importing it finds no valid role and so fails, even though the file says enabled=true.
void ColorProfileTest::exportedAutomaticProfileIsNoProfile()
{
    const QString path = m_dir->filePath(QStringLiteral("automatic.ini"));
    ColorProfile automatic;
    automatic.enabled = true;
    QVERIFY(automatic.exportFile(path));

    QSettings written(path, QSettings::IniFormat);
    written.beginGroup(QStringLiteral("colors"));
    // Every role and the switch.
    QCOMPARE(written.childKeys().size(), int(ColorProfile::roleKeys().size()) + 1);
    written.endGroup();

    ColorProfile profile = ColorProfile::darkTemplate();
    QVERIFY(!profile.importFile(path));
    QVERIFY(profile == ColorProfile::darkTemplate());
}

// Exports over an existing file. The foreign notes group must survive, while the values in colors
// are replaced: enabled goes from false to true because the light template is enabled.
void ColorProfileTest::exportKeepsOtherGroupsAndReimports()
{
    const QString path = writeFile(QStringLiteral("velnora-farben.ini"),
                                   "[notes]\nauthor=someone\n[colors]\nenabled=false\nlegacy=#123456\n");
    ColorProfile exported = ColorProfile::lightTemplate();
    // The automatic caret is exported as an empty value and must come back as a missing role, not
    // as an empty entry.
    exported.setColor(QStringLiteral("caret"), QString());

    QVERIFY(exported.exportFile(path));

    QSettings written(path, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("notes/author")).toString(), QStringLiteral("someone"));
    QCOMPARE(written.value(QStringLiteral("colors/enabled")).toBool(), true);
    QCOMPARE(written.value(QStringLiteral("colors/caret")).toString(), QString());

    ColorProfile imported;
    QVERIFY(imported.importFile(path));
    // The old key legacy holds a valid colour but is not a role, so it must not turn up among the
    // imported colours.
    QCOMPARE(imported.colors, exported.colors);
    // The file says enabled=true, yet the new profile stays disabled.
    QVERIFY(!imported.enabled);
}

// The paths are relative to the folder of the run; the test creates what they name before it
// exports.
void ColorProfileTest::exportToAnUnwritablePathFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("the path is a folder") << "folder";
    QTest::newRow("a parent of the path is a file") << "plain.txt/profile.ini";
}

void ColorProfileTest::exportToAnUnwritablePathFails()
{
    QFETCH(QString, path);
    // mkdir returns false for a folder that exists, so this relies on init giving each row a new
    // one.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    writeFile(QStringLiteral("plain.txt"), "not a folder");

    QVERIFY(!ColorProfile::darkTemplate().exportFile(m_dir->filePath(path)));

    // The file that stands in the way must keep its content after the failed export.
    QFile plain(m_dir->filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QCOMPARE(plain.readAll(), QByteArray("not a folder"));
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(ColorProfileTest)
#include "tst_colorprofile.moc"
