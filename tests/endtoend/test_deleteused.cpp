// Deleting master data that a stored competition still uses, through the
// listings of the administration windows: a team (club-data
// administration), a venue (venue administration) and a ranking-point
// system (ranking-point administration). After the listing's question is
// answered Yes, the deletion is refused with a message that says why, the
// record and its row stay, and the competition loads and shows every name
// it showed before. The same listings delete an unused record after Yes.

#include "competitionwindows.h"
#include "dialoganswerer.h"
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/tesklocationadmin.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/teskrankingpointsadmin.h"
#include "admin/ui/teskteamlisting.h"
#include "widgets/gemobasetext.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskrankingpoints.h"
#include "competition/teskteamdata.h"
#include "db/ui/gemodblisting.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskrankingtable.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>

using testsupport::DialogAnswerer;

namespace test_deleteused {

// Selects which administration window openAdmin builds and which lookup recordExists uses. The
// test data carries it as an int and casts it back with Kind(kind).
enum Kind { TeamKind, VenueKind, PointsKind };

// The refusal text must contain this name, because usedRecordIsKept checks that the message names
// the competition holding the record.
const QString competitionName = QStringLiteral("Pokal der Vereine");
const QString usedVenueName = QStringLiteral("Halle Nord");
const QString pointsName = QStringLiteral("Cup-Wertung");
// Their order is the slot order: store binds slot n to the team made from the n-th name, and
// namesOf lists teams by slot. So this list, followed by the venue and system names, is the
// expected namesOf result.
const QStringList usedTeamNames { QStringLiteral("RV Nordheim"), QStringLiteral("RSC Südheim"),
                                  QStringLiteral("RV Westheim") };

// What the test stored: the records the competition uses and one unused
// record of each kind.
struct Stored
{
    // Stays 0 when store cannot add a match or save; the tests catch this with their check for a
    // value above 0.
    int competition = 0;
    // Team ids in the order of usedTeamNames, so teams.at(slot - 1) is the team of that slot.
    QList<int> teams;
    int venue = 0;
    int points = 0;
    // The unused ids are the ones unusedRecordIsDeleted deletes; no match, group or competition
    // refers to them.
    int unusedTeam = 0;
    int unusedVenue = 0;
    int unusedPoints = 0;
};

// The administration window with the listing of one kind of record.
struct AdminWindow
{
    // Owns the administration window; listing and deleteButton point into it and are valid only
    // while it lives.
    std::unique_ptr<QDialog> dialog;
    GemoDBListing* listing = nullptr;
    QPushButton* deleteButton = nullptr;
};

// Builds the window without a parent over the given database. The team and venue windows first
// make the listing's tab current, so its tree is shown and an item has a visual rect to click. The
// ranking-point window takes whatever tab is current. The team window's delete button is found by
// its text, the others through an accessor.
AdminWindow openAdmin(TeskDB* db, Kind kind)
{
    AdminWindow window;
    switch (kind) {
    case TeamKind: {
        auto admin = std::make_unique<TeskClubDataAdmin>(nullptr, db);
        admin->tabWidget()->setCurrentWidget(admin->teamListing());
        window.listing = admin->teamListing();
        window.deleteButton = competitionwindows::buttonWithText(
            admin.get(), GemoBaseText::text(GemoBaseText::Delete));
        window.dialog = std::move(admin);
        break;
    }
    case VenueKind: {
        auto admin = std::make_unique<TeskLocationAdmin>(nullptr, db);
        admin->tabWidget()->setCurrentWidget(admin->venueListing());
        window.listing = admin->venueListing();
        window.deleteButton = admin->deleteButton();
        window.dialog = std::move(admin);
        break;
    }
    case PointsKind: {
        auto admin = std::make_unique<TeskRankingPointsAdmin>(nullptr, db);
        // qobject_cast yields null if the current tab is not a GemoDBListing;
        // deleteThroughListing's check on listing then fails the test.
        window.listing = qobject_cast<GemoDBListing*>(admin->tabWidget()->currentWidget());
        window.deleteButton = admin->deleteButton();
        window.dialog = std::move(admin);
        break;
    }
    }
    return window;
}

// Asks the database for the record by id into a throwaway object; the getter's return value says
// whether the record is still stored. A Kind outside the three cases yields false.
bool recordExists(TeskDB* db, Kind kind, int id)
{
    switch (kind) {
    case TeamKind: {
        TeskTeamData team;
        return db->getTeam(team, id);
    }
    case VenueKind: {
        TeskLocationData venue;
        return db->getLocation(venue, id);
    }
    case PointsKind: {
        TeskRankingPoints points;
        return readRankingPoints(db, points, id);
    }
    }
    return false;
}

// Every name the stored competition shows: the team of each slot, the venue
// of each group and the ranking-point system.
QStringList namesOf(TeskDB* db, int id)
{
    TeskCompetition competition;
    // Returns a single marker entry instead of an empty list, so a failed load shows in the
    // QCOMPARE output as a visibly different list.
    if (!TeskCompetition::load(db, competition, id))
        return { QStringLiteral("<not loaded>") };
    QStringList names;
    for (int slot = 1; slot <= usedTeamNames.size(); ++slot)
        names << competition.teamName(-slot);
    for (const TeskMatchDay& day : competition.m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups) {
            TeskLocationData venue;
            // Adds one entry per group across all days. store makes one group, so the result has
            // five entries: three teams, the venue and the system.
            names << (group.getLocation(venue) ? venue.name : QStringLiteral("<no venue>"));
        }
    }
    TeskRankingPoints* points = competition.rankingPoints();
    // Placeholders keep the list length fixed, so a missing venue or system shows as a differing
    // entry rather than a shorter list.
    names << (points ? points->name() : QStringLiteral("<no system>"));
    return names;
}

