/*
 * Builds the Debian package once with cpack and tests the result from several sides. initTestCase
 * leaves the package path, the text of its control fields and an unpacked tree in members that the
 * test functions read and do not change. The two text helpers at the top take control fields
 * apart, while the tools run through packagingsupport.h, which merges their output and error
 * streams into one string. The last test starts the unpacked editor with a data directory of its
 * own, so it leaves the shared tree as it was unpacked.
 */
#include "packagingsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Returns the text on the field's own line. Continuation lines of a control file start with a
// space, so the anchor at the line start cannot mistake them for a field. A missing field gives an
// empty string, since a failed match captures nothing.
QString field(const QString &control, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption);
    return line.match(control).captured(1).trimmed();
}

// The package names of a Depends field, without versions and alternatives' separators.
QSet<QString> packageNames(const QString &depends)
{
    // A set suffices because callers only ask whether a name occurs. Both sides of an alternative
    // go in, so "a | b" satisfies a search for a as well as for b.
    QSet<QString> names;
    for (const QString &clause :
         depends.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts)) {
        // The first cut, at the space, drops a version, and the second, at the colon, drops an
        // architecture: "libc6 (>= 2.34)" gives "libc6" and "python3:any" gives "python3".
        const QString name = clause.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

} // namespace

// The Debian package that cpack builds from this tree: what it declares, what it holds,
// what lintian thinks of it, and whether the program it installs starts and stops.
class DebPackageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void controlFieldsDescribeAnEditor();
    void dependsNamesThePackageOfEveryLinkedLibrary();
    void contentsLieUnderUsrWithTheirDesktopFiles();
    void lintianFindsNoErrors();
    void unpackedProgramStartsAndEndsOnSigterm();

private:
    QString control() const { return m_control; }

    // Owns the folder that holds the package and the unpacked tree; both vanish with it when the
    // test object is destroyed. It stays null when initTestCase skips before creating it.
    std::unique_ptr<QTemporaryDir> m_work;
    // Full path of the .deb file, inside m_work.
    QString m_package;
    // The output of dpkg-deb --field with no field named, which prints the whole control data;
    // field() picks single values from it.
    QString m_control;
    // Stands in for the system's root folder: the installed /usr/bin/velnora lies at m_root +
    // "/usr/bin/velnora".
    QString m_root;
};

// The steps build on each other: package, then control data, then unpacked tree. A failed check
// leaves the function at once, and a failure or a skip here keeps Qt Test from running the test
// functions, so these may take the members as filled.
void DebPackageTest::initTestCase()
{
#ifndef Q_OS_LINUX
    QSKIP("Debian packages are built on Linux only");
#endif
    if (!packaging::hasTool(QStringLiteral("dpkg-deb")) ||
        !packaging::hasTool(QStringLiteral("dpkg-shlibdeps")))
        QSKIP("dpkg-deb and dpkg-shlibdeps are missing: not a Debian system (Debian package dpkg-dev)");
    // Affects QStandardPaths in this process alone; the editor started later gets its data
    // directory through its environment instead.
    QStandardPaths::setTestModeEnabled(true);
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());

    const QString output = m_work->filePath(QStringLiteral("packages"));
    // The -B option sends the package to the temporary folder rather than the build tree, so the
    // search below cannot pick up a package left from an earlier build.
    const packaging::ToolResult cpack = packaging::runTool(
        QStringLiteral(VELNORA_CPACK_COMMAND),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(VELNORA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), output});
    QVERIFY2(cpack.succeeded(), qPrintable(cpack.describe(QStringLiteral("cpack -G DEB"))));
    const QStringList packages = QDir(output).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one is demanded before constFirst(), which needs a non-empty list. A configuration
    // that splits the program into several packages would stop here.
    QCOMPARE(packages.size(), 1);
    m_package = output + QLatin1Char('/') + packages.constFirst();

    const packaging::ToolResult info =
        packaging::runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package});
    QVERIFY2(info.succeeded(), qPrintable(info.describe(QStringLiteral("dpkg-deb --field"))));
    m_control = info.output;

    m_root = m_work->filePath(QStringLiteral("root"));
    // The -x option only extracts the files: no maintainer scripts run, nothing is registered with
    // dpkg and no root rights are needed.
    const packaging::ToolResult unpack =
        packaging::runTool(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_package, m_root});
    QVERIFY2(unpack.succeeded(), qPrintable(unpack.describe(QStringLiteral("dpkg -x"))));
}

