#pragma once
// The texts of the files with which whole competitions, their clubs and
// their venues go to the results service, and the checks and collections
// before an upload. Every line of a file ends in CR LF; the exchange writes
// "*" for an empty text.

#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "online/cycleballeu.h"

#include <QList>
#include <QString>

class TeskDB;

class CycleballUploadFiles
{
public:
    static QString starIfEmpty(const QString& text);
    // A fixed-width field: shorter texts (an empty one as "*") filled with
    // blanks up to width, longer ones cut to width.
    static QString padToWidth(const QString& text, int width);

    // The competition file's text; the competition's own out-of-competition
    // display plays no part, the file carries its own mark.
    static QString competitionText(const TeskCompetition& competition);
    // The match-plan text of the group at that position, counted from 0 over
    // all match days; empty past the last group. A group without a complete
    // date and time gets "*" there and a notice through the user prompt.
    static QString matchPlanText(const TeskCompetition& competition, int group);
    // The clubs file and the venues file: one fixed-width line per entry.
    static QString generateRBO_Verein(const GemoDBList<Club>& clubs);
    static QString generateRBO_Location(const QList<CycleballEU::Gym>& gyms);

    // The consistency check before an upload: complete and distinct short
    // names, one federation, one season, the team naming convention. false
    // after a critical notice that lists what is wrong.
    static bool checkCompetitions(TeskDB* db, const QList<int>& ids);
    // Adds the club ids of the competition's players and venues, each once.
    static void addClubIds(const TeskCompetition& competition, QList<int>& ids);
    // Adds the competition's venues, each once.
    static void addVenues(const TeskCompetition& competition,
                          GemoDBList<TeskLocationData>& venues);
};
