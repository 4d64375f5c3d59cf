// The club editor on real database files: validation, the merge with a club
// of the same or a similar name, the nation passed on to the persons, the
// reaction to stores and removals elsewhere, and a show-and-save that leaves
// the row as it was.

#include "craftedpictures.h"
#include "helddecoding.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "address/ui/ansprechpartnerview.h"
#include "address/ui/nationselector.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinview.h"
#include "widgets/logoinput.h"
#include "widgets/gemolineedit.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemoprops.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPointer>

using testsupport::RecordingPrompt;

namespace test_clubeditor {

const char* const editorTitle = "Dufa2008-Qt Verein";

int addClub(TeskDB& db, const QString& name, const QString& nation, const QString& phone = QString())
{
    Club club;
    club.setName(name);
    club.nation = nation;
    club.contact.setName(QStringLiteral("Meier, Eva"));
    club.contact.setCity(QStringLiteral("Köln"));
    club.contact.setPhone(phone);
    return db.insertVerein(club);
}

int addPerson(TeskDB& db, int clubId, const QString& last, int roles, const QString& nation)
{
    Athlete person;
    person.setFirstName(QStringLiteral("Anna"));
    person.setLastName(last);
    person.attributes = roles;
    person.clubId = clubId;
    person.setNation(nation);
    return db.insertAthlete(person);
}

Athlete person(TeskDB& db, int id)
{
    Athlete out;
    db.getAthlete(out, id);
    return out;
}

QList<int> clubIds(TeskDB& db)
{
    GemoDBList<Club> clubs;
    db.getVereine(clubs, nullptr, 1);
    QList<int> ids;
    for (const Club& club : clubs)
        ids << club.id;
    return ids;
}

Club storedClub(TeskDB& db, int id)
{
    Club club;
    db.getVerein(club, id);
    return club;
}

// The stored row exactly as the file holds it, NULL and blobs included.
QStringList rawClubRow(TeskDB& db, int id)
{
    GemoDBResult layout;
    if (!db.query("PRAGMA table_info(vereine)", &layout))
        return {};
    QStringList columns;
    for (const QStringList& row : layout.rows)
        columns << QStringLiteral("quote(\"%1\")").arg(row.at(1));
    GemoDBResult result;
    if (!db.query(QStringLiteral("SELECT %1 FROM vereine WHERE ID = ?").arg(columns.join(QLatin1Char(','))),
                  QVariantList { id }, &result)
        || result.rows.size() != 1)
        return {};
    return result.rows.first();
}

// What the user types goes through the fields' change signals.
void typeName(VereinEdit& editor, const QString& text)
{
    editor.vereinView()->nameEdit()->setText(text);
}

void typeNation(VereinEdit& editor, const QString& text)
{
    editor.vereinView()->nationSelector()->lineEdit()->setText(text);
}

void typePhone(VereinEdit& editor, const QString& text)
{
    editor.contactView()->phoneEdit()->setText(text);
}

} // namespace test_clubeditor

class TestClubEditor : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void validation_data();
    void validation();
    void newClubWithExistingName_data();
    void newClubWithExistingName();
    void newClubWithSimilarName_data();
    void newClubWithSimilarName();
    void storedClubMergedIntoOther_data();
    void storedClubMergedIntoOther();
    void nationPassedOn_data();
    void nationPassedOn();
    void showAndSaveKeepsRow_data();
    void showAndSaveKeepsRow();
    void logoAfterEditor();
    void logoReadAfterOpening_data();
    void logoReadAfterOpening();
    void changedElsewhere();
    void removedElsewhere_data();
    void removedElsewhere();
    void oneEditorPerClub();
};

void TestClubEditor::cleanup()
{
    setNameOrderLastFirst(false);
}

// Name and nation need two characters each; all faults in one box, in
// this order, and nothing is stored.
void TestClubEditor::validation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<QString>("message");
    const QString noName = QStringLiteral("Der Verein MUSS einen Namen haben!<br>");
    const QString noNation = QStringLiteral("Der Verein MUSS eine Nationalität  haben!<br>");
    QTest::newRow("name of one letter") << "A" << "GER" << noName;
    QTest::newRow("one letter between blanks") << "  B  " << "GER" << noName;
    QTest::newRow("nation of one letter") << "RV Ost" << "G" << noNation;
    QTest::newRow("both") << "A" << "" << noName + noNation;
    QTest::newRow("two characters each") << "RV" << "GE" << "";
}

