#pragma once

// What session tests compare of a window's tabs: a tab the way a user sees it, before
// closing and after the next start.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <QString>
#include <QStringDecoder>
#include <QTest>

namespace sessiontest {

// The editor's text exactly, a leading U+FEFF included (QString::fromUtf8 drops it).
inline QString textOf(velnora::Editor *editor)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(editor->utf8Text());
}

struct TabView
{
    QString path;
    int untitledNumber = 0;
    QString text;
    int line = 0;
    int index = 0;
    int firstLine = 0;
    QString encoding;
    bool bom = false;
    int eol = 0;
    QString language;
    bool modified = false;
    QList<int> bookmarks;

    bool operator==(const TabView &other) const = default;
};

inline TabView viewOf(velnora::Editor *editor)
{
    TabView view;
    view.path = editor->filePath();
    view.untitledNumber = editor->untitledNumber();
    view.text = textOf(editor);
    editor->getCursorPosition(&view.line, &view.index);
    view.firstLine = editor->firstVisibleLine();
    view.encoding = editor->encodingName();
    view.bom = editor->hasBom();
    view.eol = editor->eolMode();
    view.language = editor->languageOverride();
    view.modified = editor->isModified();
    view.bookmarks = editor->bookmarkLines();
    return view;
}

inline QList<TabView> viewsOf(const velnora::MainWindow &window)
{
    QList<TabView> views;
    for (velnora::Editor *editor : window.editors())
        views.append(viewOf(editor));
    return views;
}

inline QString bookmarkText(const TabView &view)
{
    QStringList lines;
    for (const int line : view.bookmarks)
        lines.append(QString::number(line));
    return lines.isEmpty() ? QStringLiteral("none") : lines.join(u',');
}

// Failures print the tab the way a user would describe it.
inline char *toString(const TabView &view)
{
    return QTest::toString(
        QStringLiteral(
            "{path \"%1\", untitled %2, caret %3:%4, first line %5, %6 bom %7, eol %8, language \"%9\", "
            "modified %10, bookmarks %11, text \"%12\"}")
            .arg(view.path)
            .arg(view.untitledNumber)
            .arg(view.line)
            .arg(view.index)
            .arg(view.firstLine)
            .arg(view.encoding)
            .arg(view.bom)
            .arg(view.eol)
            .arg(view.language)
            .arg(view.modified)
            .arg(bookmarkText(view))
            .arg(view.text.left(200)));
}

// Fails the test later if any box opens, and closes it so the test does not hang.
inline void forbidBoxes(bool *boxShown)
{
    testsupport::onNextModal(
        [boxShown](QWidget *modal) {
            *boxShown = true;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        },
        1500);
}

inline QString sessionText(const velnora::MainWindow &window)
{
    auto *label = window.statusBar()->findChild<QLabel *>(QStringLiteral("sessionLabel"));
    return label ? label->text() : QStringLiteral("<no session label>");
}

} // namespace sessiontest
