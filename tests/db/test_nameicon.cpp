// The name/icon tables: built-in federations and nations with their icons,
// the row statement, reading, filtering and removing entries.

#include "craftedpictures.h"
#include "logcapture.h"
#include "testmain.h"

#include "db/addressdb.h"
#include "pictures/encodedpicture.h"
#include "db/federations.h"
#include "db/nameicon.h"
#include "db/nations.h"
#include "db/textformat.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>

namespace {

// Creates the parent folders first, so paths such as LOGOS/Verband/BAY.png can be written into an
// empty working directory. A failed open records a test failure and leaves the helper before
// anything is written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds an entry for the Leagues table with its id left at 0. The name goes through the setters,
// which tidy the spacing (see entryBasics).
NameIcon league(const QString& name, const QString& longName)
{
    NameIcon n;
    n.table = QStringLiteral("Leagues");
    n.setName(name);
    n.setLongName(longName);
    return n;
}
} // namespace

// Each test function gets a fresh database file in the current directory, opened by init and
// closed by cleanup. Built-in tables are created explicitly by each test, so a test that creates
// none works on an empty file.
class TestNameIcon : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builtInNations();
    void builtInFederations();
    void iconsFromLogoFolders();
    void existingTableIsNotFilledAgain();
    void constructByShortName();
    void readNames();

    void entryBasics();
    void rowStatementAndInsert();
    void updateReadAndRemove();
    void listFilter();
    void nameFilterIsALiteral_data();
    void nameFilterIsALiteral();
    void storedIconBeyondTheBoundIsNeverRead();

private:
    // Owned here: created in init and deleted in cleanup, so it never outlives one test function.
    AddressDB* m_db = nullptr;
    // Raised in init, so every test opens names1.ldb, names2.ldb and so on, and never reuses an
    // earlier test's file.
    int m_fileNo = 0;
};

// The icon is stored through a raw UPDATE that bypasses the entry. A value one character over
// maxStoredLength is withheld on read while the text fields still load, and a value exactly at the
// bound is read and unpacked to the original PNG.
void TestNameIcon::storedIconBeyondTheBoundIsNeverRead()
{
    NameIcon entry = league(QStringLiteral("BL"), QStringLiteral("Bundesliga"));
    QVERIFY(entry.ensureTable(m_db));
    QVERIFY(entry.insert(m_db) > 0);
    const QByteArray png = craftedpictures::smallPng();
    QString stored = craftedpictures::storedPictureText(png, EncodedPicture::maxStoredLength);
    // Appending one character makes the stored text maxStoredLength + 1 long, which is just over
    // the bound.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE Leagues SET Icon = ? WHERE ID = ?;"),
                       QVariantList{stored + QLatin1Char('A'), entry.id}));
    LogCapture log;
    NameIcon read;
    read.table = entry.table;
    QVERIFY(entry.read(m_db, read, entry.id));
    QCOMPARE(read.longName, QStringLiteral("Bundesliga"));
    // iconWithheld marks an icon that was refused, as distinct from one that was absent; in both
    // cases icon is empty.
    QVERIFY(read.iconWithheld);
    QVERIFY(read.icon.isEmpty());
    QVERIFY(log.contains(QStringLiteral("picture refused (icon): stored value longer than a picture may have")));
    // Saved with another long name: the stored icon stays.
    read.setLongName(QStringLiteral("1. Bundesliga"));
    // Updating an entry whose icon was withheld leaves the Icon column as it was. The query below
    // finds the old length, maxStoredLength + 1, while the long name has changed.
    QVERIFY(read.update(m_db));
    GemoDBResult after;
    QVERIFY(m_db->query(QStringLiteral("SELECT LongName, length(Icon) FROM Leagues WHERE ID = ?;"),
                        QVariantList{entry.id}, &after));
    // rows.value(0) yields an empty list when no row came back, so a missing row fails the
    // comparison instead of crashing.
    QCOMPARE(after.rows.value(0), (QStringList{QStringLiteral("1. Bundesliga"),
                                               QString::number(EncodedPicture::maxStoredLength + 1)}));
    // Exactly at the bound it is read.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE Leagues SET Icon = ? WHERE ID = ?;"), QVariantList{stored, entry.id}));
    NameIcon atBound;
    atBound.table = entry.table;
    QVERIFY(entry.read(m_db, atBound, entry.id));
    QVERIFY(!atBound.iconWithheld);
    QCOMPARE(atBound.icon.unpacked("icon"), png);
}

