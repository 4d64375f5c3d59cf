// The address database: set-up, upgrade and type check of the file, the
// stores and removals with their signals, person merges by id and the
// portable person texts.

#include "recordingprompt.h"
#include "logcapture.h"
#include "testmain.h"

#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/expandedathlete.h"
#include "db/federations.h"
#include "db/nameentry.h"
#include "db/nameicon.h"
#include "db/nations.h"

#include <QDir>
#include <QMetaMethod>
#include <QSignalSpy>

namespace {

// Resolves the name against the current working directory at call time and adds the ".ldb" suffix,
// so every file of a run lands in one directory and two calls with the same name give the same
// file, including one left over from an earlier run.
QString dbPath(const QString& name)
{
    return QDir::current().absoluteFilePath(name + QStringLiteral(".ldb"));
}

// A file written with the plain wrapper, which accepts any file.
void writeRawFile(const QString& path, const QStringList& statements)
{
    // The base wrapper runs no type check and no set-up, so it can write any layout, including
    // views and foreign tables. A failing QVERIFY here returns from this helper only: the failure
    // is still recorded, but the calling test goes on running.
    GemoDB raw;
    QVERIFY(raw.open(path, false));
    // Each entry goes to its own exec call, and the wrapper's error text is appended to the
    // statement in the failure message, so a broken fixture names both the statement and the
    // reason.
    for (const QString& sql : statements)
        QVERIFY2(raw.exec(sql), qPrintable(sql + QStringLiteral(": ") + raw.lastError()));
}

// The column names come back in table order, which is why tests can index them, for example
// value(16). QList::value gives an empty string past the end, so a missing column makes the
// comparison fail instead of reading out of range.
QStringList columnsOf(GemoDB& db, const char* table)
{
    GemoDBResult layout;
    db.tableLayout(table, &layout);
    return layout.columnNames;
}

// Fills every field that the read-back tests compare later. Because the role is RoleAthlete, the
// person appears in athlete lists unless the caller changes the attributes. A club id of 0 is used
// for persons without a club.
Athlete person(const QString& first, const QString& last, int club)
{
    Athlete a;
    a.setFirstName(first);
    a.setLastName(last);
    a.clubId = club;
    a.gender = 2;
    a.birthDate = QDate(1990, 6, 15);
    a.setNation(QStringLiteral("GER"));
    a.attributes = Athlete::RoleAthlete;
    return a;
}

// Federation and nation are fixed because later tests read them back, through the club itself and
// through getExpandedAthlete.
Club club(const QString& name)
{
    Club c;
    c.setName(name);
    c.federation = QStringLiteral("BAY");
    c.nation = QStringLiteral("GER");
    return c;
}

} // namespace

// Every slot gets a freshly opened file from init. Tests that need other layouts or a second open
// make their own AddressDB or raw GemoDB on separately named files.
class TestAddressDB : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signalSignatures();
    void newFileIsSetUp();
    void failedSetUpLeavesNoHalfMadeFile();
    void olderFileIsUpgradedInPlace();
    void upgradedFileOpensWithoutChanges();
    void largeOlderFileShowsTheUpgradesProgress_data();
    void largeOlderFileShowsTheUpgradesProgress();
    void fileOfAnotherTypeIsRefused_data();
    void fileOfAnotherTypeIsRefused();

    void clubStoredReadAndRemoved();
    void clubWithPersonsIsNotRemoved();
    void personStoredReadAndRemoved();
    void competitionStoredReadAndRemoved();
    void nameIconStoredAndRemoved();
    void namesStoredReadAndRemoved();

    void failuresEmitNothingAndKeepTheReason();
    void removalFailureKeepsEngineReason();

    void joinSportler_data();
    void joinSportler();
    void joinSportlerFailureChangesNothing();
    void contactPersonByNegativeId();
    void expandedAthleteCarriesClub();

    void portablePersonRoundTrip();
    void portablePersonEdgeCases();

    void outsideTextsStayValues_data();
    void outsideTextsStayValues();

private:
    // Owned by the fixture: created in init for each test function and each data row, and deleted
    // in cleanup.
    AddressDB* m_db = nullptr;
    // Incremented in every init call. Qt Test calls init before each data row as well, so each row
    // of a data-driven test gets its own address file within one run.
    int m_fileNo = 0;
};

void TestAddressDB::init()
{
    m_db = new AddressDB;
    // The second argument is false for a writable open; the read-only tests pass true and then see
    // writeProtected() become true.
    QVERIFY(m_db->open(dbPath(QStringLiteral("address%1").arg(++m_fileNo)), false));
}

void TestAddressDB::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Signals are compared by their exact normalized signature text, in declaration order.
void TestAddressDB::signalSignatures()
{
    // Listeners connect by signature text, so names, argument types and order matter.
    const char* const expected[] = {
        "signalNameChanged(int)",      "signalVereinChanged(int)",
        "signalSportlerChanged(int)",  "signalNameRemoved(int)",
        "signalVereinRemoved(int)",    "signalSportlerRemoved(int)",
        "signalWettkampfChanged(int)", "signalWettkampfRemoved(int)",
        "signalNameIconChanged(NameIcon)", "signalNameIconRemoved(NameIcon)",
    };
    const QMetaObject* meta = &AddressDB::staticMetaObject;
    int signalNo = 0;
    // The loop starts at methodOffset so only AddressDB's own methods are walked. Signals declared
    // in GemoDB, such as newDB, are left out. Moc lists methods in declaration order, so this also
    // pins the order of the signals.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // This guard comes before indexing expected, so an eleventh signal fails here rather than
        // reading past the ten-entry array.
        QVERIFY(signalNo < 10);
        QCOMPARE(method.methodSignature(), QByteArray(expected[signalNo]));
        ++signalNo;
    }
    // The exact count catches a removed or renamed signal that the loop alone would not notice.
    QCOMPARE(signalNo, 10);
    // "2" is the prefix that the SIGNAL() macro produces. Qt normalizes "const NameIcon &" to
    // "NameIcon", so this text-based signal-to-signal connection must resolve against the declared
    // signature.
    QVERIFY(QObject::connect(m_db, "2signalNameIconChanged ( const NameIcon &)", m_db,
                             "2signalNameIconRemoved ( const NameIcon &)"));
    QVERIFY(QObject::connect(m_db, SIGNAL(signalVereinChanged(int)), m_db,
                             SIGNAL(signalNameChanged(int))));
}