void TestClubEditor::validation()
{
    QFETCH(QString, name);
    QFETCH(QString, nation);
    QFETCH(QString, message);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    VereinEdit editor(db.get(), 0, 0, false);
    QCOMPARE(editor.windowTitle(), QString::fromLatin1(test_clubeditor::editorTitle));
    test_clubeditor::typeName(editor, name);
    test_clubeditor::typeNation(editor, nation);

    const bool saved = editor.save();
    QCOMPARE(saved, message.isEmpty());
    if (saved) {
        QVERIFY(prompt.seen().isEmpty());
        QCOMPARE(test_clubeditor::clubIds(*db), QList<int> { editor.id() });
        QVERIFY(!editor.isModified());
    } else {
        QCOMPARE(prompt.seen(),
                 QStringList { QString::fromLatin1(test_clubeditor::editorTitle) + "|<html>"
                               + message });
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
        QVERIFY(test_clubeditor::clubIds(*db).isEmpty());
        QVERIFY(editor.isModified());
    }
}

// A new club under the name of a stored one is refused and stays the
// user's new club: after the "existiert bereits" box nothing is written,
// the editor keeps the typed values (and counts as unsaved), and a save
// under another name stores a new club while the stored one, its persons
// and the caller's record stay as they were until then. On every road to a
// new club: typed into an empty editor, handed over by the entry import,
// and a copy.
void TestClubEditor::newClubWithExistingName_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("new club") << "new";
    QTest::newRow("import record") << "import";
    QTest::newRow("copy") << "copy";
}

void TestClubEditor::newClubWithExistingName()
{
    QFETCH(QString, road);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int existing = test_clubeditor::addClub(*db, QStringLiteral("RV Nord"),
                                                  QStringLiteral("GER"), QStringLiteral("0221"));
    const int member = test_clubeditor::addPerson(*db, existing, QStringLiteral("Roth"),
                                                  Athlete::RoleAthlete, QStringLiteral("GER"));
    const QStringList before = test_clubeditor::rawClubRow(*db, existing);
    RecordingPrompt prompt;

    Club record;
    std::unique_ptr<VereinEdit> owner;
    if (road == QLatin1String("import")) {
        record.setName(QStringLiteral("RV Nord 1910"));
        record.nation = QStringLiteral("AUT");
        record.contact.setPhone(QStringLiteral("0221 99"));
        owner.reset(VereinEdit::openWithData(db.get(), &record));
    } else {
        owner.reset(new VereinEdit(db.get(), 0, road == QLatin1String("copy") ? existing : 0,
                                   road == QLatin1String("copy")));
        test_clubeditor::typeName(*owner, QStringLiteral("RV Nord 1910"));
        test_clubeditor::typeNation(*owner, QStringLiteral("AUT"));
        test_clubeditor::typePhone(*owner, QStringLiteral("0221 99"));
    }
    VereinEdit* editor = owner.get();
    QVERIFY(editor->isModified());

    QVERIFY(!editor->save());
    QCOMPARE(prompt.seen(), QStringList { "findSame|Verein 'RV Nord' existiert bereits!\n" });
    QCOMPARE(test_clubeditor::clubIds(*db), QList<int> { existing });
    QCOMPARE(test_clubeditor::rawClubRow(*db, existing), before);
    QCOMPARE(editor->id(), 0);
    QVERIFY(editor->isModified());
    QCOMPARE(editor->vereinView()->nameEdit()->text(), QStringLiteral("RV Nord 1910"));
    QCOMPARE(editor->vereinView()->nationSelector()->lineEdit()->text(), QStringLiteral("AUT"));
    QCOMPARE(editor->contactView()->phoneEdit()->text(), QStringLiteral("0221 99"));
    QCOMPARE(record.id, 0);

    // Renamed: a new club of its own; a new club is never asked about the
    // nation of persons.
    prompt.clearSeen();
    test_clubeditor::typeName(*editor, QStringLiteral("TSV Süd"));
    QVERIFY(editor->save());
    QCOMPARE(prompt.seen(), QStringList());
    QVERIFY(editor->id() > existing);
    QCOMPARE(test_clubeditor::clubIds(*db), (QList<int> { existing, editor->id() }));
    QCOMPARE(test_clubeditor::rawClubRow(*db, existing), before);
    QCOMPARE(test_clubeditor::person(*db, member).clubId, existing);
    QCOMPARE(test_clubeditor::person(*db, member).nation, QStringLiteral("GER"));
    const Club stored = test_clubeditor::storedClub(*db, editor->id());
    QCOMPARE(stored.name, QStringLiteral("TSV Süd"));
    QCOMPARE(stored.nation, QStringLiteral("AUT"));
    QCOMPARE(stored.contact.phone, QStringLiteral("0221 99"));
    QVERIFY(!editor->isModified());
    if (road == QLatin1String("import")) {
        QCOMPARE(record.id, editor->id());
        QCOMPARE(record.name, QStringLiteral("TSV Süd"));
    }
}