void DebPackageTest::controlFieldsDescribeAnEditor()
{
    QCOMPARE(field(control(), QStringLiteral("Package")), QStringLiteral("velnora"));
    QCOMPARE(field(control(), QStringLiteral("Version")), QStringLiteral(VELNORA_VERSION));
    QCOMPARE(field(control(), QStringLiteral("Section")), QStringLiteral("editors"));
    // Debian file names follow name_version_architecture.deb; the test stops at the second
    // underscore and so holds on any architecture.
    QVERIFY(QFileInfo(m_package).fileName().startsWith(QStringLiteral("velnora_%1_").arg(VELNORA_VERSION)));
    // dpkg refuses a maintainer that is not "name <address>".
    QVERIFY2(QRegularExpression(QStringLiteral("^[^<>]+ <[^<>@\\s]+@[^<>@\\s]+>$"))
                 .match(field(control(), QStringLiteral("Maintainer")))
                 .hasMatch(),
             qPrintable(field(control(), QStringLiteral("Maintainer"))));
    QVERIFY(!field(control(), QStringLiteral("Description")).isEmpty());
    // Searched in the whole control text because field() returns just the summary line. The
    // newline and space mark a continuation line, here one beginning with the program's name.
    QVERIFY2(control().contains(QStringLiteral("\n Velnora ")), "the long description is missing");
    // Recommends has the same comma and bar syntax as Depends, so the same helper splits it.
    const QSet<QString> recommends = packageNames(field(control(), QStringLiteral("Recommends")));
    QVERIFY(recommends.contains(QStringLiteral("qt6-wayland")));
    QVERIFY(recommends.contains(QStringLiteral("qt6-translations-l10n")));
    QVERIFY(recommends.contains(QStringLiteral("hunspell-de-de")));
    QVERIFY(recommends.contains(QStringLiteral("hunspell-en-us")));
}

void DebPackageTest::dependsNamesThePackageOfEveryLinkedLibrary()
{
    // Missing tools fail this test, unlike lintian further down, whose absence merely skips its
    // test.
    QVERIFY2(packaging::hasTool(QStringLiteral("ldd")) && packaging::hasTool(QStringLiteral("objdump")),
             "ldd or objdump is missing (Debian packages libc-bin and binutils)");
    const QString binary = m_root + QStringLiteral("/usr/bin/velnora");
    // The NEEDED entries name the libraries the binary links directly. The output of ldd also
    // lists what those libraries pull in, so it serves below only to turn names into paths.
    const packaging::ToolResult headers =
        packaging::runTool(QStringLiteral("objdump"), {QStringLiteral("-p"), binary});
    QVERIFY2(headers.succeeded(), qPrintable(headers.describe(QStringLiteral("objdump -p"))));
    QStringList needed;
    const QRegularExpression neededLine(QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"),
                                        QRegularExpression::MultilineOption);
    for (auto it = neededLine.globalMatch(headers.output); it.hasNext();)
        needed.append(it.next().captured(1));
    // These two checks also guard the loop below: if the pattern matched nothing, the list would
    // be empty and the loop would pass without looking at a library.
    QVERIFY(needed.contains(QStringLiteral("libQt6Widgets.so.6")));
    QVERIFY(!needed.filter(QStringLiteral("qscintilla")).isEmpty());

    const packaging::ToolResult resolved = packaging::runTool(QStringLiteral("ldd"), {binary});
    QVERIFY2(resolved.succeeded(), qPrintable(resolved.describe(QStringLiteral("ldd"))));
    const QSet<QString> depends = packageNames(field(control(), QStringLiteral("Depends")));
    // Each library the program itself links must come with a declared package, or the
    // package installs on a system where the program cannot start.
    for (const QString &library : needed) {
        // A line such as "libz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x...)" yields the path
        // after the arrow. Escaping matters because library names contain dots and, as in
        // libstdc++.so.6, plus signs.
        const QRegularExpression where(
            QStringLiteral("^\\s*%1 => (\\S+)").arg(QRegularExpression::escape(library)),
            QRegularExpression::MultilineOption);
        QString path = where.match(resolved.output).captured(1);
        // The dynamic loader (needed once a library's thread-local data is reached) is listed
        // by its path alone.
        if (path.isEmpty())
            path = QRegularExpression(
                       QStringLiteral("^\\s*(/\\S*/%1) \\(").arg(QRegularExpression::escape(library)),
                       QRegularExpression::MultilineOption)
                       .match(resolved.output)
                       .captured(1);
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("ldd does not find %1").arg(library)));
        // With merged /usr, dpkg knows a library under the name its package gave it, which
        // may be the /lib form of what ldd prints or the other way round.
        QStringList names = {path, QFileInfo(path).canonicalFilePath()};
        // Dropping four characters removes "/usr": /usr/lib/x86_64-linux-gnu/libz.so.1 becomes
        // /lib/x86_64-linux-gnu/libz.so.1. The other branch tests for "/lib" without a slash after
        // it so that /lib64 is covered too.
        if (path.startsWith(QStringLiteral("/usr/lib/")))
            names.append(path.mid(4));
        else if (path.startsWith(QStringLiteral("/lib")))
            names.append(QStringLiteral("/usr") + path);
        packaging::ToolResult owner;
        // The first name dpkg knows wins. When none is known, owner keeps the last failure, which
        // the check after the loop reports.
        for (const QString &name : names) {
            owner = packaging::runTool(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), name});
            if (owner.succeeded())
                break;
        }
        QVERIFY2(owner.succeeded(), qPrintable(owner.describe(QStringLiteral("dpkg-query -S ") + path)));
        // The answer reads "libqt6widgets6:amd64: /usr/lib/...", so the text before the first
        // colon is the bare package name, the form packageNames() produces.
        const QString package = owner.output.section(QLatin1Char(':'), 0, 0).trimmed();
        QVERIFY2(depends.contains(package),
                 qPrintable(QStringLiteral("%1 comes from %2, which Depends does not name (Depends: %3)")
                                .arg(library, package, field(control(), QStringLiteral("Depends")))));
    }
}

