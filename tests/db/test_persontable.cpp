/*
 * Qt Test cases for the athlete table "sportler": persons are written through Athlete::insert and
 * update, read back through getAthlete, getAthletes and the row helpers, and their stored cells
 * are inspected with raw SQL through GemoDB. Each test gets its own database file from init and
 * creates or hand-builds the table itself, often dropping it midway to see how each call reports
 * an engine failure. The upgrade tests build the older twelve-column layout from oldColumns12 plus
 * extra columns. They then check upgradeSportlerTable's ALTER log lines, the roles note recorded
 * by RecordingPrompt and the final eighteen columns. LogCapture is used to read the exact SELECT
 * statements getAthletes logs.
 */
#include "test_person.h"

#include "db/athlete.h"
#include "db/gemodb.h"
#include "db/gemodblist.h"
#include "db/persontable.h"
#include "logcapture.h"
#include "recordingprompt.h"

#include <QDir>

namespace {

// Builds an unsaved person with only names, club and role bits set; roles defaults to 1, the bit
// getAthletes looks up as the letter A, so a bare call gives every test the same kind of person.
Athlete makeAthlete(const QString& first, const QString& last, int club, int roles = 1)
{
    Athlete a;
    a.setFirstName(first);
    a.setLastName(last);
    a.clubId = club;
    a.attributes = roles;
    return a;
}

// Counts rows through GemoDB rather than through getAthletes, so row-count checks do not depend on
// the reading code under test.
int rowCount(GemoDB* db)
{
    return db->count("sportler");
}

// Column names as the engine reports the table's layout, in table order; the upgrade tests compare
// this list whole, so the order of the columns matters.
QStringList columnsOf(GemoDB* db)
{
    GemoDBResult layout;
    db->tableLayout("sportler", &layout);
    return layout.columnNames;
}

// Last names in list order; the checks with order 0 compare against fixed lists and so rely on
// rows coming back in insertion order.
QStringList lastNames(const GemoDBList<Athlete>& list)
{
    QStringList names;
    for (const Athlete& a : list)
        names << a.lastName;
    return names;
}

// The twelve columns in the order older files hold them, without Nation, Language, POC,
// EmergencyPhone, Attributes or Fax; tests create the table from it, sometimes with columns
// appended, to feed the upgrade and to give the reader rows shorter than the current eighteen.
const char* const oldColumns12 =
    "Verein INTEGER,ID INTEGER PRIMARY KEY,Jahrgang INTEGER,Lizense VARCHAR(12),"
    "Vorname VARCHAR(32),Nachname  VARCHAR(32),m_w CHAR,PLZ VARCHAR(10),Ort VARCHAR(32),"
    "Str VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64)";

} // namespace

void TestPerson::init()
{
    // The static counter gives every test function and every data row its own file name within one
    // run, so a table created or dropped by one test is not seen by the next.
    static int counter = 0;
    m_dbPath = QDir::current().absoluteFilePath(QStringLiteral("persons_%1.ldb").arg(++counter));
    m_db.reset(new GemoDB);
    QVERIFY(m_db->open(m_dbPath, false));
}

void TestPerson::cleanup()
{
    // Releasing the database after every test means the next init starts from a new GemoDB on a
    // new file.
    m_db.reset();
}

