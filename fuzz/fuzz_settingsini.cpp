// settings.ini and colour profile files are INI text that people edit by hand. Whatever
// they hold, loading gives values inside their ranges, a profile only well-formed colours
// of known roles, and a profile written out reads back as it was.

#include "app/appsettings.h"
#include "fuzzsupport.h"
#include "look/colorprofile.h"
#include "textfile/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

using namespace velnora;

namespace {

// The directory is made on the first call and shared by all later inputs, so files written for one
// input are still there for the next.
QTemporaryDir *folder()
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velnora-fuzz-XXXXXX"));
    return dir;
}

void expectWellFormed(const ColorProfile &profile)
{
    // Only lower-case digits match: "#1a2b3c" passes and "#1A2B3C" fails. An empty profile passes,
    // since there is nothing to check.
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-f]{6}$"));
    for (auto it = profile.colors.cbegin(); it != profile.colors.cend(); ++it) {
        FUZZ_EXPECT(ColorProfile::roleKeys().contains(it.key()), it.key());
        FUZZ_EXPECT(colour.match(it.value()).hasMatch(), it.value());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder()->filePath(QStringLiteral("settings.ini"));
    {
        // The block closes the file, which flushes it, before QSettings opens the same path.
        // Truncate drops what a longer earlier input left behind.
        QFile file(path);
        FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    AppSettings settings;
    {
        QSettings file(path, QSettings::IniFormat);
        settings.load(file);
    }
    // These limits repeat the ones in AppSettings::normalize(), so both places have to change
    // together. A stored font size of 100 must arrive here as 48.
    FUZZ_EXPECT(settings.fontSize >= 6 && settings.fontSize <= 48, QString::number(settings.fontSize));
    FUZZ_EXPECT(settings.tabWidth >= 1 && settings.tabWidth <= 16, QString::number(settings.tabWidth));
    FUZZ_EXPECT(settings.snapshotDelayMs >= 500 && settings.snapshotDelayMs <= 30000, QString());
    FUZZ_EXPECT(settings.liveIntervalMs >= 100 && settings.liveIntervalMs <= 10000, QString());
    FUZZ_EXPECT(settings.recentCount >= 1 && settings.recentCount <= 30, QString());
    FUZZ_EXPECT(TextCodec::encodingKeys().contains(settings.newEncoding), settings.newEncoding);
    // -1 is the one value allowed below the line endings.
    FUZZ_EXPECT(settings.newEol >= -1 && settings.newEol <= EolCr, QString::number(settings.newEol));
    FUZZ_EXPECT(settings.language == QLatin1String("auto") || settings.language == QLatin1String("de") ||
                    settings.language == QLatin1String("en"),
                settings.language);
    expectWellFormed(settings.colorProfile);

    ColorProfile imported;
    const bool accepted = imported.importFile(path);
    // An import counts as accepted exactly when it took at least one colour; a file without a
    // usable one must be refused.
    FUZZ_EXPECT(accepted == !imported.colors.isEmpty(), QString());
    expectWellFormed(imported);

    if (accepted) {
        const QString exported = folder()->filePath(QStringLiteral("profile.ini"));
        // An export left by an earlier input must not supply colours to the comparison below.
        QFile::remove(exported);
        FUZZ_EXPECT(imported.exportFile(exported), exported);
        ColorProfile again;
        FUZZ_EXPECT(again.importFile(exported) && again.colors == imported.colors, QString());
    }
    return 0;
}
