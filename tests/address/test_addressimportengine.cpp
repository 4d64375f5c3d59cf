/*
 * Checks how AddressImportEngine takes what an AddressImport read and writes it to an AddressDB.
 * The engine recognises stored clubs and persons, asks about similar clubs, warns about UCI-IDs,
 * hands records to editing hooks, counts new and identical records in m_report, and explains a
 * stop in m_message. importMasterData then adds nations and federations. FixedImport appends fixed
 * lists without merging. StoringEngine and TypingEngine override the hooks to act as a user. Each
 * test opens a fresh database with matchday::openFreshDb, and some add SQL triggers that make an
 * insert fail. RecordingPrompt records messages and hands out queued answers; cleanup() fails if a
 * queued answer was never used.
 */
#include "testmain.h"

#include "matchdaydb.h"
#include "logcapture.h"
#include "recordingprompt.h"
#include "address/addressimport.h"
#include "address/addressimportengine.h"
#include "db/addressdb.h"
#include "db/federations.h"
#include "db/nations.h"

#include <QDate>
#include <QMap>
#include <memory>

namespace test_addressimportengine {

// Eleven digits, the form checkUciId accepts. Default UCI-ID for person().
const QString kValidUci = QStringLiteral("10012345678");
// A second valid id, to tell a stored id apart from an imported one.
const QString kOtherValidUci = QStringLiteral("10087654321");

// Clubs come with nation GER and federation BRV unless a test changes them, so masterData sees GER
// as an existing nation.
Club club(const QString& name, const QString& nation = QStringLiteral("GER"))
{
    Club result;
    result.setName(name);
    result.nation = nation;
    result.federation = QStringLiteral("BRV");
    return result;
}

// A complete person by default: birth date, gender 1, nation GER, athlete role and a valid UCI-ID.
// A test makes a person faulty only by the fields it passes or clears, such as an empty birth.
Athlete person(const QString& first, const QString& last, const QString& birth,
               const QString& uci = kValidUci)
{
    Athlete result;
    result.setFirstName(first);
    result.setLastName(last);
    if (!birth.isEmpty())
        result.birthDate = QDate::fromString(birth, Qt::ISODate);
    result.gender = 1;
    result.nation = QStringLiteral("GER");
    result.attributes = Athlete::RoleAthlete;
    // Assigned as read, not through set(), so a malformed text such as "123" stays as it is.
    result.uciId = uci;
    return result;
}

// Hands out fixed lists: clubs get the provisional ids -1, -2, ...; each
// person names its club by its position in the club list.
class FixedImport : public AddressImport
{
public:
    FixedImport() : AddressImport(QStringLiteral("fixed.csv")) {}

    QList<Club> sourceClubs;
    // The int is an index into sourceClubs, resolved to that club's id while persons are read.
    QList<QPair<Athlete, int>> sourcePersons;
    // Makes importClubs fail at once with "Datei defekt", before any club is listed.
    bool fail = false;
    // The clubs keep the ids they come with, as from a source that numbers
    // its clubs itself.
    bool keepClubIds = false;

    // Clubs are numbered by position, so 0 is the first club in sourceClubs.
    void add(const Athlete& athlete, int clubIndex) { sourcePersons.append({ athlete, clubIndex }); }

protected:
    bool importClubs() override
    {
        // importerFailure expects this text to replace whatever m_message held.
        if (fail) {
            m_errorText = QStringLiteral("Datei defekt");
            return false;
        }
        for (const Club& c : qAsConst(sourceClubs)) {
            // The qualified call reaches QList's own append and bypasses the append of m_clubs'
            // type, which hands out the provisional ids. So the club keeps the id it was given.
            if (keepClubIds)
                m_clubs.QList<Club>::append(c);
            else
                m_clubs.append(c);
        }
        return true;
    }
    bool importAthletes() override
    {
        for (const auto& entry : qAsConst(sourcePersons)) {
            Athlete a = entry.first;
            // Uses the id the club got in importClubs: provisional, or kept when keepClubIds is
            // set. This works because persons are read after clubs.
            a.clubId = m_clubs.at(entry.second).id;
            m_athletes.append(a);
        }
        return true;
    }
};

// Stores what the hooks are handed, as an editing user would.
class StoringEngine : public AddressImportEngine
{
public:
    // Calls of editVerein; interactiveHooks expects exactly 1.
    int clubHooks = 0;
    // Calls of editSportler; interactiveHooks expects exactly 1.
    int personHooks = 0;
    // Stores the club as given; the stored id is what the engine then sees in c.
    void editVerein(AddressDB* db, Club& c) override
    {
        ++clubHooks;
        db->insertVerein(c);
    }
    // Stores the person as given; the stored id is what the engine then sees in a.
    void editSportler(AddressDB* db, Athlete& a) override
    {
        ++personHooks;
        db->insertAthlete(a);
    }
};

// The editors of the import as a user runs them: the club is saved as it
// is; a person's editor types the UCI-ID given for that person (none: the
// field stays as the file had it), completes a missing birth date and
// saves. Each editor is noted in events as "editor|<name>", beside what the
// prompt shows.
class TypingEngine : public AddressImportEngine
{
public:
    // Display name to the UCI text the editor types. A name that is missing or mapped to "" leaves
    // the field as the file had it.
    QMap<QString, QString> typed;
    // Shared with the prompt's notice callback so that warnings and editor openings land in one
    // ordered list. It must be set before a run, because editSportler writes through it.
    QStringList* events = nullptr;

