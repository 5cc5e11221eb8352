/*
 * Runs the start-up functions against a live QApplication and checks the application identity, the
 * data folder, the command line, the translators and the locale. Qt Test calls initTestCase once,
 * then init and cleanup around each data row, and a row travels from its _data function through
 * QFETCH into the test of the same name. The tests change state that belongs to the whole process
 * or to the folder of the test program: an environment variable, portable.txt, a translations
 * folder, the working directory, the default locale and the translators. Cleanup puts these back,
 * so no row depends on what an earlier one left.
 */
#include "app/startup.h"
#include "look/colorprofile.h"
#include "platform/filenames.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace velnora;

namespace {

const char dataDirVariable[] = "VELNORA_DATA_DIR";

// The path is computed on each call because applicationDirPath needs an existing application
// object.
QString portableMarker()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/portable.txt");
}

QString translationsBesideProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

// Tells whether this machine can show Qt's own texts in German. Two tests choose their expected
// results by it, since the answer depends on the Qt installation and not on the program.
bool systemHasQtGerman()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_de.qm"));
}

// Counts translators by parentage, not by whether Qt has them in use: one is found when it is a
// direct child of the application object. Both the size checks and the deletion in cleanup rest on
// installTranslators giving its translators that parent.
QList<QTranslator *> installedTranslators()
{
    return qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
}

// The source text is German, so translate hands back "Hintergrund" itself when no catalogue has an
// entry. "Background" therefore proves that an English catalogue answered.
QString programText()
{
    return QCoreApplication::translate("velnora::SettingsDialog", "Hintergrund");
}

// The opposite case to programText: Qt's source texts are English, so "Cancel" means that no Qt
// catalogue answered and "Abbrechen" that the German one did.
QString qtText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a test with its _data slot by
// name, so the two need not stand side by side, as with countedTextsTakeTheirForms.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void applicationIdentity();
    void dataDirectory_data();
    void dataDirectory();
    void commandLine_data();
    void commandLine();
    void argumentsAreTakenAsBytes();
    void englishInstallsTheProgramCatalogueOnly();
    void otherLanguagesLeaveTheProgramGerman_data();
    void otherLanguagesLeaveTheProgramGerman();
    void qtCatalogueIsSearchedBesideTheProgram();
    void countedTextsTakeTheirForms_data();
    void interfaceLocaleKeepsTheSystemRegionOfItsLanguage_data();
    void interfaceLocaleKeepsTheSystemRegionOfItsLanguage();
    void numbersAndDatesFollowTheInterfaceLanguage_data();
    void numbersAndDatesFollowTheInterfaceLanguage();
    void countedTextsTakeTheirForms();

private:
    QByteArray m_savedDataDir;
    // Needed beside the saved value because qgetenv gives an empty array both for an unset
    // variable and for an empty one. Without it cleanup could not restore the difference.
    bool m_hadDataDir = false;
    QString m_savedCurrentDir;
};

void StartupTest::initTestCase()
{
    // Sends the QStandardPaths locations to separate test folders, so the per-user data folder
    // seen here is not the one of a real user. It has to come before the first lookup.
    QStandardPaths::setTestModeEnabled(true);
    m_hadDataDir = qEnvironmentVariableIsSet(dataDirVariable);
    m_savedDataDir = qgetenv(dataDirVariable);
    m_savedCurrentDir = QDir::currentPath();
    // With a marker already there, the row with nothing set would resolve to the portable folder.
    // Checking here also comes before cleanup could delete a file the tests did not create, since
    // a failure in initTestCase keeps the tests from running.
    QVERIFY2(!QFile::exists(portableMarker()), "a portable.txt beside the test program would skew the tests");
    QVERIFY2(!QFile::exists(translationsBesideProgram()), "leftover translations folder beside the tests");
}

void StartupTest::init()
{
    // Each row starts with the variable unset, whatever the shell passed in, and dataDirectory
    // sets it again where its row asks for it.
    qunsetenv(dataDirVariable);
}

