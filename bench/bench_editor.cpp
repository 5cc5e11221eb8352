// Load and text-tool timings of the editor widget on large documents. Prints its figures;
// run it by hand (QT_QPA_PLATFORM=offscreen bench_editor).
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "processmemory.h"
#include "text/texttools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace velnora;
using namespace velnora::bench;

namespace {

// Decimal, so 100 * megabyte is 100,000,000 bytes. The type matters too: a QTest row must be given
// exactly the type of its column, and the size columns are qint64.
constexpr qint64 megabyte = 1000 * 1000;

// A log of realistic lines with an umlaut now and then, so the UTF-8 check sees more than ASCII.
bool writeLog(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    chunk.reserve(8 * 1024 * 1024);
    qint64 written = 0;
    int line = 0;
    while (written < size) {
        chunk.clear();
        // A chunk ends with the first line that reaches 8 MiB, so it is slightly larger than that.
        // The line counter runs on across chunks, which keeps the request numbers rising through
        // the file.
        while (chunk.size() < 8 * 1024 * 1024) {
            chunk.append("2024-03-01 12:34:56.789 INFO  [worker-");
            chunk.append(QByteArray::number(line % 32));
            chunk.append("] request ");
            chunk.append(QByteArray::number(line));
            chunk.append(line % 50 == 0 ? " für Müller handled in 12 ms\n"
                                        : " handled in 12 ms, status=200\n");
            if (line % 7 == 0)
                chunk.append("\n");
            // 91 is a multiple of 7, so these two come on top of the blank line added above and
            // make a run of three. They are the runs that reducing blank lines to one has to
            // shorten.
            if (line % 91 == 0)
                chunk.append("\n\n");
            ++line;
        }
        // Cuts the last chunk so that the file has exactly the size asked for, which
        // loadsLargeLogs compares with the loaded length. For 100 MB, eleven chunks go out whole
        // and the twelfth in part.
        const qint64 take = qMin<qint64>(chunk.size(), size - written);
        if (file.write(chunk.constData(), take) != take)
            return false;
        written += take;
    }
    return true;
}

// Types at the end, then at the start of the document, with the status-bar query of each key.
void typeAndReport(Editor *editor, const char *where)
{
    for (bool atEnd : {true, false}) {
        editor->SendScintilla(atEnd ? QsciScintillaBase::SCI_DOCUMENTEND
                                    : QsciScintillaBase::SCI_DOCUMENTSTART);
        // Lets the jump and its repaint finish first, so that they are not charged to the first
        // key.
        QCoreApplication::processEvents();
        QList<double> times;
        QElapsedTimer timer;
        for (int i = 0; i < 100; ++i) {
            timer.start();
            QTest::keyClick(editor, 'x');
            editor->codePointAtCursor();
            QCoreApplication::processEvents();
            // Taken from nanoseconds because elapsed() gives whole milliseconds, too coarse for a
            // single key.
            times.append(timer.nsecsElapsed() / 1e6);
        }
        // Once sorted, the entry at index 50 of the 100 serves as the median and the last is the
        // slowest.
        std::sort(times.begin(), times.end());
        // The size is fixed in the message, so callers must pass a document of 100 MB, as both do.
        qInfo("%s: typing at the %s of 100 MB: median %.2f ms, slowest %.2f ms per key", where,
              atEnd ? "end" : "start", times.at(times.size() / 2), times.last());
    }
}

// Takes memory in KiB and prints it divided by 1024: a peak of 307200 over a base of 102400 is
// shown as 300, 200 above the start.
void report(const char *what, qint64 ms, qint64 peakKiB, qint64 baseKiB)
{
    qInfo("%-44s %6lld ms   peak RSS %6lld MB (above start: %lld MB)", what, ms, peakKiB / 1024,
          (peakKiB - baseKiB) / 1024);
}

} // namespace

class BenchEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }
    void loadsLargeLogs_data();
    void loadsLargeLogs();
    void typesInALargeDocument();
    void opensALargeLogInTheMainWindow();
    void runsTextToolsOnALargeDocument_data();
    void runsTextToolsOnALargeDocument();

private:
    // Shared by all tests and removed with the object. The log for the text tools stays in it from
    // one data row to the next.
    QTemporaryDir m_dir;
};

void BenchEditor::loadsLargeLogs_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("100 MB") << 100 * megabyte;
    QTest::newRow("500 MB") << 500 * megabyte;
}

void BenchEditor::loadsLargeLogs()
{
    QFETCH(qint64, size);
    const QString path = m_dir.filePath(QStringLiteral("bench-%1.log").arg(size));
    QVERIFY(writeLog(path, size));

    auto *editor = new Editor;
    // VmHWM is the high-water mark of the whole process, so the peak is reset right before the
    // load. Otherwise an earlier and higher peak would be reported as this one's.
    resetPeak();
    const qint64 base = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QString error;
    QVERIFY2(editor->loadFile(path, &error), qPrintable(error));
    const qint64 ms = timer.elapsed();
    report(qPrintable(QStringLiteral("Editor::loadFile %1").arg(QTest::currentDataTag())), ms,
           statusKiB("VmHWM:"), base);
    // The length counts UTF-8 bytes, so it equals the file size only if loading kept every byte,
    // the two-byte "ü" included.
    QCOMPARE(qint64(editor->componentLength()), size);

    timer.restart();
    QVERIFY(editor->saveToFile(path, &error));
    qInfo("%-44s %6lld ms", "Editor::saveToFile, unchanged", timer.elapsed());
    delete editor;
    // Removed at once so that the 100 MB and 500 MB files do not lie on the disk together.
    QFile::remove(path);
}

