/*
 * Installs the built program into a temporary prefix and checks what arrives there, partly by
 * reading the installed files and partly by starting the installed binary. initTestCase fills a
 * prefix that the other tests share, so it has to succeed first; the last test installs into
 * prefixes of its own, because it adds a marker file and lets the program write data. Much of the
 * checking is cross-checking: the desktop entry, the AppStream file, the icons, the window class
 * and the program's own identity must name each other correctly. A missing validator fails its
 * test, while missing X11 tools only skip the window test.
 */
#include "app/startup.h"
#include "languages/languages.h"
#include "packagingsupport.h"
#include "xvfb.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace velnora;

namespace {

// The entries of one group of a desktop file; keys with a locale keep it ("Name[de]").
QHash<QString, QString> desktopGroup(const QString &path, const QString &group)
{
    QHash<QString, QString> entries;
    QFile file(path);
    // An unreadable file gives the same empty hash as a missing group, so callers see empty values
    // and fail in their own comparisons.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            // Only a whole-line match opens the group, and any other header closes it. Without
            // that, the Name and Exec of a "[Desktop Action ...]" group would overwrite those of
            // "[Desktop Entry]".
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals is -1 without a sign and 0 with an empty key, and both are skipped. Only the
        // first sign splits, so "Exec=velnora --x=1" keeps "velnora --x=1" as its value. A
        // repeated key keeps its last value.
        if (inGroup && equals > 0 && !line.startsWith(QLatin1Char('#')))
            entries.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entries;
}

QStringList listValue(const QString &value)
{
    // Desktop lists end with a semicolon: "text/plain;text/html;" must give two entries, not a
    // third empty one. An empty value gives an empty list.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// What software centres read from the AppStream file.
struct AppStreamFacts
{
    QString id;
    QString launchableType;
    QString launchable;
    QString newestRelease; // releases are listed newest first
};

AppStreamFacts readAppStream(const QString &path)
{
    AppStreamFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    QXmlStreamReader xml(&file);
    // The names of the elements now open, outermost first. Joined with slashes they tell the
    // component's own id from an id nested in some other element.
    QStringList open;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The reader reports an end only for an element it has started, so the list is never
            // empty here. Elements read with readElementText do not come this way.
            open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        open.append(xml.name().toString());
        const QString where = open.join(QLatin1Char('/'));
        if (where == QLatin1String("component/id")) {
            facts.id = xml.readElementText();
            // readElementText has already consumed the end tag, so the loop will not see it. Left
            // in the list, "id" would turn every later path into "component/id/..." and nothing
            // more would match.
            open.removeLast();
        } else if (where == QLatin1String("component/launchable")) {
            // The attributes belong to the current start tag and must be taken before
            // readElementText moves the reader past it.
            facts.launchableType = xml.attributes().value(QStringLiteral("type")).toString();
            facts.launchable = xml.readElementText();
            open.removeLast();
        } else if (where == QLatin1String("component/releases/release") && facts.newestRelease.isEmpty()) {
            // Only the first version found is kept. The element stays in the list here, since its
            // end tag is still to come and removes it.
            facts.newestRelease = xml.attributes().value(QStringLiteral("version")).toString();
        }
    }
    // Facts gathered before a syntax error are thrown away, so a damaged file cannot pass on the
    // strength of its first half.
    if (xml.hasError())
        return AppStreamFacts();
    return facts;
}

} // namespace

// The program installed into a prefix with cmake --install: its place in the menus, its
// file associations, its icon and manual, and where an installed copy keeps its data.
class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, and runs none of them if it fails or skips.
    void initTestCase();

    void desktopEntryBelongsToTheRunningProgram();
    void windowIsMatchedToItsDesktopEntry();
    // Qt Test calls a slot ending in _data first, to fill the rows with which the slot of the same
    // name is then run.
    void desktopEntryOpensTheFilesOfEveryLanguage_data();
    void desktopEntryOpensTheFilesOfEveryLanguage();
    void desktopEntryClaimsOnlyTextTypes();
    void appStreamDataIsValidAndDescribesThisRelease();
    void iconsHaveTheSizeOfTheirFolder_data();
    void iconsHaveTheSizeOfTheirFolder();
    void manualPageCoversTheCommandLineAndTheData();
    void installedProgramKeepsItsDataWhereItShould_data();
    void installedProgramKeepsItsDataWhereItShould();

