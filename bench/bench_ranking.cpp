// Ranking and match storage at tournament scale: 20,000 matches of 64 teams
// added to one ranking and sorted; 5,000 matches stored and loaded again.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankinglist.h"
#include "competition/teskrankingpoints.h"
#include "db/transactionguard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {


// Builds a match wholly from its number, so every run yields the same set. The two team slots
// always differ, because the offset from a runs from 1 to teams - 1. For 64 teams and number 130,
// a is 2 and 130 / 64 is 2, so b is (2 + 1 + 2) % 64 = 5, stored as -3 and -6.
TeskMatch makeMatch(TeskCompetition* competition, int number, int teams)
{
    TeskMatch match(nullptr, number);
    match.setCompetition(competition);
    const int a = number % teams;
    const int b = (a + 1 + (number / teams) % (teams - 1)) % teams;
    match.m_team1 = -(a + 1);
    match.m_team2 = -(b + 1);
    // The goal pairs also come from the number: for 130 they are (2, 3) and (4, 5).
    match.m_goals[0] = qMakePair(number % 4, (number / 3) % 4);
    match.m_goals[1] = qMakePair(number % 7, (number / 5) % 7);
    // Rarer features fall on every 97th, 53rd, 211th and 10th match, so some matches combine them.
    // Each tenth name holds double quotes, which storageBench handles on comparison.
    if (number % 97 == 0)
        match.m_condition1 = 1;
    if (number % 53 == 0)
        match.m_cards2.append(TeskMatchCard(3, QStringLiteral("Spieler %1").arg(number),
                                            QStringLiteral("Unsportliches Verhalten")));
    if (number % 211 == 0)
        match.m_decision = true;
    if (number % 10 == 0)
        match.m_name = QStringLiteral("Spiel \"%1\"").arg(number);
    return match;
}

// Times three phases on one ranking list of 20,000 matches: adding, sorting and writing it as
// HTML. Every figure is recorded without a goal.
bool rankingBench()
{
    const int teams = 64;
    const int matchCount = 20000;
    TeskCompetition competition;
    for (int slot = 1; slot <= teams; ++slot)
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    for (int slot = 1; slot <= teams; ++slot)
        competition.setTeamId(slot, 0);
    QList<TeskMatch> matches;
    for (int number = 1; number <= matchCount; ++number)
        matches.append(makeMatch(&competition, number, teams));

    // The matches are built before the timer starts, so only ranking work is timed. The readings
    // are cumulative, and each phase is the difference of two of them.
    QElapsedTimer timer;
    timer.start();
    TeskRankingList list;
    for (const TeskMatch& match : qAsConst(matches))
        match.addToRanking(list);
    const qint64 added = timer.elapsed();
    list.sort();
    const qint64 sorted = timer.elapsed();
    QString html;
    const TeskRankingPoints none;
    list.toHtml(html, -1, -1, &none);
    const qint64 written = timer.elapsed();

    // This total of the entries' match counts is only printed, never checked.
    int counted = 0;
    for (const TeskRanking& entry : qAsConst(list))
        counted += entry.matches;
    std::printf("ranking: %d matches of %d teams added in %lld ms, sorted in %lld ms, "
                "HTML in %lld ms\n",
                matchCount, teams, added, sorted - added, written - sorted);
    const QString ranked = QStringLiteral("ranking: %1 matches of %2 teams").arg(matchCount).arg(teams);
    bench::recordFree(ranked + QStringLiteral(" added"), added, "ms", 0);
    bench::recordFree(ranked + QStringLiteral(" sorted"), sorted - added, "ms", 0);
    bench::recordFree(ranked + QStringLiteral(" written as HTML"), written - sorted, "ms", 0);
    // Expects one entry per team and a first rank of 1 after sorting. A false return here also
    // keeps main from running storageBench.
    if (list.size() != teams || list.first().rank != 1) {
        std::fprintf(stderr, "ranking: unexpected result (%d entries)\n", int(list.size()));
        return false;
    }
    std::printf("ranking: %d team matches counted (decision matches count none)\n", counted);
    return true;
}

bool storageBench()
{
    const int matchCount = 5000;
    TeskDB db;
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("bench.ldb"));
    if (!db.open(path, false)) {
        std::fprintf(stderr, "storage: cannot open %s: %s\n", qPrintable(path), qPrintable(db.lastError()));
        return false;
    }
    TeskCompetition competition(&db, QStringLiteral("Bench"));
    competition.ID = 1;
    QList<TeskMatch> matches;
    for (int number = 1; number <= matchCount; ++number)
        matches.append(makeMatch(&competition, number, 64));

    QElapsedTimer timer;
    timer.start();
    {
        // A competition is stored as one unit, as its storage does.
        TransactionGuard guard(&db);
        // All 5,000 matches go into one transaction; on the first failing save the function
        // returns without committing.
        for (TeskMatch& match : matches) {
            if (!match.saveAll()) {
                std::fprintf(stderr, "storage: match %d not stored: %s\n", match.m_number,
                             qPrintable(db.lastError()));
                return false;
            }
        }
        if (!guard.commit())
            return false;
    }
    // The stored time includes the commit.
    const qint64 stored = timer.elapsed();
    int differing = 0;
    for (const TeskMatch& match : qAsConst(matches)) {
        TeskMatch loaded(&competition, match.m_number);
        loaded.load();
        TeskMatch expected = match;
        // Every tenth match has a name in double quotes, and the comparison expects them back as
        // single quotes; any other difference counts.
        expected.m_name.replace(QLatin1Char('"'), QLatin1Char('\''));
        if (loaded != expected)
            ++differing;
    }
    // The load time also covers making the copies and comparing them.
    const qint64 loaded = timer.elapsed() - stored;
    std::printf("storage: %d matches stored in %lld ms, loaded in %lld ms\n", matchCount, stored,
                loaded);
    bench::recordFree(QStringLiteral("storage: %1 matches stored").arg(matchCount), stored, "ms", 0);
    bench::recordFree(QStringLiteral("storage: %1 matches loaded").arg(matchCount), loaded, "ms", 0);
    if (differing) {
        std::fprintf(stderr, "storage: %d matches differ after loading\n", differing);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QGuiApplication app(argc, argv);
    testsupport::installQuietLog();
    // Because of &&, storageBench runs only when rankingBench succeeded.
    const bool ok = rankingBench() && storageBench();
    return ok ? 0 : 1;
}
