// Placeholder until the checked writer lands.
#include "textfile/safewrite.h"

#include <QSaveFile>

namespace velnora::SafeWrite {

bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace velnora::SafeWrite
