// The data path: bulk inserts, updates, a read of every row and counts
// through the database wrapper, each against the same work done straight
// through the SQLite C interface (statements prepared once, values bound) in
// the same process; then reads and writes of the settings table. Goal: the
// wrapper within 1.5 times the plain interface for inserts, updates and
// reads. The two take turns on fresh files, several rounds; the median of
// the rounds' ratios counts, so that one slow disk flush of either side
// (the machine is shared) does not decide.
//
// The settings steps are also timed side by side with an older build
// (sidebyside.h, TESK_BENCH_OLDER; the same source builds there): each
// round a process of its own on a fresh file (in memory where the system
// has a folder for it; the step ten times, the best counting), the two
// builds in turns; goal within 1.1 times the older build's processor time.
// A round alone:
// --round writes|reads|separator.

#include "benchsupport.h"
#include "quietlog.h"
#include "sidebyside.h"
#include "testmain.h"

#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int rowCount = 10000;
constexpr int countQueries = 1000;
constexpr int rounds = 7;
constexpr int settingsReads = 10000;
constexpr int settingsWrites = 500;
constexpr double ratioGoal = 1.5;
constexpr int sideBySideRounds = 7;
constexpr double olderGoal = 1.1;
constexpr int repeatsInRound = 10;

void report(const char* what, int count, qint64 nanoseconds)
{
    std::printf("%-44s %6d in %9.2f ms  (%7.2f us each)\n", what, count, nanoseconds / 1e6,
                nanoseconds / 1e3 / count);
    std::fflush(stdout);
    bench::recordFree(QStringLiteral("database: %1 %2").arg(count).arg(QLatin1String(what)), nanoseconds / 1e6,
                      "ms", 2);
}

const char* const tableDefinition = "CREATE TABLE sportler ( ID INTEGER PRIMARY KEY, name VARCHAR(64), "
                              "vorname VARCHAR(64), geboren INTEGER, verein INTEGER );";
const char* const insertSql = "INSERT OR REPLACE INTO sportler VALUES ( NULL, ?, ?, ?, ? );";
const char* const updateSql = "UPDATE sportler SET verein = ? WHERE ID = ?;";
const char* const readSql = "SELECT * FROM sportler ORDER BY name;";
const char* const countSql = "SELECT COUNT(*) FROM sportler  where verein = 3;";

// The rows both sides write, made before the clock runs.
struct Row
{
    QString name;
    QString firstName;
    qint64 born;
    int club;
};

std::vector<Row> makeRows()
{
    std::vector<Row> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i)
        rows.push_back({sqlSafe(QStringLiteral("Nachname %1").arg(i)), sqlSafe(QStringLiteral("Vorname \"%1\"").arg(i)),
                        dateToTime(QDate(1990, 1, 1).addDays(i)), i % 50});
    return rows;
}

// Milliseconds of each step of one round; a failed step fails the round.
struct Round
{
    double inserts = 0;
    double updates = 0;
    double reads = 0;
    double counts = 0;
    int rowsRead = 0;
    bool ok = true;
};

double since(QElapsedTimer& clock)
{
    const double ms = clock.nsecsElapsed() / 1e6;
    clock.restart();
    return ms;
}

Round throughWrapper(const QString& path, const std::vector<Row>& rows)
{
    Round round;
    GemoDB db;
    if (!db.open(path, false) || !db.exec(tableDefinition)) {
        std::fprintf(stderr, "cannot set up %s: %s\n", qPrintable(path), qPrintable(db.lastError()));
        round.ok = false;
        return round;
    }
    // The statement texts are made once, as the record writers keep theirs
    // (and as the other side prepares its statements before the clock runs).
    const QString insert = QString::fromLatin1(insertSql);
    const QString update = QString::fromLatin1(updateSql);
    QElapsedTimer clock;
    clock.start();
    {
        TransactionGuard guard(&db);
        for (const Row& row : rows)
            round.ok &= db.execInsert(insert, {row.name, row.firstName, row.born, row.club}) >= 0;
        round.ok &= guard.commit();
    }
    round.inserts = since(clock);
    {
        TransactionGuard guard(&db);
        for (int i = 0; i < rowCount; ++i)
            round.ok &= db.exec(update, {i % 7, i + 1});
        round.ok &= guard.commit();
    }
    round.updates = since(clock);
    GemoDBResult result;
    round.ok &= db.query(readSql, &result);
    round.rowsRead = result.rows.size();
    round.reads = since(clock);
    int sum = 0;
    for (int i = 0; i < countQueries; ++i)
        sum += db.count("sportler", " where verein = 3");
    round.counts = since(clock);
    round.ok &= sum > 0;
    return round;
}

