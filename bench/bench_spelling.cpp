// Spell checking a screen of text while typing at ten keys a second: the worst turn of the
// event loop (a key, a paint or a slice of checking, whichever is longest) and the worst key
// with its repaint, with the marker on and off. The target is 16 ms for both, so that no
// keystroke waits longer than a frame. Then the first pass over a screen (every word asked of
// the dictionary, after reading it) and a later one (the verdicts kept); their longest turn
// includes the repaint that shows the new marks.
//   bench_spelling

#include "editor/editor.h"
#include "editor/spellmarker.h"
#include "mainwindow/mainwindow.h"
#include "spelling/spellchecker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velnora;

namespace {

// German prose with a misspelt word in every line or so, long enough to fill any screen.
QByteArray prose()
{
    const char *lines[] = {
        "Der Editor prüft die Rechtschreibung nur in den sichtbaren Zeilen und einem Rand darum.",
        "Ein Fehlr in dieser Zeile wird rot unterstrichen, sobald das Tippen eine Pause macht.",
        "Wörter wie Dampfschifffahrtsgesellschaft und Donaudampfschiff sind zusammengesetzt.",
        "Die Vorschläge erscheinen im Kontextmenü, zusammen mit Ignorieren und Hinzufügen.",
        "Manche Zeilen enthalten Bezeichner wie setValue oder read_file und die Zahl 42.",
        "Hier steht ein weiteres Wort mit Tippfeler, damit der Prüfer etwas zu tun bekommt.",
    };
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += QByteArray(lines[i % 6]) + '\n';
    return text;
}

// As a keyboard sends it; QTest's key clicks know no umlauts.
void typeCharacter(QWidget *widget, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(widget, &release);
}

struct Figures
{
    double worstTurnMs = 0;
    double worstKeyMs = 0;
    double medianKeyMs = 0;
    int passes = 0;
};

Figures typeAtTenKeysASecond(MainWindow &window, const QString &language, int keys)
{
    Editor *editor = window.currentEditor();
    SpellMarker *marker = SpellMarker::of(editor);
    marker->setLanguage(language, true);
    Figures figures;
    QObject::connect(marker, &SpellMarker::passFinished, marker, [&figures] { ++figures.passes; });
    // Type into the middle of the screen.
    editor->setCursorPosition(20, 10);
    editor->setFocus();

    QEventLoop loop;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    // A timer of no interval runs once in every turn of the loop: the gap between two of its
    // runs is the longest thing the loop did in between.
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        figures.worstTurnMs = std::max(figures.worstTurnMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    const QString typed = QStringLiteral("Ein neuer Satz mit Fehlrn und Wörtern, die der Prüfer ansieht. ");
    std::vector<double> keyMs;
    int sent = 0;
    QTimer typist;
    typist.setInterval(100);
    QObject::connect(&typist, &QTimer::timeout, &loop, [&] {
        QElapsedTimer clock;
        clock.start();
        if (sent % 60 == 59)
            QTest::keyClick(editor, Qt::Key_Return);
        else
            typeCharacter(editor, typed.at(sent % typed.size()));
        editor->viewport()->repaint();
        keyMs.push_back(clock.nsecsElapsed() / 1e6);
        if (++sent == keys)
            loop.quit();
    });
    // Let what opening the window left settle before measuring.
    QTest::qWait(300);
    sinceTurn.restart();
    heartbeat.start();
    typist.start();
    loop.exec();
    std::sort(keyMs.begin(), keyMs.end());
    figures.worstKeyMs = keyMs.back();
    figures.medianKeyMs = keyMs[keyMs.size() / 2];
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (!SpellChecker::dictionaryExists(QStringLiteral("de_DE"))) {
        std::printf("the German dictionary is not installed (Debian package hunspell-de-de)\n");
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prose.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(prose()) < 0)
        return 1;
    file.close();

    for (const QString &language : {QStringLiteral("de_DE"), QString()}) {
        MainWindow window(dir.filePath(QStringLiteral("data-%1").arg(language.isEmpty() ? "off" : "on")));
        window.resize(1400, 1000);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || !window.openFile(path))
            return 1;
        const Figures figures = typeAtTenKeysASecond(window, language, 100);
        std::printf("marker %-3s  100 keys at 10/s: worst turn %5.1f ms, worst key+paint %5.1f ms, "
                    "median %4.1f ms, %d passes\n",
                    language.isEmpty() ? "off" : "on", figures.worstTurnMs, figures.worstKeyMs,
                    figures.medianKeyMs, figures.passes);
        std::fflush(stdout);
    }

    // The first pass over a screen asks the dictionary every word; later ones ask the kept
    // verdicts.
    MainWindow window(dir.filePath(QStringLiteral("data-first")));
    window.resize(1400, 1000);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.openFile(path))
        return 1;
    SpellMarker *marker = SpellMarker::of(window.currentEditor());
    marker->setLanguage(QString(), true);
    for (const bool first : {true, false}) {
        QElapsedTimer clock;
        clock.start();
        if (first) {
            marker->setLanguage(QStringLiteral("de_DE"), true);
            // Reading the dictionary is measured apart from checking with it.
            marker->isActive();
            std::printf("reading the German dictionary: %lld ms\n", clock.restart());
        } else
            marker->schedule();
        double worstTurnMs = 0;
        QEventLoop loop;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
            worstTurnMs = std::max(worstTurnMs, sinceTurn.nsecsElapsed() / 1e6);
            sinceTurn.restart();
        });
        QObject::connect(marker, &SpellMarker::passFinished, &loop, &QEventLoop::quit);
        heartbeat.start();
        if (!marker->isIdle())
            loop.exec();
        std::printf("%s pass over a screen and %d lines each side: %lld ms, the longest turn %.1f ms\n",
                    first ? "first" : "later", SpellMarker::marginLines, clock.elapsed(), worstTurnMs);
    }
    return 0;
}