void TestNameIcon::init()
{
    m_db = new AddressDB;
    // The counter gives a new file name for this test; the second argument is passed as false in
    // every test here.
    QVERIFY(m_db->open(QDir::current().absoluteFilePath(QStringLiteral("names%1.ldb").arg(++m_fileNo)),
                       false));
}

void TestNameIcon::cleanup()
{
    delete m_db;
    m_db = nullptr;
    // Removes the logo files written by iconsFromLogoFolders, so later tests find no icons.
    QDir(QStringLiteral("LOGOS")).removeRecursively();
}

void TestNameIcon::builtInNations()
{
    Nations nations;
    QVERIFY(nations.createTable(m_db));
    QCOMPARE(nations.id, 0); // the object itself is not the working entry
    GemoDBList<NameIcon> rows;
    QVERIFY(nations.getList(m_db, rows, nullptr));
    // The 36 rows come back in insertion order with ids counting from 1. The row at index 33 has
    // id 34 and is UNK, which comes before UKR and the United States, so the order is not
    // alphabetical.
    QCOMPARE(rows.size(), 36);
    QCOMPARE(rows.first().name, QStringLiteral("ARM"));
    QCOMPARE(rows.first().id, 1);
    QCOMPARE(rows.at(19).name, QStringLiteral("LIE"));
    QCOMPARE(rows.at(19).longName, QStringLiteral("Lichtenstein"));
    QCOMPARE(rows.at(33).id, 34);
    QCOMPARE(rows.at(33).name, QStringLiteral("UNK"));
    QCOMPARE(rows.at(33).longName, QStringLiteral("UNKNOWN"));
    QCOMPARE(rows.at(34).id, 35);
    QCOMPARE(rows.at(34).name, QStringLiteral("UKR"));
    QCOMPARE(rows.at(35).id, 36);
    QCOMPARE(rows.at(35).longName, QStringLiteral("United States of Amerika"));
    for (const NameIcon& row : rows) {
        QVERIFY(row.icon.isEmpty()); // no LOGOS folder here
        QCOMPARE(row.table, QStringLiteral("Nations"));
    }
}

void TestNameIcon::builtInFederations()
{
    Federations federations;
    QVERIFY(federations.createTable(m_db));
    GemoDBList<NameIcon> rows;
    QVERIFY(federations.getList(m_db, rows, nullptr));
    QCOMPARE(rows.size(), 17);
    QCOMPARE(rows.first().name, QStringLiteral("BAD"));
    QCOMPARE(rows.at(15).name, QStringLiteral("THÜ"));
    QCOMPARE(rows.at(15).longName, QStringLiteral("Thüringen"));
    QCOMPARE(rows.last().name, QStringLiteral("WTB"));
    QCOMPARE(rows.last().longName, QStringLiteral("Württemberg"));
    // A second creation fails on the existing table and adds nothing.
    QVERIFY(!federations.createTable(m_db));
    // Still 17 rows, so the failed second creation inserted no duplicates.
    QCOMPARE(m_db->count("Federations"), 17);
}

