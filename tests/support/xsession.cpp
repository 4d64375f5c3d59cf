/*
 * Starts Xvfb in a forked child and reads the display number it writes through a pipe, then forks
 * a window manager on that display. A separate xcb connection then polls until the manager has set
 * the EWMH check window on the root. start runs the server first because the manager step needs
 * m_display. The destructor stops the manager before the server, each with SIGTERM and then, after
 * a bound, SIGKILL. XWindowProbe opens its own xcb connection and answers questions about a
 * window's map state, WM_STATE, transient owner and the focus by synchronous requests. After
 * watchWithdrawals, it gathers client-sent unmap notices on the root into a set that readEvents
 * fills whenever that set is queried.
 */
#include "xsession.h"
#include "machinewait.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace testsupport {

namespace xsession {

// The start is a wait for another program like any other; an idle machine
// starts a server in well under a second. A stop past its bound is forced.
constexpr int startTimeoutMs = machineWaitMs;
// Bound for stop's wait between SIGTERM and SIGKILL; stop looks every checkIntervalMs / 10 = 10
// ms, so at most about 500 looks.
constexpr int stopTimeoutMs = 5000;
// How often a wait looks again whether the started program is still there.
constexpr int checkIntervalMs = 100;
// The descriptor on which the server writes the number of its display.
constexpr int displayDescriptor = 3;

// In the child after fork: it ends with the test, also when the test is
// killed, and writes its output into the log.
void prepareChild(const QByteArray& logPath)
{
#ifdef __linux__
    // The signal is tied to the thread that forked, not to the whole test process; this is
    // available on Linux only.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    // Input from /dev/null keeps the child off the terminal's input; if the open fails, the
    // inherited stdin stays.
    const int input = open("/dev/null", O_RDONLY);
    if (input >= 0)
        dup2(input, STDIN_FILENO);
    // The log is truncated on each start and readable by the owner only (0600); if it cannot be
    // opened, output stays on the test's own streams.
    const int log = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
    }
}

// WNOHANG makes waitpid return 0 at once while the child still runs; only a return of pid itself
// means this call collected the child's end.
bool hasExited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// only_if_exists is 0, so the server creates the atom if it has none yet; a failed request gives
// XCB_ATOM_NONE. The reply is allocated by xcb and freed here.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// The window a window property names, or none.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // Asks for at most one 32-bit unit of type WINDOW; a missing property, another type or another
    // format yields XCB_WINDOW_NONE.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t value = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

// A manager that has taken over the screen names its check window on the
// root window, and the check window names itself (EWMH).
bool managerRuns(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check)
{
    // The second lookup rules out a property left behind by a manager that has ended: only a live
    // check window that names itself counts.
    const xcb_window_t window = windowProperty(connection, root, check);
    return window != XCB_WINDOW_NONE && windowProperty(connection, window, check) == window;
}

} // namespace xsession

XSession::XSession() = default;

// The manager goes first, so it does not lose its server while it still runs; stop skips pids <=
// 0, so a failed or partial start needs no special case.
XSession::~XSession()
{
    stop(m_manager);
    stop(m_server);
}

// The manager starts only when the server gave a display; on a server failure, m_failure already
// holds the reason.
bool XSession::start(const QByteArray& windowManager, const QString& logFolder)
{
    return startServer(logFolder) && startManager(windowManager, logFolder);
}

