/*
 * Exercises the team editor against a database file per test function. It covers the check report
 * on entered teams, the question before changing a team that competitions use, merging a copy, an
 * import or an edited team into a stored team with the same players, and the reaction when the
 * stored team is removed or changed directly in the database. init stores one club with eight
 * adults and one child. The tests store teams and competitions through the helpers and open
 * editors through open or openWithData, recording each so cleanup can delete it. Answers for
 * message boxes (DialogAnswerer) and prompts (RecordingPrompt) are queued before the call that
 * shows them; afterwards the tests check that none is left pending.
 */
#include "testmain.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"

#include "admin/ui/teskteamedit.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "widgets/gemodbselector.h"
#include "matchday/ui/athleteselectiontable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace {

// Answers a message box with button and keeps its detailed text.
DialogAnswerer::Handler answerKeepingDetails(QMessageBox::StandardButton button, QString* details)
{
    // The detailed text is read before the click, while the box still exists.
    return [button, details](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        *details = box->detailedText();
        box->button(button)->click();
    };
}

} // namespace

class TestTeamEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // The ID of the single club that all athletes belong to.
    int clubNord = 0;
    // Adults of the club (only "Elite" fits them), then a child.
    QList<int> adults;
    int child = 0;
    // QPointer turns null when an editor closes itself, so cleanup never deletes an editor twice.
    QList<QPointer<TeskTeamEdit>> editors;

    int addAthlete(const QString& first, const QString& last, int club, const QDate& birth)
    {
        // The birth date decides the age class. Adults are born in 1990, and the child's date is
        // set relative to today, so it stays eight years old whenever the test runs.
        Athlete athlete;
        athlete.setFirstName(first);
        athlete.setLastName(last);
        athlete.clubId = club;
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = birth;
        athlete.nation = QStringLiteral("GER");
        // The ID returned by insertAthlete is what the tests use to pick players.
        return db->insertAthlete(athlete);
    }

    int storeTeam(const QString& name, const QList<int>& regulars, const QString& teamClass = QString())
    {
        // The discipline (1) and age class (6) are fixed, so teams stored here fit the adults. The
        // class text is left empty unless given.
        TeskTeamData team;
        team.setName(name);
        team.discipline = 1;
        team.ageClass = 6;
        team.regulars = regulars;
        team.teamClass = teamClass;
        return db->insertTeam(team);
    }

    int storeCompetition(const QString& name, int state, int teamId)
    {
        // The team goes into slot 1 of the competition. A failed save returns 0, which callers
        // check with "> 0".
        TeskCompetition competition(db.get(), name);
        competition.state = state;
        competition.type = 2;
        competition.setTeamId(1, teamId);
        return competition.save() ? competition.ID : 0;
    }

    TeskTeamEdit* open(int id, bool copy)
    {
        // Recording the editor lets cleanup delete it even when the test fails early.
        TeskTeamEdit* editor = TeskTeamEdit::openEditor(db.get(), id, copy);
        editors << editor;
        return editor;
    }

    QString storedName(int id)
    {
        TeskTeamData team;
        // The result of getTeam is ignored, so a missing ID yields the default team's name.
        db->getTeam(team, id);
        return team.name;
    }

    QList<int> storedIds()
    {
        GemoDBList<TeskTeamData> teams;
        // A null filter returns every stored team; tests compare the IDs to prove that nothing
        // extra was stored.
        db->getTeams(teams, nullptr);
        QList<int> ids;
        for (const TeskTeamData& team : qAsConst(teams))
            ids << team.id;
        return ids;
    }

