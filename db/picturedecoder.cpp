#include "db/picturedecoder.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QMutexLocker>
#include <QVector>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace picturedecoder {

bool sanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// A picture refused for the run: its content (a strong digest, with the
// bound it was read within) and why.
struct Remembered
{
    QByteArray digest;
    PictureReader::Outcome outcome;
    QByteArray reason;
    QSize statedSize;
};

// At most this many refused pictures are remembered; a run that meets more
// starts remembering anew.
constexpr int maxRemembered = 4096;

// The refused pictures by a quick key of their content: most pictures were
// never refused, and for them the quick key alone answers; the strong
// digest is made only where the quick key is known.
QMultiHash<quint64, Remembered>& remembered()
{
    static QMultiHash<quint64, Remembered> refusals;
    return refusals;
}

quint64 quickKey(const QByteArray& bytes, int longestSide)
{
    const uint low = qHashBits(bytes.constData(), size_t(bytes.size()), uint(longestSide));
    return (quint64(uint(bytes.size())) << 32) ^ low;
}

QByteArray digest(const QByteArray& bytes, int longestSide)
{
    QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    key.append(reinterpret_cast<const char*>(&longestSide), sizeof longestSide);
    return key;
}

const Remembered* findRemembered(const QByteArray& bytes, int longestSide)
{
    auto& refusals = remembered();
    const quint64 quick = quickKey(bytes, longestSide);
    auto it = refusals.constFind(quick);
    if (it == refusals.constEnd())
        return nullptr;
    const QByteArray strong = digest(bytes, longestSide);
    for (; it != refusals.constEnd() && it.key() == quick; ++it)
        if (it->digest == strong)
            return &it.value();
    return nullptr;
}

void remember(const QByteArray& bytes, int longestSide, const Remembered& refusal)
{
    auto& refusals = remembered();
    if (refusals.size() >= maxRemembered)
        refusals.clear();
    Remembered kept = refusal;
    kept.digest = digest(bytes, longestSide);
    refusals.insert(quickKey(bytes, longestSide), kept);
}

// The folder of the running program, also before the application object
// exists.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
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

bool readable(const QByteArray& text)
{
    for (char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// Whether the toolkit knows the format (its number among its formats).
bool knownImageFormat(qint32 format)
{
    return format > QImage::Format_Invalid && format < QImage::NImageFormats;
}

bool indexedFormat(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8;
}

PictureReader::Picture refusedPicture(PictureReader::Outcome outcome)
{
    PictureReader::Picture picture;
    picture.outcome = outcome;
    return picture;
}

} // namespace picturedecoder

const char* const PictureDecoder::programName = "tesk_picturedecoder";

PictureDecoder& PictureDecoder::instance()
{
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::~PictureDecoder()
{
    stop();
}

void PictureDecoder::setProgram(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (path == m_program)
        return;
    stop();
    m_program = path;
}

QString PictureDecoder::program() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_program.isEmpty())
        return m_program;
    return picturedecoder::programFolder() + QLatin1Char('/') + QLatin1String(programName);
}

void PictureDecoder::setLimitsForTest(int wallMilliseconds, int cpuSeconds)
{
    QMutexLocker lock(&m_mutex);
    m_wallMillisecondsForTest = wallMilliseconds;
    m_cpuSecondsForTest = cpuSeconds;
}

void PictureDecoder::forgetRefusals()
{
    QMutexLocker lock(&m_mutex);
    picturedecoder::remembered().clear();
}

int PictureDecoder::startedPrograms() const
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

int PictureDecoder::wallMilliseconds() const
{
    if (m_wallMillisecondsForTest > 0)
        return m_wallMillisecondsForTest;
    return qMax(minWallSecondsPerPicture, 4 * cpuSeconds()) * 1000;
}

int PictureDecoder::cpuSeconds() const
{
    if (m_cpuSecondsForTest > 0)
        return m_cpuSecondsForTest;
    return cpuSecondsPerPicture * (picturedecoder::sanitizedBuild() ? sanitizedCpuFactor : 1);
}

