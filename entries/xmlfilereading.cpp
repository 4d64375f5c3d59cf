#include "entries/xmlfilereading.h"

#include "db/chosenfile.h"
#include "db/readfailure.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace xmlfilereading {

// The piece read between two looks at whether to stop.
constexpr qint64 pieceBytes = 1024 * 1024;
// How long the calling thread waits between its calls of waiting.
constexpr std::chrono::milliseconds waitingStep(40);

qint64 systemRead(int descriptor, char* into, qint64 maxBytes)
{
    for (;;) {
        const ssize_t read = ::read(descriptor, into, size_t(maxBytes));
        if (read >= 0 || errno != EINTR)
            return qint64(read);
    }
}

std::mutex testReadingMutex;
XmlFileReading::PieceReading& testReading()
{
    static XmlFileReading::PieceReading reading;
    return reading;
}

} // namespace xmlfilereading

// Everything the reading thread touches; it lives as long as either thread
// holds it.
struct XmlFileReading::Shared
{
    explicit Shared(int openDescriptor, PieceReading reading)
        : descriptor(openDescriptor)
        , readPiece(std::move(reading))
    {
    }
    ~Shared()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // Closed by the reading thread once it read the file.
    int descriptor;
    const PieceReading readPiece;
    XmlInputCheck::Watch watch;
    // The bytes read so far.
    std::atomic<qint64> read { 0 };
    // Written by the reading thread, read by the calling thread only once
    // finished is set. A read failed: the system's reason (errno), kept
    // at once.
    bool failed = false;
    int failure = 0;
    std::unique_ptr<XmlInputCheck> check;
    QDomDocument document;

    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
};

XmlFileReading::XmlFileReading(const QString& fileName, const std::function<bool(int, int)>& waiting)
{
    ChosenFile file(fileName);
    if (file.kind() != ChosenFile::Kind::Regular) {
        m_outcome = file.kind() == ChosenFile::Kind::NotOpened ? Outcome::NotOpened : Outcome::NotRegular;
        m_refusal = file.refusal();
        return;
    }
    // Bytes read and characters parsed: about twice the file's size.
    const qint64 total = 2 * std::min(file.size(), XmlInputCheck::maxFileBytes + 1);
    if (!waiting(0, int(total))) {
        m_outcome = Outcome::Stopped;
        return;
    }
    PieceReading reading;
    {
        std::lock_guard<std::mutex> lock(xmlfilereading::testReadingMutex);
        reading = xmlfilereading::testReading();
    }
    if (!reading)
        reading = &xmlfilereading::systemRead;
    const auto shared = std::make_shared<Shared>(file.takeDescriptor(), std::move(reading));
    const auto done = [&shared, total] {
        return int(std::min(total, shared->read + shared->watch.parsed));
    };

    std::thread reader([shared] {
        read(*shared);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finished = true;
        shared->changed.notify_all();
    });
    bool stopped = false;
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->finished && !stopped) {
        shared->changed.wait_for(lock, xmlfilereading::waitingStep);
        if (shared->finished)
            break;
        lock.unlock();
        stopped = !waiting(done(), int(total));
        lock.lock();
    }
    const bool finished = shared->finished;
    lock.unlock();
    if (!finished) {
        // Asked to stop while the thread still reads: it stops at its next
        // look and ends on its own, also from a read that waits; whatever
        // it holds goes with it.
        shared->watch.stop = true;
        reader.detach();
        m_outcome = Outcome::Stopped;
        return;
    }
    reader.join();
    // Asked to stop, the import stops, also where the reading ended
    // meanwhile.
    if (stopped)
        m_outcome = Outcome::Stopped;
    else if (shared->failed) {
        m_outcome = Outcome::NotReadToEnd;
        m_refusal = ReadFailure::notReadToEnd(fileName, shared->failure);
    } else {
        m_check = std::move(shared->check);
        m_document = shared->document;
    }
}

XmlFileReading::~XmlFileReading() = default;

void XmlFileReading::setPieceReadingForTest(PieceReading reading)
{
    std::lock_guard<std::mutex> lock(xmlfilereading::testReadingMutex);
    xmlfilereading::testReading() = std::move(reading);
}

void XmlFileReading::read(Shared& shared)
{
    // Read at once and closed again, by this thread alone (another one
    // could close it while a read waits on it): the file stays free for the
    // user.
    QByteArray content;
    while (content.size() <= XmlInputCheck::maxFileBytes && !shared.watch.stop) {
        const qint64 at = content.size();
        const qint64 wanted = std::min(xmlfilereading::pieceBytes, XmlInputCheck::maxFileBytes + 1 - at);
        content.resize(int(at + wanted));
        errno = 0;
        const qint64 got = shared.readPiece(shared.descriptor, content.data() + at, wanted);
        const int reason = errno;
        content.resize(int(at + std::max<qint64>(0, got)));
        if (got <= 0) {
            shared.failed = got < 0;
            shared.failure = got < 0 ? reason : 0;
            break;
        }
        shared.read = content.size();
    }
    ::close(shared.descriptor);
    shared.descriptor = -1;
    if (shared.failed || shared.watch.stop)
        return;
    shared.check = std::make_unique<XmlInputCheck>(content, &shared.document, &shared.watch);
}
