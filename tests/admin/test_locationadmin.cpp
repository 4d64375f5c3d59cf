/*
 * Tests the venue administration. It covers the venue listing and selector filtered by club, and
 * how an open listing follows stores, removals and club changes in the database. It also covers
 * the admin window's tabs and buttons, the refusal to delete a venue that a competition's match
 * group still uses, and closing while editors are open. init stores two clubs in a fresh database,
 * and cleanup deletes the remaining GemoDialog windows before releasing the database. The helpers
 * turn the listing into sorted "club|federation|city|hall" strings and the selector into its entry
 * names, so results compare as plain string lists.
 */
#include "db/changebatch.h"
#include "testmain.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "timerwait.h"

#include "appdbfixture.h"
#include "matchdaydb.h"

#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "admin/ui/tesklocationadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/tesklocationselector.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/club.h"
#include "db/transactionguard.h"
#include "competition/tesklocationdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace {

// The warning expected when closing is refused, in the "title|text" form the answerer records.
const QString closeWarning
    = QStringLiteral("Tesk-Qt|<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten.");

// "club|federation|city|hall" of every row, sorted.
QStringList rows(const TeskLocationListing& listing)
{
    // Only the first four columns are read, one string per row, for example "RV
    // Kassel|HRV|Kassel|Halle Nord". The sort makes comparisons independent of the order the
    // listing shows.
    QStringList out;
    QTreeWidget* tree = listing.treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << item->text(column);
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The names of the selector's entries in order, the empty entry included.
QStringList entries(const TeskLocationSelector& selector)
{
    // The entries stay in the selector's own order. The expected lists in the tests end with an
    // empty QString for the empty entry.
    QStringList out;
    for (const GemoDBString& entry : selector.entryList())
        out << entry.text;
    return out;
}

QList<QPointer<TeskLocationEdit>> openVenueEditors()
{
    // Only visible venue editors are counted. QPointer turns null if an editor is deleted, so a
    // list kept across a close does not dangle.
    QList<QPointer<TeskLocationEdit>> out;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TeskLocationEdit*>(widget))
            if (editor->isVisible())
                out << editor;
    return out;
}

void acceptBox(QWidget* box)
{
    // Used as the handler for the next message box; it accepts the close warning.
    qobject_cast<QMessageBox*>(box)->accept();
}

} // namespace

class TestLocationAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // The ids come from init; a value above 0 there means the club was stored.
    int clubA = 0;
    int clubB = 0;

    // Returns insertLocation's id. The tests take a value above 0 as a successful store.
    int storeVenue(int club, const QString& name, const QString& city)
    {
        TeskLocationData venue;
        venue.setClub(club);
        venue.setName(name);
        venue.setStreet(QStringLiteral("Weg 1"));
        venue.setCity(city);
        return db->insertLocation(venue);
    }

    // A stored competition of that state whose group on day 2 plays at
    // the venue; the competition-level option at the same index as the
    // group's venue (the age class) holds ageClass.
    int storeCompetition(const QString& name, int state, int groupLocation, int ageClass = 6)
    {
        TeskCompetition competition(db.get(), name);
        competition.state = state;
        competition.ageClass = ageClass;
        // One match on day 1 and one on day 2 give the competition two match days.
        competition.addMatch(1, 1, appdb::makeMatch(1, -1, -2));
        competition.addMatch(2, 1, appdb::makeMatch(2, -1, -2));
        // Index 1 is the second match day, the one holding the day-2 match; its first group gets
        // the venue.
        competition.m_matchDays[1].m_groups[0].location = groupLocation;
        // Returns 0 when saving fails, so the callers' QVERIFY(> 0) catches it.
        if (!competition.save())
            return 0;
        return competition.ID;
    }

    // Deletes the venue through the administration's "Delete" button.
    void deleteThroughAdmin(TeskLocationAdmin& admin, int venueId)
    {
        TeskLocationListing* listing = admin.venueListing();
        // The venue tab is made current first, so the Delete button acts on the venue listing and
        // its current row.
        admin.tabWidget()->setCurrentIndex(TeskLocationAdmin::VenueTab);
        QTreeWidgetItem* row = listing->findItem(venueId);
        QVERIFY(row);
        listing->treeWidget()->setCurrentItem(row);
        // The answerer says Yes to the confirmation. The check afterwards proves exactly that one
        // question was asked, whatever follows it.
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        admin.deleteButton()->click();
        QCOMPARE(answerer.seen(),
                 QStringList { QStringLiteral("|Sollen die ausgewählten Einträge gelöscht werden ?") });
    }