bool PictureDecoder::start()
{
    const QString path = m_program.isEmpty()
        ? picturedecoder::programFolder() + QLatin1Char('/') + QLatin1String(programName)
        : m_program;
    const QByteArray native = QFile::encodeName(path);
    if (::access(native.constData(), X_OK) != 0) {
        qWarning("PictureDecoder: the decoding program %s is missing", native.constData());
        return false;
    }
    // Everything the child needs is made before the fork: after it, only
    // calls that allocate nothing.
    QList<QByteArray> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        if (qstrncmp(*entry, "ASAN_OPTIONS=", 13) != 0)
            environment << QByteArray(*entry);
    if (picturedecoder::sanitizedBuild()) {
        const QByteArray inherited = qgetenv("ASAN_OPTIONS");
        // Later options win over earlier ones. Quick stacks: the decoding
        // program's allocations need no full stacks for leak reports.
        environment << "ASAN_OPTIONS=" + inherited + (inherited.isEmpty() ? "" : ":")
                + "fast_unwind_on_malloc=1:hard_rss_limit_mb=" + QByteArray::number(sanitizedRssMegabytes)
                + ":max_allocation_size_mb=" + QByteArray::number(sanitizedRssMegabytes)
                + ":allocator_may_return_null=0";
    }
    QVector<char*> envp;
    for (QByteArray& entry : environment)
        envp << entry.data();
    envp << nullptr;
    QByteArray argument0 = QByteArray(programName);
    char* argv[] = {argument0.data(), nullptr};

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        qWarning("PictureDecoder: no socket for the decoding program: %s", strerror(errno));
        return false;
    }
    rlimit addressSpace;
    addressSpace.rlim_cur = addressSpace.rlim_max = rlim_t(addressSpaceBytes);
    rlimit noCore;
    noCore.rlim_cur = noCore.rlim_max = 0;
    const bool limitAddressSpace = !picturedecoder::sanitizedBuild();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child: the socket is its input and output, nothing else of
        // the program's is open (not the database), and its limits are set
        // before the decoding program runs.
        ::dup2(ends[1], 0);
        ::dup2(ends[1], 1);
        if (::close_range(3, ~0U, 0) != 0)
            for (int fd = 3; fd < 1024; ++fd)
                ::close(fd);
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (limitAddressSpace && ::setrlimit(RLIMIT_AS, &addressSpace) != 0)
            ::_exit(126);
        ::execve(native.constData(), argv, envp.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid < 0) {
        qWarning("PictureDecoder: the decoding program did not start: %s", strerror(errno));
        ::close(ends[0]);
        return false;
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_socket = ends[0];
    m_cpuLimit = 0;
    ++m_started;
    return true;
}

void PictureDecoder::stop()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