// Names that differ only in digits, or a copy's prefixed name, are similar:
// Yes turns the editor into the stored club without writing anything and
// says which club it edits now, No stores a new club.
void TestClubEditor::newClubWithSimilarName_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("same");
    QTest::newRow("digits differ, same club") << false << true;
    QTest::newRow("digits differ, other club") << false << false;
    QTest::newRow("copy, same club") << true << true;
    QTest::newRow("copy, other club") << true << false;
}

void TestClubEditor::newClubWithSimilarName()
{
    QFETCH(bool, copy);
    QFETCH(bool, same);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int existing = test_clubeditor::addClub(*db, QStringLiteral("RV X 1"),
                                                  QStringLiteral("GER"), QStringLiteral("0711"));
    const QStringList before = test_clubeditor::rawClubRow(*db, existing);
    RecordingPrompt prompt;

    VereinEdit editor(db.get(), 0, copy ? existing : 0, copy);
    if (copy) {
        QCOMPARE(editor.id(), 0);
        QCOMPARE(editor.club().name, QStringLiteral("Kopie: RV X 1"));
        QVERIFY(editor.isModified());
    } else {
        test_clubeditor::typeName(editor, QStringLiteral("RV X 2"));
        test_clubeditor::typeNation(editor, QStringLiteral("AUT"));
    }
    if (same)
        prompt.answerYes();
    else
        prompt.answerNo();
    QVERIFY(editor.save());
    QVERIFY(prompt.seen().first().startsWith(QStringLiteral("findSimilar|")));
    QVERIFY(!editor.isModified());
    QCOMPARE(test_clubeditor::rawClubRow(*db, existing), before);

    if (same) {
        QCOMPARE(prompt.seen(),
                 (QStringList { prompt.seen().first(),
                                QString::fromLatin1(test_clubeditor::editorTitle)
                                    + "|Vereinsdaten NEU aus der Datenbank übernommen !\n"
                                      "Dieses Fenster bearbeitet jetzt den gespeicherten Verein 'RV X 1'." }));
        QCOMPARE(test_clubeditor::clubIds(*db), QList<int> { existing });
        QCOMPARE(editor.id(), existing);
        QCOMPARE(editor.club().name, QStringLiteral("RV X 1"));
        QCOMPARE(editor.vereinView()->nationSelector()->lineEdit()->text(), QStringLiteral("GER"));
    } else {
        QCOMPARE(prompt.seen().size(), 1);
        QCOMPARE(test_clubeditor::clubIds(*db).size(), 2);
        QVERIFY(editor.id() > existing);
        QCOMPARE(test_clubeditor::storedClub(*db, editor.id()).name, editor.club().name);
    }
}

