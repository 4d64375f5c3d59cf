// A whole competition at league scale: 40 teams, 10 match days of two groups
// with 400 matches in all, with results and cards; saved as a new
// competition, saved again over itself and loaded back.

#include "benchsupport.h"
#include "competition/teskrankinglist.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {


// Matches are numbered 1 to 400 over 10 days, 2 groups and 20 matches each, and both teams are
// derived from that number, so every run builds the same league. For number 1, a = 7 and b = (7 +
// 1 + 1) % 40 = 9, stored as -8 and -10. The offset 1 + number % 39 lies between 1 and 39, so a
// team never meets itself.
TeskCompetition buildCompetition(TeskDB* db)
{
    const int teams = 40;
    TeskCompetition competition(db, QStringLiteral("Bench-Liga"));
    competition.type = 1;
    competition.state = 3;
    for (int slot = 1; slot <= teams; ++slot)
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    // Team ids run from 1001 to 1040, one for each slot.
    for (int slot = 1; slot <= teams; ++slot)
        competition.setTeamId(slot, 1000 + slot);
    competition.setEntryFee(25.0, QStringLiteral("EUR"));
    int number = 1;
    for (int day = 1; day <= 10; ++day) {
        for (int group = 1; group <= 2; ++group) {
            for (int i = 0; i < 20; ++i, ++number) {
                TeskMatch match(nullptr, number);
                const int a = (number * 7) % teams;
                const int b = (a + 1 + number % (teams - 1)) % teams;
                match.m_team1 = -(a + 1);
                match.m_team2 = -(b + 1);
                match.m_goals[0] = qMakePair(number % 4, (number / 3) % 4);
                match.m_goals[1] = qMakePair(number % 7, (number / 5) % 7);
                // Every 13th match gets one card, 30 cards over the 400 matches.
                if (number % 13 == 0)
                    match.m_cards1.append(TeskMatchCard(3, QStringLiteral("Spieler %1").arg(number),
                                                        QStringLiteral("Foul")));
                competition.addMatch(day, group, match);
            }
            // The day and the group are indexed only after addMatch has put a match into them.
            competition.m_matchDays[day - 1].m_groups[group - 1].name =
                QStringLiteral("Gruppe %1").arg(group);
        }
        competition.m_matchDays[day - 1].setName(QStringLiteral("%1. Spieltag").arg(day));
    }
    return competition;
}

// Prints the reason and returns false at the first step that fails.
bool competitionBench()
{
    TeskDB db;
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("bench_competition.ldb"));
    if (!db.open(path, false)) {
        std::fprintf(stderr, "competition: cannot open %s: %s\n", qPrintable(path), qPrintable(db.lastError()));
        return false;
    }
    TeskCompetition competition = buildCompetition(&db);

    QElapsedTimer timer;
    timer.start();
    if (!competition.save()) {
        std::fprintf(stderr, "competition: first save failed: %s\n", qPrintable(competition.lastError));
        return false;
    }
    // restart returns the elapsed milliseconds and starts the next interval, so the three figures
    // do not overlap. The second save writes over the competition that the first one stored.
    const qint64 firstSave = timer.restart();
    if (!competition.save()) {
        std::fprintf(stderr, "competition: second save failed: %s\n", qPrintable(competition.lastError));
        return false;
    }
    const qint64 secondSave = timer.restart();
    TeskCompetition loaded;
    if (!TeskCompetition::load(&db, loaded, competition.ID)) {
        std::fprintf(stderr, "competition: load failed: %s\n", qPrintable(db.lastError()));
        return false;
    }
    const qint64 load = timer.elapsed();
    std::printf("competition: 40 teams, 10 days, 400 matches: saved new in %lld ms, saved again in %lld ms, "
                "loaded in %lld ms\n",
                firstSave, secondSave, load);
    bench::recordFree(QStringLiteral("competition: 40 teams, 10 days, 400 matches saved new"), firstSave, "ms", 0);
    bench::recordFree(QStringLiteral("competition: 40 teams, 10 days, 400 matches saved again"), secondSave, "ms", 0);
    bench::recordFree(QStringLiteral("competition: 40 teams, 10 days, 400 matches loaded"), load, "ms", 0);
    // The comparison runs after the three timings, so it is not counted in the load figure.
    if (!(loaded == competition)) {
        std::fprintf(stderr, "competition: the loaded competition differs\n");
        return false;
    }

    // A full recomputation of the competition ranking, as after every result.
    const int rounds = 20;
    int entries = 0;
    timer.restart();
    // Each round builds a fresh ranking; entries keeps the size from the last round.
    for (int i = 0; i < rounds; ++i) {
        TeskRankingList ranking;
        loaded.ranking(ranking);
        entries = ranking.size();
    }
    // elapsed counts whole milliseconds over all 20 rounds, so the mean moves in steps of 0.05 ms.
    const double rankingMs = double(timer.elapsed()) / rounds;
    std::printf("competition: ranking of %d entries recomputed in %.1f ms (mean of %d)\n", entries, rankingMs,
                rounds);
    bench::recordFree(
        QStringLiteral("competition: ranking of %1 entries recomputed (mean of %2)").arg(entries).arg(rounds),
        rankingMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QGuiApplication app(argc, argv);
    testsupport::installQuietLog();
    // The exit code is 0 only when every step of the bench succeeded.
    return competitionBench() ? 0 : 1;
}
