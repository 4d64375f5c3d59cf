#pragma once
// The results service's rules that a competition's own state check needs:
// whether its service parameters are set, and whether the team names follow
// the service's naming convention. They need no connection; the online
// client (CycleballEU) offers them as well.

#include "competition/teskcompetition.h"

#include <QString>

class TeamNameCheck
{
public:
    // The service's name in messages, and the domain of its federation hosts.
    static QString serviceName();
    static QString serviceDomain();

    // All three parameters are set.
    static bool paramsComplete(const TeskCompetition::ServiceParams& params);

    // The service accepts a team name only when it is numbered ("... 2",
    // "... II") or equals the one club of its players. false lists the
    // failing teams in details, one block per team with suggested names, and
    // gives the reason in message.
    static bool checkTeamNames(const TeskCompetition& competition, QString& message,
                               QString& details);
};
