// A result typed into a group's match table reaches the group's ranking
// table from memory: the owner takes it into the match, refills the row,
// ranks the group and refills the ranking table, and the database sees not
// a single statement on the way (team names and logos come from the cache).
// The same holds through the group panels, whose host and venue choosers
// are read only when clubs, teams or venues change.

#include "dialoganswerer.h"
#include "matchtablefixture.h"
#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "competition/tesklocationdata.h"
#include "widgets/gemodbselector.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskrankingtable.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

// Each test opens its own database through matchtable::openDb and keeps a DialogAnswerer alive for
// its whole run.
class TestTypedResult : public QObject
{
    Q_OBJECT

private slots:
    void typedResultRanksWithoutDatabase();
    void typedResultInGroupPanelsReadsNothing_data();
    void typedResultInGroupPanelsReadsNothing();
    void storedPersonRereadsOnlyTheHostsOfHisTeams_data();
    void storedPersonRereadsOnlyTheHostsOfHisTeams();
};

namespace {

// The panel's venue chooser: the selector whose entries hold venueId.
GemoDBSelector* venueChooser(QWidget* panel, int venueId)
{
    for (GemoDBSelector* selector : panel->findChildren<GemoDBSelector*>()) {
        for (const GemoDBString& entry : selector->entryList()) {
            // The venue must be listed and also be the selected entry; a selector that merely
            // lists it does not count.
            if (entry.id == venueId && selector->currentId() == venueId)
                return selector;
        }
    }
    return nullptr;
}

// The panel's host chooser: the selector that offers the clubs.
GemoDBSelector* hostChooser(QWidget* panel)
{
    for (GemoDBSelector* selector : panel->findChildren<GemoDBSelector*>()) {
        for (const GemoDBString& entry : selector->entryList()) {
            // Every club in these tests is named "Verein …", so the first selector with such an
            // entry is taken as the host chooser.
            if (entry.text.startsWith(QLatin1String("Verein")))
                return selector;
        }
    }
    return nullptr;
}

QStringList entryTexts(const GemoDBSelector* selector)
{
    QStringList out;
    // Keeps the selector's order.
    for (const GemoDBString& entry : selector->entryList())
        out << entry.text;
    return out;
}

} // namespace

void TestTypedResult::storedPersonRereadsOnlyTheHostsOfHisTeams_data()
{
    QTest::addColumn<bool>("allLocations");
    // false lists only the clubs of the group's teams as hosts; true lists every club.
    QTest::newRow("hosts of the teams' clubs") << false;
    QTest::newRow("all hosts") << true;
}

// A person stored elsewhere changes a group's host list only where it shows
// the clubs of the group's teams and he plays in one of them: a person of
// no team has nothing read; a player moved to another club brings that club
// into his group's list.
void TestTypedResult::storedPersonRereadsOnlyTheHostsOfHisTeams()
{
    QFETCH(bool, allLocations);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    QList<int> players;
    // Three clubs, each with one player forming a one-player team, set as the competition's teams
    // 1 to 3.
    for (int slot = 1; slot <= 3; ++slot) {
        const QString name = QStringLiteral("Verein %1").arg(slot);
        const int club = appdb::addClub(*db, name);
        players << appdb::addAthlete(*db, QStringLiteral("A"), name, club);
        TeskTeamData team = appdb::makeTeam(name, 1, {players.last()});
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        competition.setTeamId(slot, id);
    }
    const int elsewhere = appdb::addClub(*db, QStringLiteral("Verein Woanders"));
    // A person in a club that has no team in the competition.
    const int loner = appdb::addAthlete(*db, QStringLiteral("B"), QStringLiteral("Ohne Team"), elsewhere);
    TeskMatchGroup group(QStringLiteral("Gruppe 1"));
    for (int m = 0; m < 3; ++m) {
        TeskMatch match(nullptr, m + 1);
        match.setCompetition(&competition);
        // Matches refer to competition teams by negated number: m = 0 gives -1 against -2, m = 1
        // gives -2 against -3, m = 2 gives -3 against -1.
        match.m_team1 = -(m + 1);
        match.m_team2 = -((m + 1) % 3 + 1);
        group.addMatch(match);
    }
    group.allLocations = allLocations;
    TeskMatchGroupEdit panel(nullptr, group, 1, TeskMatchGroupEdit::Current);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    GemoDBSelector* hosts = hostChooser(&panel);
    QVERIFY(hosts);
    // The outside club is listed only when all hosts are shown.
    QCOMPARE(entryTexts(hosts).contains(QStringLiteral("Verein Woanders")), allLocations);

    QStringList clubReads;
    // Records only statements that read from vereine, so other reads during the store do not
    // count.
    db->setStatementHook([&clubReads](const QString& sql) {
        if (sql.contains(QLatin1String("FROM vereine"), Qt::CaseInsensitive))
            clubReads << sql;
    });
    // Reads the person, moves him to the given club, renames him and stores him; any failing step
    // makes the result false.
    const auto store = [&db](int id, int club) {
        Athlete person;
        return db->getAthlete(person, id) && (person.clubId = club, person.setFirstName(QStringLiteral("Neu")))
               && db->updateAthlete(person);
    };
    // The loner plays in no team, so storing him must cause no read of vereine once pending events
    // have run.
    QVERIFY(store(loner, elsewhere));
    QCoreApplication::processEvents();
    QVERIFY2(clubReads.isEmpty(), qPrintable(clubReads.join(QLatin1Char('\n'))));

    // The only player of team 1 moves to the outside club.
    QVERIFY(store(players.at(0), elsewhere));
    QTRY_VERIFY(entryTexts(hosts).contains(QStringLiteral("Verein Woanders")));
    // Verein 1 now has no player in any team, so it stays listed only when all hosts are shown.
    QCOMPARE(entryTexts(hosts).contains(QStringLiteral("Verein 1")), allLocations);
    // With all hosts the list already held every club, so the move must cause no read of vereine.
    if (allLocations)
        QVERIFY2(clubReads.isEmpty(), qPrintable(clubReads.join(QLatin1Char('\n'))));
    // clubReads is destroyed before db, so the hook that refers to it is removed first.
    db->setStatementHook(nullptr);
}

