// The open of an application database as the program opens its file at
// start: an everyday file of 10,000 persons (with 300 clubs and 2,000 teams),
// a large one of 1.5 million persons and a file of about 1 GB on pages of
// 512 bytes. Each file is made once with all its rows, then opened and
// closed in turns, as the program's own (it closed the file itself and
// nothing changed it since) and as a file from elsewhere (no record of the
// program's close: the full check); the median of the rounds counts. The
// opens include every check the open makes before the file may be written.
// Besides the whole open: when its progress shows, the first step of the
// check at or after half a second (where the program's window appears);
// an open that ends sooner needs none.
//
// The same source builds against versions without the record of the
// program's own files and without a progress (both opens are then the same
// full one, and the first feedback is the open's end): run with the
// names of the files to open ("everyday", "large", "small pages"), or none
// for all.
//
// Side by side with an older build (sidebyside.h, TESK_BENCH_OLDER): the
// opens of the everyday file, each build making its file in a process of
// its own and opening it as often as above, the processes of the two
// builds in turns; goal for the program's own file within 1.1 times the
// older build's processor time (the file from elsewhere, where both run
// the full check, is shown beside it). A round alone:
// --round own|elsewhere <file name>.

#include "benchsupport.h"
#include "everydayfile.h"
#include "sidebyside.h"
#include "quietlog.h"
#include "recordingprompt.h"
#include "timingprompt.h"
#include "testmain.h"

#include "competition/teskdb.h"

