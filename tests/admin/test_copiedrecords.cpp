// A copy is a new record whatever its name becomes: saved under the name of
// a stored record of its kind (the original's, typed back, or an earlier
// copy's kept "Kopie: " name) it meets the "existiert bereits" box like any
// new record, and no second record of that name is stored. The refused
// record stays the user's new record: renamed and saved, it is stored as a
// new one and the stored record keeps its values. For every kind whose
// editor checks names before it stores: clubs, persons and teams.

#include "testmain.h"
#include "dialoganswerer.h"
#include "matchdaydb.h"
#include "recordingprompt.h"
#include "testpaths.h"

#include "address/ui/nationselector.h"
#include "address/ui/sportleredit.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinview.h"
#include "admin/ui/nameiconedit.h"
#include "admin/ui/nationslisting.h"
#include "admin/ui/teskcardreasonedit.h"
#include "admin/ui/teskcardreasonlisting.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/teskrankingpointsedit.h"
#include "admin/ui/teskteamedit.h"
#include "competition/teskcardreason.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskrankingpoints.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "competition/teskteamdata.h"
#include "matchday/ui/athleteselectiontable.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/ui/messageboxprompt.h"

#include <QApplication>
#include <QDate>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTranslator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace {

// The first box said that a record of the kind exists already: for
// clubs in a box of its own, for persons and teams in the one question
// that also offers the merge (a team by its players, whatever its name).
bool saidExists(const QStringList& seen, const QString& kind)
{
    // An empty record means no box appeared, so nothing said the record exists. Only the first
    // recorded text is examined; any later boxes of the same save are ignored.
    if (seen.isEmpty())
        return false;
    // The club check requires the whole first text to start with "findSame|Verein '" and end with
    // "' existiert bereits!\n". The club box is a notice of its own that ends in a newline, not a
    // question with more text after a "<br>".
    const QString first = seen.first();
    if (kind == QLatin1String("Verein"))
        return first.startsWith(QStringLiteral("findSame|%1 '").arg(kind))
               && first.endsWith(QStringLiteral("' existiert bereits!\n"));
    // A team counts as existing when the question compares players, whatever names the teams
    // carry. The team rows rely on this because the kept-name team shares both the name and the
    // players.
    if (kind == QLatin1String("Team") && first.contains(QStringLiteral("hat dieselben Spieler wie das gespeicherte Team")))
        return true;
    // Persons and teams asked by name pass when both pieces appear anywhere in the first text. For
    // example, "…|Sportler 'Karl Klon' existiert bereits!<br>Sind die Sportler identisch…" passes
    // for kind "Sportler".
    return first.contains(QStringLiteral("|%1 '").arg(kind)) && first.contains(QStringLiteral("' existiert bereits!<br>"));
}

// Gives the person editor's UCI ID field a text, as typing and leaving it
// would.
void typeUciId(SportlerEdit* editor, const QString& text)
{
    // QLineEdit::setText emits textChanged but not editingFinished, so the slot the editor runs on
    // leaving the field is called directly.
    editor->uciIdEdit()->setText(text);
    editor->slotLizenseInput();
}

// A licence number of the person's own, made from the names.
QString uciIdOf(const QString& first, const QString& last)
{
    // The result is "100" followed by the name hash modulo 100000000, padded to 8 digits, giving
    // 11 characters. A remainder of 1234 gives "10000001234". The fixed "10099999999" used in the
    // rows has the same shape.
    return QStringLiteral("100%1").arg(qHash(first + QLatin1Char('|') + last) % 100000000u, 8, 10, QLatin1Char('0'));
}

// An editor window that goes without questions when the row ends.
template <typename Editor>
struct Closing
{
    // The QPointer turns null if the editor deletes itself first, for example on close with
    // WA_DeleteOnClose. The destructor then does nothing.
    explicit Closing(Editor* e) : editor(e) {}
    ~Closing()
    {
        if (editor) {
            // The window is deleted directly rather than closed, so its close handling and any
            // question about unsaved changes never run.
            editor->setAttribute(Qt::WA_DeleteOnClose, false);
            delete editor.data();
        }
    }
    // Copying is forbidden so that exactly one guard owns the deletion of a given editor.
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;
    QPointer<Editor> editor;
};

// Builds an unstored athlete with a fixed birth date, gender and nation. Its UCI ID is derived
// from the names, so differently named persons normally get different licence numbers and do not
// meet the UCI ID question by accident.
Athlete person(const QString& first, const QString& last, int club)
{
    Athlete p;
    p.setFirstName(first);
    p.setLastName(last);
    p.clubId = club;
    p.attributes = Athlete::RoleAthlete;
    p.birthDate = QDate(1990, 5, 17);
    p.gender = 1;
    p.nation = QStringLiteral("GER");
    p.uciId = uciIdOf(first, last);
    return p;
}

