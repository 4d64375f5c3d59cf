#pragma once
// The upload of whole competitions for one results-service client: checks
// them, asks the service which of them it holds already, writes their files
// into the folder the user chooses and adds the clubs and venues the
// service does not know yet. It asks through the user prompt and the
// client's frontend, and leaves the clubs and venues of the shared files in
// the client's lists.

#include "competition/tesklocationdata.h"
#include "db/gemodblist.h"

#include <QList>

class CycleballEU;
class TeskDB;

class CycleballExport
{
public:
    explicit CycleballExport(CycleballEU& client);

    // The files of the competitions with these ids; true when at least one
    // competition was written.
    bool exportCompetitions(TeskDB* db, const QList<int>& ids);
    // Fills the client's club and gym lists: the service's clubs and gyms
    // followed by the competitions' ones it does not know yet; true when
    // something new was found.
    bool mergeClubsAndVenues(TeskDB* db, const QList<int>& clubIds,
                             const GemoDBList<TeskLocationData>& venues, int existing,
                             int created);

private:
    CycleballEU& m_client;
};
