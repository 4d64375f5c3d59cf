/*
 * Qt tests for PersonSelector, each built over a freshly opened match-day database that the
 * helpers below fill with persons and clubs. The tests check which entries each role mode lists
 * and in what order, and that the chosen id outlives later refills. They also check that stores
 * and removals are followed one record at a time rather than by reading whole tables, and that a
 * club stored while the user is typing changes only the rows it affects. Each test compares its
 * selector against a freshly built one, so the expected lists come from the selector's own full
 * read.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/personselector.h"
#include "widgets/gemocombobox.h"

#include "wholetablereads.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <functional>

namespace test_personselector {

// Stores a person whose role bitmask goes into attributes and whose clubId defaults to 0, and
// returns what insertAthlete returns; the tests treat a value above 0 as a stored person's id.
int addPerson(TeskDB& db, const QString& first, const QString& last, int roles, int clubId = 0)
{
    Athlete person;
    person.setFirstName(first);
    person.setLastName(last);
    person.attributes = roles;
    person.clubId = clubId;
    return db.insertAthlete(person);
}

// Lists the entry ids in entryList order, which starts with the 0 entry that stands for nobody.
QList<int> ids(const PersonSelector& selector)
{
    QList<int> out;
    for (const GemoDBString& entry : selector.entryList())
        out << entry.id;
    return out;
}

// The entries as the box shows them, each with the id it answers for.
QStringList texts(const PersonSelector& selector)
{
    QStringList out;
    const QComboBox* box = selector.comboBox();
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i) + QLatin1Char('#') + box->itemData(i).toString();
    return out;
}

// A club whose contact person can be reached by mail.
int addMailClub(TeskDB& db, const QString& name)
{
    Club club;
    club.setName(name);
    club.contact.setFirstName(QStringLiteral("Karla"));
    club.contact.setLastName(QStringLiteral("Kontakt"));
    club.contact.email = QStringLiteral("karla@example.org");
    // Returns insertVerein's result; callers check it is above 0 before using it as an id.
    return db.insertVerein(club);
}

} // namespace test_personselector

// The _data slots supply the rows that QtTest feeds to the test slot of the same name.
class TestPersonSelector : public QObject
{
    Q_OBJECT
private slots:
    void modes();
    void chosenPersonSurvivesRefill();
    void followsOneRecordByItsId_data();
    void followsOneRecordByItsId();
    void clubStoredKeepsTypedTextAndOtherEntries_data();
    void clubStoredKeepsTypedTextAndOtherEntries();
};

// Each chosen role lists its persons by last name, so a person of two
// chosen roles is listed twice; responsible persons, and everybody, are
// followed by the mail-reachable club contacts under minus the club's id,
// shown by their names.
void TestPersonSelector::modes()
{
    // Each test opens its own fresh database, so no entries from an earlier test show up in the
    // lists.
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club reachable;
    reachable.setName(QStringLiteral("RV Mailbar"));
    reachable.contact.setFirstName(QStringLiteral("Karla"));
    reachable.contact.setLastName(QStringLiteral("Kontakt"));
    reachable.contact.email = QStringLiteral("karla@example.org");
    // Only this club's contact has an e-mail address, so only mailClub is expected among the
    // contact entries below.
    const int mailClub = db->insertVerein(reachable);
    Club silent;
    silent.setName(QStringLiteral("RV Stumm"));
    silent.contact.setFirstName(QStringLiteral("Otto"));
    silent.contact.setLastName(QStringLiteral("Ohnemail"));
    const int silentClub = db->insertVerein(silent);
    QVERIFY(mailClub > 0 && silentClub > 0);

    // Anna belongs to mailClub, but she is still listed only as a person; the club shows up
    // separately, through its contact.
    const int athlete = test_personselector::addPerson(*db, QStringLiteral("Anna"), QStringLiteral("Athlet"), Athlete::RoleAthlete, mailClub);
    const int judge = test_personselector::addPerson(*db, QStringLiteral("Kurt"), QStringLiteral("Kommissar"), Athlete::RoleCommissaire);
    const int both = test_personselector::addPerson(*db, QStringLiteral("Berta"), QStringLiteral("Beides"),
                               Athlete::RoleAthlete | Athlete::RoleCommissaire);
    const int boss = test_personselector::addPerson(*db, QStringLiteral("Rita"), QStringLiteral("Verantwortlich"), Athlete::RoleResponsible);

    PersonSelector athletes(nullptr, db.get(), PersonSelector::Athletes);
    // The 0 entry comes first, then the athletes by last name: "Athlet" before "Beides". Kurt and
    // Rita have no athlete role and are left out.
    QCOMPARE(test_personselector::ids(athletes), (QList<int> { 0, athlete, both }));

    PersonSelector officials(nullptr, db.get(), PersonSelector::Athletes | PersonSelector::Commissaires);
    // The athletes section (Athlet, Beides) is followed by the commissaires section (Beides,
    // Kommissar), so Berta's id appears twice.
    QCOMPARE(test_personselector::ids(officials), (QList<int> { 0, athlete, both, both, judge }));

    PersonSelector responsible(nullptr, db.get(), PersonSelector::Responsibles);
    // Negating the club id keeps contact entries apart from person ids. The silent club is missing
    // because its contact has no e-mail address.
    QCOMPARE(test_personselector::ids(responsible), (QList<int> { 0, boss, -mailClub }));
    // The contact entry shows the contact's name, not the club's name.
    QCOMPARE(responsible.entryList().last().text, reachable.contact.displayName());

    PersonSelector everybody(nullptr, db.get(), PersonSelector::All);
    // Unlike the role combination at 103, All lists Berta only once.
    QCOMPARE(test_personselector::ids(everybody), (QList<int> { 0, athlete, both, judge, boss, -mailClub }));
    QCOMPARE(everybody.entryList().last().text, reachable.contact.displayName());
    Athlete twoRoles;
    QVERIFY(db->getAthlete(twoRoles, both));
    // Index 2 is Berta's entry (after 0 and Anna), and it must show the stored person's display
    // name.
    QCOMPARE(everybody.entryList().at(2).text, twoRoles.displayName());
}

void TestPersonSelector::chosenPersonSurvivesRefill()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int boss = test_personselector::addPerson(*db, QStringLiteral("Rita"), QStringLiteral("Verantwortlich"), Athlete::RoleResponsible);
    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    // The spy is created before setCurrentId so that the emission the call causes is recorded.
    QSignalSpy chosen(&selector, &GemoDBSelector::idSelected);
    selector.setCurrentId(boss);
    QCOMPARE(selector.currentId(), boss);
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(chosen.last().at(0).toInt(), boss);

    // Another responsible person arrives through the database's signal.
    const int other = test_personselector::addPerson(*db, QStringLiteral("Anton"), QStringLiteral("Aachen"), Athlete::RoleResponsible);
    // QTRY_VERIFY keeps processing events until the new id appears or the timeout hits, so the
    // test does not rely on the refill happening at once.
    QTRY_VERIFY(test_personselector::ids(selector).contains(other));
    // The refill must not reset the choice to 0 or move it to the newcomer.
    QCOMPARE(selector.currentId(), boss);
}

// Hands the test class and the command line to testsupport::runTest.
int main(int argc, char** argv) { return testsupport::runTest<TestPersonSelector>(argc, argv); }

// Each person or club stored or removed renews its entries alone, read by
// its id: the entries are those a fresh read lists, the choice stays, and
// no statement reads the persons or the clubs whole.
void TestPersonSelector::followsOneRecordByItsId_data()
{
    // The mode is stored as an int because combined flags are ORed together; the selector
    // constructor takes it as an int at 164.
    QTest::addColumn<int>("mode");
    QTest::newRow("athletes") << int(PersonSelector::Athletes);
    QTest::newRow("athletes and commissaires") << int(PersonSelector::Athletes | PersonSelector::Commissaires);
    QTest::newRow("responsibles") << int(PersonSelector::Responsibles);
    QTest::newRow("all") << int(PersonSelector::All);
}

void TestPersonSelector::followsOneRecordByItsId()
{
    QFETCH(int, mode);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Two reachable clubs give contact entries in the Responsibles and All modes. The second one
    // is removed by the last step.
    const int mailClub = test_personselector::addMailClub(*db, QStringLiteral("RV Mailbar"));
    const int spareClub = test_personselector::addMailClub(*db, QStringLiteral("RV Zweit"));
    QVERIFY(mailClub > 0 && spareClub > 0);
    // Anna, Bert and Dora hold every role, so they are listed in every mode. Carl is only an
    // athlete, which makes his role change at 181 move him between lists.
    const int all = Athlete::RoleAthlete | Athlete::RoleCommissaire | Athlete::RoleResponsible;
    const int anna = test_personselector::addPerson(*db, QStringLiteral("Anna"), QStringLiteral("Adler"), all);
    const int bert = test_personselector::addPerson(*db, QStringLiteral("Bert"), QStringLiteral("Berg"), all);
    const int carl = test_personselector::addPerson(*db, QStringLiteral("Carl"), QStringLiteral("Christ"),
                                                    Athlete::RoleAthlete);
    const int dora = test_personselector::addPerson(*db, QStringLiteral("Dora"), QStringLiteral("Dach"), all);

    PersonSelector selector(nullptr, db.get(), mode);
    // Bert stays chosen while the steps run, including the step that renames him.
    selector.setCurrentId(bert);
    QCOMPARE(selector.currentId(), bert);

    // The steps run in order on the same database and selector, so each one sees what the earlier
    // ones did; for example, Dora is already gone when the clubs change. Each step returns true if
    // its change was stored.
    const QList<std::pair<const char*, std::function<bool()>>> steps = {
        {"renamed", [&] {
             Athlete person;
             // The comma expression runs a call with no result inside the && chain, so nothing is
             // written if getAthlete fails.
             return db->getAthlete(person, anna) && (person.setLastName(QStringLiteral("Moor")), true)
                    && db->updateAthlete(person);
         }},
        {"chosen one renamed", [&] {
             Athlete person;
             return db->getAthlete(person, bert) && (person.setLastName(QStringLiteral("Zorn")), true)
                    && db->updateAthlete(person);
         }},
        {"roles changed", [&] {
             Athlete person;
             // Carl drops his athlete role and becomes responsible only, so he leaves the athlete
             // lists and joins the responsible ones.
             return db->getAthlete(person, carl) && (person.attributes = Athlete::RoleResponsible, true)
                    && db->updateAthlete(person);
         }},
        {"added", [&] {
             return test_personselector::addPerson(*db, QStringLiteral("Emil"), QStringLiteral("Esche"),
                                                   Athlete::RoleAthlete | Athlete::RoleResponsible)
                    > 0;
         }},
        {"removed", [&] { return db->removeSportler(dora); }},
        {"contact renamed", [&] {
             Club club;
             // Only the contact's last name changes, and it is the contact's name that the entry
             // shows.
             return db->getVerein(club, mailClub) && (club.contact.setLastName(QStringLiteral("Anders")), true)
                    && db->updateVerein(club);
         }},
        {"club removed", [&] { return db->removeVerein(spareClub); }},
    };
    for (const auto& step : steps) {
        bool done = false;
        // wholeTableReads runs the step, stores the step's result in done, and returns a list for
        // the named tables. That list must be empty; anything in it is printed in the failure
        // message.
        const QStringList whole = testsupport::wholeTableReads(*db, {QStringLiteral("sportler"), QStringLiteral("vereine")},
                                                               step.second, &done);
        QVERIFY2(done, step.first);
        QVERIFY2(whole.isEmpty(), qPrintable(QString::fromLatin1(step.first) + QLatin1String(": ")
                                             + whole.join(QLatin1Char('\n'))));
        // A selector built after the change is the reference for the entries the followed one must
        // now hold.
        const PersonSelector fresh(nullptr, db.get(), mode);
        QCOMPARE(test_personselector::ids(selector), test_personselector::ids(fresh));
        QCOMPARE(test_personselector::texts(selector), test_personselector::texts(fresh));
        // The expected choice falls back to 0 if Bert is not listed. Because he holds all three
        // roles, he is listed in every mode here.
        QCOMPARE(selector.currentId(), test_personselector::ids(fresh).contains(bert) ? bert : 0);
    }
}

#include "test_personselector.moc"

// A club stored with the box open, while the user has typed into it: a
// contact as it was changes no entry, a renamed contact is written at its
// place, a contact that comes or goes is put in or taken out alone; the
// entries are then those of a fresh box, the choice stays, and so does
// what the user typed.
void TestPersonSelector::clubStoredKeepsTypedTextAndOtherEntries_data()
{
    // Each row names a change and says whether the contact of the changed club is the current
    // choice. It also gives how many model rows that change must insert and remove.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("contactChosen");
    QTest::addColumn<int>("entriesIn");
    QTest::addColumn<int>("entriesOut");
    // "unchanged" renames the club but leaves its contact as it was; since the entry shows the
    // contact, no row may change.
    QTest::newRow("contact as it was") << "unchanged" << false << 0 << 0;
    QTest::newRow("contact renamed") << "renamed" << false << 0 << 0;
    QTest::newRow("chosen contact renamed") << "renamed" << true << 0 << 0;
    // The silent club's contact gains an e-mail address, so exactly one row comes in. In the next
    // two rows the first club loses its entry, by losing the address or by being removed.
    QTest::newRow("contact reached by mail now") << "mail" << false << 1 << 0;
    QTest::newRow("contact no longer reached") << "no mail" << false << 0 << 1;
    QTest::newRow("club removed") << "removed" << false << 0 << 1;
}

void TestPersonSelector::clubStoredKeepsTypedTextAndOtherEntries()
{
    QFETCH(QString, change);
    QFETCH(bool, contactChosen);
    QFETCH(int, entriesIn);
    QFETCH(int, entriesOut);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Three reachable clubs put the changed one between two neighbours that must be left alone.
    const int first = test_personselector::addMailClub(*db, QStringLiteral("RV Erst"));
    const int changed = test_personselector::addMailClub(*db, QStringLiteral("RV Mitte"));
    const int last = test_personselector::addMailClub(*db, QStringLiteral("RV Letzt"));
    Club silent;
    silent.setName(QStringLiteral("RV Stumm"));
    silent.contact.setFirstName(QStringLiteral("Otto"));
    silent.contact.setLastName(QStringLiteral("Ohnemail"));
    const int silentClub = db->insertVerein(silent);
    const int boss = test_personselector::addPerson(*db, QStringLiteral("Rita"), QStringLiteral("Verantwortlich"),
                                                    Athlete::RoleResponsible);
    QVERIFY(first > 0 && changed > 0 && last > 0 && silentClub > 0 && boss > 0);

    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    // Choosing -changed selects the contact entry of the middle club instead of Rita.
    const int chosen = contactChosen ? -changed : boss;
    selector.setCurrentId(chosen);
    QCOMPARE(selector.currentId(), chosen);
    // Text typed over the chosen entry stands for the user's input; textToStore must return it,
    // not the chosen entry's text.
    selector.comboBox()->lineEdit()->setText(QStringLiteral("Kar"));
    QCOMPARE(selector.textToStore(), QStringLiteral("Kar"));
    // This spy starts after the choice is made, so any idSelected it records comes from the store
    // below.
    QSignalSpy reported(&selector, &GemoDBSelector::idSelected);
    int put = 0;
    int taken = 0;
    const QAbstractItemModel* model = selector.comboBox()->model();
    // Every insert or remove signal adds its span: rowsInserted(parent, 3, 3), for instance,
    // counts 1. A rename done as remove plus insert would therefore fail the zero counts.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [&put](const QModelIndex&, int from, int to) { put += to - from + 1; });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [&taken](const QModelIndex&, int from, int to) { taken += to - from + 1; });

    // Reads the club, applies the edit, and writes it back; the comma trick again skips the update
    // if the read fails.
    const auto store = [&db](int id, const std::function<void(Club&)>& edit) {
        Club club;
        return db->getVerein(club, id) && (edit(club), true) && db->updateVerein(club);
    };
    bool done = false;
    if (change == QLatin1String("unchanged"))
        done = store(changed, [](Club& club) { club.setName(QStringLiteral("RV Neuer Name")); });
    else if (change == QLatin1String("renamed"))
        done = store(changed, [](Club& club) { club.contact.setLastName(QStringLiteral("Anders")); });
    else if (change == QLatin1String("mail"))
        done = store(silentClub, [](Club& club) { club.contact.email = QStringLiteral("otto@example.org"); });
    else if (change == QLatin1String("no mail"))
        done = store(first, [](Club& club) { club.contact.email.clear(); });
    else
        done = db->removeVerein(first);
    QVERIFY(done);
    // The counts are checked without waiting for events, so the rows must change during the store
    // call itself.
    QCOMPARE(put, entriesIn);
    QCOMPARE(taken, entriesOut);

    const PersonSelector fresh(nullptr, db.get(), PersonSelector::Responsibles);
    // Comparing texts also compares ids and order against a box built from scratch.
    QCOMPARE(test_personselector::texts(selector), test_personselector::texts(fresh));
    QCOMPARE(selector.currentId(), chosen);
    QVERIFY(reported.isEmpty());
    // The typed "Kar" must survive in both the line edit and textToStore.
    QCOMPARE(selector.comboBox()->lineEdit()->text(), QStringLiteral("Kar"));
    QCOMPARE(selector.textToStore(), QStringLiteral("Kar"));
}
