#pragma once
// Turns the results service's pages into the client's records: the JSON
// answers of its interface (leagues, teams, clubs with gyms, a match day)
// and the federation links of its HTML start page. "*" in a text of the
// service means empty. A page that is no JSON document leaves the lists as
// they were.

#include "db/club.h"
#include "db/gemodblist.h"
#include "online/cycleballeu.h"

#include <QList>
#include <QString>
#include <QStringList>

class CycleballPageReader
{
public:
    // Appends the leagues of the page ("api/leagues").
    static void readLeagues(const QString& page, QList<CycleballEU::League>& leagues);
    // Appends the teams of the page: a list of teams, or an object whose
    // "teams" hold them (a match day's page).
    static void readTeams(const QString& page, QList<CycleballEU::Team>& teams);
    // Appends the clubs, each of the given nation, and their gyms.
    static void readClubs(const QString& page, const QString& nation, GemoDBList<Club>& clubs,
                          QList<CycleballEU::Gym>& gyms);
    // Replaces matchday with the page's; false with errorText, and
    // matchday untouched, when the page is no JSON document.
    static bool readMatchday(const QString& page, CycleballEU::Matchday& matchday,
                             QString& errorText);
    // The choices of the start page, "label|address" in page order: one per
    // link that CycleballEU::isFederationAddress takes, its address ending
    // in "/", labelled with the last plain text of more than three
    // characters before it.
    static QStringList federationChoices(const QString& html);
};