private:
    // Needs m_prefix, so it may be called only once initTestCase has created the folder.
    QString installed(const QString &relativePath) const { return m_prefix->filePath(relativePath); }
    QString desktopFile() const { return installed(QStringLiteral("share/applications/velnora.desktop")); }
    QStringList claimedMimeTypes() const
    {
        return listValue(
            desktopGroup(desktopFile(), QStringLiteral("Desktop Entry")).value(QStringLiteral("MimeType")));
    }

    // Null until initTestCase; the folder and the whole install in it are deleted along with the
    // test object.
    std::unique_ptr<QTemporaryDir> m_prefix;
};

void InstallTest::initTestCase()
{
#ifndef Q_OS_LINUX
    QSKIP("the install tree follows the freedesktop layout, which only Linux is tested with");
#endif
    // This moves the standard paths of the test process only. Programs started by the tests do not
    // inherit it and are steered through environment variables instead.
    QStandardPaths::setTestModeEnabled(true);
    m_prefix = std::make_unique<QTemporaryDir>();
    QVERIFY(m_prefix->isValid());
    const packaging::ToolResult install = packaging::installInto(m_prefix->path());
    QVERIFY2(install.succeeded(), qPrintable(install.describe(QStringLiteral("cmake --install"))));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/velnora"))).isExecutable());
}

void InstallTest::desktopEntryBelongsToTheRunningProgram()
{
    QVERIFY2(packaging::hasTool(QStringLiteral("desktop-file-validate")),
             "desktop-file-validate is missing (Debian package desktop-file-utils)");
    const packaging::ToolResult validation =
        packaging::runTool(QStringLiteral("desktop-file-validate"), {desktopFile()});
    // Hints (such as two main categories, which the menu layout asks for) are advice only.
    QVERIFY2(validation.succeeded(),
             qPrintable(validation.describe(QStringLiteral("desktop-file-validate"))));
    // The pattern picks lines such as "velnora.desktop: warning: ..." and passes over those marked
    // as hints, so a warning fails the test even when the tool reports success.
    const QStringList complaints = validation.output.split(QLatin1Char('\n'))
                                       .filter(QRegularExpression(QStringLiteral(":\\s*(error|warning):")));
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));

    // What the program says about itself must find this entry: the desktop file name is the
    // Wayland app id, and on X11 Qt sets the window class to the application name.
    setApplicationIdentity(*qApp);
    // desktopFile() is fixed to velnora.desktop, so this holds only if the program sets its
    // desktop file name to "velnora", without the suffix.
    QCOMPARE(QFileInfo(desktopFile()).fileName(),
             QGuiApplication::desktopFileName() + QStringLiteral(".desktop"));
    const QHash<QString, QString> entry = desktopGroup(desktopFile(), QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Velnora"));
    QCOMPARE(entry.value(QStringLiteral("GenericName")), QStringLiteral("Text Editor"));
    QCOMPARE(entry.value(QStringLiteral("Categories")), QStringLiteral("Utility;TextEditor;Development;"));
    QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    QVERIFY(!entry.value(QStringLiteral("Comment")).isEmpty());
    QVERIFY(!entry.value(QStringLiteral("Keywords")).isEmpty());

    // The file manager passes every selected file; the command and the icon are the installed ones.
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("velnora %F"));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/velnora"))).isExecutable());
    const QString icon = entry.value(QStringLiteral("Icon"));
    // The entry names the icon without folder or suffix, for the icon theme to look up: "velnora"
    // leads to 48x48/apps/velnora.png. An absolute path or a suffix in the entry would lead to a
    // file that does not exist.
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));
    QVERIFY(
        QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));

    // Every action the entry offers starts the installed program.
    for (const QString &action : listValue(entry.value(QStringLiteral("Actions")))) {
        // An action that is listed but has no group yields an empty Exec and fails below. As
        // values are trimmed, the blank in "velnora " demands an argument after the command and
        // also rejects a program whose name merely begins that way.
        const QHash<QString, QString> group =
            desktopGroup(desktopFile(), QStringLiteral("Desktop Action %1").arg(action));
        QVERIFY2(group.value(QStringLiteral("Exec")).startsWith(QStringLiteral("velnora ")),
                 qPrintable(action));
    }
}