void TestTypedResult::typedResultInGroupPanelsReadsNothing_data()
{
    QTest::addColumn<bool>("allLocations");
    QTest::newRow("hosts of the teams' clubs") << false;
    QTest::newRow("all hosts") << true;
}

// Two groups of a running competition, each with its venue, as the
// competition editor holds them: a typed result updates both panels.
void TestTypedResult::typedResultInGroupPanelsReadsNothing()
{
    QFETCH(bool, allLocations);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    QList<int> venues;
    // Six clubs with one-player teams; slots 1 and 4 also get a venue, so venues[0] belongs to
    // club 1 and venues[1] to club 4.
    for (int slot = 1; slot <= 6; ++slot) {
        const QString name = QStringLiteral("Verein %1").arg(slot);
        const int club = appdb::addClub(*db, name);
        TeskTeamData team = appdb::makeTeam(name, 1, { appdb::addAthlete(*db, QStringLiteral("A"), name, club) });
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        competition.setTeamId(slot, id);
        if (slot % 3 == 1) {
            TeskLocationData venue;
            venue.setName(QStringLiteral("Halle %1").arg(slot));
            venue.setCity(QStringLiteral("Stadt"));
            venue.setClub(club);
            const int venueId = db->insertLocation(venue);
            QVERIFY(venueId > 0);
            venues << venueId;
        }
    }
    std::vector<std::unique_ptr<TeskMatchGroupEdit>> panels;
    for (int g = 0; g < 2; ++g) {
        TeskMatchGroup group(QStringLiteral("Gruppe %1").arg(g + 1));
        // Group g uses teams 3g+1 to 3g+3; for g = 1, first is -4 and the matches are -4/-5, -5/-6
        // and -6/-4.
        const int first = -(3 * g + 1);
        for (int m = 0; m < 3; ++m) {
            TeskMatch match(nullptr, 3 * g + m + 1);
            match.setCompetition(&competition);
            match.m_team1 = first - m;
            match.m_team2 = first - (m + 1) % 3;
            group.addMatch(match);
        }
        group.location = venues.at(g);
        group.allLocations = allLocations;
        panels.push_back(std::make_unique<TeskMatchGroupEdit>(nullptr, group, 1, TeskMatchGroupEdit::Current));
    }
    // The competition editor updates every group after each result.
    for (const auto& panel : panels) {
        // Any panel's change makes every panel update, as the competition editor does.
        connect(panel.get(), &TeskMatchGroupEdit::matchesChanged, panel.get(), [&panels] {
            for (const auto& each : panels)
                each->updateMatches();
        });
    }
    TeskMatchGroupEdit* panel = panels.front().get();
    TeskMatchTable* table = panel->matches();
    panel->show();
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    // Each panel must have its group's venue selected before the result is typed.
    QVERIFY(venueChooser(panel, venues.at(0)));
    QVERIFY(venueChooser(panels.back().get(), venues.at(1)));

    QStringList statements;
    db->setStatementHook([&statements](const QString& sql) { statements << sql; });
    table->setCurrentCell(1, 2);
    // The first key opens the cell's line editor; the rest of "4:1" goes into it and Return
    // commits.
    QTest::keyClick(table, Qt::Key_4);
    QLineEdit* editor = table->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral(":1"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Row 1 is the group's second match, Verein 2 against Verein 3; spaces are dropped before
    // comparing.
    QTRY_COMPARE(panel->group().m_matchList.at(1).resultText(TeskMatch::EndRegular).remove(QLatin1Char(' ')),
                 QStringLiteral("4:1"));
    QCOMPARE(panel->ranking()->item(0, 0)->text(), QStringLiteral("Verein 2"));
    // Column 3 of the ranking shows goals as "4 : 1".
    QCOMPARE(panel->ranking()->item(0, 3)->text(), QStringLiteral("4 : 1"));
    // Lets queued updates of both panels run while the hook still records.
    QCoreApplication::processEvents();
    db->setStatementHook(nullptr);
    QVERIFY2(statements.isEmpty(), qPrintable(statements.join(QLatin1Char('\n'))));
    // Both panels keep their selected venue after the update.
    QVERIFY(venueChooser(panel, venues.at(0)));
    QVERIFY(venueChooser(panels.back().get(), venues.at(1)));

    // A venue renamed elsewhere reaches the chooser through its signal.
    TeskLocationData renamed;
    // The second group's venue is renamed through the database, not through a panel.
    QVERIFY(db->getLocation(renamed, venues.at(1)));
    renamed.setName(QStringLiteral("Neue Halle"));
    QVERIFY(db->updateLocation(renamed));
    QTRY_VERIFY(venueChooser(panels.back().get(), venues.at(1)));
    QTRY_COMPARE(venueChooser(panels.back().get(), venues.at(1))->currentEntryText(), QStringLiteral("Neue Halle"));
    // The rename changes the chooser's text but not the group's venue id.
    QCOMPARE(panels.back()->group().location, venues.at(1));
}

void TestTypedResult::typedResultRanksWithoutDatabase()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    const QStringList names { QStringLiteral("Kirchberg"), QStringLiteral("Oberhausen"),
                              QStringLiteral("Sangerhausen") };
    for (int slot = 1; slot <= names.size(); ++slot) {
        const int club = appdb::addClub(*db, names.at(slot - 1) + QStringLiteral(" e.V."));
        TeskTeamData team = appdb::makeTeam(names.at(slot - 1), 1,
                                            { appdb::addAthlete(*db, QStringLiteral("A"), names.at(slot - 1), club) });
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        competition.setTeamId(slot, id);
    }
    // Three teams play each other once, teams given by negated competition numbers.
    QList<TeskMatch*> matches { matchtable::newMatch(&competition, 1, -1, -2),
                                matchtable::newMatch(&competition, 2, -2, -3),
                                matchtable::newMatch(&competition, 3, -3, -1) };

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The table works on the list of match pointers owned by the test.
    auto* table = new TeskMatchTable(&matches, &window);
    auto* ranking = new TeskRankingTable(&window, 1);
    ranking->setPlanning(false);
    layout->addWidget(table);
    layout->addWidget(ranking);
    table->setEditable(true);

    // What the group panel does with a typed result.
    auto rankGroup = [&] {
        QList<TeskMatch> values;
        for (const TeskMatch* match : qAsConst(matches))
            values.append(*match);
        TeskMatchGroup group;
        group.setMatches(values);
        TeskRankingList list;
        group.ranking(list);
        ranking->setRanking(list);
    };
    // A typed result is taken into its match, the row is redrawn and the group ranked again.
    connect(table, &TeskMatchTable::resultInput, &window, [&](int row, const QString& text) {
        matches.at(row)->setResult(text, TeskMatch::EndRegular);
        table->update(row);
        rankGroup();
    });
    table->update(-1);
    rankGroup();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Before any result, Kirchberg ranks first.
    QCOMPARE(ranking->item(0, 0)->text(), names.at(0));

    QStringList statements;
    db->setStatementHook([&statements](const QString& sql) { statements << sql; });
    table->setCurrentCell(1, 2);
    QTest::keyClick(table, Qt::Key_4);
    QLineEdit* editor = table->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral(":1"));
    QTest::keyClick(editor, Qt::Key_Return);

    // Oberhausen won match 2 and leads the table with its goals.
    QTRY_COMPARE(ranking->item(0, 0)->text(), names.at(1));
    QCOMPARE(ranking->item(0, 3)->text(), QStringLiteral("4 : 1"));
    // The vertical header shows rank 1.
    QCOMPARE(ranking->verticalHeaderItem(0)->text(), QStringLiteral("1"));
    QCOMPARE(table->item(1, 2)->text().remove(QLatin1Char(' ')), QStringLiteral("4:1"));
    db->setStatementHook(nullptr);
    // The hook recorded nothing from typing to ranking.
    QVERIFY2(statements.isEmpty(), qPrintable(statements.join(QLatin1Char('\n'))));
    // The matches were created by newMatch and held as raw pointers, so the test deletes them.
    qDeleteAll(matches);
}

int main(int argc, char** argv) { return testsupport::runTest<TestTypedResult>(argc, argv); }
#include "test_typedresult.moc"