// A stored club renamed to another club's name: after the confirmation its
// persons move to the other club, which keeps its own values and is shown,
// and the renamed club is removed. Cancel changes nothing and keeps the
// edits.
void TestClubEditor::storedClubMergedIntoOther_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("similar");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("same name, OK") << "RV Neu" << false << true;
    QTest::newRow("same name, Cancel") << "RV Neu" << false << false;
    QTest::newRow("digits differ, OK") << "RV Neu 3" << true << true;
    QTest::newRow("digits differ, Cancel") << "RV Neu 3" << true << false;
}

void TestClubEditor::storedClubMergedIntoOther()
{
    QFETCH(QString, typed);
    QFETCH(bool, similar);
    QFETCH(bool, confirmed);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int edited = test_clubeditor::addClub(*db, QStringLiteral("RV Alt"),
                                                QStringLiteral("GER"), QStringLiteral("0711"));
    const int other = test_clubeditor::addClub(*db, QStringLiteral("RV Neu 2"),
                                               QStringLiteral("GER"), QStringLiteral("089"));
    const QList<int> movers { test_clubeditor::addPerson(*db, edited, QStringLiteral("Roth"),
                                                         Athlete::RoleAthlete, "GER"),
                              test_clubeditor::addPerson(*db, edited, QStringLiteral("Kern"),
                                                         Athlete::RoleCommissaire, "GER") };
    const int stayer = test_clubeditor::addPerson(*db, other, QStringLiteral("Lang"),
                                                  Athlete::RoleAthlete, "GER");
    const QStringList otherBefore = test_clubeditor::rawClubRow(*db, other);
    RecordingPrompt prompt;

    VereinEdit editor(db.get(), 0, edited, false);
    test_clubeditor::typeName(editor, typed);
    test_clubeditor::typePhone(editor, QStringLiteral("0711 5"));
    if (similar)
        prompt.answerYes();
    prompt.answerChoice(confirmed ? 0 : 1);
    QCOMPARE(editor.save(), confirmed);

    // The name taken is said in the merge question itself; a similar name
    // was asked about before.
    // A confirmed merge brings no box of its own after the question.
    const int asked = similar ? 2 : 1;
    QCOMPARE(prompt.seen().size(), asked);
    if (similar)
        QVERIFY(prompt.seen().at(0).startsWith("findSimilar|"));
    QCOMPARE(
        prompt.seen().at(asked - 1),
        QString::fromLatin1(test_clubeditor::editorTitle)
            + QStringLiteral("|<html>")
            + (similar ? QString() : QStringLiteral("Verein 'RV Neu 2' existiert bereits!<br>"))
            + QStringLiteral("Es werden jetzt die beiden Vereine zusammengeführt und:<ul>"
                             "<li>die Sporler dem bestehenden Verein 'RV Neu 2' zugwiesen</li>    "
                             "<li>der aktuelle Verein gelöscht</li>    <li>die Daten des Vereins "
                             "'RV Neu 2' übernommen</li></ul>"));
    if (confirmed) {
        QCOMPARE(test_clubeditor::clubIds(*db), QList<int> { other });
        for (int id : movers)
            QCOMPARE(test_clubeditor::person(*db, id).clubId, other);
        QCOMPARE(test_clubeditor::person(*db, stayer).clubId, other);
        QCOMPARE(test_clubeditor::rawClubRow(*db, other), otherBefore);
        QCOMPARE(editor.id(), other);
        QCOMPARE(editor.club().name, QStringLiteral("RV Neu 2"));
        QCOMPARE(editor.contactView()->phoneEdit()->text(), QStringLiteral("089"));
        QVERIFY(!editor.isModified());
    } else {
        QCOMPARE(test_clubeditor::clubIds(*db), (QList<int> { edited, other }));
        for (int id : movers)
            QCOMPARE(test_clubeditor::person(*db, id).clubId, edited);
        QCOMPARE(test_clubeditor::storedClub(*db, edited).name, QStringLiteral("RV Alt"));
        QCOMPARE(test_clubeditor::rawClubRow(*db, other), otherBefore);
        QCOMPARE(editor.id(), edited);
        QVERIFY(editor.isModified());
        QCOMPARE(editor.club().name, typed);
    }
}

