#pragma once

#include <Qsci/qscilexercustom.h>

namespace velnora {

// Colours logs: levels, timestamps, addresses, UUIDs, numbers, strings and keys. Its styles
// are the numbers of LogScanner::Style. No token crosses a line end, so each call styles from
// the start of its first line and the lexer keeps no state between calls.
class LogLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit LogLexer(QObject *parent = nullptr);
    ~LogLexer() override;

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;
};

} // namespace velnora
