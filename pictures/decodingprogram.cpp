#include "pictures/decodingprogram.h"

#include "pictures/decodingexchange.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QVector>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace decodingprogram {

// The process's seccomp mode as the system says it (its status's
// "Seccomp:" line): 0 none, 1 strict, 2 a filter, 3 ended by seccomp; -1
// unknown. A process that ended is still there until it is waited for.
int seccompMode(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Seccomp:")) {
            bool number = false;
            const int mode = line.mid(8).trimmed().toInt(&number);
            return number ? mode : -1;
        }
    return -1;
}

// The processor time the process has used, in seconds (0 when unknown):
// its processor-time clock, which the system keeps for every process.
double processorSeconds(pid_t pid)
{
    clockid_t clock;
    timespec used;
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return 0;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Whether the process runs or waits for the processor: the state its
// "stat" line gives after its name, which may hold blanks and parentheses
// itself (the last ')' ends it).
bool runnable(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(1024);
    const int nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.size() > nameEnd + 2 && line.at(nameEnd + 2) == 'R';
}

qint64 now()
{
    return QDeadlineTimer::current().deadline();
}

// The limit as the system lets it be set on the process: no higher than
// its hard limit now (inherited from the program), which only a program
// with the right to may raise.
rlim_t lowered(pid_t pid, decltype(RLIMIT_CPU) resource, rlim_t wanted)
{
    rlimit now;
    if (::prlimit(pid, resource, nullptr, &now) != 0)
        return wanted;
    return qMin(wanted, now.rlim_max);
}

bool setLimit(pid_t pid, decltype(RLIMIT_CPU) resource, rlim_t value)
{
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = value;
    return ::prlimit(pid, resource, &limit, nullptr) == 0;
}

// Whether the process ended, without waiting for it (it stays to be
// waited for).
bool ended(pid_t pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0)
        if (errno != EINTR)
            return true;
    return info.si_pid == pid;
}

void endAndWait(pid_t pid)
{
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace decodingprogram

QList<QByteArray> DecodingProgram::environment(const Limits& limits)
{
    QList<QByteArray> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        if (qstrncmp(*entry, "ASAN_OPTIONS=", 13) != 0)
            environment << QByteArray(*entry);
    if (sanitizedBuild()) {
        const QByteArray inherited = qgetenv("ASAN_OPTIONS");
        const QByteArray megabytes = QByteArray::number(limits.sanitizedRssMegabytes);
        // Later options win over earlier ones. Quick stacks: the decoding
        // program's allocations need no full stacks for leak reports.
        environment << "ASAN_OPTIONS=" + inherited + (inherited.isEmpty() ? "" : ":")
                + "fast_unwind_on_malloc=1:hard_rss_limit_mb=" + megabytes + ":max_allocation_size_mb=" + megabytes
                + ":allocator_may_return_null=0";
    }
    return environment;
}

// Started by the system's spawn, which shares the program's memory until
// the decoding program runs: a fork would copy the program's page tables
// and make every page the program writes afterwards fault once (a
// listing's program spent a third of its time on that). The socket is its
// input and output, nothing else of the program's is open (not the
// database), its signals as a new program's. -1 when it did not start.
pid_t DecodingProgram::spawn(const QByteArray& path, QList<QByteArray>& environment, int socket, int errors)
{
    QVector<char*> envp;
    for (QByteArray& entry : environment)
        envp << entry.data();
    envp << nullptr;
    QByteArray argument0 = path.mid(path.lastIndexOf('/') + 1);
    char* argv[] = {argument0.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, socket, 0);
    posix_spawn_file_actions_adddup2(&actions, socket, 1);
    posix_spawn_file_actions_adddup2(&actions, errors, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigset_t every;
    sigemptyset(&none);
    sigfillset(&every);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &every);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? pid : -1;
}

// Its limits, set before it is given its first picture (it reads nothing
// from outside until then), each no higher than the system lets them be
// set. Its life's processor time is the hard limit (the soft one is set
// per picture): at the hard limit the system ends it by SIGKILL, which no
// program can block or ignore, on any number of threads.
bool DecodingProgram::setLimits(pid_t pid, const Limits& limits)
{
    using namespace decodingprogram;
    const rlim_t life = lowered(pid, RLIMIT_CPU,
                                limits.lifeCpuSeconds > 0 ? rlim_t(limits.lifeCpuSeconds) : RLIM_INFINITY);
    const bool limitAddressSpace = !sanitizedBuild() && limits.addressSpaceBytes > 0;
    if (!setLimit(pid, RLIMIT_CORE, 0) || !setLimit(pid, RLIMIT_CPU, life)
        || (limitAddressSpace
            && !setLimit(pid, RLIMIT_AS, lowered(pid, RLIMIT_AS, rlim_t(limits.addressSpaceBytes)))))
        return false;
    m_cpuLimit = life;
    m_lifeCpuLimit = life;
    return true;
}

bool DecodingProgram::start(const QString& path, const Limits& limits)
{
    stop();
    const QByteArray native = QFile::encodeName(path);
    // Missing or not executable: the caller says so, once.
    if (::access(native.constData(), X_OK) != 0)
        return false;
    // Everything the decoding program is given is made before it starts.
    QList<QByteArray> environment = DecodingProgram::environment(limits);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        qWarning("PictureDecoder: no socket for the decoding program: %s", strerror(errno));
        return false;
    }
    // Its error output: written without waiting (a full pipe drops what it
    // writes), read here without waiting.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("PictureDecoder: no pipe for the decoding program: %s", strerror(errno));
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    const pid_t pid = spawn(native, environment, ends[1], errorPipe[1]);
    ::close(ends[1]);
    ::close(errorPipe[1]);
    // Not runnable after all: as a missing program, the caller says so once.
    const bool limited = pid > 0 && setLimits(pid, limits);
    if (pid > 0 && !limited) {
        qWarning("PictureDecoder: the decoding program's limits could not be set: %s", strerror(errno));
        decodingprogram::endAndWait(pid);
    }
    if (!limited) {
        ::close(ends[0]);
        ::close(errorPipe[0]);
        return false;
    }
    m_errors = errorPipe[0];
    m_partial.clear();
    newPicture();
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_socket = ends[0];
    m_startedAt = decodingprogram::now();
    m_greetingMilliseconds = limits.greetingMilliseconds;
    m_greetingPeriods = qMax(1, limits.greetingPeriods);
    m_greetingWorkSeconds = limits.greetingWorkSeconds;
    m_usedAtLook = 0;
    m_pictureCpuLimit = 0;
    m_usedAtAnswer = -1;
    m_endedByLimit = false;
    m_greeted = false;
    return true;
}

