#pragma once
// The scroll area that holds the contents of every record editor and of the
// file dialog: it fills its dialog, sizes the dialog to the contents but
// never beyond the screen, scrolls when the screen is too small, lets Ctrl
// and the mouse wheel change the contents' font size, and on a touch
// screen turns a finger held on a child into that child's context menu.

#include <QScrollArea>

class QTapAndHoldGesture;
class TouchFilter;

class GemoTouchArea : public QScrollArea
{
    Q_OBJECT
public:
    // With a parent, the area becomes the parent's only layout item.
    explicit GemoTouchArea(QWidget* parent);
    ~GemoTouchArea() override;

    // Puts the dialog's contents into the area; called once, after they are
    // built.
    void setWidget(QWidget* contents);
    // Resizes the parent to the contents, bounded by the available screen.
    void fitToScreen();

    QSize sizeHint() const override;

    TouchFilter* touchFilter() const { return m_touchFilter; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    // Ctrl+wheel zoom and gestures; false when the event is not ours.
    bool handleTouchEvent(QEvent* e);
    void tapAndHold(QTapAndHoldGesture* gesture);

    TouchFilter* m_touchFilter;
};
