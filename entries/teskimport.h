#pragma once
// Base of the readers of entry lists (CSV, XML, the results service). Beside
// the clubs and persons of an address import it collects teams and venues,
// and it may describe the competition event with its organiser, which
// master-data tables to extend, and a whole competition.
//
// Teams refer to persons by their ids in the person list and venues to
// clubs by their ids in the club list; records appended without an id get
// provisional negative ids like clubs and persons.

#include "address/addressimport.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/gemodblist.h"

class Competition;
class TeskCompetition;

class TeskImport : public AddressImport
{
public:
    // The master-data tables an import may extend.
    enum MasterData { ExtendNations = 1, ExtendFederations = 2, ExtendLeagues = 4 };

    explicit TeskImport(const QString& fileName);
    ~TeskImport() override;

    // Empties the teams and venues, reads clubs and persons and, when that
    // succeeded, the teams (they refer to the persons read).
    bool import() override;

    // The event and its organiser (the responsible person as the club's
    // contact), as far as the source describes them; false when it
    // describes neither. The base describes nothing.
    virtual bool importWettkampf(Competition& event, Club& organiser);
    // The MasterData bits; the base extends nothing.
    virtual int masterDataFlags();
    // A whole competition, when the source carries one; the base has none.
    virtual bool importCompetition(TeskCompetition& competition);

    // Fills the empty fields of the same listed venue from venue, or
    // appends it. Always true.
    bool mergeLocation(const TeskLocationData& venue);

    const GemoDBList<TeskTeamData>& teams() const { return m_teams; }
    const GemoDBList<TeskLocationData>& venues() const { return m_venues; }

protected:
    // Read every team into m_teams, its players as ids of m_athletes.
    virtual bool importTeams() = 0;

    GemoDBList<TeskTeamData> m_teams;
    GemoDBList<TeskLocationData> m_venues;
};