// The team names the competition editor shows in its ranking.
QStringList shownTeams(TeskDB* db, int id)
{
    TeskCompetition competition;
    if (!TeskCompetition::load(db, competition, id))
        return {};
    // The QPointer becomes null if the editor is destroyed. A failed open therefore returns an
    // empty list, and the delete below does nothing if closing already destroyed the editor.
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db, competition);
    if (!editor)
        return {};
    QStringList names;
    TeskRankingTable* table = editor->rankingView();
    // Column 0 of each ranking row holds the team name read here.
    for (int row = 0; row < table->rowCount(); ++row)
        names << competitionwindows::cellText(table, row, 0);
    editor->close();
    delete editor.data();
    // Sorted because the ranking's row order depends on the results; callers compare with sorted
    // names.
    names.sort();
    return names;
}

} // namespace test_deleteused

class TestDeleteUsed : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Answers the dialogs a click raises and records their texts. cleanup resets it before db.
    std::unique_ptr<DialogAnswerer> answerer;

    // A competition of three teams in one group at a venue, with a
    // ranking-point system, in the state given; beside it an unused team,
    // venue and system.
    test_deleteused::Stored store(int state);
    // Selects the record's row and clicks the delete button; the listing's
    // question is answered Yes. A refusal's text and detailed text land in
    // *refusal (empty when there was none).
    void deleteThroughListing(test_deleteused::AdminWindow& window, int id, bool refusalExpected,
                              QString* refusal);

private slots:
    // Runs before every data row, so each row works on a fresh database and no record from an
    // earlier row can be in use.
    void init();
    void cleanup();
    void usedRecordIsKept_data();
    void usedRecordIsKept();
    void unusedRecordIsDeleted_data();
    void unusedRecordIsDeleted();
};

void TestDeleteUsed::init()
{
    db = matchday::openFreshDb();
    QVERIFY(db);
    answerer = std::make_unique<DialogAnswerer>();
}

