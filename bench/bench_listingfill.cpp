// Every record listing filled with 2,000 and with 10,000 rows, and the
// same listing after a switch of language: teams (two players each),
// persons, clubs, venues and competitions (one state). A fill costs
// about N log N (sorted once), not N per row; a switch of language
// re-texts the listing without reading its rows again. Each figure is the
// best of three, wall-clock, with the version before (e2e2d57, measured
// with this bench on the same machine; see before) beside it. Goal: half a
// second for the fill of 10,000 rows, a tenth of that for a switch.
//
// Arguments, all optional: the numbers of rows (e.g. "2000,10000"), the
// listings (e.g. "teams,venues"), the rounds.

#include "benchsupport.h"
#include "everydayfile.h"
#include "quietlog.h"
#include "testmain.h"
#include "testpaths.h"

#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinlisting.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/teskdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const double fillGoalMs = 500;
const double switchGoalMs = 50;
// The best of this many rounds, unless the command line says otherwise.
int rounds = 3;

// The version before (e2e2d57), wall-clock ms, measured with this bench
// on this machine at load 40 from other builds (the teams at load 14):
// {fill, switch} for 2,000
// and 10,000 rows, in the order of the listings below. The 10,000 teams
// were filled once (632.8 s); their switch, which read and filled them
// again, was not waited for (below 0: not measured).
struct Before
{
    double fill2k;
    double switch2k;
    double fill10k;
    double switch10k;
};
const Before before[] = {
    {5028.8, 6507.2, 632788.0, -1},
    {52.7, 23.1, 167.4, 152.4},
    {55.9, 16.1, 143.0, 109.6},
    {187.8, 171.9, 941.5, 904.1},
    {18.7, 8.3, 54.9, 48.5},
};

// rows rows of every kind; team i has the persons i and i + 1 (wrapped).
bool fill(TeskDB& db, int rows)
{
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < %1) ")
                               .arg(rows);
    return db.exec(QStringLiteral("BEGIN;"))
        && db.exec(QStringLiteral("INSERT INTO vereine (ID, Name, Verband, Nation) ") + series
                   + QStringLiteral("SELECT i, 'RV Verein ' || i, 'Verband ' || (i % 17), 'GER' FROM n;"))
        && bench::fillEverydayPersons(db, 1, rows, rows)
        && db.exec(QStringLiteral("INSERT INTO TeskTeams (ID, s0, s1, s2, s3, s4, s5, s6, r1, r2, Name, Diszi, "
                                  "ak, class, r3, r4) ")
                   + series
                   + QStringLiteral("SELECT i, i, 1 + i % %1, 0, 0, 0, 0, 0, 0, 0, 'Team ' || i, 1, 0, '', 0, 0 "
                                    "FROM n;")
                         .arg(rows))
        && db.exec(QStringLiteral("INSERT INTO TeskLocation (ID, Club, Name, City) ") + series
                   + QStringLiteral("SELECT i, i, 'Halle ' || i, 'Stadt ' || (i % 300) FROM n;"))
        && db.exec(QStringLiteral("INSERT INTO TESK_COMPETITIONS (ID, Name, Type, state, uuid) ") + series
                   + QStringLiteral("SELECT i, 'Wettbewerb ' || i, 1 + i % 2, 2, 'u' || i FROM n;"))
        && db.exec(QStringLiteral("COMMIT;"));
}

struct Listing
{
    const char* name;
    std::function<QWidget*(TeskDB*)> build;
};

double best(const std::function<void()>& work)
{
    double ms = 1e12;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms = std::min(ms, clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

void show(const QString& figure, double ms, double beforeMs, double goal)
{
    const bench::Verdict verdict = bench::recordUnder(figure, ms, goal);
    const QString was = beforeMs < 0 ? QStringLiteral("not measured") : QString::asprintf("%.1f ms", beforeMs);
    if (beforeMs >= 0)
        bench::recordFree(figure + QStringLiteral(", the version before"), beforeMs);
    std::printf("%s: %.1f ms, the version before %s (goal < %.0f ms)%s\n", qPrintable(figure), ms, qPrintable(was),
                goal, verdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    QTranslator english;
    if (!english.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm"))) {
        std::fprintf(stderr, "listings: no English catalogue\n");
        return 1;
    }
    const Listing listings[] = {
        {"teams", [](TeskDB* db) { return new TeskTeamListing(nullptr, db); }},
        {"persons", [](TeskDB* db) { return new SportlerListing(nullptr, db); }},
        {"clubs", [](TeskDB* db) { return new VereinListing(nullptr, db); }},
        {"venues", [](TeskDB* db) { return new TeskLocationListing(nullptr, db); }},
        {"competitions", [](TeskDB* db) {
             return new TeskCompetitionListing(nullptr, db, TeskCompetitionListing::Preparation);
         }},
    };
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList sizes = arguments.value(1, QStringLiteral("2000,10000")).split(QLatin1Char(','));
    const QStringList names = arguments.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (arguments.size() > 3)
        rounds = std::max(1, arguments.at(3).toInt());
    for (const QString& size : sizes) {
        const int rows = size.toInt();
        if (rows < 1)
            continue;
        TeskDB db;
        if (!db.open(QDir(home.path()).filePath(QStringLiteral("listings-%1.ldb").arg(rows)), false)
            || !fill(db, rows)) {
            std::fprintf(stderr, "listings: cannot make the file: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        int index = 0;
        for (const Listing& listing : listings) {
            const Before& was = before[index++];
            if (!names.isEmpty() && !names.contains(QLatin1String(listing.name)))
                continue;
            const QString figure = QStringLiteral("listing of %1 %2").arg(rows).arg(QLatin1String(listing.name));
            int shown = 0;
            const double filled = best([&] {
                std::unique_ptr<QWidget> widget(listing.build(&db));
                // A sort the tree put off to the event loop counts too.
                QCoreApplication::processEvents();
                shown = widget->findChild<QTreeWidget*>()->topLevelItemCount();
            });
            if (shown != rows) {
                std::fprintf(stderr, "%s: %d rows shown\n", qPrintable(figure), shown);
                return 1;
            }
            show(figure + QStringLiteral(", filled"), filled, rows == 2000 ? was.fill2k : was.fill10k,
                 fillGoalMs);
            std::unique_ptr<QWidget> widget(listing.build(&db));
            bool inEnglish = false;
            const double switched = best([&] {
                inEnglish = !inEnglish;
                if (inEnglish)
                    QCoreApplication::installTranslator(&english);
                else
                    QCoreApplication::removeTranslator(&english);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            });
            QCoreApplication::removeTranslator(&english);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            show(figure + QStringLiteral(", a switch of language"), switched,
                 rows == 2000 ? was.switch2k : was.switch10k, switchGoalMs);
        }
    }
    return 0;
}