    // As the import flow's editors: the club of a person is stored before
    // the person's editor opens.
    bool hooksStore() const override { return true; }
    void editVerein(AddressDB* db, Club& c) override { db->insertVerein(c); }
    // Incomplete persons of a plain import get the same typing editor, so both ways into an editor
    // are checked alike.
    void incompleteSportler(AddressDB* db, Athlete& a) override { editSportler(db, a); }
    void editSportler(AddressDB* db, Athlete& a) override
    {
        *events << QStringLiteral("editor|") + a.displayName();
        // value() returns an empty text for a name not in the map, so the field is left alone.
        const QString uci = typed.value(a.displayName());
        // set() handles the text as typed input, so grouped digits such as "100 123 456 78" are
        // accepted.
        if (!uci.isEmpty())
            a.uciId.set(uci);
        // A fixed date completes a person that arrived without a birth date, so it can be stored.
        if (!a.birthDate.isValid())
            a.birthDate = QDate(2002, 2, 2);
        db->insertAthlete(a);
    }
};

// The same text as the warning checked in test_addressimport, but without HTML escaping; the names
// used here contain no markup.
QString uciWarning(const QString& name)
{
    return QStringLiteral("UCI-Licence|Für den Sportler <b>%1</b> ist nicht die <b>11-stellige UCI-ID</b> "
                          "als Lizenz hinterlegt!<br><br>Bitte korrigieren Sie dies!")
        .arg(name);
}

// Report part for clubs, e.g. clubLine(2, 0) gives "<br><b>2 neue</b> Vereine übernommen<br><b>0
// identische</b> Vereine ignoriert<br>".
QString clubLine(int added, int same)
{
    return QStringLiteral("<br><b>%1 neue</b> Vereine übernommen<br><b>%2 identische</b> Vereine ignoriert<br>")
        .arg(added)
        .arg(same);
}

// The matching report part for persons; the engine appends it after the club part.
QString personLine(int added, int same)
{
    return QStringLiteral("<br><b>%1 neue</b> Sportler übernommen<br><b>%2 identische</b> Sportler ignoriert<br>")
        .arg(added)
        .arg(same);
}

// Reads every stored person and returns how many there are, whatever their club.
int storedPersonCount(AddressDB* db)
{
    GemoDBList<Athlete> persons;
    db->getPersons(persons, nullptr, 0);
    return persons.size();
}

} // namespace test_addressimportengine

// Each slot opens its own database, so nothing stored by one test is seen by another.
class TestAddressImportEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void withoutImporter();
    void importerFailure();
    void newAndIdenticalRecords_data();
    void newAndIdenticalRecords();
    void personsMovedToTheirClubOnce_data();
    void personsMovedToTheirClubOnce();
    void similarClubAskedUnlessSilent_data();
    void similarClubAskedUnlessSilent();
    void personWithoutUciIdIsStored_data();
    void personWithoutUciIdIsStored();
    void incompletePerson_data();
    void incompletePerson();
    void interactiveHooks();
    void uciWarningBeforeTheEditor_data();
    void uciWarningBeforeTheEditor();
    void clubThatFailsToStore();
    void personThatFailsToStore_data();
    void personThatFailsToStore();
    void onlyClubsWithAthletes_data();
    void onlyClubsWithAthletes();
    void knownPersonTakesValidUciId_data();
    void knownPersonTakesValidUciId();
    void clubChangesTakenOnRequest_data();
    void clubChangesTakenOnRequest();
    void masterData();
    void masterDataAllOrNothing();
    void logHoldsNoPersonalData();

private:
    std::unique_ptr<testsupport::RecordingPrompt> m_prompt;
};

void TestAddressImportEngine::init()
{
    // A new prompt for each test, with no queued answers and no recorded messages.
    m_prompt = std::make_unique<testsupport::RecordingPrompt>();
}

void TestAddressImportEngine::cleanup()
{
    // Every queued answer must have been used: a question the engine failed to ask fails the test
    // here. Messages that were seen may remain.
    QCOMPARE(m_prompt->pending(), 0);
    m_prompt.reset();
}

void TestAddressImportEngine::withoutImporter()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    AddressImportEngine engine;
    // A report left from an earlier run; the checks below show it survives a call without an
    // importer.
    engine.m_report = QStringLiteral("<html>earlier");
    // No importer: the call fails with the unsupported-format message before anything else is
    // touched.
    QVERIFY(!engine.importAddresses(nullptr, db.get(), true));
    QCOMPARE(engine.m_message, QStringLiteral("Das Format wird nicht unterstützt!"));
    QCOMPARE(engine.m_report, QStringLiteral("<html>earlier"));
}

void TestAddressImportEngine::importerFailure()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_addressimportengine::FixedImport importer;
    // importClubs fails before any club is listed.
    importer.fail = true;
    AddressImportEngine engine;
    // Replaced by the importer's own error text.
    engine.m_message = QStringLiteral("alt");
    QVERIFY(!engine.importAddresses(&importer, db.get(), true));
    QCOMPARE(engine.m_message, QStringLiteral("Datei defekt"));
    // The report has been reset to its opening tag, and the earlier text is gone; neither club
    // line was written.
    QCOMPARE(engine.m_report, QStringLiteral("<html>"));
    QVERIFY(matchday::storedClubNames(db.get()).isEmpty());
}

