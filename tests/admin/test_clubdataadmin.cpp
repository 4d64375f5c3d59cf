// The club-data administration: its tabs and buttons by tab, the club
// filter over teams, persons and venues, the entry panel with its entry
// club, venue choice and ticked teams, and its closing rule.

#include "appdbfixture.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "address/ui/ansprechpartnerview.h"
#include "address/ui/sportleredit.h"
#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinselector.h"
#include "address/ui/wettkampfedit.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/tesklocationselector.h"
#include "admin/ui/teskteamedit.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/tesklocationdata.h"
#include "competition/teskdb.h"
#include "db/club.h"
#include "db/ui/gemodialog.h"
#include "widgets/gemolineedit.h"

#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;

// QtTest suite for the club-data administration window. One shared database is opened in
// initTestCase, and the id fields hold the records stored there. Tests that merge or remove clubs
// open their own TeskDB so the shared records stay as built. QtTest calls cleanup after each test
// function and after each data row.
class TestClubDataAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Queues answers for the modal boxes a test expects. cleanup requires that no queued answer is
    // left, so each test must use up every answer it queues.
    DialogAnswerer answerer;
    // Ids of the records initTestCase stores. They stay 0 until it has run, and test functions
    // only read them afterwards.
    int clubA = 0;
    int clubB = 0;
    int teamA = 0;
    int teamB = 0;
    int teamMixed = 0;
    int venueA = 0;
    int venueB = 0;

    // Stores a venue of the given club with a fixed street and city and returns the id from
    // insertLocation. Callers treat a value above 0 as success. The club id is passed through
    // unchecked, so a test can store venues of clubs that do not exist (7 and 8).
    int storeVenue(TeskDB& into, int club, const QString& name)
    {
        TeskLocationData venue;
        venue.setClub(club);
        venue.setName(name);
        venue.setStreet(QStringLiteral("Hallenweg 1"));
        venue.setCity(QStringLiteral("Ort"));
        return into.insertLocation(venue);
    }

    // Reads the id that each top-level row keeps in column 0 under Qt::UserRole. The ids are
    // sorted so comparisons do not depend on the listing's row order.
    static QList<int> rowIds(const GemoDBListing* listing)
    {
        QList<int> ids;
        const QTreeWidget* tree = listing->treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            ids << tree->topLevelItem(i)->data(0, Qt::UserRole).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Returns the selector's entry texts in the selector's own order, unsorted. Comparisons
    // therefore also check where the empty entry stands.
    static QStringList entryTexts(const GemoDBSelector* selector)
    {
        QStringList texts;
        for (const GemoDBString& entry : selector->entryList())
            texts << entry.text;
        return texts;
    }

    // Collects every top-level GemoDialog before deleting any of them. A guarded pointer turns
    // null when its window goes down with another one, and deleting a null pointer does nothing,
    // so no window is deleted twice.
    static void closeEditors()
    {
        // Deleting one editor may take other windows with it.
        QList<QPointer<GemoDialog>> editors;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<GemoDialog*>(widget))
                editors << editor;
        }
        for (const QPointer<GemoDialog>& editor : qAsConst(editors))
            delete editor.data();
    }

