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
    return "any array atomic basic_string bitset byte condition_variable deque duration exception "
           "filesystem forward_list fstream function future ifstream initializer_list int16_t int32_t "
           "int64_t int8_t intmax_t intptr_t invalid_argument iostream istream istringstream "
           "list lock_guard logic_error map multimap multiset mutex nullptr_t ofstream optional "
           "ostream ostringstream out_of_range pair path priority_queue promise ptrdiff_t queue "
           "recursive_mutex regex runtime_error scoped_lock set shared_mutex shared_ptr size_t "
           "smatch span ssize_t stack streamsize string string_view stringstream thread time_point "
           "tuple u16string u32string uint16_t uint32_t uint64_t uint8_t uintmax_t uintptr_t "
           "unique_lock unique_ptr unordered_map unordered_multimap unordered_multiset unordered_set "
           "variant vector weak_ptr wstring "
           "QByteArray QHash QList QMap QObject QSet QString QStringList QVariant QVector QWidget";
}

} // namespace velnora
