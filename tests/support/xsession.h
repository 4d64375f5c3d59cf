#pragma once
// A desktop of the test's own: an X server (Xvfb) on a free display with a
// window manager on it, for the tests that must see what a real desktop
// does with the program's windows (mapping, the manager's state, the focus).
// Started before the application object, which connects to it, and ended
// after it. Where no server or manager can start, the reason says why, so
// that the tests can be skipped with it.
//
// XWindowProbe asks the server through a connection of its own what the
// window manager and the user see, not what the toolkit assumes.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <sys/types.h>

struct xcb_connection_t;

namespace testsupport {

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the manager (a program on the PATH) and waits,
    // bounded, until the manager has taken over the screen. Logs go to
    // files in logFolder. False, with failure() saying why, otherwise.
    bool start(const QByteArray& windowManager, const QString& logFolder);
    QString failure() const { return m_failure; }
    // ":N"; empty before a successful start.
    QByteArray display() const { return m_display; }

private:
    bool startServer(const QString& logFolder);
    bool startManager(const QByteArray& windowManager, const QString& logFolder);
    void stop(pid_t& pid);

    pid_t m_server = -1;
    pid_t m_manager = -1;
    QByteArray m_display;
    QString m_failure;
};

class XWindowProbe
{
public:
    explicit XWindowProbe(const QByteArray& display);
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe&) = delete;
    XWindowProbe& operator=(const XWindowProbe&) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    // Mapped, and every window around it (the manager's frame) as well.
    bool isViewable(quint32 window) const;
    // The manager has taken the window in and shows it (ICCCM NormalState).
    bool isInNormalState(quint32 window) const;
    // The window that has the keyboard focus.
    quint32 inputFocus() const;
    // The window the manager keeps this one over and with (its
    // WM_TRANSIENT_FOR); 0 for none.
    quint32 transientFor(quint32 window) const;

    // From now on notes every window a program withdraws: it unmaps the
    // window and tells the root window so (ICCCM 4.1.4), as the toolkit
    // does whenever a shown window is hidden.
    void watchWithdrawals();
    // True when the window was withdrawn since the watch began or since
    // forgetWithdrawals().
    bool wasWithdrawn(quint32 window);
    void forgetWithdrawals();

private:
    // Takes in what the server sent up to now.
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    quint32 m_wmState = 0;
    QSet<quint32> m_withdrawn;
};

} // namespace testsupport
