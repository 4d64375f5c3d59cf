/*
 * Creates self-ordering menu entries. Both constructors defer to init, which stores the id as
 * data, connects triggered, sets any shortcut and inserts the action before the entry found by
 * gemoActionBefore. gemoInsertMenu places a submenu the same way.
 */
#include "widgets/gemoaction.h"

#include <QMenu>
#include <QWidget>

GemoAction::GemoAction(QWidget* menu, const QIcon& icon, const QString& text, QObject* receiver,
                       const char* member, const QKeySequence& shortcut, int id)
    : QAction(icon, text, menu)
{
    init(menu, receiver, member, shortcut, id);
}

GemoAction::GemoAction(QWidget* menu, const QString& text, QObject* receiver, const char* member,
                       const QKeySequence& shortcut, int id)
    : QAction(text, menu)
{
    init(menu, receiver, member, shortcut, id);
}

GemoAction::~GemoAction() = default;

void GemoAction::init(QWidget* menu, QObject* receiver, const char* member,
                      const QKeySequence& shortcut, int id)
{
    // The id is stored first so that entries created later can position themselves relative to
    // this one.
    setData(id);
    if (receiver && member)
        connect(this, SIGNAL(triggered(bool)), receiver, member);
    if (!shortcut.isEmpty())
        setShortcut(shortcut);
    if (menu)
        menu->insertAction(gemoActionBefore(menu, id), this);
}

QAction* gemoActionBefore(QWidget* menu, int id)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // Entries without an id (plain separators, style entries) keep
        // their place; numbered separators take part like entries.
        if (!action->data().isValid())
            continue;
        // Equal ids go in front of the existing entry, so a later entry with the same id lands
        // ahead of the earlier one.
        if (action->data().toInt() >= id)
            return action;
    }
    return nullptr;
}

QAction* gemoInsertMenu(QWidget* menu, QMenu* submenu, int id)
{
    if (!menu || !submenu)
        return nullptr;
    QAction* action = submenu->menuAction();
    menu->insertAction(gemoActionBefore(menu, id), action);
    action->setData(id);
    return action;
}
