/*
 * Tests that a saved competition loads back complete and with few SQL statements. savedCompetition
 * stores teams, matches, results, cards and names. Each test then reloads or rebuilds part of it
 * and compares the result with what was saved. A StatementCounter hooks the database's statement
 * callback for its own lifetime, so a test counts only the statements run inside the counter's
 * scope. Each test function opens its own database file in init and drops it in cleanup.
 */
#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"

#include <QDir>
#include <memory>

namespace {

// Counts the statements the database runs while it lives; the match tables
// are counted on their own.
class StatementCounter
{
public:
    // Counting starts when the constructor installs the hook and stops when the destructor clears
    // it, so the counter's scope decides which statements are counted.
    explicit StatementCounter(TeskDB& db)
        : m_db(db)
    {
        m_db.setStatementHook([this](const QString& sql) {
            ++total;
            // A statement counts once against the match tables if its text names either table,
            // even when it names both.
            if (sql.contains(QLatin1String("MATCH_DATA")) || sql.contains(QLatin1String("MATCH_CARDS")))
                ++matchTables;
        });
    }
    // The hook lambda captures this, so the hook must be cleared before the counter is gone.
    ~StatementCounter() { m_db.setStatementHook(nullptr); }

    int total = 0;
    int matchTables = 0;

private:
    // Held by reference: each counter is created after init and leaves scope before cleanup resets
    // m_db, so it never outlives the database it hooks.
    TeskDB& m_db;
};

} // namespace

class TestCompetitionLoading : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void constructingAMatchReadsNothing();
    void loadNeedsTheSameStatementsForAnyMatchCount();
    void rowsReachTheirOwnMatch();
    void shownNamesNeedNoStatementAfterLoad();

private:
    int addTeam(const QString& name);
    // 2 days of 2 groups, matchCount matches over 4 stored teams, with
    // results in every match, cards and names in some.
    TeskCompetition savedCompetition(int matchCount);

    std::unique_ptr<TeskDB> m_db;
};

void TestCompetitionLoading::init()
{
    m_db.reset(new TeskDB);
    // The file is named after the running test function, and any file left from an earlier run is
    // removed first, so every test starts on an empty database.
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
}

void TestCompetitionLoading::cleanup()
{
    m_db.reset();
}

int TestCompetitionLoading::addTeam(const QString& name)
{
    // Each team gets its own club named after the team, plus two athletes of that club. The id
    // returned by insertTeam is what callers put into a slot.
    const int club = appdb::addClub(*m_db, name + QStringLiteral(" e.V."));
    TeskTeamData team = appdb::makeTeam(
        name, 1,
        { appdb::addAthlete(*m_db, QStringLiteral("Anna"), name + QStringLiteral("-A"), club),
          appdb::addAthlete(*m_db, QStringLiteral("Berta"), name + QStringLiteral("-B"), club) });
    return m_db->insertTeam(team);
}

