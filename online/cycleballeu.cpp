#include "online/cycleballeu.h"

#include "competition/teamnamecheck.h"
#include "db/userprompt.h"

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
