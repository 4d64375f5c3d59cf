#pragma once
// Which ranking the score boards show. One value for the whole program: the
// live match editor sets it from the competition type when it opens a
// match, and a board's context menu changes it for all boards at once.

enum LiveRankingMode : int {
    LiveRankingCompetition = 0, // the whole competition's ranking
    LiveRankingDayOrGroup = 1   // the ranking of the match day or group
};

// LiveRankingCompetition at program start.
extern LiveRankingMode liveRankingMode;