TeskCompetition TestCompetitionLoading::savedCompetition(int matchCount)
{
    TeskCompetition c(m_db.get(), QStringLiteral("Liga %1").arg(matchCount));
    c.type = 1;
    c.state = 2;
    for (int slot = 1; slot <= 4; ++slot)
        c.setTeamId(slot, addTeam(QStringLiteral("Team %1-%2").arg(matchCount).arg(slot)));
    // Matches are split evenly into four parts, one for each day and group pair. With matchCount
    // 40, perGroup is 10, so numbers 1 to 10 form part 0 and 11 to 20 form part 1. part / 2 picks
    // the day and part % 2 picks the group. Callers pass multiples of four (4, 8, 40, 400), so
    // perGroup is never zero.
    const int perGroup = matchCount / 4;
    for (int number = 1; number <= matchCount; ++number) {
        const int part = (number - 1) / perGroup;
        // Negative values refer to slots. Number 1 gives slots 2 and 3, number 3 gives slots 4 and
        // 1. number % 4 and (number + 1) % 4 always differ, so a match never puts a slot against
        // itself.
        TeskMatch match = appdb::makeMatch(number, -(1 + number % 4), -(1 + (number + 1) % 4));
        match.m_goals[0] = qMakePair(number % 5, number % 3);
        match.m_goals[1] = qMakePair(number % 7, (number / 2) % 6);
        if (number % 9 == 0)
            match.m_goals[3] = qMakePair(1, 0);
        // Cards, names, conditions and decisions are set only on some numbers. Many matches
        // therefore have no rows in the card or name data, and the loader must not hand a
        // neighbour's rows to them.
        if (number % 5 == 0) {
            match.m_cards1 << TeskMatchCard(3, QStringLiteral("A%1").arg(number), QStringLiteral("Foul"))
                           << TeskMatchCard(5, QStringLiteral("B%1").arg(number), QStringLiteral("Zeit"));
        }
        if (number % 7 == 0)
            match.m_cards2 << TeskMatchCard(4, QStringLiteral("C%1").arg(number), QStringLiteral("Kritik"));
        if (number % 11 == 0)
            match.m_name = QStringLiteral("Spiel %1").arg(number);
        match.m_condition2 = number % 13 == 0 ? 1 : 0;
        match.m_decision = number % 17 == 0;
        // A failed addMatch or save returns a default competition instead; callers catch this with
        // their ID > 0 check.
        if (!c.addMatch(1 + part / 2, 1 + part % 2, match))
            return TeskCompetition();
    }
    if (!c.save())
        return TeskCompetition();
    return c;
}

void TestCompetitionLoading::constructingAMatchReadsNothing()
{
    TeskCompetition competition = savedCompetition(4);
    QVERIFY(competition.ID > 0);
    StatementCounter counter(*m_db);
    // Constructing a match from a competition and a number must not read the stored match: it
    // issues no statement and leaves the teams and cards empty.
    const TeskMatch match(&competition, 1);
    QCOMPARE(counter.total, 0);
    QCOMPARE(match.m_team1, 0);
    QVERIFY(match.m_cards1.isEmpty());
}

void TestCompetitionLoading::loadNeedsTheSameStatementsForAnyMatchCount()
{
    const TeskCompetition small = savedCompetition(40);
    const TeskCompetition large = savedCompetition(400);
    QVERIFY(small.ID > 0);
    QVERIFY(large.ID > 0);

    TeskCompetition loadedSmall;
    TeskCompetition loadedLarge;
    int smallCount = 0;
    int largeCount = 0;
    {
        StatementCounter counter(*m_db);
        // Loading 40 or 400 matches must cost the same number of statements. So no statement may
        // be issued per match.
        QVERIFY(TeskCompetition::load(m_db.get(), loadedSmall, small.ID));
        smallCount = counter.total;
        // Values and cards of all matches: one statement each.
        QCOMPARE(counter.matchTables, 2);
    }
    {
        StatementCounter counter(*m_db);
        QVERIFY(TeskCompetition::load(m_db.get(), loadedLarge, large.ID));
        largeCount = counter.total;
        QCOMPARE(counter.matchTables, 2);
    }
    QCOMPARE(largeCount, smallCount);
    // Comparing with the saved objects checks that reading all matches in one statement per table
    // loses no field.
    QVERIFY(loadedSmall == small);
    QVERIFY(loadedLarge == large);
}

