// File names are any bytes on Linux. The escape that carries them in a QString must give
// back exactly the bytes it was given, read valid UTF-8 as Qt does, and show a name that
// holds no lone surrogate; any QString at all, also one with stray surrogates, encodes
// without a crash.

#include "fuzzsupport.h"
#include "platform/filenames.h"

#include <QStringDecoder>

using namespace velnora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = decodeFileName(bytes);
#ifndef Q_OS_WIN
    FUZZ_EXPECT(encodeFileName(name) == bytes, fuzzsupport::hex(bytes));
    // A name may start with the bytes of a BOM; it is part of the name.
    QStringDecoder strict(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString strictName = strict(bytes);
    const bool valid = !strict.hasError();
    FUZZ_EXPECT(hasEscapedBytes(name) == !valid, fuzzsupport::hex(bytes));
    if (valid)
        FUZZ_EXPECT(name == strictName, fuzzsupport::hex(bytes));
#endif
    const QString shown = displayFileName(name);
    FUZZ_EXPECT(shown.size() == name.size(), fuzzsupport::hex(bytes));
    FUZZ_EXPECT(shown.isValidUtf16(), fuzzsupport::hex(bytes));

    // The same bytes taken as UTF-16: stray surrogates of every kind.
    const QString units(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    const QByteArray encoded = encodeFileName(units);
    if (!hasEscapedBytes(units))
        FUZZ_EXPECT(encoded == units.toUtf8(), fuzzsupport::hex(bytes));
    FUZZ_EXPECT(displayFileName(units).size() == units.size(), fuzzsupport::hex(bytes));
    return 0;
}
