#pragma once
// While a work the user waits on runs, the user's hands reach only that
// work: its own window (a progress, a waiting window) and the windows that
// show during it (its questions and notices). Clicks, keys, shortcuts,
// wheel, drops and touch on any other window are dropped, as a modal
// window drops them, so that no second work starts inside the first and no
// window the work uses is destroyed under it. The pointer's moves with no
// button pressed go through: they change only what it hovers, and a window
// that missed them would take the first click after the work for half a
// click.
//
// The menus of a window shown before the work are that window's: the
// shortcuts of their entries are dropped with its input.
//
// A close request to another window (its close button, also the one a
// sub-window of a document area draws on its title bar; Quit, the
// desktop's log-out) is taken as the work's Cancel: the window stays while
// the work ends, and is asked to close again once the work is over and its
// report has been read (no hold, no modal box, the event loop back where
// the work began). Its usual rules (unsaved editors, the question on
// leaving) then decide. Quit's keys, wherever the keyboard is (the work's
// own window too), are such a close request of the window that holds Quit
// (the action in the Quit role: the main window's); the toolkit would hand
// them to Quit in that window alone. While a question of the work (or any
// modal window) is open, the toolkit passes the window manager's close
// request to no other window at all, and Quit's keys do nothing either.
//
// One application-wide event filter per hold; holds nest (a work inside a
// work holds for both), and a close request is the Cancel of every work in
// force.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

class WorkInputHold : public QObject
{
public:
    // cancel: the work's own Cancel; asked for at each close request.
    explicit WorkInputHold(std::function<void()> cancel = {});
    ~WorkInputHold() override;
    WorkInputHold(const WorkInputHold&) = delete;
    WorkInputHold& operator=(const WorkInputHold&) = delete;

    // The work's own window, which takes input although it may have been
    // made before the hold (a dialog that shows its waiting).
    void setOwnWindow(QWidget* window);
    void setCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }

    // Whether a window was asked to close during the work.
    bool closeRequested() const { return !m_closeRequests.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isWorksWindow(const QWidget* window) const;
    bool reachesWork(QObject* receiver) const;
    bool isWorksQWindow(const QWindow* window) const;
    // The window whose close request the event is as Quit's keys, if any.
    QWidget* quitWindowOf(const QEvent* event) const;
    void takeCloseRequest(QWidget* window);

    std::function<void()> m_cancel;
    QPointer<QWidget> m_own;
    // The windows shown when the work began; a window shown later is the
    // work's own (null once gone, so that a new window at the same address
    // is not taken for an old one).
    QList<QPointer<QWidget>> m_before;
    QList<QPointer<QWidget>> m_closeRequests;
    // The depth of event loops the work began in.
    int m_loopLevel = 0;
    bool m_installed = false;
};
