// The ranking-point administration on real database files: the values
// text of the editor, copies, one editor per stored system, the reaction
// to a removal while editing, and the refusal to delete a system that a
// stored competition refers to.

#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "admin/ui/teskrankingpointsadmin.h"
#include "admin/ui/teskrankingpointsedit.h"
#include "admin/ui/teskrankingpointslisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankingpoints.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace test_rankingpoints {

const QString editorTitle = QStringLiteral("Ranglistenpunkte bearbeiten");

// Stores a system straight through its own insert, without an editor, and returns what insert
// returns; the tests use that as the new ID. The type defaults to 0, and tests that check the type
// pass 1.
int addSystem(TeskDB& db, const QString& name, const QString& values, int type = 0)
{
    TeskRankingPoints system;
    system.setName(name);
    system.setPoints(values);
    system.setType(type);
    return system.insert(&db);
}

// The result of readRankingPoints is ignored, so an ID with no stored row yields a default-built
// system. deletionOfAUsedSystem relies on that when it expects id() to be 0 after a deletion.
TeskRankingPoints storedSystem(TeskDB& db, int id)
{
    TeskRankingPoints system;
    readRankingPoints(&db, system, id);
    return system;
}

// The IDs of the stored systems with that name.
QList<int> systemsNamed(TeskDB& db, const QString& name)
{
    // A null filter selects every stored system. Names are compared exactly, without trimming, so
    // callers that may pass padded text simplify it first.
    GemoDBList<TeskRankingPoints> all;
    TeskRankingPoints::select(&db, all, nullptr);
    QList<int> ids;
    for (const TeskRankingPoints& system : qAsConst(all))
        if (system.name() == name)
            ids << system.id();
    return ids;
}

TeskRankingPointsListing* listingOf(TeskRankingPointsAdmin& admin)
{
    // The listing is expected on the first tab. qobject_cast yields null if another widget sits
    // there, and the callers would then crash instead of failing a check.
    return qobject_cast<TeskRankingPointsListing*>(admin.tabWidget()->widget(0));
}

// Name and values text of the row, empty when there is none.
QStringList row(TeskRankingPointsListing* listing, int id)
{
    // Column 0 holds the name and column 1 the values text. The empty list stands for "no row", so
    // a compare against a real row fails visibly.
    QTreeWidgetItem* item = listing->findItem(id);
    return item ? QStringList { item->text(0), item->text(1) } : QStringList();
}

QList<TeskRankingPointsEdit*> openEditors()
{
    QList<TeskRankingPointsEdit*> editors;
    // Editors are searched among all top-level widgets of the application, not among the admin's
    // children. Editors opened through openEditor without an admin are found this way too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<TeskRankingPointsEdit*>(widget))
            editors << editor;
    }
    return editors;
}

// A stored competition of one match that uses the system.
int storeCompetition(TeskDB& db, const QString& name, int state, int systemId)
{
    // The competition is built against the database with the given state. Exactly one match is
    // added with team numbers -1 and -2, so no stored team is needed.
    TeskCompetition competition(&db, name);
    competition.state = state;
    competition.type = 2;
    competition.rankingPointsId = systemId;
    TeskMatch match(nullptr, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    // Because of the short-circuit, save is only attempted when addMatch succeeded. Either failure
    // gives 0, which callers check with "> 0".
    if (!competition.addMatch(1, 1, match) || !competition.save())
        return 0;
    return competition.ID;
}

} // namespace test_rankingpoints

// Each test function gets a fresh database from init and loses it in cleanup. db owns it; admins
// and editors only receive the raw pointer, so none of them may outlive cleanup.
class TestRankingPoints : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;

