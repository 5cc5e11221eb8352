/*
 * Checks how AppSettings reads, repairs and writes preferences, and how resolveUiLanguage picks
 * the interface language. The table in fields() drives most tests: it pairs each listed key with a
 * default, a differing value and accessors, so one loop can examine the whole table. Loading tests
 * write an INI file with writeIni and read it with loadFrom, which starts from a record full of
 * non-default values. Saving tests close the writing QSettings before they open another on the
 * same path. Individual role colours are not in the table and are checked separately.
 */
#include "app/appsettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace velnora;

namespace {

// One preference: where it is stored, what it must default to, and a value that differs.
struct Field
{
    // Written as "group/name", which QSettings stores as name under [group] in the INI file.
    QString key;
    // Its type counts as well as its value: stored text is converted to this type before it is
    // compared.
    QVariant defaultValue;
    // Must lie in the range that loading accepts, because the round trips expect it back
    // unaltered. A font size of 20 survives; 100 would return as 48.
    QVariant changed;
    std::function<QVariant(const AppSettings &)> get;
    std::function<void(AppSettings &, const QVariant &)> set;
};

// The member is pasted in as written, so a nested path such as colorProfile.enabled works too. The
// setter converts the QVariant to the member's own type through decltype. The key has to be a
// string literal for QStringLiteral.
#define VELNORA_FIELD(key, member, defaultValue, changed)                                                    \
    Field                                                                                                    \
    {                                                                                                        \
        QStringLiteral(key), QVariant(defaultValue), QVariant(changed),                                      \
            [](const AppSettings &s) { return QVariant(s.member); },                                         \
            [](AppSettings &s, const QVariant &v) { s.member = v.value<decltype(s.member)>(); }              \
    }

// Every key of the record with the default the program promises its users.
const QList<Field> &fields()
{
    // Defaults are spelt out here instead of being taken from AppSettings(), so changing one in
    // the record makes the tests fail until this table agrees. A new preference needs a row to be
    // covered by the loops.
    static const QList<Field> table = {
        VELNORA_FIELD("view/dark", dark, true, false),
        VELNORA_FIELD("editor/fontFamily", fontFamily, QString(), QStringLiteral("DejaVu Sans Mono")),
        VELNORA_FIELD("editor/fontSize", fontSize, 11, 20),
        VELNORA_FIELD("view/wrap", wrap, false, true),
        VELNORA_FIELD("view/whitespace", whitespace, false, true),
        VELNORA_FIELD("view/indentGuides", indentGuides, true, false),
        VELNORA_FIELD("view/caretLine", caretLine, true, false),
        VELNORA_FIELD("view/lineNumbers", lineNumbers, true, false),
        VELNORA_FIELD("colors/enabled", colorProfile.enabled, false, true),
        VELNORA_FIELD("editor/tabWidth", tabWidth, 4, 8),
        VELNORA_FIELD("editor/useSpaces", useSpaces, true, false),
        VELNORA_FIELD("editor/autoIndent", autoIndent, true, false),
        VELNORA_FIELD("editor/autoComplete", autoComplete, true, false),
        VELNORA_FIELD("ui/language", language, QStringLiteral("auto"), QStringLiteral("en")),
        VELNORA_FIELD("files/autoReload", autoReload, true, false),
        VELNORA_FIELD("files/snapshotDelayMs", snapshotDelayMs, 1500, 4000),
        VELNORA_FIELD("files/newEncoding", newEncoding, QStringLiteral("UTF-8|0"), QStringLiteral("ANSI|0")),
        VELNORA_FIELD("files/newEol", newEol, -1, 2),
        VELNORA_FIELD("files/keepFormat", keepFormat, true, false),
        VELNORA_FIELD("files/saveAsAsks", saveAsAsks, true, false),
        VELNORA_FIELD("live/intervalMs", liveIntervalMs, 500, 2500),
        VELNORA_FIELD("live/autoScroll", liveAutoScroll, true, false),
        VELNORA_FIELD("files/logViewFromMiB", logViewFromMiB, 512, 900),
        VELNORA_FIELD("live/toLogViewMiB", liveToLogMiB, 64, 128),
        VELNORA_FIELD("files/recentEnabled", recentEnabled, true, false),
        VELNORA_FIELD("files/recentCount", recentCount, 10, 25),
    };
    return table;
}

// The pointer leads into the static table and stays valid for the whole run. An unknown key gives
// null, which the caller has to check.
const Field *findField(const QString &key)
{
    for (const Field &field : fields()) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}

// A record in which every preference, the colour profile included, differs from its default.
AppSettings everythingChanged()
{
    AppSettings settings;
    for (const Field &field : fields())
        field.set(settings, field.changed);
    // Short form and capitals on purpose: the round trip expects this colour to read back as
    // "#aabbcc".
    settings.colorProfile.setColor(QStringLiteral("keyword"), QStringLiteral("#ABC"));
    settings.colorProfile.setColor(QStringLiteral("background"), QStringLiteral("#102030"));
    return settings;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in "_data", where there is one. The helpers share m_dir, which init() renews before every test
// function and every data row, so no row sees a settings file left by another.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void missingOrEmptyFileGivesTheDefaults_data();
    void missingOrEmptyFileGivesTheDefaults();
    void loadRepairsStoredValues_data();
    void loadRepairsStoredValues();
    void normalizeKeepsValuesInRange();
    void eachFieldIsStoredUnderItsOwnKey();
    void saveAndLoadReproduceEveryField();
    void saveWritesTypedValuesWithoutRepairing();
    void garbageFileGivesTheDefaults_data();
    void garbageFileGivesTheDefaults();
    void interfaceLanguageResolves_data();
    void interfaceLanguageResolves();

private:
    QString writeIni(const QByteArray &content);
    AppSettings loadFrom(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void SettingsTest::initTestCase()
{
    // Locations looked up through QStandardPaths now lead to test folders, away from the user's
    // real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void SettingsTest::init()
{
    // The assignment destroys the previous QTemporaryDir, which removes its folder and files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Overwrites settings.ini in the current test folder. The QFile closes as the function returns, so
// the contents are written out before a caller opens the path.
QString SettingsTest::writeIni(const QByteArray &content)
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    // qFatal, because QVERIFY leaves its function with a plain return and cannot be used where a
    // QString is due.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test settings file");
    return path;
}

// A field that load skipped would show up at once: with no tabWidth in the file the record starts
// at 8 and has to come back as 4. The QSettings is gone when this returns, so anything it had to
// write is on disk by then.
AppSettings SettingsTest::loadFrom(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    AppSettings loaded = everythingChanged(); // load must replace every field, not patch it
    loaded.load(settings);
    return loaded;
}

void SettingsTest::missingOrEmptyFileGivesTheDefaults_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("missing settings file") << "missing";
    QTest::newRow("empty settings file") << "empty";
    QTest::newRow("a folder in place of the settings file") << "folder";
}

void SettingsTest::missingOrEmptyFileGivesTheDefaults()
{
    QFETCH(QString, state);
    // The parent folder is absent as well, so loading has to cope with a path that leads nowhere.
    QString path = m_dir->filePath(QStringLiteral("absent/settings.ini"));
    if (state == QLatin1String("empty"))
        path = writeIni(QByteArray());
    if (state == QLatin1String("folder")) {
        // A directory bearing the file's name exists but cannot be read as a file.
        path = m_dir->filePath(QStringLiteral("settings.ini"));
        QVERIFY(QDir().mkpath(path));
    }

    const AppSettings loaded = loadFrom(path);

    // Field by field first, so that a failure names the key; the comparison of whole records below
    // could not.
    for (const Field &field : fields())
        QVERIFY2(field.get(loaded) == field.defaultValue, qPrintable(field.key));
    // The role colours have no rows in fields(), so the loop above does not see them.
    QVERIFY(loaded.colorProfile.colors.isEmpty());
    QVERIFY(loaded == AppSettings());
    // The other two states put something at the path themselves, so this can be asked of the
    // missing file alone.
    if (state == QLatin1String("missing"))
        QVERIFY2(!QFile::exists(path), "loading must not create the settings file");
}

// A row holds a complete INI file with one entry, the key it concerns and the value expected after
// loading. Numbers are tried on both sides of their limits, then come values from fixed sets, then
// plain ones taken as they are.
void SettingsTest::loadRepairsStoredValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("font size 3 rises to 6")
        << QByteArray("[editor]\nfontSize=3\n") << "editor/fontSize" << QVariant(6);
    QTest::newRow("font size 100 falls to 48")
        << QByteArray("[editor]\nfontSize=100\n") << "editor/fontSize" << QVariant(48);
    // The default applies when the key is absent. Here it is present but not a number, so it reads
    // as 0 and is then raised to the lower limit.
    QTest::newRow("font size abc converts to 0 and becomes 6, not the default 11")
        << QByteArray("[editor]\nfontSize=abc\n") << "editor/fontSize" << QVariant(6);
    QTest::newRow("negative font size becomes 6")
        << QByteArray("[editor]\nfontSize=-12\n") << "editor/fontSize" << QVariant(6);
    QTest::newRow("tab width 0 rises to 1")
        << QByteArray("[editor]\ntabWidth=0\n") << "editor/tabWidth" << QVariant(1);
    QTest::newRow("tab width 17 falls to 16")
        << QByteArray("[editor]\ntabWidth=17\n") << "editor/tabWidth" << QVariant(16);
    QTest::newRow("live interval 50 rises to 100")
        << QByteArray("[live]\nintervalMs=50\n") << "live/intervalMs" << QVariant(100);
    QTest::newRow("live interval 20000 falls to 10000")
        << QByteArray("[live]\nintervalMs=20000\n") << "live/intervalMs" << QVariant(10000);
    QTest::newRow("snapshot delay 60000 falls to 30000")
        << QByteArray("[files]\nsnapshotDelayMs=60000\n") << "files/snapshotDelayMs" << QVariant(30000);
    QTest::newRow("snapshot delay 100 rises to 500")
        << QByteArray("[files]\nsnapshotDelayMs=100\n") << "files/snapshotDelayMs" << QVariant(500);
    QTest::newRow("recent count 0 rises to 1")
        << QByteArray("[files]\nrecentCount=0\n") << "files/recentCount" << QVariant(1);
    QTest::newRow("recent count 31 falls to 30")
        << QByteArray("[files]\nrecentCount=31\n") << "files/recentCount" << QVariant(30);
    // An encoding key is a name, a bar and 0 or 1 for the BOM. It has to match exactly, capitals
    // included; a near miss is replaced as a whole by "UTF-8|0", so the 1 in this row is lost too.
    QTest::newRow("encoding key in lower case is replaced by UTF-8 without BOM")
        << QByteArray("[files]\nnewEncoding=utf-8|1\n") << "files/newEncoding" << QVariant("UTF-8|0");
    QTest::newRow("UTF-16LE without BOM is no valid key")
        << QByteArray("[files]\nnewEncoding=UTF-16LE|0\n") << "files/newEncoding" << QVariant("UTF-8|0");
    // QSettings trims blanks around an unquoted value. The quotes keep the leading one, so it
    // really reaches the check.
    QTest::newRow("encoding key with a blank inside quotes is replaced")
        << QByteArray("[files]\nnewEncoding=\" UTF-8|1\"\n") << "files/newEncoding" << QVariant("UTF-8|0");
    QTest::newRow("ANSI without BOM is kept")
        << QByteArray("[files]\nnewEncoding=ANSI|0\n") << "files/newEncoding" << QVariant("ANSI|0");
    QTest::newRow("UTF-32BE with BOM is kept")
        << QByteArray("[files]\nnewEncoding=UTF-32BE|1\n") << "files/newEncoding" << QVariant("UTF-32BE|1");
    // Out of range means back to -1 here, not to the nearest limit: 3 does not become 2, since
    // these numbers are choices and not amounts.
    QTest::newRow("line ending 3 becomes the platform default")
        << QByteArray("[files]\nnewEol=3\n") << "files/newEol" << QVariant(-1);
    QTest::newRow("line ending -2 becomes the platform default")
        << QByteArray("[files]\nnewEol=-2\n") << "files/newEol" << QVariant(-1);
    QTest::newRow("line ending CR stays")
        << QByteArray("[files]\nnewEol=2\n") << "files/newEol" << QVariant(2);
    QTest::newRow("line ending CRLF stays")
        << QByteArray("[files]\nnewEol=0\n") << "files/newEol" << QVariant(0);
    QTest::newRow("language en stays")
        << QByteArray("[ui]\nlanguage=en\n") << "ui/language" << QVariant("en");
    QTest::newRow("language de stays")
        << QByteArray("[ui]\nlanguage=de\n") << "ui/language" << QVariant("de");
    // Language codes are compared with their case, so "DE" counts as unknown just as "fr" does.
    QTest::newRow("language in capitals becomes auto")
        << QByteArray("[ui]\nlanguage=DE\n") << "ui/language" << QVariant("auto");
    QTest::newRow("unknown language becomes auto")
        << QByteArray("[ui]\nlanguage=fr\n") << "ui/language" << QVariant("auto");
    QTest::newRow("empty language becomes auto")
        << QByteArray("[ui]\nlanguage=\n") << "ui/language" << QVariant("auto");
    QTest::newRow("font family is taken as written, even when no such font exists")
        << QByteArray("[editor]\nfontFamily=No Such Font 42\n") << "editor/fontFamily"
        << QVariant("No Such Font 42");
    // The boolean rows store the opposite of the default, so a value that was ignored would be
    // noticed. They also cover both spellings, words and digits.
    QTest::newRow("stored false switches a default-on view option off")
        << QByteArray("[view]\nlineNumbers=false\n") << "view/lineNumbers" << QVariant(false);
    QTest::newRow("stored 1 switches a default-off view option on")
        << QByteArray("[view]\nwrap=1\n") << "view/wrap" << QVariant(true);
    QTest::newRow("colour profile flag comes from the colors group")
        << QByteArray("[colors]\nenabled=true\n") << "colors/enabled" << QVariant(true);
}

void SettingsTest::loadRepairsStoredValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    const AppSettings loaded = loadFrom(writeIni(content));

    // Guards against a misspelt key in a data row, which would otherwise lead to a null pointer
    // below.
    const Field *field = findField(key);
    QVERIFY(field);
    QCOMPARE(field->get(loaded), expected);
    // The remaining fields must stand at their defaults, which shows that a bad value in one key
    // does not spill into another.
    for (const Field &other : fields()) {
        if (other.key != key)
            QVERIFY2(other.get(loaded) == other.defaultValue, qPrintable(other.key));
    }
}

// Works on records directly, without a file. Values exactly on a limit must pass through
// unchanged; values beyond it must be repaired.
void SettingsTest::normalizeKeepsValuesInRange()
{
    AppSettings lowest;
    lowest.fontSize = 6;
    lowest.tabWidth = 1;
    lowest.snapshotDelayMs = 500;
    lowest.liveIntervalMs = 100;
    lowest.recentCount = 1;
    lowest.newEol = 0;
    // Normalizing a copy leaves the original to compare with, so a change to any compared field is
    // found, not just to those set above.
    AppSettings repaired = lowest;
    repaired.normalize();
    QVERIFY(repaired == lowest);

    AppSettings highest;
    highest.fontSize = 48;
    highest.tabWidth = 16;
    highest.snapshotDelayMs = 30000;
    highest.liveIntervalMs = 10000;
    highest.recentCount = 30;
    highest.newEol = 2;
    highest.language = QStringLiteral("de");
    repaired = highest;
    repaired.normalize();
    QVERIFY(repaired == highest);

    // Several values miss their limit by one, which catches a wrong comparison: 49 becomes 48, 499
    // becomes 500 and 10001 becomes 10000. Others lie far out, such as 5000, which falls to 1984.
    AppSettings outside;
    outside.fontSize = 49;
    outside.tabWidth = -3;
    outside.snapshotDelayMs = 499;
    outside.liveIntervalMs = 10001;
    outside.recentCount = 1000;
    outside.logViewFromMiB = 0;
    outside.liveToLogMiB = 5000;
    outside.newEol = 7;
    outside.language = QStringLiteral("English");
    outside.newEncoding = QString();
    outside.normalize();
    QCOMPARE(outside.fontSize, 48);
    QCOMPARE(outside.tabWidth, 1);
    QCOMPARE(outside.snapshotDelayMs, 500);
    QCOMPARE(outside.liveIntervalMs, 10000);
    QCOMPARE(outside.recentCount, 30);
    QCOMPARE(outside.logViewFromMiB, 1);
    QCOMPARE(outside.liveToLogMiB, 1984);
    QCOMPARE(outside.newEol, -1);
    QCOMPARE(outside.language, QStringLiteral("auto"));
    QCOMPARE(outside.newEncoding, QStringLiteral("UTF-8|0"));
}

void SettingsTest::eachFieldIsStoredUnderItsOwnKey()
{
    // Changing one field at a time shows a swapped or misspelt key that a full round trip hides.
    for (const Field &field : fields()) {
        // A folder for each field, so the file holds nothing but what this one save wrote. m_dir
        // is renewed between test functions, not between turns of this loop.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        AppSettings record;
        field.set(record, field.changed);
        {
            // The inner block matters: destroying the QSettings writes the file before the next
            // one opens it.
            QSettings settings(path, QSettings::IniFormat);
            record.save(settings);
        }

        QSettings stored(path, QSettings::IniFormat);
        for (const Field &other : fields()) {
            // Saving writes defaults too, so every key of the table must be present and not just
            // the changed one.
            QVERIFY2(stored.contains(other.key), qPrintable(other.key));
            // INI values can come back as text. Converting to the default's type turns "20" into
            // the number 20 before the comparison, and a failed conversion fails the test.
            QVariant raw = stored.value(other.key);
            QVERIFY(raw.convert(other.defaultValue.metaType()));
            // If wrap were saved under "view/whitespace", the turn for wrap would find false under
            // "view/wrap" where it wants true.
            const QVariant &want = other.key == field.key ? field.changed : other.defaultValue;
            QVERIFY2(raw == want,
                     qPrintable(field.key + QStringLiteral(" changed, wrong value under ") + other.key));
        }
        AppSettings reloaded;
        reloaded.load(stored);
        QVERIFY2(reloaded == record, qPrintable(field.key));
    }
}

void SettingsTest::saveAndLoadReproduceEveryField()
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    const AppSettings original = everythingChanged();
    {
        QSettings settings(path, QSettings::IniFormat);
        original.save(settings);
    }

