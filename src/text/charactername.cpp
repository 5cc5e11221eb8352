#include "text/charactername.h"

#include <unicode/uchar.h>

namespace velnora {

QString characterName(char32_t codePoint)
{
    if (codePoint > 0x10FFFF)
        return {};
    // A corrected name first, as Unicode never changes a name once given.
    for (const UCharNameChoice choice : {U_CHAR_NAME_ALIAS, U_UNICODE_CHAR_NAME, U_EXTENDED_CHAR_NAME}) {
        char buffer[128];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length = u_charName(UChar32(codePoint), choice, buffer, int32_t(sizeof buffer), &error);
        if (U_FAILURE(error) || length <= 0)
            continue;
        QString name = QString::fromLatin1(buffer, qMin<int32_t>(length, int32_t(sizeof buffer) - 1));
        // "<control-0009>": the code point is shown beside it already.
        if (name.startsWith(u'<') && name.endsWith(u'>') && name.contains(u'-'))
            name = name.left(name.lastIndexOf(u'-')) + u'>';
        return name;
    }
    return {};
}

} // namespace velnora
