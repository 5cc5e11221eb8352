#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QObject;
class QsciLexer;

namespace velnora {

// The 25 supported languages and the two detectors that pick one automatically.
namespace Languages {

// How the language writes comments; an empty text where it has no such comment.
struct CommentMarkers
{
    const char *line;       // up to the end of the line: "//", "#", "--", "REM"
    const char *blockStart; // around a block: "/*" and "*/", "<!--" and "-->"
    const char *blockEnd;
};

struct LanguageDef
{
    const char *id;
    const char *displayName; // source text, translated in the context "Languages"
    QsciLexer *(*createLexer)(QObject *parent);
    const char *extensions; // lower case, without dots, separated by single spaces
    CommentMarkers comments;
};

// The table, in language-menu order.
const QList<LanguageDef> &table();
const LanguageDef *find(const QString &id);
// A new lexer owned by parent (the editor it colours); none for an id without a row, such as
// plain text.
QsciLexer *createLexer(const QString &id, QObject *parent);
QString displayName(const QString &id);
// The name for narrow places such as the status bar; the menu keeps displayName's longer form.
QString shortName(const QString &id);
QList<QPair<QString, QString>> menuEntries();
QString forFileName(const QString &path);
QString forFirstLine(const QString &line);

} // namespace Languages
} // namespace velnora