void StartupTest::cleanup()
{
    // Cleanup also runs after a failed or skipped test, so a marker is removed even if the test
    // returned before its own removal. A file that is not there makes remove return false, which
    // does not matter here.
    QFile::remove(portableMarker());
    QDir(translationsBesideProgram()).removeRecursively();
    // The loop walks over a list of pointers returned by value, so deleting a translator does not
    // disturb it.
    for (QTranslator *translator : installedTranslators()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    if (m_hadDataDir)
        qputenv(dataDirVariable, m_savedDataDir);
    else
        qunsetenv(dataDirVariable);
    QDir::setCurrent(m_savedCurrentDir);
    // Installing translators also changes the default locale, which would otherwise reach the
    // number and date formats of later tests.
    QLocale::setDefault(QLocale::system());
}

void StartupTest::applicationIdentity()
{
    setApplicationIdentity(*qApp);

    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velnora"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.2.2"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("velnora"));
    QVERIFY(QApplication::style());
    // Compared in lower case, so the spelling of the style name does not matter.
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QVERIFY(QCoreApplication::organizationName().isEmpty());
    // No organisation name, so the per-user folder carries the program name alone.
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                .endsWith(QStringLiteral("/Velnora")));

    // The artwork may not be there yet: every image that exists is in the icon, no other size is.
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    for (const int n : {16, 24, 32, 48, 64, 128, 256}) {
        const bool present = QFile::exists(QStringLiteral(":/app/velnora-%1.png").arg(n));
        QCOMPARE(sizes.contains(QSize(n, n)), present);
    }
    // With all seven images present, an eighth size in the icon would break this bound, which the
    // loop above cannot notice.
    QVERIFY(sizes.size() <= 7);
}

void StartupTest::dataDirectory_data()
{
    QTest::addColumn<bool>("setVariable");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("expected"); // "@portable" and "@user" stand for the computed folders

    QTest::newRow("nothing set gives the per-user folder") << false << QString() << false << "@user";
    QTest::newRow("the variable wins over the per-user folder")
        << true << "/srv/velnora-data" << false << "/srv/velnora-data";
    // Set but empty is a case of its own: the row really puts an empty variable into the
    // environment and still expects the per-user folder.
    QTest::newRow("an empty variable counts as unset") << true << QString() << false << "@user";
    QTest::newRow("a relative variable is used as given") << true << "rel/data" << false << "rel/data";
    QTest::newRow("dot segments and a trailing slash are kept verbatim")
        << true << "./a/../b/" << false << "./a/../b/";
    QTest::newRow("an empty portable.txt selects data beside the program")
        << false << QString() << true << "@portable";
    QTest::newRow("an empty variable still lets portable.txt decide")
        << true << QString() << true << "@portable";
    // Together with the rows above this fixes the order: a non-empty variable first, then
    // portable.txt, then the per-user folder.
    QTest::newRow("the variable wins over portable.txt")
        << true << "/srv/velnora-data" << true << "/srv/velnora-data";
}

void StartupTest::dataDirectory()
{
    QFETCH(bool, setVariable);
    QFETCH(QString, variable);
    QFETCH(bool, portable);
    QFETCH(QString, expected);

    if (setVariable)
        qputenv(dataDirVariable, variable.toLocal8Bit());
    if (portable) {
        QFile marker(portableMarker());
        QVERIFY(marker.open(QIODevice::WriteOnly)); // zero bytes: only its presence counts
    }
    // The placeholders are resolved here and not in the table, so the table stays free of
    // machine-dependent paths.
    if (expected == QLatin1String("@portable"))
        expected = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    if (expected == QLatin1String("@user"))
        expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // writableLocation returns an empty string when it finds no location. Two empty strings would
    // compare equal and the row would pass without testing anything.
    QVERIFY(!expected.isEmpty());

    // The lookup has to run while the marker exists. The comparison comes last because a failing
    // QCOMPARE leaves the function at once.
    const QString resolved = resolveDataDir();
    QFile::remove(portableMarker()); // other test programs share this folder
    QCOMPARE(resolved, expected);
}

void StartupTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("paths"); // "@" stands for the working directory
    QTest::addColumn<bool>("newInstance");

    QTest::newRow("no arguments") << QStringList() << QStringList() << false;
    QTest::newRow("the switch alone") << QStringList{"--new-instance"} << QStringList() << true;
    QTest::newRow("the switch between paths keeps their order")
        << QStringList{"b.txt", "--new-instance", "a.txt"} << QStringList{"@/b.txt", "@/a.txt"} << true;
    QTest::newRow("the switch repeated")
        << QStringList{"--new-instance", "x.log", "--new-instance"} << QStringList{"@/x.log"} << true;
    // The switch is matched exactly, with regard to case. Anything else, even with leading dashes,
    // is taken as a file name and is not rejected.
    QTest::newRow("the switch in capitals is a path")
        << QStringList{"--NEW-INSTANCE"} << QStringList{"@/--NEW-INSTANCE"} << false;
    QTest::newRow("the switch with a value is a path")
        << QStringList{"--new-instance=1"} << QStringList{"@/--new-instance=1"} << false;
    QTest::newRow("other options are paths") << QStringList{"-n"} << QStringList{"@/-n"} << false;
    QTest::newRow("after -- the switch is a path")
        << QStringList{"--", "--new-instance"} << QStringList{"@/--new-instance"} << false;
    // The first -- is dropped and ends the search for switches, but the --new-instance before it
    // still counts. What follows is taken literally, so --help and the second -- become two paths.
    QTest::newRow("after -- help is a file and a second -- too")
        << QStringList{"--new-instance", "--", "--help", "--"} << QStringList{"@/--help", "@/--"} << true;
    QTest::newRow("an absolute path stays as it is")
        << QStringList{"@/sub/abs.txt"} << QStringList{"@/sub/abs.txt"} << false;
    // The temporary directory holds no folder named sub, so the parent step must be resolved in
    // the text of the path and not by asking the file system.
    QTest::newRow("a relative path with a parent step is made absolute")
        << QStringList{"sub/../notes.txt"} << QStringList{"@/notes.txt"} << false;
    QTest::newRow("a path with blanks")
        << QStringList{"my notes.txt"} << QStringList{"@/my notes.txt"} << false;
    QTest::newRow("the same file twice is kept twice")
        << QStringList{"a.txt", "a.txt"} << QStringList{"@/a.txt", "@/a.txt"} << false;
    QTest::newRow("an empty argument names no file")
        << QStringList{"", "a.txt", ""} << QStringList{"@/a.txt"} << false;
    // Made absolute without going through Qt's reading of the name, which would lose the byte.
    QTest::newRow("a relative name that is not UTF-8 keeps its byte")
        << QStringList{decodeFileName("sub/../a\xff"
                                      "b.txt")}
        << QStringList{decodeFileName("@/a\xff"
                                      "b.txt")}
        << false;
    // An absolute path is tidied as well: the /./ step disappears while the byte 0xfe stays.
    QTest::newRow("an absolute name that is not UTF-8 keeps its byte")
        << QStringList{decodeFileName("@/x/./\xfe.log")} << QStringList{decodeFileName("@/x/\xfe.log")}
        << false;
}

void StartupTest::argumentsAreTakenAsBytes()
{
    char program[] = "velnora";
    // The byte 0xff does not occur in valid UTF-8. The literal is split because a hex escape takes
    // in every hex digit that follows, and the b of "b.txt" is one.
    char broken[] = "/tmp/a\xff"
                    "b.txt";
    // These three bytes are the UTF-8 form of U+FFFD, the character that a lossy decoder puts in
    // place of a bad byte. Such a decoder would turn both arguments into the same name.
    char replacement[] = "/tmp/a\xef\xbf\xbd"
                         "b.txt";
    // Built like the array main receives, with a null pointer at the end. Of the three entries the
    // program name is left out, so two arguments remain.
    char *argv[] = {program, broken, replacement, nullptr};
    const QStringList arguments = commandLineArguments(3, argv);
    QCOMPARE(arguments.size(), 2);
#ifdef Q_OS_WIN
    QSKIP("Windows gives its arguments as UTF-16.");
#else
    // Encoding must give back the original bytes, which shows that decoding lost nothing, for the
    // broken name and for the valid one alike.
    QCOMPARE(encodeFileName(arguments.at(0)), QByteArray(broken));
    QCOMPARE(encodeFileName(arguments.at(1)), QByteArray(replacement));
    QVERIFY(arguments.at(0) != arguments.at(1));
#endif
}

void StartupTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QFETCH(bool, newInstance);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    // Read back instead of using dir.path(), since the system may report the directory under
    // another spelling, for instance with symbolic links resolved, and the expected paths must
    // match that one.
    const QString cwd = QDir::currentPath();
    // The @ is replaced in the arguments and in the expected paths, so a row cannot use it as an
    // ordinary character of a file name.
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), cwd);
    for (QString &path : paths)
        path.replace(QLatin1Char('@'), cwd);

    const CommandLine parsed = parseCommandLine(arguments);
    QCOMPARE(parsed.paths, paths);
    QCOMPARE(parsed.newInstance, newInstance);
}

void StartupTest::interfaceLocaleKeepsTheSystemRegionOfItsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("locale");
    // The system region is kept when the system language equals the interface language. Otherwise
    // the language brings its own: de beside en_US gives de_DE, and en beside de_DE gives en_US.
    QTest::newRow("German beside an American system") << "de"
                                                      << "en_US"
                                                      << "de_DE";
    QTest::newRow("English beside a German system") << "en"
                                                    << "de_DE"
                                                    << "en_US";
    QTest::newRow("German keeps Austria") << "de"
                                          << "de_AT"
                                          << "de_AT";
    QTest::newRow("English keeps Britain") << "en"
                                           << "en_GB"
                                           << "en_GB";
    QTest::newRow("German beside a French system") << "de"
                                                   << "fr_FR"
                                                   << "de_DE";
}

