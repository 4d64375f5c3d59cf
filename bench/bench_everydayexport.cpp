// The entry export of 300 clubs with everyday logos (300 x 300, every
// other one a PNG, the others JPEG; bench::ordinaryLogo): the processor
// time of the program and its decoding programs, and the page faults
// (minor ones: memory the system hands out afresh), the best of five
// exports. Beside it the figures of the version before (e2e2d57, measured
// with this bench on the same machine; see before). Goal: the processor
// time of the version before the export wrote in pieces (0.22 s on a
// quiet machine, from the side-by-side run that found the fault) or
// below, and at most its page faults (3,600).

#include "benchsupport.h"
#include "entryexportfixture.h"
#include "everydaylogos.h"
#include "quietlog.h"
#include "testmain.h"

#include "db/competition.h"
#include "db/textformat.h"
#include "entries/teskmeldeexport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

const int clubs = 300;
const int rounds = 5;
const double processorGoalS = 0.22;
const double faultsGoal = 3600;

// e2e2d57 with this bench on this machine at load 14 from other builds,
// best of five.
struct Before
{
    double processorS;
    double faults;
};
const Before before{1.07, 17224};

struct Usage
{
    double processorS = 0;
    double faults = 0;

    static Usage now()
    {
        Usage total;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            rusage usage {};
            getrusage(who, &usage);
            total.processorS += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                + usage.ru_stime.tv_usec / 1e6;
            total.faults += usage.ru_minflt;
        }
        return total;
    }
};

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const entryexport::Fixture f = entryexport::makeFixture(
        QStringLiteral("everyday-export"), clubs, [](int club) { return compressToBase64(bench::ordinaryLogo(club)); });
    if (!f.db) {
        std::fprintf(stderr, "entry export: no database\n");
        return 1;
    }
    const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("export.xml"));
    const Competition event = entryexport::tournament();
    Usage best {1e12, 1e12};
    qint64 bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(file);
        TeskMeldeExport exporter(f.db.get(), [file](const QString&, const QString&) { return file; });
        const Usage start = Usage::now();
        const bool written = exporter.exportTournament(f.teams, f.own, event);
        const Usage end = Usage::now();
        bytes = QFile(file).size();
        if (!written || bytes <= 0) {
            std::fprintf(stderr, "entry export: no file written\n");
            return 1;
        }
        best.processorS = std::min(best.processorS, end.processorS - start.processorS);
        best.faults = std::min(best.faults, end.faults - start.faults);
    }
    const QString figure = QStringLiteral("entry export of %1 clubs with everyday logos").arg(clubs);
    std::printf("%s: %.1f MB written, best of %d\n", qPrintable(figure), bytes / 1e6, rounds);
    const bench::Verdict time = bench::recordUnder(figure + QStringLiteral(": processor time"), best.processorS,
                                                   processorGoalS, "s", 2);
    const bench::Verdict faults = bench::recordUnder(figure + QStringLiteral(": page faults"), best.faults,
                                                     faultsGoal, "faults", 0);
    bench::recordFree(figure + QStringLiteral(": processor time, the version before"), before.processorS, "s", 2);
    bench::recordFree(figure + QStringLiteral(": page faults, the version before"), before.faults, "faults", 0);
    std::printf("%s: processor time %.2f s, the version before %.2f s (goal < %.2f s)%s\n", qPrintable(figure),
                best.processorS, before.processorS, processorGoalS,
                time == bench::Verdict::Within ? "" : "  OVER GOAL");
    std::printf("%s: page faults %.0f, the version before %.0f (goal < %.0f)%s\n", qPrintable(figure), best.faults,
                before.faults, faultsGoal, faults == bench::Verdict::Within ? "" : "  OVER GOAL");
    return 0;
}
