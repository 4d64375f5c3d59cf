/*
 * Checks, each on a fresh database file, that a team cannot be removed while a stored competition
 * names it, either in a slot or in a group's substitute list. It also checks that joining two team
 * records moves those references to the team that is kept. init creates three teams from shared
 * athletes. store saves a one-match competition that names the given teams, and shown reloads it
 * to read both slot names, slot ids and the substitute teams. Each test compares what shown
 * returns before and after the database call, and signal spies check that signalTeamRemoved fires
 * only when a record really goes, and only outside a transaction.
 */
#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesksubstitudelist.h"

#include <QDir>
#include <QSignalSpy>
#include <memory>

// Teams that stored competitions name (in their slots or in the substitute
// lists of their groups) are never left dangling: a removal is refused, a
// join gives the competitions the team that stays.
class TestTeamRemoval : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Ids of the three teams and of two athletes that init inserts; store reuses the two athlete
    // ids for every substitute entry it writes.
    int alpha = 0;
    int beta = 0;
    int gamma = 0;
    int alphaPlayer = 0;
    int alphaSubstitute = 0;

    // A stored competition of one group in which slots 1 and 2 play; the
    // substitute list names substituteTeam when it is given.
    int store(const QString& name, int state, const QList<int>& teams, int substituteTeam = 0,
              const QString& slot2Name = QString())
    {
        // Returns 0 when adding the match or saving fails, and the saved competition's ID
        // otherwise, so callers only need to test id > 0.
        TeskCompetition competition(db.get(), name);
        competition.state = state;
        competition.type = 2;
        competition.discipline = 1;
        competition.ageClass = 6;
        // Team i of the list goes to slot i + 1, so { alpha, beta } fills slots 1 and 2.
        for (int i = 0; i < teams.size(); ++i)
            competition.setTeamId(i + 1, teams.at(i));
        // A non-empty slot2Name overrides the name shown for slot 2; the join test expects that
        // name to survive a join.
        if (!slot2Name.isEmpty())
            competition.setTeamName(2, slot2Name);
        // The match goes to match day 1, group 1 and refers to the slots as -1 and -2, the same
        // negative form that shown() passes to teamName and teamId.
        if (!competition.addMatch(1, 1, appdb::makeMatch(1, -1, -2)))
            return 0;
        // The substitute entry is set directly on the first group of the first match day, pairing
        // the team with alphaPlayer and alphaSubstitute.
        if (substituteTeam != 0)
            competition.m_matchDays[0].m_groups[0].substitutes.set(
                TeskSubstitude(substituteTeam, alphaPlayer, alphaSubstitute));
        return competition.save() ? competition.ID : 0;
    }

    // What a reloaded competition shows: both slot names and slot ids in slot order, and the team
    // of each substitute entry.
    struct Shown
    {
        QStringList names;
        QList<int> ids;
        QList<int> substituteTeams;
    };

    // Loads the competition afresh, so the result reflects what the database holds after a removal
    // or join. An id that fails to load gives empty lists.
    Shown shown(int id)
    {
        Shown out;
        TeskCompetition competition;
        if (!TeskCompetition::load(db.get(), competition, id))
            return out;
        for (int slot = 1; slot <= 2; ++slot) {
            out.names << competition.teamName(-slot);
            out.ids << competition.teamId(-slot);
        }
        for (const TeskSubstitude& entry : competition.substitutes())
            out.substituteTeams << entry.team;
        return out;
    }

