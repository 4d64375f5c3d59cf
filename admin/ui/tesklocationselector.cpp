/*
 * Fills the venue drop-down from the database. initSelection reads every venue and keeps those of
 * m_singleClub as name-and-id entries, or all of them when it is 0. It then appends an empty entry
 * with id 0 and passes the list to setEntries. This runs at construction, on each venue store or
 * removal, and after setSingleClub.
 */
#include "admin/ui/tesklocationselector.h"

#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"

TeskLocationSelector::TeskLocationSelector(QWidget* parent, TeskDB* db, int clubId)
    : GemoDBSelector(parent, 0, -1)
    , m_tdb(db)
    , m_singleClub(clubId)
{
    if (m_tdb) {
        connect(m_tdb, &TeskDB::signalLocationChanged, this, &TeskLocationSelector::initSelection);
        connect(m_tdb, &TeskDB::signalLocationRemoved, this, &TeskLocationSelector::initSelection);
    }
    initSelection();
}

void TeskLocationSelector::initSelection()
{
    QList<GemoDBString> entries;
    GemoDBList<TeskLocationData> venues;
    if (m_tdb)
        m_tdb->getLocations(venues, nullptr);
    for (const TeskLocationData& venue : qAsConst(venues)) {
        if (m_singleClub == 0 || venue.club == m_singleClub)
            entries << GemoDBString(venue.name, venue.id);
    }
    entries << GemoDBString(QString(), 0);
    setEntries(entries);
}

void TeskLocationSelector::setSingleClub(int clubID)
{
    m_singleClub = clubID;
    initSelection();
}
