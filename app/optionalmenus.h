#pragma once
// The menus of the menu bar that may stay empty (the tools and the
// application menu): one without entries leaves the bar when the captions
// are set, and comes back, in its place by id and with its caption, when it
// gets its first entry. The captions may be set before the main window has
// added its entries (a window of the start lets the events run), so leaving
// the bar must not be for good.

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;

class OptionalMenus : public QObject
{
    Q_OBJECT
public:
    OptionalMenus(QMenuBar* bar, QObject* parent);

    // A menu of the bar whose menu action carries its id.
    void watch(QMenu* menu);
    // Every watched menu without entries leaves the bar, its title emptied.
    void dropEmpty();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void putBack(QMenu* menu);

    QPointer<QMenuBar> m_bar;
    QList<QPointer<QMenu>> m_menus;
};
