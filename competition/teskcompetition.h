#pragma once
// One competition in memory: a league, a tournament, a preliminary-and-final
// round event or a World Cup round, with its settings, its numbered team
// slots and its match days (each holding match groups holding matches).
//
// Everything inside a competition (matches, rankings, match groups) names a
// team only by its slot; the slot members say which team plays in which
// slot, under which name and logo it is shown and which slots play out of
// competition ("AK", außer Konkurrenz).
//
// Storage (teskcompetitionstore.cpp): one row in TESK_COMPETITIONS, one
// TESK_SKELETON row per match (day, group, position) and option rows in
// TESK_COMPETITION_OPTIONS for the settings of the competition, of each day
// and of each group.
//
// The stored fields besides name and matches are the settings base: they
// stay readable as members of the competition.

#include "competition/teskcompetitionheader.h"
#include "competition/teskcompetitionsettings.h"
#include "competition/tesklocationdata.h"
#include "competition/teskmatchday.h"
#include "competition/teskrankingpoints.h"
#include "competition/tesksubstitudelist.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/gemodblist.h"
#include "db/uniqueid.h"
#include "pictures/recordpicture.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TeskDB;
class TeskRankingList;

class TeskCompetition : public TeskCompetitionSettings
{
    Q_DECLARE_TR_FUNCTIONS(TeskCompetition)

public:
    // Option indices of the competition level; 20 + i is slot i + 1.
    static const int firstSlotOption = 20;
    // Option index of the responsible person: a person's id, or minus the
    // id of the club whose contact it is.
    static const int responsibleOption = 10;

    explicit TeskCompetition(TeskDB* db = nullptr, const QString& name = QString());
    TeskCompetition(const TeskCompetition& other);
    TeskCompetition& operator=(const TeskCompetition& other);

    // The editor's test for unsaved changes; caches, lastError, the database
    // and the loaded ranking points take no part.
    bool operator==(const TeskCompetition& other) const;
    bool operator!=(const TeskCompetition& other) const { return !(*this == other); }

    // Back to defaults with a new identifier; name and database stay.
    void clear();
    // What names club from (the responsible club contact, a group at the
    // club's address) names club to; true when anything changed.
    bool replaceClub(int from, int to);
    const TeskCompetitionSettings& settings() const { return *this; }
    TeskCompetitionSettings& settings() { return *this; }
    void dump() const;

    // Names, type, state.
    void setName(const QString& text);
    static QString typeText(int type);
    QString typeName() const { return typeText(type); }
    static QString stateText(int state);
    QString stateName() const { return stateText(state); }
    // Painted in teskstateicons.cpp, apart from rules and storage.
    static QImage stateIcon(int state);
    QImage stateIcon() const { return stateIcon(state); }
    // Makes the next save store a new competition.
    bool resetId();

    // Identifiers arrive in exchange files and end up in SQL: only a text
    // that looks like one made by UniqueId is taken.
    static bool isPlausibleUuid(const QString& text);
    // Keeps a plausible text (true), otherwise gives the competition a new
    // identifier (false).
    bool setUuid(const QString& text);

    // Settings.
    // kind 0 regular time, 1 break, 2 injury time-out (minutes).
    int matchTime(int kind) const;
    double entryFee() const { return entryFeeAmount; }
    QString currency() const { return entryFeeCurrency; }
    void setEntryFee(double fee, const QString& currency);
    double additionalFee() const { return 0.0; }
    // The ranking-point system of rankingPointsId, read when that changed.
    TeskRankingPoints* rankingPoints();
    bool getResponsible(Athlete& out) const;
    int nextMatchNumber() const;

    // Days and matches: day and group are 1-based, at most TeskLimits::maxDay
    // and TeskLimits::maxGroup; missing days and groups are created. A
    // number the competition already holds is refused: matches are stored
    // under their number.
    bool addMatch(int day, int group, const TeskMatch& match);
    bool hasMatch(int number) const;

    // Team slots. A slot n is named by the team reference -n; slot n is
    // element n-1 of the per-slot vectors.
    int teamId(int ref) const;
    void setTeamId(int slot, int teamId);
    void setTeamName(int slot, const QString& name);
    // Shown names and logos come from the team-name cache of the database
    // and are kept per slot; reading them needs no database statement once
    // the cache holds the teams (after load).
    void updateDisplayNames(int slot) const;
    void updateLogos(int slot) const;
    QString teamName(int ref) const;
    QImage teamLogo(int ref) const;
    // The picture teamLogo shows, undecoded; none for a match reference.
    RecordPicture teamLogoPicture(int ref) const;

