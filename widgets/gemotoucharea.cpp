/*
 * Places a dialog's contents in a scroll area that joins the parent's layout and sizes the parent
 * to the contents, bounded by the primary screen's free area. Wheel and gesture events reach
 * handleTouchEvent from both event and viewportEvent. Ctrl+wheel changes the area's font, which
 * children without a font of their own inherit, and then refits the parent. A finished
 * tap-and-hold becomes a context-menu event sent to the child under the finger.
 */
#include "widgets/gemotoucharea.h"

#include "widgets/touchfilter.h"
#include "widgets/touchmode.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

GemoTouchArea::GemoTouchArea(QWidget* parent)
    : QScrollArea(parent)
{
    if (parent) {
        // The area fills its dialog.
        QLayout* layout = parent->layout();
        // A parent that already has a layout gets the area added to it; otherwise a vertical
        // layout with no margins and no spacing is made, so the area covers the whole parent.
        if (!layout) {
            layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(this);
    }
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents);
    setFrameShadow(QFrame::Plain);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidgetResizable(true);
    m_touchFilter = new TouchFilter(this);
}

GemoTouchArea::~GemoTouchArea() = default;

void GemoTouchArea::setWidget(QWidget* contents)
{
    if (contents) {
        QScrollArea::setWidget(contents);
        contents->show();
    }
    // Touch events and gestures arrive at the viewport, not at the area, so they are enabled and
    // grabbed there, even when contents is null.
    if (QWidget* port = viewport()) {
        port->setAttribute(Qt::WA_AcceptTouchEvents);
        port->setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents);
        const Qt::GestureFlags flags = Qt::ReceivePartialGestures;
        port->grabGesture(Qt::PanGesture, flags);
        port->grabGesture(Qt::PinchGesture, flags);
        port->grabGesture(Qt::SwipeGesture, flags);
        port->grabGesture(Qt::TapAndHoldGesture, flags);
    }
    fitToScreen();
}

void GemoTouchArea::fitToScreen()
{
    updateGeometry();
    adjustSize();
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Example: contents asking for 800x1200 give a hint of 830x1230; with 1920x1040 free on the
    // primary screen, the parent becomes 830x1040.
    QSize size = sizeHint();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    parent->resize(size);
}

QSize GemoTouchArea::sizeHint() const
{
    if (const QWidget* contents = widget())
        return contents->sizeHint() + QSize(30, 30);
    return QScrollArea::sizeHint();
}

bool GemoTouchArea::event(QEvent* e)
{
    if (handleTouchEvent(e))
        return true;
    return QScrollArea::event(e);
}

bool GemoTouchArea::viewportEvent(QEvent* e)
{
    if (handleTouchEvent(e))
        return true;
    return QScrollArea::viewportEvent(e);
}

void GemoTouchArea::keyPressEvent(QKeyEvent* e)
{
    // Arrow keys scroll only where there is something to scroll; otherwise
    // they belong to the dialog (for example to move the focus).
    const QScrollBar* bar = nullptr;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        bar = verticalScrollBar();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        bar = horizontalScrollBar();
        break;
    default:
        QScrollArea::keyPressEvent(e);
        return;
    }
    // An ignored event goes on to the parent widget.
    if (bar && bar->isVisible())
        QScrollArea::keyPressEvent(e);
    else
        e->ignore();
}

bool GemoTouchArea::handleTouchEvent(QEvent* e)
{
    if (e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // One wheel notch is 120 units, so each notch changes the size by one point, up to twice
        // the application font. With an application font of 9, a notch up from 17 gives 18, and
        // the next notch leaves it at 18.
        const int current = font().pointSize();
        int size = current + wheel->angleDelta().y() / 120;
        const int largest = 2 * QApplication::font().pointSize();
        if (size > largest)
            size = largest;
        if (size != current && size > 0) {
            QFont larger = font();
            larger.setPointSize(size);
            setFont(larger);
            fitToScreen();
        }
        // The event is used up even when the size stays the same, so Ctrl+wheel never scrolls the
        // area.
        wheel->accept();
        return true;
    }
    if (e->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(e);
        // Every gesture event is accepted and used up; only tap-and-hold leads to an action.
        gestures->accept();
        if (QGesture* hold = gestures->gesture(Qt::TapAndHoldGesture))
            tapAndHold(static_cast<QTapAndHoldGesture*>(hold));
        return true;
    }
    return false;
}

void GemoTouchArea::tapAndHold(QTapAndHoldGesture* gesture)
{
    if (gesture->state() != Qt::GestureFinished)
        return;
    const QPointF position = gesture->position();
    // The position is taken as screen coordinates and cut to whole pixels; childAt then finds the
    // deepest child under it.
    const QPoint global(int(position.x()), int(position.y()));
    const QPoint local = mapFromGlobal(global);
    QWidget* child = childAt(local);
    if (!child || !TouchMode::enabled())
        return;
    // The child reads the position in its own coordinates (a list finds
    // the item under the finger with it).
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, child->mapFrom(this, local), global);
    QCoreApplication::sendEvent(child, &menuEvent);
}
