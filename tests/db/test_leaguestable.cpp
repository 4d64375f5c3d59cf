// The league table: its four built-in leagues come with the table, all or
// nothing.

#include "testmain.h"

#include "db/addressdb.h"
#include "db/leagues.h"

#include <QDir>
#include <QFile>
#include <memory>

class TestLeaguesTable : public QObject
{
    Q_OBJECT

    std::unique_ptr<AddressDB> db;

    // Whether the file itself (not the temporary schema) holds the table.
    bool mainTableExists()
    {
        GemoDBResult result;
        return db->query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                        "AND name = 'Leagues';"),
                         &result)
            && result.rows.size() == 1;
    }

private slots:
    void init()
    {
        db = std::make_unique<AddressDB>();
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(db->open(path, false));
    }

    void cleanup() { db.reset(); }

    void newTableHoldsTheFourLeaguesInOrder()
    {
        Leagues leagues;
        QVERIFY(leagues.createTable(db.get()));
        GemoDBList<NameIcon> rows;
        QVERIFY(leagues.getList(db.get(), rows, nullptr));
        QStringList longNames;
        for (const NameIcon& row : qAsConst(rows)) {
            QVERIFY(row.name.isEmpty());
            QVERIFY(row.icon.isEmpty());
            longNames << row.longName;
        }
        QCOMPARE(longNames, QStringList({ "1. Bundesliga", "2. Bundesliga", "Oberliga", "Verbandsliga" }));
        QStringList names;
        QVERIFY(Leagues::readNames(db.get(), names));
        QCOMPARE(names, longNames);
    }

    void refusedBuiltInLeagueFailsTheWholeTable()
    {
        // A temporary table of the same name takes the rows' statements
        // (it is found first) and refuses them, while the table itself is
        // created in the file.
        QVERIFY(db->exec("CREATE TEMP TABLE Leagues ( Other INTEGER );"));
        Leagues leagues;
        QVERIFY(!leagues.createTable(db.get()));
        QVERIFY(!db->lastError().isEmpty());
        // Nothing half-built stays behind: a later table check creates the
        // table again, this time with its leagues.
        QVERIFY(!mainTableExists());
        QVERIFY(!db->inTransaction());
        QVERIFY(db->exec("DROP TABLE temp.Leagues;"));
        QVERIFY(leagues.ensureTable(db.get()));
        QStringList names;
        QVERIFY(Leagues::readNames(db.get(), names));
        QCOMPARE(names, QStringList({ "1. Bundesliga", "2. Bundesliga", "Oberliga", "Verbandsliga" }));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestLeaguesTable>(argc, argv); }
#include "test_leaguestable.moc"