void InstallTest::windowIsMatchedToItsDesktopEntry()
{
    // Task bars on X11 put a window under its menu entry by the window's class.
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool() ||
        !packaging::hasTool(QStringLiteral("xprop")))
        QSKIP("Xvfb, xdotool or xprop is not installed");
    testsupport::Xvfb server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcessEnvironment environment = server.environment(packaging::cleanEnvironment());
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), data.path());
    // Declared after the data folder, so it is destroyed before it: when a check below returns
    // early, QProcess kills the editor before the folder it may be writing to is removed.
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.setStandardOutputFile(QProcess::nullDevice());
    editor.start(installed(QStringLiteral("bin/velnora")), {QStringLiteral("--new-instance")});
    QVERIFY(editor.waitForStarted(packaging::startTimeoutMs));
    const QString window = testsupport::waitForWindow(server, editor.processId());
    // The class is only collected here and judged once the editor has ended. A failing check
    // returns at once, which would leave the program to be killed instead of being asked to quit.
    QString windowClass;
    if (!window.isEmpty()) {
        const packaging::ToolResult property = packaging::runTool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")},
            server.environment());
        // xprop prints the instance name and then the class, as in WM_CLASS(STRING) = "name",
        // "Class". The part after the first comma, without blanks and quotes, is Class; output
        // without a comma gives an empty string.
        windowClass = property.output.section(QLatin1Char(','), 1).trimmed().remove(QLatin1Char('"'));
    }
    // On Linux this sends SIGTERM. The exit code of 0 expected at the end therefore takes a
    // program that handles the signal and shuts down by its own code.
    editor.terminate();
    QVERIFY(editor.waitForFinished(packaging::startTimeoutMs));
    QVERIFY2(!window.isEmpty(), "the installed program showed no window");
    const QHash<QString, QString> entry = desktopGroup(desktopFile(), QStringLiteral("Desktop Entry"));
    QCOMPARE(windowClass, entry.value(QStringLiteral("StartupWMClass")));
    QCOMPARE(editor.exitCode(), 0);
}

void InstallTest::desktopEntryOpensTheFilesOfEveryLanguage_data()
{
    QTest::addColumn<QString>("fileName");
    // The rows come from the program's language table, so an extension added there must also be
    // covered by the desktop entry. Extensions are separated by blanks: "cpp h" gives example.cpp
    // and example.h.
    for (const Languages::LanguageDef &language : Languages::table()) {
        const QStringList extensions =
            QString::fromLatin1(language.extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &extension : extensions) {
            const QString name = QStringLiteral("example.") + extension;
            // The language id is part of the row name, which keeps rows apart when two languages
            // share an extension.
            QTest::newRow(qPrintable(QStringLiteral("%1 file %2").arg(QLatin1String(language.id), name)))
                << name;
        }
    }
    // These rows do not depend on the table; the first two are files known by their whole name.
    QTest::newRow("a CMakeLists.txt") << QStringLiteral("CMakeLists.txt");
    QTest::newRow("a Makefile") << QStringLiteral("Makefile");
    QTest::newRow("a plain text file") << QStringLiteral("notes.txt");
    QTest::newRow("a log file") << QStringLiteral("server.log");
}