void TestCompetitionLoading::rowsReachTheirOwnMatch()
{
    TeskCompetition c(m_db.get(), QStringLiteral("Pokal"));
    c.state = 2;
    // Stored out of number order; match 3 has no cards and no name and must
    // not take those of its neighbours.
    TeskMatch third = appdb::makeMatch(3, -2, -1);
    third.setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
    TeskMatch first = appdb::makeMatch(1, -1, -2);
    first.m_name = QStringLiteral("Eröffnung");
    first.m_cards2 << TeskMatchCard(3, QStringLiteral("Erste"), QStringLiteral("a"))
                   << TeskMatchCard(3, QStringLiteral("Zweite"), QStringLiteral("b"))
                   << TeskMatchCard(5, QStringLiteral("Dritte"), QStringLiteral("c"));
    TeskMatch twelfth = appdb::makeMatch(12, -3, -4);
    twelfth.m_cards1 << TeskMatchCard(4, QStringLiteral("Vierte"), QStringLiteral("d"));
    twelfth.m_name = QStringLiteral("Finale");
    QVERIFY(c.addMatch(2, 1, third));
    QVERIFY(c.addMatch(1, 1, first));
    QVERIFY(c.addMatch(1, 2, twelfth));
    QVERIFY(c.save());

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QVERIFY(loaded == c);
    const TeskMatch& one = loaded.m_matchDays.at(0).m_groups.at(0).m_matchList.at(0);
    QCOMPARE(one.m_name, QStringLiteral("Eröffnung"));
    // Cards keep the order in which they were given.
    QCOMPARE(one.m_cards2.at(0).person, QStringLiteral("Erste"));
    QCOMPARE(one.m_cards2.at(2).person, QStringLiteral("Dritte"));
    const TeskMatch& three = loaded.m_matchDays.at(1).m_groups.at(0).m_matchList.at(0);
    QVERIFY(three.m_name.isEmpty());
    QVERIFY(three.m_cards1.isEmpty() && three.m_cards2.isEmpty());
    // The result entered as "1:1" comes back formatted with spaces around the colon.
    QCOMPARE(three.resultText(TeskMatch::Final), QStringLiteral("1 : 1"));
    const TeskMatch& twelve = loaded.m_matchDays.at(0).m_groups.at(1).m_matchList.at(0);
    QCOMPARE(twelve.m_team1, -3);
    QCOMPARE(twelve.condition1(), 4);
    QCOMPARE(twelve.m_name, QStringLiteral("Finale"));

    // The rows of another competition under the same match numbers stay out.
    TeskCompetition other(m_db.get(), QStringLiteral("Andere"));
    TeskMatch foreign = appdb::makeMatch(1, -2, -1);
    foreign.m_name = QStringLiteral("Fremd");
    foreign.m_cards1 << TeskMatchCard(3, QStringLiteral("Fremd"), QStringLiteral("x"));
    QVERIFY(other.addMatch(1, 1, foreign));
    QVERIFY(other.save());
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QVERIFY(loaded == c);
}

void TestCompetitionLoading::shownNamesNeedNoStatementAfterLoad()
{
    TeskCompetition stored = savedCompetition(8);
    QVERIFY(stored.ID > 0);
    stored.setTeamName(3, QStringLiteral("Gast"));
    stored.setOutOfCompetition({ 4 });
    QVERIFY(stored.save());

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, stored.ID));
    // Taking a const reference makes the name lookups below use the const accessors, which must
    // answer from what load already read.
    const TeskCompetition& view = loaded;
    const TeskMatch& match = view.m_matchDays.at(0).m_groups.at(0).m_matchList.at(0);
    // The counter is created after the load and after the match is looked up, so only the name and
    // logo lookups are counted.
    StatementCounter counter(*m_db);
    QCOMPARE(view.teamName(-1), QStringLiteral("Team 8-1"));
    QCOMPARE(view.teamName(-3), QStringLiteral("Gast"));
    // Slot 4 was set out of competition, so its stored name is shown with the " (AK)" suffix. Slot
    // 3 shows its override name instead of the stored one.
    QCOMPARE(view.teamName(-4), QStringLiteral("Team 8-4 (AK)"));
    QCOMPARE(match.teamName1(), view.teamName(match.m_team1));
    QVERIFY(view.teamLogo(-1).isNull());
    QCOMPARE(counter.total, 0);
}

int main(int argc, char** argv) { return testsupport::runTest<TestCompetitionLoading>(argc, argv); }
#include "test_competition_loading.moc"
