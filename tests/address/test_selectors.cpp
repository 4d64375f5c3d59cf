/*
 * Qt tests for the two address selectors. For NationSelector, they check capitalising and limiting
 * typed codes, showing an incomplete code in red, presets and null input, codes outside the
 * built-in list, and completion. For PersonSelector, they check the listing of responsible persons
 * and mail-reachable club contacts, following stores and removals without reporting a new choice,
 * reporting a removed choice, and completion in the configured name order. Helpers in the
 * namespace store persons and clubs and read entries back. cleanup resets the name order after
 * each test, because personCompletion switches it.
 */
#include "testmain.h"

#include "matchdaydb.h"
#include "address/ui/nationselector.h"
#include "address/ui/personselector.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "widgets/gemocombobox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>

namespace test_selectors {

// Stores a person with a role bitmask and an optional clubId, returning insertAthlete's result.
int addPerson(TeskDB& db, const QString& first, const QString& last, int roles, int clubId = 0)
{
    Athlete person;
    person.setFirstName(first);
    person.setLastName(last);
    person.attributes = roles;
    person.clubId = clubId;
    return db.insertAthlete(person);
}

// An empty email gives a contact that cannot be reached by mail, and empty names give a nameless
// contact. The tests use both cases to keep a club off the list.
int addClub(TeskDB& db, const QString& name, const QString& first, const QString& last,
            const QString& email)
{
    Club club;
    club.setName(name);
    club.contact.setFirstName(first);
    club.contact.setLastName(last);
    club.contact.setEmail(email);
    return db.insertVerein(club);
}

// Takes the GemoDBSelector base, so a PersonSelector can be passed directly.
QList<int> ids(const GemoDBSelector& selector)
{
    QList<int> out;
    for (const GemoDBString& entry : selector.entryList())
        out << entry.id;
    return out;
}

// Returns the first entry with the id, or a null QString if there is none. Callers use it only for
// ids they expect to be listed.
QString entryText(const GemoDBSelector& selector, int id)
{
    for (const GemoDBString& entry : selector.entryList()) {
        if (entry.id == id)
            return entry.text;
    }
    return QString();
}

bool isRed(const QLineEdit* edit)
{
    // The check compares pure red with the foreground role in the Active group; the tests expect
    // that colour exactly while a code is incomplete.
    return edit->palette().color(QPalette::Active, edit->foregroundRole()) == QColor(Qt::red);
}

// Empties the field the way a user would and types the keys.
void retype(QLineEdit* edit, const QString& keys)
{
    // Select-all followed by Backspace clears the field through key events, as a user's editing
    // would, before the new keys are typed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
}

} // namespace test_selectors

class TestSelectors : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void nationTyping_data();
    void nationTyping();
    void nationPreset_data();
    void nationPreset();
    void setNationKeepsBuiltInCodes_data();
    void setNationKeepsBuiltInCodes();
    void setNationInFixedBoxShowsUnknownCode();
    void setNationOverTypedText();
    void nationCompletion();

    void responsiblesAndContacts();
    void followsPersonsAndClubs_data();
    void followsPersonsAndClubs();
    void removedChoiceIsReported();
    void personCompletion();
};

void TestSelectors::cleanup()
{
    // QtTest runs cleanup after every test function. Switching back to first-then-last order
    // undoes personCompletion for the tests that follow.
    setNameOrderLastFirst(false);
}

// Typed codes become capitals; only three letters are a complete code, which
// the field shows in its normal colour.
void TestSelectors::nationTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("complete");
    QTest::newRow("lower case") << "ger" << "GER" << true;
    QTest::newRow("two letters") << "GE" << "GE" << false;
    // The digit is dropped while the letters around it are kept, so "g3e" shows "GE".
    QTest::newRow("digit refused") << "g3e" << "GE" << false;
    QTest::newRow("fourth letter refused") << "fran" << "FRA" << true;
    // A code outside the list is still complete: completeness depends only on having three
    // letters.
    QTest::newRow("code outside the list") << "xyz" << "XYZ" << true;
}

