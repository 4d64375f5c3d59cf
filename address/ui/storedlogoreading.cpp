#include "address/ui/storedlogoreading.h"

#include "db/addressdb.h"
#include "db/club.h"

#include <QElapsedTimer>
#include <QTimer>

namespace storedlogoreading {

// At each turn about a quarter of a frame, at most this many bytes (as the
// club listing reads).
constexpr int readingMs = 4;
constexpr int bytesPerTurn = 1024 * 1024;
// The time is looked at after each read of at most this many bytes.
constexpr int bytesPerRead = 128 * 1024;

} // namespace storedlogoreading

StoredLogoReading::StoredLogoReading(QObject* parent)
    : QObject(parent)
    , m_turns(new QTimer(this))
{
    m_turns->setInterval(0);
    connect(m_turns, &QTimer::timeout, this, &StoredLogoReading::readPart);
}

StoredLogoReading::~StoredLogoReading() = default;

void StoredLogoReading::start(GemoDB* db, const StoredPictureCell& cell)
{
    stop();
    enqueue(db, cell);
}

void StoredLogoReading::start(AddressDB* db, int clubId)
{
    start(db, clubLogoCell(clubId));
}

void StoredLogoReading::enqueue(GemoDB* db, const StoredPictureCell& cell)
{
    if (!db || cell.id < 1)
        return;
    if (m_db != db)
        stop();
    m_db = db;
    for (int i = 0; i < m_queue.size(); ++i) {
        const StoredPictureCell& queued = m_queue.at(i);
        if (queued.id != cell.id || queued.table != cell.table || queued.column != cell.column)
            continue;
        // A value read in part is read again from its start.
        if (i == 0)
            m_text.clear();
        m_queue.remove(i);
        break;
    }
    m_queue.append(cell);
    m_turns->start();
}

void StoredLogoReading::stop()
{
    m_turns->stop();
    m_queue.clear();
    m_text.clear();
    m_db = nullptr;
}

bool StoredLogoReading::reading() const
{
    return m_turns->isActive();
}

void StoredLogoReading::readPart()
{
    // The database may go while the reader stays (a file switch).
    if (!m_db) {
        stop();
        return;
    }
    QElapsedTimer reading;
    reading.start();
    int budget = storedlogoreading::bytesPerTurn;
    QVector<QPair<int, RecordPicture>> read;
    bool failed = false;
    while (!m_queue.isEmpty() && !failed && budget > 0 && reading.elapsed() < storedlogoreading::readingMs) {
        const int before = m_text.text.size();
        const LogoPart part =
            readStoredPicturePart(m_db, m_queue.first(), qMin(budget, storedlogoreading::bytesPerRead), m_text);
        budget -= qMax(1, m_text.text.size() - before);
        if (part == LogoPart::More)
            continue;
        if (part == LogoPart::Whole)
            read.append({m_queue.first().id, RecordPicture::fromStoredColumn(m_text.text)});
        else if (part == LogoPart::None)
            read.append({m_queue.first().id, RecordPicture()});
        m_queue.removeFirst();
        m_text.clear();
        // A file that cannot be read now gives no more pictures.
        failed = part == LogoPart::Failed;
    }
    if (failed || m_queue.isEmpty())
        stop();
    // After the reader's own state is settled: a receiver may start anew.
    for (const auto& picture : qAsConst(read))
        emit logoRead(picture.first, picture.second);
}
