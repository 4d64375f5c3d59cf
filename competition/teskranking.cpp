/*
 * Derives the goal text of a ranking row, adds the counts of rows of the same team, and decides
 * their order. precedes puts a row first when it beat the other, then compares points, then
 * whether the team has played, then goal difference and goals scored, and finally the smaller
 * absolute team reference. sameRank says whether two neighbouring rows tie.
 */
#include "competition/teskranking.h"

#include <cstdlib>

QString TeskRanking::goalsText() const
{
    // A team without a played match shows only ":".
    if (played() < 1)
        return QStringLiteral(":");
    return QString::asprintf("%d : %d", goalsFor, goalsAgainst);
}

void TeskRanking::merge(const TeskRanking& other)
{
    matches += other.matches;
    wins += other.wins;
    losses += other.losses;
    draws += other.draws;
    goalsFor += other.goalsFor;
    goalsAgainst += other.goalsAgainst;
    beaten += other.beaten;
    if (other.fixed)
        fixed = true;
    if (other.outOfCompetition)
        outOfCompetition = true;
    if (name.isEmpty())
        name = other.name;
}

TeskRanking& TeskRanking::operator+=(const TeskRanking& other)
{
    // Rows of different teams are left unchanged.
    if (teamRef == other.teamRef)
        merge(other);
    return *this;
}

bool TeskRanking::precedes(const TeskRanking& other) const
{
    if (beaten.contains(other.teamRef))
        return true;
    if (other.beaten.contains(teamRef))
        return false;
    if (points() != other.points())
        return points() > other.points();
    const bool havePlayed = played() > 0;
    const bool otherPlayed = other.played() > 0;
    // With equal points a team that has not played yet goes first.
    if (havePlayed != otherPlayed)
        return !havePlayed;
    if (havePlayed) {
        if (goalDifference() != other.goalDifference())
            return goalDifference() > other.goalDifference();
        return goalsFor > other.goalsFor;
    }
    // Reached only when neither team has played. For example, references -3 and 2 put team 2
    // first, because 2 is smaller than 3.
    return std::abs(teamRef) < std::abs(other.teamRef);
}

bool TeskRanking::sameRank(const TeskRanking& other) const
{
    return !fixed && !other.fixed && points() == other.points()
        && !beaten.contains(other.teamRef) && !other.beaten.contains(teamRef)
        && goalDifference() == other.goalDifference() && goalsFor == other.goalsFor;
}
