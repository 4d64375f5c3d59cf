// Competition events: the row statement, reading with filters, update and
// removal of rows of "wettkampf".

#include "testmain.h"

#include "db/addressdb.h"
#include "db/competition.h"
#include "db/textformat.h"

#include <QDir>

// Each slot, and each data row of a data-driven slot, gets a fresh AddressDB from init() and loses
// it in cleanup(), so no test sees rows left by another.
class TestCompetition : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newRecordAndClear();
    void rowStatement();
    void storedAndReadBack();
    void noDateReadsAsNull_data();
    void noDateReadsAsNull();
    void filters_data();
    void filters();
    void updateAndDelete();

private:
    AddressDB* m_db = nullptr;
    // Counts opened files so each init() opens a new file (events1.ldb, events2.ldb, …) and starts
    // with an empty table.
    int m_fileNo = 0;
};

void TestCompetition::init()
{
    m_db = new AddressDB;
    QVERIFY(m_db->open(QDir::current().absoluteFilePath(QStringLiteral("events%1.ldb").arg(++m_fileNo)),
                       false));
}

void TestCompetition::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void TestCompetition::newRecordAndClear()
{
    Competition c;
    QVERIFY(c.date.isNull());
    QCOMPARE(c.id, 0);
    QCOMPARE(c.lastError, 0);
    c.date = QDate(2020, 1, 2);
    c.place = QStringLiteral("Bonn");
    c.id = 4;
    c.lastError = 9;
    // insertSql() fills c.sql; the checks after clear() show that clear() resets the row's fields
    // but leaves sql and lastError as they were.
    c.insertSql();
    c.clear();
    QVERIFY(c.date.isNull());
    QVERIFY(c.place.isEmpty());
    QCOMPARE(c.id, 0);
    QCOMPARE(c.lastError, 9); // kept, as the statement is
    QVERIFY(!c.sql.isEmpty());
}

void TestCompetition::rowStatement()
{
    Competition c;
    c.place = QStringLiteral("Köln");
    // With id 0 and a null date both are written as NULL, and empty texts as "".
    QCOMPARE(c.insertSql(), QStringLiteral("INSERT OR REPLACE INTO wettkampf VALUES ( NULL, NULL, \"Köln\", \"\", \"\" );"));
    c.id = 3;
    c.date = QDate(2016, 5, 14);
    c.organizer = QStringLiteral("RV \"Adler\"");
    c.name = QStringLiteral("Cup; Finale");
    // Double quotes inside a text become single quotes and a semicolon becomes a comma; the date
    // is written as dateToTime() of that day.
    QCOMPARE(c.insertSql(),
             QStringLiteral("INSERT OR REPLACE INTO wettkampf VALUES ( 3, %1, \"Köln\", \"RV 'Adler'\", \"Cup, Finale\" );")
                 .arg(dateToTime(QDate(2016, 5, 14))));
}

void TestCompetition::storedAndReadBack()
{
    Competition c;
    c.date = QDate(2016, 5, 14);
    c.place = QStringLiteral("Köln \"Süd\"");
    c.organizer = QStringLiteral("RV Köln");
    c.name = QStringLiteral("Pokal");
    c.id = 99;
    // insert() ignores the preset id 99, stores the row under a new id and writes that id back
    // into c.id.
    const int id = c.insert(m_db);
    QVERIFY(id > 0);
    QVERIFY(id != 99);
    QCOMPARE(c.id, id);

    Competition back;
    QVERIFY(getCompetition(m_db, back, id));
    QCOMPARE(back.id, id);
    QCOMPARE(back.date, QDate(2016, 5, 14));
    // The double quotes were turned into single quotes on the way in, so the text read back
    // differs from the one stored.
    QCOMPARE(back.place, QStringLiteral("Köln 'Süd'"));
    QCOMPARE(back.organizer, QStringLiteral("RV Köln"));
    QCOMPARE(back.name, QStringLiteral("Pokal"));

    Competition untouched;
    untouched.name = QStringLiteral("x");
    // A failed lookup, for id 0 or for an id with no row, leaves the target as it was.
    QVERIFY(!getCompetition(m_db, untouched, 0));
    QVERIFY(!getCompetition(m_db, untouched, id + 1));
    QCOMPARE(untouched.name, QStringLiteral("x"));
}

void TestCompetition::noDateReadsAsNull_data()
{
    QTest::addColumn<QString>("datum");
    QTest::newRow("NULL") << "NULL";
    QTest::newRow("0") << "0";
    // A bare number that is not a date's stored value also reads as a null date.
    QTest::newRow("a bare year") << "2016";
}