// A path with no file behind it is treated as a new database: newDB is emitted once, the set-up
// message is logged, and the five tables are created in the order compared below.
void TestAddressDB::newFileIsSetUp()
{
    LogCapture log;
    AddressDB db;
    // The spy is attached through the base class because newDB is declared in GemoDB, not in
    // AddressDB.
    QSignalSpy newDb(&db, &GemoDB::newDB);
    const QString path = dbPath(QStringLiteral("fresh"));
    QVERIFY(db.open(path, false));
    QCOMPARE(newDb.count(), 1);
    QVERIFY(log.contains(QStringLiteral("this is a new Database, setting up for usage ...")));
    QCOMPARE(db.tables(), (QStringList{QStringLiteral("Descriptor"), QStringLiteral("vereine"),
                                       QStringLiteral("sportler"), QStringLiteral("namen"),
                                       QStringLiteral("wettkampf")}));
    // This is the type number written into the Descriptor row. The upgrade and refusal tests
    // expect the same value.
    QCOMPARE(db.magic(), 940829);
    QVERIFY(columnsOf(db, "vereine").contains(QStringLiteral("Logo")));
    // Index 16 is the seventeenth column. The upgrade test checks the same index, so the column
    // order of a new file and of an upgraded file must agree.
    QCOMPARE(columnsOf(db, "sportler").value(16), QStringLiteral("Attributes"));
    QCOMPARE(columnsOf(db, "wettkampf"),
             (QStringList{QStringLiteral("ID"), QStringLiteral("Datum"), QStringLiteral("Ort"),
                          QStringLiteral("Veranstalter"), QStringLiteral("Name")}));
    QCOMPARE(columnsOf(db, "namen"), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
    QVERIFY(!db.writeProtected());

    // Opened again, the file is accepted as it is.
    db.close();
    // A separate capture is used for the second open, so the set-up message of the first open does
    // not count here.
    LogCapture second;
    QVERIFY(db.open(path, false));
    QVERIFY(!second.contains(QStringLiteral("this is a new Database")));
    QCOMPARE(db.tables().size(), 5);
}

void TestAddressDB::failedSetUpLeavesNoHalfMadeFile()
{
    // A view named like the club table hides from the table list, so the
    // file looks new, but the club table cannot be created.
    const QString path = dbPath(QStringLiteral("blocked"));
    // SQLite keeps views and tables in one namespace, so CREATE TABLE vereine fails. At the same
    // time the table list does not show the view, so the file still looks empty and new.
    writeRawFile(path, {QStringLiteral("CREATE VIEW vereine AS SELECT 1 AS x;")});

    testsupport::RecordingPrompt prompt;
    AddressDB db;
    // The failed set-up leaves the object closed rather than half open.
    QVERIFY(!db.open(path, false));
    QVERIFY(!db.isOpen());
    // endsWith is used because the prompt text begins with the title and the path. Only the
    // refusal and the name of the offending view are fixed.
    QVERIFY2(prompt.lastText().endsWith(QString::fromUtf8(
                 "<br>Dies ist keine Datenbank vom erforderlichen Typ!<br>Die Sicht „vereine“ stammt nicht "
                 "von diesem Programm.")),
             qPrintable(prompt.lastText()));

    // A raw open is used for the check, because AddressDB would refuse the file.
    GemoDB raw;
    QVERIFY(raw.open(path, false));
    // The empty list shows that the failed set-up created no table at all, not even Descriptor, so
    // the next open treats the file as new again.
    QCOMPARE(raw.tables(), QStringList()); // no Descriptor, no person table
    // The raw wrapper reports -1 when no Descriptor row is present.
    QCOMPARE(raw.magic(), -1);
}

// The older layout already carries the type number, but it has only 11 club columns and 12 person
// columns, and neither the namen table nor the wettkampf table.
void TestAddressDB::olderFileIsUpgradedInPlace()
{
    const QString path = dbPath(QStringLiteral("old"));
    writeRawFile(path,
                 {QString::fromLatin1(GemoDB::Descriptor::tableDefinition()),
                  QStringLiteral("INSERT INTO Descriptor VALUES ( 940829, \"\", \"\", \"\" );"),
                  QStringLiteral("CREATE TABLE vereine ( ID INTEGER PRIMARY KEY,Name VARCHAR(32),"
                                 "Verband VARCHAR(32),Nummer VARCHAR(16),Fachwart VARCHAR(32),PLZ "
                                 "VARCHAR(10),Ort VARCHAR(32),Str VARCHAR(32),Tel VARCHAR(32),Email "
                                 "VARCHAR(64),Fax VARCHAR(32) ) ;"),
                  QStringLiteral("INSERT INTO vereine VALUES ( 4, \"RV Alt\", \"BAD\", \"17\", "
                                 "\"Meier, Hans\", \"79100\", \"Freiburg\", \"Weg 1\", \"0761\", "
                                 "\"rv@alt.de\", \"0762\" );"),
                  QStringLiteral("CREATE TABLE sportler ( Verein INTEGER,ID INTEGER PRIMARY KEY,"
                                 "Jahrgang INTEGER,Lizense VARCHAR(12),Vorname VARCHAR(32),Nachname "
                                 " VARCHAR(32),m_w CHAR,PLZ VARCHAR(10),Ort VARCHAR(32),Str "
                                 "VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64) ) ;"),
                  QStringLiteral("INSERT INTO sportler VALUES ( 4, 9, 1985, \"10012345678\", "
                                 "\"Anna\", \"Alt\", \"w\", \"\", \"\", \"\", \"\", \"\" );")});

    // The note on persons becoming athletes comes after the whole upgrade of
    // the file is stored, not while its transaction holds the write lock.
    testsupport::RecordingPrompt prompt;
    AddressDB db;
    // A single open both upgrades the file and accepts it; no separate upgrade call is needed.
    QVERIFY(db.open(path, false));
    // Exactly one prompt is shown, the note about persons becoming athletes. It is shown after the
    // upgrade transaction has been stored.
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.seen().first().startsWith(QStringLiteral("Sportler Daten|")));

    QCOMPARE(db.tables(), (QStringList{QStringLiteral("Descriptor"), QStringLiteral("vereine"),
                                       QStringLiteral("sportler"), QStringLiteral("namen"),
                                       QStringLiteral("wettkampf")}));
    const QStringList clubColumns = columnsOf(db, "vereine");
    // The eleven old club columns keep their places, and Nation and Logo are appended after them,
    // so old rows map onto the new layout by position.
    QCOMPARE(clubColumns.mid(11), (QStringList{QStringLiteral("Nation"), QStringLiteral("Logo")}));
    QCOMPARE(columnsOf(db, "sportler").value(16), QStringLiteral("Attributes"));

    // The old rows survive and read back through the new layout.
    Club c;
    QVERIFY(db.getVerein(c, 4));
    QCOMPARE(c.name, QStringLiteral("RV Alt"));
    // The old single contact field, stored as "last, first", is read back split at the comma;
    // lastName is the part before it.
    QCOMPARE(c.contact.lastName, QStringLiteral("Meier"));
    QCOMPARE(c.contact.fax, QStringLiteral("0762"));
    // The added Nation column stays empty for rows that existed before the upgrade.
    QVERIFY(c.nation.isEmpty());
    Athlete a;
    QVERIFY(db.getAthlete(a, 9));
    QCOMPARE(a.firstName, QStringLiteral("Anna"));
    // The old file held only a birth year, so the upgraded row reads back as the first of January
    // of that year.
    QCOMPARE(a.birthDate, QDate(1985, 1, 1));
    // The upgrade marks every old person as an athlete.
    QCOMPARE(a.attributes, int(Athlete::RoleAthlete));
    QCOMPARE(db.magic(), 940829);
}

