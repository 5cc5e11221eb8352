#pragma once

// A long line, and the keys whose time in it, shown in rows, matters, measured the same way by the
// long-line test (against a generous bound) and by bench_responsiveness (the figure).

#include "editor/editor.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>

namespace longlinekeys {

// Minified JSON of about the given size on one line, with characters of two, three and four
// UTF-8 bytes in every record.
inline QByteArray minifiedJson(qsizetype bytes)
{
    const QByteArray record(
        "{\"id\":12345,\"name\":\"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80\",\"v\":[1.50,2e3]},");
    QByteArray text("[");
    text.reserve(bytes + record.size());
    while (text.size() < bytes)
        text += record;
    text += "{}]";
    return text;
}

struct Key
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

inline constexpr Key keys[] = {{"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
                               {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
                               {"typing", Qt::Key_X, Qt::NoModifier},
                               {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
                               // A new line moves the line of every cut after it.
                               {"Enter", Qt::Key_Return, Qt::NoModifier}};

// The longest of 40 presses of the key, each with its repaint and the events it leaves.
inline qint64 worstOf40(velnora::Editor *editor, const Key &key, qsizetype lineBytes)
{
    qint64 worst = 0;
    for (int i = 0; i < 40; ++i) {
        // Typing happens in the middle of the line, where the rows after it move.
        if (key.key == Qt::Key_X && i == 0)
            editor->setCursorLineIndex(0, int(lineBytes / 3));
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(editor, key.key, key.modifiers);
        editor->repaint();
        QApplication::processEvents();
        worst = qMax(worst, clock.elapsed());
    }
    return worst;
}

} // namespace longlinekeys
