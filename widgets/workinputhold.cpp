#include "widgets/workinputhold.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// What the user's hands send: pointer, keys, wheel, touch, pen, the
// shortcuts the keys trigger and what is dropped onto a window.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// A window, or a sub-window of a window's document area: what the user
// closes as a window.
bool closesAsWindow(const QWidget* widget)
{
    return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget);
}

// Holds in force now; only the thread that shows windows has them.
int g_holds = 0;
// Close requests taken and not asked again yet: the holds in force that
// took one, and the requests waiting to be asked.
int g_closesWaiting = 0;

// The close requests a hold took, asked again once the work is over: no
// hold in force, no modal box (the work's report) open, and the event loop
// back where the work began (at least the program's main loop: a work at
// the start ran before it).
class HeldCloseRequests : public QObject
{
public:
    HeldCloseRequests(QList<QPointer<QWidget>> windows, int loopLevel)
        : m_windows(std::move(windows))
        , m_loopLevel(std::max(loopLevel, 1))
    {
        ++g_closesWaiting;
        connect(&m_poll, &QTimer::timeout, this, &HeldCloseRequests::deliverWhenDue);
        m_poll.start(pollMs);
    }

    ~HeldCloseRequests() override
    {
        if (m_poll.isActive())
            --g_closesWaiting;
    }

private:
    static constexpr int pollMs = 50;

    void deliverWhenDue()
    {
        if (g_holds > 0 || QApplication::activeModalWidget()
            || QThread::currentThread()->loopLevel() > m_loopLevel)
            return;
        m_poll.stop();
        --g_closesWaiting;
        deleteLater();
        for (const QPointer<QWidget>& window : qAsConst(m_windows)) {
            if (window && window->isVisible())
                window->close();
        }
    }

    const QList<QPointer<QWidget>> m_windows;
    const int m_loopLevel;
    QTimer m_poll;
};

} // namespace

WorkInputHold::WorkInputHold(std::function<void()> cancel)
    : m_cancel(std::move(cancel))
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    if (qobject_cast<QApplication*>(application)) {
        // A window hidden now and shown during the work (its question, a
        // dialog made earlier and opened by it) is the work's.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (window->isVisible())
                m_before << window;
        }
    }
    m_loopLevel = QThread::currentThread()->loopLevel();
    m_installed = true;
    ++g_holds;
    application->installEventFilter(this);
}

WorkInputHold::~WorkInputHold()
{
    if (!m_installed)
        return;
    --g_holds;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (!m_closeRequests.isEmpty()) {
        new HeldCloseRequests(m_closeRequests, m_loopLevel);
        --g_closesWaiting;
    }
}

bool WorkInputHold::closeRequestWaiting()
{
    return g_closesWaiting > 0;
}

void WorkInputHold::setOwnWindow(QWidget* window)
{
    m_own = window ? window->window() : nullptr;
}

bool WorkInputHold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isVisible() && closesAsWindow(widget)
            && !isWorksWindow(widget->window())) {
            event->ignore();
            takeCloseRequest(widget);
            return true;
        }
        return false;
    }
    if (!isUserInput(type))
        return false;
    return !reachesWork(watched);
}

bool WorkInputHold::isWorksWindow(const QWidget* window) const
{
    if (!window)
        return false;
    if (m_own && window == m_own)
        return true;
    for (const QPointer<QWidget>& before : m_before) {
        if (before == window)
            return false;
    }
    return true;
}

bool WorkInputHold::isWorksQWindow(const QWindow* window) const
{
    if (m_own && m_own->windowHandle() == window)
        return true;
    for (const QPointer<QWidget>& before : m_before) {
        if (before && before->windowHandle() == window)
            return false;
    }
    // A transient window (a menu, a tool tip) goes with its parent.
    if (const QWindow* parent = window->transientParent())
        return isWorksQWindow(parent);
    return true;
}

bool WorkInputHold::reachesWork(QObject* receiver) const
{
    // Shortcuts reach actions and shortcut objects: they belong to the
    // window of the nearest widget or window above them.
    for (QObject* object = receiver; object; object = object->parent()) {
        if (object->isWidgetType())
            return isWorksWindow(static_cast<QWidget*>(object)->window());
        if (auto* window = qobject_cast<QWindow*>(object))
            return isWorksQWindow(window);
    }
    return false;
}

void WorkInputHold::takeCloseRequest(QWidget* window)
{
    bool known = false;
    for (const QPointer<QWidget>& taken : qAsConst(m_closeRequests))
        known = known || taken == window;
    if (!known) {
        if (m_closeRequests.isEmpty())
            ++g_closesWaiting;
        m_closeRequests << window;
    }
    if (m_cancel)
        m_cancel();
}
