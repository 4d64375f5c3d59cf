#pragma once
// What several benchmarks share: the best time of a few rounds, percentiles
// of a series, the league they run on, and the record of every figure for
// the table that closes `make bench`.

#include "competition/teskcompetition.h"
#include "competition/teskmatch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace bench {

// The processor time of the process and its ended children (its decoding
// programs), in seconds.
inline double processorSeconds()
{
    double seconds = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage {};
        getrusage(who, &usage);
        seconds += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
            + usage.ru_stime.tv_usec / 1e6;
    }
    return seconds;
}

// Whether a figure met its goal; some figures are shown without one.
enum class Verdict { Within, Missed, NoGoal };

// The environment variable naming the file every figure is appended to.
inline const char* resultsVariable()
{
    return "TESK_BENCH_RESULTS";
}

// A value with its unit, as the table shows it: "12.34 ms".
inline QString amount(double value, const char* unit, int decimals)
{
    // Rounded as the printed line rounds it.
    return QString::asprintf("%.*f %s", decimals, value, unit);
}

// Appends one figure as a tab-separated line (figure, goal, measured,
// yes/no/-) to the results file; nothing when the variable is unset. One
// write per line, so that the line stays whole.
inline bool record(const QString& figure, const QString& goal, const QString& measured, Verdict verdict)
{
    const QByteArray path = qgetenv(resultsVariable());
    if (path.isEmpty())
        return true;
    const auto field = [](QString text) {
        text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text.trimmed().toUtf8();
    };
    const char* within = verdict == Verdict::Within ? "yes" : verdict == Verdict::Missed ? "no" : "-";
    const QByteArray line = field(figure) + '\t' + field(goal.isEmpty() ? QStringLiteral("none") : goal) + '\t'
        + field(measured) + '\t' + within + '\n';
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush()) {
        std::fprintf(stderr, "bench: cannot append to the results file %s: %s\n", path.constData(),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// A figure that must stay under its goal, recorded; its line is the caller's.
inline Verdict recordUnder(const QString& figure, double measured, double goal, const char* unit = "ms",
                           int decimals = 1)
{
    const Verdict verdict = measured < goal ? Verdict::Within : Verdict::Missed;
    record(figure, QStringLiteral("< ") + QString::number(goal) + QLatin1Char(' ') + QString::fromUtf8(unit),
           amount(measured, unit, decimals), verdict);
    return verdict;
}

// A figure shown for information, without a goal; its line is the caller's.
inline void recordFree(const QString& figure, double measured, const char* unit = "ms", int decimals = 1)
{
    record(figure, QString(), amount(measured, unit, decimals), Verdict::NoGoal);
}

// The usual line of a figure with a goal, "figure: 12.3 ms (goal < 16 ms)",
// marked when the goal is missed, and the figure recorded.
inline Verdict report(const QString& figure, double measured, double goal, const char* unit = "ms",
                      int decimals = 1)
{
    const Verdict verdict = recordUnder(figure, measured, goal, unit, decimals);
    std::printf("%s: %.*f %s (goal < %s %s)%s\n", qPrintable(figure), decimals, measured, unit,
                qPrintable(QString::number(goal)), unit, verdict == Verdict::Within ? "" : "  OVER GOAL");
    std::fflush(stdout);
    return verdict;
}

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