private slots:
    void init()
    {
        // When QVERIFY fails in init, QtTest skips that test function, so no test runs without a
        // database.
        db = matchday::openFreshDb();
        QVERIFY(db);
    }

    void cleanup()
    {
        // Editors listen to the database: they go first.
        qDeleteAll(test_rankingpoints::openEditors());
        // Runs only after the editors are deleted, as the comment above requires.
        db.reset();
    }

    void listingShowsTheSystems()
    {
        // The system is stored before the admin is built, so the listing must pick it up when it
        // is constructed. It is stored as "5;3;1" and expected back in the stored form "5;3;1;".
        const int id = test_rankingpoints::addSystem(*db, QStringLiteral("Hallenpokal"),
                                                     QStringLiteral("5;3;1"), 1);
        TeskRankingPointsAdmin admin(nullptr, db.get());
        QCOMPARE(admin.windowTitle(), QStringLiteral("Rangpunkte bearbeiten"));
        QCOMPARE(admin.editorClasses(), QStringList { "TeskRankingPointsEdit" });
        QCOMPARE(admin.tabWidget()->tabText(0), QStringLiteral("Rangpunkte"));
        TeskRankingPointsListing* listing = test_rankingpoints::listingOf(admin);
        QCOMPARE(listing->treeWidget()->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(listing->treeWidget()->headerItem()->text(1), QStringLiteral("Rangpunkte"));
        QCOMPARE(test_rankingpoints::row(listing, id), QStringList({ "Hallenpokal", "5;3;1;" }));
        // Listing rows carry no check state, so items are plain rows, not checkboxes.
        QVERIFY(!listing->findItem(id)->data(0, Qt::CheckStateRole).isValid());
    }

    // The values are read from the text as typed; the text is shown as
    // typed until it is saved, then in its stored form.
    void valuesText_data()
    {
        // An empty shownAfterSave marks a row where saving must be refused. Every other row must
        // save and then show that text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("shownAfterSave");
        const QString pokal = QStringLiteral("Pokal");
        QTest::newRow("stored form") << pokal << "10;8;6;" << QList<int> { 10, 8, 6 } << "10;8;6;";
        QTest::newRow("no trailing separator") << pokal << "10;8;6" << QList<int> { 10, 8, 6 } << "10;8;6;";
        // Empty parts are skipped, not read as zero: ";10;;8;;;6;" gives 10, 8, 6 and is shown as
        // "10;8;6;".
        QTest::newRow("empty parts") << pokal << ";10;;8;;;6;" << QList<int> { 10, 8, 6 } << "10;8;6;";
        // A part without digits still counts as a value, 0, so "5;x;3" keeps three places: 5, 0,
        // 3.
        QTest::newRow("part without digits") << pokal << "5;x;3" << QList<int> { 5, 0, 3 } << "5;0;3;";
        // Only the leading number of a part counts: "12 Punkte" gives 12 and "7P" gives 7.
        QTest::newRow("trailing letters") << pokal << "12 Punkte;7P" << QList<int> { 12, 7 } << "12;7;";
        QTest::newRow("single value") << pokal << "0" << QList<int> { 0 } << "0;";
        // Text without any value is refused on save, just like a missing name.
        QTest::newRow("separators only") << pokal << ";;;" << QList<int>() << QString();
        QTest::newRow("empty text") << pokal << "" << QList<int>() << QString();
        // A name of blanks counts as no name, even though the values parse as 3, 2, 1.
        QTest::newRow("no name") << "  " << "3;2;1" << QList<int> { 3, 2, 1 } << QString();
    }

    void valuesText()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QList<int>, values);
        QFETCH(QString, shownAfterSave);
        RecordingPrompt prompt;
        TeskRankingPointsAdmin admin(nullptr, db.get());
        // The New button opens exactly one editor, checked next, with ID 0 until a save succeeds.
        admin.newButton()->click();
        QCOMPARE(test_rankingpoints::openEditors().size(), 1);
        TeskRankingPointsEdit* editor = test_rankingpoints::openEditors().first();
        QCOMPARE(editor->windowTitle(), test_rankingpoints::editorTitle);
        editor->nameEdit()->setText(name);
        editor->valuesEdit()->setText(typed);
        editor->typeButton(1)->click();
        // The values are parsed from the typed text at once, while the field keeps the text
        // exactly as typed until saving.
        QCOMPARE(editor->points().points(), values);
        QCOMPARE(editor->valuesEdit()->text(), typed);

        const bool saved = editor->save();
        // Saving must succeed exactly for the rows that name a shown text.
        QCOMPARE(saved, !shownAfterSave.isEmpty());
        if (!saved) {
            // The refusal goes through the prompt with the editor's title. Afterwards nothing is
            // stored, the ID stays 0 and the editor still counts as modified.
            QCOMPARE(prompt.seen(),
                     QStringList { test_rankingpoints::editorTitle
                                   + "|Das System MUSS einen Namen und Werte haben" });
            QCOMPARE(editor->id(), 0);
            // The lookup uses the simplified name, so the blank name of the "no name" row is
            // searched as the database would compare it.
            QVERIFY(test_rankingpoints::systemsNamed(*db, name.simplified()).isEmpty());
            QVERIFY(editor->isModified());
            return;
        }
        QVERIFY(prompt.seen().isEmpty());
        // After a successful save the field is rewritten in the stored form, e.g. "10;8;6" becomes
        // "10;8;6;".
        QCOMPARE(editor->valuesEdit()->text(), shownAfterSave);
        QVERIFY(!editor->isModified());
        const TeskRankingPoints stored = test_rankingpoints::storedSystem(*db, editor->id());
        QCOMPARE(stored.name(), name);
        QCOMPARE(stored.points(), values);
        QCOMPARE(stored.type(), 1);
        // The admin's listing gains the row without being refreshed, so it must follow inserts
        // made by an editor.
        QCOMPARE(test_rankingpoints::row(test_rankingpoints::listingOf(admin), editor->id()),
                 QStringList({ name, shownAfterSave }));
    }

    // Saving an unchanged system shows nothing; a name the database stores
    // changed comes back with the notice.
    void saveAndStoredForm_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("unchanged") << "Liga Nord" << "Liga Nord" << QStringList();
        QTest::newRow("changed by the database")
            << "Liga \"A & B\"; Nord"
            << "Liga 'A + B', Nord"
            << QStringList { test_rankingpoints::editorTitle
                             + "|Daten NEU aus der Datenbank übernommen !" };
    }

    void saveAndStoredForm()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, storedName);
        QFETCH(QStringList, notices);
        // Stored as "Liga Nord", so the "unchanged" row types back the same name.
        const int id = test_rankingpoints::addSystem(*db, QStringLiteral("Liga Nord"),
                                                     QStringLiteral("3;1"));
        RecordingPrompt prompt;
        QPointer<TeskRankingPointsEdit> editor = TeskRankingPointsEdit::openEditor(db.get(), id, false);
        QVERIFY(!editor->isModified());
        editor->nameEdit()->setText(typedName);
        // The save succeeds in both rows. In the second, the database stores the name in another
        // form, and the editor must show that form and give the notice.
        QVERIFY(editor->save());
        QCOMPARE(prompt.seen(), notices);
        QCOMPARE(editor->nameEdit()->text(), storedName);
        QCOMPARE(test_rankingpoints::storedSystem(*db, id).name(), storedName);
        // After taking over the stored form, the editor no longer counts as modified.
        QVERIFY(!editor->isModified());
    }

    // A copy opens modified with ID 0 and the prefixed name; saving it adds
    // a row and leaves the original. Each copy gets its own editor, a
    // stored system one.
    void copyInsertsANewSystem()
    {
        const int id = test_rankingpoints::addSystem(*db, QStringLiteral("Deutschlandpokal"),
                                                     QStringLiteral("3;2;1"), 1);
        TeskRankingPointsAdmin admin(nullptr, db.get());
        TeskRankingPointsListing* listing = test_rankingpoints::listingOf(admin);
        // openSelected and the Edit button act on the current item, so the system must be selected
        // first.
        listing->treeWidget()->setCurrentItem(listing->findItem(id));

        // Opening a copy twice gives two separate editors, because copies have no ID that could
        // map to one editor.
        admin.openSelected(true);
        admin.openSelected(true);
        const QList<TeskRankingPointsEdit*> copies = test_rankingpoints::openEditors();
        QCOMPARE(copies.size(), 2);
        QVERIFY(copies.at(0) != copies.at(1));
        TeskRankingPointsEdit* copy = copies.first();
        QCOMPARE(copy->id(), 0);
        QCOMPARE(copy->nameEdit()->text(), QStringLiteral("Kopie: Deutschlandpokal"));
        QCOMPARE(copy->valuesEdit()->text(), QStringLiteral("3;2;1;"));
        QVERIFY(copy->typeButton(1)->isChecked());
        QVERIFY(copy->isModified());

        // Editing the stored system twice must reuse one editor. The loop below removes the two
        // copies from the top-level editors to count the originals.
        admin.editButton()->click();
        admin.editButton()->click();
        QList<TeskRankingPointsEdit*> originals = test_rankingpoints::openEditors();
        for (TeskRankingPointsEdit* editor : copies)
            originals.removeOne(editor);
        QCOMPARE(originals.size(), 1);
        QCOMPARE(originals.first()->id(), id);

        // Saving the copy inserts a new row under a fresh ID and leaves the original row as it
        // was.
        QVERIFY(copy->save());
        const int copyId = copy->id();
        QVERIFY(copyId > 0 && copyId != id);
        QCOMPARE(test_rankingpoints::row(listing, copyId),
                 QStringList({ "Kopie: Deutschlandpokal", "3;2;1;" }));
        QCOMPARE(test_rankingpoints::row(listing, id),
                 QStringList({ "Deutschlandpokal", "3;2;1;" }));
        // The type of the original (1) is carried into the copy.
        QCOMPARE(test_rankingpoints::storedSystem(*db, copyId).type(), 1);
    }

    // The system under edit is deleted in the listing: Save stores the
    // shown values as a new system, which the listing shows; Discard closes
    // the editor without a trace.
    void removedWhileEditing_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("Discard") << false;
        QTest::newRow("Save") << true;
    }

    void removedWhileEditing()
    {
        QFETCH(bool, keep);
        const int id = test_rankingpoints::addSystem(*db, QStringLiteral("Final Five"),
                                                     QStringLiteral("8;6;4"));
        // Stored later, so the removed system's ID is not the highest: the
        // database would hand the highest one out again.
        const int later = test_rankingpoints::addSystem(*db, QStringLiteral("Best of Eight"),
                                                        QStringLiteral("8;7"));
        TeskRankingPointsAdmin admin(nullptr, db.get());
        TeskRankingPointsListing* listing = test_rankingpoints::listingOf(admin);
        QPointer<TeskRankingPointsEdit> editor = TeskRankingPointsEdit::openEditor(db.get(), id, false);
        editor->valuesEdit()->setText(QStringLiteral("9;7;5"));

        RecordingPrompt prompt;
        // Choice 1 keeps the shown values by saving them, and 0 discards them. This is the
        // editor's answer to its system vanishing.
        prompt.answerChoice(keep ? 1 : 0);
        DialogAnswerer answerer;
        // Yes confirms the deletion in the listing. The editor's prompt follows during the same
        // click.
        answerer.answer(QMessageBox::Yes);
        listing->treeWidget()->setCurrentItem(listing->findItem(id));
        admin.deleteButton()->click();
        // Both queues are empty, so the confirmation and the editor's prompt were each shown
        // during the delete click.
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(prompt.pending(), 0);
        // Only the start is compared; the prompt goes on with the question of what to do with the
        // values.
        QVERIFY(prompt.lastText().startsWith(
            test_rankingpoints::editorTitle
            + QStringLiteral("|Der Datensatz wurde in der Datenbank gelöscht!")));
        TeskRankingPoints gone;
        QVERIFY(!readRankingPoints(db.get(), gone, id));
        QVERIFY(!listing->findItem(id));
        QCOMPARE(test_rankingpoints::row(listing, later), QStringList({ "Best of Eight", "8;7;" }));
        if (!keep) {
            // The editor disappears only once events are processed, so the check polls until the
            // QPointer turns null.
            QTRY_VERIFY(editor.isNull());
            QVERIFY(test_rankingpoints::systemsNamed(*db, QStringLiteral("Final Five")).isEmpty());
            return;
        }
        QVERIFY(editor);
        const int newId = editor->id();
        // A new ID distinct from both existing ones proves a fresh insert. The later system keeps
        // the removed ID from being handed out again.
        QVERIFY(newId > 0 && newId != id && newId != later);
        QVERIFY(!editor->isModified());
        // The stored values are the edited 9, 7, 5, not the original 8, 6, 4.
        QCOMPARE(test_rankingpoints::storedSystem(*db, newId).points(), (QList<int> { 9, 7, 5 }));
        QCOMPARE(test_rankingpoints::row(listing, newId), QStringList({ "Final Five", "9;7;5;" }));
    }

    // A system a stored competition refers to, in whatever state, is not
    // deleted; the listing says why and the competition keeps its points.
    // A system no competition uses goes.
    void deletionOfAUsedSystem_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("usesIt");
        QTest::newRow("template uses it") << 1 << true;
        QTest::newRow("competition in preparation uses it") << 2 << true;
        QTest::newRow("current competition uses it") << 3 << true;
        QTest::newRow("finished competition uses it") << 4 << true;
        // The state matches a using row, but the competition points to the other system, so only
        // the "in use" reference decides.
        QTest::newRow("competition uses another system") << 3 << false;
    }

    void deletionOfAUsedSystem()
    {
        QFETCH(int, state);
        QFETCH(bool, usesIt);
        const int id = test_rankingpoints::addSystem(*db, QStringLiteral("WM-Quali"),
                                                     QStringLiteral("12;8;6"));
        const int other
            = test_rankingpoints::addSystem(*db, QStringLiteral("Anderes"), QStringLiteral("2;1"));
        const int competition = test_rankingpoints::storeCompetition(
            *db, QStringLiteral("Pokal Süd"), state, usesIt ? id : other);
        // Without a stored competition, the refusal under test could not happen.
        QVERIFY(competition > 0);

        TeskRankingPointsAdmin admin(nullptr, db.get());
        TeskRankingPointsListing* listing = test_rankingpoints::listingOf(admin);
        // The system under test is selected for the delete button.
        listing->treeWidget()->setCurrentItem(listing->findItem(id));
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        // The Ok answer is queued only when a refusal box is expected after the confirming Yes.
        if (usesIt)
            answerer.answer(QMessageBox::Ok);
        admin.deleteButton()->click();
        QCOMPARE(answerer.pending(), 0);

        // The competition is loaded again from the database, so its system reference is checked as
        // stored.
        TeskCompetition loaded(nullptr, QString());
        QVERIFY(TeskCompetition::load(db.get(), loaded, competition));
        if (!usesIt) {
            QVERIFY(!listing->findItem(id));
            // storedSystem returns a default system, ID 0, once the row is gone.
            QVERIFY(test_rankingpoints::storedSystem(*db, id).id() == 0);
            QCOMPARE(loaded.rankingPoints()->name(), QStringLiteral("Anderes"));
            return;
        }
        // The refusal box has an empty title before the "|" and lists each using competition by
        // name.
        QCOMPARE(answerer.lastText(),
                 QStringLiteral("|Löschen nicht möglich:\nDas Rangpunkte-System wird noch von diesen "
                                "Wettbewerben verwendet:\nPokal Süd"));
        QCOMPARE(test_rankingpoints::row(listing, id), QStringList({ "WM-Quali", "12;8;6;" }));
        // After the refused deletion, the competition still resolves to the full system: name and
        // values 12, 8, 6.
        QCOMPARE(loaded.rankingPointsId, id);
        QVERIFY(loaded.rankingPoints());
        QCOMPARE(loaded.rankingPoints()->name(), QStringLiteral("WM-Quali"));
        QCOMPARE(loaded.rankingPoints()->points(), (QList<int> { 12, 8, 6 }));
    }
};

int main(int argc, char** argv)
{
    // runTest is the shared entry point used by both test files.
    return testsupport::runTest<TestRankingPoints>(argc, argv);
}

#include "test_rankingpoints.moc"
