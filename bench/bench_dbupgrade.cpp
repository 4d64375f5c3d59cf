// The first open of a file of an early version: its tables in their first
// shapes, 1.5 million persons, upgraded by the open. The file is the
// program's own (opened and closed once read-only before, so the open runs
// no full check): what the user waits on is the upgrade. Each round opens
// a fresh copy; the median of the rounds counts. Besides the whole open:
// when its progress shows, the first step at or after half a second of a
// progress (where the program's window appears); an open that ends sooner
// needs none. Without a progress the first feedback is the open's end.
//
// Side by side with an older build (sidebyside.h, TESK_BENCH_OLDER): the
// same open in both builds, each round a process of its own, in turns;
// goal within 1.1 times the older build's processor time. Twice: with the
// file taken as the program's own in both (the older build recorded no
// read-only close, so the bench records it there), and as a file from
// elsewhere, where both builds run the full check before the upgrade.
//
// Arguments: the number of persons (default 1,500,000). A round alone:
// --round own|elsewhere <early file> <persons>.

#include "appdbfixture.h"
#include "benchsupport.h"
#include "sidebyside.h"
#include "quietlog.h"
#include "recordingprompt.h"
#include "timingprompt.h"
#include "testmain.h"

#include "competition/teskdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace bench_dbupgrade {

constexpr int rounds = 5;

// The tables as an early version wrote them, with the persons' rows.
bool makeEarlyFile(const QString& path, int persons)
{
    QFile::remove(path);
    const QString sql = appdb::earlyApplicationFile()
        + QStringLiteral(
              "BEGIN; "
              "INSERT INTO vereine (ID, Name, Verband, Nummer, PLZ, Ort) WITH RECURSIVE n(i) AS (SELECT 1 "
              "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT i, 'RV Verein ' || i, 'Verband', i, "
              "10000 + i, 'Stadt ' || i FROM n; "
              "INSERT INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, PLZ, Ort, Str, Tel, "
              "Email) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
              "SELECT 1 + i % 3000, i, 1960 + i % 50, 'L' || i, 'Vorname ' || i, 'Nachname ' || (i / 7), "
              "1 + i % 2, 10000 + i % 9000, 'Stadt ' || (i % 300), 'Weg ' || i, '0123 ' || i, "
              "'p' || i || '@example.org' FROM n; "
              "COMMIT;")
              .arg(persons);
    sqlite3* handle = nullptr;
    const bool made = sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK
        && sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!made)
        std::fprintf(stderr, "cannot make the early file: %s\n", sqlite3_errmsg(handle));
    sqlite3_close(handle);
    return made;
}

using TimingPrompt = bench::TimingPrompt;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

constexpr int sideBySideRounds = 7;

enum class Origin { Own, Elsewhere };

// A fresh copy of the early file at path; as the program's own when asked
// (checked in full and closed by the program once before).
bool freshCopy(const QString& early, const QString& path, Origin origin)
{
    QFile::remove(path);
    if (!QFile::copy(early, path))
        return false;
    if (origin == Origin::Elsewhere)
        return true;
    {
        TeskDB checked;
        if (!checked.open(path, true))
            return false;
    }
    bench::trustAsOwn(path);
    return true;
}

// One open of a fresh copy in this process, told to the program that
// started it.
int oneRound(const QString& home, Origin origin, const QString& early, int persons)
{
    const QString path = QDir(home).filePath(QStringLiteral("upgraded.ldb"));
    if (!freshCopy(early, path, origin))
        return 1;
    TimingPrompt prompt;
    bench::Spent spent;
    TeskDB db;
    bench::countFullChecks(db, spent);
    QElapsedTimer clock;
    clock.start();
    const bench::ProcessorTime processor = bench::ProcessorTime::now();
    const bool opened = db.open(path, false);
    spent.since(processor);
    spent.wall = clock.nsecsElapsed() / 1e6;
    db.setStatementHook(nullptr);
    if (!opened || db.count("sportler") != persons) {
        std::fprintf(stderr, "the early file did not open: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    bench::tellSpent(spent);
    return 0;
}

} // namespace bench_dbupgrade

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--round"))
        return bench_dbupgrade::oneRound(home.path(),
                                         arguments.at(2) == QLatin1String("own") ? bench_dbupgrade::Origin::Own
                                                                                 : bench_dbupgrade::Origin::Elsewhere,
                                         arguments.at(3), arguments.at(4).toInt());
    const int persons = arguments.size() > 1 ? arguments.at(1).toInt() : 1500000;
    const QString early = QDir(home.path()).filePath(QStringLiteral("early.ldb"));
    if (persons < 1 || !bench_dbupgrade::makeEarlyFile(early, persons))
        return 1;

    bench_dbupgrade::TimingPrompt prompt;
    std::vector<double> opens;
    std::vector<double> feedbacks;
    const QString path = QDir(home.path()).filePath(QStringLiteral("upgraded.ldb"));
    for (int round = 0; round < bench_dbupgrade::rounds; ++round) {
        if (!bench_dbupgrade::freshCopy(early, path, bench_dbupgrade::Origin::Own))
            return 1;
        QElapsedTimer clock;
        prompt.clock = &clock;
        prompt.shownAt = -1;
        clock.start();
        TeskDB db;
        const bool opened = db.open(path, false);
        const double ms = clock.nsecsElapsed() / 1e6;
        prompt.clock = nullptr;
        if (!opened || db.count("sportler") != persons) {
            std::fprintf(stderr, "the early file did not open: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        opens.push_back(ms);
        feedbacks.push_back(prompt.shownAt >= 0 ? prompt.shownAt : ms);
    }
    QFile::remove(path);
    const QString figure = QStringLiteral("upgrade of an early file (%1 persons, %2 MB)")
                               .arg(persons)
                               .arg(QFileInfo(early).size() / 1e6, 0, 'f', 1);
    const double total = bench_dbupgrade::median(opens);
    const double feedback = bench_dbupgrade::median(feedbacks);
    std::printf("%s: open %.2f ms, first feedback %.2f ms (median of %d)\n", qPrintable(figure), total, feedback,
                bench_dbupgrade::rounds);
    std::fflush(stdout);
    bench::recordFree(figure, total, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", first feedback"), feedback, "ms", 2);

    const QString older = bench::olderProgram();
    if (older.isEmpty()) {
        bench::tellNoOlder(figure);
        return 0;
    }
    for (const auto origin : {bench_dbupgrade::Origin::Own, bench_dbupgrade::Origin::Elsewhere}) {
        const bool own = origin == bench_dbupgrade::Origin::Own;
        bench::SideBySide best;
        if (!bench::sideBySide(older,
                               {QStringLiteral("--round"), own ? QStringLiteral("own") : QStringLiteral("elsewhere"),
                                early, QString::number(persons)},
                               bench_dbupgrade::sideBySideRounds, best))
            return 1;
        bench::reportSideBySide(figure + (own ? QStringLiteral(", the program's own")
                                              : QStringLiteral(", from elsewhere (full check first)")),
                                best, bench_dbupgrade::sideBySideRounds, 1.1);
    }
    return 0;
}