// Stored clubs and persons are recognised and keep their ids; new ones are
// stored; the persons end up with the database ids of record and club.
void TestAddressImportEngine::newAndIdenticalRecords_data()
{
    QTest::addColumn<bool>("storeFirst");
    QTest::addColumn<QString>("expectedReport");
    // Empty database: both clubs and all three persons are new.
    QTest::newRow("all new") << false
                             << QString(test_addressimportengine::clubLine(2, 0)
                                        + test_addressimportengine::personLine(3, 0));
    // The same data imported once more: everything is recognised, so every count falls under
    // "identische".
    QTest::newRow("all stored") << true
                                << QString(test_addressimportengine::clubLine(0, 2)
                                           + test_addressimportengine::personLine(0, 3));
}

void TestAddressImportEngine::newAndIdenticalRecords()
{
    QFETCH(bool, storeFirst);
    QFETCH(QString, expectedReport);
    auto db = matchday::openFreshDb();
    QVERIFY(db);

    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")),
                             test_addressimportengine::club(QStringLiteral("RV Bedorf")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Anna"), QStringLiteral("Ahrens"),
                                                  QStringLiteral("2001-02-03")),
                 1);
    importer.add(test_addressimportengine::person(QStringLiteral("Bernd"), QStringLiteral("Brandt"),
                                                  QStringLiteral("1999-05-06")),
                 0);
    importer.add(test_addressimportengine::person(QStringLiteral("Carla"), QStringLiteral("Conrad"),
                                                  QStringLiteral("2003-07-08")),
                 1);

    QList<int> storedIds;
    // A first engine stores everything; the ids it assigns are what the second run must find
    // again.
    if (storeFirst) {
        // A stored club first, so that database ids and import ids overlap
        // with different meanings.
        Club other = test_addressimportengine::club(QStringLiteral("Ganz Anderer Klub"));
        QVERIFY(db->insertVerein(other) > 0);
        // A separate engine, so the second run starts with nothing carried over from the first.
        AddressImportEngine first;
        QVERIFY(first.importAddresses(&importer, db.get(), true));
        for (const Athlete& a : qAsConst(first.m_athletes))
            storedIds << a.id;
    }

    AddressImportEngine engine;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    QCOMPARE(engine.m_report, QStringLiteral("<html>") + expectedReport);
    QVERIFY(engine.m_message.isEmpty());

    QCOMPARE(engine.m_athletes.size(), 3);
    // The club of each person, by the index given to add(): 1, 0, 1.
    const QStringList expectedClubs = { QStringLiteral("RV Bedorf"), QStringLiteral("RSV Adorf"),
                                        QStringLiteral("RV Bedorf") };
    for (int i = 0; i < engine.m_athletes.size(); ++i) {
        const Athlete& a = engine.m_athletes.at(i);
        // Positive ids are database ids; provisional ids were negative.
        QVERIFY(a.id > 0);
        if (storeFirst)
            QCOMPARE(a.id, storedIds.at(i));
        Athlete stored;
        QVERIFY(db->getAthlete(stored, a.id));
        // The engine keeps the importer's order, so position i is the same person in both lists.
        QCOMPARE(stored.lastName, importer.athletes().at(i).lastName);
        QCOMPARE(stored.clubId, a.clubId);
        Club storedClub;
        QVERIFY(db->getVerein(storedClub, a.clubId));
        QCOMPARE(storedClub.name, expectedClubs.at(i));
    }
    for (const Club& c : qAsConst(engine.m_clubs)) {
        Club storedClub;
        QVERIFY(db->getVerein(storedClub, c.id));
        QCOMPARE(storedClub.name, c.name);
    }
    QCOMPARE(test_addressimportengine::storedPersonCount(db.get()), 3);
    // The club stored at the start counts as a third club.
    QCOMPARE(matchday::storedClubNames(db.get()).size(), storeFirst ? 3 : 2);
}

// Import ids of clubs that are database ids of other clubs: each person is
// moved to the database id of its own club once, and not on to the club
// whose import id equals that database id.
void TestAddressImportEngine::personsMovedToTheirClubOnce_data()
{
    QTest::addColumn<bool>("clubsStored");
    QTest::newRow("stored clubs, ids crosswise") << true;
    QTest::newRow("new clubs, ids crosswise") << false;
}

void TestAddressImportEngine::personsMovedToTheirClubOnce()
{
    QFETCH(bool, clubsStored);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    if (clubsStored) {
        Club alpha = test_addressimportengine::club(QStringLiteral("RSV Alpha"));
        Club beta = test_addressimportengine::club(QStringLiteral("RV Beta"));
        // A fresh database numbers clubs from 1, so Alpha is 1 and Beta is 2, the reverse of the
        // import ids below.
        QCOMPARE(db->insertVerein(alpha), 1);
        QCOMPARE(db->insertVerein(beta), 2);
    }

    // Alpha comes as 2 and becomes 1; Beta comes as 1 and becomes 2.
    test_addressimportengine::FixedImport importer;
    importer.keepClubIds = true;
    Club alpha = test_addressimportengine::club(QStringLiteral("RSV Alpha"));
    alpha.id = 2;
    Club beta = test_addressimportengine::club(QStringLiteral("RV Beta"));
    beta.id = 1;
    importer.sourceClubs = { alpha, beta };
    importer.add(test_addressimportengine::person(QStringLiteral("Anna"), QStringLiteral("Ahrens"),
                                                  QStringLiteral("2001-02-03")),
                 0);
    importer.add(test_addressimportengine::person(QStringLiteral("Bernd"), QStringLiteral("Brandt"),
                                                  QStringLiteral("1999-05-06")),
                 1);

    AddressImportEngine engine;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    // New clubs in a fresh database get 1 and 2 as well, so both rows share these expectations.
    QCOMPARE(engine.m_clubs.at(0).id, 1);
    QCOMPARE(engine.m_clubs.at(1).id, 2);
    const QStringList expected { QStringLiteral("RSV Alpha"), QStringLiteral("RV Beta") };
    // Trace: Anna comes with 2, Alpha's import id, and moves to 1. If the mapping ran again,
    // Beta's 1 to 2 would send her on to 2, RV Beta. Checking by name shows each person ended at
    // their own club.
    for (int i = 0; i < engine.m_athletes.size(); ++i) {
        Athlete stored;
        QVERIFY(db->getAthlete(stored, engine.m_athletes.at(i).id));
        Club storedClub;
        QVERIFY(db->getVerein(storedClub, stored.clubId));
        QCOMPARE(storedClub.name, expected.at(i));
    }
    QCOMPARE(engine.m_athletes.size(), 2);
    QCOMPARE(matchday::storedClubNames(db.get()).size(), 2);
}