void TestCompetition::noDateReadsAsNull()
{
    QFETCH(QString, datum);
    // Raw SQL with a fixed id 5 bypasses insertSql(); the fresh file leaves no row with that id.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO wettkampf VALUES ( 5, %1, 'Ort', 'V', 'N' );").arg(datum)));
    Competition c;
    QVERIFY(getCompetition(m_db, c, 5));
    QVERIFY(c.date.isNull());
    QCOMPARE(c.place, QStringLiteral("Ort"));
}

void TestCompetition::filters_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("organizer");
    QTest::addColumn<QStringList>("expected");
    // Rows come back in the order of insertion, which here is the order of their ids.
    QTest::newRow("none") << 0 << "" << "" << "" << QStringList{"Pokal", "Cup", "Meisterschaft"};
    // The filter's "&" matches the stored "+".
    QTest::newRow("place with & finds +") << 0 << "Bad & Gut" << "" << "" << QStringList{"Cup"};
    QTest::newRow("place") << 0 << "Köln" << "" << "" << QStringList{"Pokal", "Meisterschaft"};
    QTest::newRow("place and name") << 0 << "Köln" << "Pokal" << "" << QStringList{"Pokal"};
    QTest::newRow("organizer") << 0 << "" << "" << "RV Ost" << QStringList{"Meisterschaft"};
    // Filters combine: row 2 is "Bad + Gut", not "Köln", so nothing matches.
    QTest::newRow("id and place") << 2 << "Köln" << "" << "" << QStringList();
    QTest::newRow("id") << 2 << "" << "" << "" << QStringList{"Cup"};
    // The value "Ort" must be compared as text, not taken as the column's name, which would match
    // every row.
    QTest::newRow("column name as text") << 0 << "Ort" << "" << "" << QStringList();
    // A quote in the filter must stay text and not widen the condition to all rows.
    QTest::newRow("injection") << 0 << "x' OR '1'='1" << "" << "" << QStringList();
}

void TestCompetition::filters()
{
    const struct { const char* place; const char* organizer; const char* name; } rows[] = {
        {"Köln", "RV West", "Pokal"},
        {"Bad + Gut", "RV Süd", "Cup"},
        {"Köln", "RV Ost", "Meisterschaft"},
    };
    for (const auto& row : rows) {
        Competition c;
        c.place = QString::fromUtf8(row.place);
        c.organizer = QString::fromUtf8(row.organizer);
        c.name = QString::fromUtf8(row.name);
        // In the fresh file the three rows get ids 1, 2 and 3, which the "id" rows of the data
        // rely on.
        QVERIFY(c.insert(m_db) > 0);
    }
    QFETCH(int, id);
    QFETCH(QString, place);
    QFETCH(QString, name);
    QFETCH(QString, organizer);
    QFETCH(QStringList, expected);
    Competition filter;
    filter.id = id;
    filter.place = place;
    filter.name = name;
    filter.organizer = organizer;
    QList<Competition> out;
    QVERIFY(getCompetitions(m_db, out, &filter));
    QStringList names;
    for (const Competition& c : out)
        names << c.name;
    QCOMPARE(names, expected);
}

void TestCompetition::updateAndDelete()
{
    Competition c;
    // An update of a row with id 0 fails with lastError 9 and writes no row.
    QVERIFY(!c.update(m_db));
    QCOMPARE(c.lastError, 9);
    QCOMPARE(m_db->count("wettkampf"), 0);

    c.name = QStringLiteral("Cup");
    QVERIFY(c.insert(m_db) > 0);
    c.name = QStringLiteral("Großer Cup");
    QVERIFY(c.update(m_db));
    QList<Competition> out;
    // A null filter returns every row.
    QVERIFY(getCompetitions(m_db, out, nullptr));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().name, QStringLiteral("Großer Cup"));

    QVERIFY(!deleteWettkampf(m_db, 0));
    // Id 0 is refused, but an id with no row still succeeds.
    QVERIFY(deleteWettkampf(m_db, c.id + 10)); // a missing row is no failure
    QVERIFY(deleteWettkampf(m_db, c.id));
    QCOMPARE(m_db->count("wettkampf"), 0);
    QVERIFY(upgradeWettkampfTable(m_db));
    QVERIFY(!createWettkampfTable(m_db)); // the table exists already
}

int main(int argc, char** argv) { return testsupport::runTest<TestCompetition>(argc, argv); }
#include "test_competition.moc"
