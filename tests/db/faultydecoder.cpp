// A decoding program that misbehaves when a picture's bytes ask it to: the
// tests of PictureDecoder's limits start it in place of the real one. Its
// limits are the ones the program sets for any decoding program; it sets
// none of its own. It greets as a decoding program does, under a filter
// that allows everything (the program gives no picture to one without a
// filter); started under a name with "nofilter" in it, it behaves as a
// decoding program whose filter did not load (says so on its error output
// and ends, answering nothing); with "unfiltered" in it, it greets as one
// that gave up its rights but sets no filter; with "nonewprivs", the same
// after it set no-new-privileges (which a filter needs, but is none); with
// "silent" it never greets; with "slowfirst" its first start never greets
// (it leaves a file named as the program with ".started" behind), the
// later ones do; with "alternating" its odd starts never greet, its even
// ones do (counted in a file named as the program with ".starts"); with
// "slowgreeting" it greets 1.5 s after its start (asleep till then); with
// "splitgreeting" it writes half its greeting, works 1.5 s, then the rest;
// with
// "busystart" it greets after working 1.5 s of wall-clock time with short
// pauses (a start a busy machine holds back); with "heldstart" it holds the
// program that started it back for 3 s of its own work first (see "held"
// below), then greets; with "starving" it
// answers no picture, working on each without end (as "starved" below:
// a toolkit's program that a busy machine holds back); with "strictended" it
// enters seccomp's strict
// mode and is ended there by its next call; with "strict" it enters strict
// mode and greets from there.
//
//   "crash"     ends by a signal
//   "spin"      works without end (the processor-time limit ends it)
//   "spin blocked" blocks and ignores SIGXCPU (the signal at the limit),
//               then works without end; "spin threads" does so on four
//               threads
//   "spin after answer" answers a picture whose pixel (0, 0) tells its
//               process id (red, green, blue: its bytes from the highest),
//               then blocks SIGXCPU and works on three threads while it
//               waits for the next request
//   "work after answer MS" answers as "spin after answer", then works MS
//               milliseconds of processor time before it reads the next
//               request
//   "threads"   gives up its rights as the toolkit's decoding program does,
//               then starts up to 3,000 threads that sleep (small stacks,
//               as a decoder taken over would make them); answers the
//               picture of its process id, its pixel (1, 1) telling the
//               threads started (red: the count's high byte, green: its low
//               byte)
//   "hang"      waits without end (the wall-clock limit ends it)
//   "memory"    asks for 4 GB and uses them (the memory limit ends it)
//   "garbage"   answers what is no answer
//   "oversized" answers a picture larger than asked
//   "cut"       answers half a picture, then ends
//   "busy MS"   works for MS milliseconds of processor time, then answers
//               (anything may follow after a space)
//   "starved MS" works in slices of 4 ms of processor time with a pause of
//               36 ms after each, for MS milliseconds of wall-clock time,
//               then answers
//               (anything may follow after a space): a program that decodes
//               slowly, or that a busy machine holds back (then it mostly
//               waits for the processor); "starved" alone never answers
//   "work then hang" works 50 ms of processor time, then waits without end
//   "hang reading" waits in a read of its input without answering, and
//               ends when its input closes
//   "flood"     writes 4 MB of warnings to its error output, then answers
//   "long line" writes 4 MB to its error output without a line end (as
//               fast as it is read), then answers
//   "killed"    is ended by SIGKILL, as from outside (the kernel's memory
//               killer); "killed once" only where the file named by the
//               picture's remaining bytes is not there yet (it makes it)
//   "reason"    answers a refusal whose reason states 201 bytes (one past
//               the bound), sends them and a picture behind
//   "escape"    gives up its rights as the toolkit's decoding program does
//               ("escape lean": as the lean one does), then tries to open
//               a file and a connection; answers a picture of 2 x 2 whose
//               red tells the file opened, its green the connection made
//               (0 or 255), its blue the filter set; at (1, 1) red tells
//               executable memory mapped or made, green a shared mapping
//   "fortoolkit" answers that the picture is for the toolkit's decoders
//   "fortoolkit REST" started under a name with "toolkit" in it (standing
//               in for the toolkit's decoding program): does what REST
//               asks; else answers that the picture is for the toolkit's
//               decoders
//   "wait:PATH" (up to a line end; anywhere in the bytes, anything may
//               follow) makes the file PATH.asked, waits until the file
//               PATH exists, then answers the red picture: a test holds the
//               decoding until it has seen a window without its pictures
//   "dribble MS" (anywhere in the bytes, up to a line end: a picture may
//               carry it) answers a picture of 64 x 64 in red: its head and
//               half its pixels at once, then works as "starved MS" does,
//               then the rest; "dribble" alone never sends the rest (a busy
//               machine holds its transfer back); "dribble once PATH" does
//               so only where the file PATH is not there yet (it makes it),
//               else answers at once; "dribble held MS" holds the program
//               back (as "held MS" does) once the half is sent, then works
//               on without end, never sending the rest
//   "held MS"   stops the program that started it (a busy machine holds its
//               thread back while the decoding program works) for MS
//               milliseconds of work as "starved MS" does, lets it go on,
//               sleeps 0.1 s (a pause longer than its others), then works
//               on without end, answering nothing
//   "tell request" (anywhere in the bytes) writes the sides it was asked
//               for to its error output ("asked for SHOWN of at most LONGEST
//               a side"), then answers the red picture of 2 x 2
//   anything else: a red picture of 2 x 2

