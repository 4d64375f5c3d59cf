#pragma once
// A window left open through a switch of language takes the width its new
// texts ask for, as a window opened in the new language has it, instead of
// scrolling sideways or cutting them. It changes by as much as its texts'
// wish changed, and is never narrower than its new texts need: a window as
// wide as its texts follows them both ways, one the user made wider keeps
// the difference, and a switch there and back leaves it as it was.

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

class SwitchWidening : public QObject
{
public:
    // Watches every window of the application; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A window's width and its texts' wish before a switch.
    struct Start
    {
        QPointer<QWidget> window;
        int width = 0;
        int wish = 0;
        bool fitting = false;
    };

    explicit SwitchWidening(QObject* application);
    // Before any window took the new texts.
    void measure();
    // After the window's layouts took them.
    void fit(QWidget* window);
    std::vector<Start>::iterator startOf(const QWidget* window);

    std::vector<Start> m_starts;
};