// The fixture's file was set up as current by init. It is closed first so that a second AddressDB
// opens it cold.
void TestAddressDB::upgradedFileOpensWithoutChanges()
{
    // A current file: nothing is created or altered, no question is asked.
    const QString path = m_db->fileName();
    m_db->close();
    testsupport::RecordingPrompt prompt;
    LogCapture log;
    AddressDB db;
    QVERIFY(db.open(path, false));
    // The log must contain no text from adding tables or altering columns, so a current file is
    // opened without any statement that changes its layout.
    QVERIFY(!log.contains(QStringLiteral("ADD TABLE")));
    QVERIFY(!log.contains(QStringLiteral("ALTER")));
    QVERIFY(prompt.seen().isEmpty());
}

// The persons of an older file become athletes at its first open: in a
// file of more than a step of persons (20,000) with its progress, which the
// user may stop. Stopped, the file stays as it was, open only for reading,
// and says why; the next open upgrades it.
void TestAddressDB::largeOlderFileShowsTheUpgradesProgress_data()
{
    // ids holds two numbers for a run of ids, optionally followed by single ids.
    QTest::addColumn<QString>("ids");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<bool>("stopped");
    // Exactly 20000 persons fit in one step, so no progress is shown.
    QTest::newRow("one step, at the bound") << "1 20000" << false << false;
    // One person more than a step brings up the progress display.
    QTest::newRow("one more than a step") << "1 20001" << true << false;
    // Only 31 persons are present, yet progress is expected, so this row pins that the number of
    // steps follows the span of ids, not the number of rows.
    QTest::newRow("few persons with ids far apart") << "1 30 1000000000000000" << true << false;
    QTest::newRow("stopped by the user") << "1 20001" << true << true;
}

void TestAddressDB::largeOlderFileShowsTheUpgradesProgress()
{
    QFETCH(QString, ids);
    QFETCH(bool, progress);
    QFETCH(bool, stopped);
    // The ids: a run from the first to the second, then single ones.
    const QStringList numbers = ids.split(QLatin1Char(' '));
    // The recursive CTE inserts every id from the first number to the second, each with a numbered
    // first name. The club, the names and the id are the only columns filled.
    QString persons = QStringLiteral("INSERT INTO sportler (Verein, ID, Vorname, Nachname) WITH RECURSIVE "
                                     "n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                     "SELECT 1, i, 'Vorname ' || i, 'Nachname' FROM n;")
                          .arg(numbers.at(0), numbers.at(1));
    // The single ids are appended to the same text. The whole text then goes to one exec call, so
    // the test relies on exec running several statements in one string.
    for (const QString& single : numbers.mid(2))
        persons += QStringLiteral(" INSERT INTO sportler (Verein, ID) VALUES (1, %1);").arg(single);
    const QString path = dbPath(QStringLiteral("large-old"));
    // All rows share one file name. Removing it first keeps a previous row's ids and upgraded
    // layout out of this row.
    QFile::remove(path);
    writeRawFile(path,
                 {QString::fromLatin1(GemoDB::Descriptor::tableDefinition()),
                  QStringLiteral("INSERT INTO Descriptor VALUES ( 940829, \"\", \"\", \"\" );"),
                  QStringLiteral("CREATE TABLE vereine ( ID INTEGER PRIMARY KEY,Name VARCHAR(32),"
                                 "Verband VARCHAR(32),Nummer VARCHAR(16),Fachwart VARCHAR(32),PLZ "
                                 "VARCHAR(10),Ort VARCHAR(32),Str VARCHAR(32),Tel VARCHAR(32),Email "
                                 "VARCHAR(64),Fax VARCHAR(32) ) ;"),
                  QStringLiteral("CREATE TABLE sportler ( Verein INTEGER,ID INTEGER PRIMARY KEY,"
                                 "Jahrgang INTEGER,Lizense VARCHAR(12),Vorname VARCHAR(32),Nachname "
                                 " VARCHAR(32),m_w CHAR,PLZ VARCHAR(10),Ort VARCHAR(32),Str "
                                 "VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64) ) ;"),
                  persons});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // These bytes are kept so that the stopped row can prove the file is byte-for-byte unchanged
    // afterwards.
    const QByteArray before = file.readAll();
    file.close();
    // The count is the length of the run plus the single ids. For "1 30 1000000000000000" it is 30
    // - 1 + 1 + 3 - 2 = 31; for "1 20001" it is 20001.
    const int count = numbers.at(1).toInt() - numbers.at(0).toInt() + 1 + numbers.size() - 2;

    testsupport::RecordingPrompt prompt;
    // The recording prompt answers Cancel at progress step 1, the first step shown.
    if (stopped)
        prompt.cancelProgressAtStep(1);
    {
        AddressDB db;
        // open fails exactly in the stopped row and succeeds otherwise.
        QCOMPARE(db.open(path, false), !stopped);
        // Closed by the program before: no full check, only the upgrade.
        QCOMPARE(prompt.progressSeen(),
                 progress ? QStringList(QStringLiteral("Datenbank aktualisieren|Die Datei einer früheren Version des "
                                                       "Programms wird für diese Version ergänzt."))
                          : QStringList());
        QVERIFY(prompt.progressInOrder());
        if (stopped) {
            const QString told = QStringLiteral("Die Aktualisierung der Datei für diese Version des Programms wurde "
                                                "abgebrochen; die Datei ist unverändert.");
            // Answered as a Cancel in the check: the file closed as it
            // was, and without a previous one the box says that none is open.
            QCOMPARE(prompt.seen().size(), 1);
            QVERIFY2(prompt.seen().first().endsWith(
                         QStringLiteral("<br>") + told + QStringLiteral("<br>Es ist keine Datenbank geöffnet. "
                                                                        "Öffnen oder erstellen Sie eine Datenbank "
                                                                        "über das Menü „Datei“.")),
                     qPrintable(prompt.seen().first()));
            // openCancelled tells a stop by the user apart from a plain failure to open.
            QVERIFY(db.openCancelled());
            QVERIFY(!db.isOpen());
        } else {
            QVERIFY2(prompt.seen().size() == 1 && prompt.seen().first().startsWith(QStringLiteral("Sportler Daten|")),
                     qPrintable(prompt.seen().join(QLatin1Char('\n'))));
            GemoDBResult marked;
            // Every row, including the single far-apart ids, must carry the athlete mark 'A', and
            // the total row count must equal the computed count.
            QVERIFY(db.query("SELECT COUNT(*) FROM sportler WHERE Attributes = 'A';", &marked));
            QCOMPARE(marked.rows.value(0).value(0).toInt(), count);
            QCOMPARE(db.count("sportler"), count);
        }
    }
    // Only the stopped row goes on to check the file and open it a second time.
    if (!stopped)
        return;
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == before);
    file.close();
    // The missing "-journal" file next to the database shows that the stopped transaction was
    // rolled back fully and left nothing pending for the next open.
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    // Not stopped, the next open upgrades the file.
    prompt.cancelProgressAtStep(0);
    prompt.clearSeen();
    AddressDB db;
    QVERIFY(db.open(path, false));
    // The count takes the WHERE text as a second argument. All persons must be marked after this
    // second open.
    QCOMPARE(db.count("sportler", "WHERE Attributes = 'A'"), count);
}

