/*
 * Ties the client's connection-free checks and its upload helpers to the classes that do the work.
 * Parameter completeness and the league address follow TeamNameCheck's rules. Each export or merge
 * builds a short-lived CycleballExport on this client. The upload-file texts and the checks before
 * an upload forward unchanged to CycleballUploadFiles. The only state here is the two service
 * names, read once from TeamNameCheck when the program starts.
 */
#include "online/cycleballeu.h"

#include "competition/teamnamecheck.h"
#include "db/userprompt.h"
#include "online/cycleballexport.h"
#include "online/cycleballuploadfiles.h"

// The client's address checks compare every host against this domain, so it must be the bare
// service domain.
const QString cycleballDomain = TeamNameCheck::serviceDomain();
const QString CycleballEU::displayName = TeamNameCheck::serviceName();

CycleballEU::CycleballEU(QObject* parent)
    : QObject(parent)
{
}

CycleballEU::~CycleballEU() = default;

bool CycleballEU::paramsComplete(const TeskCompetition::ServiceParams& params, QObject*,
                                 bool silent)
{
    // The rule of completeness is TeamNameCheck's alone; a silent caller learns only the result.
    if (TeamNameCheck::paramsComplete(params))
        return true;
    if (!silent) {
        UserPrompt::current()->inform(
            UserPrompt::Information, QStringLiteral("Cycleball export"),
            tr("Die Cycleball <b>Parameter</b> sind <b>nicht vollständig</b>!<p>"
               "Bitte geben Sie alle Parameter an."));
    }
    return false;
}

QString CycleballEU::leagueUrl(const TeskCompetition::ServiceParams& params)
{
    if (!TeamNameCheck::paramsComplete(params))
        return QString();
    return QStringLiteral("%1://%2.%3/leagues/%4")
        .arg(QStringLiteral("https"), params.subdomain, TeamNameCheck::serviceDomain(), params.oid);
}

bool CycleballEU::checkTeamNames(const TeskCompetition& competition, QString& message,
                                 QString& details)
{
    return TeamNameCheck::checkTeamNames(competition, message, details);
}

bool CycleballEU::exportCompetitions(TeskDB* db, const QList<int>& ids)
{
    // A fresh CycleballExport per call works on this client and fills the client's club and gym
    // lists through its friend access.
    return CycleballExport(*this).exportCompetitions(db, ids);
}

bool CycleballEU::exportCompetition(const TeskCompetition& competition)
{
    // Without a database there is nothing to read the competition from, so no folder is asked for.
    if (!competition.db)
        return false;
    return exportCompetitions(competition.db, { competition.ID });
}

bool CycleballEU::mergeClubsAndVenues(TeskDB* db, const QList<int>& clubIds,
                                      const GemoDBList<TeskLocationData>& venues, int existing,
                                      int created)
{
    // Same pattern as the export: a fresh CycleballExport on this client does the merge and
    // returns its result unchanged.
    return CycleballExport(*this).mergeClubsAndVenues(db, clubIds, venues, existing, created);
}

QString CycleballEU::starIfEmpty(const QString& text)
{
    return CycleballUploadFiles::starIfEmpty(text);
}

QString CycleballEU::padToWidth(const QString& text, int width)
{
    return CycleballUploadFiles::padToWidth(text, width);
}

QString CycleballEU::competitionText(const TeskCompetition& competition)
{
    return CycleballUploadFiles::competitionText(competition);
}

QString CycleballEU::matchPlanText(const TeskCompetition& competition, int group)
{
    return CycleballUploadFiles::matchPlanText(competition, group);
}

QString CycleballEU::generateRBO_Verein(const GemoDBList<Club>& clubs)
{
    return CycleballUploadFiles::generateRBO_Verein(clubs);
}

QString CycleballEU::generateRBO_Location(const QList<Gym>& gyms)
{
    return CycleballUploadFiles::generateRBO_Location(gyms);
}

bool CycleballEU::checkCompetitions(TeskDB* db, const QList<int>& ids)
{
    return CycleballUploadFiles::checkCompetitions(db, ids);
}

void CycleballEU::addClubIds(const TeskCompetition& competition, QList<int>& ids)
{
    CycleballUploadFiles::addClubIds(competition, ids);
}

void CycleballEU::addVenues(const TeskCompetition& competition,
                            GemoDBList<TeskLocationData>& venues)
{
    CycleballUploadFiles::addVenues(competition, venues);
}