void TestSelectors::nationTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(bool, complete);
    // The two-argument constructor takes a parent and a preset. An empty preset leaves the field
    // empty for typing.
    NationSelector selector(nullptr, "");
    QLineEdit* edit = selector.lineEdit();
    QVERIFY(edit);
    QSignalSpy edited(&selector, &QComboBox::editTextChanged);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(selector.nation(), shown);
    // The last editTextChanged carries the capitalised text, not the keys as typed.
    QCOMPARE(edited.last().at(0).toString(), shown);
    QCOMPARE(test_selectors::isRed(edit), !complete);
}

void TestSelectors::nationPreset_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("editable") << true;
    QTest::newRow("fixed") << false;
}

// Without a preset the first built-in code is shown; null changes nothing.
void TestSelectors::nationPreset()
{
    QFETCH(bool, editable);
    // The cast picks the overload that takes a C string; a plain nullptr could match more than one
    // constructor.
    NationSelector selector(editable, nullptr, static_cast<const char*>(nullptr));
    // With no preset, the first built-in code, "ARM", is current at index 0.
    QCOMPARE(selector.nation(), QStringLiteral("ARM"));
    QCOMPARE(selector.currentIndex(), 0);
    selector.setNation("GER");
    // A null code after "GER" leaves "GER" in place.
    selector.setNation(static_cast<const char*>(nullptr));
    QCOMPARE(selector.nation(), QStringLiteral("GER"));

    NationSelector preset(editable, nullptr, QStringLiteral("SUI"));
    QCOMPARE(preset.nation(), QStringLiteral("SUI"));
    // The preset "SUI" is the text of the current item, not just of the edit field.
    QCOMPARE(preset.itemText(preset.currentIndex()), QStringLiteral("SUI"));
}

// A code the list does not hold is shown as it is; no built-in code is
// replaced, "ARM" in particular stays first and can still be chosen.
void TestSelectors::setNationKeepsBuiltInCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unknown") << "XYZ" << "XYZ";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("other case") << "ger" << "GER";
    QTest::newRow("not a code") << "X1" << "X1";
}

void TestSelectors::setNationKeepsBuiltInCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    NationSelector selector(nullptr, "GER");
    // The built-in codes are copied before setNation, so any change to them would show in the
    // checks below.
    const QStringList builtIn = selector.codes();
    selector.setNation(code);
    QCOMPARE(selector.nation(), shown);
    QCOMPARE(selector.lineEdit()->text(), shown);
    // Every built-in item must keep its index and text; the unknown code must not overwrite one of
    // them.
    for (int i = 0; i < builtIn.size(); ++i)
        QCOMPARE(selector.itemText(i), builtIn.at(i));
    QCOMPARE(selector.codes(), builtIn);
    QCOMPARE(selector.itemText(0), QStringLiteral("ARM"));

    QSignalSpy edited(&selector, &QComboBox::editTextChanged);
    // Going back to index 0 after an unknown code must show "ARM" and announce it through
    // editTextChanged.
    selector.setCurrentIndex(0);
    QCOMPARE(selector.nation(), QStringLiteral("ARM"));
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("ARM"));
}

// A box that takes no typing shows an unknown code behind the built-in ones,
// one at a time.
void TestSelectors::setNationInFixedBoxShowsUnknownCode()
{
    // With editing off (false), the unknown preset "XYZ" is still the current text, and "ARM"
    // stays first.
    NationSelector selector(false, nullptr, "XYZ");
    const QStringList builtIn = selector.codes();
    QCOMPARE(selector.currentText(), QStringLiteral("XYZ"));
    QCOMPARE(selector.itemText(0), QStringLiteral("ARM"));
    selector.setNation("QQQ");
    QCOMPARE(selector.currentText(), QStringLiteral("QQQ"));
    // After "QQQ", "XYZ" can no longer be found: the box holds only one unknown code at a time.
    QCOMPARE(selector.findText(QStringLiteral("XYZ")), -1);
    selector.setNation("ARM");
    // A built-in code is selected at its own index instead of being added again.
    QCOMPARE(selector.currentIndex(), 0);
    selector.setNation("");
    // An empty code leaves the current text empty.
    QCOMPARE(selector.currentText(), QString());
    for (int i = 0; i < builtIn.size(); ++i)
        QCOMPARE(selector.itemText(i), builtIn.at(i));
}