// Why the decoding program gave no answer: it ended (by the system's
// processor-time limit, or failing, also at the memory limit), or it is
// still there past the wall-clock limit. Either way it is gone afterwards.
QByteArray PictureDecoder::whyEnded(qint64 deadline)
{
    ::close(m_socket);
    m_socket = -1;
    int status = 0;
    pid_t ended = 0;
    // A program that closed its end is ending; one that did not is given
    // until the deadline.
    while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0
           && QDeadlineTimer::current().deadline() < deadline) {
        const timespec pause{0, 2 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (ended == m_pid) {
        m_pid = -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
            return "decoding beyond its processor-time limit";
        return "decoding failed: the decoding program ended";
    }
    stop();
    return "decoding beyond its wall-clock limit";
}

// Processor time from now on: the limit is the time used so far and the
// time of one picture (the system counts whole seconds); past it the
// system ends the program.
bool PictureDecoder::limitProcessorTime()
{
    const double used = picturedecoder::processorSeconds(m_pid);
    rlimit limit;
    limit.rlim_cur = rlim_t(std::ceil(used)) + rlim_t(cpuSeconds());
    limit.rlim_max = RLIM_INFINITY;
    // Most pictures take a few milliseconds: the limit set for the last
    // one still holds.
    if (limit.rlim_cur == m_cpuLimit)
        return true;
    if (::prlimit(m_pid, RLIMIT_CPU, &limit, nullptr) != 0) {
        // A program that is gone gets a fresh one. Where the system does
        // not let the program set the limit, the wall-clock limit still
        // bounds each picture: better logos than none.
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

bool PictureDecoder::send(const char* data, qint64 length, qint64 deadline)
{
    while (length > 0) {
        const qint64 left = deadline - QDeadlineTimer::current().deadline();
        if (left <= 0)
            return false;
        pollfd ready{m_socket, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, int(qMin<qint64>(left, 1000)));
        if (polled < 0 && errno != EINTR)
            return false;
        if (polled <= 0)
            continue;
        const ssize_t sent = ::send(m_socket, data, size_t(qMin<qint64>(length, 1 << 20)), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        data += sent;
        length -= sent;
    }
    return true;
}

bool PictureDecoder::receive(char* data, qint64 length, qint64 deadline)
{
    while (length > 0) {
        const qint64 left = deadline - QDeadlineTimer::current().deadline();
        if (left <= 0)
            return false;
        pollfd ready{m_socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(qMin<qint64>(left, 1000)));
        if (polled < 0 && errno != EINTR)
            return false;
        if (polled <= 0)
            continue;
        const ssize_t got = ::recv(m_socket, data, size_t(qMin<qint64>(length, 1 << 20)), 0);
        if (got == 0)
            return false; // the decoding program ended
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        data += got;
        length -= got;
    }
    return true;
}

// One picture there and back. why: the refusal's reason when the answer
// is not a picture, empty when it is; inStep: whether the decoding program
// may be asked again (it answered in order); judged: whether the refusal
// is the picture's own (not a missing program).
PictureReader::Picture PictureDecoder::exchange(const QByteArray& bytes, int longestSide, int shownSide,
                                                Verdict& verdict)
{
    using picturedecoder::refusedPicture;
    const qint64 deadline = QDeadlineTimer::current().deadline() + wallMilliseconds();
    Request request;
    request.longestSide = longestSide;
    request.shownSide = shownSide;
    request.length = quint32(bytes.size());
    verdict.inStep = false;
    verdict.judged = false;
    // A program that ended since the last picture (or never started) is
    // started anew; one that ends on this picture refuses it.
    for (int attempt = 0;; ++attempt) {
        if (m_pid <= 0 && !start()) {
            verdict.why = "no decoding program";
            return refusedPicture(PictureReader::Outcome::Unreadable);
        }
        // The request and the picture in one piece: the decoding program
        // wakes once for them.
        QByteArray message(reinterpret_cast<const char*>(&request), sizeof request);
        message += bytes;
        if (limitProcessorTime() && send(message.constData(), message.size(), deadline))
            break;
        stop();
        if (attempt > 0) {
            verdict.why = "the decoding program takes no pictures";
            return refusedPicture(PictureReader::Outcome::Unreadable);
        }
    }
    verdict.judged = true;
    Answer answer;
    if (!receive(reinterpret_cast<char*>(&answer), sizeof answer, deadline)) {
        verdict.why = whyEnded(deadline);
        return refusedPicture(PictureReader::Outcome::Overworked);
    }
    // From here on the answer is judged: a decoding program that answers
    // out of order is not asked again.
    verdict.why = "the decoding program answered out of order";
    if (answer.magic != answerMagic || answer.formatLength > maxFormatLength
        || answer.reasonLength > quint32(maxReasonLength)
        || answer.outcome > quint8(PictureReader::Outcome::Overworked))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    QByteArray format(answer.formatLength, Qt::Uninitialized);
    QByteArray reason(int(answer.reasonLength), Qt::Uninitialized);
    if (!receive(format.data(), format.size(), deadline) || !receive(reason.data(), reason.size(), deadline)
        || !picturedecoder::readable(format) || !picturedecoder::readable(reason))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    PictureReader::Picture picture;
    picture.outcome = PictureReader::Outcome(answer.outcome);
    picture.format = format;
    if (answer.statedWidth > 0 && answer.statedHeight > 0)
        picture.statedSize = QSize(answer.statedWidth, answer.statedHeight);
    if (picture.outcome != PictureReader::Outcome::Read) {
        if (answer.width != 0 || answer.height != 0 || answer.colourCount != 0)
            return refusedPicture(PictureReader::Outcome::Unreadable);
        verdict.why = reason.isEmpty() ? QByteArray("refused by the decoding program") : reason;
        verdict.inStep = true;
        return picture;
    }
    // A picture: of a format the toolkit lays out, within what was asked,
    // the colour table only where the format has one.
    const QSize size(answer.width, answer.height);
    const int asked = shownSide > 0 ? qMin(shownSide, longestSide) : longestSide;
    if (!picturedecoder::knownImageFormat(answer.imageFormat) || !PictureReader::withinBounds(size, asked)
        || !PictureReader::withinBounds(picture.statedSize, longestSide))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    const auto imageFormat = QImage::Format(answer.imageFormat);
    const bool indexed = picturedecoder::indexedFormat(imageFormat);
    if (answer.colourCount > (indexed ? 256u : 0u))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    QVector<QRgb> colours(int(answer.colourCount));
    if (!receive(reinterpret_cast<char*>(colours.data()), qint64(colours.size()) * 4, deadline))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    QImage image(size, imageFormat);
    if (image.isNull()) {
        verdict.why = "no memory for the decoded picture";
        return refusedPicture(PictureReader::Outcome::TooLarge);
    }
    if (!receive(reinterpret_cast<char*>(image.bits()), image.sizeInBytes(), deadline))
        return refusedPicture(PictureReader::Outcome::Unreadable);
    if (indexed)
        image.setColorTable(colours);
    if (answer.sRgb)
        image.setColorSpace(QColorSpace::SRgb);
    picture.image = std::move(image);
    verdict.why.clear();
    verdict.inStep = true;
    return picture;
}

PictureReader::Picture PictureDecoder::decode(const QByteArray& bytes, const char* what, int longestSide,
                                              int shownSide)
{
    QMutexLocker lock(&m_mutex);
    if (const auto* known = picturedecoder::findRemembered(bytes, longestSide)) {
        PictureReader::logRefusal(what, known->reason.constData(), known->statedSize);
        return picturedecoder::refusedPicture(known->outcome);
    }
    Verdict verdict;
    PictureReader::Picture picture = exchange(bytes, longestSide, shownSide, verdict);
    if (verdict.why.isEmpty())
        return picture;
    PictureReader::logRefusal(what, verdict.why.constData(), picture.statedSize);
    // The next picture gets a fresh program.
    if (!verdict.inStep)
        stop();
    if (verdict.judged)
        picturedecoder::remember(bytes, longestSide, {QByteArray(), picture.outcome, verdict.why, picture.statedSize});
    picture.image = QImage();
    return picture;
}