void TestPerson::everyFieldRoundTrips()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete a;
    a.clubId = 7;
    a.birthDate = QDate(1990, 6, 15);
    a.uciId = QStringLiteral("10012345678");
    a.setFirstName("Anna-Lena");
    a.setLastName("Meier");
    a.gender = 2;
    a.setPostcode("53111");
    a.setCity("Bonn");
    a.setStreet("Hauptstr. 1");
    a.setPhone("0228 123");
    a.setFax("0228 124");
    a.setEmail("anna@example.org");
    a.setNation("GER");
    a.setLanguage("de");
    a.setEmergencyContact("Paul Meier");
    a.setEmergencyPhone("0170 1");
    // 13 = 1 + 4 + 8; the raw check below shows it stored as the letters "ARF".
    a.attributes = 1 | 4 | 8;

    // insert returns the engine-assigned id and also writes it into the record.
    const int id = a.insert(m_db.get());
    QVERIFY(id >= 1);
    QCOMPARE(a.id, id);

    Athlete back;
    QVERIFY(getAthlete(m_db.get(), back, id));
    QCOMPARE(back.clubId, 7);
    QCOMPARE(back.id, id);
    QCOMPARE(back.birthDate, QDate(1990, 6, 15));
    QCOMPARE(back.uciId.text(), QStringLiteral("10012345678"));
    QCOMPARE(back.firstName, QStringLiteral("Anna-Lena"));
    QCOMPARE(back.lastName, QStringLiteral("Meier"));
    QCOMPARE(back.gender, 2);
    QCOMPARE(back.postcode, QStringLiteral("53111"));
    QCOMPARE(back.city, QStringLiteral("Bonn"));
    QCOMPARE(back.street, QStringLiteral("Hauptstr. 1"));
    QCOMPARE(back.phone, QStringLiteral("0228 123"));
    // The fax number is kept as well (in its own, last column).
    QCOMPARE(back.fax, QStringLiteral("0228 124"));
    QCOMPARE(back.email, QStringLiteral("anna@example.org"));
    QCOMPARE(back.nation, QStringLiteral("GER"));
    QCOMPARE(back.language, QStringLiteral("de"));
    QCOMPARE(back.emergencyContact, QStringLiteral("Paul Meier"));
    QCOMPARE(back.emergencyPhone, QStringLiteral("0170 1"));
    QCOMPARE(back.attributes, 13);
    QVERIFY(back.isEqual(a));
    // Nothing is validated or keyed while reading.
    QCOMPARE(int(back.errorFlags), 0);
    QVERIFY(back.firstNameKey.isEmpty());

    // The stored forms of the cells.
    GemoDBResult raw;
    // Gender 2 is stored as 'w', and the birth date as seconds since 1970 at noon of that day:
    // 1990-06-15 is 7470 days after 1970-01-01, so 7470 * 86400 + 43200 = 645451200.
    QVERIFY(m_db->query(QStringLiteral("SELECT m_w, Attributes, Fax, Jahrgang FROM sportler;"), &raw));
    QCOMPARE(raw.rows.size(), 1);
    QCOMPARE(raw.rows.first().at(0), QStringLiteral("w"));
    QCOMPARE(raw.rows.first().at(1), QStringLiteral("ARF"));
    QCOMPARE(raw.rows.first().at(2), QStringLiteral("0228 124"));
    QCOMPARE(raw.rows.first().at(3).toLongLong(), (QDate(1970, 1, 1).daysTo(QDate(1990, 6, 15))) * 86400 + 43200);
}

void TestPerson::missingAndEarlyBirthDates()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete none = makeAthlete("Ohne", "Datum", 1);
    Athlete early = makeAthlete("Alte", "Dame", 1);
    early.birthDate = QDate(1890, 5, 5); // before a 32-bit time can reach
    // Without a birth date insert writes Jahrgang 0 (see the statement checked in
    // insertAlwaysWritesANewRow), which reads back as an invalid date.
    const int noneId = none.insert(m_db.get());
    const int earlyId = early.insert(m_db.get());
    QVERIFY(noneId > 0 && earlyId > 0);

    Athlete back;
    QVERIFY(getAthlete(m_db.get(), back, noneId));
    QVERIFY(!back.birthDate.isValid());
    QCOMPARE(back.gender, 0); // stored as '?'
    QVERIFY(getAthlete(m_db.get(), back, earlyId));
    // 1890 lies before 1970 and before what a 32-bit time reaches, yet it still reads back as the
    // exact day.
    QCOMPARE(back.birthDate, QDate(1890, 5, 5));

    // Bare years and 0 as older files hold them.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE sportler SET Jahrgang = 1985 WHERE ID = %1;").arg(noneId)));
    QVERIFY(getAthlete(m_db.get(), back, noneId));
    QCOMPARE(back.birthDate, QDate(1985, 1, 1));
    // 0 reads back as no date, and an upper-case 'M' as gender 1.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE sportler SET Jahrgang = 0, m_w = 'M' WHERE ID = %1;").arg(noneId)));
    QVERIFY(getAthlete(m_db.get(), back, noneId));
    QVERIFY(!back.birthDate.isValid());
    QCOMPARE(back.gender, 1);
    // '?' is the unknown gender and reads back as 0.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE sportler SET m_w = '?' WHERE ID = %1;").arg(noneId)));
    QVERIFY(getAthlete(m_db.get(), back, noneId));
    QCOMPARE(back.gender, 0);
}