void TestDeleteUsed::cleanup()
{
    answerer.reset();
    db.reset();
}

// Builds every record through the database directly, not through windows, and returns the ids. If
// a step fails, out.competition stays 0.
test_deleteused::Stored TestDeleteUsed::store(int state)
{
    test_deleteused::Stored out;
    const int club = appdb::addClub(*db, QStringLiteral("RV Kreis Nord"), QString(), QStringLiteral("GER"));
    int player = 0;
    // player counts up across calls, so every athlete gets its own name and birth year. The first
    // team gets Anna0 (1990) and Bert1 (1991), the second Anna2 and Bert3, and so on up to 1997
    // for the unused team.
    auto addTeam = [&](const QString& name) {
        const int first = appdb::addAthlete(*db, QStringLiteral("Anna%1").arg(player), QStringLiteral("Ast"), club,
                                            QDate(1990 + player, 1, 1));
        ++player;
        const int second = appdb::addAthlete(*db, QStringLiteral("Bert%1").arg(player), QStringLiteral("Birke"),
                                             club, QDate(1990 + player, 1, 1));
        ++player;
        TeskTeamData team = appdb::makeTeam(name, 2, { first, second });
        return db->insertTeam(team);
    };
    for (const QString& name : test_deleteused::usedTeamNames)
        out.teams << addTeam(name);
    // Stored after the used teams and in the same club, but never put in a slot.
    out.unusedTeam = addTeam(QStringLiteral("RV Ostheim"));

    auto addVenue = [&](const QString& name) {
        TeskLocationData venue;
        venue.setName(name);
        venue.setStreet(QStringLiteral("Hallenweg 1"));
        venue.setCity(QStringLiteral("Nordheim"));
        venue.club = club;
        return db->insertLocation(venue);
    };
    // Both venues belong to the same club; only the first is set on a group below.
    out.venue = addVenue(test_deleteused::usedVenueName);
    out.unusedVenue = addVenue(QStringLiteral("Halle Süd"));

    auto addPoints = [&](const QString& name) {
        TeskRankingPoints points;
        points.setName(name);
        points.setPoints(QStringLiteral("10;8;6;"));
        return points.insert(db.get());
    };
    // Both systems get the same points string; only the first becomes the competition's
    // rankingPointsId.
    out.points = addPoints(test_deleteused::pointsName);
    out.unusedPoints = addPoints(QStringLiteral("Liga-Wertung"));

    TeskCompetition competition(db.get(), test_deleteused::competitionName);
    competition.type = 2;
    competition.discipline = 2;
    competition.rankingPointsId = out.points;
    int number = 0;
    // Every pair of slots plays once: (1,2), (1,3) and (2,3) become matches 1, 2 and 3, with each
    // team given as its negative slot number.
    for (int a = 1; a <= test_deleteused::usedTeamNames.size(); ++a) {
        for (int b = a + 1; b <= test_deleteused::usedTeamNames.size(); ++b) {
            TeskMatch match(nullptr, ++number);
            match.m_team1 = -a;
            match.m_team2 = -b;
            // Only a finished competition gets results. The score's first number is a + b, so the
            // matches read 3:1, 4:1 and 5:1.
            if (state == TeskCompetitionListing::Finished)
                match.setResult(QStringLiteral("%1:1").arg(a + b), TeskMatch::EndRegular);
            // All matches go to day 1, group 1. If one is refused, out is returned with
            // competition still 0.
            if (!competition.addMatch(1, 1, match))
                return out;
        }
    }
    for (int slot = 1; slot <= out.teams.size(); ++slot)
        competition.setTeamId(slot, out.teams.at(slot - 1));
    // This is the group addMatch filled with the three matches, and the only place the used venue
    // is referred to.
    competition.m_matchDays[0].m_groups[0].location = out.venue;
    // Set before saving, so the competition is stored in the state the test row asks for.
    competition.state = state;
    if (competition.save())
        out.competition = competition.ID;
    return out;
}

