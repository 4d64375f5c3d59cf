#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/personselector.h"
#include "widgets/gemocombobox.h"

#include <QSignalSpy>

namespace test_personselector {

int addPerson(TeskDB& db, const QString& first, const QString& last, int roles, int clubId = 0)
{
    Athlete person;
    person.setFirstName(first);
    person.setLastName(last);
    person.attributes = roles;
    person.clubId = clubId;
    return db.insertAthlete(person);
}

QList<int> ids(const PersonSelector& selector)
{
    QList<int> out;
    for (const GemoDBString& entry : selector.entryList())
        out << entry.id;
    return out;
}

} // namespace test_personselector

class TestPersonSelector : public QObject
{
    Q_OBJECT
private slots:
    void modes();
    void chosenPersonSurvivesRefill();
};

// Each chosen role lists its persons by last name, so a person of two
// chosen roles is listed twice; responsible persons, and everybody, are
// followed by the mail-reachable club contacts under minus the club's id,
// shown by their names.
void TestPersonSelector::modes()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club reachable;
    reachable.setName(QStringLiteral("RV Mailbar"));
    reachable.contact.setFirstName(QStringLiteral("Karla"));
    reachable.contact.setLastName(QStringLiteral("Kontakt"));
    reachable.contact.email = QStringLiteral("karla@example.org");
    const int mailClub = db->insertVerein(reachable);
    Club silent;
    silent.setName(QStringLiteral("RV Stumm"));
    silent.contact.setFirstName(QStringLiteral("Otto"));
    silent.contact.setLastName(QStringLiteral("Ohnemail"));
    const int silentClub = db->insertVerein(silent);
    QVERIFY(mailClub > 0 && silentClub > 0);

    const int athlete = test_personselector::addPerson(*db, QStringLiteral("Anna"), QStringLiteral("Athlet"), Athlete::RoleAthlete, mailClub);
    const int judge = test_personselector::addPerson(*db, QStringLiteral("Kurt"), QStringLiteral("Kommissar"), Athlete::RoleCommissaire);
    const int both = test_personselector::addPerson(*db, QStringLiteral("Berta"), QStringLiteral("Beides"),
                               Athlete::RoleAthlete | Athlete::RoleCommissaire);
    const int boss = test_personselector::addPerson(*db, QStringLiteral("Rita"), QStringLiteral("Verantwortlich"), Athlete::RoleResponsible);

    PersonSelector athletes(nullptr, db.get(), PersonSelector::Athletes);
    QCOMPARE(test_personselector::ids(athletes), (QList<int> { 0, athlete, both }));

    PersonSelector officials(nullptr, db.get(), PersonSelector::Athletes | PersonSelector::Commissaires);
    QCOMPARE(test_personselector::ids(officials), (QList<int> { 0, athlete, both, both, judge }));

    PersonSelector responsible(nullptr, db.get(), PersonSelector::Responsibles);
    QCOMPARE(test_personselector::ids(responsible), (QList<int> { 0, boss, -mailClub }));
    QCOMPARE(responsible.entryList().last().text, reachable.contact.displayName());

    PersonSelector everybody(nullptr, db.get(), PersonSelector::All);
    QCOMPARE(test_personselector::ids(everybody), (QList<int> { 0, athlete, both, judge, boss, -mailClub }));
    QCOMPARE(everybody.entryList().last().text, reachable.contact.displayName());
    Athlete twoRoles;
    QVERIFY(db->getAthlete(twoRoles, both));
    QCOMPARE(everybody.entryList().at(2).text, twoRoles.displayName());
}

void TestPersonSelector::chosenPersonSurvivesRefill()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int boss = test_personselector::addPerson(*db, QStringLiteral("Rita"), QStringLiteral("Verantwortlich"), Athlete::RoleResponsible);
    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    QSignalSpy chosen(&selector, &GemoDBSelector::idSelected);
    selector.setCurrentId(boss);
    QCOMPARE(selector.currentId(), boss);
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(chosen.last().at(0).toInt(), boss);

    // Another responsible person arrives through the database's signal.
    const int other = test_personselector::addPerson(*db, QStringLiteral("Anton"), QStringLiteral("Aachen"), Athlete::RoleResponsible);
    QTRY_VERIFY(test_personselector::ids(selector).contains(other));
    QCOMPARE(selector.currentId(), boss);
}

int main(int argc, char** argv) { return testsupport::runTest<TestPersonSelector>(argc, argv); }
#include "test_personselector.moc"