// The same work as a careful caller of the C interface does it: each
// statement prepared once, values bound, every cell read back as text into
// a row of strings (what the wrapper hands its callers).
Round throughSqlite(const QString& path, const std::vector<Row>& rows)
{
    Round round;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK
        || sqlite3_exec(db, tableDefinition, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot set up %s: %s\n", qPrintable(path), db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        round.ok = false;
        return round;
    }
    sqlite3_busy_timeout(db, 2000);
    const auto prepared = [db](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        return stmt;
    };
    const auto done = [](sqlite3_stmt* stmt) {
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return ok;
    };
    sqlite3_stmt* insert = prepared(insertSql);
    sqlite3_stmt* update = prepared(updateSql);
    sqlite3_stmt* count = prepared(countSql);
    if (!insert || !update || !count) {
        round.ok = false;
    } else {
        QElapsedTimer clock;
        clock.start();
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        for (const Row& row : rows) {
            const QByteArray name = row.name.toUtf8();
            const QByteArray firstName = row.firstName.toUtf8();
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, firstName.constData(), int(firstName.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, row.born);
            sqlite3_bind_int64(insert, 4, row.club);
            round.ok &= done(insert);
        }
        round.ok &= sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
        round.inserts = since(clock);
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        for (int i = 0; i < rowCount; ++i) {
            sqlite3_bind_int64(update, 1, i % 7);
            sqlite3_bind_int64(update, 2, i + 1);
            round.ok &= done(update);
        }
        round.ok &= sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
        round.updates = since(clock);
        sqlite3_stmt* read = prepared(readSql);
        QList<QStringList> result;
        int step = SQLITE_ROW;
        while (read && (step = sqlite3_step(read)) == SQLITE_ROW) {
            const int cells = sqlite3_data_count(read);
            QStringList row;
            row.reserve(cells);
            for (int i = 0; i < cells; ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, i)),
                                         sqlite3_column_bytes(read, i));
            result << row;
        }
        round.ok &= read && step == SQLITE_DONE;
        sqlite3_finalize(read);
        round.rowsRead = result.size();
        round.reads = since(clock);
        int sum = 0;
        for (int i = 0; i < countQueries; ++i) {
            if (sqlite3_step(count) == SQLITE_ROW)
                sum += sqlite3_column_int(count, 0);
            sqlite3_reset(count);
        }
        round.counts = since(clock);
        round.ok &= sum > 0;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return round;
}

// The median of one step over the rounds.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double medianOf(const std::vector<Round>& all, double Round::*step)
{
    std::vector<double> values;
    for (const Round& r : all)
        values.push_back(r.*step);
    return median(values);
}

// The median of the ratios of rounds that ran side by side.
double medianRatio(const std::vector<Round>& wrapper, const std::vector<Round>& plain, double Round::*step)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < wrapper.size() && i < plain.size(); ++i)
        ratios.push_back(wrapper[i].*step / plain[i].*step);
    return median(ratios);
}

// One step of both sides: the wrapper's time, the plain interface's (the
// medians of the rounds), and the median of their ratios, with the goal
// where it has one.
void compare(const char* what, int count, const std::vector<Round>& wrappers, const std::vector<Round>& plains,
             double Round::*step, bool withGoal)
{
    const double wrapper = medianOf(wrappers, step);
    const double plain = medianOf(plains, step);
    const double ratio = medianRatio(wrappers, plains, step);
    std::printf("%-44s %6d in %9.2f ms  (plain SQLite %9.2f ms, %.2f times%s)\n", what, count, wrapper, plain,
                ratio, !withGoal ? ", no goal" : ratio < ratioGoal ? "" : "  OVER GOAL");
    std::fflush(stdout);
    const QString figure = QStringLiteral("database: %1 %2").arg(count).arg(QLatin1String(what));
    bench::recordFree(figure, wrapper, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", plain SQLite"), plain, "ms", 2);
    if (withGoal)
        bench::recordUnder(figure + QStringLiteral(", wrapper against plain SQLite"), ratio, ratioGoal, "times", 2);
    else
        bench::recordFree(figure + QStringLiteral(", wrapper against plain SQLite"), ratio, "times", 2);
}

// The settings steps, each on the settings of a fresh file with 50 keys.
enum class SettingsStep { Writes, Reads, Separator };

struct SettingsFigure
{
    SettingsStep step;
    const char* argument;
    const char* what;
    int count;
};

const SettingsFigure settingsFigures[] = {
    {SettingsStep::Writes, "writes", "settings writes (own transaction each)", settingsWrites},
    {SettingsStep::Reads, "reads", "settings reads", settingsReads},
    {SettingsStep::Separator, "separator", "decimalSeparator() reads", settingsReads},
};

QByteArray settingsKey(int i)
{
    return "KEY_" + QByteArray::number(i % 50);
}

// The file with its settings, made before the clock runs.
bool openSettings(const QString& path, GemoDB& db, GemoProps& props)
{
    if (!db.open(path, false)) {
        std::fprintf(stderr, "cannot open the settings file: %s\n", qPrintable(db.lastError()));
        return false;
    }
    bool ok = props.setDB(&db);
    for (int i = 0; i < 50; ++i)
        ok &= props.setInt(settingsKey(i).constData(), i);
    return ok;
}

