#pragma once

// What the editing component should hold for a file's bytes, for tests that compare loads.

#include "textfile/textcodec.h"

#include <QByteArray>

namespace testsupport {

// The text as UTF-8; a file that starts with a UTF-8 BOM keeps its bytes after it as they
// are, malformed ones included, so that it saves unchanged.
inline QByteArray componentBytesFor(const QByteArray &fileBytes)
{
    const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (fileBytes.startsWith(utf8Bom))
        return fileBytes.sliced(utf8Bom.size());
    return velnora::TextCodec::decode(fileBytes).text.toUtf8();
}

} // namespace testsupport