// Returns the id from insertVerein; the rows treat a value above zero as a stored club.
int storeClub(TeskDB& db, const QString& name)
{
    Club club;
    club.setName(name);
    club.nation = QStringLiteral("GER");
    return db.insertVerein(club);
}

// Discipline and age class are fixed. The regulars are athlete ids, which are what the team editor
// compares when it finds a team with the same players.
int storeTeam(TeskDB& db, const QString& name, const QList<int>& regulars)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = 1;
    team.ageClass = 6;
    team.regulars = regulars;
    return db.insertTeam(team);
}

// Counts exact name matches over all stored clubs. A count of 1 after a refused save shows that no
// second club of that name was written.
int clubsNamed(TeskDB& db, const QString& name)
{
    GemoDBList<Club> clubs;
    db.getVereine(clubs, nullptr, 0);
    int count = 0;
    for (const Club& club : qAsConst(clubs))
        count += club.name == name ? 1 : 0;
    return count;
}

// Both the first and the last name must match exactly. A copy's "Kopie: " names therefore count
// separately from the original's.
int personsNamed(TeskDB& db, const QString& first, const QString& last)
{
    GemoDBList<Athlete> persons;
    db.getPersons(persons, nullptr, 0);
    int count = 0;
    for (const Athlete& p : qAsConst(persons))
        count += p.firstName == first && p.lastName == last ? 1 : 0;
    return count;
}

// Counts exact team name matches over all stored teams, in the same way as the club count.
int teamsNamed(TeskDB& db, const QString& name)
{
    GemoDBList<TeskTeamData> teams;
    db.getTeams(teams, nullptr);
    int count = 0;
    for (const TeskTeamData& team : qAsConst(teams))
        count += team.name == name ? 1 : 0;
    return count;
}

} // namespace

// A Qt Test class: each private slot is one test function, and a slot ending in _data supplies its
// rows through QTest::addColumn and addRow.
class TestCopiedRecords : public QObject
{
    Q_OBJECT

private slots:
    // Six rows are produced, one pair per kind. typedBack true edits the copy's name back to the
    // original's; false stores an earlier copy first, so the prefilled "Kopie: " name is already
    // taken.
    void copyUnderAStoredNameIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("typedBack");
        for (const char* kind : {"club", "person", "team"}) {
            QTest::addRow("%s, renamed back to the original's name", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, kept under an earlier copy's name", kind) << QString::fromLatin1(kind) << false;
        }
    }