// A changed nation of a stored club is offered to all its persons, of every
// role, once per save.
void TestClubEditor::nationPassedOn_data()
{
    QTest::addColumn<bool>("passOn");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestClubEditor::nationPassedOn()
{
    QFETCH(bool, passOn);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = test_clubeditor::addClub(*db, QStringLiteral("RV Süd"), QStringLiteral("GER"));
    const int otherClub
        = test_clubeditor::addClub(*db, QStringLiteral("SC Nord"), QStringLiteral("GER"));
    const QList<int> members {
        test_clubeditor::addPerson(*db, club, QStringLiteral("Roth"), Athlete::RoleAthlete, "GER"),
        test_clubeditor::addPerson(*db, club, QStringLiteral("Kern"), Athlete::RoleCommissaire, ""),
        test_clubeditor::addPerson(*db, club, QStringLiteral("Lang"), Athlete::RoleResponsible,
                                   "SUI")
    };
    const int outsider = test_clubeditor::addPerson(*db, otherClub, QStringLiteral("Berg"),
                                                    Athlete::RoleAthlete, "GER");
    RecordingPrompt prompt;

    VereinEdit editor(db.get(), 0, club, false);
    test_clubeditor::typeNation(editor, QStringLiteral("AUT"));
    if (passOn)
        prompt.answerYes();
    else
        prompt.answerNo();
    QVERIFY(editor.save());
    QCOMPARE(prompt.seen(),
             QStringList {
                 QString::fromLatin1(test_clubeditor::editorTitle)
                 + QStringLiteral("|<html>Sie haben die Nationalität geändert.<br><br>Soll auch "
                                  "bei allen Sportlern dieses Vereins die Nationalität "
                                  "geändert werden?") });
    QCOMPARE(test_clubeditor::storedClub(*db, club).nation, QStringLiteral("AUT"));
    const QStringList expected = passOn ? QStringList { "AUT", "AUT", "AUT" } : QStringList { "GER", "", "SUI" };
    QStringList nations;
    for (int id : members)
        nations << test_clubeditor::person(*db, id).nation;
    QCOMPARE(nations, expected);
    QCOMPARE(test_clubeditor::person(*db, outsider).nation, QStringLiteral("GER"));

    // Saved again without a change: no second question.
    prompt.clearSeen();
    QVERIFY(editor.save());
    QVERIFY(prompt.seen().isEmpty());
}

// Showing a stored club and saving it without an edit leaves its row
// byte-for-byte, however an older program or another name order wrote it.
void TestClubEditor::showAndSaveKeepsRow_data()
{
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QString>("update");
    QTest::newRow("contact stored last name first")
        << false << "Fachwart = 'Müller, Hans Peter'";
    QTest::newRow("contact stored first name first")
        << true << "Fachwart = 'Hans Peter Müller'";
    QTest::newRow("blanks in the contact's fields")
        << false << "Tel = '0711  12 34', PLZ = ' 70173', Ort = 'Stuttgart ', Email = ' a@b.de'";
    QTest::newRow("blanks in the club's fields")
        << true << "Name = 'RV  Süd ', Verband = ' WSV', Nummer = '08 15 '";
    QTest::newRow("logo NULL as in an upgraded file") << false << "Logo = NULL, Fax = NULL";
}

void TestClubEditor::showAndSaveKeepsRow()
{
    QFETCH(bool, lastFirst);
    QFETCH(QString, update);
    setNameOrderLastFirst(lastFirst);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clubeditor::addClub(*db, QStringLiteral("RV Süd"), QStringLiteral("GER"),
                                            QStringLiteral("0711"));
    QVERIFY(db->exec(QStringLiteral("UPDATE vereine SET %1 WHERE ID = %2").arg(update).arg(id)));
    const QStringList before = test_clubeditor::rawClubRow(*db, id);
    QVERIFY(!before.isEmpty());
    RecordingPrompt prompt;

    VereinEdit editor(db.get(), 0, id, false);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!editor.isModified());
    QVERIFY(editor.save());
    QVERIFY(prompt.seen().isEmpty());
    QCOMPARE(test_clubeditor::rawClubRow(*db, id), before);
    QVERIFY(!editor.isModified());
}

