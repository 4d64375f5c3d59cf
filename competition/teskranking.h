#pragma once
// One row of a ranking: a team with its counts, goals, place and marks.

#include <QImage>
#include <QList>
#include <QString>

class TeskRanking
{
public:
    TeskRanking() = default;

    void clear() { *this = TeskRanking(); }

    int played() const { return wins + losses + draws; }
    int points() const { return 3 * wins + draws + bonusPoints; }
    int goalDifference() const { return goalsFor - goalsAgainst; }
    QString goalsText() const;

    // Adds the other entry's counts and marks; identity, place, bonus and
    // logo stay.
    void merge(const TeskRanking& other);
    TeskRanking& operator+=(const TeskRanking& other);

    // Whether this entry goes before the other; not transitive, a won
    // decision match overrides points.
    bool precedes(const TeskRanking& other) const;
    bool sameRank(const TeskRanking& other) const;

    int teamRef = 0;
    int teamId = 0;
    int matches = 0;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    int goalsFor = 0;
    int goalsAgainst = 0;
    int rank = 0;
    int bonusPoints = 0;
    QString name;
    QImage logo;
    bool fixed = false;
    bool outOfCompetition = false;
    QList<int> beaten;
};
