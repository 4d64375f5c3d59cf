#pragma once
// Reading numbered menu entries in tests: each entry carries its id as data.

#include <QAction>
#include <QList>
#include <QWidget>

namespace testsupport {

// The ids of a menu's (or menu bar's) entries in order; -1 for an entry
// without id.
inline QList<int> idsOf(QWidget* menu)
{
    QList<int> ids;
    for (QAction* action : menu->actions())
        ids << (action->data().isValid() ? action->data().toInt() : -1);
    return ids;
}

inline QAction* actionWithId(QWidget* menu, int id)
{
    for (QAction* action : menu->actions()) {
        if (action->data().isValid() && action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

} // namespace testsupport
