// Ctrl+click and Alt+drag with a real mouse on the built program: the component reads the
// modifiers of a mouse press in its own way on X11, so only real events show what a user gets.
#include "xvfb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int lineCount = 80;
// A line grows to 301 characters when a caret types a Z into it, and falls below 300 when the Z
// replaces a selected stretch of two or more columns; the test tells the two cases apart by this
// length.
constexpr int lineLength = 300;

// A file that cannot be opened gives an empty list, so the polling caller sees no Z and looks
// again. The empty piece after the last line break is dropped, which makes 80 written lines come
// back as 80.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class MouseCaretsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
            QSKIP("Xvfb or xdotool is not installed");
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }
    // Runs after each data row, a failed one too, so a program left behind by a check that
    // returned early is still ended.
    void cleanup() { testsupport::killAndDelete(&m_processes); }

    void modifiersOfTheMouseMakeCaretsAndRectangles_data();
    void modifiersOfTheMouseMakeCaretsAndRectangles();

private:
    testsupport::Xvfb m_server;
    QList<QProcess *> m_processes;
};

void MouseCaretsTest::modifiersOfTheMouseMakeCaretsAndRectangles_data()
{
    // The mouse goes from a point 40 % down the window to one 60 % down (and 60 pixels to
    // the right for a drag), both inside a text of long lines of x.
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<bool>("drag");
    QTest::addColumn<int>("minimumLinesTyped");
    QTest::addColumn<bool>("rectangle");
    QTest::newRow("Ctrl+click adds a caret: Z lands on both lines") << "ctrl" << false << 2 << false;
    QTest::newRow("Alt+drag selects a rectangle: Z replaces it on every line") << "alt" << true << 3 << true;
}

void MouseCaretsTest::modifiersOfTheMouseMakeCaretsAndRectangles()
{
    QFETCH(QString, modifier);
    QFETCH(bool, drag);
    QFETCH(int, minimumLinesTyped);
    QFETCH(bool, rectangle);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lines.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < lineCount; ++i)
            file.write(QByteArray(lineLength, 'x') + '\n');
    }
    {
        // The inner block destroys the settings object, which writes its values to disk before the
        // program is started with this directory in VELNORA_DATA_DIR.
        QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
        settings.setValue("editor/autoComplete", false);
    }

    auto *process = new QProcess;
    // Listed before the first check on it, because a failing QVERIFY returns from this function at
    // once and cleanup() can end only what the list holds.
    m_processes.append(process);
    QProcessEnvironment environment = m_server.environment();
    environment.insert("VELNORA_DATA_DIR", dir.path());
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(VELNORA_BINARY), {"--new-instance", path});
    QVERIFY(process->waitForStarted(10000));
    const QString window = testsupport::waitForWindow(m_server, process->processId());
    QVERIFY2(!window.isEmpty(), "no window appeared");
    QVERIFY(testsupport::focusWindow(m_server, window));

    QString geometry;
    QVERIFY(testsupport::xdotool(m_server, {"getwindowgeometry", "--shell", window}, &geometry));
    const int width = QRegularExpression("WIDTH=(\\d+)").match(geometry).captured(1).toInt();
    const int height = QRegularExpression("HEIGHT=(\\d+)").match(geometry).captured(1).toInt();
    QVERIFY2(width > 400 && height > 400, qPrintable(geometry));
    const QString x1 = QString::number(width / 2);
    // Points count from the window's corner, as mousemove gets --window. In a window 600 pixels
    // high the two heights are 240 and 360.
    const QString y1 = QString::number(height * 4 / 10);
    const QString x2 = QString::number(width / 2 + (drag ? 60 : 0));
    const QString y2 = QString::number(height * 6 / 10);

    const auto run = [this](const QStringList &arguments) {
        return testsupport::xdotool(m_server, arguments);
    };
    if (drag) {
        // A press right after a click at the same place would be a double click.
        QVERIFY(run({"mousemove", "--window", window, x1, y1, "keydown", modifier, "mousedown", "1"}));
        QVERIFY(run({"mousemove", "--window", window, x2, y2}));
        QVERIFY(run({"mouseup", "1", "keyup", modifier}));
    } else {
        QVERIFY(run({"mousemove", "--window", window, x1, y1, "click", "1"}));
        QVERIFY(run(
            {"keydown", modifier, "mousemove", "--window", window, x2, y2, "click", "1", "keyup", modifier}));
    }
    // The result is judged by the saved file, as the editor runs in another process; the save ends
    // at an unknown time, hence the polling below.
    QVERIFY(run({"key", "Z", "ctrl+s"}));
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(path).join(QString()).contains(QLatin1Char('Z')), 10000);

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), lineCount);
    QList<int> columns;
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('Z'))) {
            QCOMPARE(line.count(QLatin1Char('Z')), 1);
            columns.append(int(line.indexOf(QLatin1Char('Z'))));
            // With added carets a line has 301 characters and the comparison is false, as the
            // row's rectangle flag is; a 60 pixel wide rectangle replaced by one Z leaves fewer
            // than 300.
            QCOMPARE(line.size() < lineLength, rectangle);
        }
    }
    // This check must come before constFirst() below, which needs a list that is not empty.
    QVERIFY2(columns.size() >= minimumLinesTyped, qPrintable(QString::number(columns.size())));
    // Carets and a rectangle alike stand in one column here.
    QCOMPARE(columns.count(columns.constFirst()), columns.size());
}

QTEST_MAIN(MouseCaretsTest)
#include "tst_mousecarets.moc"
