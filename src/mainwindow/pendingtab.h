#pragma once

#include "session/sessionstore.h"

#include <QWidget>

namespace velnora {

// Where a restored tab stands until it is first shown or its text is wanted: it holds the
// tab's entry of the session as it was read, so a snapshot meanwhile writes the entry
// unchanged and leaves its buffer alone, and a crash meanwhile restores it as before.
class PendingTab : public QWidget
{
    Q_OBJECT

public:
    explicit PendingTab(const TabState &state, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_state(state)
    {
    }

    const TabState &state() const { return m_state; }
    // Its buffer may hold text that is nowhere else (it is not read until the tab loads).
    bool hasBuffer() const { return m_state.hasBuffer; }
    // Its buffer holds an edit or the text of a file that was deleted; an untitled tab's
    // counts when it was changed.
    bool holdsUnsavedText() const
    {
        return m_state.hasBuffer && (m_state.modified || !m_state.path.isEmpty());
    }
    // What its tab shows as its name, as the editor would.
    QString displayName() const;

private:
    TabState m_state;
};

} // namespace velnora
