// The match table at match-day scale: 400 matches filled into a new table
// and refilled; and the path of one typed result on a group of 40 matches:
// the result taken into the match, its row refilled, the group ranked again
// and the ranking table refilled, all from memory. Goal: each within one
// frame (16 ms) of processor time (on a shared machine the wall-clock time
// swings with the machine's other work); the wall-clock time beside it.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatch.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskmatchtable.h"
#include "matchday/ui/teskrankingtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr double frameMs = 16.0;

TeskMatch* makeMatch(TeskCompetition* competition, int number, int teams)
{
    auto* match = new TeskMatch(nullptr, number);
    match->setCompetition(competition);
    const int a = number % teams;
    const int b = (a + 1 + (number / teams) % (teams - 1)) % teams;
    match->m_team1 = -(a + 1);
    match->m_team2 = -(b + 1);
    if (number % 2 == 0)
        match->setResult(QStringLiteral("%1:%2").arg(number % 5).arg(number % 3), TeskMatch::EndRegular);
    if (number % 17 == 0)
        match->m_condition1 = 3;
    if (number % 23 == 0)
        match->m_decision = true;
    return match;
}

// The processor time (all threads) and the wall-clock time of one step.
class StepTimer
{
public:
    StepTimer() { restart(); }

    void restart()
    {
        wall.start();
        started = processorMs();
    }
    double processor() const { return processorMs() - started; }
    double clock() const { return wall.nsecsElapsed() / 1e6; }

private:
    static double processorMs()
    {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    QElapsedTimer wall;
    double started = 0;
};

// Processor and wall-clock times of a series of steps.
struct Series
{
    std::vector<double> processor;
    std::vector<double> clock;

    void add(const StepTimer& timer)
    {
        processor.push_back(timer.processor());
        clock.push_back(timer.clock());
    }
};

// The row and column sizes a table computes later are part of the work: the
// layout asks for them before the next frame.
void settle(QTableWidget& table)
{
    QCoreApplication::sendPostedEvents();
    table.verticalHeader()->length();
    table.horizontalHeader()->length();
    table.sizeHint();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void report(const char* what, const Series& series)
{
    const QString figure = QLatin1String(what);
    bench::report(figure, median(series.processor), frameMs, "ms", 2);
    const double clock = median(series.clock);
    std::printf("  by the clock: %.2f ms\n", clock);
    bench::recordFree(figure + QStringLiteral(", by the clock"), clock, "ms", 2);
}

bool fillBench()
{
    const int matchCount = 400;
    TeskCompetition competition;
    for (int slot = 1; slot <= 40; ++slot) {
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    }
    QList<TeskMatch*> matches;
    for (int number = 1; number <= matchCount; ++number)
        matches.append(makeMatch(&competition, number, 40));

    Series firstFills;
    Series refills;
    for (int run = 0; run < 9; ++run) {
        TeskMatchTable table(&matches, nullptr);
        table.setEditable(true);
        StepTimer timer;
        table.update(-1);
        settle(table);
        firstFills.add(timer);
        // Every result changed, as after results arrived from the service.
        for (TeskMatch* match : qAsConst(matches))
            match->setResult(QStringLiteral("%1:%2").arg(run % 6).arg(match->m_number % 4), TeskMatch::EndRegular);
        timer.restart();
        table.update(-1);
        settle(table);
        refills.add(timer);
        if (table.rowCount() != matchCount) {
            std::fprintf(stderr, "match table: %d rows instead of %d\n", table.rowCount(), matchCount);
            qDeleteAll(matches);
            return false;
        }
    }
    Series rows;
    {
        TeskMatchTable table(&matches, nullptr);
        table.setEditable(true);
        table.update(-1);
        settle(table);
        for (int run = 0; run < 21; ++run) {
            const int row = (run * 37) % matchCount;
            matches.at(row)->setResult(QStringLiteral("%1:%2").arg(run % 9).arg(run % 4), TeskMatch::EndRegular);
            StepTimer timer;
            table.update(row);
            settle(table);
            rows.add(timer);
        }
    }
    qDeleteAll(matches);
    report("match table: 400 matches filled into a new table (median of 9)", firstFills);
    report("match table: one row of 400 refilled after a typed result (median of 21)", rows);
    report("match table: 400 matches refilled, every result changed (median of 9)", refills);
    return true;
}

bool typedResultBench()
{
    const int matchCount = 40;
    const int teams = 10;
    TeskCompetition competition;
    for (int slot = 1; slot <= teams; ++slot) {
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    }
    QList<TeskMatch*> matches;
    for (int number = 1; number <= matchCount; ++number)
        matches.append(makeMatch(&competition, number, teams));
    TeskMatchTable table(&matches, nullptr);
    table.setEditable(true);
    table.update(-1);
    TeskRankingTable ranking(nullptr, 0);
    ranking.setPlanning(false);

    Series runs;
    int ranked = 0;
    for (int run = 0; run < 41; ++run) {
        const int row = run % matchCount;
        const QString text = QStringLiteral("%1:%2").arg(run % 7).arg((run + 3) % 5);
        StepTimer timer;
        // What the group panel does with a typed result: the match in its
        // list takes it, the row is refilled, the group is ranked from the
        // matches in memory and the ranking table is refilled.
        matches.at(row)->setResult(text, TeskMatch::EndRegular);
        table.update(row);
        settle(table);
        TeskMatchGroup group;
        QList<TeskMatch> values;
        values.reserve(matches.size());
        for (const TeskMatch* match : qAsConst(matches))
            values.append(*match);
        group.setMatches(values);
        TeskRankingList list;
        group.ranking(list);
        ranking.setRanking(list);
        settle(ranking);
        runs.add(timer);
        ranked = ranking.rowCount();
    }
    qDeleteAll(matches);
    if (ranked != teams) {
        std::fprintf(stderr, "typed result: ranking table shows %d teams instead of %d\n", ranked, teams);
        return false;
    }
    report("typed result to refreshed ranking table, group of 40 matches (median of 41)", runs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const bool ok = fillBench() && typedResultBench();
    return ok ? 0 : 1;
}
