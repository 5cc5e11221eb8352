/*
 * Labels a restored tab from the path or untitled number in its session entry.
 */
#include "mainwindow/pendingtab.h"

#include "editor/editor.h"
#include "platform/filenames.h"

#include <QFileInfo>

namespace velnora {

QString PendingTab::displayName() const
{
    // A number below 1 shows as 1.
    if (m_state.path.isEmpty())
        return Editor::tr("Unbenannt %1").arg(qMax(m_state.untitledNo, 1));
    return displayFileName(QFileInfo(m_state.path).fileName());
}

} // namespace velnora