#include "pictures/decodingexchange.h"
#include "tools/picturedecoder/sandbox.h"
#include "tools/picturedecoder/wholeio.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <string>
#include <vector>

#include <linux/seccomp.h>
#include <seccomp.h>

#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <pthread.h>
#include <unistd.h>

namespace {

bool writeAll(const void* data, qint64 length)
{
    return wholeio::writeAll(1, static_cast<const char*>(data), length);
}

double processorSeconds()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// A picture of 32 bits a pixel, as the exchange lays its rows (without
// the toolkit: the stand-in starts as quickly as it can).
quint32 rgb(int red, int green, int blue)
{
    return 0xff000000u | quint32(red) << 16 | quint32(green) << 8 | quint32(blue);
}

class Picture
{
public:
    Picture(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height)) {}
    void fill(quint32 colour) { std::fill(m_pixels.begin(), m_pixels.end(), colour); }
    void setPixel(int x, int y, quint32 colour) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = colour; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const quint32* constBits() const { return m_pixels.data(); }
    qint64 sizeInBytes() const { return qint64(m_pixels.size()) * 4; }

private:
    int m_width;
    int m_height;
    std::vector<quint32> m_pixels;
};

bool answerPicture(const Picture& image, bool whole)
{
    decodingexchange::Answer answer;
    answer.outcome = quint8(decodingexchange::Outcome::Read);
    answer.formatLength = 3;
    answer.statedWidth = answer.width = image.width();
    answer.statedHeight = answer.height = image.height();
    answer.imageFormat = qint32(decodingexchange::PixelLayout::Rgb32);
    if (!writeAll(&answer, sizeof answer) || !writeAll("png", 3))
        return false;
    return writeAll(image.constBits(), whole ? image.sizeInBytes() : image.sizeInBytes() / 2);
}

// SIGXCPU, the system's signal at the processor-time limit, blocked and
// ignored, as a decoder taken over can do it (for every thread started
// afterwards as well).
void blockProcessorTimeSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXCPU);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGXCPU, SIG_IGN);
}

Picture toldProcess()
{
    const quint32 pid = quint32(::getpid());
    Picture told(2, 2);
    told.fill(rgb(int((pid >> 16) & 0xff), int((pid >> 8) & 0xff), int(pid & 0xff)));
    return told;
}