private slots:
    void init()
    {
        db = matchday::openFreshDb();
        QVERIFY(db);
        clubA = appdb::addClub(*db, QStringLiteral("RV Kassel"), QStringLiteral("HRV"));
        clubB = appdb::addClub(*db, QStringLiteral("RSV Fulda"), QStringLiteral("HRV Ost"));
        QVERIFY(clubA > 0 && clubB > 0);
    }

    void cleanup()
    {
        // The windows are gathered first as QPointer. If deleting one window also removes another,
        // its pointer turns null, and delete on null does nothing.
        QList<QPointer<QWidget>> editors;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<GemoDialog*>(widget))
                editors << widget;
        for (const QPointer<QWidget>& editor : qAsConst(editors))
            delete editor.data();
        // The database goes last, after every window that could still use it.
        db.reset();
    }

    void listingAndSelectorShowTheChosenClub_data()
    {
        QTest::addColumn<int>("clubIndex"); // 0 all, 1 club A, 2 club B, 3 a club without venues
        QTest::addColumn<QStringList>("expectedRows");
        QTest::addColumn<QStringList>("expectedEntries");

        const QString northRow = QStringLiteral("RV Kassel|HRV|Kassel|Halle Nord");
        const QString southRow = QStringLiteral("RV Kassel|HRV|Kassel|Halle Süd");
        const QString fuldaRow = QStringLiteral("RSV Fulda|HRV Ost|Fulda|Turnhalle");
        // A venue whose club is gone keeps its row, with empty club cells.
        const QString orphanRow = QStringLiteral("||Bonn|Alte Halle");
        QTest::newRow("all") << 0 << QStringList { fuldaRow, northRow, southRow, orphanRow }
                             << QStringList { QStringLiteral("Halle Nord"), QStringLiteral("Halle Süd"),
                                              QStringLiteral("Turnhalle"), QStringLiteral("Alte Halle"),
                                              QString() };
        QTest::newRow("club A") << 1 << QStringList { northRow, southRow }
                                << QStringList { QStringLiteral("Halle Nord"),
                                                 QStringLiteral("Halle Süd"), QString() };
        QTest::newRow("club B") << 2 << QStringList { fuldaRow }
                                << QStringList { QStringLiteral("Turnhalle"), QString() };
        QTest::newRow("club without venues") << 3 << QStringList() << QStringList { QString() };
    }

    void listingAndSelectorShowTheChosenClub()
    {
        QFETCH(int, clubIndex);
        QFETCH(QStringList, expectedRows);
        QFETCH(QStringList, expectedEntries);

        // clubC is a club with no venue. gone gets a venue, and then its club row is deleted
        // directly by SQL, not through the database's own removal.
        const int clubC = appdb::addClub(*db, QStringLiteral("RC Bonn"));
        const int gone = appdb::addClub(*db, QStringLiteral("RV Weg"));
        QVERIFY(storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel")) > 0);
        QVERIFY(storeVenue(clubA, QStringLiteral("Halle Süd"), QStringLiteral("Kassel")) > 0);
        QVERIFY(storeVenue(clubB, QStringLiteral("Turnhalle"), QStringLiteral("Fulda")) > 0);
        QVERIFY(storeVenue(gone, QStringLiteral("Alte Halle"), QStringLiteral("Bonn")) > 0);
        // A venue whose club is gone, as earlier versions left it behind.
        QVERIFY(db->exec(QStringLiteral("DELETE FROM vereine WHERE ID = ?;"), {gone}));
        // Index 0 maps to club 0, which the "all" row expects to show every venue, the orphan
        // included.
        const int club = QList<int> { 0, clubA, clubB, clubC }.at(clubIndex);

        TeskLocationListing listing(nullptr, db.get());
        listing.setSingleClub(club);
        QCOMPARE(rows(listing), expectedRows);
        TeskLocationSelector selector(nullptr, db.get(), club);
        QCOMPARE(entries(selector), expectedEntries);

        // Every row carries its venue's id.
        QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            TeskLocationData venue;
            // Each row's UserRole data must load a venue whose name equals the row's name cell, so
            // the id and the text come from the same record.
            QVERIFY(db->getLocation(venue, tree->topLevelItem(i)->data(0, Qt::UserRole).toInt()));
            QCOMPARE(venue.name, tree->topLevelItem(i)->text(TeskLocationListing::NameColumn));
        }
    }

    void listingFollowsStoresAndRemovals()
    {
        const int north = storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel"));
        const int south = storeVenue(clubA, QStringLiteral("Halle Süd"), QStringLiteral("Kassel"));
        // The listing and selector exist before the changes below, so they can only be right by
        // following the database's change signals, not by reading anew.
        TeskLocationListing listing(nullptr, db.get());
        listing.setSingleClub(clubA);
        TeskLocationSelector selector(nullptr, db.get(), clubA);

        // A venue of another club stays out.
        QVERIFY(storeVenue(clubB, QStringLiteral("Turnhalle"), QStringLiteral("Fulda")) > 0);
        const int west = storeVenue(clubA, QStringLiteral("Halle West"), QStringLiteral("Kassel"));
        TeskLocationData changed;
        QVERIFY(db->getLocation(changed, north));
        changed.setCity(QStringLiteral("Baunatal"));
        QVERIFY(db->updateLocation(changed));
        QVERIFY(db->removeLocation(south));
        // North shows its new city, south is gone, west is added, and the Fulda venue of clubB
        // never shows.
        QCOMPARE(rows(listing), QStringList({ QStringLiteral("RV Kassel|HRV|Baunatal|Halle Nord"),
                                              QStringLiteral("RV Kassel|HRV|Kassel|Halle West") }));
        QCOMPARE(entries(selector),
                 QStringList({ QStringLiteral("Halle Nord"), QStringLiteral("Halle West"), QString() }));

        // A venue moved to another club leaves the filtered listing.
        TeskLocationData moved;
        QVERIFY(db->getLocation(moved, west));
        moved.setClub(clubB);
        QVERIFY(db->updateLocation(moved));
        QCOMPARE(rows(listing), QStringList { QStringLiteral("RV Kassel|HRV|Baunatal|Halle Nord") });
        // The moved venue must be gone from the id lookup as well, not only from the visible
        // texts.
        QVERIFY(!listing.findItem(west));
    }

    // A venue removed while its editor is open, and stored again by it
    // under the same id (the file hands out the removed id again): the
    // listing shows it as the file holds it - in one batch with the
    // removal, while the removal is still being announced (a listener
    // ahead of the listing stores it), and in a turn of its own.
    void removedVenueStoredAgainUnderItsIdShows_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("in the removal's batch") << "batch";
        QTest::newRow("while the removal is announced") << "announced";
        QTest::newRow("after the removal") << "after";
    }

    void removedVenueStoredAgainUnderItsIdShows()
    {
        QFETCH(QString, when);
        QVERIFY(storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel")) > 0);
        const int venue = storeVenue(clubA, QStringLiteral("Halle Süd"), QStringLiteral("Kassel"));
        QVERIFY(venue > 0);
        TeskLocationData kept;
        QVERIFY(db->getLocation(kept, venue));
        // storedAgain stays 0 until storeAgain runs. The "announced" listener checks it, so the
        // venue is stored again only once.
        int storedAgain = 0;
        const auto storeAgain = [&] {
            TeskLocationData again = kept;
            // With id 0 the record is inserted as a new venue. The test later requires the file to
            // hand out the removed id again (storedAgain == venue).
            again.id = 0;
            again.setCity(QStringLiteral("Baunatal"));
            storedAgain = db->insertLocation(again);
        };
        QMetaObject::Connection ahead;
        if (when == QLatin1String("announced")) {
            // Connected before the listing is built, so for the same removal signal this slot runs
            // ahead of the listing's own.
            ahead = connect(db.get(), &TeskDB::signalLocationRemoved, this, [&](int id) {
                if (id == venue && storedAgain == 0)
                    storeAgain();
            });
        }
        TeskLocationListing listing(nullptr, db.get());
        QVERIFY(listing.findItem(venue));
        if (when == QLatin1String("batch")) {
            // The removal and the new store happen inside one ChangeBatch, which ends when the
            // block is left.
            const ChangeBatch batch(db.get());
            QVERIFY(db->removeLocation(venue));
            storeAgain();
        } else {
            QVERIFY(db->removeLocation(venue));
            if (when == QLatin1String("after")) {
                // Events are handled before storing again, so the listing has processed the
                // removal on its own.
                QCoreApplication::processEvents();
                storeAgain();
            }
        }
        // The listener goes before the final event pass. In the other cases ahead holds no
        // connection and the call does nothing.
        disconnect(ahead);
        QCoreApplication::processEvents();
        QCOMPARE(storedAgain, venue);
        TeskLocationData held;
        QVERIFY(db->getLocation(held, venue));
        QVERIFY(listing.findItem(venue));
        TeskLocationListing fresh(nullptr, db.get());
        // A listing built afterwards reads the file anew. The open listing must show the same
        // rows.
        QCOMPARE(rows(listing), rows(fresh));
    }

    void listingFollowsItsClubsStoredElsewhere()
    {
        storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel"));
        const int fulda = storeVenue(clubB, QStringLiteral("Turnhalle"), QStringLiteral("Fulda"));
        TeskLocationListing listing(nullptr, db.get());
        Club club;
        QVERIFY(db->getVerein(club, clubA));
        // Club A gets a new name and federation. The venue rows of that club must show both
        // without a new listing.
        club.setName(QStringLiteral("RV Kassel 1900"));
        club.federation = QStringLiteral("BDR");
        QVERIFY(db->updateVerein(club));
        QCOMPARE(rows(listing), QStringList({ QStringLiteral("RSV Fulda|HRV Ost|Fulda|Turnhalle"),
                                              QStringLiteral("RV Kassel 1900|BDR|Kassel|Halle Nord") }));

        // A club no venue names, stored alone or in a batch, costs the
        // listing no statement; a venue moved to it follows its club's
        // stores there.
        const int clubC = appdb::addClub(*db, QStringLiteral("RC Hünfeld"), QStringLiteral("HRV"));
        QVERIFY(clubC > 0);
        QStringList venueReads;
        // Only statements mentioning the venue table are recorded, case-insensitively. Club
        // statements do not count.
        db->setStatementHook([&venueReads](const QString& sql) {
            if (sql.contains(QLatin1String("TeskLocation"), Qt::CaseInsensitive))
                venueReads << sql;
        });
        QVERIFY(db->getVerein(club, clubC));
        club.setName(QStringLiteral("RC Hünfeld 1911"));
        QVERIFY(db->updateVerein(club));
        {
            // The second club store runs inside a transaction, together with a new club. The
            // guard's commit must succeed.
            TransactionGuard guard(db.get());
            QVERIFY(appdb::addClub(*db, QStringLiteral("RV Neu"), QStringLiteral("HRV")) > 0);
            QVERIFY(db->updateVerein(club));
            QVERIFY(guard.commit());
        }
        // The hook is cleared before the venue moves, since reading venues from there on is
        // allowed.
        db->setStatementHook(nullptr);
        QVERIFY2(venueReads.isEmpty(), qPrintable(venueReads.join(QLatin1Char('\n'))));
        TeskLocationData moved;
        QVERIFY(db->getLocation(moved, fulda));
        moved.setClub(clubC);
        QVERIFY(db->updateLocation(moved));
        club.federation = QStringLiteral("BDR");
        QVERIFY(db->updateVerein(club));
        // The moved Fulda venue now shows clubC's later name and federation, which proves the
        // listing follows that club once a venue names it.
        QCOMPARE(rows(listing), QStringList({ QStringLiteral("RC Hünfeld 1911|BDR|Fulda|Turnhalle"),
                                              QStringLiteral("RV Kassel 1900|BDR|Kassel|Halle Nord") }));
        TeskLocationListing fresh(nullptr, db.get());
        QCOMPARE(rows(listing), rows(fresh));
    }

    void adminShowsVenuesAndClubs()
    {
        const int north = storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel"));
        TeskLocationAdmin admin(nullptr, db.get());
        admin.show();
        // The window title, the editor class and both tabs are checked, each tab with its widget
        // and German label.
        QCOMPARE(admin.windowTitle(), QStringLiteral("Spielstätten bearbeiten"));
        QCOMPARE(admin.editorClasses(), QStringList { QStringLiteral("TeskLocationEdit") });
        QTabWidget* tabs = admin.tabWidget();
        QCOMPARE(tabs->widget(TeskLocationAdmin::VenueTab), admin.venueListing());
        QCOMPARE(tabs->tabText(TeskLocationAdmin::VenueTab), QStringLiteral("Spielstätten"));
        QCOMPARE(tabs->widget(TeskLocationAdmin::ClubTab), admin.clubListing());
        QCOMPARE(tabs->tabText(TeskLocationAdmin::ClubTab), QStringLiteral("Vereine"));

        // "Bearbeiten" opens the venue of the current row, once.
        tabs->setCurrentIndex(TeskLocationAdmin::VenueTab);
        admin.venueListing()->treeWidget()->setCurrentItem(admin.venueListing()->findItem(north));
        admin.editButton()->click();
        // The editor is found by its class name and the venue id.
        auto* editor = qobject_cast<TeskLocationEdit*>(GemoDialog::findDialog("TeskLocationEdit", north));
        QVERIFY(editor && editor->isVisible());
        // A second click must bring back the same editor; the list of visible venue editors holds
        // only that one.
        admin.editButton()->click();
        QCOMPARE(openVenueEditors(), QList<QPointer<TeskLocationEdit>> { editor });

        // "Neu" opens an empty venue editor.
        admin.newButton()->click();
        // A new venue's editor is found under id 0.
        QVERIFY(GemoDialog::findDialog("TeskLocationEdit", 0));

        // A duplicate is stored as a new venue with the prefixed name.
        admin.openSelected(true);
        TeskLocationEdit* copy = nullptr;
        for (const QPointer<TeskLocationEdit>& open : openVenueEditors())
            if (open->nameEdit()->text().startsWith(QLatin1String("Kopie")))
                copy = open;
        QVERIFY(copy);
        QCOMPARE(copy->nameEdit()->text(), QStringLiteral("Kopie: Halle Nord"));
        // Once saved, the copy has its own id, and the listing shows a row for it with the
        // prefixed name.
        QVERIFY(copy->save());
        QTreeWidgetItem* copyRow = admin.venueListing()->findItem(copy->id());
        QVERIFY(copyRow);
        QCOMPARE(copyRow->text(TeskLocationListing::NameColumn), QStringLiteral("Kopie: Halle Nord"));
    }

    void deletingAVenueInUseIsRefused_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("users");
        // users is the expected name list: competitions are named "Pokal 1", "Pokal 2" in the
        // order stored, joined by ", ".
        QTest::newRow("template") << QList<int> { 1 } << QStringLiteral("Pokal 1");
        QTest::newRow("in preparation") << QList<int> { 2 } << QStringLiteral("Pokal 1");
        QTest::newRow("current") << QList<int> { 3 } << QStringLiteral("Pokal 1");
        QTest::newRow("finished") << QList<int> { 4 } << QStringLiteral("Pokal 1");
        QTest::newRow("two competitions") << QList<int> { 4, 2 } << QStringLiteral("Pokal 1, Pokal 2");
    }

    void deletingAVenueInUseIsRefused()
    {
        QFETCH(QList<int>, states);
        QFETCH(QString, users);
        const int venueId = storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel"));
        QList<int> competitions;
        for (int i = 0; i < states.size(); ++i) {
            competitions << storeCompetition(QStringLiteral("Pokal %1").arg(i + 1), states.at(i), venueId);
            QVERIFY(competitions.last() > 0);
        }

        TeskLocationAdmin admin(nullptr, db.get());
        admin.show();
        RecordingPrompt prompt;
        deleteThroughAdmin(admin, venueId);
        // The refusal is a single prompt ending with the names of the competitions using the
        // venue.
        QCOMPARE(prompt.seen(),
                 QStringList { QStringLiteral("|Löschen nicht möglich:\nDie Spielstätte wird noch in "
                                              "Spielgruppen dieser Wettbewerbe verwendet: ")
                               + users });
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Warning });
        // After the refusal the venue's row is still listed.
        QVERIFY(admin.venueListing()->findItem(venueId));

        // Every competition still loads and names its venue.
        for (int id : qAsConst(competitions)) {
            TeskCompetition loaded;
            // Each competition must load with its day-2 group still at the venue and able to show
            // the venue's name.
            QVERIFY(TeskCompetition::load(db.get(), loaded, id));
            const TeskMatchGroup& group = loaded.m_matchDays.at(1).m_groups.at(0);
            QCOMPARE(group.location, venueId);
            TeskLocationData venue;
            QVERIFY(group.getLocation(venue));
            QCOMPARE(venue.name, QStringLiteral("Halle Nord"));
            QVERIFY(group.locationHtml(false).contains(QLatin1String("Halle Nord")));
        }

        // Once no competition uses it, the venue goes.
        for (int id : qAsConst(competitions))
            QVERIFY(TeskCompetition::remove(db.get(), id));
        prompt.clearSeen();
        deleteThroughAdmin(admin, venueId);
        QVERIFY(prompt.seen().isEmpty());
        QVERIFY(!admin.venueListing()->findItem(venueId));
        TeskLocationData gone;
        QVERIFY(!db->getLocation(gone, venueId));
    }

    void deletingAnUnusedVenue_data()
    {
        QTest::addColumn<QString>("use");
        QTest::newRow("no competition") << QString();
        // Other options of a competition may hold the same number.
        QTest::newRow("age class with the venue's number") << QStringLiteral("age class");
        QTest::newRow("group at another venue") << QStringLiteral("other venue");
        QTest::newRow("group at the address of a club with that id") << QStringLiteral("club address");
    }

    void deletingAnUnusedVenue()
    {
        QFETCH(QString, use);
        const int venueId = storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel"));
        const int otherId = storeVenue(clubA, QStringLiteral("Halle Süd"), QStringLiteral("Kassel"));
        // In the "age class" row the competition's age class equals the venue id while its group
        // plays at otherId; that number match must not count as use.
        if (use == QLatin1String("age class"))
            QVERIFY(storeCompetition(QStringLiteral("Pokal"), 3, otherId, venueId) > 0);
        else if (use == QLatin1String("other venue"))
            QVERIFY(storeCompetition(QStringLiteral("Pokal"), 3, otherId) > 0);
        else if (use == QLatin1String("club address"))
            QVERIFY(storeCompetition(QStringLiteral("Pokal"), 3, -venueId) > 0);

        TeskLocationAdmin admin(nullptr, db.get());
        admin.show();
        RecordingPrompt prompt;
        deleteThroughAdmin(admin, venueId);
        // No prompt, the venue gone from listing and file, and the other venue kept.
        QVERIFY(prompt.seen().isEmpty());
        QVERIFY(!admin.venueListing()->findItem(venueId));
        TeskLocationData venue;
        QVERIFY(!db->getLocation(venue, venueId));
        QVERIFY(db->getLocation(venue, otherId));
    }

    void closingKeepsAModifiedVenueEditorOpen()
    {
        const int north = storeVenue(clubA, QStringLiteral("Halle Nord"), QStringLiteral("Kassel"));
        const int south = storeVenue(clubA, QStringLiteral("Halle Süd"), QStringLiteral("Kassel"));
        TeskLocationAdmin admin(nullptr, db.get());
        admin.show();
        // One editor is left unchanged and one gets typed text, so closing must tell the two
        // apart.
        QPointer<TeskLocationEdit> clean = TeskLocationEdit::openEditor(db.get(), north, false);
        QPointer<TeskLocationEdit> modified = TeskLocationEdit::openEditor(db.get(), south, false);
        modified->phoneEdit()->setText(QStringLiteral("0561 1"));
        // The club editor of the clubs tab is not this administration's.
        QPointer<VereinEdit> clubEditor = VereinEdit::openEditor(db.get(), 0, clubA, true);
        // The club editor opens modified, yet it must not stop the venue administration from
        // closing.
        QVERIFY(clubEditor->isModified());

        DialogAnswerer answerer;
        // The next box, the close warning, is accepted.
        answerer.handleNext(acceptBox);
        // Closing is refused and the admin stays visible. The unchanged editor goes, though its
        // deletion may come later, hence QTRY.
        QVERIFY(!admin.close());
        QVERIFY(admin.isVisible());
        QTRY_VERIFY(!clean);
        QVERIFY(modified && modified->isVisible());
        // The refused close keeps the typed phone number in the modified editor.
        QCOMPARE(modified->phoneEdit()->text(), QStringLiteral("0561 1"));
        QVERIFY(clubEditor && clubEditor->isVisible());
        // Exactly one warning was shown.
        QTRY_COMPARE(answerer.seen(), QStringList { closeWarning });

        // Saved, the editor no longer holds the administration open.
        QVERIFY(modified->save());
        QVERIFY(admin.close());
        QTRY_VERIFY(!modified);
        QVERIFY(clubEditor && clubEditor->isVisible());
        // After the wait for pending timers the answerer must still hold only the first warning,
        // so the successful close raised no second box.
        testsupport::waitForTimersOf(500);
        QCOMPARE(answerer.seen(), QStringList { closeWarning });
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestLocationAdmin>(argc, argv); }
#include "test_locationadmin.moc"
