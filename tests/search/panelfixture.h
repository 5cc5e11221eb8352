/*
 * Lets a test drive a search panel without a main window. The panel asks for the current editor
 * and the list of editors through callbacks, and reports an editor it wants in front the same way;
 * Bench answers from its own fields and logs each activation. Tests fill the panel's child widgets
 * by object name, start a search, then compare selections and result rows as plain strings.
 */
#pragma once

// A search panel over editors that the test owns, wired like the main window wires it, and
// helpers to read what it did.

#include "editor/editor.h"
#include "search/resultrows.h"
#include "search/searchpanel.h"

#include <Qsci/qsciscintillabase.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace panelfixture {

using namespace velnora;

// Bits that can be joined: MatchCase | Regex is 5, which setSearch turns into two checked boxes
// and an unchecked wholeWordBox.
enum Option { Plain = 0, MatchCase = 1, WholeWord = 2, Regex = 4 };

// A panel over editors that the test owns, wired like the main window wires it.
class Bench
{
public:
    Bench()
    {
        // The callbacks capture this, so the Bench has to stay at one address for as long as the
        // panel can call them.
        SearchPanel::Callbacks callbacks;
        callbacks.currentEditor = [this] { return current; };
        callbacks.allEditors = [this] {
            QList<Editor *> list;
            for (const auto &editor : editors) {
                // closeEditor leaves an empty slot behind, which must not reach the panel as a
                // null editor.
                if (editor)
                    list.append(editor.get());
            }
            return list;
        };
        callbacks.activateEditor = [this](Editor *editor) {
            current = editor;
            activations.append(editor);
        };
        panel.setCallbacks(std::move(callbacks));
    }

    Editor *addEditor(const QString &text)
    {
        editors.push_back(std::make_unique<Editor>());
        Editor *editor = editors.back().get();
        // Slots are not erased on close, so the size keeps growing and no number is given twice.
        editor->setUntitledNumber(int(editors.size()));
        editor->setTextSilently(text);
        if (!current)
            current = editor;
        return editor;
    }

    void closeEditor(Editor *editor)
    {
        // Resetting the slot destroys the editor; pointers to it in activations stay and may then
        // be compared but not dereferenced.
        for (auto &owned : editors) {
            if (owned.get() == editor)
                owned.reset();
        }
        if (current == editor)
            current = nullptr;
    }

    // Gives null when no child has both this name and type T, and the helpers below dereference
    // the result unchecked.
    template<typename T>
    T *child(const char *name)
    {
        return panel.findChild<T *>(QLatin1String(name));
    }

    // Sets every field on each call, so options or a replacement left out are cleared rather than
    // kept from the previous search.
    void setSearch(const QString &search, int options = Plain, const QString &replacement = QString())
    {
        child<QLineEdit>("searchField")->setText(search);
        child<QLineEdit>("replaceField")->setText(replacement);
        child<QCheckBox>("matchCaseBox")->setChecked(options & MatchCase);
        child<QCheckBox>("wholeWordBox")->setChecked(options & WholeWord);
        child<QCheckBox>("regexBox")->setChecked(options & Regex);
    }
    void setScope(int scope) { child<QComboBox>("scopeBox")->setCurrentIndex(scope); }
    void click(const char *button) { child<QPushButton>(button)->click(); }
    QString summary() { return child<QLabel>("summaryLabel")->text(); }
    QTreeWidget *tree() { return child<QTreeWidget>("resultsTree"); }

    SearchPanel panel;
    std::vector<std::unique_ptr<Editor>> editors;
    Editor *current = nullptr;
    QList<Editor *> activations;
};

// Start and end are Scintilla positions, which count bytes, not characters.
inline QPair<int, int> selection(Editor *editor)
{
    return {int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)),
            int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND))};
}

inline void select(Editor *editor, int start, int end)
{
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), long(end));
}

inline QString text(Editor *editor)
{
    return QString::fromUtf8(editor->utf8Text());
}

inline QStringList treeLines(QTreeWidget *tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *document = tree->topLevelItem(i);
        lines.append(document->text(0));
        for (int j = 0; j < document->childCount(); ++j)
            lines.append(document->child(j)->text(0));
    }
    return lines;
}

// The tree's rows as treeLines gives them, with the marked hits of a line in brackets.
inline QStringList markedLines(QTreeWidget *tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *document = tree->topLevelItem(i);
        lines.append(document->text(0));
        for (int j = 0; j < document->childCount(); ++j) {
            QTreeWidgetItem *row = document->child(j);
            QString text = row->text(0);
            const auto marks = velnora::ResultRows::marksOf(row);
            // Going from the last mark to the first keeps earlier offsets valid, given marks in
            // ascending order. For "a needle" with mark (2, 6), the closing bracket goes in at 8,
            // then the opening one at 2: "a [needle]".
            for (auto it = marks.crbegin(); it != marks.crend(); ++it)
                text.insert(it->first + it->second, u']').insert(it->first, u'[');
            lines.append(text);
        }
    }
    return lines;
}

} // namespace panelfixture