void InstallTest::desktopEntryOpensTheFilesOfEveryLanguage()
{
    QFETCH(QString, fileName);
    // The shared MIME database decides what a file manager thinks the file is: by its name
    // where the name says something, otherwise by its content (here a line of text).
    const QMimeDatabase database;
    QList<QMimeType> candidates = database.mimeTypesForFileName(fileName);
    // A name that fits no pattern gives an empty list. The line of text then makes the type
    // text/plain, so for unknown extensions the entry has to claim that.
    if (candidates.isEmpty())
        candidates.append(database.mimeTypeForFileNameAndData(fileName, QByteArrayLiteral("some text\n")));
    const QStringList claimed = claimedMimeTypes();
    QStringList names;
    for (const QMimeType &type : candidates) {
        names.append(type.name());
        // One claimed candidate is enough when a name fits several types. Parent types are not
        // consulted: a type that merely derives from text/plain must be claimed itself.
        if (claimed.contains(type.name()))
            return;
        // The database may know a type under a newer name than the entry uses, so a claim of an
        // alias counts as well.
        for (const QString &alias : type.aliases()) {
            if (claimed.contains(alias))
                return;
        }
    }
    QFAIL(qPrintable(
        QStringLiteral("the desktop entry claims none of %1").arg(names.join(QStringLiteral(", ")))));
}

void InstallTest::desktopEntryClaimsOnlyTextTypes()
{
    const QStringList claimed = claimedMimeTypes();
    QVERIFY(claimed.contains(QStringLiteral("text/plain")));
    // A type listed twice makes the set smaller than the list: three claims with two alike give 2
    // against 3.
    QCOMPARE(QSet<QString>(claimed.cbegin(), claimed.cend()).size(), claimed.size());
    const QMimeDatabase database;
    for (const QString &name : claimed) {
        // Aliases are resolved here too. In the inherits check below, text/plain counts as
        // inheriting itself, and a type outside text/ passes only if the database derives it from
        // text/plain.
        const QMimeType type = database.mimeTypeForName(name);
        QVERIFY2(type.isValid(), qPrintable(QStringLiteral("%1 is no known MIME type").arg(name)));
        // A binary type here would make the editor the handler of videos or archives.
        QVERIFY2(type.inherits(QStringLiteral("text/plain")),
                 qPrintable(QStringLiteral("%1 is not a kind of text").arg(name)));
    }
}