// Each QVERIFY here leaves only this helper, so callers check QTest::currentTestFailed afterwards.
void TestDeleteUsed::deleteThroughListing(test_deleteused::AdminWindow& window, int id,
                                          bool refusalExpected, QString* refusal)
{
    // Cleared first, so refusal is empty whenever no refusal box was handled.
    refusal->clear();
    QVERIFY(window.listing && window.deleteButton);
    window.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.dialog.get()));
    QTreeWidgetItem* item = window.listing->findItem(id);
    QVERIFY(item);
    QTreeWidget* tree = window.listing->treeWidget();
    // A real mouse click at the centre of the item's row selects it as a user would. QTRY_COMPARE
    // waits until the tree has made it current.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTRY_COMPARE(tree->currentItem(), item);
    QList<int> selected;
    window.listing->selectedIds(selected, false);
    // Exactly this one id must be selected, so the delete can act on no other record.
    QCOMPARE(selected, QList<int> { id });

    // Clearing seen makes the size and first-entry checks below count only the dialogs of this
    // deletion.
    answerer->clearSeen();
    answerer->answer(QMessageBox::Yes);
    if (refusalExpected) {
        // Queued after the Yes answer for the question. It takes the refusal message box, joins
        // its text and detailed text with a newline into *refusal, and closes the box with Ok.
        answerer->handleNext([refusal](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            *refusal = box->text() + QLatin1Char('\n') + box->detailedText();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QVERIFY(ok);
            ok->click();
        });
    }
    window.deleteButton->click();
    // No queued handler may be left over, so when a refusal is expected its box has actually
    // appeared.
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(!answerer->seen().isEmpty());
    QVERIFY2(answerer->seen().first().contains(QStringLiteral("gelöscht werden ?")),
             qPrintable(answerer->seen().first()));
    // Only the question is seen when the record is deleted; the question and the refusal are seen
    // when it is kept.
    QCOMPARE(answerer->seen().size(), refusalExpected ? 2 : 1);
}

// Builds nine rows, one for each kind in each of the three states. Only a team in a current
// competition gets a different reason text.
void TestDeleteUsed::usedRecordIsKept_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason");
    const QString teamStored = QStringLiteral("Das Team ist noch in gespeicherten Wettbewerben enthalten.");
    const QString venueUsed = QStringLiteral("Die Spielstätte wird noch in Spielgruppen dieser Wettbewerbe verwendet");
    const QString pointsUsed = QStringLiteral("Das Rangpunkte-System wird noch von diesen Wettbewerben verwendet");
    const struct
    {
        const char* name;
        int state;
    } states[] = { { "in preparation", TeskCompetitionListing::Preparation },
                   { "current", TeskCompetitionListing::Current },
                   { "finished", TeskCompetitionListing::Finished } };
    for (const auto& s : states) {
        const bool current = s.state == TeskCompetitionListing::Current;
        QTest::addRow("team, %s", s.name)
            << int(test_deleteused::TeamKind) << s.state
            << (current ? QStringLiteral("Das Team ist in aktiven Wettbewerben enthalten.")
                        : teamStored);
        QTest::addRow("venue, %s", s.name)
            << int(test_deleteused::VenueKind) << s.state << venueUsed;
        QTest::addRow("ranking points, %s", s.name)
            << int(test_deleteused::PointsKind) << s.state << pointsUsed;
    }
}