void TestAddressDB::fileOfAnotherTypeIsRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("found");
    // The first row has a Descriptor with a different type number and a table foreign to the
    // address file. The second row has no Descriptor at all. Both must be refused with the name of
    // the foreign table found.
    QTest::newRow("application database 202201")
        << QStringList{QString::fromLatin1(GemoDB::Descriptor::tableDefinition()),
                       QStringLiteral("INSERT INTO Descriptor VALUES ( 202201, \"\", \"\", \"\" );"),
                       QStringLiteral("CREATE TABLE TeskTeams ( ID INTEGER PRIMARY KEY );")}
        << QString::fromUtf8("Die Tabelle „TeskTeams“ stammt nicht von diesem Programm.");
    QTest::newRow("another program's file")
        << QStringList{QStringLiteral("CREATE TABLE songs ( title TEXT );")}
        << QString::fromUtf8("Die Tabelle „songs“ stammt nicht von diesem Programm.");
}

void TestAddressDB::fileOfAnotherTypeIsRefused()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, found);
    // The data tag puts spaces and "<b>" into the path, so the prompt must HTML-escape it, as the
    // comparison below checks.
    const QString path = dbPath(QStringLiteral("other_<b> %1").arg(QTest::currentDataTag()));
    writeRawFile(path, statements);

    testsupport::RecordingPrompt prompt;
    LogCapture log;
    AddressDB db;
    QSignalSpy newDb(&db, &GemoDB::newDB);
    QVERIFY(!db.open(path, false));
    // lastError joins the two sentences with a newline, while the prompt joins them with <br>.
    QCOMPARE(db.lastError(), QStringLiteral("Dies ist keine Datenbank vom erforderlichen Typ!\n") + found);
    QVERIFY(log.contains(QStringLiteral("Dies ist keine Datenbank vom erforderlichen Typ!")));
    QCOMPARE(prompt.seen().size(), 1);
    QCOMPARE(prompt.seen().first(),
             QStringLiteral("Dufa - Qt|") + path.toHtmlEscaped()
                 + QStringLiteral("<br>Dies ist keine Datenbank vom erforderlichen Typ!<br>") + found);
    // newDB is still emitted once, even for a file that is then refused.
    QCOMPARE(newDb.count(), 1);
    QVERIFY(!db.isOpen()); // its type number is not the expected 940829

    // Nothing of the address tables was written into the foreign file.
    GemoDB raw;
    QVERIFY(raw.open(path, false));
    // Neither the club table nor the name table may have been created in the refused file.
    QVERIFY(!raw.tableExists(QStringLiteral("vereine")));
    QVERIFY(!raw.tableExists(QStringLiteral("namen")));
}

void TestAddressDB::clubStoredReadAndRemoved()
{
    QSignalSpy changed(m_db, &AddressDB::signalVereinChanged);
    QSignalSpy removed(m_db, &AddressDB::signalVereinRemoved);

    Club c = club(QStringLiteral("RV Blau & Weiß"));
    c.number = QStringLiteral("0815");
    c.contact.setName(QStringLiteral("Meier, Hans"));
    c.contact.setPostcode(QStringLiteral("80331"));
    c.contact.setCity(QStringLiteral("München"));
    c.contact.setStreet(QStringLiteral("Hauptstr. 1"));
    c.contact.setPhone(QStringLiteral("089 1"));
    c.contact.setEmail(QStringLiteral("hans@rv.de"));
    c.contact.setFax(QStringLiteral("089 2"));
    // The size 20 includes the terminating NUL of the literal: 8 header bytes and 11 text
    // characters make 19, plus one. So the logo must round-trip binary bytes, a zero byte among
    // them.
    c.logo = QByteArray("\x89PNG\r\n\x1a\n logo bytes", 20);
    // The insert returns the new id and also writes it into c.id; the signal carries the same id.
    const int id = m_db->insertVerein(c);
    QVERIFY(id > 0);
    QCOMPARE(c.id, id);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), id);

    Club back;
    QVERIFY(m_db->getVerein(back, id));
    QCOMPARE(back.id, id);
    // "&" comes back as "+", the form in which texts are stored.
    QCOMPARE(back.name, QStringLiteral("RV Blau + Weiß")); // stored in its safe form
    QCOMPARE(back.federation, QStringLiteral("BAY"));
    QCOMPARE(back.nation, QStringLiteral("GER"));
    QCOMPARE(back.number, QStringLiteral("0815"));
    QCOMPARE(back.contact.firstName, QStringLiteral("Hans"));
    QCOMPARE(back.contact.lastName, QStringLiteral("Meier"));
    QCOMPARE(back.contact.postcode, QStringLiteral("80331"));
    QCOMPARE(back.contact.city, QStringLiteral("München"));
    QCOMPARE(back.contact.street, QStringLiteral("Hauptstr. 1"));
    QCOMPARE(back.contact.phone, QStringLiteral("089 1"));
    QCOMPARE(back.contact.email, QStringLiteral("hans@rv.de"));
    QCOMPARE(back.contact.fax, QStringLiteral("089 2"));
    // A club's contact reads back with the contact flag set.
    QVERIFY(back.contact.isContact());
    QCOMPARE(back.logo, c.logo);

    back.number = QStringLiteral("0816");
    QVERIFY(m_db->updateVerein(back));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toInt(), id);

    GemoDBList<Club> all;
    // A null filter lists every club, here only the one stored.
    QVERIFY(m_db->getVereine(all, nullptr, 1));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().number, QStringLiteral("0816"));

    QVERIFY(m_db->removeVerein(id));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toInt(), id);
    QVERIFY(!m_db->getVerein(back, id));
    // A removal emits only the removed signal; the changed count stays at 2.
    QCOMPARE(changed.count(), 2);
}

void TestAddressDB::clubWithPersonsIsNotRemoved()
{
    Club c = club(QStringLiteral("RV Nord"));
    const int clubId = m_db->insertVerein(c);
    Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Meier"), clubId);
    QVERIFY(m_db->insertAthlete(a) > 0);

    QSignalSpy removed(m_db, &AddressDB::signalVereinRemoved);
    // The removal is refused while a person still refers to the club. The club row stays readable,
    // and no removed signal is emitted.
    QVERIFY(!m_db->removeVerein(clubId));
    QCOMPARE(m_db->lastError(), QStringLiteral("Dem Verein sind noch Sportler zugeordnet!"));
    QVERIFY(m_db->getVerein(c, clubId));
    // An id of 0 is refused with the index message before any lookup.
    QVERIFY(!m_db->removeVerein(0));
    QCOMPARE(m_db->lastError(), QStringLiteral("Der angegebene Index ist ungültig (<=0)."));
    QCOMPARE(removed.count(), 0);

    // Once the person has gone the club can go.
    QVERIFY(m_db->removeSportler(a.id));
    QVERIFY(m_db->removeVerein(clubId));
    QCOMPARE(removed.count(), 1);
}

