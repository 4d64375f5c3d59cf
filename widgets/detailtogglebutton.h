#pragma once
// The arrow button that opens and closes a detail area of the editors:
// checked and pointing down while open, pointing right while closed. The
// owner connects toggled() to the showing and hiding of its panel.

#include <QToolButton>

class DetailToggleButton : public QToolButton
{
    Q_OBJECT

public:
    DetailToggleButton(QWidget* parent, bool open);

    // The button's own toggle() stays callable beside the slot below.
    using QAbstractButton::toggle;

public slots:
    // Shows the arrow of the state: down when on, right when off.
    void toggle(bool on);
};
