#pragma once
// A menu entry that carries its id as data and places itself into its menu
// by that id, so menus stay ordered whatever the order of creation. The id
// also selects the entry's caption in the menu-text table.

#include <QAction>
#include <QIcon>
#include <QKeySequence>

class QMenu;

class GemoAction : public QAction
{
    Q_OBJECT
public:
    // menu becomes parent and container of the action; member is a slot
    // signature in SLOT() form ("1help()") connected to triggered(bool).
    GemoAction(QWidget* menu, const QIcon& icon, const QString& text, QObject* receiver,
               const char* member, const QKeySequence& shortcut, int id);
    GemoAction(QWidget* menu, const QString& text, QObject* receiver, const char* member,
               const QKeySequence& shortcut, int id);
    ~GemoAction() override;

    void init(QWidget* menu, QObject* receiver, const char* member, const QKeySequence& shortcut,
              int id);
};

// The action of menu before which an entry with this id belongs: the first
// entry with an id equal or larger; nullptr means "append".
QAction* gemoActionBefore(QWidget* menu, int id);

// Puts submenu into menu at the place of its id and returns the submenu's
// action, which then carries the id as data.
QAction* gemoInsertMenu(QWidget* menu, QMenu* submenu, int id);