void TestAddressDB::personStoredReadAndRemoved()
{
    QSignalSpy changed(m_db, &AddressDB::signalSportlerChanged);
    QSignalSpy removed(m_db, &AddressDB::signalSportlerRemoved);

    Athlete anna = person(QStringLiteral("Anna"), QStringLiteral("Meier"), 3);
    Athlete carl = person(QStringLiteral("Carl"), QStringLiteral("Berg"), 3);
    // This person has the commissaire role only, so athlete lists leave them out.
    carl.attributes = Athlete::RoleCommissaire;
    Athlete rita = person(QStringLiteral("Rita"), QStringLiteral("Zorn"), 4);
    // This person has two roles and appears in both the athlete list and the responsible list.
    rita.attributes = Athlete::RoleResponsible | Athlete::RoleAthlete;
    for (Athlete* a : {&anna, &carl, &rita})
        QVERIFY(m_db->insertAthlete(*a) > 0);
    QCOMPARE(changed.count(), 3);
    // The second insert, the commissaire, produced the second change signal, in the order of the
    // inserts.
    QCOMPARE(changed.at(1).first().toInt(), carl.id);

    Athlete back;
    QVERIFY(m_db->getAthlete(back, anna.id));
    QCOMPARE(back.firstName, QStringLiteral("Anna"));
    QCOMPARE(back.lastName, QStringLiteral("Meier"));
    QCOMPARE(back.clubId, 3);
    QCOMPARE(back.birthDate, QDate(1990, 6, 15));
    QCOMPARE(back.gender, 2);
    QCOMPARE(back.nation, QStringLiteral("GER"));

    GemoDBList<Athlete> list;
    // Only persons with the athlete role are listed: two of the three. "Meier" sorts before
    // "Zorn".
    QVERIFY(m_db->getAthletes(list, nullptr, 1));
    QCOMPARE(list.size(), 2); // Anna and Rita, by last name
    QCOMPARE(list.first().id, anna.id);
    QCOMPARE(list.last().id, rita.id);
    // The same list is reused; each call replaces its contents.
    QVERIFY(m_db->getCommissaires(list, nullptr, 0));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, carl.id);
    QVERIFY(m_db->getResponsibles(list, nullptr, 0));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, rita.id);
    Athlete filter;
    filter.clubId = 3;
    // The filter selects club 3, which holds the commissaire and the first athlete. "Berg" sorts
    // before "Meier", so the commissaire comes first.
    QVERIFY(m_db->getPersons(list, &filter, 1));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.first().id, carl.id);

    anna.setCity(QStringLiteral("Köln"));
    QVERIFY(m_db->updateAthlete(anna));
    // An update emits a changed signal carrying the person's id.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().first().toInt(), anna.id);

    QVERIFY(m_db->removeSportler(carl.id));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toInt(), carl.id);
    QVERIFY(!m_db->getAthlete(back, carl.id));
}

void TestAddressDB::competitionStoredReadAndRemoved()
{
    QSignalSpy changed(m_db, &AddressDB::signalWettkampfChanged);
    QSignalSpy removed(m_db, &AddressDB::signalWettkampfRemoved);

    Competition c;
    c.date = QDate(2016, 5, 14);
    // The double quotes in the place come back below as single quotes, the stored form.
    c.place = QStringLiteral("Köln \"Süd\"");
    c.organizer = QStringLiteral("RV Köln");
    c.name = QStringLiteral("Pokal");
    const int id = m_db->insertCompetition(c);
    QVERIFY(id > 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), id);

    Competition back;
    QVERIFY(m_db->getCompetition(back, id));
    QCOMPARE(back.id, id);
    QCOMPARE(back.date, QDate(2016, 5, 14));
    QCOMPARE(back.place, QStringLiteral("Köln 'Süd'"));
    QCOMPARE(back.organizer, QStringLiteral("RV Köln"));
    QCOMPARE(back.name, QStringLiteral("Pokal"));

    back.name = QStringLiteral("Großer Pokal");
    QVERIFY(m_db->updateCompetition(back));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toInt(), id);

    QVERIFY(m_db->removeWettkampf(id));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toInt(), id);
    QList<Competition> all;
    // After the removal, a null filter lists no competitions at all.
    QVERIFY(m_db->getCompetitions(all, nullptr));
    QVERIFY(all.isEmpty());
}

void TestAddressDB::nameIconStoredAndRemoved()
{
    Federations federations;
    // The name/icon rows go into the table that this Federations object creates, and the signals
    // name that table.
    QVERIFY(federations.ensureTable(m_db));
    QSignalSpy changed(m_db, &AddressDB::signalNameIconChanged);
    QSignalSpy removed(m_db, &AddressDB::signalNameIconRemoved);

    Federations entry;
    entry.setName(QStringLiteral("XYZ"));
    entry.setLongName(QStringLiteral("Neuland"));
    entry.icon = QByteArray("icon");
    const int id = m_db->insertNameIcon(entry);
    QVERIFY(id > 0);
    QCOMPARE(changed.count(), 1);
    // The signal carries the whole NameIcon value, with its id, name and table, not just an id.
    const NameIcon sent = changed.first().first().value<NameIcon>();
    QCOMPARE(sent.id, id);
    QCOMPARE(sent.name, QStringLiteral("XYZ"));
    QCOMPARE(sent.table, QStringLiteral("Federations"));

    entry.setLongName(QStringLiteral("Neues Land"));
    QVERIFY(m_db->updateNameIcon(entry));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().value<NameIcon>().longName, QStringLiteral("Neues Land"));

    // A successful removal resets entry.id to 0 in the caller's object.
    QVERIFY(m_db->removeNameIcon(entry));
    QCOMPARE(entry.id, 0);
    QCOMPARE(removed.count(), 1);
    const NameIcon gone = removed.first().first().value<NameIcon>();
    // The removed signal still carries the old id and the updated long name, taken before the
    // reset.
    QCOMPARE(gone.id, id); // the copy taken before the entry was cleared
    QCOMPARE(gone.longName, QStringLiteral("Neues Land"));

    // With id 0 both calls fail. The update message has the method prefix; the removal message has
    // none. No further signals are emitted.
    QVERIFY(!m_db->removeNameIcon(entry));
    QCOMPARE(m_db->lastError(), QStringLiteral("Der angegebene Index ist ungültig (<=0)."));
    QVERIFY(!m_db->updateNameIcon(entry));
    QCOMPARE(m_db->lastError(),
             QStringLiteral("updateNameIcon(): Der angegebene Index ist ungültig (<=0)."));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(removed.count(), 1);
}