#if __has_include("db/filevetting.h")
#include "db/filevetting.h"
#define BENCH_DBOPEN_OWN_FILES 1
#else
#define BENCH_DBOPEN_OWN_FILES 0
#endif

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace bench_dbopen {

struct FileSize
{
    const char* name;
    int persons;
    int clubs;
    int teams;
    int rounds;
    // 0: the engine's default page size; else the size, and the file grows
    // in batches of persons until it holds at least this many bytes.
    int pageSize = 0;
    qint64 bytes = 0;
};

const FileSize sizes[] = {
    {"everyday", 10000, 300, 2000, 21},
    {"large", 1500000, 3000, 20000, 5},
    {"small pages", 2000000, 3000, 20000, 3, 512, 1000LL * 1000 * 1000},
};

bool fillPersons(TeskDB& db, int first, int count, int clubs)
{
    return bench::fillEverydayPersons(db, first, count, clubs);
}

bool fill(TeskDB& db, const FileSize& size)
{
    bench::EverydaySize rows;
    rows.persons = size.persons;
    rows.clubs = size.clubs;
    rows.teams = size.teams;
    return bench::fillEveryday(db, rows);
}

// The file made; the number of persons it holds in persons.
QString makeFile(const QString& folder, const FileSize& size, int& persons)
{
    const QString path = QDir(folder).filePath(QStringLiteral("open-%1.ldb").arg(QString::fromLatin1(size.name)
                                                                                      .replace(QLatin1Char(' '),
                                                                                               QLatin1Char('-'))));
    if (size.pageSize > 0) {
        // The page size holds from the file's first table on.
        sqlite3* handle = nullptr;
        const QByteArray pragma = "PRAGMA page_size = " + QByteArray::number(size.pageSize)
            + "; CREATE TABLE made (a); DROP TABLE made;";
        const bool made = sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK
            && sqlite3_exec(handle, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(handle);
        if (!made)
            return QString();
    }
    TeskDB db;
    if (!db.open(path, false) || !fill(db, size)) {
        std::fprintf(stderr, "cannot make the %s file: %s\n", size.name, qPrintable(db.lastError()));
        return QString();
    }
    persons = size.persons;
    while (size.bytes > 0 && QFileInfo(path).size() < size.bytes) {
        if (!fillPersons(db, persons + 1, size.persons, size.clubs)) {
            std::fprintf(stderr, "cannot grow the %s file: %s\n", size.name, qPrintable(db.lastError()));
            return QString();
        }
        persons += size.persons;
    }
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

#if BENCH_DBOPEN_OWN_FILES
// Notes when the check's progress would show.
using TimingPrompt = bench::TimingPrompt;
#else
class TimingPrompt : public testsupport::RecordingPrompt
{
public:
    const QElapsedTimer* clock = nullptr;
    double shownAt = -1;
};
#endif

enum class Origin { Own, Elsewhere };

// The medians of the whole open and of the first feedback (the open's end
// when none showed), in ms, and the best of the opens in spent; false when
// an open failed.
bool measure(const QString& path, const FileSize& size, int persons, Origin origin, TimingPrompt& prompt,
             double& total, double& feedback, bench::Spent& spent)
{
    std::vector<double> opens;
    std::vector<double> feedbacks;
    spent = bench::Spent();
    for (int round = 0; round < size.rounds; ++round) {
        if (origin == Origin::Elsewhere) {
            // As a copy or another program's change leaves it: a new time
            // of change, which no record of the program's close matches.
            QFile file(path);
            if (!file.open(QIODevice::ReadWrite)
                || !file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime)) {
                std::fprintf(stderr, "cannot touch the %s file\n", size.name);
                return false;
            }
        }
        bench::Spent thisOpen;
        TeskDB db;
        bench::countFullChecks(db, thisOpen);
        QElapsedTimer clock;
        prompt.clock = &clock;
        prompt.shownAt = -1;
        clock.start();
        const bench::ProcessorTime processor = bench::ProcessorTime::now();
        const bool opened = db.open(path, false);
        thisOpen.since(processor);
        const double ms = clock.nsecsElapsed() / 1e6;
        thisOpen.wall = ms;
        db.setStatementHook(nullptr);
        opens.push_back(ms);
        feedbacks.push_back(prompt.shownAt >= 0 ? prompt.shownAt : ms);
        prompt.clock = nullptr;
        if (!opened || db.count("sportler") != persons) {
            std::fprintf(stderr, "the %s file did not open: %s\n", size.name, qPrintable(db.lastError()));
            return false;
        }
        if (round > 0 && thisOpen.checks != spent.checks) {
            std::fprintf(stderr, "the opens of the %s file ran %d and %d full checks\n", size.name, spent.checks,
                         thisOpen.checks);
            return false;
        }
        spent.keepBest(thisOpen);
    }
    total = median(opens);
    feedback = median(feedbacks);
    return true;
}

const FileSize* sizeNamed(const QString& name)
{
    for (const FileSize& size : sizes)
        if (name == QLatin1String(size.name))
            return &size;
    return nullptr;
}

// The opens of one file in this process, told to the program that started
// it: the file made, then opened as often as its rounds say.
int oneRound(const QString& home, const QString& name, Origin origin)
{
    const FileSize* size = sizeNamed(name);
    if (!size)
        return 1;
    int persons = 0;
    const QString path = makeFile(home, *size, persons);
    if (path.isEmpty())
        return 1;
    TimingPrompt prompt;
    double total = 0;
    double feedback = 0;
    bench::Spent spent;
    if (!measure(path, *size, persons, origin, prompt, total, feedback, spent))
        return 1;
    bench::tellSpent(spent);
    return 0;
}

constexpr int sideBySideRounds = 7;

} // namespace bench_dbopen

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--round"))
        return bench_dbopen::oneRound(home.path(), arguments.at(3),
                                      arguments.at(2) == QLatin1String("own") ? bench_dbopen::Origin::Own
                                                                              : bench_dbopen::Origin::Elsewhere);
    bench_dbopen::TimingPrompt prompt;
    QStringList wanted = arguments.mid(1);

    for (const bench_dbopen::FileSize& size : bench_dbopen::sizes) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(size.name)))
            continue;
        int persons = 0;
        const QString path = bench_dbopen::makeFile(home.path(), size, persons);
        if (path.isEmpty())
            return 1;
        const QString file = QStringLiteral("%1 file (%2 persons, %3 MB, pages of %4 bytes)")
                                 .arg(QLatin1String(size.name))
                                 .arg(persons)
                                 .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1)
                                 .arg(size.pageSize > 0 ? size.pageSize : 4096);
        for (const bench_dbopen::Origin origin : {bench_dbopen::Origin::Own, bench_dbopen::Origin::Elsewhere}) {
            double total = 0;
            double feedback = 0;
            bench::Spent spent;
            if (!bench_dbopen::measure(path, size, persons, origin, prompt, total, feedback, spent))
                return 1;
            const QString figure = QStringLiteral("database open: %1, %2")
                                       .arg(file, origin == bench_dbopen::Origin::Own
                                                ? QStringLiteral("the program's own")
                                                : QStringLiteral("from elsewhere"));
            std::printf("%s: %.2f ms, first feedback %.2f ms (median of %d)\n", qPrintable(figure), total,
                        feedback, size.rounds);
            std::fflush(stdout);
            bench::recordFree(figure, total, "ms", 2);
            bench::recordFree(figure + QStringLiteral(", first feedback"), feedback, "ms", 2);
        }
        QFile::remove(path);
        if (QLatin1String(size.name) != QLatin1String("everyday"))
            continue;
        const QString older = bench::olderProgram();
        if (older.isEmpty()) {
            bench::tellNoOlder(QStringLiteral("database open: ") + file);
            continue;
        }
        for (const bench_dbopen::Origin origin : {bench_dbopen::Origin::Own, bench_dbopen::Origin::Elsewhere}) {
            const bool own = origin == bench_dbopen::Origin::Own;
            bench::SideBySide best;
            if (!bench::sideBySide(older,
                                   {QStringLiteral("--round"), own ? QStringLiteral("own") : QStringLiteral("elsewhere"),
                                    QLatin1String(size.name)},
                                   bench_dbopen::sideBySideRounds, best))
                return 1;
            const QString figure = QStringLiteral("database open: %1 file, %2")
                                       .arg(QLatin1String(size.name), own ? QStringLiteral("the program's own")
                                                                          : QStringLiteral("from elsewhere"));
            if (own) {
                bench::reportSideBySide(figure, best, bench_dbopen::sideBySideRounds, 1.1);
            } else {
                std::printf("%s, best of %d rounds in turns: processor time %.2f ms against %.2f ms of the older "
                            "build (%.2f x), %d full check(s) in each\n",
                            qPrintable(figure), bench_dbopen::sideBySideRounds, best.newer.processor,
                            best.older.processor, best.newer.processor / best.older.processor, best.newer.checks);
                std::fflush(stdout);
                bench::recordFree(figure + QStringLiteral(", processor time against the older build"),
                                  best.newer.processor / best.older.processor, "x", 2);
            }
        }
    }
    if (!prompt.seen().isEmpty()) {
        std::fprintf(stderr, "the open asked or told something: %s\n",
                     qPrintable(prompt.seen().join(QLatin1Char('\n'))));
        return 1;
    }
    return 0;
}
