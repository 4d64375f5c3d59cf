#pragma once
// A window left open through a switch of language takes the width its new
// texts ask for, as a window opened in the new language has it, instead of
// scrolling sideways or cutting them. It never narrows: the width the user
// gave it stays when the new texts need less.

#include <QObject>

class QWidget;

class SwitchWidening : public QObject
{
public:
    // Watches every window of the application; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SwitchWidening(QObject* application);
    // After the layouts took the new texts.
    static void widen(QWidget* window);
};