void TestAddressDB::namesStoredReadAndRemoved()
{
    QSignalSpy changed(m_db, &AddressDB::signalNameChanged);
    QSignalSpy removed(m_db, &AddressDB::signalNameRemoved);

    // The constructor trims the text, collapses runs of spaces and turns "&" into "+". It also
    // turns a negative id into 0, as the next two checks show.
    NameEntry zorn(QStringLiteral("  Zorn   & Co "), 5);
    NameEntry abel(QStringLiteral("Abel"), -2);
    QCOMPARE(zorn.name, QStringLiteral("Zorn + Co"));
    QCOMPARE(abel.id, 0);
    const int zornId = m_db->insertName(zorn);
    QVERIFY(zornId > 0);
    // The given id 5 is ignored; the insert makes a new row with its own id.
    QVERIFY(zornId != 5); // an insert always makes a new row
    QVERIFY(m_db->insertName(abel) > 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.first().first().toInt(), zornId);

    QList<NameEntry> names;
    QVERIFY(m_db->getNamen(names));
    QCOMPARE(names.size(), 2);
    // The list is ordered by name, so "Abel" comes first.
    QCOMPARE(names.first().name, QStringLiteral("Abel")); // ordered by name
    QCOMPARE(names.last().id, zornId);

    zorn.name = QStringLiteral("Zorn GmbH");
    // This succeeds and the signal carries zornId, so insertName must have replaced the 5 in the
    // object with the new row's id.
    QVERIFY(m_db->updateName(zorn));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.last().first().toInt(), zornId);
    NameEntry fresh(QStringLiteral("Neu"), 0);
    // An entry with id 0 is refused with the prefixed index message and emits nothing.
    QVERIFY(!m_db->updateName(fresh));
    QCOMPARE(m_db->lastError(), QStringLiteral("updateName(): Der angegebene Index ist ungültig (<=0)."));
    QCOMPARE(changed.count(), 3);

    QVERIFY(m_db->removeName(zornId));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toInt(), zornId);
    QVERIFY(m_db->getNamen(names));
    QCOMPARE(names.size(), 1);
}

void TestAddressDB::failuresEmitNothingAndKeepTheReason()
{
    Club c = club(QStringLiteral("RV Süd"));
    const int clubId = m_db->insertVerein(c);
    Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Meier"), clubId);
    // The return values are not checked; these rows only give the read-only part something to
    // update.
    m_db->insertAthlete(a);
    Competition event;
    event.name = QStringLiteral("Cup");
    m_db->insertCompetition(event);

    QSignalSpy clubs(m_db, &AddressDB::signalVereinChanged);
    QSignalSpy persons(m_db, &AddressDB::signalSportlerChanged);
    QSignalSpy events(m_db, &AddressDB::signalWettkampfChanged);

    // Without an id the record refuses, and the text names that reason.
    Club newClub = club(QStringLiteral("RV Neu"));
    // An update without an id is refused before the engine is asked. Each method puts its own name
    // in front of the index message.
    QVERIFY(!m_db->updateVerein(newClub));
    QCOMPARE(m_db->lastError(),
             QStringLiteral("updateVerein(): Der angegebene Index ist ungültig (<=0)."));
    Athlete newPerson;
    QVERIFY(!m_db->updateAthlete(newPerson));
    QCOMPARE(m_db->lastError(),
             QStringLiteral("updateAthlete(): Der angegebene Index ist ungültig (<=0)."));
    Competition newEvent;
    QVERIFY(!m_db->updateCompetition(newEvent));
    QCOMPARE(m_db->lastError(),
             QStringLiteral("updateCompetition(): Der angegebene Index ist ungültig (<=0)."));

    // On a file opened read-only the engine's refusal is the reason, never "Ok".
    const QString path = m_db->fileName();
    m_db->close();
    // Reopened read-only. Each update then fails with the engine's refusal text, prefixed by the
    // method name.
    QVERIFY(m_db->open(path, true));
    QVERIFY(m_db->writeProtected());
    const QString refused = QStringLiteral("Die Datenbank ist Zugriffgeschützt.");
    QVERIFY(!m_db->updateVerein(c));
    QCOMPARE(m_db->lastError(), QStringLiteral("updateVerein(): ") + refused);
    QVERIFY(!m_db->updateAthlete(a));
    QCOMPARE(m_db->lastError(), QStringLiteral("updateAthlete(): ") + refused);
    QVERIFY(!m_db->updateCompetition(event));
    QCOMPARE(m_db->lastError(), QStringLiteral("updateCompetition(): ") + refused);
    Club another = club(QStringLiteral("RV West"));
    // A refused insert returns -1 instead of an id.
    QCOMPARE(m_db->insertVerein(another), -1);
    Athlete anotherPerson = person(QStringLiteral("Bea"), QStringLiteral("Kern"), clubId);
    QCOMPARE(m_db->insertAthlete(anotherPerson), -1);
    Competition anotherEvent;
    QCOMPARE(m_db->insertCompetition(anotherEvent), -1);
    // After the insert, the refusal text stands without a prefix.
    QCOMPARE(m_db->lastError(), refused);

    // None of the failures above emitted a changed signal.
    QCOMPARE(clubs.count(), 0);
    QCOMPARE(persons.count(), 0);
    QCOMPARE(events.count(), 0);
}

void TestAddressDB::removalFailureKeepsEngineReason()
{
    Club c = club(QStringLiteral("RV Ost"));
    const int clubId = m_db->insertVerein(c);
    // The person has club 0, so removing the club is not blocked by the person check, and the
    // refusal below comes from the engine.
    Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Meier"), 0);
    m_db->insertAthlete(a);
    Competition event;
    m_db->insertCompetition(event);
    Nations nations;
    QVERIFY(nations.ensureTable(m_db));
    // The entry is looked up by its short name; an id above 0 shows that the table holds it after
    // ensureTable.
    Nations ger(m_db, QStringLiteral("GER"));
    QVERIFY(ger.id > 0);

    const QString path = m_db->fileName();
    m_db->close();
    QVERIFY(m_db->open(path, true));
    // The spies are created after the reopen, so they see only what the read-only object emits.
    QSignalSpy persons(m_db, &AddressDB::signalSportlerRemoved);
    QSignalSpy clubs(m_db, &AddressDB::signalVereinRemoved);
    QSignalSpy events(m_db, &AddressDB::signalWettkampfRemoved);
    QSignalSpy icons(m_db, &AddressDB::signalNameIconRemoved);
    const QString refused = QStringLiteral("Die Datenbank ist Zugriffgeschützt.");

    QVERIFY(!m_db->removeSportler(a.id));
    QCOMPARE(m_db->lastError(), refused);
    QVERIFY(!m_db->removeVerein(clubId));
    QCOMPARE(m_db->lastError(), refused);
    QVERIFY(!m_db->removeWettkampf(event.id));
    QCOMPARE(m_db->lastError(), refused);
    QVERIFY(!m_db->removeNameIcon(ger));
    QCOMPARE(m_db->lastError(), refused);
    // A failed removal keeps the id; only a successful one resets it to 0.
    QVERIFY(ger.id > 0); // a failed removal leaves the entry as it was
    // With id 0 the index message is reported rather than the engine's refusal, even on a
    // read-only file.
    QVERIFY(!m_db->removeSportler(0));
    QCOMPARE(m_db->lastError(), QStringLiteral("Der angegebene Index ist ungültig (<=0)."));
    QVERIFY(!m_db->removeWettkampf(0));
    QCOMPARE(m_db->lastError(), QStringLiteral("Der angegebene Index ist ungültig (<=0)."));

    // The name list and the name/icon tables fail alike, without a signal.
    QSignalSpy names(m_db, &AddressDB::signalNameChanged);
    QSignalSpy namesRemoved(m_db, &AddressDB::signalNameRemoved);
    QSignalSpy iconsChanged(m_db, &AddressDB::signalNameIconChanged);
    NameEntry entry(QStringLiteral("Neu"), 0);
    // A name insert on a read-only file returns -1, like the other inserts.
    QCOMPARE(m_db->insertName(entry), -1);
    entry.id = 1;
    QVERIFY(!m_db->updateName(entry));
    QCOMPARE(m_db->lastError(), refused);
    QVERIFY(!m_db->removeName(1));
    QCOMPARE(m_db->lastError(), refused);
    Nations added;
    added.setName(QStringLiteral("ZZZ"));
    QCOMPARE(m_db->insertNameIcon(added), -1);
    // updateNameIcon puts its method prefix in front of the engine refusal.
    QVERIFY(!m_db->updateNameIcon(ger));
    QCOMPARE(m_db->lastError(), QStringLiteral("updateNameIcon(): ") + refused);

    // No signal of any kind was emitted by these failures.
    QCOMPARE(persons.count(), 0);
    QCOMPARE(clubs.count(), 0);
    QCOMPARE(events.count(), 0);
    QCOMPARE(icons.count(), 0);
    QCOMPARE(names.count(), 0);
    QCOMPARE(namesRemoved.count(), 0);
    QCOMPARE(iconsChanged.count(), 0);
}

