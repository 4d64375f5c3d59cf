#pragma once
// What several benchmarks share: the best time of a few rounds, percentiles
// of a series, and the league they run on.

#include "competition/teskcompetition.h"
#include "competition/teskmatch.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace bench {

// The best of a few rounds: the machine's other work is not the code's.
// ok turns false when a round failed.
inline double bestOf(int rounds, const std::function<bool()>& run, bool* ok)
{
    double best = 1e12;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            *ok = false;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(p * values.size()));
    return values.at(std::max<size_t>(rank, 1) - 1);
}

// A running league of 40 named slots, 10 match days of two groups of 20
// matches (400 in all); with results when asked.
inline TeskCompetition league(TeskDB* db, bool withResults)
{
    const int teams = 40;
    TeskCompetition competition(db, QStringLiteral("Bench-Liga"));
    competition.type = 1;
    competition.state = 3;
    for (int slot = 1; slot <= teams; ++slot)
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    int number = 1;
    for (int day = 1; day <= 10; ++day) {
        for (int group = 1; group <= 2; ++group) {
            for (int i = 0; i < 20; ++i, ++number) {
                TeskMatch match(nullptr, number);
                const int a = (number * 7) % teams;
                const int b = (a + 1 + number % (teams - 1)) % teams;
                match.m_team1 = -(a + 1);
                match.m_team2 = -(b + 1);
                if (withResults)
                    match.setResult(QStringLiteral("%1:%2").arg(number % 5).arg(number % 3),
                                    TeskMatch::EndRegular);
                competition.addMatch(day, group, match);
            }
            competition.m_matchDays[day - 1].m_groups[group - 1].name = QStringLiteral("Gruppe %1").arg(group);
        }
        competition.m_matchDays[day - 1].setName(QStringLiteral("%1. Spieltag").arg(day));
    }
    return competition;
}

} // namespace bench
