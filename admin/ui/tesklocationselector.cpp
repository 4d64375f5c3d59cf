#include "admin/ui/tesklocationselector.h"

#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"

TeskLocationSelector::TeskLocationSelector(QWidget* parent, TeskDB* db, int clubId)
    : GemoDBSelector(parent, 0, -1)
    , m_db(db)
    , m_club(clubId)
{
    if (m_db) {
        connect(m_db, SIGNAL(signalLocationChanged(int)), this, SLOT(initSelection()));
        connect(m_db, SIGNAL(signalLocationRemoved(int)), this, SLOT(initSelection()));
    }
    initSelection();
}

void TeskLocationSelector::initSelection()
{
    QList<GemoDBString> entries;
    GemoDBList<TeskLocationData> venues;
    if (m_db)
        m_db->getLocations(venues, nullptr);
    for (const TeskLocationData& venue : qAsConst(venues))
        if (m_club == 0 || venue.club == m_club)
            entries << GemoDBString(venue.name, venue.id);
    entries << GemoDBString(QString(), 0);
    setEntries(entries);
}

void TeskLocationSelector::setSingleClub(int clubID)
{
    m_club = clubID;
    initSelection();
}