private slots:
    // Each test gets its own file, named after the test function and deleted first, so no rows
    // from an earlier run remain.
    void init()
    {
        db = std::make_unique<TeskDB>();
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(db->open(path, false));
        const int club = appdb::addClub(*db, QStringLiteral("RV Nordstadt"));
        alphaPlayer = appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Beck"), club);
        const int second
            = appdb::addAthlete(*db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        alphaSubstitute
            = appdb::addAthlete(*db, QStringLiteral("Eva"), QStringLiteral("Ernst"), club);
        const int b1 = appdb::addAthlete(*db, QStringLiteral("Bert"), QStringLiteral("Berg"), club);
        const int b2
            = appdb::addAthlete(*db, QStringLiteral("Carl"), QStringLiteral("Conrad"), club);
        // Gamma shares one athlete with Alpha and one with Beta; alphaSubstitute belongs to no
        // team.
        TeskTeamData a
            = appdb::makeTeam(QStringLiteral("Nordstadt Alpha"), 1, { alphaPlayer, second });
        TeskTeamData b = appdb::makeTeam(QStringLiteral("Nordstadt Beta"), 1, { b1, b2 });
        TeskTeamData g = appdb::makeTeam(QStringLiteral("Nordstadt Gamma"), 1, { b1, second });
        alpha = db->insertTeam(a);
        beta = db->insertTeam(b);
        gamma = db->insertTeam(g);
        QVERIFY(alpha > 0 && beta > 0 && gamma > 0);
    }

    // Resetting the pointer closes the database before the next init opens another file.
    void cleanup() { db.reset(); }

    // The message for active competitions is expected only for state 3 ("current"), and the one
    // for stored competitions for every other state, whether Alpha sits in a slot or only in the
    // substitute list.
    void removalRefusedWhileACompetitionNamesTheTeam_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("inSlot"); // else only in a substitute list
        QTest::addColumn<QString>("error");
        const QString active = QStringLiteral("Das Team ist in aktiven Wettbewerben enthalten.");
        const QString stored = QStringLiteral("Das Team ist noch in gespeicherten Wettbewerben enthalten.");
        QTest::newRow("template") << 1 << true << stored;
        QTest::newRow("preparation") << 2 << true << stored;
        QTest::newRow("current") << 3 << true << active;
        QTest::newRow("finished") << 4 << true << stored;
        QTest::newRow("finished, substitutes only") << 4 << false << stored;
        QTest::newRow("current, substitutes only") << 3 << false << active;
    }

    void removalRefusedWhileACompetitionNamesTheTeam()
    {
        QFETCH(int, state);
        QFETCH(bool, inSlot);
        QFETCH(QString, error);
        // Alpha is always the substitute team. When inSlot is false the slots hold Gamma and Beta,
        // so only the substitute list names Alpha.
        const int id = store(QStringLiteral("Herbstcup"), state,
                             inSlot ? QList<int>{ alpha, beta } : QList<int>{ gamma, beta }, alpha);
        QVERIFY(id > 0);
        const Shown before = shown(id);
        QCOMPARE(before.names.size(), 2);
        // Both slot names must have resolved before the removal, so the unchanged after-state
        // compared below is meaningful.
        QVERIFY(!before.names.contains(QStringLiteral("???")));
        QCOMPARE(before.substituteTeams, QList<int>{ alpha });

        QSignalSpy removed(db.get(), &TeskDB::signalTeamRemoved);
        // A refusal must leave no trace: a false result, the matching lastError, no signal, and
        // the team still loadable.
        QVERIFY(!db->removeTeam(alpha));
        QCOMPARE(db->lastError(), error);
        QCOMPARE(removed.count(), 0);
        TeskTeamData still;
        QVERIFY(db->getTeam(still, alpha));

        const Shown after = shown(id);
        QCOMPARE(after.names, before.names);
        QCOMPARE(after.ids, before.ids);
        QCOMPARE(after.substituteTeams, before.substituteTeams);
    }

    void teamOfNoCompetitionIsRemoved()
    {
        // Only Gamma and Beta are named and no substitute team is given, so Alpha can go, and the
        // finished competition's names must not change.
        const int id = store(QStringLiteral("Herbstcup"), 4, { gamma, beta });
        QVERIFY(id > 0);
        const Shown before = shown(id);
        QSignalSpy removed(db.get(), &TeskDB::signalTeamRemoved);
        QVERIFY(db->removeTeam(alpha));
        QCOMPARE(removed.count(), 1);
        // The signal carries the removed team's id as its first argument.
        QCOMPARE(removed.at(0).at(0).toInt(), alpha);
        QCOMPARE(shown(id).names, before.names);
    }

    void joinGivesTheCompetitionsTheKeptTeam()
    {
        // A second record of the Alpha team, stored later.
        TeskTeamData twin = appdb::makeTeam(QStringLiteral("Alpha (Import)"), 1, {});
        // The twin copies Alpha's regulars and is inserted later, so it gets a higher id; the test
        // checks this before relying on it.
        TeskTeamData original;
        QVERIFY(db->getTeam(original, alpha));
        twin.regulars = original.regulars;
        const int high = db->insertTeam(twin);
        QVERIFY(high > alpha);
        // The prepared competition (state 2) names the twin in slot 1 and as its substitute team.
        // The finished one (state 4) names it in slot 2 under its own slot name.
        const int prepared = store(QStringLiteral("Frühjahrscup"), 2, { high, beta }, high);
        const int finished = store(QStringLiteral("Pokal 2023"), 4, { gamma, high }, 0,
                                   QStringLiteral("Alpha Gast"));
        QVERIFY(prepared > 0 && finished > 0);
        QCOMPARE(shown(prepared).names.first(), QStringLiteral("Alpha (Import)"));

        QList<bool> removedInTransaction;
        // The lambda records inTransaction whenever the removal signal arrives. Expecting { false
        // } means the signal is sent only after the join's transaction has ended.
        connect(db.get(), &TeskDB::signalTeamRemoved, this,
                [&](int) { removedInTransaction << db->inTransaction(); });
        QSignalSpy removed(db.get(), &TeskDB::signalTeamRemoved);
        // joinTeam(high, alpha) returns the kept id alpha and deletes the twin's record.
        QCOMPARE(db->joinTeam(high, alpha), alpha);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), high);
        QCOMPARE(removedInTransaction, QList<bool>{ false });
        TeskTeamData gone;
        QVERIFY(!db->getTeam(gone, high));

        const Shown first = shown(prepared);
        // Ids, names and the substitute team now all point at Alpha, and slot 1's name comes from
        // Alpha's record.
        QCOMPARE(first.ids, (QList<int>{ alpha, beta }));
        QCOMPARE(first.names, (QStringList{ "Nordstadt Alpha", "Nordstadt Beta" }));
        QCOMPARE(first.substituteTeams, QList<int>{ alpha });
        // The name a competition gave the slot stays.
        const Shown second = shown(finished);
        // Slot 2 now holds Alpha's id but keeps the name the competition gave it.
        QCOMPARE(second.ids, (QList<int>{ gamma, alpha }));
        QCOMPARE(second.names, (QStringList{ "Nordstadt Gamma", "Alpha Gast" }));
    }

    // Two ways a join can keep both records. The "removal fails" row blocks deletes and expects
    // -1. The row with a current competition (state 3) expects the kept id, coded as 1.
    void joinThatKeepsBothTeamsChangesNoCompetition_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("blockRemoval");
        QTest::addColumn<int>("result");
        QTest::newRow("removal fails") << 2 << true << -1;
        QTest::newRow("team of a current competition") << 3 << false << 1;
    }

    void joinThatKeepsBothTeamsChangesNoCompetition()
    {
        QFETCH(int, state);
        QFETCH(bool, blockRemoval);
        QFETCH(int, result);
        // Unlike Alpha, this twin has only alphaPlayer as a regular.
        TeskTeamData twin = appdb::makeTeam(QStringLiteral("Alpha (Import)"), 1, { alphaPlayer });
        const int high = db->insertTeam(twin);
        QVERIFY(high > alpha);
        // Slots in one competition, the substitute list in another: both
        // must stay as they were.
        const int inSlots = store(QStringLiteral("Frühjahrscup"), state, { high, beta });
        const int inSubstitutes = store(QStringLiteral("Pokal"), state, { gamma, beta }, high);
        QVERIFY(inSlots > 0 && inSubstitutes > 0);
        // The trigger aborts every DELETE on TeskTeams, so the join's removal step fails.
        if (blockRemoval)
            QVERIFY(db->exec("CREATE TRIGGER blocked BEFORE DELETE ON TeskTeams "
                             "BEGIN SELECT RAISE(ABORT, 'blocked'); END;"));

        QSignalSpy removed(db.get(), &TeskDB::signalTeamRemoved);
        // A result of 1 stands for alpha, whose value is known only at run time; -1 is compared as
        // it stands.
        QCOMPARE(db->joinTeam(alpha, high), result == 1 ? alpha : result);
        // Neither outcome may leave a transaction open.
        QVERIFY(!db->inTransaction());
        QCOMPARE(removed.count(), 0);
        TeskTeamData still;
        QVERIFY(db->getTeam(still, high));
        // Both competitions must still name the twin: a join that keeps both teams rewrites no
        // slot and no substitute list.
        QCOMPARE(shown(inSlots).ids, (QList<int>{ high, beta }));
        QCOMPARE(shown(inSlots).names.first(), QStringLiteral("Alpha (Import)"));
        QCOMPARE(shown(inSubstitutes).substituteTeams, QList<int>{ high });
    }
};

// runTest drives the private slots as test functions; the moc include below supplies the Q_OBJECT
// code for the class.
int main(int argc, char** argv) { return testsupport::runTest<TestTeamRemoval>(argc, argv); }
#include "test_teamremoval.moc"
