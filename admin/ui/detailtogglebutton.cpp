/*
 * Arrow toggle button whose arrow always follows its checked state.
 */
#include "admin/ui/detailtogglebutton.h"

DetailToggleButton::DetailToggleButton(QWidget* parent, bool open)
    : QToolButton(parent)
{
    setCheckable(true);
    setChecked(open);
    setAutoRaise(true);
    // Called directly: setChecked ran before the connection, so that toggle reached no slot.
    showState(open);
    connect(this, &QToolButton::toggled, this, &DetailToggleButton::showState);
}

void DetailToggleButton::showState(bool open)
{
    setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
}
