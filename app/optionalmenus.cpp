/*
 * Keeps optional menus off the menu bar while they are empty and brings them back on their first
 * entry. watch registers a menu and installs this object as its event filter. dropEmpty empties
 * the title of each watched menu without actions and removes its menu action from the bar. When an
 * action is added, the filter calls putBack, which reinserts the menu action before the bar entry
 * that gemoActionBefore gives for the menu's id.
 */
#include "app/optionalmenus.h"

#include "widgets/gemoaction.h"
#include "widgets/menutext.h"

#include <QActionEvent>
#include <QMenu>
#include <QMenuBar>

OptionalMenus::OptionalMenus(QMenuBar* bar, QObject* parent)
    : QObject(parent)
    , m_bar(bar)
{
}

void OptionalMenus::watch(QMenu* menu)
{
    m_menus.append(menu);
    menu->installEventFilter(this);
}

void OptionalMenus::dropEmpty()
{
    if (!m_bar)
        return;
    for (QMenu* menu : qAsConst(m_menus)) {
        if (menu && menu->actions().isEmpty()) {
            menu->setTitle(QString());
            m_bar->removeAction(menu->menuAction());
        }
    }
}

bool OptionalMenus::eventFilter(QObject* watched, QEvent* event)
{
    // Sent once the entry is in the menu.
    if (event->type() == QEvent::ActionAdded) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            putBack(menu);
    }
    return QObject::eventFilter(watched, event);
}

void OptionalMenus::putBack(QMenu* menu)
{
    QAction* own = menu->menuAction();
    // The menu is already on the bar, as it is after its first entry, or the bar is gone; later
    // additions then do nothing.
    if (!m_bar || m_bar->actions().contains(own))
        return;
    const int id = own->data().toInt();
    menu->setTitle(MenuText::text(id));
    m_bar->insertAction(gemoActionBefore(m_bar, id), own);
}
