#include "competition/teskteamnamecache.h"

#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "pictures/pictureloader.h"

#include <QElapsedTimer>
#include <QVector>

namespace teskteamnamecache {

// The stored logos are read in parts of this many bytes; between them the
// progress is asked after this many milliseconds or bytes (a team of a
// logo of megabytes is read over several steps, with Cancel).
constexpr int bytesPerRead = 256 * 1024;
constexpr int stepMs = 40;
constexpr qint64 bytesPerStep = 1024 * 1024;

} // namespace teskteamnamecache

TeskTeamNameCache::TeskTeamNameCache(TeskDB* db)
    : QObject(db)
    , m_db(db)
{
    connect(db, &TeskDB::signalTeamChanged, this, &TeskTeamNameCache::teamChanged);
    connect(db, &TeskDB::signalTeamRemoved, this, &TeskTeamNameCache::teamRemoved);
    // Another file has other teams under the same ids.
    connect(db, &GemoDB::newDB, this, [this]() {
        m_entries.clear();
        m_filled = false;
        ++m_generation;
        ++m_recordChanges;
    });
}

TeskTeamNameCache::~TeskTeamNameCache() = default;

TeskTeamNameCache* TeskTeamNameCache::of(TeskDB* db)
{
    if (!db)
        return nullptr;
    if (auto* cache = db->findChild<TeskTeamNameCache*>(QString(), Qt::FindDirectChildrenOnly))
        return cache;
    return new TeskTeamNameCache(db);
}

bool TeskTeamNameCache::fill()
{
    ++m_generation;
    ++m_recordChanges;
    return readAll();
}

bool TeskTeamNameCache::readAll() const
{
    m_entries.clear();
    m_filled = true;
    GemoDBList<TeskTeamData> teams;
    if (!m_db->getTeams(teams, nullptr))
        return false;
    for (const TeskTeamData& team : qAsConst(teams)) {
        Entry entry;
        entry.known = true;
        entry.record = team;
        m_entries.insert(team.id, entry);
    }
    return true;
}

TeskTeamNameCache::Entry TeskTeamNameCache::readEntry(int id) const
{
    Entry entry;
    entry.known = m_db->getTeam(entry.record, id);
    return entry;
}

TeskTeamNameCache::Entry& TeskTeamNameCache::entry(int id) const
{
    // First use without a fill: the same single query. Nothing was derived
    // before, so the generation stays.
    if (!m_filled)
        readAll();
    auto it = m_entries.find(id);
    // A team stored without its signal (or unknown) is read once on its own.
    if (it == m_entries.end())
        it = m_entries.insert(id, readEntry(id));
    return it.value();
}

bool TeskTeamNameCache::hasTeam(int id) const
{
    return id >= 1 && entry(id).known;
}

QString TeskTeamNameCache::displayName(int id, int mode) const
{
    if (id < 1)
        return QString();
    Entry& team = entry(id);
    if (!team.known)
        return QString();
    auto it = team.names.find(mode);
    if (it == team.names.end())
        it = team.names.insert(mode, TeamBase(m_db, &team.record).displayName(mode));
    return it.value();
}

QImage TeskTeamNameCache::logo(int id, int mode) const
{
    if (id < 1)
        return QImage();
    Entry& team = entry(id);
    if (!team.known)
        return QImage();
    auto it = team.logos.find(mode);
    if (it == team.logos.end())
        it = team.logos.insert(mode, TeamBase(m_db, &team.record).logo(mode));
    return it.value();
}

RecordPicture TeskTeamNameCache::logoPicture(int id, int mode) const
{
    if (id < 1)
        return RecordPicture();
    Entry& team = entry(id);
    if (!team.known)
        return RecordPicture();
    return TeamBase(m_db, &team.record).logoPicture(mode);
}

bool TeskTeamNameCache::readLogos(const QList<int>& ids, int mode, const std::function<bool(int, int)>& waiting) const
{
    // Where each logo not kept yet is stored; its value is read below.
    QList<int> wanted;
    QVector<StoredPictureCell> cells;
    for (int id : ids) {
        if (id < 1 || wanted.contains(id))
            continue;
        Entry& team = entry(id);
        if (!team.known || team.logos.contains(mode))
            continue;
        const StoredPictureCell cell = TeamBase(m_db, &team.record).logoCell(mode);
        if (cell.id < 1) {
            team.logos.insert(mode, QImage());
            continue;
        }
        wanted << id;
        cells << cell;
    }
    if (cells.isEmpty())
        return true;
    const quint64 recordChanges = m_recordChanges;
    // The stored values are read in parts, as the work that shows progress:
    // the first half of it, the decoding the second. Many teams with logos
    // of megabytes show their progress (and Cancel) while being read.
    const int count = cells.size();
    QVector<RecordPicture> pictures(count);
    QElapsedTimer sinceStep;
    sinceStep.start();
    qint64 bytesSinceStep = 0;
    for (int i = 0; i < count; ++i) {
        StoredPictureText text;
        LogoPart part = LogoPart::More;
        while (part == LogoPart::More) {
            const int before = text.text.size();
            part = readStoredPicturePart(m_db, cells.at(i), teskteamnamecache::bytesPerRead, text);
            bytesSinceStep += qMax(0, text.text.size() - before);
            if (sinceStep.elapsed() < teskteamnamecache::stepMs && bytesSinceStep < teskteamnamecache::bytesPerStep)
                continue;
            if (!waiting(i, 2 * count))
                return false;
            sinceStep.start();
            bytesSinceStep = 0;
        }
        if (part == LogoPart::Whole)
            pictures[i] = RecordPicture::fromStoredColumn(text.text);
    }
    QList<int> decodedIds;
    QVector<RecordPicture> decoded;
    for (int i = 0; i < count; ++i) {
        if (pictures.at(i).isEmpty())
            continue;
        decodedIds << wanted.at(i);
        decoded << pictures.at(i);
    }
    pictures.clear();
    QVector<PictureReader::Picture> read;
    if (!decoded.isEmpty()) {
        const int shares = decoded.size();
        const bool all =
            PictureLoader::readAll(decoded, "team logo", TeamBase::shownLogoSide, read, [&](int done, int) {
                return waiting(count + int(qint64(done) * count / shares), 2 * count);
            });
        if (!all)
            return false;
    }
    // A team changed meanwhile (the progress window lets its signals in) is
    // read again when its logo is next asked for.
    if (recordChanges != m_recordChanges)
        return true;
    for (int id : qAsConst(wanted))
        entry(id).logos.insert(mode, QImage());
    for (int i = 0; i < decodedIds.size(); ++i)
        entry(decodedIds.at(i)).logos.insert(mode, read.at(i).image);
    return true;
}

bool TeskTeamNameCache::derivedFrom(int id) const
{
    // A team asked for while unknown was shown as unknown.
    const auto it = m_entries.constFind(id);
    return it != m_entries.constEnd() && (!it->known || !it->names.isEmpty() || !it->logos.isEmpty());
}

void TeskTeamNameCache::teamChanged(int id)
{
    // Read again when asked for: most teams a change reaches are shown by
    // no competition. Before the first fill nothing is held. The holders
    // of derived texts take them anew only where one came from this team.
    const bool derived = derivedFrom(id);
    m_entries.remove(id);
    ++m_recordChanges;
    if (derived)
        ++m_generation;
}

void TeskTeamNameCache::teamRemoved(int id)
{
    const bool derived = derivedFrom(id);
    if (m_filled && id >= 1)
        m_entries.insert(id, Entry());
    ++m_recordChanges;
    if (derived)
        ++m_generation;
}
