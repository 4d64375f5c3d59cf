#pragma once
// Turns the results service's pages into the client's records: the JSON
// answers of its interface (leagues, teams, clubs with gyms, a match day)
// and the federation links of its HTML start page. "*" in a text of the
// service means empty. A page that is not of the shape asked for (no JSON,
// or JSON of another form) leaves the lists as they were, and the reader
// says so: the caller tells the user.

#include "db/club.h"
#include "db/gemodblist.h"
#include "online/cycleballeu.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a page that is not of the shape asked for is instead.
enum class CycleballStray { Empty, WebPage, Unreadable, OtherForm };

class CycleballPageReader
{
public:
    using Stray = CycleballStray;

    // Appends the leagues of the page ("api/leagues"); false when the page
    // is no JSON list.
    static bool readLeagues(const QString& page, QList<CycleballEU::League>& leagues);
    // Appends the teams of the page: a list of teams, or an object whose
    // "teams" hold them (a match day's page); false when it is neither.
    static bool readTeams(const QString& page, QList<CycleballEU::Team>& teams);
    // Appends the clubs, each of the given nation, and their gyms; false
    // when the page is no JSON list.
    static bool readClubs(const QString& page, const QString& nation, GemoDBList<Club>& clubs,
                          QList<CycleballEU::Gym>& gyms);
    // Replaces matchday with the page's; false, and matchday untouched,
    // when the page is no match day: a JSON object whose "games" is a list
    // (empty for a match day without games) of at most
    // CycleballEU::maxMatchdayGames entries, with at most
    // CycleballEU::maxMatchdayTeams "teams". A page with more is refused
    // before any game is read or logged. stray, when given, is set to what
    // the page is instead, without reading it again.
    static bool readMatchday(const QString& page, CycleballEU::Matchday& matchday,
                             Stray* stray = nullptr);
    static Stray strayOf(const QString& page);
    // The choices of the start page, "label|address" in page order: one per
    // link that CycleballEU::isFederationAddress takes, its address ending
    // in "/", labelled with the last plain text of more than three
    // characters before it.
    static QStringList federationChoices(const QString& html);
};