// The editor shows while the club's logo is still being read and fills it
// in afterwards; saved before and after, the stored logo stays as it was.
void TestClubEditor::logoAfterEditor()
{
    testsupport::HeldDecoding held;
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club club;
    club.setName(QStringLiteral("RV Logo"));
    club.nation = QStringLiteral("GER");
    club.logo = held.picture(1);
    const int id = db->insertVerein(club);
    QVERIFY(id > 0);
    const QStringList before = test_clubeditor::rawClubRow(*db, id);
    RecordingPrompt prompt;

    VereinEdit editor(db.get(), 0, id, false);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    LogoInput* logo = editor.vereinView()->logoInput();
    QVERIFY(editor.readingLogo());
    QVERIFY(logo->logo().isNull());
    QVERIFY(!editor.isModified());
    QVERIFY(editor.save());
    QCOMPARE(test_clubeditor::rawClubRow(*db, id), before);

    held.release();
    QTRY_VERIFY(!logo->logo().isNull());
    QVERIFY(!editor.isModified());
    QVERIFY(editor.save());
    QCOMPARE(test_clubeditor::rawClubRow(*db, id), before);
    QVERIFY(prompt.seen().isEmpty());
}

// The editor opens with the club read without its logo and reads the
// stored logo from the file afterwards (a logo stored between its opening
// and the next turn of the event loop is the one it shows). A logo the user
// gives or removes before the stored one is read stays the user's, and a
// save writes it.
void TestClubEditor::logoReadAfterOpening_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("stored logo read afterwards") << "none" << QSize(7, 3);
    QTest::newRow("logo removed before it came") << "remove" << QSize();
    QTest::newRow("logo given before it came") << "give" << QSize(5, 5);
}

void TestClubEditor::logoReadAfterOpening()
{
    QFETCH(QString, action);
    QFETCH(QSize, shown);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const auto png = [](const QSize& size) { return craftedpictures::filledPng(size, 0xff0000ffu); };
    Club club;
    club.setName(QStringLiteral("RV Logo"));
    club.nation = QStringLiteral("GER");
    club.logo = png(QSize(11, 4));
    const int id = db->insertVerein(club);
    QVERIFY(id > 0);
    RecordingPrompt prompt;

    VereinEdit editor(db.get(), 0, id, false);
    LogoInput* logo = editor.vereinView()->logoInput();
    // Stored anew before the event loop turns, as by another program.
    const RecordPicture later(png(QSize(7, 3)));
    QVERIFY(db->exec(QStringLiteral("UPDATE vereine SET Logo = ? WHERE ID = ?"),
                     {later.storedText(), id}));
    if (action == QLatin1String("remove"))
        logo->removeLogo();
    else if (action == QLatin1String("give"))
        logo->setLogo(QPixmap::fromImage(QImage::fromData(png(QSize(5, 5)), "PNG")));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTRY_VERIFY(!editor.readingLogo());
    QCOMPARE(logo->logo().size(), shown.isValid() ? shown : QSize(0, 0));
    QCOMPARE(editor.isModified(), action != QLatin1String("none"));
    QVERIFY(editor.save());
    const Club stored = test_clubeditor::storedClub(*db, id);
    if (!shown.isValid())
        QVERIFY(stored.logo.isEmpty());
    else
        QCOMPARE(QImage::fromData(stored.logo.unpacked("club logo")).size(), shown);
    QVERIFY(prompt.seen().isEmpty());
}

