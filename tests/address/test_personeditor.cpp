/*
 * Exercises the person editor SportlerEdit, opened through openEditor or openWithData, each test
 * against a freshly opened database: validation messages and their order, age and UCI-ID rules,
 * rows left unchanged, role bits, merging duplicates, club and nation defaults, one window per
 * person, and how an open editor reacts to writes made elsewhere. The helper person() builds a
 * record that passes validation for the roles tested here, and rawRow reads a sportler row as
 * quoted literals for byte-exact comparison. The Editor wrapper deletes each window at scope end.
 * A RecordingPrompt in each test records messages as "title|text" and hands out the answers queued
 * with answerYes, answerNo or answerChoice before the call that asks.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/nationselector.h"
#include "address/ui/sportleredit.h"
#include "address/ui/vereinselector.h"
#include "db/club.h"
#include "recordingprompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>

using testsupport::RecordingPrompt;

namespace test_personeditor {

// Every recorded prompt starts with this title followed by '|'.
const QString title = QStringLiteral("Dufa2008-Qt Person");

// quote() turns each column into an SQL literal, so type and value changes both show; the columns
// follow the table order, Verein before ID, which the positional INSERT in
// showAndSaveLeavesRowUnchanged relies on. An empty string means there is no row with that id.
QString rawRow(TeskDB& db, int id)
{
    GemoDBResult result;
    db.query(QStringLiteral("SELECT quote(Verein)||'|'||quote(ID)||'|'||quote(Jahrgang)||'|'||"
                            "quote(Lizense)||'|'||quote(Vorname)||'|'||quote(Nachname)||'|'||"
                            "quote(m_w)||'|'||quote(PLZ)||'|'||quote(Ort)||'|'||quote(Str)||'|'||"
                            "quote(Tel)||'|'||quote(Email)||'|'||quote(Nation)||'|'||"
                            "quote(Language)||'|'||quote(POC)||'|'||quote(EmergencyPhone)||'|'||"
                            "quote(Attributes)||'|'||quote(Fax) FROM sportler WHERE ID = ")
                 + QString::number(id),
             &result);
    return result.rows.isEmpty() ? QString() : result.rows.first().value(0);
}

// Returns the id insertVerein gives the new club.
int addClub(TeskDB& db, const QString& name, const QString& nation)
{
    Club club;
    club.setName(name);
    club.nation = nation;
    return db.insertVerein(club);
}

// Each field a validation check looks at is filled: birth date 20 years back, inside the age
// range, gender 1, nation GER, an 11-digit UCI-ID and an email for responsible persons.
Athlete person(const QString& first, const QString& last, int club, int roles)
{
    Athlete p;
    p.setFirstName(first);
    p.setLastName(last);
    p.clubId = club;
    p.attributes = roles;
    p.birthDate = QDate(QDate::currentDate().year() - 20, 5, 17);
    p.gender = 1;
    p.nation = QStringLiteral("GER");
    // Each person's own licence number, made from the names.
    p.uciId = QStringLiteral("100%1").arg(qHash(first + QLatin1Char('|') + last) % 100000000u, 8, 10,
                                          QLatin1Char('0'));
    p.email = QStringLiteral("p@example.org");
    return p;
}

// Takes the record by value, so any change insertAthlete makes to its argument stays off the
// caller's copy.
int store(TeskDB& db, Athlete p)
{
    return db.insertAthlete(p);
}

// An editor window that is closed without questions when the test ends.
struct Editor
{
    explicit Editor(SportlerEdit* e) : edit(e) {}
    // The QPointer turns null if the window was destroyed earlier, so only a window that still
    // exists is deleted here.
    ~Editor()
    {
        if (edit) {
            edit->setAttribute(Qt::WA_DeleteOnClose, false);
            delete edit.data();
        }
    }
    // Lets tests call editor methods directly on the wrapper.
    SportlerEdit* operator->() const { return edit; }
    QPointer<SportlerEdit> edit;
};

// Each line is followed by "<br>", the last one included, which is the form the expected prompt
// texts take.
QString messages(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("<br>");
    return text;
}

// Texts matched exactly against the recorded prompts.
const QString nameMsg = QStringLiteral("Der Sportler MUSS einen Namen und Vornamen haben!");
const QString clubMsg = QStringLiteral("Der Sportler MUSS einem Verein zugeordnet sein!");
const QString birthMsg = QStringLiteral("Der Sportler hat keinen gültigen Jahrgang!");
const QString genderMsg = QStringLiteral("Der Sportler hat kein gültiges Geschlecht!");
const QString nationMsg = QStringLiteral("Der Sportler hat keine gültige Nation!");
const QString uciMsg = QStringLiteral("Der Sportler hat keine gültige UCI-ID!");
const QString mailMsg = QStringLiteral("Verantwortliche benötigen eine gültige email!");
const QString roleMsg =
    QStringLiteral("Die Person MUSS eine Funktion (Sportler/Kommissär/Verantwortlicher) haben!");

} // namespace test_personeditor

class TestPersonEditor : public QObject
{
    Q_OBJECT
private slots:
    void validationMessagesInOrder_data();
    void validationMessagesInOrder();
    void ageTable_data();
    void ageTable();
    void uciIdForms_data();
    void uciIdForms();
    void showAndSaveLeavesRowUnchanged();
    void roleBoxesKeepContactBit();
    void duplicateMerge_data();
    void duplicateMerge();
    void storedPersonMergedIntoOther();
    void importRecordCarriesSurvivingId();
    void nationPassOn();
    void copyAndSingleWindow();
    void removedElsewhereSavedAsNew();
    void storedElsewhereOverTypedValues();
};

// Every applying message, in the fixed order, the missing role last.
void TestPersonEditor::validationMessagesInOrder_data()
{
    // The flag says whether the record comes from person() or stays empty; either way only the
    // roles are set on it before it is shown.
    QTest::addColumn<int>("roles");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("expected");
    QTest::newRow("athlete, nothing given")
        << int(Athlete::RoleAthlete) << false
        << test_personeditor::messages({ test_personeditor::nameMsg, test_personeditor::clubMsg,
                                         test_personeditor::birthMsg, test_personeditor::genderMsg,
                                         test_personeditor::nationMsg, test_personeditor::uciMsg });
    // Without a role the birth, gender and UCI checks are not reported, but the missing role comes
    // last.
    QTest::newRow("no role, nothing given")
        << 0 << false
        << test_personeditor::messages({ test_personeditor::nameMsg, test_personeditor::clubMsg,
                                         test_personeditor::nationMsg,
                                         test_personeditor::roleMsg });
    QTest::newRow("no role, complete")
        << 0 << true << test_personeditor::messages({ test_personeditor::roleMsg });
    // A responsible person needs no birth date, gender or UCI-ID, only a valid email.
    QTest::newRow("responsible, nothing given")
        << int(Athlete::RoleResponsible) << false
        << test_personeditor::messages({ test_personeditor::nameMsg, test_personeditor::clubMsg,
                                         test_personeditor::nationMsg,
                                         test_personeditor::mailMsg });
    // Both roles together give the union of their messages, still in the fixed order.
    QTest::newRow("commissaire and responsible")
        << int(Athlete::RoleCommissaire | Athlete::RoleResponsible) << false
        << test_personeditor::messages({ test_personeditor::nameMsg, test_personeditor::clubMsg,
                                         test_personeditor::birthMsg, test_personeditor::genderMsg,
                                         test_personeditor::nationMsg, test_personeditor::uciMsg,
                                         test_personeditor::mailMsg });
}

void TestPersonEditor::validationMessagesInOrder()
{
    QFETCH(int, roles);
    QFETCH(bool, complete);
    QFETCH(QString, expected);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    // Id 0 opens a new person; the last argument, the preset club, is 0 here as well.
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, 0, false, 0));
    Athlete record;
    if (complete) {
        const int club
            = test_personeditor::addClub(*db, QStringLiteral("RV Komplett"), QStringLiteral("GER"));
        record = test_personeditor::person(QStringLiteral("Karl"), QStringLiteral("Voll"), club,
                                           roles);
    }
    // Set after person() so that the empty record also carries the roles.
    record.attributes = roles;
    edit->setData(&record);
    // The save is refused with a single prompt holding all messages, and no row is written.
    QVERIFY(!edit->save());
    QCOMPARE(prompt.seen(), QStringList { test_personeditor::title + QLatin1Char('|') + expected });
    QCOMPARE(db->count("sportler"), 0);
}

// Athletes and commissaires: 3 to 100 years in the current year.
void TestPersonEditor::ageTable_data()
{
    // Age counts by year only: the birth date is set to the last day of the year yearsBefore back,
    // and -1 means no date at all.
    QTest::addColumn<int>("roles");
    QTest::addColumn<int>("yearsBefore");
    QTest::addColumn<bool>("accepted");
    const int athlete = Athlete::RoleAthlete;
    QTest::newRow("2 years") << athlete << 2 << false;
    QTest::newRow("3 years") << athlete << 3 << true;
    QTest::newRow("100 years") << athlete << 100 << true;
    QTest::newRow("101 years") << athlete << 101 << false;
    QTest::newRow("commissaire 101") << int(Athlete::RoleCommissaire) << 101 << false;
    // Responsible persons have no age limit, so 101 years passes for them while it fails for a
    // commissaire.
    QTest::newRow("responsible 101") << int(Athlete::RoleResponsible) << 101 << true;
    QTest::newRow("no date, athlete") << athlete << -1 << false;
    QTest::newRow("no date, responsible") << int(Athlete::RoleResponsible) << -1 << true;
}

void TestPersonEditor::ageTable()
{
    QFETCH(int, roles);
    QFETCH(int, yearsBefore);
    QFETCH(bool, accepted);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Alter"), QStringLiteral("GER"));
    Athlete record
        = test_personeditor::person(QStringLiteral("Alma"), QStringLiteral("Alt"), club, roles);
    record.birthDate = yearsBefore < 0 ? QDate() : QDate(QDate::currentDate().year() - yearsBefore, 12, 31);
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, 0, false, 0));
    edit->setData(&record);
    if (yearsBefore < 0)
        QCOMPARE(edit->birthDateEdit()->date(), QDate(1900, 1, 1));
    QCOMPARE(edit->save(), accepted);
    if (accepted) {
        QVERIFY(prompt.seen().isEmpty());
        Athlete stored;
        // After a save, id() holds the id of the new row.
        QVERIFY(db->getAthlete(stored, edit->id()));
        QCOMPARE(stored.birthDate, record.birthDate);
    } else {
        QCOMPARE(prompt.seen(),
                 QStringList { test_personeditor::title + QLatin1Char('|')
                               + test_personeditor::messages({ test_personeditor::birthMsg }) });
    }
}

// Digits typed in groups become one run when editing is finished; the
// older letters-and-digits form fails the rule for athletes.
void TestPersonEditor::uciIdForms_data()
{
    // What the user types, what the record must hold after editingFinished, and whether a save
    // passes.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("groups") << QStringLiteral("100 123 456 78") << QStringLiteral("10012345678") << true;
    QTest::newRow("one run") << QStringLiteral("10012345678") << QStringLiteral("10012345678") << true;
    // Ten digits are refused, while the 11-digit runs above pass.
    QTest::newRow("ten digits") << QStringLiteral("1001234567") << QStringLiteral("1001234567") << false;
    QTest::newRow("older form") << QStringLiteral("GER19900101") << QStringLiteral("GER19900101") << false;
}

void TestPersonEditor::uciIdForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, accepted);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Lizenz"), QStringLiteral("GER"));
    Athlete record = test_personeditor::person(QStringLiteral("Lisa"), QStringLiteral("Lizenz"),
                                               club, Athlete::RoleAthlete);
    // Only the older form is handed in through the record; the other rows start empty and are
    // typed in.
    record.uciId = stored == QStringLiteral("GER19900101") ? stored : QString();
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, 0, false, 0));
    edit->setData(&record);
    if (record.uciId.isEmpty()) {
        // The field's validator would refuse blanks typed key by key; the
        // text arrives as pasted.
        edit->uciIdEdit()->setValidator(nullptr);
        // Raised so that the grouped text, blanks included, is not cut off.
        edit->uciIdEdit()->setMaxLength(32);
        edit->uciIdEdit()->setText(typed);
        // setText does not emit editingFinished, so the signal is sent by hand to run the editor's
        // normalisation: "100 123 456 78" becomes "10012345678".
        emit edit->uciIdEdit()->editingFinished();
    }
    QCOMPARE(edit->athlete().uciId.text(), stored);
    QCOMPARE(edit->save(), accepted);
    if (!accepted)
        QCOMPARE(prompt.seen(),
                 QStringList { test_personeditor::title + QLatin1Char('|')
                               + test_personeditor::messages({ test_personeditor::uciMsg }) });
}

// Showing never alters the record: saving untouched writes the same row,
// texts, the contact bit and a missing birth date included.
void TestPersonEditor::showAndSaveLeavesRowUnchanged()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Treu"), QStringLiteral("AUT"));
    int id = 0;
    // A row written in table order as another program could have left it: padded name texts, 0 as
    // the birth year, text in the gender and role columns, and the club bound as the one
    // parameter.
    db->exec(QStringLiteral("INSERT INTO sportler VALUES (?, NULL, 0, '', ' Hans  Peter', 'Müller ',"
                            " 'w', '', '', '', '', 'h@example.org', 'AUT', 'xx', '', '', 'RF', '')"),
             {club}, &id);
    QVERIFY(id > 0);
    const QString before = test_personeditor::rawRow(*db, id);
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0));
    // Opening the row must not count as a change.
    QVERIFY(!edit->isModified());
    // The save passes without a prompt even with these values, and the quoted row stays byte for
    // byte the same.
    QVERIFY(edit->save());
    QCOMPARE(test_personeditor::rawRow(*db, id), before);
    QVERIFY(!edit->isModified());
    QVERIFY(prompt.seen().isEmpty());
}

// The boxes change their own bits only; the club contact bit stays.
void TestPersonEditor::roleBoxesKeepContactBit()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Kontakt"), QStringLiteral("GER"));
    // Stored with the responsible and contact bits.
    const int id = test_personeditor::store(
        *db,
        test_personeditor::person(QStringLiteral("Frida"), QStringLiteral("Funk"), club,
                                  Athlete::RoleResponsible | Athlete::RoleContact));
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0));
    // The responsible box reflects the stored bit, and opening leaves the editor unmodified.
    QVERIFY(edit->responsibleCheck()->isChecked());
    QVERIFY(!edit->isModified());
    edit->athleteCheck()->setChecked(true);
    // Checking the athlete box adds only its own bit.
    QCOMPARE(edit->athlete().attributes,
             int(Athlete::RoleAthlete | Athlete::RoleResponsible | Athlete::RoleContact));
    edit->responsibleCheck()->setChecked(false);
    edit->athleteCheck()->setChecked(false);
    // Unchecking both boxes leaves the contact bit, which no box shows.
    QCOMPARE(edit->athlete().attributes, int(Athlete::RoleContact));
    edit->responsibleCheck()->setChecked(true);
    QVERIFY(edit->save());
    Athlete stored;
    QVERIFY(db->getAthlete(stored, id));
    // The contact bit reaches the database together with the re-checked responsible bit.
    QCOMPARE(stored.attributes, int(Athlete::RoleResponsible | Athlete::RoleContact));
}

// A new person equal or similar to a stored one of the club, one question
// each: for the same name "exists already - the same person, merge?", for a
// similar one "the same person?". Yes stores the typed values under the
// stored id; No on the same name stores nothing, No on a similar one says
// they are two persons: the new one is stored as such.
void TestPersonEditor::duplicateMerge_data()
{
    QTest::addColumn<QString>("first");
    // same: the typed first name equals the stored one; merge: the answer to the single question.
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("merge");
    QTest::newRow("same, merged") << QStringLiteral("Max") << true << true;
    QTest::newRow("same, refused") << QStringLiteral("Max") << true << false;
    QTest::newRow("similar, merged") << QStringLiteral("Max-Josef") << false << true;
    QTest::newRow("similar, another person") << QStringLiteral("Max-Josef") << false << false;
}

void TestPersonEditor::duplicateMerge()
{
    QFETCH(QString, first);
    QFETCH(bool, same);
    QFETCH(bool, merge);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Doppel"), QStringLiteral("GER"));
    // The stored person is a commissaire with phone 111; the typed one is an athlete of the same
    // club with the same last name and phone 222.
    Athlete original = test_personeditor::person(QStringLiteral("Max"), QStringLiteral("Muster"),
                                                 club, Athlete::RoleCommissaire);
    original.phone = QStringLiteral("111");
    const int stored = test_personeditor::store(*db, original);
    const QString before = test_personeditor::rawRow(*db, stored);

    // A new person with the club preset through the last argument.
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, 0, false, club));
    Athlete typed
        = test_personeditor::person(first, QStringLiteral("Muster"), club, Athlete::RoleAthlete);
    typed.phone = QStringLiteral("222");
    edit->setData(&typed);
    // The answer is queued before the save that asks.
    if (merge)
        prompt.answerYes();
    else
        prompt.answerNo();
    // Only a refused merge of the same name makes the save fail; a similar name answered No is
    // stored as another person.
    QCOMPARE(edit->save(), merge || !same);
    QCOMPARE(prompt.pending(), 0);
    QCOMPARE(prompt.seen().size(), 1);
    if (same)
        QCOMPARE(prompt.seen().first(),
                 test_personeditor::title
                     + QStringLiteral("|Sportler 'Max Muster' existiert bereits!<br>Sind die Sportler "
                                      "identisch und können zusammengeführt werden ?"));
    else
        QCOMPARE(prompt.seen().first().section(QLatin1Char('|'), 0, 0), QStringLiteral("findSimilar"));
    if (!merge) {
        // Without a merge the stored row keeps every byte.
        QCOMPARE(test_personeditor::rawRow(*db, stored), before);
        if (same) {
            QCOMPARE(db->count("sportler"), 1);
            // Nothing was stored; the editor keeps its unsaved new person.
            QCOMPARE(edit->id(), 0);
            QVERIFY(edit->isModified());
        } else {
            QCOMPARE(db->count("sportler"), 2);
            // The new person gets a row with an id above the stored one.
            QVERIFY(edit->id() > stored);
            QVERIFY(!edit->isModified());
        }
        return;
    }
    QCOMPARE(db->count("sportler"), 1);
    // Merged: no new row, and the editor now holds the stored id.
    QCOMPARE(edit->id(), stored);
    Athlete result;
    QVERIFY(db->getAthlete(result, stored));
    QCOMPARE(result.firstName, first);
    QCOMPARE(result.phone, QStringLiteral("222"));
    // Typed first name and phone win, and the roles of both records are combined.
    QCOMPARE(result.attributes, int(Athlete::RoleAthlete | Athlete::RoleCommissaire));
    QVERIFY(!edit->isModified());
}

// A stored person edited into another's identity: the lower id survives
// with the typed values, the team place moves, no removal notice comes.
void TestPersonEditor::storedPersonMergedIntoOther()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Zusammen"), QStringLiteral("GER"));
    const int first = test_personeditor::store(
        *db,
        test_personeditor::person(QStringLiteral("Anna"), QStringLiteral("Alt"), club,
                                  Athlete::RoleAthlete));
    const int second = test_personeditor::store(
        *db,
        test_personeditor::person(QStringLiteral("Berta"), QStringLiteral("Neu"), club,
                                  Athlete::RoleAthlete));
    // A team with the second person as its only regular, so the merge has to move the team place.
    TeskTeamData team = appdb::makeTeam(QStringLiteral("RV Zusammen 1"), 1, {second});
    const int teamId = db->insertTeam(team);
    QVERIFY(teamId > 0);

    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, second, false, 0));
    // Renaming the second person to the first person's names triggers the merge question when
    // saving.
    edit->firstNameEdit()->setText(QStringLiteral("Anna"));
    edit->lastNameEdit()->setText(QStringLiteral("Alt"));
    edit->phoneEdit()->setText(QStringLiteral("0815"));
    prompt.answerYes();
    QVERIFY(edit->save());
    // The lower id survives, and the editor switches to it.
    QCOMPARE(edit->id(), first);
    // The window stays open after the merge.
    QVERIFY(edit.edit);
    Athlete gone;
    // The second person's row is removed.
    QVERIFY(!db->getAthlete(gone, second));
    Athlete kept;
    QVERIFY(db->getAthlete(kept, first));
    QCOMPARE(kept.phone, QStringLiteral("0815"));
    GemoDBList<TeskTeamData> teams;
    QVERIFY(db->getTeams(teams, nullptr));
    // The team place now belongs to the surviving id.
    QCOMPARE(teams.first().regulars, QList<int>{first});
    QCOMPARE(prompt.seen().size(), 1); // the one merge question only
}

// An import record with a provisional id: corrected without a write, or
// merged with a stored person whose id it then carries.
void TestPersonEditor::importRecordCarriesSurvivingId()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Import"), QStringLiteral("GER"));
    const int stored = test_personeditor::store(
        *db,
        test_personeditor::person(QStringLiteral("Ida"), QStringLiteral("Import"), club,
                                  Athlete::RoleAthlete));

    Athlete fresh = test_personeditor::person(QStringLiteral("Otto"), QStringLiteral("Offen"), club,
                                              Athlete::RoleAthlete);
    // A negative id marks an import record that is not stored.
    fresh.id = -3;
    // Without a UCI-ID, the UCI message appears as soon as the editor opens.
    fresh.uciId = QString();
    {
        test_personeditor::Editor edit(SportlerEdit::openWithData(db.get(), &fresh));
        QCOMPARE(prompt.seen(),
                 QStringList { test_personeditor::title + QLatin1Char('|')
                               + test_personeditor::messages({ test_personeditor::uciMsg }) });
        // Entered and finished like a user edit so that the editor takes the value.
        edit->uciIdEdit()->setText(QStringLiteral("10099988877"));
        emit edit->uciIdEdit()->editingFinished();
        QVERIFY(edit->save());
    }
    // The save copies the corrected UCI-ID back into the caller's record but keeps its id, and no
    // row is written.
    QCOMPARE(fresh.id, -3);
    QCOMPARE(fresh.uciId.text(), QStringLiteral("10099988877"));
    QCOMPARE(db->count("sportler"), 1);

    // Clears the earlier prompts so only the merge question counts.
    prompt.clearSeen();
    Athlete twin = test_personeditor::person(QStringLiteral("Ida"), QStringLiteral("Import"), club,
                                             Athlete::RoleAthlete);
    // Same names and club as the stored person, so opening the editor finds the match.
    twin.id = -1;
    twin.phone = QStringLiteral("4711");
    // Queued before opening: the merge question is asked while openWithData runs.
    prompt.answerYes();
    test_personeditor::Editor edit(SportlerEdit::openWithData(db.get(), &twin));
    QCOMPARE(prompt.pending(), 0);
    // After the merge the import record carries the stored person's id, and its phone reaches the
    // stored row.
    QCOMPARE(twin.id, stored);
    Athlete merged;
    QVERIFY(db->getAthlete(merged, stored));
    QCOMPARE(merged.phone, QStringLiteral("4711"));
}

// A new person takes the preset club and its nation; a person with a
// nation keeps it; a person of a deleted club takes the first club listed.
void TestPersonEditor::nationPassOn()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int austria
        = test_personeditor::addClub(*db, QStringLiteral("RV Wien"), QStringLiteral("AUT"));
    const int swiss
        = test_personeditor::addClub(*db, QStringLiteral("RV Bern"), QStringLiteral("SUI"));
    {
        test_personeditor::Editor edit(
            SportlerEdit::openEditor(db.get(), nullptr, 0, false, austria));
        // A new person takes the preset club and that club's nation, and the editor counts as
        // modified.
        QCOMPARE(edit->athlete().clubId, austria);
        QCOMPARE(edit->athlete().nation, QStringLiteral("AUT"));
        QCOMPARE(edit->nationSelector()->nation(), QStringLiteral("AUT"));
        QVERIFY(edit->isModified());
        // Choosing another club keeps the nation now given.
        edit->clubSelector()->setVerein(swiss);
        QCOMPARE(edit->athlete().clubId, swiss);
        QCOMPARE(edit->athlete().nation, QStringLiteral("AUT"));
    }
    {
        // A person without club or nation takes both from the preset club when shown.
        Athlete p = test_personeditor::person(QStringLiteral("Nina"), QStringLiteral("Nation"), 0,
                                              Athlete::RoleAthlete);
        p.nation.clear();
        test_personeditor::Editor edit(
            SportlerEdit::openEditor(db.get(), nullptr, 0, false, swiss));
        edit->setData(&p);
        QCOMPARE(edit->athlete().clubId, swiss);
        QCOMPARE(edit->athlete().nation, QStringLiteral("SUI"));
    }
    // Club 999 does not exist, so the stored person refers to no club.
    Athlete orphan = test_personeditor::person(QStringLiteral("Olga"), QStringLiteral("Waise"), 999,
                                               Athlete::RoleAthlete);
    const int orphanId = test_personeditor::store(*db, orphan);
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, orphanId, false, 0));
    QCOMPARE(edit->athlete().clubId, swiss); // "RV Bern" comes first
    // The person's own nation stays, while the club is replaced, which marks the editor modified.
    QCOMPARE(edit->athlete().nation, QStringLiteral("GER"));
    QVERIFY(edit->isModified());
}

// One window per stored person; a copy is a new, unsaved person.
void TestPersonEditor::copyAndSingleWindow()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Kopie"), QStringLiteral("GER"));
    const int id = test_personeditor::store(*db,
                                            test_personeditor::person(QStringLiteral("Karl"),
                                                                      QStringLiteral("Klon"), club,
                                                                      Athlete::RoleAthlete));
    test_personeditor::Editor first(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0));
    // Opening the same stored person again returns the window already open.
    QCOMPARE(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0), first.edit.data());
    // With the copy flag a separate window opens for a new, unsaved person whose names carry the
    // "Kopie: " prefix.
    test_personeditor::Editor copy(SportlerEdit::openEditor(db.get(), nullptr, id, true, 0));
    QVERIFY(copy.edit != first.edit);
    QCOMPARE(copy->id(), 0);
    QCOMPARE(copy->firstNameEdit()->text(), QStringLiteral("Kopie: Karl"));
    QCOMPARE(copy->lastNameEdit()->text(), QStringLiteral("Kopie: Klon"));
    QVERIFY(copy->isModified());
}

// The edited person deleted elsewhere: Save stores the shown values anew.
void TestPersonEditor::removedElsewhereSavedAsNew()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Weg"), QStringLiteral("GER"));
    const int id = test_personeditor::store(*db,
                                            test_personeditor::person(QStringLiteral("Wilma"),
                                                                      QStringLiteral("Weg"), club,
                                                                      Athlete::RoleAthlete));
    const int later = test_personeditor::store(
        *db,
        test_personeditor::person(QStringLiteral("Lutz"), QStringLiteral("Later"), club,
                                  Athlete::RoleAthlete));
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0));
    // An unsaved edit to the phone.
    edit->phoneEdit()->setText(QStringLiteral("999"));
    // Queued for the question the open editor raises when its person is removed; with choice 1 it
    // stores the shown values anew.
    prompt.answerChoice(1);
    // The removal happens directly in the database, outside the editor.
    QVERIFY(db->removeSportler(id));
    QCOMPARE(prompt.pending(), 0);
    // The row is new: its id lies above every earlier one, including the later person's.
    QVERIFY(edit->id() > later);
    Athlete again;
    QVERIFY(db->getAthlete(again, edit->id()));
    QCOMPARE(again.phone, QStringLiteral("999"));
    // After that store, the editor is no longer modified.
    QVERIFY(!edit->isModified());
}

// The edited person stored elsewhere while the user typed: the editor says
// so in its box and takes the stored record, so that a save then keeps
// what the other store wrote in the fields the user never touched.
void TestPersonEditor::storedElsewhereOverTypedValues()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club
        = test_personeditor::addClub(*db, QStringLiteral("RV Zwei"), QStringLiteral("GER"));
    const int id = test_personeditor::store(*db,
                                            test_personeditor::person(QStringLiteral("Paula"),
                                                                      QStringLiteral("Post"), club,
                                                                      Athlete::RoleAthlete));
    test_personeditor::Editor edit(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0));
    // A typed change that has not been saved yet.
    edit->firstNameEdit()->setText(QStringLiteral("Pauline"));
    QVERIFY(edit->isModified());

    Athlete elsewhere;
    QVERIFY(db->getAthlete(elsewhere, id));
    elsewhere.setPhone(QStringLiteral("0361 555"));
    // A write made elsewhere: the open editor shows a notice and reloads the stored record.
    QVERIFY(db->updateAthlete(elsewhere));
    QCOMPARE(prompt.seen(), QStringList { test_personeditor::title
                                          + QStringLiteral("|Sportlerdaten NEU aus der Datenbank übernommen !") });
    QCOMPARE(edit->phoneEdit()->text(), QStringLiteral("0361 555"));
    // The reload drops the typed first name and takes the new phone from the database.
    QCOMPARE(edit->firstNameEdit()->text(), QStringLiteral("Paula"));

    QVERIFY(edit->save());
    Athlete stored;
    QVERIFY(db->getAthlete(stored, id));
    QCOMPARE(stored.phone, QStringLiteral("0361 555"));
    // The save keeps the phone written elsewhere, and the typed "Pauline" is not stored.
    QCOMPARE(stored.firstName, QStringLiteral("Paula"));
}

// runTest runs the QtTest slots of TestPersonEditor with the command-line arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestPersonEditor>(argc, argv); }
#include "test_personeditor.moc"
