#pragma once
// One match of a competition: number, the references of its two teams, an
// optional name, goals per result stage, conditions and cards, and the
// decision flag. Stored in MATCH_DATA (values) and MATCH_CARDS (cards and
// the name row).
//
// Team references: 0 no team; -n slot n (1..999); -1000-n winner and
// -2000-n loser of match n; -3000-k .. -7000-k place k of group A .. E.
// n and k run from 1 to 999: anything larger would read as another kind.

#include "competition/teskmatchcard.h"
#include "competition/teskmatchproperty.h"
#include "competition/teskmatchrows.h"
#include "pictures/recordpicture.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

class TeskCompetition;
class TeskDB;
class TeskRankingList;

class TeskMatch
{
    Q_DECLARE_TR_FUNCTIONS(TeskMatch)

public:
    enum resultType { HalfTime = 0, EndRegular = 1, OverTime = 2, Penalty = 3, Final = 4 };

    // Reads nothing: load() or TeskCompetition::load bring the stored rows.
    explicit TeskMatch(TeskCompetition* competition = nullptr, int number = 0);
    virtual ~TeskMatch();
    TeskMatch(const TeskMatch& other) = default;
    TeskMatch& operator=(const TeskMatch& other) = default;

    // A number from 1 to TeskLimits::maxMatchNumber and two team references
    // the encoding can express.
    virtual bool isValid() const;

    void setCompetition(TeskCompetition* competition);
    bool isSameFixture(const TeskMatch& other) const;
    bool operator==(const TeskMatch& other) const;
    bool operator!=(const TeskMatch& other) const { return !(*this == other); }
    bool setFromText(const QString& number, const QString& team1, const QString& team2,
                     const QString& name);

    // Teams. Texts naming a slot, match or place above 999 give 0.
    static int parseTeamRef(const QString& text);
    // A slot, winner, loser or group place the encoding can express; 0 (no
    // team) is none of them.
    static bool isTeamRef(int ref);
    static bool isMatchNumber(int number);
    static QString symbolicTeamName(int code);
    bool hasSymbolicTeam() const;
    int teamId1() const;
    int teamId2() const;
    QString teamName(bool first) const;
    QString teamName1() const { return teamName(true); }
    QString teamName2() const { return teamName(false); }
    QImage teamLogo(bool first) const;
    QImage logo1() const { return teamLogo(true); }
    QImage logo2() const { return teamLogo(false); }
    // The picture teamLogo shows, undecoded.
    RecordPicture teamLogoPicture(bool first) const;

    // Results.
    bool setResult(const QString& text, resultType type);
    QPair<int, int> finalResult(int* stageOut = nullptr) const;
    QPair<int, int> finalResultReversed() const;
    int goals1(int type, bool latest) const;
    int goals2(int type, bool latest) const;
    QString resultText(int type) const;
    static QString resultTypeName(int type);

    // Conditions: 0 none, 1 and 2 the condition editor's toggles, 3 yellow,
    // 4 yellow-red, 5 red card.
    int condition(int team) const;
    int condition1() const { return condition(0); }
    int condition2() const { return condition(1); }
    // Painted in teskcardicons.cpp, apart from rules and storage.
    static QImage cardIcon(int code);

    // Storage: the reading and writing functions forward to TeskMatchStore,
    // which does the work.
    static bool createTables(TeskDB* db);
    static bool removeCompetitionData(TeskDB* db, int competitionId);
    void properties(QList<TeskMatchProperty>& out) const;
    void setProperties(const QList<TeskMatchProperty>& rows);
    bool loadProperties(QList<TeskMatchProperty>& out);
    bool loadCards();
    // The stored rows of this match: values (only of a stored competition)
    // and cards; two statements.
    bool load();
    // The rows of every match of a competition by match number, in two
    // statements whatever the number of matches.
    static bool readCompetitionRows(TeskDB* db, int competitionId, QHash<int, TeskMatchRows>& out);
    void setRows(const TeskMatchRows& rows);
    bool save(const QList<TeskMatchProperty>& rows);
    bool saveCards();
    bool saveAll();

    // Ranking.
    void addToRanking(TeskRankingList& list) const;

    QList<TeskMatchCard> m_cards1;
    QList<TeskMatchCard> m_cards2;
    int m_number = 0;
    int m_team1 = 0;
    int m_team2 = 0;
    QString m_name;
    int m_condition1 = 0;
    int m_condition2 = 0;
    QPair<int, int> m_goals[4];
    TeskCompetition* m_competition = nullptr;
    TeskDB* m_db = nullptr;
    bool m_decision = false;

private:
    int teamRef(bool first) const { return first ? m_team1 : m_team2; }
    // The final result seen from one team: its own value first.
    QPair<int, int> finalResultFor(bool first, int* stageOut) const;
    void addTeamToRanking(TeskRankingList& list, bool first, const QPair<int, int>& result) const;
};