void TestPerson::insertAlwaysWritesANewRow()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete a = makeAthlete("Anna", "Meier", 1);
    const int first = a.insert(m_db.get());
    QVERIFY(first >= 1);
    // Club 1 comes first, then NULL for ID so that the engine assigns one, then Jahrgang 0 for the
    // missing birth date; the statement stays in a.sql after the call.
    QVERIFY(a.sql.startsWith(QStringLiteral("INSERT OR REPLACE INTO sportler VALUES ( 1, NULL, 0, ")));
    QVERIFY(a.sql.endsWith(QStringLiteral(" );")));

    // A record that has an id still becomes a second row.
    const int second = a.insert(m_db.get());
    QVERIFY(second > first);
    QCOMPARE(a.id, second);
    QCOMPARE(rowCount(m_db.get()), 2);

    // A refused statement leaves -1.
    QVERIFY(m_db->exec("DROP TABLE sportler;"));
    QCOMPARE(a.insert(m_db.get()), -1);
    // On failure the record's id is reset to -1 as well, not left at the earlier row's id.
    QCOMPARE(a.id, -1);
}

void TestPerson::updateRefusesRecordsWithoutId()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete stored = makeAthlete("Anna", "Meier", 1);
    QVERIFY(stored.insert(m_db.get()) > 0);
    // Both 0 and -1 count as no id: update refuses before building any statement, so sql keeps its
    // marker and lastError is set to 9.
    for (int id : {0, -1}) {
        Athlete a = makeAthlete("Paul", "Schulz", 1);
        a.id = id;
        a.sql = QStringLiteral("untouched");
        QVERIFY(!a.update(m_db.get()));
        QCOMPARE(a.lastError, 9);
        QCOMPARE(a.sql, QStringLiteral("untouched"));
    }
    // Neither refusal wrote a row, and the stored person is unchanged.
    QCOMPARE(rowCount(m_db.get()), 1);
    Athlete back;
    QVERIFY(getAthlete(m_db.get(), back, stored.id));
    QCOMPARE(back.lastName, QStringLiteral("Meier"));
}

void TestPerson::updateReplacesOrCreatesTheRow()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete a = makeAthlete("Anna", "Meier", 1);
    a.setCity("Bonn");
    a.setFax("1");
    QVERIFY(a.insert(m_db.get()) > 0);

    a.setCity("Köln");
    a.fax.clear();
    a.lastError = 9; // an earlier refusal
    // A successful update clears the error code an earlier refusal left.
    QVERIFY(a.update(m_db.get()));
    QCOMPARE(a.lastError, 0);
    // update writes the club and then the record's own id, so the existing row is replaced instead
    // of a new one being added.
    QVERIFY(a.sql.contains(QStringLiteral("VALUES ( 1, %1, ").arg(a.id)));
    Athlete back;
    QVERIFY(getAthlete(m_db.get(), back, a.id));
    QCOMPARE(back.city, QStringLiteral("Köln"));
    QVERIFY(back.fax.isEmpty()); // replaced as a whole
    QCOMPARE(rowCount(m_db.get()), 1);

    // An id that matches no row makes update write the row under that id, giving a second row.
    Athlete b = makeAthlete("Paul", "Schulz", 2);
    b.id = 42;
    QVERIFY(b.update(m_db.get()));
    QVERIFY(getAthlete(m_db.get(), back, 42));
    QCOMPARE(back.lastName, QStringLiteral("Schulz"));
    QCOMPARE(rowCount(m_db.get()), 2);
}

void TestPerson::failedUpdateKeepsTheEngineReason()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete a = makeAthlete("Anna", "Meier", 1);
    QVERIFY(a.insert(m_db.get()) > 0);
    QVERIFY(m_db->exec("DROP TABLE sportler;"));
    // Preset to the refusal code so that the check below shows update overwrote it on an engine
    // failure.
    a.lastError = 9;
    QVERIFY(!a.update(m_db.get()));
    // Not the "invalid id" refusal: the engine's own reason is what tells.
    QCOMPARE(a.lastError, 0);
    QVERIFY2(m_db->lastError().contains(QStringLiteral("no such table")),
             qPrintable(m_db->lastError()));
}