    QSettings settings(path, QSettings::IniFormat);
    // Starts from the defaults while the file holds other values throughout, so a field that load
    // missed would differ from the original.
    AppSettings reloaded;
    reloaded.load(settings);
    QVERIFY(reloaded == original);
    QCOMPARE(reloaded.colorProfile.color(QStringLiteral("keyword")), QStringLiteral("#aabbcc"));

    // The colour keys keep their own format: every role and the switch, automatic ones empty.
    settings.beginGroup(QStringLiteral("colors"));
    // One key for each role plus "enabled". Roles without a colour are written as well, otherwise
    // the count would fall short.
    QCOMPARE(settings.childKeys().size(), int(ColorProfile::roleKeys().size()) + 1);
    QCOMPARE(settings.value(QStringLiteral("background")).toString(), QStringLiteral("#102030"));
    QCOMPARE(settings.value(QStringLiteral("comment")).toString(), QString());
    settings.endGroup();
}

void SettingsTest::saveWritesTypedValuesWithoutRepairing()
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    AppSettings record;
    record.dark = false;
    record.fontSize = 100; // save leaves repairing to the next load
    record.language = QStringLiteral("fr");
    {
        QSettings settings(path, QSettings::IniFormat);
        // Stands for an entry that belongs to someone else in the same file. Saving must add to
        // the file and not clear it.
        settings.setValue(QStringLiteral("window/geometry"), QByteArray("keep me"));
        record.save(settings);
    }

    // Reads the raw bytes, since QSettings would convert the values and hide how they were
    // written.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The line breaks on both sides pin the whole line: "fontSize=1000" would not pass for
    // "fontSize=100".
    QVERIFY2(text.contains("\ndark=false\n"), text.constData());
    QVERIFY2(text.contains("\nfontSize=100\n"), text.constData());
    QVERIFY2(text.contains("\nlanguage=fr\n"), text.constData());
    QVERIFY2(text.contains("\nnewEol=-1\n"), text.constData());

    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("window/geometry")).toByteArray(), QByteArray("keep me"));
    AppSettings reloaded;
    reloaded.load(settings);
    // The values saved as they were, 100 and "fr", are repaired now, on the way in.
    QCOMPARE(reloaded.fontSize, 48);
    QCOMPARE(reloaded.language, QStringLiteral("auto"));
}