bool XSession::startServer(const QString& logFolder)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("no X server: Xvfb is not installed");
        return false;
    }
    // O_CLOEXEC keeps both ends out of every program exec'd later; the child lifts it only on the
    // write end it hands to Xvfb.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("no X server: no pipe for its display number");
        return false;
    }
    const QByteArray executable = QFile::encodeName(program);
    const QByteArray log = QFile::encodeName(QDir(logFolder).filePath(QStringLiteral("xvfb.log")));
    const QByteArray descriptor = QByteArray::number(xsession::displayDescriptor);
    // Everything the child needs (paths, descriptor number) is built before the fork, so the child
    // only redirects descriptors and execs.
    m_server = fork();
    if (m_server == 0) {
        xsession::prepareChild(log);
        // dup2 onto the same descriptor would leave O_CLOEXEC set, and Xvfb would lose the pipe at
        // exec, so the flag is cleared by hand; a dup2 copy to another number is created without
        // close-on-exec.
        if (pipeEnds[1] == xsession::displayDescriptor)
            fcntl(pipeEnds[1], F_SETFD, 0);
        else
            dup2(pipeEnds[1], xsession::displayDescriptor);
        // -displayfd: the server takes the first free display and writes
        // its number once it accepts connections.
        execl(executable.constData(), "Xvfb", "-displayfd", descriptor.constData(), "-screen", "0",
              "1280x1024x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // _exit rather than exit, so the forked copy runs none of the test's atexit handlers and
        // flushes none of its stdio buffers; 127 is the usual status for a program that could not
        // run.
        _exit(127);
    }
    // The parent closes its write end at once, so read gives end of file when the server dies
    // without writing; this runs before the fork check because the pipe exists either way.
    close(pipeEnds[1]);
    if (m_server < 0) {
        close(pipeEnds[0]);
        m_failure = QStringLiteral("no X server: it could not be started");
        return false;
    }

    // Reads until the newline that ends the number, e.g. "1\n" gives display ":1"; each poll waits
    // at most checkIntervalMs, so the start bound is checked ten times a second.
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.endsWith('\n') && timer.elapsed() < xsession::startTimeoutMs) {
        pollfd waiting { pipeEnds[0], POLLIN, 0 };
        // A timeout (0) or a poll error (-1, e.g. an interrupt) just loops back to the time check.
        if (poll(&waiting, 1, xsession::checkIntervalMs) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        // Pieces are appended, since the number may come in several reads.
        if (got > 0)
            number.append(buffer, int(got));
        else if (got == 0 || errno != EINTR)
            break;  // the server ended before it had a display
    }
    close(pipeEnds[0]);
    // Covers both the timeout and an early end; after a timeout the Xvfb child may still run and
    // stays in m_server for the destructor to stop.
    if (!number.endsWith('\n')) {
        m_failure = QStringLiteral("no X server: Xvfb did not start (see %1)").arg(QString::fromLocal8Bit(log));
        return false;
    }
    // trimmed drops the newline, so "99\n" becomes ":99".
    m_display = ':' + number.trimmed();
    return true;
}

bool XSession::startManager(const QByteArray& windowManager, const QString& logFolder)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLocal8Bit(windowManager));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("no window manager: %1 is not installed")
                        .arg(QString::fromLocal8Bit(windowManager));
        return false;
    }
    // xcb_connect returns a connection object even on failure, so the error branch must disconnect
    // it too.
    xcb_connection_t* connection = xcb_connect(m_display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_failure = QStringLiteral("no connection to the X server %1").arg(QString::fromLatin1(m_display));
        return false;
    }
    // Uses the first screen, the only one Xvfb was given (-screen 0).
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t check = xsession::atom(connection, "_NET_SUPPORTING_WM_CHECK");
    // Told of every property the manager sets on the root window.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The mask is set before the manager is forked, so no property change from its start is
    // missed; the events only wake the poll below.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const QByteArray executable = QFile::encodeName(program);
    const QByteArray log = QFile::encodeName(QDir(logFolder).filePath(QStringLiteral("windowmanager.log")));
    // The child's setenv changes only its own environment, not the test's.
    const QByteArray display = m_display;
    m_manager = fork();
    if (m_manager == 0) {
        xsession::prepareChild(log);
        setenv("DISPLAY", display.constData(), 1);
        // Unlike Xvfb, the manager gets its full path as argv[0].
        execl(executable.constData(), executable.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }

    bool runs = false;
    QElapsedTimer timer;
    timer.start();
    // Ends early when the manager is up or its process has ended; after a failed fork, m_manager <
    // 0 skips the loop and runs stays false.
    while (m_manager > 0 && timer.elapsed() < xsession::startTimeoutMs) {
        // Each pass asks the server directly, so the result does not depend on which events
        // arrived.
        if ((runs = xsession::managerRuns(connection, root, check)))
            break;
        if (xsession::hasExited(m_manager)) {
            // The ended child is already reaped, so -1 keeps stop from signalling a pid that may
            // have been reused.
            m_manager = -1;
            break;
        }
        // Waits for an event or checkIntervalMs, then drains the queue; the state itself is read
        // again on the next pass.
        pollfd waiting { xcb_get_file_descriptor(connection), POLLIN, 0 };
        poll(&waiting, 1, xsession::checkIntervalMs);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            free(event);
    }
    // The connection is closed in both outcomes, before the application connects to the display.
    xcb_disconnect(connection);
    // On failure, a manager that still runs stays in m_manager for the destructor to stop.
    if (!runs) {
        m_failure = QStringLiteral("no window manager: %1 did not take over the screen (see %2)")
                        .arg(QString::fromLocal8Bit(windowManager), QString::fromLocal8Bit(log));
        return false;
    }
    return true;
}

