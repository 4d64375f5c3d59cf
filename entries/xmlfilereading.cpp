#include "entries/xmlfilereading.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace xmlfilereading {

// The piece read between two looks at whether to stop.
constexpr qint64 pieceBytes = 1024 * 1024;
// How long the calling thread waits between its calls of waiting.
constexpr std::chrono::milliseconds waitingStep(40);

} // namespace xmlfilereading

XmlFileReading::XmlFileReading(const QString& fileName, const std::function<bool(int, int)>& waiting)
{
    // Bytes read and characters parsed: about twice the file's size.
    const qint64 size = std::min(QFileInfo(fileName).size(), XmlInputCheck::maxFileBytes + 1);
    const qint64 total = 2 * std::max<qint64>(0, size);
    const auto done = [this, total] { return int(std::min(total, m_read + m_watch.parsed)); };
    bool stopped = !waiting(0, int(total));
    m_watch.stop = stopped;

    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::thread reader([&] {
        read(fileName);
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished) {
        changed.wait_for(lock, xmlfilereading::waitingStep);
        if (finished || stopped)
            continue;
        lock.unlock();
        if (!waiting(done(), int(total))) {
            stopped = true;
            m_watch.stop = true;
        }
        lock.lock();
    }
    lock.unlock();
    reader.join();
    // Asked to stop, the import stops, also where the reading ended
    // meanwhile.
    if (stopped) {
        m_outcome = Outcome::Stopped;
        m_document = QDomDocument();
    }
}

XmlFileReading::~XmlFileReading() = default;

void XmlFileReading::read(const QString& fileName)
{
    QFile file(fileName);
    if (m_watch.stop || !file.open(QIODevice::ReadOnly)) {
        m_outcome = Outcome::NotOpened;
        return;
    }
    // Read at once and closed again: the file stays free for the user.
    QByteArray content;
    while (content.size() <= XmlInputCheck::maxFileBytes && !m_watch.stop) {
        const QByteArray piece = file.read(std::min(xmlfilereading::pieceBytes,
                                                    XmlInputCheck::maxFileBytes + 1 - content.size()));
        if (piece.isEmpty())
            break;
        content += piece;
        m_read = content.size();
    }
    file.close();
    m_check = std::make_unique<XmlInputCheck>(content, &m_document, &m_watch);
}