// Setting the code that is already the current entry replaces what the user
// typed since, and its colour.
void TestSelectors::setNationOverTypedText()
{
    NationSelector selector(nullptr, "ARM");
    QLineEdit* edit = selector.lineEdit();
    // "F" after "ARM" is an incomplete code, so the field turns red.
    test_selectors::retype(edit, QStringLiteral("F"));
    QVERIFY(test_selectors::isRed(edit));
    // Setting the code that is already current must still rewrite the field and clear the red
    // colour.
    selector.setNation("ARM");
    QCOMPARE(edit->text(), QStringLiteral("ARM"));
    QVERIFY(!test_selectors::isRed(edit));
}

// Typing lower case offers the matching codes; taking one shows it.
void TestSelectors::nationCompletion()
{
    NationSelector selector(nullptr, "");
    // The widget is shown and exposed first so that the completer popup can open.
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QLineEdit* edit = selector.lineEdit();
    QTest::keyClicks(edit, QStringLiteral("g"));
    QCompleter* completer = selector.completer();
    QVERIFY(completer);
    QStringList offered;
    // The loop walks completer rows until setCurrentRow fails. Lower-case "g" offers "GBR", "GER"
    // and "GRE" in capitals.
    for (int row = 0; completer->setCurrentRow(row); ++row)
        offered << completer->currentCompletion();
    QCOMPARE(offered, (QStringList { "GBR", "GER", "GRE" }));

    QSignalSpy edited(&selector, &QComboBox::editTextChanged);
    QTRY_VERIFY(completer->popup()->isVisible());
    // "ge" matches only "GER" among the codes, so the completion count drops to 1.
    QTest::keyClick(edit, Qt::Key_E);
    QTRY_COMPARE(completer->completionCount(), 1);
    // Down highlights the only popup row, and Return accepts it as the nation.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QTRY_COMPARE(selector.nation(), QStringLiteral("GER"));
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("GER"));
}

// Mode 4: nobody first, the responsible persons by last name, then the
// contacts of clubs that have a name and an e-mail address.
void TestSelectors::responsiblesAndContacts()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Zeller is stored before Adam but listed after him, because the order follows last names, not
    // insertion.
    const int zeller = test_selectors::addPerson(
        *db, QStringLiteral("Zora"), QStringLiteral("Zeller"), Athlete::RoleResponsible);
    const int adam = test_selectors::addPerson(*db, QStringLiteral("Anton"), QStringLiteral("Adam"),
                                               Athlete::RoleResponsible | Athlete::RoleAthlete);
    // Berg is only an athlete and must not appear in Responsibles mode.
    test_selectors::addPerson(*db, QStringLiteral("Bert"), QStringLiteral("Berg"),
                              Athlete::RoleAthlete);
    const int mailed = test_selectors::addClub(*db, QStringLiteral("RV Post"),
                                               QStringLiteral("Karla"), QStringLiteral("Kontakt"),
                                               QStringLiteral("karla@example.org"));
    // Both clubs stay off the list: the first because its contact has no e-mail address, the
    // second because its contact has no name.
    test_selectors::addClub(*db, QStringLiteral("RV Stumm"), QStringLiteral("Otto"),
                            QStringLiteral("Ohnemail"), QString());
    test_selectors::addClub(*db, QStringLiteral("RV Namenlos"), QString(), QString(),
                            QStringLiteral("info@example.org"));

    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    QCOMPARE(test_selectors::ids(selector), (QList<int> { 0, adam, zeller, -mailed }));
    // The leading entry for nobody has id 0 and empty text, and it is current until something is
    // chosen.
    QCOMPARE(selector.entryList().first().text, QString());
    QCOMPARE(selector.currentId(), 0);
    // cleanup keeps the default first-then-last order, so the text is "Anton Adam".
    QCOMPARE(test_selectors::entryText(selector, adam), QStringLiteral("Anton Adam"));
}