// pid is taken by reference and set to -1 at the end, so a second stop does nothing.
void XSession::stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    // hasExited reaps the child as soon as it has ended.
    while (!xsession::hasExited(pid)) {
        if (timer.elapsed() > xsession::stopTimeoutMs) {
            // Past stopTimeoutMs the process is killed outright, and a blocking waitpid collects
            // it.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        // A poll on no descriptors serves as a 10 ms sleep.
        poll(nullptr, 0, xsession::checkIntervalMs / 10);
    }
    pid = -1;
}

// On a failed connection, m_connection stays null and every query gives its negative answer (false
// or 0) without touching xcb.
XWindowProbe::XWindowProbe(const QByteArray& display)
{
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    // WM_STATE is interned once here, for isInNormalState.
    m_wmState = xsession::atom(m_connection, "WM_STATE");
}

XWindowProbe::~XWindowProbe()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// A failed reply, such as for a window that no longer exists, counts as not viewable.
bool XWindowProbe::isViewable(quint32 window) const
{
    if (!m_connection)
        return false;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

bool XWindowProbe::isInNormalState(quint32 window) const
{
    if (!m_connection)
        return false;
    // ICCCM's WM_STATE holds the state (1 for NormalState) and then the icon window; two 32-bit
    // units are requested, but only the first is read.
    enum { NormalState = 1 };
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_wmState, m_wmState, 0, 2), nullptr);
    const bool normal = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4
        && *static_cast<uint32_t*>(xcb_get_property_value(reply)) == NormalState;
    free(reply);
    return normal;
}

// Reads the first 32-bit value of WM_TRANSIENT_FOR; 0 when the property is missing, of another
// type or too short.
quint32 XWindowProbe::transientFor(quint32 window) const
{
    if (!m_connection)
        return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const quint32 owner = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4
        ? *static_cast<uint32_t*>(xcb_get_property_value(reply))
        : 0;
    free(reply);
    return owner;
}

// The focus is returned as the server gives it, which may be a special value such as None (0) or
// PointerRoot (1).
quint32 XWindowProbe::inputFocus() const
{
    if (!m_connection)
        return 0;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const quint32 focus = reply ? reply->focus : 0;
    free(reply);
    return focus;
}

// SUBSTRUCTURE_NOTIFY on the root also brings the unmap notices that ICCCM programs send there.
// Events pending before are read and then cleared, so only withdrawals after this call count.
void XWindowProbe::watchWithdrawals()
{
    if (!m_connection)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    readEvents();
    m_withdrawn.clear();
}

// Pending events are read first, so a withdrawal the server handled before this call is seen.
bool XWindowProbe::wasWithdrawn(quint32 window)
{
    readEvents();
    return m_withdrawn.contains(window);
}

// Drains before clearing; otherwise notices still queued would show up at the next query.
void XWindowProbe::forgetWithdrawals()
{
    readEvents();
    m_withdrawn.clear();
}

void XWindowProbe::readEvents()
{
    if (!m_connection)
        return;
    // A round trip: whatever the server did before is in the queue now.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Bit 0x80 of response_type marks an event a client sent (SendEvent), not one the server
    // generated.
    enum { SentBit = 0x80 };
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // A sent unmap notice on the root window is a program's withdrawal;
        // the unmaps of the manager's reparenting come from the server.
        if ((event->response_type & ~SentBit) == XCB_UNMAP_NOTIFY && (event->response_type & SentBit))
            m_withdrawn.insert(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
        // Each event xcb hands out belongs to the caller and must be freed.
        free(event);
    }
}

} // namespace testsupport