    void copyUnderAStoredNameIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typedBack);
        // Each row opens a fresh database, so the name counts start from a known state.
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        const QString copyPrefix = QStringLiteral("Kopie: ");
        // Both recorders live for the whole row. Per the checks below, club and person questions
        // are read from prompt and team questions from answerer.
        RecordingPrompt prompt;
        DialogAnswerer answerer;

        if (kind == QLatin1String("club")) {
            const QString name = QStringLiteral("Plain");
            const int id = storeClub(*db, name);
            // taken is the name the save collides with: "Plain" when typed back, "Kopie: Plain"
            // when kept.
            const QString taken = typedBack ? name : copyPrefix + name;
            if (!typedBack)
                QVERIFY(storeClub(*db, taken) > 0);
            // The true argument opens the editor on a copy of the stored club id.
            Closing<VereinEdit> copy(VereinEdit::openEditor(db.get(), 0, id, true));
            // Both rows see the prefilled "Kopie: Plain"; only the typed-back row then changes it.
            QCOMPARE(copy.editor->vereinView()->nameEdit()->text(), copyPrefix + name);
            if (typedBack)
                copy.editor->vereinView()->nameEdit()->setText(name);
            // The editor turns into the stored club; nothing is written.
            copy.editor->save();
            // On failure the message lists every recorded box text.
            QVERIFY2(saidExists(prompt.seen(), QStringLiteral("Verein")), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
            // Exactly one club carries the colliding name, so the copy was not written as a second
            // one.
            QCOMPARE(clubsNamed(*db, taken), 1);
        } else if (kind == QLatin1String("person")) {
            const int club = storeClub(*db, QStringLiteral("RV Nord"));
            Athlete original = person(QStringLiteral("Karl"), QStringLiteral("Klon"), club);
            const int id = db->insertAthlete(original);
            QVERIFY(id > 0);
            // The copy prefixes both the first and the last name. In the kept row, the earlier
            // copy is stored as "Kopie: Karl" "Kopie: Klon".
            const QString first = typedBack ? QStringLiteral("Karl") : copyPrefix + QStringLiteral("Karl");
            const QString last = typedBack ? QStringLiteral("Klon") : copyPrefix + QStringLiteral("Klon");
            if (!typedBack) {
                Athlete earlier = person(first, last, club);
                QVERIFY(db->insertAthlete(earlier) > 0);
            }
            Closing<SportlerEdit> copy(SportlerEdit::openEditor(db.get(), nullptr, id, true, 0));
            // Only the last name is compared; in the kept row it already equals the colliding
            // name.
            QCOMPARE(copy.editor->lastNameEdit()->text(), copyPrefix + QStringLiteral("Klon"));
            // A copy starts without the original's licence number.
            QCOMPARE(copy.editor->uciIdEdit()->text(), QString());
            // The copy gets a UCI ID of its own so that the save does not stop at the missing-ID
            // notice and reaches the name check.
            typeUciId(copy.editor, QStringLiteral("10099999999"));
            if (typedBack) {
                copy.editor->firstNameEdit()->setText(first);
                copy.editor->lastNameEdit()->setText(last);
            }
            // Not the same person: nothing is stored.
            prompt.answerNo();
            // The "No" queued above answers the merge question, so the save must fail.
            QVERIFY(!copy.editor->save());
            QVERIFY2(saidExists(prompt.seen(), QStringLiteral("Sportler")), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
            QCOMPARE(personsNamed(*db, first, last), 1);
            // A pending count of zero shows that the queued answer was used by a question.
            QCOMPARE(prompt.pending(), 0);
        } else {
            const int club = storeClub(*db, QStringLiteral("RV Nord"));
            Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Nord"), club);
            Athlete b = person(QStringLiteral("Bert"), QStringLiteral("Nord"), club);
            // The athlete ids are taken in insertion order as the team's regulars.
            const QList<int> regulars{db->insertAthlete(a), db->insertAthlete(b)};
            const QString name = QStringLiteral("Nord 1");
            const int id = storeTeam(*db, name, regulars);
            const QString taken = typedBack ? name : copyPrefix + name;
            // The earlier copy is stored with the same players, so the copy collides with it by
            // name and by players.
            if (!typedBack)
                QVERIFY(storeTeam(*db, taken, regulars) > 0);
            Closing<TeskTeamEdit> copy(TeskTeamEdit::openEditor(db.get(), id, true));
            // The team copy shows "Kopie: Nord 1" before any edit.
            QCOMPARE(copy.editor->nameEdit()->text(), copyPrefix + name);
            if (typedBack)
                copy.editor->nameEdit()->setText(name);
            // Not merged: nothing is stored.
            answerer.answer(QMessageBox::No);
            QVERIFY(!copy.editor->save());
            // The team check accepts either the same-name or the same-players wording.
            QVERIFY2(saidExists(answerer.seen(), QStringLiteral("Team")), qPrintable(answerer.seen().join(QLatin1Char('\n'))));
            QCOMPARE(teamsNamed(*db, taken), 1);
            QCOMPARE(answerer.pending(), 0);
        }
    }
    // copy or new record -> "existiert bereits" (no merge) -> renamed ->
    // saved: the stored record is untouched and a new one is stored with
    // the user's values.
    void refusedRecordIsRenamedAndStoredAsNew_data()
    {
        // copy true opens a copy of the stored record; false opens an empty editor for a new
        // record.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("copy");
        for (const char* kind : {"club", "person", "team"}) {
            QTest::addRow("%s, copy", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, new record", kind) << QString::fromLatin1(kind) << false;
        }
    }

    void refusedRecordIsRenamedAndStoredAsNew()
    {
        QFETCH(QString, kind);
        QFETCH(bool, copy);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        RecordingPrompt prompt;
        DialogAnswerer answerer;

        if (kind == QLatin1String("club")) {
            const int id = storeClub(*db, QStringLiteral("Alpha"));
            Club before;
            QVERIFY(db->getVerein(before, id));
            // For a new record the id is 0 and the copy flag false; for a copy the stored id and
            // true are passed.
            Closing<VereinEdit> editor(VereinEdit::openEditor(db.get(), 0, copy ? id : 0, copy));
            // Both rows end up with the stored name "Alpha"; the copy's prefilled "Kopie: Alpha"
            // is overwritten.
            editor.editor->vereinView()->nameEdit()->setText(QStringLiteral("Alpha"));
            if (!copy)
                editor.editor->vereinView()->nationSelector()->lineEdit()->setText(QStringLiteral("AUT"));
            // No answer is queued, because the club refusal is a notice, not a question.
            QVERIFY(!editor.editor->save());
            QVERIFY(saidExists(prompt.seen(), QStringLiteral("Verein")));
            // An id of 0 shows the editor still holds a new record rather than the stored club.
            // isModified shows the user's input is kept for the next save.
            QCOMPARE(editor.editor->id(), 0);
            QVERIFY(editor.editor->isModified());

            editor.editor->vereinView()->nameEdit()->setText(QStringLiteral("Alpha II"));
            prompt.answerNo(); // "Alpha II" is like "Alpha", but another club
            QVERIFY(editor.editor->save());
            QCOMPARE(prompt.pending(), 0);
            // The new club's id must exceed the stored one, which relies on the database handing
            // out increasing ids.
            QVERIFY(editor.editor->id() > id);
            Club after;
            QVERIFY(db->getVerein(after, id));
            // differs false means the stored "Alpha" kept every value it had before both saves.
            QVERIFY(!after.differs(before));
            QCOMPARE(clubsNamed(*db, QStringLiteral("Alpha")), 1);
            QCOMPARE(clubsNamed(*db, QStringLiteral("Alpha II")), 1);
            Club added;
            QVERIFY(db->getVerein(added, editor.editor->id()));
            QCOMPARE(added.name, QStringLiteral("Alpha II"));
            // The stored club's nation shows the row's values reached the new record: GER copied,
            // or AUT typed.
            QCOMPARE(added.nation, QString::fromLatin1(copy ? "GER" : "AUT"));
        } else if (kind == QLatin1String("person")) {
            const int club = storeClub(*db, QStringLiteral("RV Nord"));
            Athlete original = person(QStringLiteral("Karl"), QStringLiteral("Klon"), club);
            const int id = db->insertAthlete(original);
            QVERIFY(id > 0);
            Athlete before;
            QVERIFY(db->getAthlete(before, id));
            // The new-record row uses the same names as the stored person, plus a city and a UCI
            // ID of its own. The city shows later which record got the user's values.
            Athlete typed = person(QStringLiteral("Karl"), QStringLiteral("Klon"), club);
            typed.setCity(QStringLiteral("Kiel"));
            typed.uciId = QStringLiteral("10099999999");
            // The last argument passes the club, unlike the other person editors here, which pass
            // 0.
            Closing<SportlerEdit> editor(SportlerEdit::openEditor(db.get(), nullptr, copy ? id : 0, copy, club));
            if (copy) {
                editor.editor->firstNameEdit()->setText(QStringLiteral("Karl"));
                editor.editor->lastNameEdit()->setText(QStringLiteral("Klon"));
                typeUciId(editor.editor, QStringLiteral("10099999999"));
            } else {
                // The row later expects typed.id to equal the new record's id, so the editor works
                // on this very object after setData.
                editor.editor->setData(&typed);
            }
            prompt.answerNo(); // not the same person
            QVERIFY(!editor.editor->save());
            QVERIFY(saidExists(prompt.seen(), QStringLiteral("Sportler")));
            // The refused person stays a new, modified record and did not become the stored Karl
            // Klon.
            QCOMPARE(editor.editor->id(), 0);
            QVERIFY(editor.editor->isModified());

            // "Zora Zwick" is like no stored person, so no question is queued and none is
            // expected; pending stays 0.
            editor.editor->firstNameEdit()->setText(QStringLiteral("Zora"));
            editor.editor->lastNameEdit()->setText(QStringLiteral("Zwick"));
            QVERIFY(editor.editor->save());
            QCOMPARE(prompt.pending(), 0);
            QVERIFY(editor.editor->id() > id);
            Athlete after;
            QVERIFY(db->getAthlete(after, id));
            QVERIFY(!after.differs(before));
            QCOMPARE(personsNamed(*db, QStringLiteral("Karl"), QStringLiteral("Klon")), 1);
            QCOMPARE(personsNamed(*db, QStringLiteral("Zora"), QStringLiteral("Zwick")), 1);
            if (!copy) {
                // The id written back into typed is the one the editor reports.
                QCOMPARE(typed.id, editor.editor->id());
                Athlete added;
                QVERIFY(db->getAthlete(added, editor.editor->id()));
                // The new person's city "Kiel" shows the stored record is the user's, not a copy
                // of Karl.
                QCOMPARE(added.city, QStringLiteral("Kiel"));
            }
        } else {
            const int club = storeClub(*db, QStringLiteral("RV Nord"));
            Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Nord"), club);
            Athlete b = person(QStringLiteral("Bert"), QStringLiteral("Nord"), club);
            Athlete c = person(QStringLiteral("Cleo"), QStringLiteral("Nord"), club);
            const QList<int> regulars{db->insertAthlete(a), db->insertAthlete(b)};
            const int third = db->insertAthlete(c);
            const int id = storeTeam(*db, QStringLiteral("Nord 1"), regulars);
            TeskTeamData before;
            QVERIFY(db->getTeam(before, id));
            Closing<TeskTeamEdit> editor(TeskTeamEdit::openEditor(db.get(), copy ? id : 0, copy));
            // The new-record row also gets the stored team's players, so it matches by name and by
            // players, as the copy does.
            editor.editor->nameEdit()->setText(QStringLiteral("Nord 1"));
            if (!copy)
                editor.editor->regularsTable()->setValues(regulars);
            answerer.answer(QMessageBox::No); // not merged
            QVERIFY(!editor.editor->save());
            QVERIFY(saidExists(answerer.seen(), QStringLiteral("Team")));
            // The single "No" was used, so exactly the merge question was answered.
            QCOMPARE(answerer.pending(), 0);
            QCOMPARE(editor.editor->id(), 0);
            QVERIFY(editor.editor->isModified());

            // The same players make the same team under any name.
            editor.editor->nameEdit()->setText(QStringLiteral("Nord 2"));
            // One regular is swapped for the third athlete. The players then differ, so the
            // renamed team meets no same-players question and no answer is needed.
            editor.editor->regularsTable()->setValues({regulars.first(), third});
            QVERIFY(editor.editor->save());
            QVERIFY(editor.editor->id() > id);
            TeskTeamData after;
            QVERIFY(db->getTeam(after, id));
            // TeskTeamData is compared with !=, so equality is written as its negation.
            QVERIFY(!(after != before));
            QCOMPARE(teamsNamed(*db, QStringLiteral("Nord 1")), 1);
            QCOMPARE(teamsNamed(*db, QStringLiteral("Nord 2")), 1);
        }
    }

    // Every kind's copy starts with one prefix, that of the language in
    // use: "Kopie: " in German, "Copy: " in English, always followed by a
    // blank and the copied name.
    void copyPrefixFollowsOneRule_data()
    {
        // There are 16 rows: eight kinds times the two languages.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        const QStringList kinds{"club", "person", "team", "venue", "ranking points", "card reason",
                                "nation", "competition"};
        for (const QString& kind : kinds) {
            QTest::addRow("German, %s", qPrintable(kind)) << "DE" << kind << "Kopie: ";
            QTest::addRow("English, %s", qPrintable(kind)) << "EN" << kind << "Copy: ";
        }
    }

    void copyPrefixFollowsOneRule()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        // The translator is declared outside the if so it lives for the whole row. It is installed
        // only for English rows.
        QTranslator english;
        if (language == QLatin1String("EN")) {
            // The English catalogue is loaded from the program directory; a failed load fails the
            // row before any editor opens.
            QVERIFY(english.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm")));
            QVERIFY(QCoreApplication::installTranslator(&english));
        }
        // Removing the translator at row end lets later rows run in German again.
        const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        RecordingPrompt prompt;
        DialogAnswerer answerer;
        // This snapshot of the top-level windows separates the windows this row opens from those
        // opened before.
        const QWidgetList before = QApplication::topLevelWidgets();
        // The windows the row opened go without questions when it ends.
        const auto closeOpened = qScopeGuard([&before] {
            // New windows are gathered into QPointers before any is deleted, because deleting one
            // may delete another, and the QPointer then reads null instead of dangling.
            QList<QPointer<QWidget>> windows;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (!before.contains(window)
                    && (window->inherits("GemoDialog") || window->inherits("TeskCompetitionEdit")))
                    windows << window;
            for (const QPointer<QWidget>& window : qAsConst(windows)) {
                if (window) {
                    window->setAttribute(Qt::WA_DeleteOnClose, false);
                    delete window.data();
                }
            }
        });
        // Returns the first window opened during this row that inherits the named class. Listings'
        // openEditor returns only a bool, so their editors are found this way.
        auto opened = [&before](const char* className) -> QWidget* {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (!before.contains(window) && window->inherits(className))
                    return window;
            return nullptr;
        };

        // "Alpha" is the record copied in the club row. It also serves as the club that persons,
        // the team's players and the venue belong to.
        const int club = storeClub(*db, QStringLiteral("Alpha"));
        QString shown;
        if (kind == QLatin1String("club")) {
            // The editor pointer is not kept; the closing guard deletes the window.
            shown = VereinEdit::openEditor(db.get(), 0, club, true)->vereinView()->nameEdit()->text();
        } else if (kind == QLatin1String("person")) {
            Athlete original = person(QStringLiteral("Karl"), QStringLiteral("Klon"), club);
            const int id = db->insertAthlete(original);
            SportlerEdit* copy = SportlerEdit::openEditor(db.get(), nullptr, id, true, 0);
            // A person copy prefixes the first name as well as the last name.
            QCOMPARE(copy->firstNameEdit()->text(), prefix + QStringLiteral("Karl"));
            shown = copy->lastNameEdit()->text();
            QCOMPARE(shown, prefix + QStringLiteral("Klon"));
            // The row ends here because the closing compare with "Alpha" does not fit a person.
            // The scope guards still run on return.
            return;
        } else if (kind == QLatin1String("team")) {
            Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Nord"), club);
            Athlete b = person(QStringLiteral("Bert"), QStringLiteral("Nord"), club);
            // The team is named "Alpha", so the closing compare applies to it too.
            const int id = storeTeam(*db, QStringLiteral("Alpha"), {db->insertAthlete(a), db->insertAthlete(b)});
            shown = TeskTeamEdit::openEditor(db.get(), id, true)->nameEdit()->text();
        } else if (kind == QLatin1String("venue")) {
            TeskLocationData venue;
            venue.setClub(club);
            venue.setName(QStringLiteral("Alpha"));
            venue.setStreet(QStringLiteral("Am Sportplatz 1"));
            venue.setCity(QStringLiteral("Kassel"));
            const int id = db->insertLocation(venue);
            shown = TeskLocationEdit::openEditor(db.get(), id, true)->nameEdit()->text();
        } else if (kind == QLatin1String("ranking points")) {
            TeskRankingPoints system;
            system.setName(QStringLiteral("Alpha"));
            system.setPoints(QStringLiteral("3;2;1;"));
            // The ranking system stores itself through insert and returns its id.
            const int id = system.insert(db.get());
            shown = TeskRankingPointsEdit::openEditor(db.get(), id, true)->nameEdit()->text();
        } else if (kind == QLatin1String("card reason")) {
            TeskCardReason reason(1);
            reason.setText(QStringLiteral("Alpha"));
            const int id = db->insertCardReason(reason);
            TeskCardReasonListing listing(nullptr, db.get(), 1);
            QVERIFY(listing.openEditor(id, true));
            auto* copy = qobject_cast<TeskCardReasonEdit*>(opened("TeskCardReasonEdit"));
            QVERIFY(copy);
            // A card reason's text is edited in a QTextEdit, so it is read with toPlainText.
            shown = copy->textEdit()->toPlainText();
        } else if (kind == QLatin1String("nation")) {
            NationsListing listing(nullptr, db.get());
            NameIcon nation = listing.prototype();
            nation.setName(QStringLiteral("ALP"));
            nation.setLongName(QStringLiteral("Alpha"));
            // nation.id is then used as the record to copy, so the insert must have set it.
            QVERIFY(db->insertNameIcon(nation) > 0);
            QVERIFY(listing.openEditor(nation.id, true));
            auto* copy = qobject_cast<NameIconEdit*>(opened("NameIconEdit"));
            QVERIFY(copy);
            // The short name "ALP" gets the prefix too; the long name goes to the closing compare.
            QCOMPARE(copy->nameEdit()->text(), prefix + QStringLiteral("ALP"));
            shown = copy->longNameEdit()->text();
        } else {
            TeskCompetition competition(db.get(), QStringLiteral("Alpha"));
            competition.state = 2;
            competition.type = 2;
            QVERIFY(competition.save());
            TeskCompetitionListing listing(nullptr, db.get(), 2);
            QVERIFY(listing.openEditor(competition.ID, true));
            auto* copy = qobject_cast<TeskCompetitionEdit*>(opened("TeskCompetitionEdit"));
            QVERIFY(copy);
            // The competition name is read from the editor's competition data, not from a widget.
            shown = copy->competition().name;
        }
        QCOMPARE(shown, prefix + QStringLiteral("Alpha"));
    }

    // A UCI ID is one person's licence number: a person copy starts without
    // the original's, and a save that gives a second person a stored one
    // asks, in one box naming its holder, whether to store it anyway or to
    // change it. An unchanged UCI ID two persons of an older file share is
    // saved with the other fields as before.
    void uciIdStaysOnePersons_data()
    {
        // There are four rows: three follow a person copy through the UCI ID question, and one
        // edits a person whose ID an older file shares.
        QTest::addColumn<QString>("road");
        QTest::newRow("copy, stored anyway") << "anyway";
        QTest::newRow("copy, UCI ID changed") << "changed";
        QTest::newRow("copy, an ID of its own") << "own";
        QTest::newRow("older file's shared ID") << "shared";
    }

    void uciIdStaysOnePersons()
    {
        QFETCH(QString, road);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        RecordingPrompt prompt;
        const int club = storeClub(*db, QStringLiteral("RV Nord"));
        Athlete dora = person(QStringLiteral("Dora"), QStringLiteral("Dach"), club);
        const int original = db->insertAthlete(dora);
        QVERIFY(original > 0);
        // taken is Dora's name-derived ID, which the copy is given in the "anyway" and "changed"
        // rows.
        const QString taken = dora.uciId.text();
        const QString own = QStringLiteral("10099999999");

        // The twin is stored directly through the database with Dora's ID. This reproduces an
        // older file in which two persons share one ID without the editor's check.
        if (road == QLatin1String("shared")) {
            Athlete twin = person(QStringLiteral("Tina"), QStringLiteral("Dach"), club);
            twin.uciId = taken;
            const int id = db->insertAthlete(twin);
            QVERIFY(id > 0);
            // false opens the stored twin itself, not a copy.
            Closing<SportlerEdit> editor(SportlerEdit::openEditor(db.get(), nullptr, id, false, 0));
            editor.editor->phoneEdit()->setText(QStringLiteral("0431 7"));
            QVERIFY(editor.editor->save());
            // Changing only the phone brings no box, even though the twin's unchanged ID is also
            // Dora's.
            QVERIFY(prompt.seen().isEmpty());
            Athlete stored;
            QVERIFY(db->getAthlete(stored, id));
            QCOMPARE(stored.phone, QStringLiteral("0431 7"));
            QCOMPARE(stored.uciId.text(), taken);
            return;
        }

        Closing<SportlerEdit> copy(SportlerEdit::openEditor(db.get(), nullptr, original, true, 0));
        QCOMPARE(copy.editor->uciIdEdit()->text(), QString());
        // Both the field and the editor's athlete start without an ID, so none is carried over
        // from Dora.
        QCOMPARE(copy.editor->athlete().uciId.text(), QString());
        copy.editor->firstNameEdit()->setText(QStringLiteral("Dorothea"));
        copy.editor->lastNameEdit()->setText(QStringLiteral("Dach"));
        // Without an ID of its own an athlete copy is not stored.
        QVERIFY(!copy.editor->save());
        QVERIFY2(prompt.lastText().contains(QStringLiteral("Der Sportler hat keine gültige UCI-ID!")),
                 qPrintable(prompt.lastText()));
        // The missing-ID notice is cleared so the later checks see only the duplicate-ID question.
        prompt.clearSeen();

        typeUciId(copy.editor, road == QLatin1String("own") ? own : taken);
        if (road != QLatin1String("own"))
            prompt.answerChoice(road == QLatin1String("anyway") ? 0 : 1);
        // The save succeeds for "anyway" and "own", and fails for "changed".
        QCOMPARE(copy.editor->save(), road != QLatin1String("changed"));
        QCOMPARE(prompt.pending(), 0);
        if (road == QLatin1String("own")) {
            QVERIFY(prompt.seen().isEmpty());
        } else {
            // The question names the holder with her club, and is the only box of this save.
            QCOMPARE(prompt.seen(),
                     QStringList {QStringLiteral("Dufa2008-Qt Person|Die UCI-ID %1 hat bereits Dora Dach (RV Nord)."
                                                 "<br>Eine UCI-ID ist die Lizenznummer genau einer Person.")
                                      .arg(taken)});
            // The "change" choice is marked as the box's cancel choice.
            QCOMPARE(prompt.cancelIndices(), QList<int> {1});
        }
        QCOMPARE(personsNamed(*db, QStringLiteral("Dorothea"), QStringLiteral("Dach")),
                 road == QLatin1String("changed") ? 0 : 1);
        if (road == QLatin1String("changed")) {
            // After "change" the copy stays new and modified, with the taken ID still in its field
            // for the user to edit.
            QCOMPARE(copy.editor->id(), 0);
            QVERIFY(copy.editor->isModified());
            QCOMPARE(copy.editor->uciIdEdit()->text(), taken);
            // Its own ID typed: stored without a question.
            prompt.clearSeen();
            typeUciId(copy.editor, own);
            QVERIFY(copy.editor->save());
            QVERIFY(prompt.seen().isEmpty());
        }
        Athlete stored;
        QVERIFY(db->getAthlete(stored, copy.editor->id()));
        // Only the "anyway" row stores the taken ID; the other two end with the copy's own.
        QCOMPARE(stored.uciId.text(), road == QLatin1String("anyway") ? taken : own);
        Athlete kept;
        QVERIFY(db->getAthlete(kept, original));
        // Dora's ID is untouched in every row.
        QCOMPARE(kept.uciId.text(), taken);
    }

    // A stored person given the UCI ID another stored person holds: one
    // question naming the holder, whether the edited person was stored
    // before or after the holder; "UCI-ID ändern" stores nothing.
    void storedPersonGivenAnothersUciId_data()
    {
        QTest::addColumn<bool>("editFirst");
        QTest::newRow("the later person edited") << false;
        QTest::newRow("the first person edited") << true;
    }

    void storedPersonGivenAnothersUciId()
    {
        QFETCH(bool, editFirst);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        RecordingPrompt prompt;
        const int club = storeClub(*db, QStringLiteral("RV Nord"));
        Athlete dora = person(QStringLiteral("Dora"), QStringLiteral("Dach"), club);
        const int first = db->insertAthlete(dora);
        Athlete emil = person(QStringLiteral("Emil"), QStringLiteral("Eck"), club);
        const int later = db->insertAthlete(emil);
        // Ascending ids let the rows cover a holder stored before the edited person and one stored
        // after.
        QVERIFY(first > 0 && later > first);
        // Both are reloaded so that edited and holder carry their stored ids and values.
        QVERIFY(db->getAthlete(dora, first) && db->getAthlete(emil, later));
        QVERIFY(dora.uciId.text() != emil.uciId.text());
        const Athlete& edited = editFirst ? dora : emil;
        const Athlete& holder = editFirst ? emil : dora;

        Closing<SportlerEdit> editor(SportlerEdit::openEditor(db.get(), nullptr, edited.id, false, 0));
        typeUciId(editor.editor, holder.uciId.text());
        // Choice 1 is "UCI-ID ändern", so the save must fail.
        prompt.answerChoice(1);
        QVERIFY(!editor.editor->save());
        QCOMPARE(prompt.pending(), 0);
        // The holder's own display name, not the edited person's, appears in the single question.
        QCOMPARE(prompt.seen(),
                 QStringList {QStringLiteral("Dufa2008-Qt Person|Die UCI-ID %1 hat bereits %2 (RV Nord)."
                                             "<br>Eine UCI-ID ist die Lizenznummer genau einer Person.")
                                  .arg(holder.uciId.text(), holder.displayName())});
        Athlete stored;
        QVERIFY(db->getAthlete(stored, edited.id));
        // The stored ID is unchanged after the refusal.
        QCOMPARE(stored.uciId.text(), edited.uciId.text());
    }

    // Closing a person editor after a refused copy: the question on
    // closing, "Save", the one question that the person exists and offers
    // the merge, and the failed save each come once, over a shown window (a
    // box over a hidden one may lie under the editor, out of the user's
    // reach), and "No" on the merge question ends its box.
    void closingAfterARefusalAsksEachQuestionOnce()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        // Real message boxes are installed for this test, so questions become widgets whose parent
        // can be inspected. The guard puts the previous prompt back.
        MessageBoxPrompt boxes;
        UserPrompt* previous = UserPrompt::install(&boxes);
        const auto restore = qScopeGuard([previous] { UserPrompt::install(previous); });
        DialogAnswerer answerer;
        const int club = storeClub(*db, QStringLiteral("RV Nord"));
        Athlete original = person(QStringLiteral("Karl"), QStringLiteral("Klon"), club);
        const int id = db->insertAthlete(original);
        // A QPointer is used because the editor deletes itself on close; the later check waits for
        // it to turn null.
        QPointer<SportlerEdit> editor = SportlerEdit::openEditor(db.get(), nullptr, id, true, 0);
        // Waiting for exposure makes the editor a shown window before any box is parented to it.
        QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
        editor->firstNameEdit()->setText(QStringLiteral("Karl"));
        editor->lastNameEdit()->setText(QStringLiteral("Klon"));
        typeUciId(editor.data(), QStringLiteral("10099999999"));

        QStringList parents;
        // Each handler records the box's parent class and whether it is shown. It then clicks the
        // given button, or rejects the dialog when it is not a QMessageBox or lacks that button.
        auto answerOver = [&parents](QMessageBox::StandardButton button) {
            return [&parents, button](QWidget* w) {
                QWidget* over = w->parentWidget();
                parents << QStringLiteral("%1:%2").arg(over ? QString::fromLatin1(over->metaObject()->className())
                                                            : QStringLiteral("none"),
                                                       over && over->isVisible() ? QStringLiteral("shown")
                                                                                 : QStringLiteral("hidden"));
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && box->button(button))
                    box->button(button)->click();
                else
                    static_cast<QDialog*>(w)->reject();
            };
        };
        // The first save's merge question gets "No"; a seen count of 1 shows "No" ended it without
        // a further box.
        answerer.handleNext(answerOver(QMessageBox::No));
        QVERIFY(!editor->save());
        // QTRY_COMPARE is needed because the box is answered from the event loop while save runs.
        QTRY_COMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 1);

        answerer.clearSeen();
        parents.clear();
        // The handlers are used in order: the closing question gets Save, the repeated merge
        // question No, and the failed-save box Discard, or a reject if it has no such button.
        answerer.handleNext(answerOver(QMessageBox::Save));
        answerer.handleNext(answerOver(QMessageBox::No));
        answerer.handleNext(answerOver(QMessageBox::Discard));
        editor->close();
        // The editor is gone once closing finishes, since it deletes itself.
        QTRY_VERIFY(!editor);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 3);
        // The second box is the merge question with the person's name, so it was asked once among
        // the three.
        QVERIFY2(answerer.seen().at(1).contains(QStringLiteral("Sportler 'Karl Klon' existiert bereits!<br>Sind die Sportler identisch")),
                 qPrintable(answerer.seen().join(QLatin1Char('\n'))));
        // Every box's parent was visible, so none lay over a hidden window.
        for (const QString& parent : qAsConst(parents))
            QVERIFY2(parent.endsWith(QLatin1String(":shown")), qPrintable(parents.join(QLatin1Char(' '))));
        // After all this, still only the original Karl Klon is stored.
        QCOMPARE(personsNamed(*db, QStringLiteral("Karl"), QStringLiteral("Klon")), 1);
    }
};

// The test class is run through the shared test runner.
int main(int argc, char** argv) { return testsupport::runTest<TestCopiedRecords>(argc, argv); }
#include "test_copiedrecords.moc"