// The selector follows stores and removals of persons and clubs while the
// chosen person stays chosen, without reporting a new choice.
void TestSelectors::followsPersonsAndClubs_data()
{
    QTest::addColumn<QString>("change");
    // listedAfter says whether the watched id must be in the list afterwards; textAfter is the
    // text its entry must then show.
    QTest::addColumn<bool>("listedAfter");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("new person") << "newPerson" << true << "Neu Person";
    QTest::newRow("renamed person") << "renamePerson" << true << "Renate Umbenannt";
    // Dropping the responsible role leaves Renate an athlete only, so she falls out of the list.
    QTest::newRow("role dropped") << "dropRole" << false << "";
    QTest::newRow("person removed") << "removePerson" << false << "";
    QTest::newRow("contact gets a mail address") << "mailContact" << true << "Otto Ohnemail";
    // A contact is shown by name alone: the renamed club keeps its entry.
    QTest::newRow("club renamed") << "renameClub" << true << "Karla Kontakt";
    QTest::newRow("club removed") << "removeClub" << false << "";
}

void TestSelectors::followsPersonsAndClubs()
{
    QFETCH(QString, change);
    QFETCH(bool, listedAfter);
    QFETCH(QString, textAfter);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int chosen = test_selectors::addPerson(*db, QStringLiteral("Rita"),
                                                 QStringLiteral("Chef"), Athlete::RoleResponsible);
    const int other = test_selectors::addPerson(*db, QStringLiteral("Renate"),
                                                QStringLiteral("Rot"), Athlete::RoleResponsible);
    const int mailed = test_selectors::addClub(*db, QStringLiteral("RV Post"),
                                               QStringLiteral("Karla"), QStringLiteral("Kontakt"),
                                               QStringLiteral("karla@example.org"));
    const int silent = test_selectors::addClub(*db, QStringLiteral("RV Stumm"),
                                               QStringLiteral("Otto"), QStringLiteral("Ohnemail"),
                                               QString());

    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    // The spy starts after the choice, so only a report caused by the change would be recorded.
    selector.setCurrentId(chosen);
    QSignalSpy reported(&selector, &GemoDBSelector::idSelected);

    // watched holds the id whose entry is checked afterwards; it is negative for a club contact.
    int watched = 0;
    if (change == QLatin1String("newPerson")) {
        watched = test_selectors::addPerson(*db, QStringLiteral("Neu"), QStringLiteral("Person"),
                                            Athlete::RoleResponsible);
    } else if (change == QLatin1String("renamePerson") || change == QLatin1String("dropRole")
               || change == QLatin1String("removePerson")) {
        watched = other;
        Athlete person;
        QVERIFY(db->getAthlete(person, other));
        if (change == QLatin1String("renamePerson")) {
            person.setLastName(QStringLiteral("Umbenannt"));
            QVERIFY(db->updateAthlete(person));
        } else if (change == QLatin1String("dropRole")) {
            person.attributes = Athlete::RoleAthlete;
            QVERIFY(db->updateAthlete(person));
        } else {
            QVERIFY(db->removeSportler(other));
        }
    } else {
        Club club;
        // Adding a mail address applies to the silent club. The other club rows change the
        // reachable one.
        QVERIFY(db->getVerein(club, change == QLatin1String("mailContact") ? silent : mailed));
        // Contact entries are listed under minus the club id.
        watched = -club.id;
        if (change == QLatin1String("mailContact")) {
            club.contact.setEmail(QStringLiteral("otto@example.org"));
            QVERIFY(db->updateVerein(club));
        } else if (change == QLatin1String("renameClub")) {
            club.setName(QStringLiteral("RV Neuname"));
            QVERIFY(db->updateVerein(club));
        } else {
            QVERIFY(db->removeVerein(club.id));
        }
    }

    // QTRY_COMPARE processes events until the watched id's presence matches, so the follow-up may
    // arrive later.
    QTRY_COMPARE(test_selectors::ids(selector).contains(watched), listedAfter);
    if (listedAfter)
        QCOMPARE(test_selectors::entryText(selector, watched), textAfter);
    QCOMPARE(selector.currentId(), chosen);
    // The box keeps showing the chosen person, in first-then-last order.
    QCOMPARE(selector.comboBox()->currentText(), QStringLiteral("Rita Chef"));
    // Following a change must not emit idSelected.
    QVERIFY(reported.isEmpty());
}