// A club that differs from a stored one only in its digits is offered to
// the user; silent runs store it as a new club without asking.
void TestAddressImportEngine::similarClubAskedUnlessSilent_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("storedClubs");
    // Yes: the imported club becomes the stored one, so only 1 club exists and the run counts it
    // as identical.
    QTest::newRow("confirmed") << false << true << 1;
    QTest::newRow("declined") << false << false << 2;
    // Silent: no question is asked and the club is stored as a new club.
    QTest::newRow("silent") << true << false << 2;
}

void TestAddressImportEngine::similarClubAskedUnlessSilent()
{
    QFETCH(bool, silent);
    QFETCH(bool, answer);
    QFETCH(int, storedClubs);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club stored = test_addressimportengine::club(QStringLiteral("RSV Musterstadt 1"));
    // The imported club below differs only in its digit, so it is similar, not equal.
    const int storedId = db->insertVerein(stored);
    QVERIFY(storedId > 0);

    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Musterstadt 2")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Dora"), QStringLiteral("Dreher"),
                                                  QStringLiteral("2000-01-01")),
                 0);
    // An answer is queued only when a question is expected; cleanup() then fails if the question
    // never came.
    if (!silent)
        answer ? m_prompt->answerYes() : m_prompt->answerNo();

    AddressImportEngine engine;
    QVERIFY(engine.importAddresses(&importer, db.get(), silent));
    QCOMPARE(matchday::storedClubNames(db.get()).size(), storedClubs);
    // The person follows the club's choice: the stored id on Yes, the id of the new club
    // otherwise.
    QCOMPARE(engine.m_athletes.first().clubId == storedId, answer);
    QCOMPARE(engine.m_clubs.first().id == storedId, answer);
    QCOMPARE(m_prompt->seen().size(), silent ? 0 : 1);
    // Confirmed: 0 new and 1 identical club. Otherwise: 1 new and 0 identical.
    QCOMPARE(engine.m_report.startsWith(
                 QStringLiteral("<html>")
                 + test_addressimportengine::clubLine(answer ? 0 : 1, answer ? 1 : 0)),
             true);
}

// Missing or malformed UCI ids alone do not keep a new person out; the user
// is warned unless the run is silent.
void TestAddressImportEngine::personWithoutUciIdIsStored_data()
{
    QTest::addColumn<QString>("uci");
    QTest::addColumn<bool>("silent");
    // No UCI-ID and not silent: one warning, and the person is still stored.
    QTest::newRow("missing, asked") << QString() << false;
    // Malformed and silent: stored without any message.
    QTest::newRow("malformed, silent") << QStringLiteral("123") << true;
}

void TestAddressImportEngine::personWithoutUciIdIsStored()
{
    QFETCH(QString, uci);
    QFETCH(bool, silent);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Emil"), QStringLiteral("Ernst"),
                                                  QStringLiteral("2002-02-02"), uci),
                 0);

    AddressImportEngine engine;
    QVERIFY(engine.importAddresses(&importer, db.get(), silent));
    QVERIFY(engine.m_athletes.first().id > 0);
    QVERIFY(engine.m_report.endsWith(test_addressimportengine::personLine(1, 0)));
    if (silent) {
        QVERIFY(m_prompt->seen().isEmpty());
    } else {
        // Only the UCI warning is shown, recognised by its title.
        QCOMPARE(m_prompt->seen().size(), 1);
        QVERIFY(m_prompt->seen().first().startsWith(QStringLiteral("UCI-Licence|")));
    }
}

// A person with other faults is reported to the user and either skipped
// (counted as faulty) or ends the run.
void TestAddressImportEngine::incompletePerson_data()
{
    QTest::addColumn<bool>("skipFaulty");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("reportEnd");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    // Skipped: Fritz, who has no birth date, is counted as faulty and named in the report, and
    // Gerda is stored. The expected end reads "<b>1 fehlerhafte</b> Sportler
    // ignoriert<br><ul><li>Fritz Fuchs</li></ul>" after the person line.
    QTest::newRow("skipped") << true << true
                             << QString(
                                    test_addressimportengine::personLine(1, 0)
                                    + QStringLiteral("<b>1 fehlerhafte</b> Sportler ignoriert<br>"
                                                     "<ul><li>Fritz Fuchs</li></ul>"))
                             << 1 << QString();
    // The run ends with the person named, not only with the report's counts.
    QTest::newRow("ends the run") << false << false << test_addressimportengine::personLine(0, 0)
                                  << 0
                                  << QStringLiteral(
                                         "Der Sportler <b>%1</b> konnte nicht gespeichert werden!");
}

