#pragma once
// The application database: the address database extended by the sport's
// own tables (teams, venues, card reasons, ranking-point systems,
// competitions and match data). Every store and removal is announced by a
// signal so that open lists, selectors and editors refresh themselves.

#include "competition/teskcardreason.h"
#include "competition/teskcompetitionheader.h"
#include "competition/teskteamdata.h"
#include "db/addressdb.h"
#include "db/gemodblist.h"
#include "db/gemodbstring.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TeskLocationData;

class TeskDB : public AddressDB
{
    Q_OBJECT
public:
    // Type number of the application database in the Descriptor row.
    static const int applicationMagic = 202201;

    struct AgeClass
    {
        int id;
        int minAge;
        int maxAge;
        QString name;
    };

    TeskDB();
    ~TeskDB() override;

    bool checkDB() override;
    bool upgradeTables() override;

    bool removeSportler(int id) override;
    // Besides the persons: the club's venues and the competitions that
    // play at the club's address or name its contact as responsible.
    bool clubReferences(int id, ClubReferences& out) override;
    // Merges two persons; the team places of the removed one move to the
    // kept one. -1 when a step failed (nothing changed then).
    int joinSportler(int a, int b) override;

    // Teams
    int insertTeam(TeskTeamData& team);
    bool updateTeam(TeskTeamData& team);
    bool removeTeam(int id);
    // The surviving id (the lower one); a team of a current competition
    // is not removed. -1 when the removal failed.
    int joinTeam(int a, int b);
    // While the signal of a team just stored goes out, its record as the
    // file holds it, without a statement (unless written over meanwhile).
    bool getTeam(TeskTeamData& out, int id);
    bool getTeams(GemoDBList<TeskTeamData>& out, const TeskTeamData* filter);
    // The stored teams of those ids, in no particular order, by a few
    // statements rather than one per team.
    bool getTeamsById(const QList<int>& ids, GemoDBList<TeskTeamData>& out);
    bool getTeamsByDiscipline(GemoDBList<TeskTeamData>& out, int discipline);
    QString portableTeam(int id);
    int findPortableTeam(const QString& text);

    // Venues
    int insertLocation(TeskLocationData& venue);
    bool updateLocation(TeskLocationData& venue);
    bool removeLocation(int id);
    bool getLocation(TeskLocationData& out, int id);
    bool getLocations(GemoDBList<TeskLocationData>& out, const TeskLocationData* filter);
    QString portableLocation(int location);
    int findPortableLocation(const QString& text);

    // Card reasons
    int insertCardReason(TeskCardReason& reason);
    bool updateCardReason(TeskCardReason& reason);
    bool removeCardReason(int id);
    bool getCardReason(TeskCardReason& out, int id);
    bool getCardReasonsByType(GemoDBList<TeskCardReason>& out, int type);
    bool getCardReasons(GemoDBList<TeskCardReason>& out, const TeskCardReason* filter);

    // Competitions
    bool getCompetitions(QList<TeskCompetitionHeader>& out);
    bool getCompetition(TeskCompetitionHeader& out, int id);
    bool getCompetitionsByState(QList<TeskCompetitionHeader>& out, int state);
    bool getCompetitionByUuid(TeskCompetitionHeader& out, const QString& uuid);
    bool removeCompetition(int id);
    // Tells the listeners of a stored competition, after the commit when a
    // guard is open.
    void announceCompetitionChanged(const TeskCompetitionHeader& header);
    // The competitions whose team slots hold the team, once per slot; state 0
    // means any state.
    QList<int> competitionsWithTeam(int teamId, int state);
    // Where an option is kept: on the competition itself, or on one of its
    // match groups.
    enum class OptionLevel { Competition, MatchGroup };
    // The names (sorted, each once) of the stored competitions of any state
    // whose option idx on that level holds value; false when they cannot be
    // read. Records such a competition refers to by id must not go.
    bool competitionsWithOption(OptionLevel level, int idx, int value, QStringList* names);

    // Leagues and the sport's vocabulary
    bool getLeagues(QStringList& out);
    static int minPlayers(int discipline);
    static int maxPlayers(int discipline);
    static int maxSubstitutes(int discipline);
    // The disciplines (translated name, id) in id order, cached.
    QList<GemoDBString> disciplines();
    QString disciplineName(int discipline);
    static QList<AgeClass> ageClasses(int discipline);
    static void ageClassList(QList<GemoDBString>& out, int discipline);
    // Every age class of any discipline (translated name, id).
    static QList<GemoDBString> allAgeClasses();
    static QString ageClassName(int ageClass);

signals:
    void signalTeamChanged(int ID);
    void signalTeamRemoved(int ID);
    void signalLocationChanged(int ID);
    void signalLocationRemoved(int ID);
    void signalCardReasonChanged(const TeskCardReason&);
    void signalCardReasonRemoved(int ID);
    void signalRankingPointsChanged(int ID);
    void signalRankingPointsRemoved(int ID);
    void signalCompetitionChanged(const TeskCompetitionHeader& data);
    void signalCompetitionRemoved(int ID);
    // Club from was merged into club to (told before the moved persons,
    // venues and competitions and before from's removal): a
    // window that holds from's id in a copy of its own takes to instead.
    void signalVereinJoined(int from, int to);

public:
    // Headers of the stored competitions; empty fields of the filter add no
    // condition.
    bool selectCompetitionHeaders(QList<TeskCompetitionHeader>& out,
                                  const TeskCompetitionHeader* filter);

public slots:
    void languageChanged();

protected:
    void describeOwnSchema(OwnSchema& schema) const override;
    bool moveClubReferences(int from, int to) override;

private:
    bool venuesOfClub(int club, GemoDBList<TeskLocationData>& out);
    // Where the option rows of that level lie; prefix names the table.
    static QString optionLevelCondition(OptionLevel level, const char* prefix);
    // The stored competitions (ID, Name; by name) whose option idx on that
    // level holds value.
    bool competitionRowsWithOption(OptionLevel level, int idx, int value, GemoDBResult* result);
    // Their ids.
    bool competitionIdsWithOption(OptionLevel level, int idx, int value, QList<int>* ids);
    bool setUpApplication();
    bool upgradeCompetitionTables();
    int failedJoin();

    // The steps the stores of teams, venues and card reasons share: the
    // record writes or removes itself, then the signal goes out (after the
    // commit when a guard is open). A changed signal carries the record's
    // id or the record itself; caller names the store in the error text.
    template <class Record, class Argument>
    int insertRecord(Record& record, void (TeskDB::*changed)(Argument));
    template <class Record, class Argument>
    bool updateRecord(Record& record, void (TeskDB::*changed)(Argument), const char* caller);
    template <class Record>
    bool removeRecord(int id, void (TeskDB::*removed)(int));
    template <class Record, class Argument>
    void announceRecord(void (TeskDB::*changed)(Argument), const Record& record, int id);
    // The change signal of a stored team, which getTeam answers for from
    // the record as stored while nothing was written after it.
    void announceTeam(const TeskTeamData& team);

    // The team whose change signal goes out, as it was stored: a listener
    // that asks for it first has it turned into what the file holds, while
    // this connection wrote nothing after the store (else it is read), and
    // the others share that.
    struct NotifiedTeam : NotifiedRecord<TeskTeamData>
    {
        std::shared_ptr<const TeskTeamData> stored;
    };
    NotifiedTeam m_notifiedTeam;

    QList<GemoDBString> m_disciplines;
};