void TestDeleteUsed::usedRecordIsKept()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    QFETCH(QString, reason);
    const test_deleteused::Stored stored = store(state);
    QVERIFY(stored.competition > 0);
    const QStringList before = test_deleteused::namesOf(db.get(), stored.competition);
    QCOMPARE(before,
             (test_deleteused::usedTeamNames
              + QStringList { test_deleteused::usedVenueName, test_deleteused::pointsName }));
    QStringList teamsBefore = test_deleteused::usedTeamNames;
    teamsBefore.sort();
    QCOMPARE(test_deleteused::shownTeams(db.get(), stored.competition), teamsBefore);

    // For a team, the used record deleted is the one in slot 2.
    const int id = kind == test_deleteused::TeamKind ? stored.teams.at(1)
        : kind == test_deleteused::VenueKind         ? stored.venue
                                                     : stored.points;
    test_deleteused::AdminWindow window
        = test_deleteused::openAdmin(db.get(), test_deleteused::Kind(kind));
    QString refusal;
    deleteThroughListing(window, id, true, &refusal);
    // The helper's failures do not end this function, so it stops here itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(refusal.startsWith(QStringLiteral("Löschen nicht möglich:")), qPrintable(refusal));
    QVERIFY2(refusal.contains(reason), qPrintable(refusal));
    // The message names the competition that holds the record.
    QVERIFY2(refusal.contains(test_deleteused::competitionName), qPrintable(refusal));
    QVERIFY2(!refusal.contains(QStringLiteral("???")), qPrintable(refusal));

    // After the refusal, the record stays in the database and in the listing. The competition must
    // load with the same names, ranking teams, state, system, venue and slot teams as before.
    QVERIFY(test_deleteused::recordExists(db.get(), test_deleteused::Kind(kind), id));
    QVERIFY(window.listing->findItem(id));
    QCOMPARE(test_deleteused::namesOf(db.get(), stored.competition), before);
    QCOMPARE(test_deleteused::shownTeams(db.get(), stored.competition), teamsBefore);
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(db.get(), loaded, stored.competition));
    QVERIFY(loaded.loadWarnings().isEmpty());
    QCOMPARE(loaded.state, state);
    QCOMPARE(loaded.rankingPointsId, stored.points);
    QCOMPARE(loaded.m_matchDays.at(0).m_groups.at(0).location, stored.venue);
    for (int slot = 1; slot <= stored.teams.size(); ++slot)
        QCOMPARE(loaded.teamId(-slot), stored.teams.at(slot - 1));
}

void TestDeleteUsed::unusedRecordIsDeleted_data()
{
    QTest::addColumn<int>("kind");
    // One row per kind; store is always called with the finished state in this test.
    QTest::newRow("team") << int(test_deleteused::TeamKind);
    QTest::newRow("venue") << int(test_deleteused::VenueKind);
    QTest::newRow("ranking points") << int(test_deleteused::PointsKind);
}

// Beside a competition that uses records of the same kind, an unused one
// goes at once; the competition keeps its names.
void TestDeleteUsed::unusedRecordIsDeleted()
{
    QFETCH(int, kind);
    const test_deleteused::Stored stored = store(TeskCompetitionListing::Finished);
    QVERIFY(stored.competition > 0);
    const QStringList before = test_deleteused::namesOf(db.get(), stored.competition);
    // The unused record of the row's kind, which no match, group or competition refers to.
    const int id = kind == test_deleteused::TeamKind ? stored.unusedTeam
        : kind == test_deleteused::VenueKind         ? stored.unusedVenue
                                                     : stored.unusedPoints;

    test_deleteused::AdminWindow window
        = test_deleteused::openAdmin(db.get(), test_deleteused::Kind(kind));
    QString refusal;
    deleteThroughListing(window, id, false, &refusal);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!test_deleteused::recordExists(db.get(), test_deleteused::Kind(kind), id));
    // QTRY_VERIFY gives the listing time to drop the row after the deletion.
    QTRY_VERIFY(!window.listing->findItem(id));
    // Deleting an unused record leaves every name the competition shows unchanged.
    QCOMPARE(test_deleteused::namesOf(db.get(), stored.competition), before);
}

int main(int argc, char** argv) { return testsupport::runTest<TestDeleteUsed>(argc, argv); }
#include "test_deleteused.moc"