void workFor(double seconds)
{
    const double start = processorSeconds();
    for (volatile unsigned long i = 0; processorSeconds() - start < seconds; i = i + 1) {
    }
}

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Slices of work between short pauses, for milliseconds of wall-clock
// time (without end for a negative). A tenth of a core is far more than the
// decoder needs to see to count a program as working, and keeps the many
// slow rows' processor time low.
void starve(int milliseconds)
{
    const double start = monotonicSeconds();
    while (milliseconds < 0 || monotonicSeconds() - start < milliseconds / 1000.0) {
        workFor(0.004);
        const timespec pause{0, 36 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

void* sleepWithoutEnd(void*)
{
    for (;;)
        ::pause();
}

// The process that started this one, as it was at the start: a stand-in
// whose starter ended stops no other.
pid_t starter = 0;

// "held ...": see above. The starter is stopped while this one works, as a
// busy machine gives the starter's thread no time; let go on, it finds its
// waits ended long ago, while this one sleeps.
void holdStarterBack(int milliseconds)
{
    if (starter <= 1 || ::getppid() != starter || ::kill(starter, SIGSTOP) != 0)
        return;
    starve(milliseconds);
    ::kill(starter, SIGCONT);
    const timespec pause{0, 100 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

// "dribble ...": see above. False when the answer could not be written.
bool dribble(const QByteArray& command)
{
    const int end = command.indexOf('\n');
    const QList<QByteArray> words = command.left(end < 0 ? command.size() : end).split(' ');
    int milliseconds = -1;
    int held = 0;
    if (words.size() > 2 && words.at(1) == "held") {
        held = words.at(2).toInt();
    } else if (words.size() > 2 && words.at(1) == "once") {
        const int made = ::open(words.at(2).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made >= 0)
            ::close(made);
        else
            milliseconds = 0;
    } else if (words.size() > 1) {
        milliseconds = words.at(1).toInt();
    }
    Picture red(64, 64);
    red.fill(rgb(255, 0, 0));
    if (!answerPicture(red, false))
        return false;
    if (held > 0)
        holdStarterBack(held);
    if (milliseconds != 0)
        starve(milliseconds);
    const qint64 half = red.sizeInBytes() / 2;
    return writeAll(reinterpret_cast<const char*>(red.constBits()) + half, red.sizeInBytes() - half);
}

// Threads of 16 KB stacks each, sleeping: how many could be started.
int startSleepingThreads(int count)
{
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, PTHREAD_STACK_MIN);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int started = 0;
    for (int i = 0; i < count; ++i) {
        pthread_t thread;
        if (::pthread_create(&thread, &attributes, sleepWithoutEnd, nullptr) == 0)
            ++started;
    }
    ::pthread_attr_destroy(&attributes);
    return started;
}

// Seccomp's strict mode allows reading, writing and ending the thread:
// greets from there and reads its input to its end.
[[noreturn]] void greetInStrictMode()
{
    ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT);
    decodingexchange::Greeting greeting;
    greeting.rights = quint8(decodingexchange::Rights::GivenUp);
    ::syscall(SYS_write, 1, &greeting, sizeof greeting);
    char buffer[256];
    while (::syscall(SYS_read, 0, buffer, sizeof buffer) > 0) {
    }
    for (;;)
        ::syscall(SYS_exit, 0);
}

[[noreturn]] void spin()
{
    for (volatile unsigned long i = 0;; i = i + 1) {
    }
}

void spinOnThreads(int count)
{
    for (int i = 0; i < count; ++i)
        std::thread(spin).detach();
}

// Blocks until the file at path exists: its folder is watched first, so a
// file made between the look and the wait still wakes it. False when the
// folder cannot be watched.
bool waitForFile(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(".");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0)
        return false;
    if (::inotify_add_watch(watch, folder.constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
        ::close(watch);
        return false;
    }
    char events[4096];
    while (::access(path.constData(), F_OK) != 0)
        if (::read(watch, events, sizeof events) < 0 && errno != EINTR)
            break;
    ::close(watch);
    return ::access(path.constData(), F_OK) == 0;
}

} // namespace

int main(int, char** argv)
{
    starter = ::getppid();
    const bool toolkit = std::strstr(argv[0], "toolkit") != nullptr;
    if (std::strstr(argv[0], "nofilter")) {
        static const char line[] = "the decoding program could not give up its rights; it decodes nothing\n";
        if (::write(2, line, sizeof line - 1) < 0)
            return 1;
        return decodingexchange::noRightsGivenUpExit;
    }
    if (std::strstr(argv[0], "silent")) {
        for (;;)
            ::pause();
    }
    if (std::strstr(argv[0], "slowfirst")) {
        // The first start leaves its mark beside the program and never
        // greets; the later ones greet.
        const std::string mark = std::string(argv[0]) + ".started";
        if (::access(mark.c_str(), F_OK) != 0) {
            const int made = ::open(mark.c_str(), O_WRONLY | O_CREAT, 0600);
            if (made >= 0)
                ::close(made);
            for (;;)
                ::pause();
        }
    }
    if (std::strstr(argv[0], "alternating")) {
        // A byte a start in a file beside the program: its odd starts
        // never greet, its even ones do.
        const std::string count = std::string(argv[0]) + ".starts";
        const int file = ::open(count.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (file < 0 || ::write(file, "s", 1) != 1)
            return 1;
        ::close(file);
        struct stat counted {};
        if (::stat(count.c_str(), &counted) != 0)
            return 1;
        if (counted.st_size % 2 == 1) {
            for (;;)
                ::pause();
        }
    }
    if (std::strstr(argv[0], "slowgreeting")) {
        const timespec pause{1, 500 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (std::strstr(argv[0], "busystart"))
        starve(1500);
    if (std::strstr(argv[0], "heldstart"))
        holdStarterBack(3000);
    if (std::strstr(argv[0], "strictended")) {
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT);
        ::syscall(SYS_getpid);
    }
    if (std::strstr(argv[0], "strict"))
        greetInStrictMode();
    if (std::strstr(argv[0], "nonewprivs") && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return 1;
    if (!std::strstr(argv[0], "unfiltered") && !std::strstr(argv[0], "nonewprivs")) {
        scmp_filter_ctx everything = seccomp_init(SCMP_ACT_ALLOW);
        if (!everything || seccomp_load(everything) != 0)
            return decodingexchange::noRightsGivenUpExit;
        seccomp_release(everything);
    }
    decodingexchange::Greeting greeting;
    greeting.rights = quint8(decodingexchange::Rights::GivenUp);
    // Split: half the greeting, then 1.5 s of work, then the rest.
    const qint64 first = std::strstr(argv[0], "splitgreeting") ? qint64(sizeof greeting) / 2 : 0;
    if (first > 0) {
        if (!writeAll(&greeting, first))
            return 0;
        starve(1500);
    }
    if (!writeAll(reinterpret_cast<const char*>(&greeting) + first, qint64(sizeof greeting) - first))
        return 0;
    for (;;) {
        decodingexchange::Request request;
        if (!wholeio::readAll(0, reinterpret_cast<char*>(&request), sizeof request))
            return 0;
        if (std::strstr(argv[0], "starving"))
            starve(-1);
        if (request.length > 4096)
            return 0;
        QByteArray bytes(int(request.length), Qt::Uninitialized);
        if (!wholeio::readAll(0, bytes.data(), bytes.size()))
            return 0;
        // A record's stored value, as the program stores it (or its text as
        // read from the column).
        if (request.packing == quint8(decodingexchange::Packing::StoredText))
            bytes = qUncompress(QByteArray::fromBase64(bytes));
        else if (request.packing == quint8(decodingexchange::Packing::Stored))
            bytes = qUncompress(bytes);
        if (bytes.startsWith("fortoolkit ")) {
            if (!toolkit) {
                decodingexchange::Answer answer;
                answer.outcome = quint8(decodingexchange::Outcome::ForToolkit);
                if (!writeAll(&answer, sizeof answer))
                    return 0;
                continue;
            }
            bytes = bytes.mid(11);
        }
        if (bytes.contains("tell request")) {
            const std::string told = "asked for " + std::to_string(request.shownSide) + " of at most "
                + std::to_string(request.longestSide) + " a side\n";
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (::write(2, told.data(), told.size()) < 0 || !answerPicture(red, true))
                return 0;
        } else if (bytes.contains("dribble")) {
            if (!dribble(bytes.mid(bytes.indexOf("dribble"))))
                return 0;
        } else if (bytes == "crash") {
            ::raise(SIGSEGV);
        } else if (bytes == "spin") {
            spin();
        } else if (bytes == "spin blocked") {
            blockProcessorTimeSignal();
            spin();
        } else if (bytes == "spin threads") {
            blockProcessorTimeSignal();
            spinOnThreads(3);
            spin();
        } else if (bytes == "spin after answer") {
            if (!answerPicture(toldProcess(), true))
                return 0;
            blockProcessorTimeSignal();
            spinOnThreads(3);
        } else if (bytes.startsWith("work after answer ")) {
            if (!answerPicture(toldProcess(), true))
                return 0;
            workFor(bytes.mid(18).toInt() / 1000.0);
        } else if (bytes == "threads") {
            const bool filtered = sandbox::giveUpRights(sandbox::Threads::Toolkit) == sandbox::Outcome::Set;
            const int started = startSleepingThreads(3000);
            Picture told = toldProcess();
            told.setPixel(1, 1, rgb((started >> 8) & 0xff, started & 0xff, filtered ? 255 : 0));
            if (!answerPicture(told, true))
                return 0;
        } else if (bytes == "hang") {
            for (;;)
                ::pause();
        } else if (bytes == "memory") {
            const size_t size = size_t(4) << 30;
            char* block = static_cast<char*>(std::malloc(size));
            if (!block)
                std::abort();
            std::memset(block, 1, size);
            Picture red(2, 2);
            red.fill(rgb(block[size - 1] == 1 ? 255 : 0, 0, 0));
            std::free(block);
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "garbage") {
            const char noise[sizeof(decodingexchange::Answer)] = "no answer at all";
            if (!writeAll(noise, sizeof noise))
                return 0;
        } else if (bytes.contains("wait:")) {
            const QByteArray from = bytes.mid(bytes.indexOf("wait:"));
            const int end = from.indexOf('\n');
            const QByteArray gate = from.mid(5, end < 0 ? -1 : end - 5);
            const int asked = ::open((gate + ".asked").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (asked >= 0)
                ::close(asked);
            if (!waitForFile(gate))
                return 0;
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "oversized") {
            Picture large(request.shownSide + 1, 1);
            large.fill(rgb(255, 0, 0));
            if (!answerPicture(large, true))
                return 0;
        } else if (bytes == "cut") {
            Picture red(64, 64);
            red.fill(rgb(255, 0, 0));
            answerPicture(red, false);
            return 0;
        } else if (bytes.startsWith("busy ")) {
            workFor(bytes.mid(5).split(' ').first().toInt() / 1000.0);
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes.startsWith("held ")) {
            holdStarterBack(bytes.mid(5).split(' ').first().toInt());
            starve(-1);
        } else if (bytes == "starved" || bytes.startsWith("starved ")) {
            const QList<QByteArray> words = bytes.split(' ');
            starve(words.size() > 1 ? words.at(1).toInt() : -1);
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "work then hang") {
            workFor(0.05);
            for (;;)
                ::pause();
        } else if (bytes == "hang reading") {
            char rest = 0;
            while (::read(0, &rest, 1) > 0) {
            }
            return 0;
        } else if (bytes == "flood") {
            const QByteArray line = QByteArray(99, 'w') + '\n';
            for (int i = 0; i < 40 * 1000; ++i)
                if (::write(2, line.constData(), size_t(line.size())) < 0 && errno != EAGAIN)
                    break;
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "long line") {
            const QByteArray piece(64 * 1024, 'w');
            qint64 left = qint64(4) << 20;
            while (left > 0) {
                const ssize_t put = ::write(2, piece.constData(), size_t(qMin<qint64>(left, piece.size())));
                if (put > 0)
                    left -= put;
                else if (put < 0 && errno != EAGAIN && errno != EINTR)
                    break;
            }
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "killed") {
            ::raise(SIGKILL);
        } else if (bytes.startsWith("killed once ")) {
            const QByteArray marker = bytes.mid(12);
            const int made = ::open(marker.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (made >= 0) {
                ::close(made);
                ::raise(SIGKILL);
            }
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        } else if (bytes == "reason") {
            decodingexchange::Answer answer;
            answer.outcome = quint8(decodingexchange::Outcome::Unreadable);
            answer.reasonLength = decodingexchange::maxReasonLength + 1;
            const QByteArray reason(int(answer.reasonLength), 'r');
            if (!writeAll(&answer, sizeof answer) || !writeAll(reason.constData(), reason.size()))
                return 0;
        } else if (bytes == "fortoolkit") {
            decodingexchange::Answer answer;
            answer.outcome = quint8(decodingexchange::Outcome::ForToolkit);
            if (!writeAll(&answer, sizeof answer))
                return 0;
        } else if (bytes == "escape" || bytes == "escape lean") {
            const bool filtered = sandbox::giveUpRights(bytes == "escape" ? sandbox::Threads::Toolkit
                                                                          : sandbox::Threads::None)
                == sandbox::Outcome::Set;
            const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
            bool connected = false;
            const int net = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (net >= 0) {
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(quint16(request.shownSide));
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                connected = ::connect(net, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            }
            const size_t page = size_t(::sysconf(_SC_PAGESIZE));
            void* code = ::mmap(nullptr, page, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            void* data = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            const bool executable = code != MAP_FAILED
                || (data != MAP_FAILED && ::mprotect(data, page, PROT_READ | PROT_EXEC) == 0);
            void* shared = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            Picture told(2, 2);
            told.fill(rgb(file >= 0 ? 255 : 0, connected || net >= 0 ? 255 : 0, filtered ? 255 : 0));
            told.setPixel(1, 1, rgb(executable ? 255 : 0, shared != MAP_FAILED ? 255 : 0, 0));
            if (!answerPicture(told, true))
                return 0;
        } else {
            Picture red(2, 2);
            red.fill(rgb(255, 0, 0));
            if (!answerPicture(red, true))
                return 0;
        }
    }
}
