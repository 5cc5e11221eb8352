// Placeholder until the language table lands: every document is plain text.
#include "languages/languages.h"

#include <QCoreApplication>

namespace velnora::Languages {

const QList<LanguageDef> &table()
{
    static const QList<LanguageDef> rows;
    return rows;
}

const LanguageDef *find(const QString &)
{
    return nullptr;
}

QsciLexer *createLexer(const QString &, Editor *)
{
    return nullptr;
}

QString displayName(const QString &)
{
    return QCoreApplication::translate("Languages", "Nur Text");
}

QList<QPair<QString, QString>> menuEntries()
{
    return {};
}

QString forFileName(const QString &)
{
    return {};
}

QString forFirstLine(const QString &)
{
    return {};
}

} // namespace velnora::Languages
