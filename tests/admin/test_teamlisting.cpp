/*
 * Runs Qt Test checks on TeskTeamListing, the tree of teams with their players, built over a
 * TeskDB file that is made anew for each test function. init stores two clubs, five athletes and
 * three teams: one of a single club, one whose second club comes only through a substitute, and
 * one without players. cleanup destroys the database again after each test. Each test opens
 * listings on that database, changes records through the database, and checks the tree rows,
 * ticks, expansion and selection label. Statement hooks record the SQL that runs, so tests can
 * check which reads a change causes. Many tests compare a listing that was open during a change
 * with one filled afterwards, so updates made piece by piece must equal a full fill.
 */
#include "proberow.h"
#include "testmain.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"

#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/transactionguard.h"
#include "db/ui/batchtaking.h"
#include "db/ui/listingtree.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

using testsupport::DialogAnswerer;

// Fixture of the test functions; its fields hold the ids that init stores, so each test can refer
// to the same clubs, athletes and teams by name.
class TestTeamListing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Club ids returned by insertVerein in init; tests map the data value 1 to clubNord and 2 to
    // clubSued.
    int clubNord = 0;
    int clubSued = 0;
    // Athlete ids by position: nord holds Anna, Bert and Carl, and sued holds Dora and Emil, so
    // nord.at(1) is always Bert.
    QList<int> nord;
    QList<int> sued;
    // Team ids from init; teamEmpty has neither regulars nor substitutes.
    int teamNord = 0;
    int teamMixed = 0;
    int teamEmpty = 0;

    // Stores a club with only a name and returns the id from insertVerein; init does not check
    // this id.
    int addClub(const QString& name)
    {
        Club club;
        club.setName(name);
        return db->insertVerein(club);
    }

    // Every athlete gets the last name "Spieler", so a player row reads "<first name> Spieler",
    // for example "Anna Spieler". Role and birth date are fixed.
    int addAthlete(const QString& first, int club)
    {
        Athlete athlete;
        athlete.setFirstName(first);
        athlete.setLastName(QStringLiteral("Spieler"));
        athlete.clubId = club;
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = QDate(1990, 1, 1);
        return db->insertAthlete(athlete);
    }

    // All teams get the same discipline, age class and team class, so their rows differ only in
    // name and players. Callers treat an id above 0 as stored.
    int storeTeam(const QString& name, const QList<int>& regulars, const QList<int>& substitutes = {})
    {
        TeskTeamData team;
        team.setName(name);
        team.discipline = 1;
        team.ageClass = 6;
        team.regulars = regulars;
        team.substitutes = substitutes;
        team.teamClass = QStringLiteral("Bundesliga");
        return db->insertTeam(team);
    }

    // Puts the team in slot 1 of the competition and returns the saved ID, or 0 when save fails,
    // which callers catch with "> 0".
    int storeCompetition(const QString& name, int state, int teamId)
    {
        TeskCompetition competition(db.get(), name);
        competition.state = state;
        competition.type = 2;
        competition.setTeamId(1, teamId);
        return competition.save() ? competition.ID : 0;
    }

    // Every row with its cells and player rows, in the tree's order.
    static QStringList shown(const GemoDBListing& listing)
    {
        // Each row becomes its three cells and then each child's first cell, all joined by '|',
        // for example "Nord 1|2er Radball Elite|Bundesliga|Anna Spieler|Bert Spieler|( Carl
        // Spieler )". The list keeps tree order, so a difference in order also fails a comparison.
        QStringList out;
        const QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree->topLevelItem(i);
            QString text = row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
            for (int p = 0; p < row->childCount(); ++p)
                text += QLatin1Char('|') + row->child(p)->text(0);
            out << text;
        }
        return out;
    }

    // Takes only the first column and sorts it, so comparisons made with it ignore the order of
    // the tree.
    static QStringList names(const TeskTeamListing& listing)
    {
        QStringList out;
        const QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        out.sort();
        return out;
    }

    // Every statement that reads the team table from now on.
    void hookTeamReads(QStringList& teamReads)
    {
        // The lambda keeps a reference to the caller's list, so both callers clear the hook with a
        // scope guard before that list ends. Only statements that start with SELECT and contain
        // "FROM TeskTeams" are kept, ignoring case.
        db->setStatementHook([&teamReads](const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                && sql.contains(QLatin1String("FROM TeskTeams"), Qt::CaseInsensitive))
                teamReads << sql;
        });
    }