// Icon files are named after the short code, in LOGOS/Verband for federations and LOGOS/Nationen
// for nations. They are written before createTable, so their bytes are taken up while the built-in
// rows are filled. The bytes are compared exactly as written.
void TestNameIcon::iconsFromLogoFolders()
{
    const QByteArray bay("\x89PNG bay", 8);
    const QByteArray thu("\x89PNG thu", 8);
    const QByteArray ger("\x89PNG ger", 8);
    writeFile(QStringLiteral("LOGOS/Verband/BAY.png"), bay);
    // A file name with a non-ASCII letter must still match its federation code.
    writeFile(QStringLiteral("LOGOS/Verband/THÜ.png"), thu);
    writeFile(QStringLiteral("LOGOS/Nationen/GER.png"), ger);

    Federations federations;
    QVERIFY(federations.createTable(m_db));
    Nations nations;
    QVERIFY(nations.createTable(m_db));
    QCOMPARE(Federations(m_db, QStringLiteral("BAY")).icon, bay);
    QCOMPARE(Federations(m_db, QStringLiteral("THÜ")).icon, thu);
    // BAD has no file, so its icon stays empty.
    QVERIFY(Federations(m_db, QStringLiteral("BAD")).icon.isEmpty());
    QCOMPARE(Nations(m_db, QStringLiteral("GER")).icon, ger);
    QVERIFY(Nations(m_db, QStringLiteral("AUT")).icon.isEmpty());
}

void TestNameIcon::existingTableIsNotFilledAgain()
{
    // With an empty Nations table already in the file, ensureTable finds it and adds no rows, so
    // the count stays 0.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE Nations ( ID INTEGER PRIMARY KEY,Name     "
                                      "VARCHAR(32),LongName VARCHAR(32),Icon     BLOB ) ;")));
    Nations nations;
    QVERIFY(nations.ensureTable(m_db));
    QCOMPARE(m_db->count("Nations"), 0);
    QStringList names;
    // The table exists but is empty, and readNames still returns the 36 built-in codes.
    Nations::readNames(m_db, names);
    QStringList defaults;
    Nations::defaultCodes(defaults);
    QCOMPARE(defaults.size(), 36);
    QCOMPARE(names, defaults);

    Federations federations;
    QVERIFY(federations.ensureTable(m_db)); // missing: created and filled
    QCOMPARE(m_db->count("Federations"), 17);
    // An entry with no table name can neither find nor create a table.
    NameIcon noTable;
    QVERIFY(!noTable.ensureTable(m_db));
    QVERIFY(!noTable.createTable(m_db));
}

void TestNameIcon::constructByShortName()
{
    Federations federations;
    QVERIFY(federations.createTable(m_db));
    // The code is trimmed before lookup, so " BAY " finds BAY, which has id 2.
    const Federations bay(m_db, QStringLiteral(" BAY "));
    QCOMPARE(bay.id, 2);
    QCOMPARE(bay.name, QStringLiteral("BAY"));
    QCOMPARE(bay.longName, QStringLiteral("Bayern"));
    QCOMPARE(bay.table, QStringLiteral("Federations"));
    // An unknown code leaves every value cleared, but the entry keeps its table name.
    const Federations none(m_db, QStringLiteral("XXX"));
    QCOMPARE(none.id, 0);
    QVERIFY(none.name.isEmpty() && none.longName.isEmpty() && none.icon.isEmpty());
    QCOMPARE(none.table, QStringLiteral("Federations"));
    // An empty code gives the first row, id 1.
    const Federations first(m_db, QString());
    QCOMPARE(first.id, 1);
    QCOMPARE(first.name, QStringLiteral("BAD"));
    // Without the table the entry is cleared.
    const Nations missing(m_db, QStringLiteral("GER"));
    QCOMPARE(missing.id, 0);
}

void TestNameIcon::readNames()
{
    // The stale entry shows that readNames empties the list first. Without a table, Federations
    // gives nothing and Nations gives its 36 built-in codes.
    QStringList names = {QStringLiteral("stale")};
    Federations::readNames(m_db, names); // no table: nothing
    QVERIFY(names.isEmpty());
    Nations::readNames(m_db, names); // no table: the built-in codes
    QCOMPARE(names.size(), 36);
    QCOMPARE(names.at(33), QStringLiteral("UNK"));

    Federations federations;
    federations.createTable(m_db);
    Federations::readNames(m_db, names);
    QCOMPARE(names.size(), 17);
    QCOMPARE(names.at(1), QStringLiteral("BAY"));
    Nations nations;
    nations.createTable(m_db);
    // A row inserted after the built-ins is read back last, as the 37th name; the insert's result
    // is not checked here.
    Nations added;
    added.setName(QStringLiteral("ZZZ"));
    added.insert(m_db);
    Nations::readNames(m_db, names);
    QCOMPARE(names.size(), 37);
    QCOMPARE(names.last(), QStringLiteral("ZZZ"));
}