// Another window stores the club: the editor shows the stored values,
// quietly where nothing was typed, with a box where typed values give way.
// Its own save is no news to it.
void TestClubEditor::changedElsewhere()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clubeditor::addClub(*db, QStringLiteral("RV Süd"), QStringLiteral("GER"),
                                            QStringLiteral("0711"));
    const int otherId
        = test_clubeditor::addClub(*db, QStringLiteral("SC Nord"), QStringLiteral("GER"));
    RecordingPrompt prompt;
    VereinEdit editor(db.get(), 0, id, false);

    Club other = test_clubeditor::storedClub(*db, otherId);
    other.number = QStringLiteral("9");
    QVERIFY(db->updateVerein(other));
    QVERIFY(prompt.seen().isEmpty());

    Club elsewhere = test_clubeditor::storedClub(*db, id);
    elsewhere.contact.setPhone(QStringLiteral("0711 41"));
    QVERIFY(db->updateVerein(elsewhere));
    QCOMPARE(editor.contactView()->phoneEdit()->text(), QStringLiteral("0711 41"));
    QVERIFY(prompt.seen().isEmpty());
    QVERIFY(!editor.isModified());

    test_clubeditor::typePhone(editor, QStringLiteral("0711 99"));
    QVERIFY(editor.isModified());
    elsewhere.contact.setPhone(QStringLiteral("0711 42"));
    QVERIFY(db->updateVerein(elsewhere));
    QTRY_COMPARE(prompt.seen(),
                 QStringList { QString::fromLatin1(test_clubeditor::editorTitle)
                               + "|Vereinsdaten NEU aus der Datenbank übernommen !" });
    QCOMPARE(editor.club().contact.phone, QStringLiteral("0711 42"));
    QCOMPARE(editor.contactView()->phoneEdit()->text(), QStringLiteral("0711 42"));
    QVERIFY(!editor.isModified());

    prompt.clearSeen();
    test_clubeditor::typePhone(editor, QStringLiteral("0711 43"));
    QVERIFY(editor.save());
    QVERIFY(prompt.seen().isEmpty());
    QCOMPARE(test_clubeditor::storedClub(*db, id).contact.phone, QStringLiteral("0711 43"));
}

// The club is removed elsewhere: Discard closes the editor, Save stores the
// shown values as a new club.
void TestClubEditor::removedElsewhere_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("Discard") << false;
    QTest::newRow("Save") << true;
}

void TestClubEditor::removedElsewhere()
{
    QFETCH(bool, keep);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clubeditor::addClub(*db, QStringLiteral("RV Süd"), QStringLiteral("GER"));
    const int other
        = test_clubeditor::addClub(*db, QStringLiteral("SC Nord"), QStringLiteral("GER"));
    RecordingPrompt prompt;
    QPointer<VereinEdit> editor = VereinEdit::openEditor(db.get(), 0, id, false);
    test_clubeditor::typePhone(*editor, QStringLiteral("0711 7"));

    prompt.answerChoice(keep ? 1 : 0);
    QVERIFY(db->removeVerein(id));
    QTRY_COMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.seen().first().contains(QStringLiteral("Der Datensatz wurde in der Datenbank gelöscht!")));
    if (!keep) {
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(test_clubeditor::clubIds(*db), QList<int> { other });
        return;
    }
    QVERIFY(editor);
    const int newId = editor->id();
    QVERIFY(newId != id && newId != other);
    QCOMPARE(test_clubeditor::clubIds(*db), (QList<int> { newId, other }));
    const Club stored = test_clubeditor::storedClub(*db, newId);
    QCOMPARE(stored.name, QStringLiteral("RV Süd"));
    QCOMPARE(stored.contact.phone, QStringLiteral("0711 7"));
    QVERIFY(!editor->isModified());
    delete editor.data();
}

// One window per stored club; copies and new clubs always get their own.
void TestClubEditor::oneEditorPerClub()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clubeditor::addClub(*db, QStringLiteral("RV Süd"), QStringLiteral("GER"));
    std::unique_ptr<VereinEdit> first(VereinEdit::openEditor(db.get(), 0, id, false));
    QCOMPARE(VereinEdit::openEditor(db.get(), 0, id, false), first.get());
    std::unique_ptr<VereinEdit> copy(VereinEdit::openEditor(db.get(), 0, id, true));
    QVERIFY(copy.get() != first.get());
    std::unique_ptr<VereinEdit> fresh(VereinEdit::openEditor(db.get(), 0, 0, false));
    QVERIFY(fresh.get() != first.get() && fresh.get() != copy.get());
}

int main(int argc, char** argv) { return testsupport::runTest<TestClubEditor>(argc, argv); }
#include "test_clubeditor.moc"