void TestPerson::quotesInNames()
{
    QVERIFY(createSportlerTable(m_db.get()));
    // A double quote inside a value is turned into a single quote on writing, and '&', ';' and '\'
    // into '+', ',' and '/', as the reads below show; an apostrophe is kept.
    Athlete a = makeAthlete("Jo\"hn", "O'Brien", 1);
    a.setCity("A & B; \\C");
    QVERIFY(a.insert(m_db.get()) > 0);
    Athlete named = makeAthlete("Nation", "Vorname", 1); // names equal to column names
    QVERIFY(named.insert(m_db.get()) > 0);
    Athlete other = makeAthlete("Paul", "Schulz", 1);
    other.setNation("Nation");
    QVERIFY(other.insert(m_db.get()) > 0);

    Athlete back;
    QVERIFY(getAthlete(m_db.get(), back, a.id));
    QCOMPARE(back.firstName, QStringLiteral("Jo'hn"));
    QCOMPARE(back.lastName, QStringLiteral("O'Brien"));
    QCOMPARE(back.city, QStringLiteral("A + B, /C"));

    GemoDBList<Athlete> found;
    Athlete filter;
    filter.setFirstName("Jo\"hn"); // looked for in its stored form
    filter.setLastName("O'Brien");
    // The apostrophe in both names reaches the WHERE clause as text, and exactly one row matches.
    QVERIFY(getAthletes(m_db.get(), found, &filter, 0, 0));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().id, a.id);

    // A name that equals a column name is compared as a text.
    filter = Athlete();
    filter.setFirstName("Nation");
    QVERIFY(getAthletes(m_db.get(), found, &filter, 0, 0));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().id, named.id);

    // An injected condition stays part of the compared text.
    filter = Athlete();
    filter.setLastName("x' OR '1'='1");
    QVERIFY(getAthletes(m_db.get(), found, &filter, 0, 0));
    QCOMPARE(found.size(), 0);
    // Still three rows: the injected text neither matched every row nor changed the table, and
    // getAthletes still returned true for a query with no match.
    QCOMPARE(rowCount(m_db.get()), 3);
}

// A person's row read once answers a read by his id with a club and roles
// as the statement would: stored clubs and role letters as the program
// writes them and as older files or other programs may hold them.
void TestPerson::rowMatchesAsTheStatement()
{
    QVERIFY(createSportlerTable(m_db.get()));
    // Club cells as SQL literals: an integer, NULL, digits as text, a real, text with letters, a
    // leading zero, and the clubs 6 and 1.
    const QStringList clubs{"5", "NULL", "'5'", "5.5", "'5x'", "'05'", "6", "1"};
    // Role cells: NULL and empty text, lower-case letters, letters in either order, a letter that
    // is no role ('x'), a non-ASCII letter, and all four role letters.
    const QStringList attributes{"NULL", "''", "'A'", "'a'", "'CA'", "'AC'", "'ACR'", "'F'", "'xcx'", "'ä'",
                                 "'ACRF'"};
    QList<int> ids;
    for (const QString& club : clubs) {
        for (const QString& roles : attributes) {
            // Ids run from 1 to 88 (8 clubs times 11 role cells), one row per combination.
            const int id = ids.size() + 1;
            // Written by raw SQL rather than insert, so each cell keeps the literal's type instead
            // of the form insert would produce.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sportler (ID, Verein, Vorname, Nachname, Attributes) "
                                              "VALUES (%1, %2, 'Vor', 'Nach', %3);")
                                   .arg(id)
                                   .arg(club, roles)));
            ids << id;
        }
    }
    // Eight role sets: none, each of the four single roles, and three pairs; with four clubs that
    // makes 32 queries per row.
    const int roleSets[] = {0, Athlete::RoleAthlete, Athlete::RoleCommissaire, Athlete::RoleResponsible,
                            Athlete::RoleContact, Athlete::RoleAthlete | Athlete::RoleCommissaire,
                            Athlete::RoleCommissaire | Athlete::RoleResponsible,
                            Athlete::RoleAthlete | Athlete::RoleResponsible};
    for (int id : qAsConst(ids)) {
        QStringList row;
        bool found = false;
        // readPersonRow reads the raw cells once; personRowMatches must then give the same answer
        // as the statement getAthletes builds for that id, club and roles.
        QVERIFY(readPersonRow(m_db.get(), id, row, found));
        QVERIFY(found);
        QCOMPARE(personFromRow(row).id, id);
        // Club 1 as well: the first club is a filter like any other.
        for (int club : {0, 1, 5, 6}) {
            for (int roles : roleSets) {
                Athlete filter;
                filter.id = id;
                filter.clubId = club;
                GemoDBList<Athlete> out;
                QVERIFY(getAthletes(m_db.get(), out, &filter, roles, 0));
                // A mismatch names the id, the row's cells joined by '|', the club and the roles.
                if (personRowMatches(row, club, roles) != (out.size() == 1))
                    QFAIL(qPrintable(QStringLiteral("id %1 (%2), club %3, roles %4")
                                         .arg(id)
                                         .arg(row.join(QLatin1Char('|')))
                                         .arg(club)
                                         .arg(roles)));
            }
        }
    }
    QStringList none;
    bool found = true;
    // A missing id is no failure: readPersonRow returns true and clears found.
    QVERIFY(readPersonRow(m_db.get(), 9999, none, found));
    QVERIFY(!found);
}

