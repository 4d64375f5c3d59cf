#pragma once
// Client of the cycle-ball results service. For now it offers the checks
// around a competition's service parameters, which need no connection: the
// homepage export calls them statically. The competition's own state check
// uses TeamNameCheck, where the rules live.

#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "db/club.h"
#include "db/gemodblist.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

class TeskDB;

// The domain under which the results service's federation hosts live.
extern const QString cycleballDomain;

class CycleballEU : public QObject
{
    Q_OBJECT

public:
    // The service's name in window titles and messages.
    static const QString displayName;

    explicit CycleballEU(QObject* parent = nullptr);
    ~CycleballEU() override;

    // All three parameters are set; otherwise false, with a notice through
    // the user prompt unless silent. The notice goes over the active window;
    // context is kept for older callers and not used.
    static bool paramsComplete(const TeskCompetition::ServiceParams& params, QObject* context,
                               bool silent);
    // The league's page on the service; empty while a parameter is missing.
    static QString leagueUrl(const TeskCompetition::ServiceParams& params);
    // TeamNameCheck::checkTeamNames, for the callers of the online client.
    static bool checkTeamNames(const TeskCompetition& competition, QString& message,
                               QString& details);

    // A venue as the service lists it with the clubs: the name of the club
    // that owns it and the venue itself.
    struct Gym
    {
        QString clubName;
        TeskLocationData venue;
    };

    // The exchange writes "*" for an empty text.
    static QString starIfEmpty(const QString& text);
    // A fixed-width field: shorter texts (an empty one as "*") filled with
    // blanks up to width, longer ones cut to width.
    static QString padToWidth(const QString& text, int width);

    // The upload files (cycleballeuupload.cpp). Every line ends in CR LF.
    // The competition file's text; the competition's own out-of-competition
    // display plays no part, the file carries its own mark.
    static QString competitionText(const TeskCompetition& competition);
    // The match-plan text of the group at that position, counted from 0 over
    // all match days; empty past the last group. A group without a complete
    // date and time gets "*" there and a notice through the user prompt.
    static QString matchPlanText(const TeskCompetition& competition, int group);
    // The clubs file and the venues file: one fixed-width line per entry.
    static QString generateRBO_Verein(const GemoDBList<Club>& clubs);
    static QString generateRBO_Location(const QList<Gym>& gyms);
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