void SettingsTest::garbageFileGivesTheDefaults_data()
{
    QTest::addColumn<QByteArray>("content");

    // Four runs through 0 to 255, 1024 bytes in all, so line breaks, brackets and equals signs
    // turn up among control characters.
    QByteArray everyByte;
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value)
            everyByte.append(char(value));
    }
    QByteArray noise;
    // A fixed start value makes the noise the same in every run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    quint32 state = 20240611u;
    for (int i = 0; i < 64 * 1024; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        noise.append(char(state >> 24));
    }
    QTest::newRow("every byte value in turn") << everyByte;
    QTest::newRow("64 KiB of binary noise") << noise;
    QTest::newRow("brackets, quotes and escapes without any known key")
        << QByteArray("[[[\n]]]=\n===\n\"\"\"\n\\\\\\\n[\n=\"unterminated\n\\x\\u12\n;;;\n[%General]\n");
    // The length is given because the constructor would otherwise stop at the first NUL and leave
    // the content empty. The 12 counts three lines of four bytes, line breaks included.
    QTest::newRow("NUL bytes between the lines") << QByteArray("\0\0\0\n\0=\0\n[\0]\n", 12);
}

void SettingsTest::garbageFileGivesTheDefaults()
{
    QFETCH(QByteArray, content);
    // None of these contents holds a known key, so each field has to go from its changed value to
    // its default.
    QVERIFY(loadFrom(writeIni(content)) == AppSettings());
}