void TestAddressImportEngine::incompletePerson()
{
    QFETCH(bool, skipFaulty);
    QFETCH(bool, result);
    QFETCH(QString, reportEnd);
    QFETCH(int, stored);
    QFETCH(QString, message);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Fritz"), QStringLiteral("Fuchs"),
                                                  QString()),
                 0);
    importer.add(test_addressimportengine::person(QStringLiteral("Gerda"), QStringLiteral("Gans"),
                                                  QStringLiteral("2001-01-01")),
                 0);

    AddressImportEngine engine;
    // Decides whether a faulty person is skipped or ends the run.
    engine.m_skipFaultyAthletes = skipFaulty;
    // A silent run, but the Critical message about the faulty person is still expected below.
    QCOMPARE(engine.importAddresses(&importer, db.get(), true), result);
    QVERIFY2(engine.m_report.endsWith(reportEnd), qPrintable(engine.m_report));
    // Fritz is never stored, so he keeps id 0 in both rows.
    QCOMPARE(engine.m_athletes.first().id, 0);
    QCOMPARE(test_addressimportengine::storedPersonCount(db.get()), stored);
    QCOMPARE(engine.m_message,
             message.isEmpty() ? QString() : message.arg(engine.m_athletes.first().displayName()));
    // Exactly one message, at Critical level, in both rows.
    QCOMPARE(m_prompt->levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    QVERIFY(m_prompt->seen().first().contains(QStringLiteral("Die Sportlerdaten für<br>")));
}

// New records go to the hooks in interactive mode: the base hooks store
// nothing, so the first new club ends the run; hooks that store let it
// go through.
void TestAddressImportEngine::interactiveHooks()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Hans"), QStringLiteral("Hahn"),
                                                  QStringLiteral("2001-01-01")),
                 0);

    // The base engine's hooks store nothing. The first new club is therefore never given an id,
    // and the run stops there.
    AddressImportEngine base;
    base.m_interactive = true;
    QVERIFY(!base.importAddresses(&importer, db.get(), true));
    // Only the club line, with no club counted; the person line is never reached.
    QCOMPARE(base.m_report, QStringLiteral("<html>") + test_addressimportengine::clubLine(0, 0));
    QVERIFY(!base.m_message.isEmpty());
    QVERIFY(matchday::storedClubNames(db.get()).isEmpty());

    test_addressimportengine::StoringEngine storing;
    storing.m_interactive = true;
    // The same importer is reused. Since nothing was stored before, everything is new again.
    QVERIFY(storing.importAddresses(&importer, db.get(), true));
    QCOMPARE(storing.clubHooks, 1);
    QCOMPARE(storing.personHooks, 1);
    QCOMPARE(storing.m_report,
             QStringLiteral("<html>") + test_addressimportengine::clubLine(1, 0)
                 + test_addressimportengine::personLine(1, 0));
    QVERIFY(storing.m_athletes.first().id > 0);
    // The person points at the database id its club was given by the hook.
    QCOMPARE(storing.m_athletes.first().clubId, storing.m_clubs.first().id);
}

// A person that goes to an editor is warned about its UCI-ID before that
// editor opens, on the file's value, and never after it: an ID the user
// typed there is not reported as missing. Each person is warned once, also
// one whose ID stays missing; one with a valid ID in the file not at all.
void TestAddressImportEngine::uciWarningBeforeTheEditor_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QString>("fileUci");
    QTest::addColumn<QString>("typedUci");
    QTest::addColumn<bool>("warned");
    // Typed in groups; it is stored as set() normalises it.
    QTest::newRow("missing, typed in the editor") << true << QString() << QStringLiteral("100 123 456 78") << true;
    QTest::newRow("malformed, typed in the editor") << true << QStringLiteral("GER19850612") << test_addressimportengine::kValidUci << true;
    QTest::newRow("missing, left empty in the editor") << true << QString() << QString() << true;
    // Valid in the file: no warning, but the interactive editor still opens.
    QTest::newRow("valid in the file") << true << test_addressimportengine::kValidUci << QString() << false;
    // A plain import hands only incomplete persons (here without birth
    // date) to the editor.
    QTest::newRow("incomplete, missing, typed in the editor") << false << QString() << test_addressimportengine::kOtherValidUci << true;
    // Left empty: the file's value is stored and only the one warning is shown.
    QTest::newRow("incomplete, missing, left empty") << false << QString() << QString() << true;
}

void TestAddressImportEngine::uciWarningBeforeTheEditor()
{
    QFETCH(bool, interactive);
    QFETCH(QString, fileUci);
    QFETCH(QString, typedUci);
    QFETCH(bool, warned);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const QStringList names { QStringLiteral("Emil Ernst"), QStringLiteral("Frida Frey") };
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    // Each name is split at its blank. Interactive rows get a birth date; plain rows get none, so
    // the persons are incomplete and reach incompleteSportler.
    for (const QString& name : names)
        importer.add(test_addressimportengine::person(name.section(QLatin1Char(' '), 0, 0),
                                                      name.section(QLatin1Char(' '), 1),
                                                      interactive ? QStringLiteral("2002-02-02") : QString(),
                                                      fileUci),
                     0);

    QStringList events;
    // Notices go into the same list as the editor entries, so the order "warning, then editor" can
    // be compared.
    m_prompt->onNotice([&events](UserPrompt::Level, const QString& title, const QString& text) {
        events << title + QLatin1Char('|') + text;
    });
    test_addressimportengine::TypingEngine engine;
    engine.m_interactive = interactive;
    engine.events = &events;
    for (const QString& name : names)
        engine.typed.insert(name, typedUci);
    // Not silent, so warnings are shown. The message is printed if the run fails.
    QVERIFY2(engine.importAddresses(&importer, db.get(), false), qPrintable(engine.m_message));

    QStringList expected;
    // Per person: the warning first, if one is due, then the editor, and nothing after it.
    for (const QString& name : names) {
        if (warned)
            expected << test_addressimportengine::uciWarning(name);
        expected << QStringLiteral("editor|") + name;
    }
    QCOMPARE(events, expected);
    // What the user typed is stored.
    GemoDBList<Athlete> stored;
    QVERIFY(db->getAthletes(stored, nullptr, 0));
    QCOMPARE(stored.size(), names.size());
    for (const Athlete& athlete : qAsConst(stored)) {
        UciId wanted;
        // The expected value goes through set() as well, so it is normalised the same way as the
        // stored one. With nothing typed, the file's text is expected.
        wanted.set(typedUci.isEmpty() ? fileUci : typedUci);
        QCOMPARE(athlete.uciId.text(), wanted.text());
    }
}