void DecodingProgram::stop()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_errors >= 0) {
        drainErrors();
        logPartialLine();
        ::close(m_errors);
        m_errors = -1;
    }
    if (m_pid > 0) {
        decodingprogram::endAndWait(m_pid);
        m_pid = -1;
    }
}

DecodingProgram::Readiness DecodingProgram::awaitGreeting(qint64 deadline)
{
    using decodingexchange::Rights;
    if (m_greeted)
        return Readiness::Ready;
    decodingexchange::Greeting greeting;
    // A period may end with part of the greeting in: the next goes on
    // from there.
    auto* bytes = reinterpret_cast<char*>(&greeting);
    qint64 got = 0;
    qint64 until = m_greetingMilliseconds > 0 ? m_startedAt + m_greetingMilliseconds : deadline;
    for (int period = 1;; ++period) {
        if (receive(bytes + got, qint64(sizeof greeting) - got, until, &got))
            break;
        // Still starting at its greeting's time (it runs, waits for the
        // processor, or its processor time grew: a busy machine), it is
        // given the time again, a few times; one asleep is late.
        if (m_greetingMilliseconds <= 0 || period >= m_greetingPeriods || decodingprogram::now() < until
            || !workedSinceLastLook(m_greetingWorkSeconds))
            return noGreeting(until);
        // From this look: one the machine held back past the end of the
        // next period would judge the program on a moment.
        until = decodingprogram::now() + m_greetingMilliseconds;
    }
    if (greeting.magic != decodingexchange::greetingMagic) {
        stop();
        return Readiness::Gone;
    }
    // Told before it read anything from outside, and checked against what
    // the system says of it.
    const int mode = decodingprogram::seccompMode(m_pid);
    const bool given = greeting.rights == quint8(Rights::GivenUp) && (sanitizedBuild() || mode == 2);
    const bool keptHere = greeting.rights == quint8(Rights::KeptInSanitizerBuild) && sanitizedBuild();
    if (mode == 1 || (!given && !keptHere)) {
        stop();
        return mode == 1 ? Readiness::StrictMode : Readiness::RightsKept;
    }
    m_greeted = true;
    return Readiness::Ready;
}

