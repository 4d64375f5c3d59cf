// The ranking table of a competition with 40 teams: filled from a ranking
// list with logos, in result mode and in planning mode, and refilled in place
// as after a typed result.

#include "benchsupport.h"
#include "quietlog.h"

#include "competition/teskrankinglist.h"
#include "matchday/ui/teskrankingtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>

namespace {

// Each ranking holds 40 rows, one per team.
constexpr int teamCount = 40;
// Each mode is filled 50 times, and only the slowest fill is reported.
constexpr int rounds = 50;
// Every figure is recorded against this goal of one frame's time.
constexpr double frameMs = 16.0;

// The shift changes the wins, losses and goals of each round's list. With i 0, shift 0 gives wins
// 0, losses 3 and goalsFor 10, while shift 1 gives wins 1, losses 2 and goalsFor 11. The rank
// always follows the position.
TeskRankingList makeRanking(int shift)
{
    // One 32 x 32 picture is built per list, and every entry gets it as its logo.
    QImage logo(32, 32, QImage::Format_ARGB32);
    logo.fill(Qt::darkBlue);
    TeskRankingList list;
    for (int i = 0; i < teamCount; ++i) {
        TeskRanking entry;
        entry.name = QStringLiteral("Team %1").arg(i + 1);
        entry.matches = 6;
        // Wins cycle from 0 to 3, and losses make up the rest of 3.
        entry.wins = (i + shift) % 4;
        entry.losses = 3 - entry.wins;
        // goalsFor stays between 10 and 22; goalsAgainst stays between 8 and 18.
        entry.goalsFor = 10 + (i * 7 + shift) % 13;
        entry.goalsAgainst = 8 + (i * 5) % 11;
        entry.rank = i + 1;
        entry.logo = logo;
        list.append(entry);
    }
    return list;
}

// The slowest of several fills, in milliseconds.
double worstFill(bool planning, bool freshTable)
{
    double worst = 0;
    // The reused table is filled with the shift-0 list before any timing, so each refill round
    // replaces rows it already holds.
    TeskRankingTable reused(nullptr, 1);
    reused.setPlanning(planning);
    reused.setRanking(makeRanking(0));
    for (int round = 0; round < rounds; ++round) {
        const TeskRankingList list = makeRanking(round);
        // A new table is built every round outside the timer, even when the reused one is
        // measured, so only setRanking is timed.
        TeskRankingTable fresh(nullptr, 1);
        fresh.setPlanning(planning);
        TeskRankingTable& table = freshTable ? fresh : reused;
        QElapsedTimer timer;
        timer.start();
        table.setRanking(list);
        // Nanoseconds divided by 1e6 give fractional milliseconds, so 2,345,000 ns becomes 2.345
        // ms.
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::installQuietLog();
    QApplication app(argc, argv);
    // The three figures are a new table in result mode, a new table in planning mode and the
    // reused table in result mode.
    const double resultFill = worstFill(false, true);
    const double planningFill = worstFill(true, true);
    const double refill = worstFill(false, false);
    std::printf("ranking table: %d teams filled into a new table in %.2f ms (goal %.0f ms)\n",
                teamCount, resultFill, frameMs);
    std::printf("ranking table: %d teams filled in planning mode in %.2f ms (goal %.0f ms)\n",
                teamCount, planningFill, frameMs);
    std::printf("ranking table: %d teams refilled in place in %.2f ms (goal %.0f ms)\n", teamCount,
                refill, frameMs);
    const QString table = QStringLiteral("ranking table: %1 teams").arg(teamCount);
    const QString slowest = QStringLiteral(" (slowest of %1)").arg(rounds);
    // The verdicts are only recorded; main returns 0 whatever they are.
    bench::recordUnder(table + QStringLiteral(" filled into a new table") + slowest, resultFill, frameMs, "ms", 2);
    bench::recordUnder(table + QStringLiteral(" filled in planning mode") + slowest, planningFill, frameMs, "ms", 2);
    bench::recordUnder(table + QStringLiteral(" refilled in place") + slowest, refill, frameMs, "ms", 2);
    return 0;
}
