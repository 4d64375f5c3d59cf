#include "matchday/ui/labelbutton.h"

#include <QContextMenuEvent>
#include <QFont>

LabelButton::LabelButton(QWidget* parent)
    : QPushButton(parent)
{
    QFont big = parent ? parent->font() : font();
    if (big.pointSize() >= 1)
        big.setPointSize(big.pointSize() + 12);
    else
        big.setPixelSize(int(big.pixelSize() * 1.5));
    big.setWeight(QFont::Bold);
    setFont(big);
    setFocusPolicy(Qt::NoFocus);
}

void LabelButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not the button's own handling: a double click is two presses of the
    // clock, nothing more.
    QWidget::mouseDoubleClickEvent(event);
}

void LabelButton::contextMenuEvent(QContextMenuEvent* event)
{
    emit doubleClicked();
    event->accept();
}