// When the chosen person disappears, the selector shows nobody and says so;
// it never moves on to another person of the same name.
void TestSelectors::removedChoiceIsReported()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Two persons with identical names make a lookup by text ambiguous; the selector must follow
    // the removed one by its id.
    const int first = test_selectors::addPerson(*db, QStringLiteral("Max"),
                                                QStringLiteral("Gleich"), Athlete::RoleResponsible);
    const int twin = test_selectors::addPerson(*db, QStringLiteral("Max"), QStringLiteral("Gleich"),
                                               Athlete::RoleResponsible);
    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    selector.setCurrentId(twin);
    QCOMPARE(selector.currentId(), twin);
    QSignalSpy reported(&selector, &GemoDBSelector::idSelected);
    QVERIFY(db->removeSportler(twin));
    // Exactly one report is expected, and it carries 0 for nobody.
    QTRY_COMPARE(reported.size(), 1);
    QCOMPARE(reported.last().at(0).toInt(), 0);
    QCOMPARE(selector.currentId(), 0);
    // The twin with the same name stays listed but is not chosen in the removed one's place.
    QVERIFY(test_selectors::ids(selector).contains(first));
}

// Typed text completes case-insensitively over the listed names, in the
// configured name order; taking a completion chooses that person.
void TestSelectors::personCompletion()
{
    // The order is set before the selector is built, so its entries read last name first; cleanup
    // restores the default.
    setNameOrderLastFirst(true);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int rita = test_selectors::addPerson(
        *db, QStringLiteral("Rita"), QStringLiteral("Verantwortlich"), Athlete::RoleResponsible);
    test_selectors::addPerson(*db, QStringLiteral("Anton"), QStringLiteral("Aachen"),
                              Athlete::RoleResponsible);
    PersonSelector selector(nullptr, db.get(), PersonSelector::Responsibles);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    QSignalSpy reported(&selector, &GemoDBSelector::idSelected);

    QLineEdit* edit = selector.comboBox()->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    // Lower-case "verant" must match "Verantwortlich, Rita" regardless of case, while "Aachen,
    // Anton" does not match.
    QTest::keyClicks(edit, QStringLiteral("verant"));
    QCompleter* completer = selector.comboBox()->completer();
    QVERIFY(completer);
    QTRY_VERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->completionCount(), 1);
    QCOMPARE(completer->currentCompletion(), QStringLiteral("Verantwortlich, Rita"));
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    // Accepting the completion makes Rita current and reports her id through idSelected.
    QTRY_COMPARE(selector.currentId(), rita);
    QVERIFY(!reported.isEmpty());
    QCOMPARE(reported.last().at(0).toInt(), rita);
}

// Hands the test class and the command line to testsupport::runTest.
int main(int argc, char** argv) { return testsupport::runTest<TestSelectors>(argc, argv); }
#include "test_selectors.moc"
