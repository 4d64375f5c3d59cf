#pragma once
// The large-font push button that serves as a match clock's display. A
// right click reports doubleClicked, so the set-up dialog of a clock whose
// display starts and stops it opens without touching the clock.

#include <QPushButton>

class LabelButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LabelButton(QWidget* parent);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
