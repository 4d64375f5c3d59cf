/*
 * Shared behaviour of the entry readers: import() empties the team and venue lists, lets the
 * address import read clubs and persons, and calls the reader's importTeams only when that
 * succeeded, since teams name persons by their ids. The event, master-data and competition hooks
 * describe nothing here. mergeLocation lets a reader collect venues, folding a duplicate into the
 * venue already listed.
 */
#include "entries/teskimport.h"

#include <QDebug>

TeskImport::TeskImport(const QString& fileName)
    : AddressImport(fileName)
{
}

TeskImport::~TeskImport() = default;

bool TeskImport::import()
{
    // Cleared first so that a reader used twice does not keep the teams and venues of its previous
    // file.
    m_teams.clear();
    m_venues.clear();
    if (!AddressImport::import())
        return false;
    return importTeams();
}

bool TeskImport::importWettkampf(Competition&, Club&)
{
    return false;
}

int TeskImport::masterDataFlags()
{
    return 0;
}

bool TeskImport::importCompetition(TeskCompetition&)
{
    return false;
}

bool TeskImport::mergeLocation(const TeskLocationData& venue)
{
    int matchId = 0;
    bool matched = false;
    for (const TeskLocationData& listed : qAsConst(m_venues)) {
        // An entry carrying the venue's own id is never taken as its match.
        if (listed.id == venue.id)
            continue;
        if (listed.isSame(venue)) {
            matchId = listed.id;
            matched = true;
            break;
        }
    }
    if (matched) {
        for (TeskLocationData& listed : m_venues) {
            if (listed.id == matchId) {
                // Only the listed venue's empty fields are filled.
                listed.merge(venue, false, nullptr);
                return true;
            }
        }
        qDebug() << "unable to find location to merge!!";
        return true;
    }
    // QList's append: a venue that comes with an id keeps it.
    m_venues.QList<TeskLocationData>::append(venue);
    TeskLocationData& added = m_venues.last();
    // An id-less venue gets the negative of the new list size: appended as the third venue it gets
    // -3.
    if (added.id == 0)
        added.id = -m_venues.size();
    qDebug() << "TeskImport::mergeLocation new one:" << added.id << m_venues.size();
    return true;
}
