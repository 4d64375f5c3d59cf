#include "matchday/ui/tesktextedit.h"

TeskTextEdit::TeskTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

void TeskTextEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The word selection first, so the field looks as usual behind a picker.
    QTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked(this);
}