    void setOutOfCompetition(const QList<int>& slotNumbers);
    void unsetOutOfCompetition(const QList<int>& slotNumbers);
    // With always false the editor's switch to ignore the marks is honoured.
    bool isOutOfCompetition(int ref, bool always) const;

    // Lists assembled from the groups of all days.
    GemoDBList<Athlete> organizerContacts() const;
    GemoDBList<TeskLocationData> locations() const;
    TeskSubstitudeList substitutes() const;

    // The competition as a whole.
    // The overall ranking over the days, with the bonus points of a type-1
    // ranking-point system; added into the list given.
    void ranking(TeskRankingList& out);
    int rankingSize();
    // One team per slot; dbNames keeps the stored names instead of the
    // shown ones.
    GemoDBList<TeskTeamData> teamList(bool skipEmpty, bool dbNames);
    // Slots playing in exactly the same match groups form one list.
    QList<GemoDBList<TeskTeamData>> teamsByGroup(bool skipEmpty);
    // Composed by TeskCompetitionHtmlWriter; options are its bits.
    void teamsHtml(QString& html, int options);
    // The reasons against the change are left in lastError as HTML lines.
    bool canTransitTo(int newState);
    bool transitTo(int newState);

    // Storage.
    TeskCompetitionHeader header() const;
    // All rows or none; refuses (lastError set, nothing written) a
    // competition holding two matches with the same number.
    bool save();
    // Rows that are damaged or out of range are left out, the rest loads;
    // each left-out row is named in loadWarnings().
    static bool load(TeskDB* db, TeskCompetition& out, int id);
    // What the last load (or readOptions) left out, one German line each.
    QStringList loadWarnings() const { return m_loadWarnings; }
    static bool remove(TeskDB* db, int id);
    bool writeOptions(int day, int area, const QVector<QVariant>& options);
    bool writeSkeleton(int dayIndex, int groupIndex, int position, const TeskMatch& match);
    bool readOptions(int day, int area, QVector<QVariant>& out);
    // The competition-level option vector (portable: names instead of
    // database IDs) and back.
    void getOptions(QVector<QVariant>& out, bool portable);
    void setOptions(const QVector<QVariant>& options, bool portable);

    // Headers of stored competitions; 0 and empty fields of the filter mean
    // any value, its name is not used.
    static bool selectHeaders(TeskDB* db, QList<TeskCompetitionHeader>& out,
                              const TeskCompetitionHeader* filter);
    static bool selectHeadersByState(TeskDB* db, QList<TeskCompetitionHeader>& out, int state);
    static bool readHeader(TeskDB* db, TeskCompetitionHeader& out, int id);
    static QList<int> competitionsWithTeam(TeskDB* db, int teamId, int state);

    TeskDB* db = nullptr;
    QString lastError;
    // Match day d is element d-1.
    QVector<TeskMatchDay> m_matchDays;
    QString name;

    // Caches of the shown name and logo per slot, built lazily for the mode
    // they were built with (-1 = not built).
    mutable QVector<QString> displayNames;
    mutable int displayNamesMode = -1;
    mutable QVector<QImage> logos;
    mutable int logosMode = -1;

    // Not stored and not compared: a view switch of the editor.
    bool ignoreOutOfCompetition = false;

    int loadedRankingPointsId = 0;
    TeskRankingPoints points;

private:
    // The slot range of a cache rebuild: slot 0 means every slot.
    void slotRange(int slot, int* first, int* last) const;
    QString slotDisplayName(int slot) const;
    QImage slotLogo(int slot) const;
    // What the team-name cache answered when the slot caches were built; a
    // later answer makes them stale.
    quint64 teamGeneration() const;
    void adoptMatches();
    // The rows of save(), inside its transaction.
    bool writeRows();
    // Days and groups without matches have no skeleton row: their option
    // rows tell that they exist.
    bool restoreEmptyLevels();
    void addLoadWarning(const QString& text);
    // The first match number used twice, 0 when every number is unique.
    int duplicateMatchNumber() const;

    QStringList m_loadWarnings;
    mutable quint64 m_displayNamesGeneration = 0;
    mutable quint64 m_logosGeneration = 0;
};
