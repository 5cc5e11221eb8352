#pragma once

#include <Qsci/qscilexercpp.h>

namespace velnora {

// The C and C++ lexer that also knows the names of the standard library's common types
// (std::string, std::vector, std::size_t, …), so they take the colour of types as the
// language's own do. Names declared in the file itself stay plain: the lexer does not parse.
class CppLexer : public QsciLexerCPP
{
    Q_OBJECT

public:
    explicit CppLexer(QObject *parent = nullptr);

    const char *keywords(int set) const override;
};

} // namespace velnora
