/*
 * Tests the per-state competition listing: its title and icon, which rows it shows, how it follows
 * saves, renames and removals made through the database, deleting, and opening or copying into the
 * editor. RecordingCompetitionListing replaces the editor hook so opened competitions land in
 * shown. Each test function gets a fresh database file, and store() saves a bare competition with
 * a given state and type. Changes made through the database reach a listing only later, so those
 * checks wait with QTRY.
 */
#include "testmain.h"
#include "dialoganswerer.h"

#include "admin/ui/teskcompetitionlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskcompetitionedit.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;

// The listing with the way into the competition editor recorded instead of
// shown.
class RecordingCompetitionListing : public TeskCompetitionListing
{
    Q_OBJECT
public:
    using TeskCompetitionListing::TeskCompetitionListing;

    // Each competition passed to the editor hook, in call order.
    QList<TeskCompetition> shown;

protected:
    // Records instead of opening an editor; returning true reports it as shown.
    bool showInEditor(const TeskCompetition& competition) override
    {
        shown << competition;
        return true;
    }
};

class TestCompetitionListing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;

    // Saves a competition without matches; type defaults to 2, and 0 is returned when saving
    // fails.
    int store(const QString& name, int state, int type = 2)
    {
        TeskCompetition competition(db.get(), name);
        competition.state = state;
        competition.type = type;
        if (!competition.save())
            return 0;
        return competition.ID;
    }

    // Sorted so comparisons do not depend on the order of the rows.
    static QStringList names(const TeskCompetitionListing& listing)
    {
        QStringList out;
        const QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        out.sort();
        return out;
    }

    // nullptr when the listing has no row for the id, which the tests use to check that a row is
    // absent.
    static QTreeWidgetItem* row(const TeskCompetitionListing& listing, int id)
    {
        return listing.findItem(id);
    }

    // Counts every stored competition, whatever its state.
    int storedCount()
    {
        QList<TeskCompetitionHeader> all;
        db->getCompetitions(all);
        return all.size();
    }

