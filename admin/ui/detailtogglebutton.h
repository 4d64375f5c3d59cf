#pragma once
// The arrow button that opens and closes a detail area of the editors:
// checked and pointing down while open, pointing right while closed.

#include <QToolButton>

class DetailToggleButton : public QToolButton
{
    Q_OBJECT

public:
    DetailToggleButton(QWidget* parent, bool open);

private:
    void showState(bool open);
};
