/*
 * Starts the built program as a child process and checks its command line from outside: the
 * printed text, the exit code and what appears in the data directory. runProgram serves the cases
 * that print and end, while the "--" case drives its own QProcess because that program has to keep
 * running until it is told to stop. Each run gets a data directory inside a fresh temporary one,
 * passed through VELNORA_DATA_DIR.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The built program run as a user runs it from a terminal, without a display unless the
// test gives it one.
struct Run
{
    // Stays -1 when the program did not start, hung or crashed, so a comparison with 0 fails.
    int exitCode = -1;
    QByteArray out;
};

Run runProgram(const QStringList &arguments, const QString &dataDir)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited platform such as "offscreen" would let a window open unnoticed and hide that
    // printing had come to depend on one.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELNORA_BINARY), arguments);
    Run run;
    // Ten seconds bound a program that opens a window instead of printing. The second wait lets
    // the killed child end before its QProcess is destroyed.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // QProcess gives a meaningful exit code after a normal exit, not after a crash.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    return run;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersionPrintAndExit_data();
    void helpAndVersionPrintAndExit();
    void doubleDashOpensAFileNamedLikeAnOption();
};

void CommandLineTest::helpAndVersionPrintAndExit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // lines the output holds; "@" is the data directory

    // Each entry is compared with the start of a printed line, so the text after "
    // VELNORA_DATA_DIR  " may change without breaking the test.
    const QStringList usage = {"Usage: velnora [--new-instance] [--] [FILE...]", "  VELNORA_DATA_DIR  ",
                               "  This start uses: @"};
    QTest::newRow("help") << QStringList{"--help"} << usage;
    QTest::newRow("help among files opens nothing")
        << QStringList{"a.txt", "--new-instance", "--help"} << usage;
    QTest::newRow("version") << QStringList{"--version"} << QStringList{"Velnora " VELNORA_VERSION};
}

void CommandLineTest::helpAndVersionPrintAndExit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Just the path is formed here; the directory is not created, so the last check sees what the
    // program itself wrote.
    const QString dataDir = dir.filePath(QStringLiteral("data"));

    const Run run = runProgram(arguments, dataDir);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromLocal8Bit(run.out).split(QLatin1Char('\n'));
    // Iterates by value, because the "@" is replaced in the copy.
    for (QString line : expected) {
        line.replace(QLatin1Char('@'), QDir::toNativeSeparators(dataDir));
        const bool found = std::any_of(lines.begin(), lines.end(),
                                       [&](const QString &printed) { return printed.startsWith(line); });
        QVERIFY2(found, qPrintable(line + QLatin1String(" not in:\n") + QString::fromLocal8Bit(run.out)));
    }
    QVERIFY(run.out.endsWith('\n'));
    // Printing help starts no window, so nothing is written to the data directory.
    QVERIFY(!QFileInfo::exists(dataDir + QStringLiteral("/session")));
}

void CommandLineTest::doubleDashOpensAFileNamedLikeAnOption()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("--help")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello\n");
    file.close();
    const QString dataDir = dir.filePath(QStringLiteral("data"));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir);
    process.setProcessEnvironment(environment);
    // Makes the bare argument "--help" resolve to the file written above.
    process.setWorkingDirectory(dir.path());
    // "--new-instance" has to precede "--", since what follows "--" is taken as a file name.
    process.start(QStringLiteral(VELNORA_BINARY),
                  {QStringLiteral("--new-instance"), QStringLiteral("--"), QStringLiteral("--help")});
    QVERIFY(process.waitForStarted());
    // A window runs instead of a printed usage; ending it keeps its tabs in the session.
    QVERIFY(!process.waitForFinished(2000));
    QVERIFY(process.readAllStandardOutput().isEmpty());
    // On Unix this sends SIGTERM, which the program must answer with an orderly end and exit code
    // 0.
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);

    QFile session(dataDir + QStringLiteral("/session/session.json"));
    QVERIFY(session.open(QIODevice::ReadOnly));
    QVERIFY2(session.readAll().contains(QFileInfo(file).absoluteFilePath().toUtf8()), "no tab for --help");
}

// The windows belong to the child process, so the test itself manages without a GUI application.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
