/*
 * Turns a one-finger touch drag into scroll-bar moves and a two-finger pinch into a change of the
 * area's font size, refitting the area after each change. A mouse press first records whether it
 * hit a slider, which then keeps one-finger drags for itself. TouchBegin records the starting font
 * size and clears the gesture state, and TouchEnd or TouchCancel clears it again.
 */
#include "widgets/touchfilter.h"

#include "widgets/gemotoucharea.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTouchEvent>

TouchFilter::TouchFilter(GemoTouchArea* area)
    : QObject(area)
    , m_area(area)
{
}

void TouchFilter::reset()
{
    m_moved = false;
    m_pressedOnSlider = false;
    m_scale = 1.0;
}

namespace {

void moveBar(QScrollBar* bar, qreal delta)
{
    // The delta is cut to whole pixels and the new value is clamped to the bar's range; a null bar
    // is skipped.
    if (bar)
        bar->setValue(qBound(bar->minimum(), bar->value() + int(delta), bar->maximum()));
}

} // namespace

bool TouchFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Events are looked at only while the area has focus or the pointer is over it; all others
    // pass through untouched.
    if (!m_area->hasFocus() && !m_area->underMouse())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressPos = mouse->screenPos().toPoint();
        // A slider is found either under the press point on screen or as the watched object
        // itself.
        m_pressedOnSlider = qobject_cast<QAbstractSlider*>(QApplication::widgetAt(m_pressPos))
                            || qobject_cast<QAbstractSlider*>(watched);
        return false;
    }
    case QEvent::MouseMove:
        // A finger's move without a press would only wander the hover.
        return static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton;
    case QEvent::TouchBegin: {
        auto* touch = static_cast<QTouchEvent*>(event);
        m_moved = false;
        m_scale = 1.0;
        m_startFontSize = m_area->font().pointSize();
        m_timeStamp = qint64(touch->timestamp());
        return false;
    }
    case QEvent::TouchUpdate: {
        auto* touch = static_cast<QTouchEvent*>(event);
        const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
        m_timeStamp = qint64(touch->timestamp());
        if (points.size() == 1) {
            if (m_pressedOnSlider)
                return false;
            // The last position minus the current one is the opposite of the finger's motion, so
            // the content follows the finger: a 10-pixel drag down lowers the vertical value by
            // 10.
            const QPointF delta = points.first().lastScreenPos() - points.first().screenPos();
            moveBar(m_area->horizontalScrollBar(), delta.x());
            moveBar(m_area->verticalScrollBar(), delta.y());
            m_moved = true;
            return true;
        }
        if (points.size() == 2) {
            const qreal last = QLineF(points.at(0).lastScreenPos(), points.at(1).lastScreenPos()).length();
            const qreal now = QLineF(points.at(0).screenPos(), points.at(1).screenPos()).length();
            // m_scale multiplies up the ratio of the finger distances over the updates; a previous
            // distance of zero leaves it as it is, so nothing is divided by zero.
            if (last > 0)
                m_scale *= now / last;
            int size = qRound(m_scale * m_startFontSize);
            // Example: a 10 pt start with the fingers spread to 1.5 times their distance gives 15
            // pt; with a 9 pt application font the cap is 18 pt.
            const int largest = 2 * QApplication::font().pointSize();
            if (size > largest)
                size = largest;
            // Sizes of 1 point or less are ignored, and an unchanged size skips the font reset and
            // the refit.
            if (size > 1 && size != m_area->font().pointSize()) {
                QFont font = m_area->font();
                font.setPointSize(size);
                m_area->setFont(font);
                m_area->fitToScreen();
            }
            m_moved = true;
            return true;
        }
        return false;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // reset leaves m_pressPos and m_startFontSize as they are; the next TouchBegin sets the
        // font size again.
        reset();
        return false;
    default:
        return false;
    }
}