void TestPerson::filtersAndRoles()
{
    QVERIFY(createSportlerTable(m_db.get()));
    struct Row {
        const char* first;
        const char* last;
        int club;
        int roles;
        int gender;
    };
    // Role bits: Paul has 3, so he appears for roles 1 and for roles 2; Max has club 0 and no
    // roles, so none of the single-role queries below finds him.
    const Row rows[] = {
        {"Anna", "Meier", 12, 1, 2},  {"Paul", "Meier", 12, 3, 1}, {"Lena", "Schulz", 5, 2, 2},
        {"Otto", "Kraus", 12, 4, 1},  {"Ida", "Berg", 5, 8, 2},    {"Max", "Ohne", 0, 0, 0},
    };
    QList<int> ids;
    for (const Row& r : rows) {
        Athlete a = makeAthlete(r.first, r.last, r.club, r.roles);
        a.gender = r.gender;
        ids << a.insert(m_db.get());
        QVERIFY(ids.last() > 0);
    }

    GemoDBList<Athlete> out;
    // Appended through QList directly, so getAthletes must clear out before filling it; otherwise
    // the first result would be Eintrag.
    out.QList<Athlete>::append(makeAthlete("Alt", "Eintrag", 1)); // emptied first

    Athlete byClub;
    byClub.clubId = 12;
    // Filter fields left at their defaults add no condition: the club-12 query returns persons of
    // both genders and of several roles.
    QVERIFY(getAthletes(m_db.get(), out, &byClub, 0, 0));
    QCOMPARE(lastNames(out), (QStringList{"Meier", "Meier", "Kraus"}));
    for (const Athlete& a : out)
        QCOMPARE(a.clubId, 12);
    QCOMPARE(out.at(0).id, ids.at(0)); // the stored ids, not provisional ones

    // No filter, roles only; with order 0 the rows come back in insertion order.
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 1, 0));
    QCOMPARE(lastNames(out), (QStringList{"Meier", "Meier"}));
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 2, 0));
    QCOMPARE(lastNames(out), (QStringList{"Meier", "Schulz"}));
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 4, 0));
    QCOMPARE(lastNames(out), (QStringList{"Kraus"}));
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 8, 0));
    QCOMPARE(lastNames(out), (QStringList{"Berg"}));
    // Roles 0 adds no role condition, so all six rows come back, Max included.
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 0, 0));
    QCOMPARE(out.size(), 6);

    Athlete combined;
    combined.clubId = 12;
    combined.setLastName("Meier");
    combined.gender = 1;
    // All conditions must hold together: of the two Meiers in club 12, only Paul has gender 1 and
    // role bit 1 (3 & 1).
    QVERIFY(getAthletes(m_db.get(), out, &combined, 1, 0));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().firstName, QStringLiteral("Paul"));

    Athlete byId;
    // Id and first name must both match: Lena's id with her name finds her, and with Anna's name
    // finds nothing.
    byId.id = ids.at(2);
    byId.setFirstName("Lena");
    QVERIFY(getAthletes(m_db.get(), out, &byId, 0, 0));
    QCOMPARE(lastNames(out), (QStringList{"Schulz"}));
    byId.setFirstName("Anna");
    QVERIFY(getAthletes(m_db.get(), out, &byId, 0, 0));
    QVERIFY(out.isEmpty());

    Athlete women;
    women.gender = 2;
    // Gender 2 keeps the three women, in insertion order.
    QVERIFY(getAthletes(m_db.get(), out, &women, 0, 0));
    QCOMPARE(lastNames(out), (QStringList{"Meier", "Schulz", "Berg"}));

    // A failed query leaves an empty list.
    out.QList<Athlete>::append(makeAthlete("Alt", "Eintrag", 1));
    QVERIFY(m_db->exec("DROP TABLE sportler;"));
    // Without the table getAthletes returns false, and out is emptied even though the query
    // failed.
    QVERIFY(!getAthletes(m_db.get(), out, nullptr, 0, 0));
    QVERIFY(out.isEmpty());
}

void TestPerson::orders_data()
{
    // Order 1 sorts by last name, 2 by club (Zorn 1, Adam 2, Berg 3), and 3 by birth date, where
    // Berg's 1890 comes before Zorn's 1960.
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by last name") << 1 << QStringList{"Adam", "Berg", "Zorn"};
    QTest::newRow("by club") << 2 << QStringList{"Zorn", "Adam", "Berg"};
    QTest::newRow("by birth date") << 3 << QStringList{"Berg", "Zorn", "Adam"};
}

