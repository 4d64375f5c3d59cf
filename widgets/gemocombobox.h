#pragma once
// The combo box of the record selectors: no predictive text on touch
// keyboards.

#include <QComboBox>

class GemoComboBox : public QComboBox
{
public:
    GemoComboBox(bool editable, QWidget* parent, const char* objectName);

    // Measures the entries anew, as a new box does when first shown, after
    // their texts changed (a switch of language): the toolkit keeps the
    // widths it measured until the style changes.
    void remeasure();
};