// One step; false when a write failed or the reads found nothing.
bool runSettings(SettingsStep step, GemoProps& props)
{
    qint64 sum = 0;
    switch (step) {
    case SettingsStep::Writes:
        for (int i = 0; i < settingsWrites; ++i)
            if (!props.set(settingsKey(i).constData(), QStringLiteral("value '%1'").arg(i)))
                return false;
        return true;
    case SettingsStep::Reads:
        for (int i = 0; i < settingsReads; ++i)
            sum += props.get(settingsKey(i).constData(), "").size();
        return sum > 0;
    case SettingsStep::Separator:
        for (int i = 0; i < settingsReads; ++i)
            sum += decimalSeparator();
        return sum > 0;
    }
    return false;
}

// One step in this process, told to the program that started it.
int oneRound(const QString& home, const QString& argument)
{
    const SettingsFigure* figure = nullptr;
    for (const SettingsFigure& f : settingsFigures)
        if (argument == QLatin1String(f.argument))
            figure = &f;
    if (!figure)
        return 1;
    // The file in memory where the system has a folder for it: the writes'
    // flushes are the same calls in both builds, and the disk's other work
    // (the machine is shared) would decide the figure instead of the
    // program's.
    QTemporaryDir inMemory(QStringLiteral("/dev/shm/tesk-bench-XXXXXX"));
    const QString folder = inMemory.isValid() ? inMemory.path() : home;
    GemoDB db;
    GemoProps props;
    if (!openSettings(QDir(folder).filePath(QStringLiteral("round.ldb")), db, props))
        return 1;
    // The machine's other work only ever adds time: the best of a few.
    bench::Spent best;
    for (int repeat = 0; repeat < repeatsInRound; ++repeat) {
        bench::Spent spent;
        QElapsedTimer clock;
        clock.start();
        const bench::ProcessorTime start = bench::ProcessorTime::now();
        if (!runSettings(figure->step, props)) {
            std::fprintf(stderr, "%s: a step failed\n", figure->what);
            return 1;
        }
        spent.since(start);
        spent.wall = clock.nsecsElapsed() / 1e6;
        best.keepBest(spent);
    }
    bench::tellSpent(best);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--round"))
        return oneRound(home.path(), arguments.at(2));

    // Both sides take turns on fresh files, each going first in every other
    // round; a failed step of any round fails the run.
    const std::vector<Row> rows = makeRows();
    std::vector<Round> wrapper;
    std::vector<Round> plain;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        const QString wrapperPath = QDir(home.path()).filePath(QStringLiteral("bench-%1.ldb").arg(i));
        const QString plainPath = QDir(home.path()).filePath(QStringLiteral("plain-%1.ldb").arg(i));
        Round w;
        Round p;
        if (i % 2 == 0) {
            w = throughWrapper(wrapperPath, rows);
            p = throughSqlite(plainPath, rows);
        } else {
            p = throughSqlite(plainPath, rows);
            w = throughWrapper(wrapperPath, rows);
        }
        ok = ok && w.ok && p.ok && w.rowsRead == rowCount && p.rowsRead == rowCount;
        wrapper.push_back(w);
        plain.push_back(p);
    }
    if (!ok) {
        std::fprintf(stderr, "database: a step failed\n");
        return 1;
    }
    compare("inserts in one transaction", rowCount, wrapper, plain, &Round::inserts, true);
    compare("updates by id in one transaction", rowCount, wrapper, plain, &Round::updates, true);
    compare("rows read by one query", rowCount, wrapper, plain, &Round::reads, true);
    compare("counts with a condition", countQueries, wrapper, plain, &Round::counts, false);

    GemoDB db;
    GemoProps props;
    if (!openSettings(QDir(home.path()).filePath(QStringLiteral("bench.ldb")), db, props))
        return 1;
    QElapsedTimer clock;
    for (const SettingsFigure& figure : settingsFigures) {
        clock.restart();
        if (!runSettings(figure.step, props)) {
            std::fprintf(stderr, "%s: a step failed\n", figure.what);
            return 1;
        }
        report(figure.what, figure.count, clock.nsecsElapsed());
    }

    const QString older = bench::olderProgram();
    if (older.isEmpty()) {
        bench::tellNoOlder(QStringLiteral("database: settings"));
        return 0;
    }
    for (const SettingsFigure& figure : settingsFigures) {
        bench::SideBySide best;
        if (!bench::sideBySide(older, {QStringLiteral("--round"), QLatin1String(figure.argument)}, sideBySideRounds,
                               best))
            return 1;
        bench::reportSideBySide(QStringLiteral("database: %1 %2").arg(figure.count).arg(QLatin1String(figure.what)),
                                best, sideBySideRounds, olderGoal);
    }
    return 0;
}
