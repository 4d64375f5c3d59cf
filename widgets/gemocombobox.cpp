/*
 * Builds the record selectors' combo box with predictive text off, and on request makes it measure
 * its entry widths again.
 */
#include "widgets/gemocombobox.h"

GemoComboBox::GemoComboBox(bool editable, QWidget* parent, const char* objectName)
    : QComboBox(parent)
{
    setObjectName(objectName ? QString::fromLatin1(objectName) : QString());
    setEditable(editable);
    setInputMethodHints(Qt::ImhNoPredictiveText);
}

void GemoComboBox::remeasure()
{
    QEvent restyled(QEvent::StyleChange);
    // A style change makes the box drop the item sizes it measured; updateGeometry then lets the
    // layout ask for the new size.
    QComboBox::changeEvent(&restyled);
    updateGeometry();
}