// A row gives the file, the system's locale and the language that must result. A stored "en" or
// "de" decides alone; the locale counts when the setting is "auto", whether stored, missing or
// repaired.
void SettingsTest::interfaceLanguageResolves_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("expected");

    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("stored en wins on a German system") << QByteArray("[ui]\nlanguage=en\n") << german << "en";
    QTest::newRow("stored de wins on an English system")
        << QByteArray("[ui]\nlanguage=de\n") << english << "de";
    QTest::newRow("no setting follows a German system") << QByteArray() << german << "de";
    QTest::newRow("no setting follows an English system") << QByteArray() << english << "en";
    // The language of the locale decides, not its country.
    QTest::newRow("auto on an Austrian system is German")
        << QByteArray("[ui]\nlanguage=auto\n") << QLocale(QLocale::German, QLocale::Austria) << "de";
    QTest::newRow("auto on a French system falls back to English")
        << QByteArray("[ui]\nlanguage=auto\n") << QLocale(QLocale::French, QLocale::France) << "en";
    // Two steps are involved: loading turns "fr" into "auto", and resolving then follows the
    // system. Resolving "fr" without loading it first is not tested here.
    QTest::newRow("stored fr is repaired to auto and follows a German system")
        << QByteArray("[ui]\nlanguage=fr\n") << german << "de";
    QTest::newRow("stored EN is repaired to auto and follows a German system")
        << QByteArray("[ui]\nlanguage=EN\n") << german << "de";
}

void SettingsTest::interfaceLanguageResolves()
{
    QFETCH(QByteArray, content);
    QFETCH(QLocale, system);
    QFETCH(QString, expected);

    const AppSettings loaded = loadFrom(writeIni(content));
    // The locale is passed in rather than asked of the machine, so the result is the same wherever
    // the test runs.
    QCOMPARE(resolveUiLanguage(loaded.language, system), expected);
}

// Runs with a QCoreApplication, so no display is needed. The include below brings in the moc
// output that a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
