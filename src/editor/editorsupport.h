#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QDateTime>
#include <QFileInfo>

// Small helpers the editor's source files share; not part of its interface.
namespace velnora::editorsupport {

inline long send(const QsciScintillaBase *editor, unsigned int message, long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

inline qint64 modificationTimeMs(const QFileInfo &info)
{
    const QDateTime time = info.fileTime(QFileDevice::FileModificationTime);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

} // namespace velnora::editorsupport