void InstallTest::appStreamDataIsValidAndDescribesThisRelease()
{
    QVERIFY2(packaging::hasTool(QStringLiteral("appstreamcli")),
             "appstreamcli is missing (Debian package appstream)");
    const QStringList files = QDir(installed(QStringLiteral("share/metainfo")))
                                  .entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
    // This also guards constFirst() below, which must not be called on an empty list.
    QCOMPARE(files.size(), 1);
    const QString path = installed(QStringLiteral("share/metainfo/") + files.constFirst());
    // With --no-net the validator does not look up the links in the file, so the result does not
    // depend on a network.
    const packaging::ToolResult validation = packaging::runTool(
        QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
    QVERIFY2(validation.succeeded(),
             qPrintable(validation.describe(QStringLiteral("appstreamcli validate"))));

    // Software centres find the file by its component id and the menu entry by the launchable.
    const AppStreamFacts facts = readAppStream(path);
    QCOMPARE(files.constFirst(), facts.id + QStringLiteral(".metainfo.xml"));
    QCOMPARE(facts.launchableType, QStringLiteral("desktop-id"));
    QCOMPARE(facts.launchable, QFileInfo(desktopFile()).fileName());
    // The first release listed must be the version being built, so raising the version without
    // adding a release entry fails here.
    QCOMPARE(facts.newestRelease, QStringLiteral(VELNORA_VERSION));
}

void InstallTest::iconsHaveTheSizeOfTheirFolder_data()
{
    QTest::addColumn<int>("size");
    // One value fills both places of the row name, as it does in the folder name: 16 gives "16 by
    // 16" and 16x16.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1 by %1").arg(size))) << size;
}

void InstallTest::iconsHaveTheSizeOfTheirFolder()
{
    QFETCH(int, size);
    const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/velnora.png").arg(size));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(size, size));
    // The size above comes from the image header; only read() decodes the pixels, so this catches
    // a file whose header alone is good.
    QVERIFY(!reader.read().isNull());

    // The drawing does not depend on the row and is checked again with each size. Its own width
    // and height must be equal, as the bitmap icons are square too.
    QSvgRenderer scalable(installed(QStringLiteral("share/icons/hicolor/scalable/apps/velnora.svg")));
    QVERIFY(scalable.isValid());
    QCOMPARE(scalable.defaultSize().width(), scalable.defaultSize().height());
}

void InstallTest::manualPageCoversTheCommandLineAndTheData()
{
    QVERIFY2(packaging::hasTool(QStringLiteral("groff")), "groff is missing (Debian package groff-base)");
    const QString compressed = installed(QStringLiteral("share/man/man1/velnora.1.gz"));
    QString source;
    // A compressed and a plain page are both accepted. With -dc gzip writes to its output and
    // leaves the installed file as it is for the other tests.
    if (QFileInfo::exists(compressed)) {
        const packaging::ToolResult unpacked =
            packaging::runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), compressed});
        QVERIFY2(unpacked.succeeded(), qPrintable(unpacked.describe(QStringLiteral("gzip"))));
        source = unpacked.output;
    } else {
        QFile plain(installed(QStringLiteral("share/man/man1/velnora.1")));
        if (plain.open(QIODevice::ReadOnly))
            source = QString::fromUtf8(plain.readAll());
    }
    QVERIFY2(!source.isEmpty(), "no manual page was installed");
    // Any at sign counts as a leftover placeholder, so the text of the page cannot use one either.
    QVERIFY2(!source.contains(QLatin1Char('@')), "a placeholder of the page source was not filled in");
    QVERIFY(source.contains(QStringLiteral(".TH VELNORA 1 ")));
    // The quotes are part of the search, so a version 1.2 is not found inside "Velnora 1.2.0".
    QVERIFY(source.contains(QStringLiteral("\"Velnora %1\"").arg(QStringLiteral(VELNORA_VERSION))));

    QTemporaryDir work;
    const QString sourcePath = work.filePath(QStringLiteral("velnora.1"));
    {
        // The block closes the file, and thereby writes it out, before groff opens it by name.
        QFile out(sourcePath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(source.toUtf8());
    }
    // -ww reports every warning groff has, as the man viewer would show broken output.
    QProcessEnvironment environment = packaging::cleanEnvironment();
    // A fixed locale keeps the messages of groff in English, which the search for the word
    // "warning" relies on.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The options after -P go to the terminal driver and turn off bold and underlining. Their
    // control characters would otherwise stand between the letters and hide the terms looked for
    // below.
    const packaging::ToolResult rendered =
        packaging::runTool(QStringLiteral("groff"),
                           {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-Tutf8"),
                            QStringLiteral("-P-cbou"), sourcePath},
                           environment);
    QVERIFY2(rendered.succeeded(), qPrintable(rendered.describe(QStringLiteral("groff"))));
    // The output holds the rendered page as well, so the page itself must do without this word in
    // lower case.
    QVERIFY2(!rendered.output.contains(QStringLiteral("warning")), qPrintable(rendered.output));
    // groff hyphenates at line ends; joining them again lets a term be found wherever it broke.
    const QString text =
        QString(rendered.output).replace(QRegularExpression(QStringLiteral("[\\-‐]\\n\\s*")), QString());
    // Each term must appear literally, so renaming an option or a data file means changing the
    // page and this list together. A word broken into "set-" and "tings.ini" has been joined again
    // by now.
    for (const QString &term : {QStringLiteral("--new-instance"), QStringLiteral("VELNORA_DATA_DIR"),
                                QStringLiteral("portable.txt"), QStringLiteral("settings.ini"),
                                QStringLiteral("session/session.json"), QStringLiteral("session/buffers/"),
                                QStringLiteral("instance.lock"), QStringLiteral("~/.local/share/Velnora")}) {
        QVERIFY2(text.contains(term), qPrintable(QStringLiteral("the manual never mentions %1").arg(term)));
    }
}

