#pragma once
// The same work timed in this build and in an older one, side by side. The
// older build's program of the same name (the same source, built in that
// checkout) is found in the folder TESK_BENCH_OLDER names, e.g.
// TESK_BENCH_OLDER=/path/to/older/build/bench. Each round runs in a process
// of its own, the two builds in turns, so that the machine's other work
// falls on both alike. What counts is the processor time the process (all
// its threads, user and system) spent on the work, the best of the rounds:
// on a shared machine the wall-clock time varies by half with the load,
// the processor time much less. The wall-clock time is shown beside it.
//
// Both builds take the same steps: a round tells how many full checks of
// the file it ran, and the figures of two builds that differ there are
// refused rather than compared.

#include "benchsupport.h"

#include "db/filevetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

// The older builds' record of the program's own files (4be8b14 and before);
// complete there, never used here.
class ClosedFiles;

namespace bench {

inline const char* olderVariable()
{
    return "TESK_BENCH_OLDER";
}

// The processor time of this process so far, all its threads, in ms:
// in the system's service (system) and in all (user and system).
struct ProcessorTime
{
    double all = 0;
    double system = 0;

    static ProcessorTime now()
    {
        rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        return {ms(usage.ru_utime) + ms(usage.ru_stime), ms(usage.ru_stime)};
    }
};

struct Spent
{
    double processor = 1e12;
    // Of that, in the system's service, in the round of the best processor
    // time.
    double system = 0;
    double wall = 1e12;
    // Full checks of the file the round ran.
    int checks = 0;

    void since(const ProcessorTime& start)
    {
        const ProcessorTime end = ProcessorTime::now();
        processor = end.all - start.all;
        system = end.system - start.system;
    }

    void keepBest(const Spent& round)
    {
        if (round.processor < processor) {
            processor = round.processor;
            system = round.system;
        }
        wall = std::min(wall, round.wall);
        checks = round.checks;
    }
};

// A round's report to the program that started it: its last line.
inline void tellSpent(const Spent& spent)
{
    std::printf("spent %.4f %.4f %.4f %d\n", spent.processor, spent.system, spent.wall, spent.checks);
    std::fflush(stdout);
}

// Whether a statement the engine is given is the full check of the file.
inline bool isFullCheck(const QString& sql)
{
    return sql.startsWith(QLatin1String("PRAGMA integrity_check"));
}

// Has the database count the full checks its open runs into spent.
template<typename Database>
void countFullChecks(Database& db, Spent& spent)
{
    spent.checks = 0;
    db.setStatementHook([&spent](const QString& sql) {
        if (isFullCheck(sql))
            ++spent.checks;
    });
}

// Takes the file, which the program has just opened and closed itself, as
// its own in either build: the older one recorded only a close of a file
// opened for writing (ClosedFiles), this one records every clean close and
// a copy the program made (recordOwnCopy).
template <class Vetting>
auto trustAsOwn(const QString& path, int) -> decltype(Vetting::recordOwnCopy(path), void())
{
    Vetting::recordOwnCopy(path);
}

template <class Vetting, class Closed = ClosedFiles>
void trustAsOwn(const QString& path, long)
{
    Closed::remember(path, Closed::stateOf(path));
}

inline void trustAsOwn(const QString& path)
{
    trustAsOwn<FileVetting>(path, 0);
}

// The older build's program of this name; empty when none is named.
inline QString olderProgram()
{
    const QString folder = qEnvironmentVariable(olderVariable());
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

// One round in a process of its own; false when it failed or did not say
// what it spent.
inline bool runRound(const QString& program, const QStringList& arguments, Spent& spent)
{
    QProcess round;
    round.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    round.start(program, arguments);
    if (!round.waitForFinished(-1) || round.exitStatus() != QProcess::NormalExit || round.exitCode() != 0) {
        std::fprintf(stderr, "the round of %s failed\n", qPrintable(program));
        return false;
    }
    const QList<QByteArray> lines = round.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> fields = lines.isEmpty() ? QList<QByteArray>() : lines.last().split(' ');
    if (fields.size() != 5 || fields.at(0) != "spent") {
        std::fprintf(stderr, "the round of %s said nothing of its time\n", qPrintable(program));
        return false;
    }
    spent.processor = fields.at(1).toDouble();
    spent.system = fields.at(2).toDouble();
    spent.wall = fields.at(3).toDouble();
    spent.checks = fields.at(4).toInt();
    return true;
}

struct SideBySide
{
    Spent older;
    Spent newer;
    // The median of each round's ratio of this build's processor time to
    // the older one's, the two runs of a round next to each other in time:
    // a second figure that a change of the machine's load between rounds
    // moves less.
    double medianRatio = 0;
};

// rounds rounds of each build in turns, the first of each pair changing
// sides; the best of each. False when a round failed or the two builds
// (or two rounds of one build) ran a different number of full checks.
inline bool sideBySide(const QString& older, const QStringList& arguments, int rounds, SideBySide& best)
{
    const QString newer = QCoreApplication::applicationFilePath();
    int olderChecks = -1;
    int newerChecks = -1;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        SideBySide pair;
        for (int side = 0; side < 2; ++side) {
            const bool olderNow = (side == 0) == (round % 2 == 0);
            Spent spent;
            if (!runRound(olderNow ? older : newer, arguments, spent))
                return false;
            int& checks = olderNow ? olderChecks : newerChecks;
            if (checks >= 0 && checks != spent.checks) {
                std::fprintf(stderr, "the rounds ran %d and %d full checks\n", checks, spent.checks);
                return false;
            }
            checks = spent.checks;
            (olderNow ? best.older : best.newer).keepBest(spent);
            (olderNow ? pair.older : pair.newer).keepBest(spent);
        }
        ratios.push_back(pair.newer.processor / pair.older.processor);
    }
    best.medianRatio = percentile(ratios, 0.5);
    if (olderChecks != newerChecks) {
        std::fprintf(stderr, "the older build ran %d full checks, this one %d: not the same work\n", olderChecks,
                     newerChecks);
        return false;
    }
    return true;
}

// The two builds' figures, and this one's processor time against the
// older one's with its goal.
inline Verdict reportSideBySide(const QString& figure, const SideBySide& s, int rounds, double goal)
{
    std::printf("%s, best of %d rounds in turns: processor time %.2f ms (system %.2f) against %.2f ms (system "
                "%.2f) of the older build, wall-clock %.2f against %.2f ms, %d full check(s) in each\n",
                qPrintable(figure), rounds, s.newer.processor, s.newer.system, s.older.processor, s.older.system,
                s.newer.wall, s.older.wall, s.newer.checks);
    std::printf("%s, median of the rounds' ratios of processor time: %.2f x\n", qPrintable(figure), s.medianRatio);
    recordFree(figure + QStringLiteral(", processor time"), s.newer.processor, "ms", 2);
    recordFree(figure + QStringLiteral(", processor time of the older build"), s.older.processor, "ms", 2);
    recordFree(figure + QStringLiteral(", wall-clock against the older build"), s.newer.wall / s.older.wall, "x",
               2);
    recordFree(figure + QStringLiteral(", median of the rounds' ratios of processor time"), s.medianRatio, "x", 2);
    return report(figure + QStringLiteral(", processor time against the older build"),
                  s.newer.processor / s.older.processor, goal, "x", 2);
}

// Said once when no older build is named.
inline void tellNoOlder(const QString& figure)
{
    std::printf("%s: no side by side with an older build (set %s to the bench folder of its build)\n",
                qPrintable(figure), olderVariable());
    std::fflush(stdout);
}

} // namespace bench