void TestNameIcon::entryBasics()
{
    NameIcon a;
    QCOMPARE(a.id, 0);
    QVERIFY(!a.isValid());
    // setName trims and collapses inner runs of spaces, so "  B  L " becomes "B L". Setting either
    // the name or the long name is enough for isValid.
    a.setName(QStringLiteral("  B  L "));
    QCOMPARE(a.name, QStringLiteral("B L"));
    QVERIFY(a.isValid());
    NameIcon b;
    b.setLongName(QStringLiteral("Liga"));
    QVERIFY(b.isValid());

    // Equal values in different tables: equal, but not of the same table.
    Federations f;
    Nations n;
    f.id = n.id = 3;
    f.name = n.name = QStringLiteral("X");
    f.icon = n.icon = "bytes";
    QVERIFY(f.isEqual(n));
    QVERIFY(!f.differs(n));
    QVERIFY(!f.sameTable(n));
    n.icon = "other";
    QVERIFY(f.differs(n));

    // clear resets the values but keeps both table and sql.
    f.sql = QStringLiteral("kept");
    f.clear();
    QCOMPARE(f.id, 0);
    QVERIFY(f.name.isEmpty() && f.icon.isEmpty());
    QCOMPARE(f.table, QStringLiteral("Federations"));
    QCOMPARE(f.sql, QStringLiteral("kept"));
}

void TestNameIcon::rowStatementAndInsert()
{
    // In the statement, values sit in double quotes. A double quote inside the name becomes a
    // single quote and & becomes +. The icon is written as compressToBase64 of its bytes. The id 7
    // is written as given, and the statement is kept in sql and logged.
    NameIcon entry = league(QStringLiteral("BL \"1\""), QStringLiteral("Bundesliga & Co"));
    entry.icon = "icon";
    entry.id = 7;
    LogCapture log;
    QCOMPARE(entry.insertSql(),
             QStringLiteral("INSERT OR REPLACE INTO Leagues VALUES ( 7, \"BL '1'\", \"Bundesliga + Co\", \"%1\" );")
                 .arg(compressToBase64("icon")));
    QVERIFY(log.contains(entry.sql));

    QVERIFY(entry.ensureTable(m_db));
    const int id = entry.insert(m_db); // a new row: NULL is written as ID
    QVERIFY(id > 0);
    // Because insert writes NULL, the database picks the id, and entry.id takes the new value.
    QVERIFY(id != 7);
    QCOMPARE(entry.id, id);
    QVERIFY(entry.sql.contains(QStringLiteral("VALUES ( NULL, ")));

    NameIcon back;
    QVERIFY(entry.read(m_db, back, id));
    QCOMPARE(back.table, QStringLiteral("Leagues"));
    // The substitution is not undone on read: the name comes back with single quotes.
    QCOMPARE(back.name, QStringLiteral("BL '1'"));
    QCOMPARE(back.longName, QStringLiteral("Bundesliga + Co"));
    QCOMPARE(back.icon, QByteArray("icon"));

    NameIcon noTableEntry;
    noTableEntry.table = QStringLiteral("Nowhere");
    // Inserting into a missing table returns -1 and also sets the entry's id to -1.
    QCOMPARE(noTableEntry.insert(m_db), -1);
    QCOMPARE(noTableEntry.id, -1);
}