DecodingProgram::Readiness DecodingProgram::noGreeting(qint64 deadline)
{
    // Seccomp's strict mode (1) lets a program read and write but not
    // decode, and ends it (3) at anything else; the decoding programs'
    // filters end none. Looked at before the program is waited for.
    const int mode = decodingprogram::seccompMode(m_pid);
    if (mode == 1 || mode == 3) {
        stop();
        return Readiness::StrictMode;
    }
    switch (whyEnded(deadline)) {
    case End::RightsKept:
        return Readiness::RightsKept;
    case End::Unrunnable:
        return Readiness::Unrunnable;
    // Still there at its greeting's time.
    case End::WallClock:
        return Readiness::Silent;
    default:
        return Readiness::Gone;
    }
}

bool DecodingProgram::limitProcessorTime(double cpuSeconds, double idleSeconds)
{
    const double used = decodingprogram::processorSeconds(m_pid);
    const bool answered = m_usedAtAnswer >= 0;
    if (answered && used - m_usedAtAnswer > idleSeconds) {
        qWarning("PictureDecoder: the decoding program worked while it had no picture; a fresh one takes the next");
        return false;
    }
    m_usedAtLook = used;
    // Never above the hard limit set at its start: a hard limit raised
    // needs a right an ordinary user lacks.
    rlimit limit;
    limit.rlim_cur = rlim_t(std::ceil(used + cpuSeconds));
    limit.rlim_max = m_lifeCpuLimit;
    // Watched here as well: the system's signal at the soft limit can be
    // blocked or ignored, and only the hard limit is beyond the program.
    m_pictureCpuLimit = used + cpuSeconds;
    m_watchMilliseconds = qBound(10, int(cpuSeconds * 1000 / 4), 1000);
    // Its life's processor time is spent: a fresh program, which has all
    // of it (a first picture takes what is left).
    if (limit.rlim_cur > limit.rlim_max) {
        if (answered)
            return false;
        limit.rlim_cur = limit.rlim_max;
        m_pictureCpuLimit = double(limit.rlim_max);
    }
    // Most pictures take a few milliseconds: the limit set for the last
    // one still holds.
    if (limit.rlim_cur == m_cpuLimit)
        return true;
    if (::prlimit(m_pid, RLIMIT_CPU, &limit, nullptr) != 0) {
        // A program that is gone gets a fresh one. Where the system does
        // not let the program set the limit, it is still watched here, and
        // the wall-clock limit bounds each picture: better logos than none.
        if (errno == ESRCH)
            return false;
        static bool told = false;
        if (!told)
            qWarning("PictureDecoder: no processor-time limit for the decoding program: %s", strerror(errno));
        told = true;
    }
    m_cpuLimit = limit.rlim_cur;
    return true;
}

bool DecodingProgram::withinProcessorTime()
{
    if (m_endedByLimit)
        return false;
    if (m_pid <= 0 || m_pictureCpuLimit <= 0 || decodingprogram::processorSeconds(m_pid) < m_pictureCpuLimit)
        return true;
    ::kill(m_pid, SIGKILL);
    m_endedByLimit = true;
    return false;
}

bool DecodingProgram::workedSinceLastLook(double minimumSeconds)
{
    if (m_pid <= 0)
        return false;
    const double used = decodingprogram::processorSeconds(m_pid);
    const double worked = used - m_usedAtLook;
    m_usedAtLook = used;
    return worked >= minimumSeconds || decodingprogram::runnable(m_pid);
}

void DecodingProgram::pictureDone()
{
    drainErrors();
    logPartialLine();
    if (m_pid > 0)
        m_usedAtAnswer = decodingprogram::processorSeconds(m_pid);
    m_pictureCpuLimit = 0;
}

// Moves length bytes out of data (sending) or into it, waiting at most
// until the deadline. The bytes are moved at once where the other end is
// ready (an answer is mostly there whole when it is asked for); only what
// is not ready is waited for.
bool DecodingProgram::transfer(char* data, qint64 length, qint64 deadline, bool sending, qint64* done)
{
    bool wait = false;
    while (length > 0) {
        // What is there is taken also past the deadline (a greeting
        // written long before it is asked for); only waiting ends there.
        const qint64 left = deadline - decodingprogram::now();
        if (m_socket < 0 || (wait && left <= 0))
            return false;
        if (wait) {
            // A program that works instead of answering is ended at its
            // processor time.
            if (!withinProcessorTime())
                return false;
            pollfd ready[2] = {{m_socket, short(sending ? POLLOUT : POLLIN), 0}, {m_errors, POLLIN, 0}};
            const int polled = ::poll(ready, m_errors >= 0 ? 2 : 1, int(qMin<qint64>(left, m_watchMilliseconds)));
            if (polled < 0 && errno != EINTR)
                return false;
            if (polled > 0 && ready[1].revents != 0)
                drainErrors();
            if (polled <= 0 || ready[0].revents == 0)
                continue;
        }
        const size_t piece = size_t(qMin<qint64>(length, 1 << 20));
        const ssize_t moved =
            sending ? ::send(m_socket, data, piece, MSG_NOSIGNAL) : ::recv(m_socket, data, piece, 0);
        if (moved == 0 && !sending)
            return false; // the decoding program ended
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait = true;
                continue;
            }
            return false;
        }
        wait = false;
        data += moved;
        length -= moved;
        if (done)
            *done += moved;
    }
    return true;
}

