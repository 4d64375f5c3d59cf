// The host choices of a match group's options panel follow the group's own
// teams: a store or removal of another team reads nothing and leaves them,
// one of the group's shows what a new panel shows.

#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"

#include "competition/teskdb.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodbstring.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchgroupoptions.h"
#include "widgets/gemodbselector.h"

#include <QScopeGuard>
#include <memory>

// Checks that a TeskMatchGroupOptions panel refreshes its host chooser only when a team of its own
// group changes. init builds a fresh database with three clubs, four players and two teams, of
// which only ownTeam belongs to the group's ranking. The panel gets the database and that ranking
// through callbacks. A statement hook records every SQL statement, so the test can tell the
// statements of the change from those the panel runs afterwards. The panel's host entries are then
// compared with those of a panel built after the change.
class TestMatchGroupOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Club ids are set in init, and each test gets a freshly opened database.
    int clubNord = 0;
    int clubSued = 0;
    int clubWest = 0;
    // Anna and Bert play for the Nordstadt club, Carl for Südheim and Dora for Weststadt.
    QList<int> players;
    int ownTeam = 0;
    int otherTeam = 0;

    int addPlayer(const QString& first, int club)
    {
        return appdb::addAthlete(*db, first, QStringLiteral("Spieler"), club);
    }

    int addTeam(const QString& name, const QList<int>& regulars)
    {
        TeskTeamData team = appdb::makeTeam(name, 1, regulars);
        return db->insertTeam(team);
    }

    // The ranking of the group: ownTeam alone.
    TeskRankingList ownRanking() const
    {
        // The group's ranking names only ownTeam, so otherTeam is outside the group.
        TeskRankingList ranking;
        TeskRanking entry;
        entry.teamId = ownTeam;
        ranking.append(entry);
        return ranking;
    }

    // A panel of the group that plays ownTeam, its choosers filled.
    std::unique_ptr<TeskMatchGroupOptions> panel(TeskMatchGroup& group)
    {
        // The panel reads the database and the ranking through the lambdas whenever it needs them,
        // rather than receiving them once.
        auto options = std::make_unique<TeskMatchGroupOptions>(
            nullptr, group, TeskMatchGroupEdit::Preparation, [this] { return db.get(); },
            [this] { return ownRanking(); });
        // Fills the choosers from the ranking so hosts() has entries to read.
        options->refreshLocations(ownRanking());
        return options;
    }

    static QStringList hosts(const TeskMatchGroupOptions& options)
    {
        QStringList texts;
        const QList<GemoDBSelector*> selectors = options.findChildren<GemoDBSelector*>();
        // Returns an empty list when the panel has no selector, so the comparisons fail instead of
        // crashing.
        if (selectors.isEmpty())
            return texts;
        for (const GemoDBString& entry : selectors.first()->entryList())
            texts << entry.text;
        return texts;
    }

private slots:
    void init()
    {
        db = matchday::openFreshDb();
        QVERIFY(db);
        clubNord = appdb::addClub(*db, QStringLiteral("RV Nordstadt"));
        clubSued = appdb::addClub(*db, QStringLiteral("RC Südheim"));
        clubWest = appdb::addClub(*db, QStringLiteral("RSV Weststadt"));
        players = {addPlayer(QStringLiteral("Anna"), clubNord), addPlayer(QStringLiteral("Bert"), clubNord),
                   addPlayer(QStringLiteral("Carl"), clubSued), addPlayer(QStringLiteral("Dora"), clubWest)};
        ownTeam = addTeam(QStringLiteral("Nord 1"), {players.at(0), players.at(1)});
        otherTeam = addTeam(QStringLiteral("Süd 1"), {players.at(2)});
        QVERIFY(ownTeam > 0 && otherTeam > 0);
    }

    void cleanup() { db.reset(); }

    void hostsFollowTheGroupsOwnTeams_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("own");
        QTest::newRow("another team stored") << "stored" << false;
        QTest::newRow("another team removed") << "removed" << false;
        QTest::newRow("its team stored") << "stored" << true;
        QTest::newRow("its team removed") << "removed" << true;
    }

    void hostsFollowTheGroupsOwnTeams()
    {
        QFETCH(QString, change);
        QFETCH(bool, own);
        TeskMatchGroup group(QStringLiteral("A"));
        const std::unique_ptr<TeskMatchGroupOptions> options = panel(group);
        // An empty entry plus Nordstadt. Both players of ownTeam belong to that club, so it
        // appears only once.
        QCOMPARE(hosts(*options), (QStringList{QString(), QStringLiteral("RV Nordstadt")}));
        QStringList statements;
        db->setStatementHook([&statements](const QString& sql) { statements << sql; });
        // Removes the hook on every exit, including a failing QVERIFY, because the hook captures
        // the local list by reference.
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });

        const int id = own ? ownTeam : otherTeam;
        if (change == QLatin1String("stored")) {
            // A player of the western club joins.
            TeskTeamData team;
            QVERIFY(db->getTeam(team, id));
            // Adds Dora, which brings the Weststadt club into the team.
            team.regulars << players.at(3);
            QVERIFY(db->updateTeam(team));
        } else {
            QVERIFY(db->removeTeam(id));
        }
        // Statements recorded so far belong to the store or removal itself. Those after this count
        // are the panel's.
        const int written = statements.size();
        // What the panel puts off to the event loop runs.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QStringList read = statements.mid(written);
        db->setStatementHook(nullptr);

        // A panel built after the change gives the host list the old panel must reach.
        TeskMatchGroup freshGroup(QStringLiteral("A"));
        const std::unique_ptr<TeskMatchGroupOptions> fresh = panel(freshGroup);
        // A change to a team outside the group must not make the panel read anything.
        if (!own)
            QVERIFY2(read.isEmpty(), qPrintable(read.join(QLatin1Char('\n'))));
        // QTRY lets the old panel finish a refresh that it may still have queued.
        QTRY_COMPARE(hosts(*options), hosts(*fresh));
        // Storing the team with Dora adds Weststadt to the hosts.
        if (own && change == QLatin1String("stored"))
            QCOMPARE(hosts(*options),
                     (QStringList{QString(), QStringLiteral("RV Nordstadt"), QStringLiteral("RSV Weststadt")}));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestMatchGroupOptions>(argc, argv); }
#include "test_matchgroupoptions.moc"