private slots:
    // One database file per test function, removed first so every test starts empty.
    void init()
    {
        db = std::make_unique<TeskDB>();
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(db->open(path, false));
    }

    void cleanup() { db.reset(); }

    // Only the template state, 1, has no icon.
    void titleAndIconFollowTheState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("template") << 1 << "Vorlage" << false;
        QTest::newRow("preparation") << 2 << "Vorbereitung" << true;
        QTest::newRow("current") << 3 << "aktuell" << true;
        QTest::newRow("finished") << 4 << "beendet" << true;
    }

    void titleAndIconFollowTheState()
    {
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(bool, hasIcon);
        TeskCompetitionListing listing(nullptr, db.get(), state);
        QCOMPARE(listing.title(), title);
        QCOMPARE(!listing.icon().isNull(), hasIcon);
        // An empty database gives an empty list with both column labels.
        QCOMPARE(listing.treeWidget()->topLevelItemCount(), 0);
        QTreeWidgetItem* header = listing.treeWidget()->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("Name"));
        QCOMPARE(header->text(1), QStringLiteral("Type"));
    }

    // A preparation listing (state 2) shows only the two state-2 competitions; type 1 reads
    // "Liga", and type 9, an unknown one, reads "unbekannt".
    void showsTheCompetitionsOfItsStateOnly()
    {
        const int league = store(QStringLiteral("Liga Nord"), 2, 1);
        store(QStringLiteral("Pokal"), 3, 2);
        const int odd = store(QStringLiteral("Sonderwertung"), 2, 9);
        store(QStringLiteral("Schema 4er"), 1, 2);
        QVERIFY(league > 0 && odd > 0);

        TeskCompetitionListing listing(nullptr, db.get(), 2);
        QCOMPARE(names(listing), QStringList({ "Liga Nord", "Sonderwertung" }));
        QTreeWidgetItem* leagueRow = row(listing, league);
        QVERIFY(leagueRow);
        QCOMPARE(leagueRow->text(1), QStringLiteral("Liga"));
        // New rows start unticked and without an icon.
        QCOMPARE(leagueRow->checkState(0), Qt::Unchecked);
        QVERIFY(leagueRow->icon(0).isNull());
        // A type outside the known ones still gets a readable name.
        QCOMPARE(row(listing, odd)->text(1), QStringLiteral("unbekannt"));
    }

    // Ticks the row and then saves the competition with state 3; the row leaves the preparation
    // listing and arrives unticked in the current one.
    void stateChangeMovesTheRowUnticked()
    {
        const int id = store(QStringLiteral("Turnier A"), 2);
        TeskCompetitionListing preparation(nullptr, db.get(), 2);
        TeskCompetitionListing current(nullptr, db.get(), 3);
        TeskCompetitionListing finished(nullptr, db.get(), 4);
        row(preparation, id)->setCheckState(0, Qt::Checked);

        TeskCompetition competition;
        QVERIFY(TeskCompetition::load(db.get(), competition, id));
        competition.state = 3;
        QVERIFY(competition.save());

        // The listings follow the save only after event processing, hence QTRY.
        QTRY_VERIFY(!row(preparation, id));
        QTRY_VERIFY(row(current, id));
        QCOMPARE(row(current, id)->checkState(0), Qt::Unchecked);
        QCOMPARE(names(current), QStringList { "Turnier A" });
        QVERIFY(names(preparation).isEmpty());
        QVERIFY(names(finished).isEmpty());
    }

    // A rename updates the name in place and keeps the row's tick.
    void renamedCompetitionKeepsItsTick()
    {
        const int id = store(QStringLiteral("Alter Name"), 3);
        const int other = store(QStringLiteral("Anderes"), 3);
        TeskCompetitionListing listing(nullptr, db.get(), 3);
        row(listing, id)->setCheckState(0, Qt::Checked);

        TeskCompetition competition;
        QVERIFY(TeskCompetition::load(db.get(), competition, id));
        competition.setName(QStringLiteral("Neuer Name"));
        QVERIFY(competition.save());

        QTRY_COMPARE(names(listing), QStringList({ "Anderes", "Neuer Name" }));
        QCOMPARE(row(listing, id)->checkState(0), Qt::Checked);
        QCOMPARE(row(listing, other)->checkState(0), Qt::Unchecked);
        QList<int> ticked;
        // With true, selectedIds yields only the ticked rows, here just the renamed one.
        listing.selectedIds(ticked, true);
        QCOMPARE(ticked, QList<int> { id });
    }

    // The removal goes straight through the database, not through the listing.
    void removalElsewhereDropsTheRow()
    {
        const int id = store(QStringLiteral("Weg damit"), 4);
        const int kept = store(QStringLiteral("Bleibt"), 4);
        TeskCompetitionListing listing(nullptr, db.get(), 4);
        QVERIFY(db->removeCompetition(id));
        QTRY_VERIFY(!row(listing, id));
        QVERIFY(row(listing, kept));
        // A removal signal for an id without row changes nothing.
        listing.removeItem(4711);
        QCOMPARE(names(listing), QStringList { "Bleibt" });
    }

    // delSelected acts on the ticked row once the confirmation is answered with Yes; the other
    // competition stays stored.
    void deleteRemovesTheCompetitionWithItsRow()
    {
        const int id = store(QStringLiteral("Löschen"), 2);
        const int kept = store(QStringLiteral("Behalten"), 2);
        TeskCompetitionListing listing(nullptr, db.get(), 2);
        row(listing, id)->setCheckState(0, Qt::Checked);

        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        listing.delSelected();
        QCOMPARE(answerer.pending(), 0);
        QTRY_VERIFY(!row(listing, id));
        TeskCompetitionHeader header;
        QVERIFY(!TeskCompetition::readHeader(db.get(), header, id));
        QVERIFY(TeskCompetition::readHeader(db.get(), header, kept));
    }

    // The trigger aborts every delete on the competitions table, so removeEntry fails; the row
    // must stay and no message box may appear.
    void failedRemovalKeepsTheRowSilently()
    {
        const int id = store(QStringLiteral("Geschützt"), 3);
        QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER keep_competitions BEFORE DELETE ON "
                                        "TESK_COMPETITIONS BEGIN SELECT RAISE(ABORT, 'gesperrt'); "
                                        "END;")));
        TeskCompetitionListing listing(nullptr, db.get(), 3);
        DialogAnswerer answerer;
        listing.removeEntry(id);
        // Lets any queued row updates arrive before checking that the row is still there.
        QCoreApplication::processEvents();
        QVERIFY(row(listing, id));
        QVERIFY(answerer.seen().isEmpty());
        TeskCompetitionHeader header;
        QVERIFY(TeskCompetition::readHeader(db.get(), header, id));
    }

    void openShowsTheStoredCompetition()
    {
        const int id = store(QStringLiteral("Liga Süd"), 3, 1);
        RecordingCompetitionListing listing(nullptr, db.get(), 3);
        // Loads the stored competition by ID and hands it to the editor hook, keeping ID, name and
        // state.
        QVERIFY(listing.openEditor(id, false));
        QCOMPARE(listing.shown.size(), 1);
        const TeskCompetition& shown = listing.shown.first();
        QCOMPARE(shown.ID, id);
        QCOMPARE(shown.name, QStringLiteral("Liga Süd"));
        QCOMPARE(shown.state, 3);
    }

    // A copy gets ID 0, a new uuid, the simplified name after "Kopie: ", and the same state and
    // type; nothing is stored.
    void duplicateShowsAnUnsavedCopy()
    {
        const int id = store(QStringLiteral("  Turnier   West "), 2);
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, id));
        RecordingCompetitionListing listing(nullptr, db.get(), 2);
        listing.treeWidget()->setCurrentItem(row(listing, id));
        listing.dupSelected();
        QCOMPARE(listing.shown.size(), 1);
        const TeskCompetition& copy = listing.shown.first();
        QCOMPARE(copy.ID, 0);
        QCOMPARE(copy.name, QStringLiteral("Kopie: Turnier West"));
        QVERIFY(copy.uuid.toString() != stored.uuid.toString());
        QCOMPARE(copy.state, 2);
        QCOMPARE(copy.type, stored.type);
        // Nothing is stored by opening a copy.
        QCOMPARE(storedCount(), 1);
        QCOMPARE(names(listing), QStringList { stored.name });
    }

    void competitionThatCannotBeLoadedOpensNothing()
    {
        RecordingCompetitionListing listing(nullptr, db.get(), 2);
        DialogAnswerer answerer;
        // ID 99 does not exist in the fresh database, so both opening and copying return false
        // without any message.
        QVERIFY(!listing.openEditor(99, false));
        QVERIFY(!listing.openEditor(99, true));
        QVERIFY(listing.shown.isEmpty());
        QVERIFY(answerer.seen().isEmpty());
    }

    // A row opens the competition's editor, once; a copy is a new,
    // unsaved competition in an editor of its own.
    void rowsOpenTheCompetitionEditor()
    {
        const int id = store(QStringLiteral("Pokal"), 3);
        TeskCompetitionListing listing(nullptr, db.get(), 3);
        DialogAnswerer answerer;
        QVERIFY(listing.openEditor(id, false));
        // Without the hook the real editor opens; findEditor locates it by ID, and the unique_ptr
        // deletes it when the test ends.
        std::unique_ptr<TeskCompetitionEdit> editor(TeskCompetitionEdit::findEditor(id));
        QVERIFY(editor);
        QCOMPARE(editor->competition().name, QStringLiteral("Pokal"));
        QVERIFY(listing.openEditor(id, false));
        // Opening the same ID again returns the existing editor instead of making a second one.
        QCOMPARE(TeskCompetitionEdit::findEditor(id), editor.get());

        QVERIFY(listing.openEditor(id, true));
        TeskCompetitionEdit* copy = nullptr;
        // The copy, with ID 0, is found as the other top-level editor window.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* candidate = qobject_cast<TeskCompetitionEdit*>(window);
            if (candidate && candidate != editor.get())
                copy = candidate;
        }
        std::unique_ptr<TeskCompetitionEdit> ownedCopy(copy);
        QVERIFY(copy);
        QCOMPARE(copy->id(), 0);
        QCOMPARE(copy->competition().name, QStringLiteral("Kopie: Pokal"));
        QVERIFY(answerer.seen().isEmpty());
    }

    // neu on the template listing only shows an info message pointing to the import, and stores
    // nothing.
    void newTellsToUseTheImport()
    {
        TeskCompetitionListing listing(nullptr, db.get(), 1);
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        listing.neu();
        QCOMPARE(answerer.seen(),
                 QStringList { QStringLiteral("|Das Erstellen neuer Vorlage ist z.Z. noch nicht "
                                              "implementiert!<br>Bitte verwenden Sie den Import.") });
        QCOMPARE(storedCount(), 0);
    }
};

// The moc include below is needed because Q_OBJECT classes are declared in this source file.
int main(int argc, char** argv) { return testsupport::runTest<TestCompetitionListing>(argc, argv); }
#include "test_competitionlisting.moc"