void StartupTest::interfaceLocaleKeepsTheSystemRegionOfItsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, system);
    QFETCH(QString, locale);
    QCOMPARE(interfaceLocale(language, QLocale(system)).name(), locale);
}

void StartupTest::numbersAndDatesFollowTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("month");
    QTest::newRow("German") << "de"
                            << "1,5 s"
                            << "Januar";
    QTest::newRow("English") << "en"
                             << "1.5 s"
                             << "January";
}

void StartupTest::numbersAndDatesFollowTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, seconds);
    QFETCH(QString, month);
    // The other language first, so the result cannot come from the machine's own locale.
    installTranslators(*qApp, language == QLatin1String("en") ? QStringLiteral("de") : QStringLiteral("en"));
    installTranslators(*qApp, language);

    // A widget without a parent takes the default locale in force when it is made, so the spin box
    // must be created after the translators are installed.
    QDoubleSpinBox spin;
    spin.setDecimals(1);
    spin.setSuffix(QStringLiteral(" s"));
    spin.setValue(1.5);
    QCOMPARE(spin.text(), seconds);
    // A default-constructed QLocale is the default locale, so this checks the setting for code
    // outside widgets too. The long format spells out the month, and the message shows the whole
    // date on failure.
    QVERIFY2(QLocale().toString(QDate(2027, 1, 3), QLocale::LongFormat).contains(month),
             qPrintable(QLocale().toString(QDate(2027, 1, 3), QLocale::LongFormat)));
}

void StartupTest::englishInstallsTheProgramCatalogueOnly()
{
    // Checked before the install to show that the German text comes from the source and that no
    // earlier translator is still active.
    QCOMPARE(programText(), QStringLiteral("Hintergrund"));

    installTranslators(*qApp, QStringLiteral("en"));

    // One translator is enough for English: Qt's texts are English in the source, so "Cancel"
    // below needs no catalogue.
    QCOMPARE(installedTranslators().size(), 1);
    QCOMPARE(programText(), QStringLiteral("Background"));
    // Reaches the catalogue through ColorProfile instead of a direct translate call, so the label
    // must be looked up when it is asked for.
    QCOMPARE(ColorProfile::roleLabel(QStringLiteral("preprocessor")),
             QStringLiteral("Preprocessor and directives"));
    QCOMPARE(qtText(), QStringLiteral("Cancel"));
}

void StartupTest::otherLanguagesLeaveTheProgramGerman_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    // The language code is compared with regard to case. "EN" and the empty string both end up
    // with the same German result as "de".
    QTest::newRow("English in capitals is not English") << "EN";
    QTest::newRow("an empty language") << "";
}

void StartupTest::otherLanguagesLeaveTheProgramGerman()
{
    QFETCH(QString, language);

    installTranslators(*qApp, language);

    QCOMPARE(programText(), QStringLiteral("Hintergrund"));
    // The program's German catalogue gives counted texts their forms, nothing else.
    QCOMPARE(QCoreApplication::translate("velnora::MainWindow", "%n Leerzeile(n) entfernt", nullptr, 1),
             QStringLiteral("1 Leerzeile entfernt"));
    // initTestCase made sure that no translations folder lies beside the program, so Qt's German
    // catalogue can come from Qt's own folder alone. Without it the program's catalogue is the
    // single translator.
    if (!systemHasQtGerman()) {
        QCOMPARE(installedTranslators().size(), 1);
        QSKIP("Qt's German catalogue is not installed here");
    }
    QCOMPARE(installedTranslators().size(), 2);
    QCOMPARE(qtText(), QStringLiteral("Abbrechen"));
}

