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

void StoredLogoReading::start(AddressDB* db, int clubId)
{
    stop();
    if (!db || clubId < 1)
        return;
    m_db = db;
    m_clubId = clubId;
    m_turns->start();
}

void StoredLogoReading::stop()
{
    m_turns->stop();
    m_text.clear();
    m_db = nullptr;
}

bool StoredLogoReading::reading() const
{
    return m_turns->isActive();
}

void StoredLogoReading::readPart()
{
    // The database may go while the editor stays (a file switch).
    if (!m_db) {
        stop();
        return;
    }
    QElapsedTimer reading;
    reading.start();
    int budget = storedlogoreading::bytesPerTurn;
    LogoPart part = LogoPart::More;
    while (part == LogoPart::More && budget > 0 && reading.elapsed() < storedlogoreading::readingMs) {
        const int before = m_text.size();
        part = m_db->readVereinLogoPart(m_clubId, qMin(budget, storedlogoreading::bytesPerRead), m_text);
        budget -= qMax(1, m_text.size() - before);
    }
    if (part == LogoPart::More)
        return;
    const int id = m_clubId;
    const RecordPicture logo = part == LogoPart::Whole ? RecordPicture::fromStoredColumn(m_text) : RecordPicture();
    stop();
    if (part == LogoPart::Whole || part == LogoPart::None)
        emit logoRead(id, logo);
}