void BenchEditor::typesInALargeDocument()
{
    const QString path = m_dir.filePath(QStringLiteral("typing.log"));
    QVERIFY(writeLog(path, 100 * megabyte));
    Editor editor;
    editor.resize(1000, 700);
    editor.show();
    // An editor that is not on screen would not be painted, and the time per key would miss the
    // drawing.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.loadFile(path));
    typeAndReport(&editor, "Editor");
}

void BenchEditor::opensALargeLogInTheMainWindow()
{
    const QString path = m_dir.filePath(QStringLiteral("window.log"));
    QVERIFY(writeLog(path, 100 * megabyte));
    QTemporaryDir dataDir;
    qputenv("VELNORA_DATA_DIR", QFile::encodeName(dataDir.path()));
    MainWindow window(dataDir.path());
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    resetPeak();
    const qint64 base = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(window.openFile(path));
    // The first paint of the new tab belongs to the opening.
    window.repaint();
    QCoreApplication::processEvents();
    const qint64 ms = timer.elapsed();
    report("MainWindow::openFile 100 MB, first paint", ms, statusKiB("VmHWM:"), base);

    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    typeAndReport(editor, "MainWindow");
    // The typing left the document modified. Clearing the flag lets the window close without
    // unsaved changes.
    editor->setModified(false);
    window.close();
}

void BenchEditor::runsTextToolsOnALargeDocument_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<qint64>("selection"); // 0: the tool's own choice of lines
    QTest::newRow("remove blank lines") << QStringLiteral("drop") << qint64(0);
    QTest::newRow("reduce blank lines to 1") << QStringLiteral("limit") << qint64(0);
    QTest::newRow("remove line breaks, all selected") << QStringLiteral("strip") << 50 * megabyte;
    QTest::newRow("line breaks to spaces, all selected") << QStringLiteral("spaces") << 50 * megabyte;
    QTest::newRow("line breaks to spaces, 1 MB selected") << QStringLiteral("spaces") << megabyte;
}

void BenchEditor::runsTextToolsOnALargeDocument()
{
    QFETCH(QString, tool);
    QFETCH(qint64, selection);
    const QString path = m_dir.filePath(QStringLiteral("tools.log"));
    // Only the first row writes the file; the later ones load the same one, as nothing here saves
    // to it.
    if (!QFile::exists(path))
        QVERIFY(writeLog(path, 50 * megabyte));
    Editor editor;
    QVERIFY(editor.loadFile(path));
    const QByteArray before = editor.utf8Text();

    Editor::Transformation transformation;
    // The same function object serves the bare run and the run through the editor, so the two
    // figures can be compared. "strip" and "spaces" share the last branch and differ only in the
    // captured flag.
    if (tool == QLatin1String("drop"))
        transformation = [](const QString &text) { return TextTools::dropBlankLines(text, true); };
    else if (tool == QLatin1String("limit"))
        transformation = [](const QString &text) { return TextTools::limitBlankLineRuns(text, 1, true); };
    else
        transformation = [withSpaces = tool == QLatin1String("spaces")](const QString &text) {
            return TextTools::stripLineBreaks(text, withSpaces);
        };

    QElapsedTimer timer;
    {
        // The selection is a number of bytes, so it is cut from the UTF-8 text before decoding,
        // and the clock starts only after that. The enclosing block frees the decoded text and the
        // result before the memory baseline is read.
        const QString text = QString::fromUtf8(before.first(selection > 0 ? selection : before.size()));
        timer.start();
        const TextTools::Result result = transformation(text);
        qInfo("%-44s %6lld ms (%d changes)",
              qPrintable(QStringLiteral("%1: the tool alone").arg(QTest::currentDataTag())), timer.elapsed(),
              result.count);
    }

    resetPeak();
    const qint64 base = statusKiB("VmRSS:");
    timer.start();
    int count = 0;
    if (selection == 0) {
        count = editor.transformLines(transformation);
    } else {
        // Scintilla positions are byte offsets, so this selects the same bytes the bare tool was
        // given.
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, long(selection));
        count = editor.transformSelection(transformation);
    }
    const qint64 ms = timer.elapsed();
    report(qPrintable(QStringLiteral("  through the editor")), ms, statusKiB("VmHWM:"), base);
    QVERIFY(count > 0);

    timer.restart();
    editor.undo();
    qInfo("%-44s %6lld ms", "  undo", timer.elapsed());
    // A single undo must bring back the whole text and leave nothing more to undo. The tool
    // therefore has to make its change as one undo step, and loading must not leave a step of its
    // own.
    QVERIFY(editor.utf8Text() == before);
    QVERIFY(!editor.isUndoAvailable());
}

QTEST_MAIN(BenchEditor)

#include "bench_editor.moc"
