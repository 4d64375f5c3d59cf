#pragma once
// Replaces the symbolic teams of a group's matches by real ones: place k of
// a preliminary group by the team ranked there, the winner or loser of a
// match by the team that won or lost it. A reference that cannot be
// resolved yet stays as it is.

#include "competition/teskmatch.h"

#include <QList>

class TeskCompetition;
class TeskMatchDay;

class SymbolicTeamResolver
{
public:
    // The matches are edited in place; they stay the caller's.
    explicit SymbolicTeamResolver(QList<TeskMatch*>& matches);

    // Every match of the day has a final result.
    static bool allPlayed(const TeskMatchDay& day);

    // Places of the groups of the competition's first day (groups A to E).
    void resolveGroupPlaces(const TeskCompetition& competition);
    // Winners and losers of the matches, as far as they are played.
    void resolveWinners();

private:
    void replaceByNumber(const TeskMatch& match);
    QList<TeskMatch> matchValues() const;

    QList<TeskMatch*>& m_matches;
};