void TestNameIcon::updateReadAndRemove()
{
    NameIcon entry = league(QStringLiteral("RL"), QStringLiteral("Regionalliga"));
    QVERIFY(entry.ensureTable(m_db));
    QVERIFY(entry.insert(m_db) > 0);
    const int id = entry.id;
    entry.setLongName(QStringLiteral("Regionalliga Süd"));
    QVERIFY(entry.update(m_db));
    // Preset values show that the failed reads below leave the target untouched. Id 0, a negative
    // id and an id with no row all fail.
    NameIcon back = league(QStringLiteral("unchanged"), QString());
    QVERIFY(!entry.read(m_db, back, 0));
    QVERIFY(!entry.read(m_db, back, -3));
    QVERIFY(!entry.read(m_db, back, id + 50));
    QCOMPARE(back.name, QStringLiteral("unchanged"));
    QVERIFY(entry.read(m_db, back, id));
    QCOMPARE(back.longName, QStringLiteral("Regionalliga Süd"));

    NameIcon fresh = league(QStringLiteral("New"), QString());
    // With id 0 there is no row to update, so update fails and the table still holds one row.
    QVERIFY(!fresh.update(m_db));
    QCOMPARE(m_db->count("Leagues"), 1);

    // remove clears the entry's values but keeps its table name.
    QVERIFY(entry.remove(m_db));
    QCOMPARE(entry.id, 0);
    QVERIFY(entry.name.isEmpty() && entry.longName.isEmpty());
    QCOMPARE(entry.table, QStringLiteral("Leagues"));
    QVERIFY(!entry.remove(m_db)); // no id left: nothing runs
    QCOMPARE(m_db->count("Leagues"), 0);
}

void TestNameIcon::listFilter()
{
    Federations federations;
    QVERIFY(federations.createTable(m_db));
    GemoDBList<NameIcon> rows;
    NameIcon filter;
    filter.id = 3;
    filter.name = QStringLiteral("BAY");
    // With a nonzero id only the id is matched. Id 3 returns BER although the filter's name is
    // BAY.
    QVERIFY(federations.getList(m_db, rows, &filter)); // the id alone decides
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().name, QStringLiteral("BER"));
    filter.id = 0;
    // With id 0 the name is matched instead, which gives BAY with id 2. With an empty name as
    // well, nothing is filtered and all 17 rows come back.
    QVERIFY(federations.getList(m_db, rows, &filter));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().id, 2);
    filter.name.clear();
    QVERIFY(federations.getList(m_db, rows, &filter));
    QCOMPARE(rows.size(), 17);

    Nations missing;
    // A leftover row shows that getList empties the output list even when it fails on a missing
    // table.
    rows << NameIcon();
    QVERIFY(!missing.getList(m_db, rows, nullptr));
    QVERIFY(rows.isEmpty());
}

void TestNameIcon::nameFilterIsALiteral_data()
{
    // Each row stores one name and searches for another, and gives the expected number of matches.
    // The search text is only ever compared as a value: "Name" does not match as a column, and the
    // injection rows find nothing.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<int>("found");
    QTest::newRow("plain") << "BL" << "BL" << 1;
    QTest::newRow("quote") << "O'Neil" << "O'Neil" << 1;
    // The insert stores double quotes as single quotes and & as +. A count of 1 therefore needs
    // the search to match that stored form.
    QTest::newRow("double quote stored safely") << "A \"B\"" << "A \"B\"" << 1;
    QTest::newRow("ampersand") << "A & B" << "A & B" << 1;
    QTest::newRow("column name") << "BL" << "Name" << 0;
    QTest::newRow("injection") << "BL" << "x' OR '1'='1" << 0;
    QTest::newRow("double quote injection") << "BL" << "x\" OR \"1\"=\"1" << 0;
    QTest::newRow("statement") << "BL" << "x'; DROP TABLE Leagues; --" << 0;
}

void TestNameIcon::nameFilterIsALiteral()
{
    QFETCH(QString, stored);
    QFETCH(QString, searched);
    QFETCH(int, found);
    NameIcon entry = league(stored, QStringLiteral("long"));
    QVERIFY(entry.ensureTable(m_db));
    QVERIFY(entry.insert(m_db) > 0);
    NameIcon filter;
    filter.name = searched;
    GemoDBList<NameIcon> rows;
    QVERIFY(entry.getList(m_db, rows, &filter));
    QCOMPARE(rows.size(), found);
    // The table still exists after the row whose search text holds a DROP statement.
    QVERIFY(m_db->tableExists(QStringLiteral("Leagues")));
}

// The shared runTest helper runs this test object.
int main(int argc, char** argv) { return testsupport::runTest<TestNameIcon>(argc, argv); }
#include "test_nameicon.moc"