private slots:
    // Builds the shared fixture: two clubs with two athletes each, one team per club, a mixed team
    // with one athlete from each club, and one venue per club.
    void initTestCase()
    {
        db = std::make_unique<TeskDB>();
        // A fresh file for each run, so ids and counts start from an empty database.
        QVERIFY(db->open(appdb::freshPath(QStringLiteral("clubdataadmin.ldb")), false));
        // "RV Aachen" sorts before "RV Bonn", so the entry-club selector
        // starts with club A.
        clubA = appdb::addClub(*db, QStringLiteral("RV Aachen"));
        clubB = appdb::addClub(*db, QStringLiteral("RV Bonn"));
        const int a1 = appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Arm"), clubA);
        const int a2 = appdb::addAthlete(*db, QStringLiteral("Alex"), QStringLiteral("Arm"), clubA);
        const int b1 = appdb::addAthlete(*db, QStringLiteral("Bert"), QStringLiteral("Berg"), clubB);
        const int b2 = appdb::addAthlete(*db, QStringLiteral("Bea"), QStringLiteral("Berg"), clubB);
        // makeTeam takes the name, a number and the member athlete ids. insertTeam returns the new
        // id, which is checked below to be above 0.
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Aachen 1"), 1, {a1, a2});
        teamA = db->insertTeam(team);
        team = appdb::makeTeam(QStringLiteral("Bonn 1"), 1, {b1, b2});
        teamB = db->insertTeam(team);
        // With one member from each club, this team passes the club filter for either club, which
        // is why the filter test expects it next to team B.
        team = appdb::makeTeam(QStringLiteral("Gemischt"), 1, {a1, b1});
        teamMixed = db->insertTeam(team);
        QVERIFY(teamA > 0 && teamB > 0 && teamMixed > 0);
        venueA = storeVenue(*db, clubA, QStringLiteral("Halle Aachen"));
        venueB = storeVenue(*db, clubB, QStringLiteral("Halle Bonn"));
        QVERIFY(venueA > 0 && venueB > 0);
    }

    // Closes editors left open by the test before checking the answerer, so boxes asked during
    // those closings still count against it.
    void cleanup()
    {
        closeEditors();
        QCOMPARE(answerer.pending(), 0);
        answerer.clearSeen();
    }

    // Destroying the database closes it after the last test. Each window under test lived on its
    // test's stack and is gone by then.
    void cleanupTestCase() { db.reset(); }

    // Checks the start state: five tabs in a fixed order, the teams tab current, the entry panel
    // hidden, and the tournament entry type chosen.
    void startsOnTheTeamsWithTheTournamentEntryHidden()
    {
        TeskClubDataAdmin admin(nullptr, db.get());
        QCOMPARE(admin.windowTitle(), QStringLiteral("Vereinsdaten bearbeiten"));
        QStringList titles;
        for (int i = 0; i < admin.tabWidget()->count(); ++i)
            titles << admin.tabWidget()->tabText(i);
        QCOMPARE(titles, QStringList({QStringLiteral("Teams"), QStringLiteral("Personen"),
                                      QStringLiteral("Vereine"), QStringLiteral("Spielstätten"),
                                      QStringLiteral("Spielklassen")}));
        QCOMPARE(admin.tabWidget()->currentIndex(), 0);
        QVERIFY(admin.entryPanel()->isHidden());
        QVERIFY(admin.entryButton()->isEnabled());
        QVERIFY(!admin.addressExportButton()->isEnabled());
        QCOMPARE(admin.entryTypeGroup()->checkedId(), int(TeskClubDataAdmin::Tournament));
        QVERIFY(!admin.competitionEdit()->isHidden());
        QVERIFY(admin.leagueBox()->isHidden());
        // The season spin box starts at the current year and allows up to two years ahead. For
        // example, in 2030 the range tops out at 2032.
        QCOMPARE(admin.seasonSpin()->value(), QDate::currentDate().year());
        QCOMPARE(admin.seasonSpin()->maximum(), QDate::currentDate().year() + 2);

        // "Meldung" shows the panel, a second click hides it again; the
        // league season swaps the event editor for season and venue.
        admin.show();
        admin.entryButton()->click();
        QVERIFY(admin.entryPanel()->isVisible());
        // Choosing the league season swaps which of the two boxes is visible.
        admin.entryTypeGroup()->button(TeskClubDataAdmin::LeagueSeason)->click();
        QVERIFY(admin.leagueBox()->isVisible());
        QVERIFY(!admin.competitionEdit()->isVisible());
        admin.entryButton()->click();
        QVERIFY(admin.entryPanel()->isHidden());
    }

    // Each row gives a tab index and whether the address export and the entry controls are enabled
    // there. Only the persons tab (1) enables the export, and only the teams tab (0) enables the
    // entry.
    void buttonsFollowTheTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("addressExport");
        QTest::addColumn<bool>("entry");
        QTest::newRow("teams") << 0 << false << true;
        QTest::newRow("persons") << 1 << true << false;
        QTest::newRow("clubs") << 2 << false << false;
        QTest::newRow("venues") << 3 << false << false;
        QTest::newRow("leagues") << 4 << false << false;
    }

    // Opens the panel first, then switches tabs, so the test checks that switching only disables
    // the panel and does not hide it.
    void buttonsFollowTheTab()
    {
        QFETCH(int, tab);
        QFETCH(bool, addressExport);
        QFETCH(bool, entry);
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.show();
        admin.entryButton()->click();
        admin.tabWidget()->setCurrentIndex(tab);
        QCOMPARE(admin.addressExportButton()->isEnabled(), addressExport);
        QCOMPARE(admin.entryButton()->isEnabled(), entry);
        QCOMPARE(admin.entryPanel()->isEnabled(), entry);
        // The panel stays visible, only disabled, and comes back with the
        // teams.
        QVERIFY(admin.entryPanel()->isVisible());
        // Going back to the teams tab must undo every change made by the other tab.
        admin.tabWidget()->setCurrentIndex(0);
        QVERIFY(admin.entryButton()->isEnabled());
        QVERIFY(admin.entryPanel()->isEnabled());
        QVERIFY(!admin.addressExportButton()->isEnabled());
    }

    // A club chosen in the filter is handed to the team, person and venue listings at once, and
    // their rows shrink to match.
    void clubFilterRestrictsTeamsPersonsAndVenues()
    {
        TeskClubDataAdmin admin(nullptr, db.get());
        const QList<int> allTeams = rowIds(admin.teamListing());
        // The fixture's three teams. The lists taken here serve as the "everything" baseline for
        // the reset below.
        QCOMPARE(allTeams.size(), 3);
        const QList<int> allVenues = rowIds(admin.venueListing());

        admin.clubFilter()->setVerein(clubB);
        QCOMPARE(admin.teamListing()->singleClub(), clubB);
        QCOMPARE(admin.personListing()->singleVerein(), clubB);
        QCOMPARE(admin.venueListing()->singleClub(), clubB);
        // Sorted because rowIds returns sorted ids.
        QList<int> expected{teamB, teamMixed};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(rowIds(admin.teamListing()), expected);
        QCOMPARE(rowIds(admin.venueListing()), QList<int>{venueB});

        // The empty entry passes 0: every team and venue again.
        admin.clubFilter()->setVerein(0);
        QCOMPARE(admin.teamListing()->singleClub(), 0);
        QCOMPARE(admin.personListing()->singleVerein(), 0);
        QCOMPARE(rowIds(admin.teamListing()), allTeams);
        QCOMPARE(rowIds(admin.venueListing()), allVenues);
    }

    // The entry club defaults to the first club of the list, and the venue choice offers only that
    // club's venues followed by an empty entry.
    void entryClubRestrictsTheVenuesAndKeepsTheSeason()
    {
        TeskClubDataAdmin admin(nullptr, db.get());
        QCOMPARE(admin.entryClub().id, clubA);
        QCOMPARE(entryTexts(admin.venueSelector()),
                 QStringList({QStringLiteral("Halle Aachen"), QString()}));
        // Next year lies within the spin box's range of two years ahead.
        admin.seasonSpin()->setValue(QDate::currentDate().year() + 1);

        // Changing the entry club replaces the venue entries but leaves the season that was set
        // before untouched.
        admin.entryClubSelector()->setVerein(clubB);
        QCOMPARE(admin.entryClub().id, clubB);
        QCOMPARE(admin.entryClub().name, QStringLiteral("RV Bonn"));
        QCOMPARE(entryTexts(admin.venueSelector()), QStringList({QStringLiteral("Halle Bonn"), QString()}));
        QCOMPARE(admin.seasonSpin()->value(), QDate::currentDate().year() + 1);
    }

    // Uses a database with no clubs. The entry club then has id 0 and the venue choice is not
    // restricted.
    void withoutClubsTheEntryOffersEveryVenue()
    {
        TeskDB empty;
        QVERIFY(empty.open(appdb::freshPath(QStringLiteral("clubdataadmin-noclubs.ldb")), false));
        // Venues of clubs that are not stored (yet): club id 0 restricts
        // nothing.
        QVERIFY(storeVenue(empty, 7, QStringLiteral("Halle Eins")) > 0);
        QVERIFY(storeVenue(empty, 8, QStringLiteral("Halle Zwei")) > 0);
        TeskClubDataAdmin admin(nullptr, &empty);
        QVERIFY(admin.entryClubSelector()->entryList().isEmpty());
        QCOMPARE(admin.entryClub().id, 0);
        QStringList venues = entryTexts(admin.venueSelector());
        // Sorted, because this test checks which entries there are, not where the empty one
        // stands. There are three: the empty entry and both venues.
        venues.sort();
        QCOMPARE(venues, QStringList({QString(), QStringLiteral("Halle Eins"), QStringLiteral("Halle Zwei")}));
    }

    // Only ticked rows count as entry teams. A selected row does not, and the ids come back in row
    // order, not in ticking order.
    void entryTeamsAreTheTickedRowsOnly()
    {
        TeskClubDataAdmin admin(nullptr, db.get());
        QTreeWidget* tree = admin.teamListing()->treeWidget();
        tree->setCurrentItem(admin.teamListing()->findItem(teamA));
        QVERIFY(admin.entryTeamIds().isEmpty());

        // The mixed team is ticked before team B; the expected list below is built by walking the
        // tree rows instead.
        admin.teamListing()->findItem(teamMixed)->setCheckState(0, Qt::Checked);
        admin.teamListing()->findItem(teamB)->setCheckState(0, Qt::Checked);
        QList<int> inRowOrder;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const int id = tree->topLevelItem(i)->data(0, Qt::UserRole).toInt();
            if (id == teamMixed || id == teamB)
                inRowOrder << id;
        }
        QCOMPARE(admin.entryTeamIds(), inRowOrder);
    }

    // Gives club A a contact with first name, last name and email and stores it, so the export
    // passes its checks and reaches the file dialog.
    void entryFileAsksForItsFile()
    {
        // The entry form's preview is tested with the entry forms, the
        // entry file with the export.
        Club stored;
        QVERIFY(db->getVerein(stored, clubA));
        stored.contact.setFirstName(QStringLiteral("Anke"));
        stored.contact.setLastName(QStringLiteral("Arndt"));
        stored.contact.email = QStringLiteral("anke@example.org");
        QVERIFY(db->updateVerein(stored));
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.entryClubSelector()->setVerein(clubA);
        admin.teamListing()->findItem(teamA)->setCheckState(0, Qt::Checked);
        bool fileDialog = false;
        // The next dialog is recorded as to whether it is a file dialog and then rejected, so no
        // file is written.
        answerer.handleNext([&](QWidget* dialog) {
            fileDialog = qobject_cast<QFileDialog*>(dialog) != nullptr;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        admin.exportSelected();
        QVERIFY(fileDialog);
        // Rejecting the file dialog brings up no message afterwards.
        QVERIFY(answerer.seen().isEmpty());
    }

    // What the file would be refused for is said before a file is asked
    // for: no team ticked, no officer, no entering club.
    void entryExportRefusesBeforeTheFileDialog()
    {
        // Club B with no team ticked: the export stops at a message box, answered with Ok, and the
        // box names the missing tick.
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.entryClubSelector()->setVerein(clubB);
        answerer.answer(QMessageBox::Ok);
        admin.exportSelected();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastText().contains(QStringLiteral("Es ist kein Team angehakt.")));
    }

    // Clicking the contact view opens the club editor for the current entry club. QTRY waits
    // because the editor may only appear once the event loop runs.
    void clickIntoTheContactOpensTheEntryClub()
    {
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.show();
        admin.entryButton()->click();
        admin.entryClubSelector()->setVerein(clubB);
        QTest::mouseClick(admin.contactView(), Qt::LeftButton);
        QTRY_VERIFY(GemoDialog::findDialog("VereinEdit", clubB));
    }

    // Stores a nation for club B, then sets up a league-season entry with team B ticked. Club B's
    // contact is still empty, so the first export must refuse.
    void entryExportsAfterTheOfficerIsSavedInItsEditor()
    {
        // Club B has no officer yet: the export refuses, the panel's own
        // road to the club editor mends that without a new start.
        Club stored;
        QVERIFY(db->getVerein(stored, clubB));
        stored.nation = QStringLiteral("GER");
        QVERIFY(db->updateVerein(stored));
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.show();
        admin.entryButton()->click();
        admin.entryClubSelector()->setVerein(clubB);
        admin.entryTypeGroup()->button(TeskClubDataAdmin::LeagueSeason)->click();
        admin.teamListing()->findItem(teamB)->setCheckState(0, Qt::Checked);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("clubdata-entry.xml"));
        // Removing the file first means the existence check at the end proves that this export
        // wrote it.
        QFile::remove(file);
        // Refused before the file dialog.
        answerer.answer(QMessageBox::Ok);
        admin.exportSelected();
        QCOMPARE(answerer.pending(), 0);
        // The refusal names the officer's first name, which club B still lacks.
        QVERIFY(answerer.lastText().contains(QStringLiteral("Vorname des Verantwortlichen")));
        // Forgets the boxes seen so far, so the later check of seen() covers only the second
        // export.
        answerer.clearSeen();

        QTest::mouseClick(admin.contactView(), Qt::LeftButton);
        QPointer<VereinEdit> editor;
        // The extra parentheses mark the assignment inside the macro as intended. The editor is
        // found by class name and club id.
        QTRY_VERIFY((editor = qobject_cast<VereinEdit*>(GemoDialog::findDialog("VereinEdit", clubB))));
        // The editor takes the contact name in a single field. After saving, the stored last name
        // is the second word typed, as the check on the entry club shows.
        editor->contactView()->nameEdit()->setText(QStringLiteral("Hans Meier"));
        editor->contactView()->emailEdit()->setText(QStringLiteral("hans@example.org"));
        QVERIFY(editor->isModified());
        QVERIFY(editor->save());
        // The panel picks up the editor's save without being reopened: both the entry club and the
        // panel's contact view show the new contact.
        QCOMPARE(admin.entryClub().contact.lastName, QStringLiteral("Meier"));
        QCOMPARE(admin.contactView()->nameEdit()->text(), editor->contactView()->nameEdit()->text());

        QFile::remove(file);
        // The file dialog is answered with the prepared path.
        answerer.handleNext([&](QWidget* dialog) { DialogAnswerer::chooseFile(dialog, file); });
        admin.exportSelected();
        QCOMPARE(answerer.pending(), 0);
        // On failure, prints the last box's text, which states what the export still refused.
        QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.lastText()));
        QVERIFY(QFileInfo::exists(file));
    }

    // Hiding and showing the panel makes it read the entry club again. A store the window was not
    // notified of still appears once the panel is opened.
    void entryPanelShownAgainReadsTheClubAsStored()
    {
        // A store the panel did not hear (an older file's other program, a
        // blocked signal) shows when the panel is opened again.
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.show();
        admin.entryClubSelector()->setVerein(clubA);
        admin.entryButton()->click();
        admin.entryButton()->click();
        Club stored;
        QVERIFY(db->getVerein(stored, clubA));
        stored.contact.email = QStringLiteral("neu@example.org");
        {
            // Blocking the database's signals for this one update means the window gets no notice
            // of the store.
            QSignalBlocker unheard(db.get());
            QVERIFY(db->updateVerein(stored));
        }
        // Without a notice, the window still holds the old email.
        QVERIFY(admin.entryClub().contact.email != stored.contact.email);
        admin.entryButton()->click();
        QCOMPARE(admin.entryClub().contact.email, stored.contact.email);
        QCOMPARE(admin.contactView()->emailEdit()->text(), stored.contact.email);
    }

    // A store of the entry club while the panel is hidden costs the panel
    // no read (the window's listings and boxes take the club as stored,
    // without reading it back); shown again, the panel shows it as stored.
    void hiddenEntryPanelReadsTheStoredClubWhenShown()
    {
        TeskClubDataAdmin admin(nullptr, db.get());
        admin.show();
        admin.entryClubSelector()->setVerein(clubA);
        QVERIFY(admin.entryPanel()->isHidden());
        Club stored;
        QVERIFY(db->getVerein(stored, clubA));
        stored.contact.email = QStringLiteral("verborgen@example.org");
        QStringList clubReads;
        bool stored_ = false;
        // The hook marks the statement containing "INTO vereine" as the store. After that, it
        // records every statement that reads from vereine with a WHERE clause, since those are the
        // reads of single clubs.
        db->setStatementHook([&](const QString& sql) {
            if (sql.contains(QLatin1String("INTO vereine"), Qt::CaseInsensitive))
                stored_ = true;
            else if (stored_ && sql.contains(QLatin1String("FROM vereine"), Qt::CaseInsensitive)
                     && sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
                clubReads << sql;
        });
        // The guard removes the hook even if a check returns early. The explicit removal below
        // ends the recording before the panel is shown, because reads made on showing are allowed.
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
        QVERIFY(db->updateVerein(stored));
        db->setStatementHook(nullptr);
        // On failure, prints every recorded read.
        QVERIFY2(clubReads.isEmpty(), qPrintable(clubReads.join(QLatin1Char('\n'))));
        admin.entryButton()->click();
        QCOMPARE(admin.entryClub().contact.email, stored.contact.email);
        QCOMPARE(admin.contactView()->emailEdit()->text(), stored.contact.email);
    }

    // A database with a single club. Removing that club leaves the entry club empty: id 0 and no
    // name.
    void removedEntryClubEntersNothing()
    {
        TeskDB own;
        QVERIFY(own.open(appdb::freshPath(QStringLiteral("clubdataadmin-removed.ldb")), false));
        const int only = appdb::addClub(own, QStringLiteral("RV Einzig"));
        TeskClubDataAdmin admin(nullptr, &own);
        QCOMPARE(admin.entryClub().id, only);
        QVERIFY(own.removeVerein(only));
        QCOMPARE(admin.entryClub().id, 0);
        QVERIFY(admin.entryClub().name.isEmpty());
    }

    // A merge of the entering club ("Alpha" into "Beta"): the panel enters
    // the club that stays, the filter "nur Verein" follows, the ticked team
    // stays ticked. Nothing asks.
    void entryPanelFollowsAMerge()
    {
        TeskDB own;
        QVERIFY(own.open(appdb::freshPath(QStringLiteral("clubdataadmin-merge.ldb")), false));
        // "Adler" is the first club of the list.
        const int adler = appdb::addClub(own, QStringLiteral("Adler"));
        const int alpha = appdb::addClub(own, QStringLiteral("Alpha"));
        const int beta = appdb::addClub(own, QStringLiteral("Beta"));
        QVERIFY(adler > 0 && alpha > 0 && beta > 0);
        const int a1 = appdb::addAthlete(own, QStringLiteral("Dora"), QStringLiteral("Dach"), alpha);
        const int a2 = appdb::addAthlete(own, QStringLiteral("Emil"), QStringLiteral("Eck"), alpha);
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Alpha 1"), 1, {a1, a2});
        const int alphaTeam = own.insertTeam(team);
        QVERIFY(alphaTeam > 0);

        TeskClubDataAdmin admin(nullptr, &own);
        admin.show();
        admin.entryButton()->click();
        admin.clubFilter()->setVerein(alpha);
        admin.entryClubSelector()->setVerein(alpha);
        QCOMPARE(admin.entryClub().id, alpha);
        admin.teamListing()->findItem(alphaTeam)->setCheckState(0, Qt::Checked);
        QCOMPARE(admin.entryTeamIds(), QList<int>{alphaTeam});

        // joinVerein merges the first club into the second. Afterwards the entry club, both
        // selectors and the team listing show "Beta", the ticked team stays ticked, and no notice
        // or box appears.
        QVERIFY(own.joinVerein(alpha, beta));
        QCOMPARE(admin.entryClub().id, beta);
        QCOMPARE(admin.entryClub().name, QStringLiteral("Beta"));
        QCOMPARE(admin.entryClubSelector()->currentId(), beta);
        QCOMPARE(admin.clubFilter()->currentId(), beta);
        QCOMPARE(admin.teamListing()->singleClub(), beta);
        QCOMPARE(admin.entryTeamIds(), QList<int>{alphaTeam});
        QVERIFY(admin.entryClubNotice()->isHidden());
        QVERIFY(answerer.seen().isEmpty());
    }

    // The entering club removed otherwise: no other club takes its place,
    // a line says why, the export refuses before its file; the user's next
    // choice enters again.
    void removedEntryClubEmptiesThePanel()
    {
        TeskDB own;
        QVERIFY(own.open(appdb::freshPath(QStringLiteral("clubdataadmin-delete.ldb")), false));
        const int adler = appdb::addClub(own, QStringLiteral("Adler"));
        const int alpha = appdb::addClub(own, QStringLiteral("Alpha"));
        const int athlete = appdb::addAthlete(own, QStringLiteral("Anna"), QStringLiteral("Adler"), adler);
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Adler 1"), 1, {athlete});
        const int adlerTeam = own.insertTeam(team);
        QVERIFY(adlerTeam > 0);
        // In the hub's document area, as the program shows it.
        QMdiArea area;
        area.resize(1200, 1200);
        TeskClubDataAdmin admin(nullptr, &own);
        area.addSubWindow(&admin, Qt::Dialog);
        area.show();
        admin.show();
        admin.entryButton()->click();
        admin.entryClubSelector()->setVerein(alpha);
        admin.teamListing()->findItem(adlerTeam)->setCheckState(0, Qt::Checked);

        // The rows of the panel at their height.
        auto squeezed = [&admin] {
            QStringList found;
            for (QLineEdit* row : admin.entryPanel()->findChildren<QLineEdit*>()) {
                // A field of a date or choice box is the box's own business.
                if (qobject_cast<QAbstractSpinBox*>(row->parentWidget())
                    || qobject_cast<QComboBox*>(row->parentWidget()))
                    continue;
                if (row->isVisible() && row->height() < row->sizeHint().height())
                    found << QStringLiteral("%1 of %2").arg(row->height()).arg(row->sizeHint().height());
            }
            return found;
        };
        // QTRY waits for the layout to settle after showing.
        QTRY_COMPARE(squeezed(), QStringList());

        // After the removal, the entry club and its selector fall back to 0, and a visible notice
        // names the removed club in quotes.
        QVERIFY(own.removeVerein(alpha));
        QCOMPARE(admin.entryClub().id, 0);
        QVERIFY(admin.entryClub().name.isEmpty());
        QCOMPARE(admin.entryClubSelector()->currentId(), 0);
        QVERIFY(admin.entryClubNotice()->isVisible());
        QVERIFY(admin.entryClubNotice()->text().contains(QStringLiteral("'Alpha'")));
        // The line takes room of its own, not the rows'.
        QTRY_COMPARE(squeezed(), QStringList());
        // Another club stored meanwhile does not choose one either.
        QVERIFY(appdb::addClub(own, QStringLiteral("Zeta")) > 0);
        QCOMPARE(admin.entryClub().id, 0);
        QCOMPARE(admin.entryClubSelector()->currentId(), 0);

        // The export refuses through a box, answered Ok, that says no entry club is chosen.
        answerer.answer(QMessageBox::Ok);
        admin.exportSelected();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastText().contains(QStringLiteral("Es ist kein Meldeverein gewählt.")));

        // Choosing a club by hand sets the entry club again and hides the notice.
        admin.entryClubSelector()->setVerein(adler);
        QCOMPARE(admin.entryClub().id, adler);
        QVERIFY(admin.entryClubNotice()->isHidden());
    }

    // A merge with a person editor and a venue editor open on records it
    // moves: both take the club that stays without a box; where nothing
    // was typed they close without a question, typed values stay typed
    // (nothing of them is lost, so nothing is asked) and are saved with the
    // club that stays. An editor of a new person with the merged club
    // chosen has the club that stays, not the first club of the list.
    void openEditorsFollowAMerge_data()
    {
        QTest::addColumn<bool>("personTyped");
        QTest::addColumn<bool>("venueTyped");
        QTest::newRow("nothing typed") << false << false;
        QTest::newRow("person typed") << true << false;
        QTest::newRow("venue typed") << false << true;
    }

    // Opens an editor on an athlete of "Alpha", an editor on a venue of "Alpha", and an editor for
    // a new person with "Alpha" chosen. It then merges "Alpha" into "Beta" while they are open.
    void openEditorsFollowAMerge()
    {
        QFETCH(bool, personTyped);
        QFETCH(bool, venueTyped);
        TeskDB own;
        QVERIFY(own.open(appdb::freshPath(QStringLiteral("clubdataadmin-editors.ldb")), false));
        const int adler = appdb::addClub(own, QStringLiteral("Adler"));
        const int alpha = appdb::addClub(own, QStringLiteral("Alpha"));
        const int beta = appdb::addClub(own, QStringLiteral("Beta"));
        const int dora = appdb::addAthlete(own, QStringLiteral("Dora"), QStringLiteral("Dach"), alpha);
        const int hall = storeVenue(own, alpha, QStringLiteral("Halle Nord"));
        QVERIFY(adler > 0 && dora > 0 && hall > 0);

        QPointer<SportlerEdit> person = new SportlerEdit(&own, nullptr, dora, false, 0);
        person->show();
        QPointer<TeskLocationEdit> venue = TeskLocationEdit::openEditor(&own, hall, false);
        // The new person's editor gets id 0 and "Alpha" as its club, as the check below confirms.
        QPointer<SportlerEdit> newcomer = new SportlerEdit(&own, nullptr, 0, false, alpha);
        newcomer->show();
        QCOMPARE(newcomer->athlete().clubId, alpha);
        QVERIFY(!person->isModified() && !venue->isModified());
        if (personTyped)
            person->phoneEdit()->setText(QStringLiteral("0711 1"));
        if (venueTyped)
            venue->phoneEdit()->setText(QStringLiteral("0711 2"));

        // Records any prompt shown during the merge. On failure, they are printed.
        testsupport::RecordingPrompt prompt;
        QVERIFY(own.joinVerein(alpha, beta));
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
        QCOMPARE(person->athlete().clubId, beta);
        QCOMPARE(person->clubSelector()->currentId(), beta);
        QCOMPARE(venue->venue().club, beta);
        QCOMPARE(venue->clubSelector()->currentId(), beta);
        QCOMPARE(newcomer->athlete().clubId, beta);
        QCOMPARE(newcomer->clubSelector()->currentId(), beta);
        // Only what the user typed counts as unsaved.
        QCOMPARE(person->isModified(), personTyped);
        QCOMPARE(venue->isModified(), venueTyped);
        QCOMPARE(person->phoneEdit()->text(), personTyped ? QStringLiteral("0711 1") : QString());
        QCOMPARE(venue->phoneEdit()->text(), venueTyped ? QStringLiteral("0711 2") : QString());
        // Saving the typed venue stores its phone together with "Beta".
        if (venueTyped)
            QVERIFY(venue->save());
        // Closing asks about the user's own edit only (an unexpected
        // question fails the test through the answerer).
        if (personTyped)
            answerer.answer(QMessageBox::Discard);
        QVERIFY(person->close());
        QVERIFY(venue->close());
        QCOMPARE(answerer.pending(), 0);
        answerer.clearSeen();
        // The person was never saved here, yet the stored athlete has "Beta", so the merge itself
        // moved the stored record.
        Athlete storedPerson;
        QVERIFY(own.getAthlete(storedPerson, dora));
        QCOMPARE(storedPerson.clubId, beta);
        TeskLocationData storedVenue;
        QVERIFY(own.getLocation(storedVenue, hall));
        QCOMPARE(storedVenue.club, beta);
        QVERIFY(prompt.seen().isEmpty());
        QVERIFY(answerer.seen().isEmpty());
        // The new person's editor is deleted directly, with delete-on-close turned off first.
        newcomer->setAttribute(Qt::WA_DeleteOnClose, false);
        delete newcomer.data();
    }

    // Closing the administration is held back only by modified team editors. The window lives on
    // the heap because it is closed and then shown again.
    void closeWaitsForModifiedTeamEditorsButNotForVenueEditors()
    {
        auto admin = std::make_unique<TeskClubDataAdmin>(nullptr, db.get());
        admin->show();

        // A venue editor with unsaved input is not among the listed classes.
        QPointer<TeskLocationEdit> venue = TeskLocationEdit::openEditor(db.get(), venueA, false);
        QVERIFY(venue);
        venue->nameEdit()->setText(QStringLiteral("Neue Halle"));
        QVERIFY(venue->isModified());
        // A clean team editor closes with the administration.
        QPointer<TeskTeamEdit> cleanTeam = TeskTeamEdit::openEditor(db.get(), teamA, false);
        QVERIFY(cleanTeam && !cleanTeam->isModified());
        QVERIFY(admin->close());
        QVERIFY(venue);
        QTRY_VERIFY(!cleanTeam || !cleanTeam->isVisible());

        // A modified team editor keeps it open, with the warning a moment
        // later.
        admin->show();
        QPointer<TeskTeamEdit> team = TeskTeamEdit::openEditor(db.get(), teamB, false);
        team->nameEdit()->setText(QStringLiteral("Bonn 2"));
        QVERIFY(team->isModified());
        answerer.answer(QMessageBox::Ok);
        // close() returns false at once and the window stays. The warning box comes only
        // afterwards, so QTRY waits until the queued Ok has been used.
        QVERIFY(!admin->close());
        QVERIFY(admin->isVisible());
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastText().contains(QStringLiteral("Bitte schliessen Sie die Fenster")));
        QVERIFY(team && team->isVisible());
    }
};

// The test runner from testsupport runs this class's test functions.
int main(int argc, char** argv) { return testsupport::runTest<TestClubDataAdmin>(argc, argv); }
#include "test_clubdataadmin.moc"
