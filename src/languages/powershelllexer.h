#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QSet>

namespace velnora {

// Colours PowerShell scripts, which QScintilla has no lexer for. Each call restarts at the
// beginning of a line and carries block comments and here-strings over from the style of
// the byte before it, so the lexer keeps no state between calls.
class PowerShellLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    enum Style {
        Default = 0,
        Comment = 1,
        Keyword = 2,
        String = 3,
        Number = 4,
        Variable = 5,
        Operator = 6,
        Function = 7,
        Type = 8,
        BlockComment = 9,
        HereString = 10,
        Parameter = 11,
    };

    explicit PowerShellLexer(QObject *parent = nullptr);
    ~PowerShellLexer() override;

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    // Lower-case ASCII words; a candidate matches only after ASCII lower-casing.
    static const QSet<QByteArray> &keywordSet();
    static const QSet<QByteArray> &operatorWordSet();
    static const QSet<QByteArray> &verbSet();
    // Also accepts the case-sensitive and case-insensitive forms such as "ceq" and "ilike".
    static bool isOperatorWord(const QByteArray &word);
};

} // namespace velnora