bool DecodingProgram::send(const char* data, qint64 length, qint64 deadline)
{
    return transfer(const_cast<char*>(data), length, deadline, true);
}

bool DecodingProgram::receive(char* data, qint64 length, qint64 deadline, qint64* done)
{
    return transfer(data, length, deadline, false, done);
}

// It ended (by the system's processor-time limit, or failing, also at the
// memory limit, or by a signal from outside), or it is still there past
// the wall-clock limit.
DecodingProgram::End DecodingProgram::whyEnded(qint64 deadline)
{
    // Still there at its deadline, it hangs: judged before its input is
    // closed, where a program asleep in a read of it would end and pass
    // for one that failed.
    if (m_pid > 0 && decodingprogram::now() >= deadline && !decodingprogram::ended(m_pid)) {
        stop();
        return End::WallClock;
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid <= 0)
        return End::Failed;
    int status = 0;
    pid_t ended = 0;
    rusage usage{};
    // A program that closed its end is ending; one that did not is given
    // until the deadline.
    while ((ended = ::wait4(m_pid, &status, WNOHANG, &usage)) == 0 && decodingprogram::now() < deadline) {
        const timespec pause{0, 2 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (ended == m_pid) {
        m_pid = -1;
        drainErrors();
        // The system's loader ends a program it cannot run so.
        if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127))
            return End::Unrunnable;
        if (WIFEXITED(status) && WEXITSTATUS(status) == decodingexchange::noRightsGivenUpExit)
            return End::RightsKept;
        // Ended here past its processor time, or by the system at its
        // life's (the hard limit's SIGKILL, not one from outside).
        const double used = double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)
            + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e6;
        if (m_endedByLimit
            || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && m_lifeCpuLimit != RLIM_INFINITY
                && used >= double(m_lifeCpuLimit) - 0.05))
            return End::ProcessorTime;
        if (!WIFSIGNALED(status))
            return End::Failed;
        switch (WTERMSIG(status)) {
        case SIGXCPU:
            return End::ProcessorTime;
        // Its own limits send none of these: the memory limit fails an
        // allocation (an abort), the processor-time limit sends SIGXCPU
        // (SIGKILL at the hard limit, told above), and the wall-clock
        // limit's kill is sent here after this wait.
        case SIGKILL:
        case SIGTERM:
        case SIGINT:
        case SIGHUP:
            return End::FromOutside;
        default:
            return End::Failed;
        }
    }
    stop();
    return End::WallClock;
}

QByteArray DecodingProgram::reason(End end)
{
    switch (end) {
    case End::ProcessorTime:
        return "decoding beyond its processor-time limit";
    case End::WallClock:
        return "decoding beyond its wall-clock limit";
    case End::FromOutside:
        return "decoding failed: the decoding program was ended from outside";
    case End::Unrunnable:
        return "no decoding program";
    case End::RightsKept:
        return "the decoding program could not give up its rights";
    case End::Silent:
        return "the decoding program did not greet in time";
    case End::StrictMode:
        return "the decoding program is held in seccomp's strict mode";
    case End::Failed:
        break;
    }
    return "decoding failed: the decoding program ended";
}

void DecodingProgram::drainErrors()
{
    if (m_errors < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_errors, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Past the bound nothing more is kept; lines are only counted.
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                logLine(m_partial);
                m_partial.clear();
            } else if (m_partial.size() < maxLoggedLineLength) {
                m_partial.append(buffer[i]);
            }
        }
    }
}

void DecodingProgram::logPartialLine()
{
    if (m_partial.isEmpty())
        return;
    logLine(m_partial);
    m_partial.clear();
}

void DecodingProgram::logLine(const QByteArray& line)
{
    if (m_loggedLines < maxLoggedLinesPerPicture) {
        ++m_loggedLines;
        QByteArray shown = line;
        for (char& c : shown)
            if (uchar(c) < 0x20 || uchar(c) > 0x7e)
                c = '?';
        qWarning("PictureDecoder: the decoding program says: %s", shown.constData());
        return;
    }
    if (m_droppedLines++ == 0)
        qWarning("PictureDecoder: the decoding program says more; left out");
}