void TestPerson::orders()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete z = makeAthlete("Zoe", "Zorn", 1);
    z.birthDate = QDate(1960, 1, 1);
    Athlete b = makeAthlete("Ben", "Berg", 3);
    b.birthDate = QDate(1890, 3, 3);
    Athlete a = makeAthlete("Ada", "Adam", 2);
    a.birthDate = QDate(2001, 1, 1);
    // Inserted as Zorn, Berg, Adam, an order none of the three sortings keeps, so each data row
    // proves its own sorting.
    QVERIFY(z.insert(m_db.get()) > 0 && b.insert(m_db.get()) > 0 && a.insert(m_db.get()) > 0);
    GemoDBList<Athlete> out;
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 0, order));
    QCOMPARE(lastNames(out), expected);
}

void TestPerson::statementOfTheQuery()
{
    QVERIFY(createSportlerTable(m_db.get()));
    GemoDBList<Athlete> out;
    {
        LogCapture log;
        // Roles 2 is the letter C and order 1 is Nachname; exactly one captured line mentions
        // getAthletes, and it holds the whole statement.
        QVERIFY(getAthletes(m_db.get(), out, nullptr, 2, 1));
        const QStringList lines = log.containing(QStringLiteral("getAthletes"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(
                     QStringLiteral("SELECT * FROM sportler WHERE Attributes LIKE '%C%' ORDER BY Nachname;")),
                 qPrintable(lines.first()));
    }
    {
        LogCapture log;
        Athlete filter;
        filter.id = 3;
        filter.clubId = 12;
        filter.setFirstName("Anna");
        filter.setLastName("Meier");
        filter.gender = 2;
        // With every filter field set, the conditions come in the order roles, ID, Verein,
        // Vorname, Nachname, m_w, and gender 2 is written as 'w'; order 7 adds no ORDER BY clause.
        QVERIFY(getAthletes(m_db.get(), out, &filter, 1, 7));
        QVERIFY(log.contains(QStringLiteral(
            "SELECT * FROM sportler WHERE Attributes LIKE '%A%' AND ID = 3 AND Verein = 12 "
            "AND Vorname = 'Anna' AND Nachname = 'Meier' AND m_w = 'w';")));
    }
}

void TestPerson::getAthleteNeedsExactlyOneRow()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete only = makeAthlete("Anna", "Meier", 1);
    QVERIFY(only.insert(m_db.get()) > 0);

    // The preset fields show that a failed lookup leaves the record untouched; both id 0 and an id
    // past the only row return false.
    Athlete out = makeAthlete("Vorher", "Wert", 9);
    out.sql = QStringLiteral("keep");
    QVERIFY(!getAthlete(m_db.get(), out, 0));
    QVERIFY(!getAthlete(m_db.get(), out, only.id + 1));
    QCOMPARE(out.lastName, QStringLiteral("Wert"));
    QCOMPARE(out.clubId, 9);

    QVERIFY(getAthlete(m_db.get(), out, only.id));
    QCOMPARE(out.lastName, QStringLiteral("Meier"));
    QVERIFY(out.sql.isEmpty()); // every field taken from the row's record
}

void TestPerson::removal()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete a = makeAthlete("Anna", "Meier", 1);
    Athlete b = makeAthlete("Paul", "Meier", 1);
    QVERIFY(a.insert(m_db.get()) > 0 && b.insert(m_db.get()) > 0);

    {
        LogCapture log;
        // Id 0 is refused before any statement runs: the call returns false and no SQL FAILED line
        // is logged.
        QVERIFY(!deleteSportler(m_db.get(), 0));
        QVERIFY(!log.contains(QStringLiteral("SQL FAILED")));
    }
    QVERIFY(deleteSportler(m_db.get(), b.id + 100)); // a missing row is no failure
    QCOMPARE(rowCount(m_db.get()), 2);
    QVERIFY(deleteSportler(m_db.get(), a.id));
    Athlete back;
    QVERIFY(!getAthlete(m_db.get(), back, a.id));
    QVERIFY(getAthlete(m_db.get(), back, b.id));

    // deleteAllSportler removes every row but keeps the table.
    QVERIFY(deleteAllSportler(m_db.get()));
    QCOMPARE(rowCount(m_db.get()), 0);
    QVERIFY(m_db->tableExists("sportler"));

    // The engine's reason stays when the table cannot be emptied.
    QVERIFY(m_db->exec("DROP TABLE sportler;"));
    QVERIFY(!deleteAllSportler(m_db.get()));
    QVERIFY(m_db->lastError().contains(QStringLiteral("no such table")));
    // The single delete also reports failure when its statement fails, unlike the delete of a
    // missing row above.
    QVERIFY(!deleteSportler(m_db.get(), 5));
    QVERIFY(m_db->lastError().contains(QStringLiteral("no such table")));
}

