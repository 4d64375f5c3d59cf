// The data path: bulk writes through the database wrapper in one
// transaction, and reads and writes of the settings table.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int rowCount = 10000;
constexpr int settingsReads = 10000;
constexpr int settingsWrites = 500;

void report(const char* what, int count, qint64 nanoseconds)
{
    std::printf("%-44s %6d in %9.2f ms  (%7.2f us each)\n", what, count, nanoseconds / 1e6,
                nanoseconds / 1e3 / count);
    std::fflush(stdout);
    bench::recordFree(QStringLiteral("database: %1 %2").arg(count).arg(QLatin1String(what)), nanoseconds / 1e6,
                      "ms", 2);
}

const char* const insertSql = "INSERT OR REPLACE INTO sportler VALUES ( NULL, ?, ?, ?, ? );";

QVariantList insertValues(int i)
{
    return {sqlSafe(QStringLiteral("Nachname %1").arg(i)), sqlSafe(QStringLiteral("Vorname \"%1\"").arg(i)),
            dateToTime(QDate(1990, 1, 1).addDays(i)), i % 50};
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();

    GemoDB db;
    const QString path = QDir(home.path()).filePath(QStringLiteral("bench.ldb"));
    if (!db.open(path, false)
        || !db.exec("CREATE TABLE sportler ( ID INTEGER PRIMARY KEY, name VARCHAR(64), "
                    "vorname VARCHAR(64), geboren INTEGER, verein INTEGER );")) {
        std::fprintf(stderr, "cannot set up %s: %s\n", qPrintable(path), qPrintable(db.lastError()));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    {
        TransactionGuard guard(&db);
        for (int i = 0; i < rowCount; ++i) {
            if (db.execInsert(QLatin1String(insertSql), insertValues(i)) < 0) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(db.lastError()));
                return 1;
            }
        }
        if (!guard.commit()) {
            std::fprintf(stderr, "commit failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
    }
    report("inserts in one transaction", rowCount, clock.nsecsElapsed());

    clock.restart();
    {
        TransactionGuard guard(&db);
        for (int i = 0; i < rowCount; ++i)
            db.exec(QStringLiteral("UPDATE sportler SET verein = ? WHERE ID = ?;"), {i % 7, i + 1});
        guard.commit();
    }
    report("updates by id in one transaction", rowCount, clock.nsecsElapsed());

    clock.restart();
    GemoDBResult result;
    db.query("SELECT * FROM sportler ORDER BY name;", &result);
    report("rows read by one query", result.rows.size(), clock.nsecsElapsed());

    clock.restart();
    for (int i = 0; i < 1000; ++i)
        db.count("sportler", " where verein = 3");
    report("counts with a condition", 1000, clock.nsecsElapsed());

    GemoProps props;
    props.setDB(&db);
    for (int i = 0; i < 50; ++i)
        props.setInt(QByteArray("KEY_" + QByteArray::number(i)).constData(), i);

    clock.restart();
    for (int i = 0; i < settingsWrites; ++i)
        props.set(QByteArray("KEY_" + QByteArray::number(i % 50)).constData(),
                  QStringLiteral("value '%1'").arg(i));
    report("settings writes (own transaction each)", settingsWrites, clock.nsecsElapsed());

    clock.restart();
    qint64 sum = 0;
    for (int i = 0; i < settingsReads; ++i)
        sum += props.get(QByteArray("KEY_" + QByteArray::number(i % 50)).constData(), "").size();
    report("settings reads", settingsReads, clock.nsecsElapsed());

    clock.restart();
    for (int i = 0; i < settingsReads; ++i)
        sum += decimalSeparator();
    report("decimalSeparator() reads", settingsReads, clock.nsecsElapsed());

    return sum > 0 ? 0 : 1;
}