void TestAddressDB::joinSportler_data()
{
    // The rows run on the empty fixture file, so the ids need no stored persons. The return value
    // is the id kept, or -1.
    QTest::addColumn<int>("id1");
    QTest::addColumn<int>("id2");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("removedId"); // 0: nothing removed
    // Equal ids are kept as they are, and nothing is removed.
    QTest::newRow("same") << 7 << 7 << 7 << 0;
    QTest::newRow("first empty") << 0 << 5 << 5 << 0;
    // With both ids 0 there is nothing to keep, and the join returns -1.
    QTest::newRow("both empty") << 0 << 0 << -1 << 0;
    QTest::newRow("second empty") << 6 << 0 << 6 << 0;
    // With two positive ids the lower one is kept and the higher one is removed, in whichever
    // order they are passed.
    QTest::newRow("higher removed") << 12 << 5 << 5 << 12;
    QTest::newRow("higher second") << 5 << 12 << 5 << 12;
    // A negative id counts as higher than any positive one, so it is the one removed.
    QTest::newRow("provisional counts higher") << -2 << 5 << 5 << -2;
}

void TestAddressDB::joinSportler()
{
    QFETCH(int, id1);
    QFETCH(int, id2);
    QFETCH(int, kept);
    QFETCH(int, removedId);
    QSignalSpy removed(m_db, &AddressDB::signalSportlerRemoved);
    LogCapture log;
    QCOMPARE(m_db->joinSportler(id1, id2), kept);
    if (removedId) {
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().toInt(), removedId);
        // A removal is logged with the id being removed before the signal reports it.
        QVERIFY(log.contains(QStringLiteral("doing joinSportler removing ID=%1").arg(removedId)));
    } else {
        QCOMPARE(removed.count(), 0);
    }
    // The summary line is logged for every row, including the -1 result when both ids are 0.
    QVERIFY(log.contains(QStringLiteral("Sportler %1 + %2 joined to ID=%3").arg(id1).arg(id2).arg(kept)));
}

void TestAddressDB::joinSportlerFailureChangesNothing()
{
    Club c = club(QStringLiteral("RV Zwei"));
    const int clubId = m_db->insertVerein(c);
    Athlete first = person(QStringLiteral("Anna"), QStringLiteral("Beck"), clubId);
    Athlete second = person(QStringLiteral("Anna"), QStringLiteral("Beck"), clubId);
    const int kept = m_db->insertAthlete(first);
    const int twin = m_db->insertAthlete(second);
    // The second copy gets the higher id, so it is the one that a join removes.
    QVERIFY(kept > 0 && twin > kept);
    // The trigger aborts every delete on sportler, which makes the removal step of the join fail.
    QVERIFY(m_db->exec("CREATE TRIGGER blocked BEFORE DELETE ON sportler "
                       "BEGIN SELECT RAISE(ABORT, 'blocked'); END;"));
    QSignalSpy removed(m_db, &AddressDB::signalSportlerRemoved);

    // The higher id is passed first; the join still reports -1 because the delete failed.
    QCOMPARE(m_db->joinSportler(twin, kept), -1);
    // lastError carries the engine's abort message from the trigger.
    QVERIFY2(m_db->lastError().contains(QStringLiteral("blocked")), qPrintable(m_db->lastError()));
    // The join's transaction has ended; no transaction is left open after the failure.
    QVERIFY(!m_db->inTransaction());
    Athlete read;
    // Both persons are still stored, and no removed signal was emitted.
    QVERIFY(m_db->getAthlete(read, twin));
    QVERIFY(m_db->getAthlete(read, kept));
    QCOMPARE(removed.count(), 0);
}

void TestAddressDB::contactPersonByNegativeId()
{
    Club c = club(QStringLiteral("RV Drei"));
    c.nation = QStringLiteral("AUT");
    c.contact.setName(QStringLiteral("Berg, Carla"));
    c.contact.setEmail(QStringLiteral("carla@rv.at"));
    const int clubId = m_db->insertVerein(c);

    Athlete contact;
    // A negative id -N reads club N's contact as a person. Its nation and its club id come from
    // the club.
    QVERIFY(m_db->getPerson(contact, -clubId));
    QCOMPARE(contact.lastName, QStringLiteral("Berg"));
    QCOMPARE(contact.firstName, QStringLiteral("Carla"));
    QCOMPARE(contact.email, QStringLiteral("carla@rv.at"));
    QVERIFY(contact.isContact());
    QCOMPARE(contact.clubId, clubId);
    QCOMPARE(contact.nation, QStringLiteral("AUT"));

    // Id 0 names no person and fails.
    QVERIFY(!m_db->getPerson(contact, 0));
    Athlete none;
    QVERIFY(!m_db->getPerson(none, -99));
    // Even when the lookup fails, the passed Athlete ends up marked as a contact and has no name.
    QVERIFY(none.isContact());
    QVERIFY(none.lastName.isEmpty());
}

void TestAddressDB::expandedAthleteCarriesClub()
{
    Club c = club(QStringLiteral("RV Vier"));
    const int clubId = m_db->insertVerein(c);
    Athlete member = person(QStringLiteral("Anna"), QStringLiteral("Meier"), clubId);
    Athlete loner = person(QStringLiteral("Lena"), QStringLiteral("Solo"), 0);
    m_db->insertAthlete(member);
    m_db->insertAthlete(loner);

    ExpandedAthlete e;
    // The club's name and federation are filled in alongside the person's fields.
    QVERIFY(m_db->getExpandedAthlete(e, member.id));
    QCOMPARE(e.clubName, QStringLiteral("RV Vier"));
    QCOMPARE(e.clubFederation, QStringLiteral("BAY"));
    ExpandedAthlete alone;
    // A person without a club makes the call return false, but the person's own fields are still
    // read.
    QVERIFY(!m_db->getExpandedAthlete(alone, loner.id));
    QCOMPARE(alone.firstName, QStringLiteral("Lena")); // the person is read all the same
    QVERIFY(alone.clubName.isEmpty());
}