void DebPackageTest::contentsLieUnderUsrWithTheirDesktopFiles()
{
    const packaging::ToolResult listing =
        packaging::runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_package});
    QVERIFY2(listing.succeeded(), qPrintable(listing.describe(QStringLiteral("dpkg-deb --contents"))));
    QStringList paths;
    for (const QString &line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A listing line holds mode, owner/group, size, date, time and path, hence at least six
        // columns. Skipping empty parts absorbs the padding before the size.
        const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 6, qPrintable(line));
        // dpkg takes over the owners recorded in the archive, so files recorded under the building
        // user's name would not belong to root once installed.
        QCOMPARE(columns.at(1), QStringLiteral("root/root"));
        const QString path = columns.last();
        // Folders are listed with a trailing slash, so "./usr/" itself passes as well, while an
        // entry such as "./etc/" fails.
        QVERIFY2(path == QLatin1String("./") || path.startsWith(QStringLiteral("./usr/")), qPrintable(path));
        paths.append(path);
    }
    for (const QString &expected :
         {QStringLiteral("./usr/bin/velnora"), QStringLiteral("./usr/share/applications/velnora.desktop"),
          QStringLiteral("./usr/share/icons/hicolor/256x256/apps/velnora.png"),
          QStringLiteral("./usr/share/icons/hicolor/scalable/apps/velnora.svg"),
          QStringLiteral("./usr/share/man/man1/velnora.1.gz"),
          QStringLiteral("./usr/share/doc/velnora/copyright"),
          QStringLiteral("./usr/share/doc/velnora/changelog.gz")}) {
        QVERIFY2(paths.contains(expected), qPrintable(QStringLiteral("the package lacks %1").arg(expected)));
    }
    QCOMPARE(paths.filter(QRegularExpression(QStringLiteral("^\\./usr/share/metainfo/.+\\.metainfo\\.xml$")))
                 .size(),
             1);
    // The desktop database and the icon cache only look at the system's folders.
    QVERIFY(paths.filter(QStringLiteral("/usr/local/")).isEmpty());
    // Reads the unpacked tree, since the loop above collected paths and not the mode column.
    QVERIFY(QFileInfo(m_root + QStringLiteral("/usr/bin/velnora")).isExecutable());
}

void DebPackageTest::lintianFindsNoErrors()
{
    if (!packaging::hasTool(QStringLiteral("lintian")))
        QSKIP("lintian is not installed");
    // A display limit of 0 means no limit; otherwise lintian may suppress repeated tags and the
    // list of errors would be incomplete.
    const packaging::ToolResult lintian = packaging::runTool(
        QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_package});
    // Does not use succeeded(), because findings can give a non-zero exit code. The lines are
    // sorted first, so that errors are reported by name; warnings are logged and do not fail the
    // test.
    QVERIFY2(lintian.started && lintian.finished, qPrintable(lintian.describe(QStringLiteral("lintian"))));
    QStringList errors;
    for (const QString &line : lintian.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("E: ")))
            errors.append(line);
        else if (line.startsWith(QStringLiteral("W: ")))
            qWarning("lintian: %s", qPrintable(line));
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // Exit code 2 is lintian's own failure, not a finding about the package.
    QVERIFY2(lintian.exitCode == 0 || lintian.exitCode == 1,
             qPrintable(lintian.describe(QStringLiteral("lintian"))));
}

void DebPackageTest::unpackedProgramStartsAndEndsOnSigterm()
{
    QTemporaryDir run;
    QVERIFY(run.isValid());
    // Left for the program to create. runUntilTerminated() takes the appearance of settings.ini in
    // it as the sign that the editor is up, so a used folder would end that wait too early.
    const QString dataDir = run.filePath(QStringLiteral("data"));
    const QString sample = run.filePath(QStringLiteral("hello.py"));
    {
        // The block closes the file, and so flushes it, before the editor is started on it.
        QFile file(sample);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("print('hello')\n");
    }
    QProcessEnvironment environment = packaging::cleanEnvironment();
    // cleanEnvironment() has removed this variable, so it must be set afterwards; it points the
    // editor at the temporary folder.
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir);
    const QString runtime = run.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    // The XDG specification requires the runtime directory to be accessible to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QString error;
    QVERIFY2(packaging::runUntilTerminated(m_root + QStringLiteral("/usr/bin/velnora"), sample, dataDir,
                                           environment, &error),
             qPrintable(error));
    // The window closed the regular way: it wrote its session on the way out.
    QCOMPARE(packaging::sessionFiles(dataDir), QStringList{sample});
}

// No GUI application is needed here: the editor runs as a process of its own, on the offscreen
// platform that runUntilTerminated() sets.
QTEST_GUILESS_MAIN(DebPackageTest)
#include "tst_debpackage.moc"
