#pragma once
// The upload of whole competitions for one results-service client: checks
// them, asks the service which of them it holds already, writes their files
// into the folder the user chooses and adds the clubs and venues the
// service does not know yet. It asks through the user prompt and the
// client's frontend, and leaves the clubs and venues of the shared files in
// the client's lists.

#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "db/gemodblist.h"

#include <QList>
#include <QString>

class CycleballEU;
class CycleballUploadFolder;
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
    // What the written competitions leave for the shared files and the
    // service's counts.
    struct Collected
    {
        int existing = 0;  // on the service already
        int created = 0;
        bool overwriteServiceAll = false;
        QList<int> clubIds;
        GemoDBList<TeskLocationData> venues;
    };

    // The client on the federation of the first competition that loads;
    // false, with a notice, when none loads or its subdomain is unusable.
    bool setFederationOfFirst(TeskDB* db, const QList<int>& ids);
    // After a failed read of the service's leagues the user decides.
    bool goOnAfterLeagueRead();
    // The folder for the files, remembered for the next export; empty when
    // cancelled.
    QString chooseFolder();
    // The user takes what the service cannot show of the competition.
    bool acceptsLimits(TeskCompetition& competition);
    // Counts the league as new or existing; an existing one is replaced
    // only when the user says so.
    bool mayReplaceOnService(const TeskCompetition::ServiceParams& params, Collected& collected);
    // Writes the competition's files and collects its clubs and venues.
    void writeCompetition(TeskDB* db, int id, CycleballUploadFolder& folder,
                          Collected& collected);
    // Offers to open the service's page for the upload.
    void offerUpload(int written);

    CycleballEU& m_client;
};