private slots:
    void init()
    {
        db = std::make_unique<TeskDB>();
        // Each test function uses its own file in the home path, named after the function.
        // Removing it first makes every run start from an empty database.
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(db->open(path, false));
        Club club;
        club.setName(QStringLiteral("RV Nordstadt"));
        clubNord = db->insertVerein(club);
        adults.clear();
        const QStringList names { "Anna", "Bert", "Carl", "Dora", "Emil", "Fritz", "Gabi", "Hans" };
        for (const QString& name : names)
            adults << addAthlete(name, QStringLiteral("Nord"), clubNord, QDate(1990, 5, 1));
        child = addAthlete(QStringLiteral("Kim"), QStringLiteral("Klein"), clubNord,
                           QDate::currentDate().addYears(-8));
    }

    void cleanup()
    {
        // Nothing may ask when the editors go.
        for (const QPointer<TeskTeamEdit>& editor : qAsConst(editors))
            delete editor.data();
        editors.clear();
        // The database goes after the editors, so no editor is left holding a deleted one.
        db.reset();
    }

    void checkReport_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<QString>("name");
        // Substitutes use the same indexes, with -1 for the child.
        QTest::addColumn<QList<int>>("regulars"); // indexes into the adults; -1 the child
        QTest::addColumn<QList<int>>("substitutes");
        QTest::addColumn<QString>("report");
        const QString ok = QStringLiteral("Die Daten sind fehlerfrei");
        const QString regulars = QStringLiteral("Stammspieler sind fehlerhaft<br>");
        const QString name = QStringLiteral("Das Team MUSS einen Namen haben<br>");
        const QString age = QStringLiteral("Keine/ungültige Altersklasse<br>");
        const QString substitutes = QStringLiteral("Ersatzspieler sind fehlerhaft<br>");
        // Discipline 1 takes exactly two regulars, so two pass and three fail.
        QTest::newRow("2er, two regulars") << 1 << "Nord 1" << QList<int>{ 0, 1 } << QList<int>{ 2 } << ok;
        QTest::newRow("2er, three regulars") << 1 << "Nord 1" << QList<int>{ 0, 1, 2 } << QList<int>{} << regulars;
        // The count is looked at only when everything else passes.
        QTest::newRow("2er, three regulars, no name") << 1 << "" << QList<int>{ 0, 1, 2 } << QList<int>{} << name;
        // Discipline 2 also rejects a single regular.
        QTest::newRow("2er, one regular") << 2 << "Nord 1" << QList<int>{ 0 } << QList<int>{} << regulars;
        // Discipline 3 needs at least five regulars: four fail, while five, and seven with a
        // substitute, pass.
        QTest::newRow("5er, four regulars") << 3 << "Nord 5" << QList<int>{ 0, 1, 2, 3 } << QList<int>{} << regulars;
        QTest::newRow("5er, five regulars") << 3 << "Nord 5" << QList<int>{ 0, 1, 2, 3, 4 } << QList<int>{} << ok;
        QTest::newRow("5er, seven regulars")
            << 3 << "Nord 5" << QList<int>{ 0, 1, 2, 3, 4, 5, 6 } << QList<int>{ 7 } << ok;
        // A child together with an adult leaves no age class that fits both.
        QTest::newRow("no age class fits child and adult") << 1 << "Nord 1" << QList<int>{ 0, -1 } << QList<int>{} << age;
        // A player may not be both a regular and a substitute.
        QTest::newRow("substitute also regular") << 1 << "Nord 1" << QList<int>{ 0, 1 } << QList<int>{ 1 } << substitutes;
        // Duplicates within a list fail both lists. The report then joins its parts in a fixed
        // order: regulars, name, substitutes.
        QTest::newRow("all in order") << 1 << "" << QList<int>{ 0, 0 } << QList<int>{ 2, 2 }
                                      << regulars + name + substitutes;
        // With no substitutes there is no substitute error, so only the regulars and name parts
        // appear.
        QTest::newRow("nothing chosen") << 1 << "" << QList<int>{} << QList<int>{} << regulars + name;
    }

    void checkReport()
    {
        QFETCH(int, discipline);
        QFETCH(QString, name);
        QFETCH(QList<int>, regulars);
        QFETCH(QList<int>, substitutes);
        QFETCH(QString, report);
        // Turns row indexes into athlete IDs; a negative index picks the child.
        auto ids = [this](const QList<int>& indexes) {
            QList<int> out;
            for (int index : indexes)
                out << (index < 0 ? child : adults.at(index));
            return out;
        };
        // ID 0 without copying opens an editor for a new team.
        TeskTeamEdit* editor = open(0, false);
        editor->disciplineSelector()->setCurrentId(discipline);
        editor->nameEdit()->setText(name);
        editor->regularsTable()->setValues(ids(regulars));
        editor->substitutesTable()->setValues(ids(substitutes));

        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        // test() shows the report in a box titled "Tesk TeamEdit", answered with the queued Ok.
        editor->test();
        QCOMPARE(answerer.seen(), QStringList { QStringLiteral("Tesk TeamEdit|") + report });

        // Saving shows the same report and stores nothing.
        if (report != QStringLiteral("Die Daten sind fehlerfrei")) {
            answerer.answer(QMessageBox::Ok);
            QVERIFY(!editor->save());
            QCOMPARE(answerer.lastText(), QStringLiteral("Tesk TeamEdit|") + report);
            // The refused save leaves the database empty and the editor still modified.
            QVERIFY(storedIds().isEmpty());
            QVERIFY(editor->isModified());
        }
    }

    void renameAsksWithTheCompetitions()
    {
        const int id = storeTeam(QStringLiteral("Nord 1"), { adults.at(0), adults.at(1) });
        // State 3 is listed under "activ" and state 2 under "andere" in the details checked below.
        QVERIFY(storeCompetition(QStringLiteral("Pokal aktuell"), 3, id) > 0);
        QVERIFY(storeCompetition(QStringLiteral("Liga Vorbereitung"), 2, id) > 0);
        TeskTeamEdit* editor = open(id, false);
        QVERIFY(!editor->isModified());

        // Only the class text changed: no question.
        editor->classCombo()->setCurrentText(QStringLiteral("Oberliga"));
        DialogAnswerer answerer;
        QVERIFY(editor->save());
        QVERIFY(answerer.seen().isEmpty());

        editor->nameEdit()->setText(QStringLiteral("Nord Eins"));
        QString details;
        // No declines the rename; the handler keeps the details that list the competitions by
        // group.
        answerer.handleNext(answerKeepingDetails(QMessageBox::No, &details));
        QVERIFY(!editor->save());
        QCOMPARE(answerer.seen().size(), 1);
        // The count is given in bold, 2 here, one for each stored competition.
        QVERIFY(answerer.lastText().startsWith(QStringLiteral("Tesk - Teams|Die Mannschaft ist in <b>2 Wettbewerben</b> enthalten.")));
        QCOMPARE(details, QStringLiteral("activ:\n  *  Pokal aktuell \n\nandere:\n  *  Liga Vorbereitung"));
        QVERIFY(editor->isModified());
        // A declined question leaves the stored name and the modified flag as they were.
        QCOMPARE(storedName(id), QStringLiteral("Nord 1"));

        answerer.answer(QMessageBox::Yes);
        // With Yes, the same save goes through and the editor is clean again.
        QVERIFY(editor->save());
        QCOMPARE(storedName(id), QStringLiteral("Nord Eins"));
        QVERIFY(!editor->isModified());
    }

    void copyMergesIntoTheStoredTeam_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("merged") << true;
        QTest::newRow("declined") << false;
    }

    void copyMergesIntoTheStoredTeam()
    {
        QFETCH(bool, merge);
        // The stored class "Bundesliga" shows whether an empty class text overwrites it on merge.
        const int id = storeTeam(QStringLiteral("Nord 1"), { adults.at(0), adults.at(1) },
                                 QStringLiteral("Bundesliga"));
        // A copy opens with ID 0, a prefixed name and the modified flag set.
        TeskTeamEdit* editor = open(id, true);
        QCOMPARE(editor->id(), 0);
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("Kopie: Nord 1"));
        QVERIFY(editor->isModified());
        // Typed values; the empty class text keeps the stored one.
        editor->nameEdit()->setText(QStringLiteral("Nordstadt Eins"));
        editor->classCombo()->setCurrentText(QString());

        // One question: which team has the players, and whether to merge.
        DialogAnswerer answerer;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        answerer.handleNext([&icon, merge](QWidget* dialog) {
            // static_cast assumes the dialog is a QMessageBox; the icon is kept to check that the
            // merge is asked as a question.
            auto* box = static_cast<QMessageBox*>(dialog);
            icon = box->icon();
            box->button(merge ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // save reports success only when the merge is accepted.
        QCOMPARE(editor->save(), merge);
        QCOMPARE(answerer.seen(), (QStringList { "Tesk - Teams|Das Team 'Nordstadt Eins' hat dieselben Spieler "
                                                 "wie das gespeicherte Team 'Nord 1'.<br>Sollen die Teams "
                                                 "zusammengeführt werden " }));
        QCOMPARE(icon, QMessageBox::Question);
        // Neither answer inserts a team: a declined merge leaves the copy unsaved.
        QCOMPARE(storedIds(), QList<int> { id });
        if (merge) {
            QCOMPARE(editor->id(), id);
            QVERIFY(!editor->isModified());
            QCOMPARE(storedName(id), QStringLiteral("Nordstadt Eins"));
            QCOMPARE(editor->nameEdit()->text(), QStringLiteral("Nordstadt Eins"));
            // The merge kept the stored class, because the copy's class text was empty.
            QCOMPARE(editor->team().teamClass, QStringLiteral("Bundesliga"));
        } else {
            QCOMPARE(editor->id(), 0);
            QVERIFY(editor->isModified());
            QCOMPARE(storedName(id), QStringLiteral("Nord 1"));
        }
    }

    void importedDuplicateGetsTheStoredTeam()
    {
        const int stored = storeTeam(QStringLiteral("Nord 1"), { adults.at(0), adults.at(1) });
        TeskTeamData imported;
        imported.setName(QStringLiteral("Nord 1 (Import)"));
        imported.discipline = 1;
        imported.ageClass = 6;
        // The same two players in reverse order still count as the same players.
        imported.regulars = { adults.at(1), adults.at(0) };
        TeskTeamEdit* editor = TeskTeamEdit::openWithData(db.get(), &imported);
        editors << editor;
        QVERIFY(editor->isModified());

        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        // Accepting the merge updates the stored team instead of inserting one.
        QVERIFY(editor->save());
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(storedIds(), QList<int> { stored });
        QCOMPARE(storedName(stored), QStringLiteral("Nord 1 (Import)"));
        // The imported data is written back with the stored ID and the imported name.
        QCOMPARE(imported.id, stored);
        QCOMPARE(imported.name, QStringLiteral("Nord 1 (Import)"));
        QCOMPARE(editor->id(), stored);
    }

    void editedTeamMergesIntoTheLowerId()
    {
        const int stored = storeTeam(QStringLiteral("Nord 1"), { adults.at(0), adults.at(1) });
        const int other = storeTeam(QStringLiteral("Nord 2"), { adults.at(2), adults.at(3) });
        QVERIFY(storeCompetition(QStringLiteral("Liga"), 2, other) > 0);
        // The second team is the one in a competition, so changing its players triggers the
        // competition question first.
        TeskTeamEdit* editor = open(other, false);
        // Given the players of the first team, the second one is a duplicate.
        editor->regularsTable()->setValues({ adults.at(0), adults.at(1) });

        // Other players of a team in a competition: asked like a rename.
        DialogAnswerer answerer;
        // The first Yes answers the competition question, the second accepts the merge.
        answerer.answer(QMessageBox::Yes);
        answerer.answer(QMessageBox::Yes);
        QVERIFY(editor->save());
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QVERIFY(answerer.seen().first().contains(QStringLiteral("<b>1 Wettbewerben</b>")));
        // The merge keeps the team with the lower ID, gives it the edited name and removes the
        // other.
        QCOMPARE(storedIds(), QList<int> { stored });
        QCOMPARE(storedName(stored), QStringLiteral("Nord 2"));
        QCOMPARE(editor->id(), stored);
        QVERIFY(!editor->isModified());
        // The competition names the team that stays.
        QCOMPARE(TeskCompetition::competitionsWithTeam(db.get(), stored, 0).size(), 1);
        QVERIFY(TeskCompetition::competitionsWithTeam(db.get(), other, 0).isEmpty());
    }

    void removedElsewhere_data()
    {
        QTest::addColumn<bool>("saveAgain");
        QTest::newRow("save") << true;
        QTest::newRow("discard") << false;
    }

    void removedElsewhere()
    {
        QFETCH(bool, saveAgain);
        const int id = storeTeam(QStringLiteral("Nord 1"), { adults.at(0), adults.at(1) });
        QPointer<TeskTeamEdit> editor = open(id, false);
        editor->nameEdit()->setText(QStringLiteral("Nord 1 geändert"));

        // Asked through the prompt: "Verwerfen" (0) or "Speichern" (1).
        DialogAnswerer answerer;
        RecordingPrompt prompt;
        // Choice 1 saves the edited values, 0 discards them.
        prompt.answerChoice(saveAgain ? 1 : 0);
        // Removing directly in the database makes the open editor prompt during this call.
        QVERIFY(db->removeTeam(id));
        QCOMPARE(prompt.pending(), 0);
        QCOMPARE(prompt.seen(),
                 QStringList { QStringLiteral("Tesk - Teams|Der Datensatz wurde in der Datenbank "
                                              "gelöscht!<br>Was sollen mit den hier "
                                              "angezeigten/eingegebenen Werten passieren? ") });
        // The reaction goes only through the prompt; no message box appears.
        QVERIFY(answerer.seen().isEmpty());
        if (saveAgain) {
            QVERIFY(editor);
            QVERIFY(editor->id() > 0);
            // Saving again inserts the edited team under a new ID, and it is the only stored team.
            QCOMPARE(storedIds(), QList<int> { editor->id() });
            QCOMPARE(storedName(editor->id()), QStringLiteral("Nord 1 geändert"));
            QVERIFY(!editor->isModified());
        } else {
            // The editor closes only once events are processed, so the check polls.
            QTRY_VERIFY(editor.isNull());
            QVERIFY(storedIds().isEmpty());
        }
    }

    void changedElsewhereTakesTheStoredTeam()
    {
        const int id = storeTeam(QStringLiteral("Nord 1"), { adults.at(0), adults.at(1) });
        TeskTeamEdit* editor = open(id, false);
        editor->nameEdit()->setText(QStringLiteral("Ungespeichert"));
        TeskTeamData team;
        QVERIFY(db->getTeam(team, id));
        team.regulars = { adults.at(2), adults.at(3) };
        DialogAnswerer answerer;
        // The notice that the stored team was taken over is answered with Ok.
        answerer.answer(QMessageBox::Ok);
        // The update of the stored team reaches the open editor during this call.
        QVERIFY(db->updateTeam(team));
        QCOMPARE(answerer.seen(), QStringList { "Tesk - Teams|Teamdaten NEU aus der Datenbank übernommen !" });
        // The typed, unsaved name is replaced by the stored one along with the new regulars.
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("Nord 1"));
        QCOMPARE(editor->team().regulars, (QList<int> { adults.at(2), adults.at(3) }));
        QVERIFY(!editor->isModified());
    }

    void openedWithDataAsksWhenClosed()
    {
        TeskTeamData imported;
        imported.setName(QStringLiteral("Import 1"));
        imported.discipline = 1;
        imported.ageClass = 6;
        imported.regulars = { adults.at(4), adults.at(5) };
        QPointer<TeskTeamEdit> editor = TeskTeamEdit::openWithData(db.get(), &imported);
        editors << editor;
        // Data handed in counts as unsaved, so closing must ask.
        QVERIFY(editor->isModified());
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("Import 1"));

        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Abort);
        // Abort cancels the close, and close returns false.
        QVERIFY(!editor->close());
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastText().contains(QStringLiteral("noch nicht gespeichert")));

        // Saving from the question stores the team and hands it back.
        answerer.answer(QMessageBox::Save);
        QVERIFY(editor->close());
        // The handed-in struct gets the stored ID.
        QVERIFY(imported.id > 0);
        QCOMPARE(storedName(imported.id), QStringLiteral("Import 1"));
    }

    void openedWithInvalidDataShowsTheReport()
    {
        TeskTeamData imported;
        imported.discipline = 1;
        imported.ageClass = 6;
        imported.regulars = { adults.at(4), adults.at(5) };
        DialogAnswerer answerer;
        // The report is shown while the editor opens, so its answer is queued before openWithData.
        answerer.answer(QMessageBox::Ok);
        editors << TeskTeamEdit::openWithData(db.get(), &imported);
        QCOMPARE(answerer.seen(), QStringList { "Tesk TeamEdit|Das Team MUSS einen Namen haben<br>" });
    }
};

// Same shared entry point as the ranking-point test.
int main(int argc, char** argv) { return testsupport::runTest<TestTeamEdit>(argc, argv); }
#include "test_teamedit.moc"