// A club the database refuses ends the run: clubs before it stay stored,
// it is not counted as new, no person is handled, and the caller learns why.
void TestAddressImportEngine::clubThatFailsToStore()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Only RV Bedorf, the second club, is refused; its name and the database's reason 'refused'
    // must reach m_message.
    QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vereine WHEN "
                                    "NEW.Name = 'RV Bedorf' BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")),
                             test_addressimportengine::club(QStringLiteral("RV Bedorf")),
                             test_addressimportengine::club(QStringLiteral("RC Cedorf")) };
    // One person per club: Igela to Adorf, Igelb to Bedorf, Igelc to Cedorf.
    for (int i = 0; i < 3; ++i)
        importer.add(test_addressimportengine::person(QStringLiteral("Ida"),
                                                      QStringLiteral("Igel%1").arg(QChar('a' + i)),
                                                      QStringLiteral("2001-01-01")),
                     i);

    AddressImportEngine engine;
    QVERIFY(!engine.importAddresses(&importer, db.get(), true));
    // Only Adorf counts as new. Bedorf is not counted, and Cedorf is never reached.
    QCOMPARE(engine.m_report, QStringLiteral("<html>") + test_addressimportengine::clubLine(1, 0));
    QVERIFY2(engine.m_message.contains(QStringLiteral("RV Bedorf")), qPrintable(engine.m_message));
    QVERIFY2(engine.m_message.contains(QStringLiteral("refused")), qPrintable(engine.m_message));
    // Adorf stays stored, although the run failed.
    QCOMPARE(matchday::storedClubNames(db.get()), QStringList { QStringLiteral("RSV Adorf") });
    QCOMPARE(test_addressimportengine::storedPersonCount(db.get()), 0);
    QVERIFY(engine.m_clubs.at(0).id > 0);
    // The refused club keeps id 0, since it never received a database id.
    QCOMPARE(engine.m_clubs.at(1).id, 0);
}

// A person the database refuses ends the run with the person and the
// database's reason: a new one also where faulty persons are skipped (the
// check let it through, so the refusal is not the record's fault), and a
// stored one whose completion from the file cannot be written.
void TestAddressImportEngine::personThatFailsToStore_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("new person") << false;
    QTest::newRow("stored person completed") << true;
}

void TestAddressImportEngine::personThatFailsToStore()
{
    QFETCH(bool, known);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Karl is stored without a UCI-ID, so the import's valid id is written to his stored record,
    // and the trigger refuses that write.
    if (known) {
        Club stored = test_addressimportengine::club(QStringLiteral("RSV Adorf"));
        QVERIFY(db->insertVerein(stored) > 0);
        Athlete karl = test_addressimportengine::person(QStringLiteral("Karl"), QStringLiteral("Klein"), QStringLiteral("2000-03-03"), QString());
        karl.clubId = stored.id;
        QVERIFY(db->insertAthlete(karl) > 0);
        // Written back with its id: refused.
        QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sportler WHEN NEW.ID > 0 "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    } else {
        // A new Karl Klein is refused outright.
        QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sportler WHEN "
                                        "NEW.Nachname = 'Klein' BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    }
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Karl"), QStringLiteral("Klein"), QStringLiteral("2000-03-03")), 0);
    importer.add(test_addressimportengine::person(QStringLiteral("Lena"), QStringLiteral("Lang"), QStringLiteral("2001-01-01")), 0);

    AddressImportEngine engine;
    // Skipping faulty persons is on, but a refused write still ends the run.
    engine.m_skipFaultyAthletes = true;
    QVERIFY(!engine.importAddresses(&importer, db.get(), true));
    QVERIFY2(engine.m_message.contains(QStringLiteral("Der Sportler <b>Karl Klein</b> konnte nicht gespeichert werden!")),
             qPrintable(engine.m_message));
    QVERIFY2(engine.m_message.contains(QStringLiteral("refused")), qPrintable(engine.m_message));
    // Karl is not counted among the faulty persons.
    QVERIFY2(!engine.m_report.contains(QStringLiteral("fehlerhafte")), qPrintable(engine.m_report));
    // The run ends there: the person after it is not handled.
    QCOMPARE(test_addressimportengine::storedPersonCount(db.get()), known ? 1 : 0);
    // Stored Karl is re-read to confirm the refused completion left his record unchanged.
    Athlete after;
    if (known) {
        QVERIFY(db->getAthlete(after, engine.m_athletes.first().id));
        // The UCI-ID from the file was not written.
        QVERIFY(after.uciId.text().isEmpty());
    }
}

// Clubs that no imported person belongs to are dropped, unless the option
// is off or the import holds no persons at all.
void TestAddressImportEngine::onlyClubsWithAthletes_data()
{
    QTest::addColumn<bool>("onlyWithAthletes");
    QTest::addColumn<bool>("withPersons");
    QTest::addColumn<QStringList>("stored");
    const QStringList both = { QStringLiteral("RSV Adorf"), QStringLiteral("RV Bedorf") };
    // Jana belongs to Bedorf, so Adorf, which has no person, is dropped.
    QTest::newRow("dropped") << true << true << QStringList { QStringLiteral("RV Bedorf") };
    QTest::newRow("option off") << false << true << both;
    // No persons at all: every club is kept, even with the option on.
    QTest::newRow("no persons") << true << false << both;
}

void TestAddressImportEngine::onlyClubsWithAthletes()
{
    QFETCH(bool, onlyWithAthletes);
    QFETCH(bool, withPersons);
    QFETCH(QStringList, stored);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")),
                             test_addressimportengine::club(QStringLiteral("RV Bedorf")) };
    if (withPersons)
        importer.add(test_addressimportengine::person(QStringLiteral("Jana"),
                                                      QStringLiteral("Jung"),
                                                      QStringLiteral("2001-01-01")),
                     1);

    AddressImportEngine engine;
    engine.m_onlyClubsWithAthletes = onlyWithAthletes;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    QCOMPARE(matchday::storedClubNames(db.get()), stored);
    // Dropped clubs are not counted as new either.
    QVERIFY(engine.m_report.startsWith(QStringLiteral("<html>")
                                       + test_addressimportengine::clubLine(stored.size(), 0)));
}

