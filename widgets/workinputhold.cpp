#include "widgets/workinputhold.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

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

// A pointer moved with no button pressed changes only what it hovers. Let
// through, it keeps that current: a button pressed after the work, where
// the pointer came to rest during it, acts at the first click.
bool onlyHovers(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton;
    default:
        return false;
    }
}

// The window widget belongs to: a menu (or another popup) is a window of
// its own and goes with the window it opens from.
QWidget* ownerWindow(const QWidget* widget)
{
    QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

// The program's Quit (the action in the Quit role, with keys), if a shown
// window holds it, in its menus or itself; window is set to that window.
QAction* quitAction(QWidget*& window)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        const QList<QAction*> actions = widget->actions();
        for (QAction* action : actions) {
            if (action->menuRole() != QAction::QuitRole || !action->isEnabled() || action->shortcuts().isEmpty())
                continue;
            window = ownerWindow(widget);
            if (window->isVisible())
                return action;
        }
    }
    window = nullptr;
    return nullptr;
}

// The keys an event presses: pressed, asked for by the window that has the
// keyboard before they may go to a shortcut, or the shortcut itself; none
// for any other event.
QKeySequence pressedKeys(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == 0 || key->key() == Qt::Key_unknown)
            return QKeySequence();
        // As the toolkit's own match of a standard key leaves them out.
        return QKeySequence(int(key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier)) | key->key());
    }
    case QEvent::Shortcut:
        return static_cast<const QShortcutEvent*>(event)->key();
    default:
        return QKeySequence();
    }
}

// A window, or a sub-window of a window's document area: what the user
// closes as a window.
bool closesAsWindow(const QWidget* widget)
{
    return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget);
}

// The frame a sub-window leaves around its title bar where the style draws
// a border.
constexpr int frameOfTitleBar = 4;

// Whether pos (in the sub-window's coordinates) is on the close button of
// the title bar the sub-window draws itself, laid out as the sub-window
// lays it out: the style's title bar inside the frame, where the style
// draws one.
bool onCloseButton(const QMdiSubWindow& sub, const QPoint& pos)
{
    // A sub-window taken out of its area has the window manager's title
    // bar; a maximized one may have its buttons in the menu bar.
    if (!sub.parentWidget() || (sub.windowFlags() & Qt::FramelessWindowHint) || sub.maximizedButtonsWidget())
        return false;
    QStyle* style = sub.style();
    QStyleOptionTitleBar bar;
    bar.initFrom(&sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub.windowFlags();
    bar.titleBarState = sub.windowState();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, &sub) ? 0 : frameOfTitleBar;
    const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &sub);
    bar.rect = QRect(border, border, sub.width() - 2 * border, height);
    return style->hitTestComplexControl(QStyle::CC_TitleBar, &bar, pos, &sub) == QStyle::SC_TitleBarCloseButton;
}

// The sub-window whose close button a press at global is on, if any. The
// press goes to the window the sub-window lies in (from the window system)
// or to a widget (sent to it).
QMdiSubWindow* closeButtonAt(QObject* receiver, const QPoint& global)
{
    QWidget* at = nullptr;
    if (receiver->isWidgetType()) {
        at = static_cast<QWidget*>(receiver);
    } else if (auto* window = qobject_cast<QWindow*>(receiver)) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* candidate : windows) {
            if (candidate->windowHandle() == window) {
                at = candidate;
                break;
            }
        }
        if (QWidget* child = at ? at->childAt(at->mapFromGlobal(global)) : nullptr)
            at = child;
    }
    for (; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(at))
            return sub->isVisible() && onCloseButton(*sub, sub->mapFromGlobal(global)) ? sub : nullptr;
    }
    return nullptr;
}

// The holds in force now, the innermost last; only the thread that shows
// windows has them.
std::vector<WorkInputHold*> g_holds;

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
        connect(&m_poll, &QTimer::timeout, this, &HeldCloseRequests::deliverWhenDue);
        m_poll.start(pollMs);
    }

private:
    static constexpr int pollMs = 50;

    void deliverWhenDue()
    {
        if (!g_holds.empty() || QApplication::activeModalWidget()
            || QThread::currentThread()->loopLevel() > m_loopLevel)
            return;
        m_poll.stop();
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
    g_holds.push_back(this);
    application->installEventFilter(this);
}

WorkInputHold::~WorkInputHold()
{
    if (!m_installed)
        return;
    g_holds.erase(std::remove(g_holds.begin(), g_holds.end(), this), g_holds.end());
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (!m_closeRequests.isEmpty())
        new HeldCloseRequests(m_closeRequests, m_loopLevel);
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
    if (QWidget* window = quitWindowOf(event)) {
        // Asked for before a shortcut: the keys come as a press, taken once.
        event->accept();
        const bool repeated = type == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->isAutoRepeat();
        if (type != QEvent::ShortcutOverride && !repeated)
            takeCloseRequest(window);
        return true;
    }
    if (!isUserInput(type) || onlyHovers(event) || reachesWork(watched))
        return false;
    // The close button a sub-window draws on its title bar is a press on
    // the window it lies in: a close request as the window manager's is.
    if (type == QEvent::MouseButtonPress) {
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            if (QMdiSubWindow* sub = closeButtonAt(watched, press->globalPos()))
                takeCloseRequest(sub);
        }
    }
    return true;
}

QWidget* WorkInputHold::quitWindowOf(const QEvent* event) const
{
    // Quit's keys, wherever the keyboard is: the toolkit hands them to Quit
    // only in Quit's own window, which takes no input during the work. They
    // are that window's close request, taken as a close of it is; under a
    // modal window (a question of the work) it takes none.
    const QKeySequence keys = pressedKeys(event);
    if (keys.isEmpty() || QApplication::activeModalWidget())
        return nullptr;
    QWidget* window = nullptr;
    const QAction* quit = quitAction(window);
    return quit && quit->shortcuts().contains(keys) && !isWorksWindow(window) ? window : nullptr;
}

bool WorkInputHold::isWorksWindow(const QWidget* window) const
{
    if (!window)
        return false;
    // The menus of a window shown before are hidden at the work's start,
    // yet theirs: the shortcuts of their entries reach that window.
    window = ownerWindow(window);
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
    if (!known)
        m_closeRequests << window;
    // The works this one runs inside end with it: a close request is the
    // Cancel of every work in force, the innermost first. A Cancel may end a hold (a wait that ends with it), and a new hold
    // may take its place at the same address: each is followed by a
    // guarded pointer, not by its address.
    QList<QPointer<WorkInputHold>> holds;
    for (WorkInputHold* hold : g_holds)
        holds.prepend(hold);
    for (const QPointer<WorkInputHold>& hold : qAsConst(holds)) {
        if (hold && hold->m_cancel)
            hold->m_cancel();
    }
}