void InstallTest::installedProgramKeepsItsDataWhereItShould_data()
{
    QTest::addColumn<bool>("portable");
    QTest::newRow("a portable.txt beside the program keeps everything in data beside it") << true;
    QTest::newRow("without portable.txt the data goes to the per-user folder") << false;
}

void InstallTest::installedProgramKeepsItsDataWhereItShould()
{
    QFETCH(bool, portable);
    // A prefix of its own: the data folder of one row must not be seen by the other.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    const packaging::ToolResult install = packaging::installInto(prefix);
    QVERIFY2(install.succeeded(), qPrintable(install.describe(QStringLiteral("cmake --install"))));
    const QString binary = prefix + QStringLiteral("/bin/velnora");
    // Opening the file for writing is what creates it, and it is closed at the end of the block,
    // before the program starts.
    if (portable) {
        QFile marker(prefix + QStringLiteral("/bin/portable.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly)); // empty: its content is never read
    }

    const QString home = root.filePath(QStringLiteral("home"));
    const QString runtime = root.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    // The XDG rules want the runtime folder open to its owner alone, and Qt warns about any other
    // permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = packaging::cleanEnvironment();
    // The XDG variables take precedence over HOME, so each is set along with it. VELNORA_DATA_DIR
    // is left out on purpose: which folder the program picks without it is what the rows compare.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    const QString sample = root.filePath(QStringLiteral("hello.cpp"));
    {
        QFile file(sample);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("int main()\n{\n    return 0;\n}\n");
    }
    const QString besideProgram = prefix + QStringLiteral("/bin/data");
    const QString perUser = home + QStringLiteral("/.local/share/Velnora");
    // With portable.txt the data belongs in prefix/bin/data and home/.local/share/Velnora must
    // stay absent; the other row swaps the two.
    const QString expected = portable ? besideProgram : perUser;
    const QString avoided = portable ? perUser : besideProgram;

    QString error;
    QVERIFY2(packaging::runUntilTerminated(binary, sample, expected, environment, &error), qPrintable(error));
    QVERIFY(QFileInfo(expected + QStringLiteral("/settings.ini")).isFile());
    QVERIFY(QFileInfo(expected + QStringLiteral("/session")).isDir());
    // The session must list exactly the sample, which shows that the run recorded its open file in
    // this folder and nothing besides.
    QCOMPARE(packaging::sessionFiles(expected), QStringList{sample});
    // Even an empty folder in the wrong place fails, since creating it already leaves a trace.
    QVERIFY2(!QFileInfo::exists(avoided), qPrintable(avoided));
    if (portable) {
        // Not only the data folder: nothing of the program may appear in the home folder.
        QStringList traces;
        // The folders of interest, such as .local and .config, begin with a dot and would be
        // passed over without the Hidden filter.
        QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Only the last part of the path is compared, because Qt names temporary folders after
            // the application, and an earlier test may have changed that name through
            // setApplicationIdentity. Entries made by libraries under other names are allowed.
            if (QFileInfo(path).fileName().contains(QStringLiteral("velnora"), Qt::CaseInsensitive))
                traces.append(path);
        }
        QVERIFY2(traces.isEmpty(), qPrintable(traces.join(QLatin1Char('\n'))));
    }
}

// Creates the application object that setApplicationIdentity(*qApp) needs.
QTEST_MAIN(InstallTest)
#include "tst_install.moc"