void TestPerson::upgradeOfOlderLayouts_data()
{
    QTest::addColumn<QString>("extraColumns");
    QTest::addColumn<int>("alterLines");
    QTest::addColumn<bool>("asksAboutRoles");
    // Columns: what is appended to oldColumns12, how many ALTER lines the upgrade logs, and
    // whether the roles note is shown; only the layout that already has Attributes gets no note.
    QTest::newRow("twelve columns") << "" << 4 << true;
    QTest::newRow("with Nation") << ",Nation VARCHAR(4)" << 3 << true;
    QTest::newRow("with Language") << ",Nation VARCHAR(4),Language VARCHAR(32),POC VARCHAR(32),"
                                      "EmergencyPhone VARCHAR(32)"
                                   << 2 << true;
    QTest::newRow("seventeen columns")
        << ",Nation VARCHAR(4),Language VARCHAR(32),POC VARCHAR(32),EmergencyPhone VARCHAR(32),"
           "Attributes VARCHAR (32)"
        << 1 << false;
}

void TestPerson::upgradeOfOlderLayouts()
{
    QFETCH(QString, extraColumns);
    QFETCH(int, alterLines);
    QFETCH(bool, asksAboutRoles);
    QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE sportler ( %1%2 );")
                           .arg(QLatin1String(oldColumns12), extraColumns)));
    const int cells = columnsOf(m_db.get()).size();
    // Twelve values for the old columns; Jahrgang holds the bare year 1985.
    QString values = QStringLiteral("3, NULL, 1985, \"10012345678\", \"Anna\", \"Meier\", \"w\", "
                                    "\"53111\", \"Bonn\", \"Str 1\", \"0228\", \"a@b.de\"");
    // Each extra column gets "x", except index 16 (Attributes), which gets "CR", read as 2 | 4 =
    // 6.
    for (int i = 12; i < cells; ++i)
        values += i == 16 ? QStringLiteral(", \"CR\"") : QStringLiteral(", \"x\"");
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sportler VALUES ( %1 );").arg(values)));
    // Two equal rows with engine-assigned ids, so the checks below see the upgrade treat more than
    // one row.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sportler VALUES ( %1 );").arg(values)));

    // The note comes once the upgrade is stored, never while it holds the
    // write lock.
    testsupport::RecordingPrompt prompt;
    {
        LogCapture log;
        QVERIFY(upgradeSportlerTable(m_db.get()));
        // The count of ALTER lines per layout comes from the data row: 4, 3, 2 or 1.
        QCOMPARE(log.containing(QStringLiteral("ALTER AdressDB")).size(), alterLines);
    }
    // The roles note appears exactly when the Attributes column had to be added.
    QCOMPARE(prompt.seen().size(), asksAboutRoles ? 1 : 0);
    if (asksAboutRoles)
        QVERIFY(prompt.seen().first().startsWith(QStringLiteral("Sportler Daten|Das Datenfeld <b>Sportler</b>")));
    QCOMPARE(columnsOf(m_db.get()),
             (QStringList{"Verein", "ID", "Jahrgang", "Lizense", "Vorname", "Nachname", "m_w", "PLZ",
                          "Ort", "Str", "Tel", "Email", "Nation", "Language", "POC",
                          "EmergencyPhone", "Attributes", "Fax"}));

    GemoDBList<Athlete> out;
    // Rows that got the Attributes column in the upgrade read as role 1, so they are queried with
    // 1; rows that held "CR" keep 6 and are found by role 2.
    QVERIFY(getAthletes(m_db.get(), out, nullptr, asksAboutRoles ? 1 : 2, 0));
    QCOMPARE(out.size(), 2);
    for (const Athlete& a : out) {
        QCOMPARE(a.attributes, asksAboutRoles ? 1 : 6);
        QCOMPARE(a.birthDate, QDate(1985, 1, 1));
        QCOMPARE(a.email, QStringLiteral("a@b.de"));
    }

    // Rows written now fit the new layout.
    Athlete fresh = makeAthlete("Paul", "Neu", 3);
    fresh.setFax("0228 9");
    QVERIFY(fresh.insert(m_db.get()) > 0);
    Athlete back;
    QVERIFY(getAthlete(m_db.get(), back, fresh.id));
    QCOMPARE(back.fax, QStringLiteral("0228 9"));

    // A second upgrade finds every column and does nothing.
    prompt.clearSeen();
    LogCapture log;
    QVERIFY(upgradeSportlerTable(m_db.get()));
    QVERIFY(!log.contains(QStringLiteral("ALTER")));
    QCOMPARE(prompt.seen().size(), 0);
}

