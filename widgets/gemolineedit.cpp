/*
 * A line edit that, while read-only, reports a mouse release as focused() instead of handling it.
 */
#include "widgets/gemolineedit.h"

GemoLineEdit::GemoLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

GemoLineEdit::GemoLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
}

void GemoLineEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (isReadOnly()) {
        emit focused();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}
