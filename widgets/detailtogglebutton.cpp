/*
 * Keeps the arrow in step with the checked state, once at construction and then on every toggled
 * signal.
 */
#include "widgets/detailtogglebutton.h"

DetailToggleButton::DetailToggleButton(QWidget* parent, bool open)
    : QToolButton(parent)
{
    setCheckable(true);
    setChecked(open);
    setAutoRaise(true);
    toggle(open);
    connect(this, &QToolButton::toggled, this, qOverload<bool>(&DetailToggleButton::toggle));
}

void DetailToggleButton::toggle(bool on)
{
    setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
}