private slots:
    // Runs before every test function, so each one starts from the same records.
    void init()
    {
        db = std::make_unique<TeskDB>();
        // The file is named after the running test function and removed first, so no records are
        // left over from an earlier run.
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(db->open(path, false));
        clubNord = addClub(QStringLiteral("RV Nordstadt"));
        clubSued = addClub(QStringLiteral("RC Südheim"));
        // The braces store the athletes in order, so nord and sued hold their ids by the positions
        // the tests use.
        nord = { addAthlete(QStringLiteral("Anna"), clubNord), addAthlete(QStringLiteral("Bert"), clubNord),
                 addAthlete(QStringLiteral("Carl"), clubNord) };
        sued = { addAthlete(QStringLiteral("Dora"), clubSued), addAthlete(QStringLiteral("Emil"), clubSued) };
        // Anna and Bert are regulars and Carl is a substitute; tests expect substitutes in
        // parentheses after the regulars.
        teamNord = storeTeam(QStringLiteral("Nord 1"), { nord.at(0), nord.at(1) }, { nord.at(2) });
        // The substitute alone brings the second club.
        teamMixed = storeTeam(QStringLiteral("Nord-Süd"), { nord.at(0), nord.at(2) }, { sued.at(0) });
        // A team with no players has no club through its players, so only an unfiltered listing
        // shows it.
        teamEmpty = storeTeam(QStringLiteral("Ohne Spieler"), {});
        QVERIFY(teamNord > 0 && teamMixed > 0 && teamEmpty > 0);
    }

    // Destroys the database after each test function so the next init opens a new file.
    void cleanup() { db.reset(); }

    void rowsShowTeamsWithTheirPlayers()
    {
        TeskTeamListing listing(nullptr, db.get());
        QCOMPARE(listing.title(), QStringLiteral("Teams"));
        // findItem looks a row up by team id; a null result means the listing does not show the
        // team.
        QTreeWidgetItem* row = listing.findItem(teamNord);
        QVERIFY(row);
        // The second column shows a text derived from the stored discipline and age class, and the
        // third shows the team class.
        QCOMPARE(row->text(1), QStringLiteral("2er Radball Elite"));
        QCOMPARE(row->text(2), QStringLiteral("Bundesliga"));
        QCOMPARE(row->checkState(0), Qt::Unchecked);
        QStringList players;
        for (int i = 0; i < row->childCount(); ++i)
            players << row->child(i)->text(0);
        // Regulars come first in stored order, then the substitute as "( Carl Spieler )".
        QCOMPARE(players, (QStringList { "Anna Spieler", "Bert Spieler", "( Carl Spieler )" }));
    }

    void clubFilter_data()
    {
        // Values 1 and 2 are turned into the ids made in init; any other value is passed
        // unchanged. So 0 and -1 test no filter, and 99 tests an id no athlete has.
        QTest::addColumn<int>("club"); // 1 Nordstadt, 2 Südheim, other values as given
        QTest::addColumn<QStringList>("shown");
        const QStringList all { "Nord 1", "Nord-Süd", "Ohne Spieler" };
        QTest::newRow("none") << 0 << all;
        QTest::newRow("negative") << -1 << all;
        QTest::newRow("Nordstadt") << 1 << QStringList { "Nord 1", "Nord-Süd" };
        // Südheim shows only Nord-Süd because Dora, its substitute, is its one Südheim player:
        // substitutes count for the filter.
        QTest::newRow("Südheim") << 2 << QStringList { "Nord-Süd" };
        // With a club that has no players, no team is shown, not even the team without players.
        QTest::newRow("club without players") << 99 << QStringList {};
    }

    void clubFilter()
    {
        QFETCH(int, club);
        QFETCH(QStringList, shown);
        TeskTeamListing listing(nullptr, db.get());
        // Maps the data value to a club id as the column comment states.
        const int id = club == 1 ? clubNord : club == 2 ? clubSued : club;
        listing.setSingleClub(id);
        QCOMPARE(names(listing), shown);
        // Back to every team.
        listing.setSingleClub(0);
        QCOMPARE(names(listing), (QStringList { "Nord 1", "Nord-Süd", "Ohne Spieler" }));
    }

    // The listing is never called during the change; the row updates only in reply to updateTeam
    // on the database.
    void storedTeamKeepsTickAndExpansion()
    {
        TeskTeamListing listing(nullptr, db.get());
        listing.setSingleClub(clubNord);
        QTreeWidgetItem* row = listing.findItem(teamNord);
        row->setCheckState(0, Qt::Checked);
        row->setExpanded(true);

        TeskTeamData team;
        // The same team, renamed and stored again; the row must keep its tick and expansion.
        QVERIFY(db->getTeam(team, teamNord));
        team.setName(QStringLiteral("Nord Eins"));
        QVERIFY(db->updateTeam(team));
        row = listing.findItem(teamNord);
        QVERIFY(row);
        QCOMPARE(row->text(0), QStringLiteral("Nord Eins"));
        QCOMPARE(row->checkState(0), Qt::Checked);
        QVERIFY(row->isExpanded());
        // The player rows span the columns because the team row is open.
        for (int i = 0; i < row->childCount(); ++i)
            QVERIFY(row->child(i)->isFirstColumnSpanned());
        // The selection label counts ticked rows, here the one ticked team.
        QVERIFY(listing.selectionLabelWidget()->text().startsWith(QStringLiteral("1 Teams")));

        // All players move to the other club: the team leaves the filtered rows.
        for (int id : { nord.at(0), nord.at(1), nord.at(2) }) {
            Athlete athlete;
            QVERIFY(db->getAthlete(athlete, id));
            athlete.clubId = clubSued;
            QVERIFY(db->updateAthlete(athlete));
        }
        QVERIFY(db->updateTeam(team));
        QVERIFY(!listing.findItem(teamNord));
        QVERIFY(listing.selectionLabelWidget()->text().startsWith(QStringLiteral("0 Teams")));

        // A new team of the club appears, one of another club does not.
        const int added = storeTeam(QStringLiteral("Süd 1"), { sued.at(0), sued.at(1) });
        QVERIFY(!listing.findItem(added));
        listing.setSingleClub(clubSued);
        QVERIFY(listing.findItem(added));
    }

    void playerStoredElsewhereRenewsHisTeamsRows()
    {
        // A player renamed and moved to the filtered club in his own
        // editor: his teams' rows show him and the filter takes them in.
        TeskTeamListing listing(nullptr, db.get());
        listing.setSingleClub(clubSued);
        // Under the Südheim filter only Nord-Süd shows, through Dora.
        QCOMPARE(names(listing), QStringList { "Nord-Süd" });
        listing.findItem(teamMixed)->setCheckState(0, Qt::Checked);

        Athlete player;
        QVERIFY(db->getAthlete(player, nord.at(0)));
        // Anna plays in both Nord 1 and Nord-Süd; renaming her and moving her club is stored
        // through updateAthlete alone.
        player.setFirstName(QStringLiteral("Anja"));
        player.clubId = clubSued;
        QVERIFY(db->updateAthlete(player));
        // Nord 1 now has a Südheim regular, so it joins the filtered rows.
        QCOMPARE(names(listing), (QStringList { "Nord 1", "Nord-Süd" }));
        QTreeWidgetItem* row = listing.findItem(teamNord);
        QStringList players;
        for (int i = 0; i < row->childCount(); ++i)
            players << row->child(i)->text(0);
        QCOMPARE(players, (QStringList { "Anja Spieler", "Bert Spieler", "( Carl Spieler )" }));
        row = listing.findItem(teamMixed);
        // Anna is the first regular of Nord-Süd, so its first child now shows her new name, and
        // the tick on that row survives.
        QCOMPARE(row->child(0)->text(0), QStringLiteral("Anja Spieler"));
        QCOMPARE(row->checkState(0), Qt::Checked);
    }

    void personStoredRenewsOnlyHisTeamsRowsWithoutReadingTeams()
    {
        // Bert plays in "Nord 1" alone: only his player row takes his new
        // name, in place, and no statement reads the teams to find his.
        TeskTeamListing listing(nullptr, db.get());
        QTreeWidgetItem* mixed = listing.findItem(teamMixed);
        QTreeWidgetItem* mixedPlayer = mixed->child(0);
        QTreeWidgetItem* empty = listing.findItem(teamEmpty);
        // Child 1 of Nord 1 is Bert, its second regular.
        QTreeWidgetItem* his = listing.findItem(teamNord);
        QTreeWidgetItem* hisPlayer = his->child(1);
        his->setCheckState(0, Qt::Checked);
        his->setExpanded(true);
        QStringList statements;
        // Every statement is recorded here, not only SELECTs.
        db->setStatementHook([&statements](const QString& sql) { statements << sql; });
        // Clears the hook when the function ends, so the lambda never writes to the list after the
        // list is gone.
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
        Athlete bert;
        QVERIFY(db->getAthlete(bert, nord.at(1)));
        bert.setFirstName(QStringLiteral("Bernd"));
        QVERIFY(db->updateAthlete(bert));
        QStringList teamReads;
        // Any statement that names TeskTeams counts, which is a wider check than the SELECT filter
        // of hookTeamReads.
        for (const QString& sql : qAsConst(statements)) {
            if (sql.contains(QLatin1String("TeskTeams"), Qt::CaseInsensitive))
                teamReads << sql;
        }
        QVERIFY2(teamReads.isEmpty(), qPrintable(teamReads.join(QLatin1Char('\n'))));
        // Pointer equality shows that the other teams' rows and child rows were left as they were,
        // not rebuilt.
        QCOMPARE(listing.findItem(teamMixed), mixed);
        QCOMPARE(mixed->child(0), mixedPlayer);
        QCOMPARE(listing.findItem(teamEmpty), empty);
        QTreeWidgetItem* row = listing.findItem(teamNord);
        QCOMPARE(row, his);
        QCOMPARE(row->checkState(0), Qt::Checked);
        QCOMPARE(row->childCount(), 3);
        // The same child item now carries the new name, so it was changed in place and still spans
        // the columns.
        QCOMPARE(row->child(1), hisPlayer);
        QCOMPARE(row->child(1)->text(0), QStringLiteral("Bernd Spieler"));
        QVERIFY(row->child(1)->isFirstColumnSpanned());
    }

    // Every row's texts, its players' under it, in the order of the ids.
    static QStringList shownRows(const TeskTeamListing& listing)
    {
        // Prefixes each row with its Qt::UserRole data in column 0 and sorts the strings. Sorting
        // is by text, so a prefix "10:" comes before "2:"; this is fine for comparing two
        // listings.
        QStringList out;
        const QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree->topLevelItem(i);
            QString text = row->data(0, Qt::UserRole).toString() + QLatin1Char(':') + row->text(0)
                + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
            for (int p = 0; p < row->childCount(); ++p)
                text += QLatin1Char('|') + row->child(p)->text(0);
            out << text;
        }
        out.sort();
        return out;
    }

    // A person stored after the listing filled reaches each of his teams
    // as they now are, and the listing equals one filled afresh: teams
    // stored or changed after the fill, a regular and a substitute, the
    // club filter, whose rows a player's move takes in or out.
    void personStoredShowsAsAFreshListing_data()
    {
        // The test picks its step by comparing these strings exactly.
        QTest::addColumn<QString>("step");
        // 0 means no filter.
        QTest::addColumn<int>("filter"); // 1 Nordstadt, 2 Südheim
        QTest::newRow("regular renamed") << "rename Bert" << 0;
        QTest::newRow("substitute renamed") << "rename Dora" << 0;
        QTest::newRow("in a team stored later") << "new team, rename Emil" << 0;
        QTest::newRow("out of a team changed later") << "Bert leaves, rename Bert" << 0;
        QTest::newRow("filtered, renamed") << "rename Bert" << 1;
        QTest::newRow("filtered, moved in") << "Anna to Südheim" << 2;
        QTest::newRow("filtered, moved out") << "Dora to Nordstadt" << 2;
    }

    void personStoredShowsAsAFreshListing()
    {
        QFETCH(QString, step);
        QFETCH(int, filter);
        // Same mapping as in the club filter test, with 0 for no filter.
        const int club = filter == 1 ? clubNord : filter == 2 ? clubSued : 0;
        TeskTeamListing listing(nullptr, db.get());
        listing.setSingleClub(club);
        // QVERIFY inside this lambda returns from the lambda only, so after a failed check the
        // test goes on, with the failure already recorded.
        const auto store = [this](int id, const std::function<void(Athlete&)>& change) {
            Athlete person;
            QVERIFY(db->getAthlete(person, id));
            change(person);
            QVERIFY(db->updateAthlete(person));
        };
        // Appends "x" to the first name, so Bert becomes "Bertx" and his row reads "Bertx
        // Spieler".
        const auto rename = [](Athlete& person) { person.setFirstName(person.firstName + QStringLiteral("x")); };
        QString shown;
        if (step == QLatin1String("rename Bert")) {
            store(nord.at(1), rename);
            shown = QStringLiteral("Bertx Spieler");
        } else if (step == QLatin1String("rename Dora")) {
            store(sued.at(0), rename);
            // Dora is a substitute in Nord-Süd, so her renamed row is in parentheses.
            shown = QStringLiteral("( Dorax Spieler )");
        } else if (step == QLatin1String("new team, rename Emil")) {
            // The team is stored after the listing has filled, so the rename must reach a row the
            // listing added later.
            QVERIFY(storeTeam(QStringLiteral("Neu"), {sued.at(1)}) > 0);
            store(sued.at(1), rename);
            shown = QStringLiteral("Emilx Spieler");
        } else if (step == QLatin1String("Bert leaves, rename Bert")) {
            TeskTeamData team;
            QVERIFY(db->getTeam(team, teamNord));
            team.regulars.removeAll(nord.at(1));
            QVERIFY(db->updateTeam(team));
            store(nord.at(1), rename);
        } else if (step == QLatin1String("Anna to Südheim")) {
            // Under the Südheim filter, Nord 1 enters because Anna is its regular.
            store(nord.at(0), [this](Athlete& person) { person.clubId = clubSued; });
        } else if (step == QLatin1String("Dora to Nordstadt")) {
            // Under the Südheim filter, Nord-Süd leaves because Dora was its only Südheim player.
            store(sued.at(0), [this](Athlete& person) { person.clubId = clubNord; });
        }
        // Filled after all changes, with the same filter, as the reference.
        TeskTeamListing fresh(nullptr, db.get());
        fresh.setSingleClub(club);
        QCOMPARE(shownRows(listing), shownRows(fresh));
        // This extra check catches the case where both listings would lack the new name.
        if (!shown.isEmpty())
            QVERIFY2(shownRows(listing).join(QLatin1Char('|')).contains(shown), qPrintable(shown));
    }

    void fillSortsOnceWithOpenTeamsPlayerRowsSpanned_data()
    {
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("ascending") << Qt::AscendingOrder;
        QTest::newRow("descending") << Qt::DescendingOrder;
    }

    // The player rows of a team shown open span the columns; those of a
    // closed team, which nobody sees, are not tracked by the tree.
    void fillSortsOnceWithOpenTeamsPlayerRowsSpanned()
    {
        // The tree sort is set before reload, so the fill itself must produce the order.
        QFETCH(Qt::SortOrder, order);
        // Stored out of the order of their names.
        for (const QString& name : {QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Mitte")})
            QVERIFY(storeTeam(name, {sued.at(1), sued.at(0)}, {nord.at(1)}) > 0);
        TeskTeamListing listing(nullptr, db.get());
        QTreeWidget* tree = listing.treeWidget();
        tree->sortByColumn(0, order);
        listing.reload();
        QStringList shown;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown << tree->topLevelItem(i)->text(0);
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end(), [order](const QString& a, const QString& b) {
            return order == Qt::AscendingOrder ? a < b : b < a;
        });
        QCOMPARE(shown, sorted);
        // Six rows: the three teams from init plus the three stored here.
        QCOMPARE(shown.size(), 6);
        QVERIFY(sortsRows(tree) && tree->header()->isSortIndicatorShown());
        QTreeWidgetItem* zeta = tree->findItems(QStringLiteral("Zeta"), Qt::MatchExactly).value(0);
        QVERIFY(zeta);
        // Returns true when no team row spans and a player row spans exactly when its team is
        // open; open == nullptr means no team is open.
        const auto spanned = [tree](QTreeWidgetItem* open) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = tree->topLevelItem(i);
                if (row->isFirstColumnSpanned())
                    return false;
                for (int p = 0; p < row->childCount(); ++p) {
                    if (row->child(p)->isFirstColumnSpanned() != (row == open))
                        return false;
                }
            }
            return true;
        };
        QVERIFY(spanned(nullptr));
        // Opening a team spans its player rows, and closing it takes the span away again.
        zeta->setExpanded(true);
        QVERIFY(spanned(zeta));
        zeta->setExpanded(false);
        QVERIFY(spanned(nullptr));
        // The players keep their order whichever way the teams sort.
        QCOMPARE(zeta->child(0)->text(0), QStringLiteral("Emil Spieler"));
        QCOMPARE(zeta->child(2)->text(0), QStringLiteral("( Bert Spieler )"));
    }

    // A team stored, added or removed with the listing open costs its own
    // row: no other row is read (not even for the count of ticked rows),
    // no statement reads the teams or persons beyond those of that team.
    void teamChangeReadsNoOtherRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("stored") << "stored";
        // The name "Zett" sorts after every other team, so the row must change its place.
        QTest::newRow("stored, moving past") << "moved";
        QTest::newRow("added") << "added";
        QTest::newRow("removed") << "removed";
    }

    void teamChangeReadsNoOtherRow()
    {
        QFETCH(QString, change);
        // What runs once the change is announced: heard before the listing
        // hears it.
        bool announced = false;
        QObject hearing;
        // Connected before the listing exists, so Qt calls this slot before any slot the listing
        // connects to the same signal. Only removal sets the flag.
        connect(db.get(), &TeskDB::signalTeamRemoved, &hearing, [&announced] { announced = true; });
        TeskTeamListing listing(nullptr, db.get());
        QTreeWidget* tree = listing.treeWidget();
        // The team without players shown by a probe in its place, ticked.
        QTreeWidgetItem* shown = listing.findItem(teamEmpty);
        QVERIFY(shown);
        const int at = tree->indexOfTopLevelItem(shown);
        // The empty team's row is replaced at its own index by a probe row and ticked; the probe's
        // reads counter must stay 0 through the change.
        auto* probe = new testsupport::ProbeRow(*shown);
        // Deleting a QTreeWidgetItem takes it out of its tree.
        delete shown;
        tree->insertTopLevelItem(at, probe);
        probe->setCheckState(0, Qt::Checked);
        // Lets pending events run before statements and reads are counted.
        QCoreApplication::processEvents();
        // The listing finds the probe by its team id, so it counts as that team's row.
        QCOMPARE(listing.findItem(teamEmpty), probe);
        QStringList statements;
        QStringList afterAnnouncement;
        // Records every statement; those that run after the removal signal are also kept apart.
        db->setStatementHook([&](const QString& sql) {
            statements << sql;
            if (announced)
                afterAnnouncement << sql;
        });
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
        // Clears the reads made while setting up, so only the change is counted.
        probe->reads = 0;
        // A team stored keeps its row; one that sorts elsewhere now is
        // taken out and put in at its place, where the tree's own sort would
        // announce a new layout and lay out every row.
        QTreeWidgetItem* nordRow = listing.findItem(teamNord);
        QSignalSpy inserted(tree->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(tree->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy laidOut(tree->model(), &QAbstractItemModel::layoutChanged);

        TeskTeamData team;
        QVERIFY(db->getTeam(team, teamNord));
        // Three rows to start with, four after one is added, two after one is removed.
        int rows = 3;
        if (change == QLatin1String("stored")) {
            team.setName(QStringLiteral("Nord 1a"));
            QVERIFY(db->updateTeam(team));
        } else if (change == QLatin1String("moved")) {
            team.setName(QStringLiteral("Zett"));
            QVERIFY(db->updateTeam(team));
        } else if (change == QLatin1String("added")) {
            QVERIFY(storeTeam(QStringLiteral("Neu"), {sued.at(1)}) > 0);
            rows = 4;
        } else {
            QVERIFY(db->removeTeam(teamMixed));
            rows = 2;
        }
        // The rows of the teams changed looked up, as the next change does.
        listing.findItem(teamNord);
        listing.findItem(teamMixed);
        QCOMPARE(probe->reads, 0);
        QStringList wholeReads;
        for (const QString& sql : qAsConst(statements)) {
            // A statement naming TeskTeams or sportler with no WHERE reads the whole table.
            const bool reads = sql.contains(QLatin1String("FROM TeskTeams"), Qt::CaseInsensitive)
                || sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive);
            if (reads && !sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
                wholeReads << sql;
        }
        QVERIFY2(wholeReads.isEmpty(), qPrintable(wholeReads.join(QLatin1Char('\n'))));
        // A removed team's row goes without asking the file for it.
        QVERIFY2(afterAnnouncement.isEmpty(), qPrintable(afterAnnouncement.join(QLatin1Char('\n'))));
        // The row count after the change must match the change made.
        QCOMPARE(tree->topLevelItemCount(), rows);
        QCOMPARE(listing.findItem(teamEmpty), probe);
        const bool kept = change == QLatin1String("stored") || change == QLatin1String("moved");
        // For a stored team, the very same item stays, even when it moves.
        if (kept)
            QCOMPARE(listing.findItem(teamNord), nordRow);
        // Only "stored" and "moved" rename the team; in the other cases team.name is still "Nord
        // 1".
        QCOMPARE(listing.findItem(teamNord)->text(0), team.name);
        QStringList order;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            order << tree->topLevelItem(i)->text(0);
        QStringList sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Rows stay in ascending name order after the change.
        QCOMPARE(order, sorted);
        const bool moved = change == QLatin1String("moved");
        // A move is one removal and one insertion, and no case may announce a layout change.
        QCOMPARE(inserted.count(), change == QLatin1String("added") || moved ? 1 : 0);
        QCOMPARE(removed.count(), change == QLatin1String("removed") || moved ? 1 : 0);
        QCOMPARE(laidOut.count(), 0);
        // The ticked probe still counts as the one ticked team.
        QVERIFY(listing.selectionLabelWidget()->text().startsWith(QStringLiteral("1 Teams")));
    }

    // A team stored with the listing open is taken as the file then holds
    // it, without reading it back (nor its players, who are the same);
    // where that is not known without a read (a row written over in the
    // same transaction), it is read. The rows always equal a fresh
    // listing's.
    void storedTeamTakenAsTheFileHoldsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("extraRegulars");
        QTest::addColumn<QString>("overwrite");
        QTest::addColumn<bool>("readsIt");
        QTest::newRow("renamed") << "Nord Eins" << false << QString() << false;
        // A name with quotes, an ampersand, a semicolon and a backslash, stored without a read.
        QTest::newRow("a text the store changes") << "Nord \"1\" & Co; A\\B" << false << QString() << false;
        // Eight ids with repeats as regulars; the listing must read the team back.
        QTest::newRow("more regulars than the table keeps") << "Nord 8" << true << QString() << true;
        // The name is written over with raw SQL after the store, within the same transaction.
        QTest::newRow("written over in the same transaction") << "Nord Eins" << false << "Anders" << true;
        // The store is rolled back to a savepoint, so the file keeps the earlier name.
        QTest::newRow("taken back to a savepoint") << "Nord Eins" << false << "*undone*" << true;
        // A read takes the columns by their places.
        QTest::newRow("a team table with its columns in another order") << "Nord Eins" << false
                                                                        << "*columns in another order*" << true;
    }

    void storedTeamTakenAsTheFileHoldsIt()
    {
        QFETCH(QString, name);
        QFETCH(bool, extraRegulars);
        QFETCH(QString, overwrite);
        QFETCH(bool, readsIt);
        // Only this case rebuilds the team table before the listing opens.
        const bool reordered = overwrite == QLatin1String("*columns in another order*");
        if (reordered) {
            // The name and the class in each other's places; the rows as
            // they were, column by column.
            const QString columns = QStringLiteral("ID,s0,s1,s2,s3,s4,s5,s6,r1,r2,class,Diszi,ak,Name,r3,r4");
            QVERIFY(db->exec("CREATE TABLE umgestellt ( ID INTEGER PRIMARY KEY,s0 INTEGER,s1 INTEGER,s2 INTEGER,"
                             "s3 INTEGER,s4 INTEGER,s5 INTEGER,s6 INTEGER,r1 INTEGER,r2 INTEGER,class VARCHAR(32),"
                             "Diszi INTEGER,ak INTEGER,Name VARCHAR(32),r3 INTEGER,r4 INTEGER );"));
            // Copies the rows, drops the old table and renames the copy, so TeskTeams ends with
            // its columns in the new order.
            QVERIFY(db->exec(QStringLiteral("INSERT INTO umgestellt ( %1 ) SELECT %1 FROM TeskTeams;").arg(columns)));
            QVERIFY(db->exec("DROP TABLE TeskTeams;"));
            QVERIFY(db->exec("ALTER TABLE umgestellt RENAME TO TeskTeams;"));
        }
        TeskTeamListing listing(nullptr, db.get());
        TeskTeamData team;
        QVERIFY(db->getTeam(team, teamNord));
        team.setName(name);
        if (extraRegulars)
            team.regulars = {nord.at(0), nord.at(1), nord.at(2), sued.at(0), sued.at(1), nord.at(0), nord.at(1),
                             nord.at(2)};
        QStringList reads;
        // Counts only SELECTs from the team or person tables.
        db->setStatementHook([&reads](const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                && (sql.contains(QLatin1String("FROM TeskTeams"), Qt::CaseInsensitive)
                    || sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive)))
                reads << sql;
        });
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
        // A plain store for the simple cases and for the rebuilt table; the other cases run inside
        // one transaction.
        if (overwrite.isEmpty() || reordered) {
            QVERIFY(db->updateTeam(team));
        } else {
            TransactionGuard guard(db.get());
            if (overwrite == QLatin1String("*undone*"))
                QVERIFY(db->exec("SAVEPOINT vorher;"));
            QVERIFY(db->updateTeam(team));
            if (overwrite == QLatin1String("*undone*")) {
                // Undoes the store, so the file holds the name from before it.
                QVERIFY(db->exec("ROLLBACK TO SAVEPOINT vorher; RELEASE SAVEPOINT vorher;"));
            } else {
                // Binds the new name and the team id in the order of the placeholders.
                QVERIFY(db->exec(QStringLiteral("UPDATE TeskTeams SET Name = ? WHERE ID = ?;"), {overwrite, teamNord}));
            }
            QVERIFY(guard.commit());
        }
        // Cleared before the fresh listing, so its own fill is not counted as a read.
        db->setStatementHook(nullptr);
        // A read happens exactly when the data row expects one.
        QCOMPARE(!reads.isEmpty(), readsIt);
        TeskTeamListing fresh(nullptr, db.get());
        // In every case the open listing must equal one filled afterwards.
        QCOMPARE(shown(listing), shown(fresh));
    }

    // Several teams stored or removed together (an import, a deletion of
    // many) reach the listing as one batch: it takes them once, as the
    // batch ends, not record by record.
    // A team removed on its own leaves nothing the listing keeps of it: a
    // later change of one of its players reads no team.
    void removedTeamForgottenWithItsPlayers()
    {
        TeskTeamListing listing(nullptr, db.get());
        QVERIFY(listing.findItem(teamNord));
        // Removing the team through the database takes its row out of the open listing.
        QVERIFY(db->removeTeam(teamNord));
        QVERIFY(!listing.findItem(teamNord));
        QStringList teamReads;
        hookTeamReads(teamReads);
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
        // Bert plays in the removed team only.
        Athlete bert;
        QVERIFY(db->getAthlete(bert, nord.at(1)));
        bert.setFirstName(QStringLiteral("Umbenannt"));
        QVERIFY(db->updateAthlete(bert));
        QVERIFY2(teamReads.isEmpty(), qPrintable(teamReads.join(QLatin1Char('\n'))));
    }

    // A batch taken in parts: every listing takes each part's records as
    // stored, also those it held in later parts.
    void batchInPartsKeepsEveryPartsRecords()
    {
        // Both listings stay open during the batch, so both take its records.
        TeskTeamListing teams(nullptr, db.get());
        TeskCompetitionListing competitions(nullptr, db.get(), TeskCompetitionListing::Preparation);
        testsupport::RecordingPrompt prompt;
        {
            TransactionGuard guard(db.get());
            // 1000 teams and 150 competitions in one transaction, all competitions naming teamNord
            // in slot 1.
            for (int i = 0; i < 1000; ++i)
                QVERIFY(storeTeam(QStringLiteral("Team %1").arg(i), {sued.at(i % 2)}) > 0);
            // More than one part of a window's records.
            for (int i = 0; i < 150; ++i)
                QVERIFY(storeCompetition(QStringLiteral("Turnier %1").arg(i, 3, 10, QLatin1Char('0')),
                                         TeskCompetitionListing::Preparation, teamNord)
                        > 0);
            QVERIFY(guard.commit());
        }
        // More than one progress step shows that the batch was taken in parts.
        QVERIFY(prompt.progressSteps() > 1);
        TeskCompetitionListing fresh(nullptr, db.get(), TeskCompetitionListing::Preparation);
        // The fresh listing shows all 150 competitions, and the listing that was open during the
        // batch must show the same rows.
        QCOMPARE(fresh.treeWidget()->topLevelItemCount(), 150);
        QCOMPARE(shown(competitions), shown(fresh));
    }

    void batchTakenOnce_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::newRow("stored in one transaction") << "stored";
        QTest::newRow("removed in one transaction") << "removed";
        QTest::newRow("deleted from the listing") << "deleted";
    }

    void batchTakenOnce()
    {
        QFETCH(QString, batch);
        TeskTeamListing listing(nullptr, db.get());
        QTreeWidget* tree = listing.treeWidget();
        listing.findItem(teamMixed)->setCheckState(0, Qt::Checked);
        // The rows as each record's signal has reached the listing.
        QList<int> shownAtSignal;
        // Records the row count each time a team is stored or removed; the counts must stay at 3,
        // so rows do not change record by record.
        const auto look = [&shownAtSignal, tree] { shownAtSignal << tree->topLevelItemCount(); };
        connect(db.get(), &TeskDB::signalTeamChanged, &listing, look);
        connect(db.get(), &TeskDB::signalTeamRemoved, &listing, look);
        QStringList expected;
        if (batch == QLatin1String("stored")) {
            TransactionGuard guard(db.get());
            for (const QString& name : {QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Mitte")})
                QVERIFY(storeTeam(name, {sued.at(1)}) > 0);
            // The batch's teams and players are read together, not one by one.
            QStringList teamReads;
            QStringList playerReads;
            // Installed after the three stores but before commit, so it counts only what runs as
            // the batch ends: one team read and one player read.
            db->setStatementHook([&teamReads, &playerReads](const QString& sql) {
                if (sql.contains(QLatin1String("FROM TeskTeams"), Qt::CaseInsensitive))
                    teamReads << sql;
                if (sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive))
                    playerReads << sql;
            });
            const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
            QVERIFY(guard.commit());
            QCOMPARE(teamReads.size(), 1);
            QCOMPARE(playerReads.size(), 1);
            // In ascending order, the three new teams placed among the three from init.
            expected = QStringList{"Alpha", "Mitte", "Nord 1", "Nord-Süd", "Ohne Spieler", "Zeta"};
        } else if (batch == QLatin1String("removed")) {
            TransactionGuard guard(db.get());
            // Removes Nord 1 and the team without players, leaving only Nord-Süd.
            QVERIFY(db->removeTeam(teamNord));
            QVERIFY(db->removeTeam(teamEmpty));
            // The removed teams' rows go without asking the file for them.
            QStringList teamReads;
            hookTeamReads(teamReads);
            const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
            QVERIFY(guard.commit());
            QVERIFY2(teamReads.isEmpty(), qPrintable(teamReads.join(QLatin1Char('\n'))));
            expected = QStringList{"Nord-Süd"};
        } else {
            // Ticks the two teams to delete and unticks Nord-Süd, then answers Yes to the
            // question.
            listing.findItem(teamNord)->setCheckState(0, Qt::Checked);
            listing.findItem(teamEmpty)->setCheckState(0, Qt::Checked);
            listing.findItem(teamMixed)->setCheckState(0, Qt::Unchecked);
            DialogAnswerer answerer;
            answerer.answer(QMessageBox::Yes);
            listing.delSelected();
            expected = QStringList{"Nord-Süd"};
        }
        // Three signals for three stores, two for two removals, each seen while the tree still had
        // 3 rows.
        const QList<int> unchanged = batch == QLatin1String("stored") ? QList<int>{3, 3, 3} : QList<int>{3, 3};
        QCOMPARE(shownAtSignal, unchanged);
        QStringList shown;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown << tree->topLevelItem(i)->text(0);
        QCOMPARE(shown, expected);
        // In the deleted case the ticks were on the deleted rows and Nord-Süd was unticked, so 0
        // rows remain ticked.
        const bool ticked = batch != QLatin1String("deleted");
        QVERIFY(listing.selectionLabelWidget()->text().startsWith(ticked ? QStringLiteral("1 Teams")
                                                                          : QStringLiteral("0 Teams")));
    }

    // A batch of many records is taken in parts, with one progress for the
    // windows (shown after half a second); a smaller one at once. A stop
    // asked for closes the progress: the rows still follow every record.
    void batchOfManyTakenWithProgress_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<bool>("progress");
        // The bound comes from BatchTaking; one record below it shows no progress, and at it a
        // progress appears.
        QTest::newRow("one below the bound") << BatchTaking::recordsWithProgress - 1 << 0 << false;
        QTest::newRow("at the bound") << BatchTaking::recordsWithProgress << 0 << true;
        // Asks the prompt to cancel at step 2; the rows must still take every record.
        QTest::newRow("at the bound, stopped") << BatchTaking::recordsWithProgress << 2 << true;
    }

    void batchOfManyTakenWithProgress()
    {
        QFETCH(int, teams);
        QFETCH(int, stopAt);
        QFETCH(bool, progress);
        TeskTeamListing listing(nullptr, db.get());
        // Records each progress shown instead of displaying it.
        testsupport::RecordingPrompt prompt;
        if (stopAt > 0)
            prompt.cancelProgressAtStep(stopAt);
        {
            TransactionGuard guard(db.get());
            for (int i = 0; i < teams; ++i)
                QVERIFY(storeTeam(QStringLiteral("Team %1").arg(i), {sued.at(i % 2)}) > 0);
            QVERIFY(guard.commit());
        }
        // The expected progress as recorded: title, '|', text.
        const QString shownProgress = QStringLiteral("Geöffnete Fenster|Die geöffneten Fenster übernehmen die Änderungen.");
        QCOMPARE(prompt.progressSeen(), progress ? QStringList{shownProgress} : QStringList());
        if (progress) {
            QVERIFY(prompt.progressSteps() > 1);
            // Steps must be recorded in order.
            QVERIFY(prompt.progressInOrder());
        }
        TeskTeamListing fresh(nullptr, db.get());
        // Every stored team plus the three from init, also when the progress was stopped.
        QCOMPARE(listing.treeWidget()->topLevelItemCount(), teams + 3);
        QCOMPARE(shown(listing), shown(fresh));
    }

    void deletionRefusedWhileCompetitionsNameTheTeam_data()
    {
        QTest::addColumn<bool>("withCurrent");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("details");
        // The detail text lists the competitions under "activ" and "andere".
        QTest::newRow("current and prepared")
            << true << "Das Team ist in aktiven Wettbewerben enthalten."
            << "Das Team ist in <b>2 Wettbewerben</b> enthalten."
            << "activ:\n  *  Pokal aktuell \n\nandere:\n  *  Liga beendet";
        QTest::newRow("finished only")
            << false << "Das Team ist noch in gespeicherten Wettbewerben enthalten."
            << "Das Team ist in <b>1 Wettbewerben</b> enthalten."
            << "activ: \n\nandere:\n  *  Liga beendet";
    }

    void deletionRefusedWhileCompetitionsNameTheTeam()
    {
        QFETCH(bool, withCurrent);
        QFETCH(QString, reason);
        QFETCH(QString, count);
        QFETCH(QString, details);
        // The state 3 competition is only stored in the first data row; the state 4 one is stored
        // in both.
        if (withCurrent)
            QVERIFY(storeCompetition(QStringLiteral("Pokal aktuell"), 3, teamNord) > 0);
        QVERIFY(storeCompetition(QStringLiteral("Liga beendet"), 4, teamNord) > 0);
        TeskTeamListing listing(nullptr, db.get());
        listing.findItem(teamNord)->setCheckState(0, Qt::Checked);

        DialogAnswerer answerer;
        // The first dialog, the delete question, is answered Yes.
        answerer.answer(QMessageBox::Yes);
        QString shownDetails;
        QString text;
        // The next dialog must be a warning box; its text and details are kept, and Ok closes it.
        answerer.handleNext([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            text = box->text();
            shownDetails = box->detailedText();
            QCOMPARE(box->icon(), QMessageBox::Warning);
            box->button(QMessageBox::Ok)->click();
        });
        listing.delSelected();
        QCOMPARE(answerer.pending(), 0);
        // Two dialogs in all: the question, then the refusal.
        QCOMPARE(answerer.seen().size(), 2);
        QVERIFY2(text.startsWith(QStringLiteral("Löschen nicht möglich:<br>") + reason), qPrintable(text));
        QVERIFY2(text.contains(count), qPrintable(text));
        QCOMPARE(shownDetails, details);
        TeskTeamData still;
        // The team is still in the file and its row is still in the listing.
        QVERIFY(db->getTeam(still, teamNord));
        QVERIFY(listing.findItem(teamNord));
    }

    void teamOfNoCompetitionIsDeletedAfterOneQuestion()
    {
        // The competition names the other team, so Nord 1 is in none and is deleted after the one
        // question.
        QVERIFY(storeCompetition(QStringLiteral("Liga beendet"), 4, teamMixed) > 0);
        TeskTeamListing listing(nullptr, db.get());
        listing.findItem(teamNord)->setCheckState(0, Qt::Checked);
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        listing.delSelected();
        // The recorded question is empty title, '|', then the text.
        QCOMPARE(answerer.seen(), QStringList { "|Sollen die ausgewählten Einträge gelöscht werden ?" });
        TeskTeamData gone;
        QVERIFY(!db->getTeam(gone, teamNord));
        QVERIFY(!listing.findItem(teamNord));
        // Nord 1's row is gone and the other two teams remain.
        QCOMPARE(names(listing), (QStringList { "Nord-Süd", "Ohne Spieler" }));
    }
};

// testsupport::runTest runs the test functions of this class.
int main(int argc, char** argv) { return testsupport::runTest<TestTeamListing>(argc, argv); }
#include "test_teamlisting.moc"