void TestPerson::createOnAnExistingTableUpgrades()
{
    QVERIFY(createSportlerTable(m_db.get()));
    // A freshly created table already has the full eighteen columns.
    QCOMPARE(columnsOf(m_db.get()).size(), 18);
    QVERIFY(m_db->exec("DROP TABLE sportler;"));
    QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE sportler ( %1 );").arg(QLatin1String(oldColumns12))));

    testsupport::RecordingPrompt prompt;
    // createSportlerTable on the existing old table upgrades it instead of failing, and shows the
    // roles note once.
    QVERIFY(createSportlerTable(m_db.get()));
    QCOMPARE(prompt.seen().size(), 1);
    QCOMPARE(columnsOf(m_db.get()).size(), 18);
}

void TestPerson::failedUpgradeChangesNothing()
{
    // A column "fax" in other letters is not recognised, and adding "Fax"
    // then fails in the engine after the other columns went in.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE sportler ( %1,fax VARCHAR(32) );")
                           .arg(QLatin1String(oldColumns12))));
    // A single row that must survive the failed upgrade.
    QVERIFY(m_db->exec("INSERT INTO sportler (Verein, Vorname, Nachname) VALUES (3, 'Anna', 'Meier');"));
    const QStringList before = columnsOf(m_db.get());

    testsupport::RecordingPrompt prompt;
    QVERIFY(!upgradeSportlerTable(m_db.get()));
    QVERIFY2(m_db->lastError().contains(QStringLiteral("duplicate column")), qPrintable(m_db->lastError()));
    // All or nothing: no half-upgraded table whose persons lost their roles.
    QCOMPARE(columnsOf(m_db.get()), before);
    QCOMPARE(rowCount(m_db.get()), 1);
    // Nor a note on roles that were never stored.
    QCOMPARE(prompt.seen(), QStringList());
}

void TestPerson::shortRowsBeforeTheUpgrade()
{
    QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE sportler ( %1 );").arg(QLatin1String(oldColumns12))));
    // ID 8, club 3, an empty gender cell and Bonn as the city; the table is read without being
    // upgraded first.
    QVERIFY(m_db->exec("INSERT INTO sportler VALUES ( 3, 8, 0, \"\", \"Anna\", \"Meier\", \"\", "
                       "\"\", \"Bonn\", \"\", \"\", \"\" );"));
    GemoDBList<Athlete> out;
    // getAthletes reads rows that lack the six newer columns: those fields stay empty, roles read
    // as 0, and the empty gender cell gives 0.
    QVERIFY(getAthletes(m_db.get(), out, nullptr, 0, 0));
    QCOMPARE(out.size(), 1);
    const Athlete& a = out.first();
    QCOMPARE(a.id, 8);
    QCOMPARE(a.clubId, 3);
    QCOMPARE(a.city, QStringLiteral("Bonn"));
    QCOMPARE(a.gender, 0);
    QVERIFY(a.nation.isEmpty() && a.language.isEmpty() && a.fax.isEmpty());
    QCOMPARE(a.attributes, 0);
}

void TestPerson::storedRowsAreFoundAsDuplicates()
{
    QVERIFY(createSportlerTable(m_db.get()));
    Athlete stored = makeAthlete("Anna-Lena", "Meier", 4);
    stored.birthDate = QDate(1990, 4, 4);
    QVERIFY(stored.insert(m_db.get()) > 0);
    GemoDBList<Athlete> list;
    QVERIFY(getAthletes(m_db.get(), list, nullptr, 0, 0));

    // Here case, a space for the hyphen and another day of the same year still find the stored
    // person when findId's second argument is false; another club does not.
    Athlete typed = makeAthlete("anna lena", "MEIER", 4);
    typed.birthDate = QDate(1990, 12, 24);
    QCOMPARE(list.findId(typed, false), stored.id);
    typed.clubId = 5;
    QCOMPARE(list.findId(typed, false), 0);

    // Without birth date only similar: the user is asked and says yes.
    Athlete undated = makeAthlete("Anna-Lena", "Meier", 4);
    testsupport::RecordingPrompt prompt;
    prompt.answerYes();
    // With true, a match without a birth date is only similar, so the prompt is shown; answerYes
    // makes findId return the stored id.
    QCOMPARE(list.findId(undated, true), stored.id);
    QCOMPARE(prompt.seen().size(), 1);
}