void TestAddressDB::portablePersonRoundTrip()
{
    Club c = club(QStringLiteral("RV Blau"));
    const int clubId = m_db->insertVerein(c);
    Club other = club(QStringLiteral("RV Rot"));
    m_db->insertVerein(other);
    Athlete anna = person(QStringLiteral("Anna"), QStringLiteral("Meier"), clubId);
    Athlete namesake = person(QStringLiteral("Anna"), QStringLiteral("Meier"), other.id);
    m_db->insertAthlete(anna);
    m_db->insertAthlete(namesake);

    const QString text = m_db->portablePerson(anna.id);
    // The text is "last, first|club name".
    QCOMPARE(text, QStringLiteral("Meier, Anna|RV Blau"));
    QCOMPARE(m_db->personFromPortable(text), anna.id);
    // Two persons with the same name differ only by club, and the club part picks the right one.
    QCOMPARE(m_db->personFromPortable(QStringLiteral("Meier, Anna|RV Rot")), namesake.id);

    // A club's contact is written as the club name alone and resolves back to the negative club
    // id.
    const QString contact = m_db->portablePerson(-clubId);
    QCOMPARE(contact, QStringLiteral("RV Blau"));
    QCOMPARE(m_db->personFromPortable(contact), -clubId);
    // Spaces are trimmed and collapsed before the club name is matched.
    QCOMPARE(m_db->personFromPortable(QStringLiteral("  RV   Blau ")), -clubId);
}

void TestAddressDB::portablePersonEdgeCases()
{
    Club c = club(QStringLiteral("RV Blau"));
    const int clubId = m_db->insertVerein(c);
    Club other = club(QStringLiteral("RV Rot"));
    m_db->insertVerein(other);
    Athlete loner = person(QStringLiteral("Lena"), QStringLiteral("Solo"), 0);
    m_db->insertAthlete(loner);

    const QString text = m_db->portablePerson(loner.id);
    // Without a club the text ends with an empty club part, and it does not resolve back: the
    // result is 0.
    QCOMPARE(text, QStringLiteral("Solo, Lena|"));
    QCOMPARE(m_db->personFromPortable(text), 0);
    // Id 0 gives an empty text.
    QCOMPARE(m_db->portablePerson(0), QString());
    // Three parts, an unknown person and an unknown club all give 0.
    QCOMPARE(m_db->personFromPortable(QStringLiteral("a|b|RV Blau")), 0);
    QCOMPARE(m_db->personFromPortable(QStringLiteral("Nobody, No|RV Blau")), 0);
    QCOMPARE(m_db->personFromPortable(QStringLiteral("RV Grün")), 0);
    // A quote or a column name in the text is only a name.
    QCOMPARE(m_db->personFromPortable(QStringLiteral("Name")), 0);
    QCOMPARE(m_db->personFromPortable(QStringLiteral("x' OR '1'='1")), 0);
    Q_UNUSED(clubId);
}


// Texts from imports and the user that look like SQL are stored as they are
// (in their sqlSafe form) and, as filters, find only their own rows.
void TestAddressDB::outsideTextsStayValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("always true") << "x' OR '1'='1" << "x' OR '1'='1";
    // Stored safely, the double quote becomes a single quote and each semicolon a comma.
    QTest::newRow("drop table") << "a\"; DROP TABLE vereine; --" << "a', DROP TABLE vereine, --";
    QTest::newRow("column name") << "Name" << "Name";
    QTest::newRow("id column") << "ID" << "ID";
    QTest::newRow("placeholder") << "?" << "?";
    QTest::newRow("wildcard") << "%" << "%";
}

void TestAddressDB::outsideTextsStayValues()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const QString other = QStringLiteral("RV Nord");

    // Clubs: name and number.
    Club own = club(text);
    own.number = text;
    Club neighbour = club(other);
    neighbour.number = QStringLiteral("17");
    QVERIFY(m_db->insertVerein(own) > 0);
    QVERIFY(m_db->insertVerein(neighbour) > 0);
    // The update stores the same texts again, so the stored form is checked on both the insert
    // path and the update path.
    QVERIFY(m_db->updateVerein(own));
    // Pass 0 filters by name and pass 1 by number. Each must find only the club holding the text.
    for (int field = 0; field < 2; ++field) {
        Club filter;
        (field == 0 ? filter.name : filter.number) = text;
        GemoDBList<Club> clubs;
        QVERIFY(m_db->getVereine(clubs, &filter, 1));
        QCOMPARE(clubs.size(), 1);
        QCOMPARE(clubs.first().id, own.id);
        QCOMPARE(clubs.first().name, stored);
        QCOMPARE(clubs.first().number, stored);
    }

    // Persons: first and last name.
    Athlete person1 = person(text, text, own.id);
    Athlete person2 = person(other, other, own.id);
    QVERIFY(m_db->insertAthlete(person1) > 0);
    QVERIFY(m_db->insertAthlete(person2) > 0);
    Athlete personFilter;
    personFilter.setFirstName(text);
    personFilter.setLastName(text);
    GemoDBList<Athlete> persons;
    QVERIFY(m_db->getAthletes(persons, &personFilter, 0));
    QCOMPARE(persons.size(), 1);
    QCOMPARE(persons.first().id, person1.id);
    QCOMPARE(persons.first().firstName, stored);
    QCOMPARE(persons.first().lastName, stored);

    // Competition events: place, organiser and name.
    Competition event;
    event.place = event.organizer = event.name = text;
    Competition otherEvent;
    otherEvent.place = otherEvent.organizer = otherEvent.name = other;
    QVERIFY(m_db->insertCompetition(event) > 0);
    QVERIFY(m_db->insertCompetition(otherEvent) > 0);
    QList<Competition> events;
    // The stored event itself serves as the filter, with all three text fields set to the text.
    QVERIFY(m_db->getCompetitions(events, &event));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().id, event.id);
    QCOMPARE(events.first().place, stored);
    QCOMPARE(events.first().organizer, stored);
    QCOMPARE(events.first().name, stored);

    // Name lists with icons: the short name.
    Federations federations;
    QVERIFY(federations.ensureTable(m_db));
    Federations entry;
    entry.setName(text);
    entry.setLongName(text);
    Federations otherEntry;
    otherEntry.setName(other);
    QVERIFY(m_db->insertNameIcon(entry) > 0);
    QVERIFY(m_db->insertNameIcon(otherEntry) > 0);
    GemoDBList<NameIcon> icons;
    // getList filters by the entry's short name and must return only that entry.
    QVERIFY(federations.getList(m_db, icons, &entry));
    QCOMPARE(icons.size(), 1);
    QCOMPARE(icons.first().id, entry.id);
    QCOMPARE(icons.first().longName, stored);

    // The plain name list.
    NameEntry name(text, 0);
    QVERIFY(m_db->insertName(name) > 0);
    QList<NameEntry> names;
    // The file is new for each row, so the name list holds only this one entry.
    QVERIFY(m_db->getNamen(names));
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.first().name, stored);

    // Nothing else was touched.
    QCOMPARE(m_db->count("vereine"), 2);
    QCOMPARE(m_db->count("sportler"), 2);
    QCOMPARE(m_db->count("wettkampf"), 2);
}

// The test class is run through the shared helper with the program's arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestAddressDB>(argc, argv); }
#include "test_addressdb.moc"
