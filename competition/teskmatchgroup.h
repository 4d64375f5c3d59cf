#pragma once
// One block of matches inside a match day (a preliminary group, a final
// round, a league day at one host): venue, date and start time, officials,
// substitutes, an optional special final ranking and the matches in playing
// order. A plain value class: copying a group copies its matches.

#include "competition/teskmatch.h"
#include "competition/tesksubstitudelist.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Athlete;
class TeskCompetition;
class TeskDB;
class TeskLocationData;
class TeskRankingList;

// One distinct team of a group: its shown name and the team ID where the
// competition knows one, otherwise its team reference.
struct TeskGroupTeam
{
    QString name;
    int id = 0;
};

class TeskMatchGroup
{
public:
    // First option index of the special-ranking codes.
    static const int specialRankingOption = 20;
    // Option index of the place: a venue's id, or minus the id of the club
    // whose own address it is.
    static const int locationOption = 1;

    explicit TeskMatchGroup(const QString& name = QString());

    int nextMatchNumber() const;
    bool hasSymbolicTeams() const;
    bool hasSpecialRules() const;
    // Database and competition of the first match that has one.
    TeskDB* database() const;
    TeskCompetition* competition() const;

    // Venue: > 0 a venue of TeskLocation, < 0 the address of club -location.
    bool getLocation(TeskLocationData& out) const;
    QString locationHtml(bool withLink) const;
    // The host club's contact person; true whenever a host club ID was found,
    // also when the club record itself is missing (out then stays cleared).
    bool clubContact(Athlete& out) const;

    QString chief() const { return m_chief; }
    void setChief(const QString& text) { m_chief = text; }
    QStringList juryList() const;

    bool hasMatch(int number) const;
    // Appends a copy of a valid match; false (and no change) otherwise. The
    // day and the competition refuse a number they already hold.
    bool addMatch(const TeskMatch& match);
    void setMatches(const QList<TeskMatch>& matches);
    // rank is 1-based, at most TeskLimits::maxRankingPlace; code is a
    // team-reference text ("W5", "L5", "B2", "3").
    bool setSpecialRanking(int rank, const QString& code);

    // The option rows of the competition storage; portable writes names in
    // place of IDs (only when the group has a database).
    void getOptions(QVector<QVariant>& out, bool portable) const;
    void setOptions(const QVector<QVariant>& options, bool portable);

    void teamList(QList<TeskGroupTeam>& out) const;

    // The markup (with locationHtml) is composed in teskmatchgrouphtml.cpp.
    // Appends the table of matches; (0, false) one column, (14, true) two
    // columns of 14 rows.
    void matchesHtml(QString& html, int perColumn, bool twoColumns) const;
    QString cardsHtml() const;

    // The ranking of the single match with that number: winner first, or
    // empty while it is unplayed or missing.
    static TeskRankingList matchRanking(const QList<TeskMatch>& matches, int number);
    // Adds the group's ranking into the list (which is not emptied first).
    void ranking(TeskRankingList& list) const;

    void dump() const;

    // The special-ranking codes take no part in the comparison.
    bool operator==(const TeskMatchGroup& other) const;
    bool operator!=(const TeskMatchGroup& other) const { return !(*this == other); }

    QString name;
    int location = 0;
    // The editor offers all clubs as host, not only those of the group.
    bool allLocations = false;
    QDateTime dateTime;
    // The official in charge; read through chief().
    QString m_chief;
    // Jury members, one per line.
    QString jury;
    // Team-reference code per final place, index 0 = place 1; empty = the
    // ordinary ranking.
    QVector<int> specialRanking;
    TeskSubstitudeList substitutes;
    QList<TeskMatch> m_matchList;
};
