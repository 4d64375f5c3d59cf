#pragma once
// The combo box of the record selectors: no predictive text on touch
// keyboards.

#include <QComboBox>

class GemoComboBox : public QComboBox
{
public:
    GemoComboBox(bool editable, QWidget* parent, const char* objectName);
};