void StartupTest::qtCatalogueIsSearchedBesideTheProgram()
{
    // A stand-in catalogue that is easy to recognise: the program's English one under Qt's name.
    QVERIFY(QDir().mkpath(translationsBesideProgram()));
    // QFile::copy creates no folders, hence the mkpath before it. If this copy is loaded as Qt's
    // catalogue, it gives itself away by turning "Hintergrund" into "Background".
    QVERIFY(QFile::copy(QStringLiteral(":/i18n/velnora_en.qm"),
                        translationsBesideProgram() + QStringLiteral("/qt_de.qm")));

    installTranslators(*qApp, QStringLiteral("de"));
    QDir(translationsBesideProgram()).removeRecursively(); // other test programs share this folder

    // Two in either case: the program's German catalogue and one qt_de.qm, whichever folder it
    // came from.
    QCOMPARE(installedTranslators().size(), 2);
    if (systemHasQtGerman()) {
        // Qt's own folder comes first, so the copy beside the program is not used.
        QCOMPARE(qtText(), QStringLiteral("Abbrechen"));
        QCOMPARE(programText(), QStringLiteral("Hintergrund"));
    } else {
        // The program's German catalogue has no entry for this text, so Qt asks the next
        // translator, which is the copy.
        QCOMPARE(programText(), QStringLiteral("Background"));
    }
}

void StartupTest::countedTextsTakeTheirForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    const QString window = QStringLiteral("velnora::MainWindow");
    const QString search = QStringLiteral("velnora::SearchPanel");
    // The source text is the key of the lookup and must match the catalogue character for
    // character, including the dash and the umlauts. A mismatch would return this text with the
    // (s) still in it.
    const QString session = QStringLiteral("Sitzung gesichert – %n Tab(s) mit ungespeicherten Änderungen");
    QTest::newRow("German one tab") << "de" << window << session << 1
                                    << "Sitzung gesichert – 1 Tab mit ungespeicherten Änderungen";
    QTest::newRow("German two tabs") << "de" << window << session << 2
                                     << "Sitzung gesichert – 2 Tabs mit ungespeicherten Änderungen";
    QTest::newRow("English one tab") << "en" << window << session << 1
                                     << "Session saved – 1 tab with unsaved changes";
    QTest::newRow("English two tabs")
        << "en" << window << session << 2 << "Session saved – 2 tabs with unsaved changes";
    // German uses the singular for 1 alone, so 0 takes the plural form: "0 Zeilenenden".
    QTest::newRow("German zero line endings are plural")
        << "de" << window << "%n Zeilenende(n) entfernt" << 0 << "0 Zeilenenden entfernt";
    QTest::newRow("German one line ending")
        << "de" << window << "%n Zeilenende(n) entfernt" << 1 << "1 Zeilenende entfernt";
    QTest::newRow("German one file, in the dative") << "de" << search << "%n Datei(en)" << 1 << "1 Datei";
    QTest::newRow("German three files, in the dative")
        << "de" << search << "%n Datei(en)" << 3 << "3 Dateien";
    QTest::newRow("German three tabs") << "de" << search << "%n Tab(s)" << 3 << "3 Tabs";
    QTest::newRow("English one tab") << "en" << search << "%n Tab(s)" << 1 << "1 tab";
    // The form covers the whole phrase, not just the noun: with 1 the adjective changes as well,
    // from "geöffnete" to "geöffneter".
    QTest::newRow("German one open tab")
        << "de" << search << "%n geöffnete Tab(s)" << 1 << "1 geöffneter Tab";
    QTest::newRow("German one replacement") << "de" << search << "%n Ersetzungen" << 1 << "1 Ersetzung";
    QTest::newRow("English one match") << "en" << search << "%n Treffer" << 1 << "1 match";
    // Guards against a rule that looks at the last digit, as some languages have: 21 ends in 1 but
    // is plural in English.
    QTest::newRow("English 21 matches") << "en" << search << "%n Treffer" << 21 << "21 matches";
    QTest::newRow("German 21 matches") << "de" << search << "%n Treffer" << 21 << "21 Treffer";
    QTest::newRow("English one unwritable file")
        << "en" << search << " – %n Datei(en) nicht schreibbar" << 1 << " – 1 file not writable";
    const QString skipped = QStringLiteral("%n Datei(en) übersprungen (binär oder zu groß)");
    QTest::newRow("German one skipped file")
        << "de" << search << skipped << 1 << "1 Datei übersprungen (binär oder zu groß)";
    QTest::newRow("English two skipped files")
        << "en" << search << skipped << 2 << "2 files skipped (binary or too large)";
}

void StartupTest::countedTextsTakeTheirForms()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(int, count);
    QFETCH(QString, expected);

    installTranslators(*qApp, language);
    // The count picks the form and also replaces %n. The source goes in as UTF-8 because translate
    // reads its char pointer that way, and the null pointer says that there is no disambiguating
    // comment.
    QCOMPARE(QCoreApplication::translate(qPrintable(context), source.toUtf8().constData(), nullptr, count),
             expected);
}

// Creates the application object before the tests run, which qApp, the style and the spin box
// need. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