// A stored person without a valid UCI id takes the imported one (and the
// nation when it has none); a valid stored one is never replaced.
void TestAddressImportEngine::knownPersonTakesValidUciId_data()
{
    QTest::addColumn<QString>("storedUci");
    QTest::addColumn<QString>("storedNation");
    QTest::addColumn<QString>("expectedUci");
    QTest::addColumn<QString>("expectedNation");
    // Nothing stored: both the id and the nation GER come from the import.
    QTest::newRow("missing") << QString() << QString() << test_addressimportengine::kValidUci
                             << QStringLiteral("GER");
    // A malformed id is replaced, but the stored nation AUT is not.
    QTest::newRow("malformed, nation kept")
        << QStringLiteral("12") << QStringLiteral("AUT") << test_addressimportengine::kValidUci
        << QStringLiteral("AUT");
    // A valid stored id stays. The empty stored nation still becomes GER.
    QTest::newRow("valid kept") << test_addressimportengine::kOtherValidUci << QString()
                                << test_addressimportengine::kOtherValidUci
                                << QStringLiteral("GER");
}

void TestAddressImportEngine::knownPersonTakesValidUciId()
{
    QFETCH(QString, storedUci);
    QFETCH(QString, storedNation);
    QFETCH(QString, expectedUci);
    QFETCH(QString, expectedNation);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club stored = test_addressimportengine::club(QStringLiteral("RSV Adorf"));
    const int clubId = db->insertVerein(stored);
    QVERIFY(clubId > 0);
    Athlete known = test_addressimportengine::person(
        QStringLiteral("Karl"), QStringLiteral("Klein"), QStringLiteral("2000-03-03"), storedUci);
    known.nation = storedNation;
    known.clubId = clubId;
    const int knownId = db->insertAthlete(known);
    QVERIFY(knownId > 0);

    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    // The same names and birth date as the stored Karl, with kValidUci and GER.
    importer.add(test_addressimportengine::person(QStringLiteral("Karl"), QStringLiteral("Klein"),
                                                  QStringLiteral("2000-03-03")),
                 0);
    AddressImportEngine engine;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    // Recognised: the imported person takes the stored id.
    QCOMPARE(engine.m_athletes.first().id, knownId);

    Athlete after;
    QVERIFY(db->getAthlete(after, knownId));
    QCOMPARE(after.uciId.text(), expectedUci);
    QCOMPARE(after.nation, expectedNation);
}

// With the change check on, differing data of a stored club are shown and
// taken over only on Yes.
void TestAddressImportEngine::clubChangesTakenOnRequest_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestAddressImportEngine::clubChangesTakenOnRequest()
{
    QFETCH(bool, answer);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club stored = test_addressimportengine::club(QStringLiteral("RSV Adorf"));
    stored.number = QStringLiteral("111");
    const int storedId = db->insertVerein(stored);
    QVERIFY(storedId > 0);

    test_addressimportengine::FixedImport importer;
    Club changed = test_addressimportengine::club(QStringLiteral("RSV Adorf"));
    changed.number = QStringLiteral("222");
    importer.sourceClubs = { changed };
    // The question about the changes is answered by the queued Yes or No.
    answer ? m_prompt->answerYes() : m_prompt->answerNo();
    AddressImportEngine engine;
    // With this on, a question is asked even in a silent run.
    engine.m_checkClubChanges = true;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    QCOMPARE(m_prompt->seen().size(), 1);
    QVERIFY(m_prompt->seen().first().startsWith(QStringLiteral("Import|Die aktuelle Meldung enthäl")));

    Club after;
    QVERIFY(db->getVerein(after, storedId));
    // The number changes only on Yes; on No, the stored 111 remains.
    QCOMPARE(after.number, answer ? QStringLiteral("222") : QStringLiteral("111"));
}

