#include "languages/cpplexer.h"

namespace velnora {

namespace {

// Scintilla's set of "global classes and typedefs".
constexpr int typeSet = 4;

} // namespace

CppLexer::CppLexer(QObject *parent)
    : QsciLexerCPP(parent, /*caseInsensitiveKeywords=*/false)
{
}

const char *CppLexer::keywords(int set) const
{
    if (set != typeSet)
        return QsciLexerCPP::keywords(set);
    // Only names that are seldom a variable's too: "path", "list" or "queue" would colour
    // variables as types.
    return "array atomic basic_string bitset condition_variable deque fstream ifstream "
           "initializer_list int16_t int32_t int64_t int8_t intmax_t intptr_t invalid_argument iostream "
           "istream istringstream lock_guard logic_error multimap multiset nullptr_t ofstream "
           "optional ostream ostringstream out_of_range priority_queue ptrdiff_t recursive_mutex "
           "runtime_error scoped_lock shared_mutex shared_ptr size_t ssize_t streamsize string "
           "string_view stringstream time_point tuple u16string u32string uint16_t uint32_t uint64_t "
           "uint8_t uintmax_t uintptr_t unique_lock unique_ptr unordered_map unordered_multimap "
           "unordered_multiset unordered_set variant vector weak_ptr wstring "
           "QByteArray QHash QList QMap QObject QSet QString QStringList QVariant QVector QWidget";
}

} // namespace velnora