// Nations and federations the records name are taken over; an empty text
// names nothing and never becomes an entry.
void TestAddressImportEngine::masterData()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    QStringList nationsBefore;
    Nations::readNames(db.get(), nationsBefore);
    QStringList federationsBefore;
    Federations::readNames(db.get(), federationsBefore);
    // GER is already a nation and XYZ is not, so the counts below are fixed.
    QVERIFY(nationsBefore.contains(QStringLiteral("GER")));
    QVERIFY(!nationsBefore.contains(QStringLiteral("XYZ")));

    test_addressimportengine::FixedImport importer;
    // Empty nation and federation: names nothing.
    Club noNation = test_addressimportengine::club(QStringLiteral("RSV Adorf"), QString());
    noNation.federation.clear();
    Club federated = test_addressimportengine::club(QStringLiteral("RV Bedorf"));
    federated.federation = QStringLiteral("NEUV");
    importer.sourceClubs = { noNation, federated };
    Athlete foreign = test_addressimportengine::person(
        QStringLiteral("Lena"), QStringLiteral("Lang"), QStringLiteral("2001-01-01"));
    foreign.nation = QStringLiteral("XYZ");
    Athlete stateless = test_addressimportengine::person(
        QStringLiteral("Max"), QStringLiteral("Moll"), QStringLiteral("2001-01-01"));
    // An empty nation, which must not become an entry either.
    stateless.nation.clear();
    importer.add(stateless, 0);
    importer.add(foreign, 1);
    AddressImportEngine engine;
    // A person the check finds faulty is skipped, so the run still succeeds and master data can be
    // taken afterwards.
    engine.m_skipFaultyAthletes = true;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    const QString afterRun = engine.m_report;

    QVERIFY(engine.importMasterData(db.get(), AddressImportEngine::ImportNations
                                                  | AddressImportEngine::ImportFederations));
    // Nations: XYZ is new and GER is identical; the empty texts are not counted. Federations: NEUV
    // is new. BRV is not counted because both clubs' federations were changed.
    QCOMPARE(engine.m_report,
             afterRun
                 + QStringLiteral("<br><b>1 neue</b> Nationen übernommen<br><b>1 identische</b> Nationen ignoriert<br>")
                 + QStringLiteral("<br><b>1 neue</b> Verbände übernommen<br><b>0 identische</b> Verbände ignoriert<br>"));
    QStringList nations;
    Nations::readNames(db.get(), nations);
    // The names grow by exactly XYZ, and no empty entry is added.
    QCOMPARE(nations, nationsBefore + QStringList { QStringLiteral("XYZ") });
    QStringList federations;
    Federations::readNames(db.get(), federations);
    QCOMPARE(federations, federationsBefore + QStringList { QStringLiteral("NEUV") });
}

// The new entries of one table are stored together or not at all.
void TestAddressImportEngine::masterDataAllOrNothing()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    QStringList before;
    Nations::readNames(db.get(), before);
    // QQB is refused. Both QQA and QQB are new nations, so storing all or nothing leaves neither.
    QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Nations WHEN "
                                    "NEW.Name = 'QQB' BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs
        = { test_addressimportengine::club(QStringLiteral("RSV Adorf"), QStringLiteral("QQA")),
            test_addressimportengine::club(QStringLiteral("RV Bedorf"), QStringLiteral("QQB")) };
    AddressImportEngine engine;
    // No person is imported, so every club is kept anyway; the option is switched off explicitly
    // all the same.
    engine.m_onlyClubsWithAthletes = false;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    // Fails on the refusal of QQB.
    QVERIFY(!engine.importMasterData(db.get(), AddressImportEngine::ImportNations));
    QStringList after;
    Nations::readNames(db.get(), after);
    // QQA, which came before QQB, was not kept either.
    QCOMPARE(after, before);
    // The failure leaves no open transaction behind.
    QVERIFY(!db->inTransaction());
}

// Ids and counts only: neither names nor birth dates of the imported
// persons reach the debug log.
void TestAddressImportEngine::logHoldsNoPersonalData()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_addressimportengine::FixedImport importer;
    importer.sourceClubs = { test_addressimportengine::club(QStringLiteral("RSV Adorf")) };
    importer.add(test_addressimportengine::person(QStringLiteral("Notburga"),
                                                  QStringLiteral("Nimmerlein"),
                                                  QStringLiteral("1987-06-05")),
                 0);
    // Otto has no birth date and is skipped as faulty, so the faulty path writes to the log as
    // well.
    importer.add(test_addressimportengine::person(QStringLiteral("Otto"),
                                                  QStringLiteral("Oberhuber"), QString()),
                 0);
    AddressImportEngine engine;
    engine.m_skipFaultyAthletes = true;
    LogCapture log;
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    // The second run finds everything stored, which adds the log lines of the identical-record
    // path.
    QVERIFY(engine.importAddresses(&importer, db.get(), true));
    QVERIFY(!log.lines.isEmpty());
    // "05.06" is the birth date written day first, and the club's name is searched for too. Any
    // line that matches is printed.
    for (const QString& part : { QStringLiteral("Notburga"), QStringLiteral("Nimmerlein"),
                                 QStringLiteral("Oberhuber"), QStringLiteral("1987"),
                                 QStringLiteral("05.06"), QStringLiteral("RSV Adorf") })
        QVERIFY2(!log.contains(part), qPrintable(log.containing(part).join(QLatin1Char('\n'))));
}

// The test class goes to testsupport::runTest, and its result becomes the process's exit code.
int main(int argc, char** argv)
{
    return testsupport::runTest<TestAddressImportEngine>(argc, argv);
}

#include "test_addressimportengine.moc"
