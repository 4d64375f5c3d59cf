/*
 * Qt Test unit tests for TeskMatch. They cover how team references are parsed, encoded and named,
 * and how stage results, conditions and cards give the final result. They also write matches to a
 * fresh database file and read them back. Each table-driven test pairs a _data slot that adds rows
 * with a test slot that fetches each row's columns. In-memory tests build matches through the
 * test_match helpers; database tests start with openDb, and cleanup drops the database after each
 * test function.
 */
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"

#include <QDir>
#include <limits>
#include <memory>

namespace test_match {

// Renders a goal pair as "first:second", so expected values can be written as text in the data
// tables; a cleared stage reads "-1:-1".
QString pairText(const QPair<int, int>& pair)
{
    return QStringLiteral("%1:%2").arg(pair.first).arg(pair.second);
}

// Builds cards from comma-separated type codes, each with placeholder person "P" and reason "R".
// For example "3,5" gives a type-3 card, then a type-5 card. Empty items are skipped, so "" gives
// no cards.
QList<TeskMatchCard> cardsOf(const QString& types)
{
    QList<TeskMatchCard> cards;
    for (const QString& type : types.split(QLatin1Char(','), Qt::SkipEmptyParts))
        cards.append(TeskMatchCard(type.toInt(), QStringLiteral("P"), QStringLiteral("R")));
    return cards;
}

// Stages 0..3 as "a:b" texts, "-" for a stage not entered.
TeskMatch matchWith(const QStringList& stages)
{
    // The match has no competition, number 1, and slots 1 and 2, encoded as -1 and -2 the way
    // parseTeamRef encodes plain slots.
    TeskMatch match(nullptr, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    for (int i = 0; i < stages.size(); ++i) {
        // The list index picks the stage through resultType(i). So { "1:0", "-", "2:1" } sets
        // stages 0 and 2 and leaves stage 1 as constructed.
        if (stages.at(i) != QLatin1String("-"))
            match.setResult(stages.at(i), TeskMatch::resultType(i));
    }
    return match;
}

// A match as stored: made (which reads nothing), then read.
TeskMatch storedMatch(TeskCompetition* competition, int number)
{
    TeskMatch match(competition, number);
    // load fills the fresh object from the rows stored for this competition and number, so tests
    // can compare it with what they saved.
    match.load();
    return match;
}

// Returns the first column of the first row, or -1 when the query fails or returns no rows. A
// failed query therefore never matches an expected count of 0 or more.
int rowCount(TeskDB& db, const QString& sql)
{
    GemoDBResult result;
    if (!db.query(sql, &result) || result.rows.isEmpty())
        return -1;
    return result.rows.first().first().toInt();
}

} // namespace test_match

// Qt Test runs the private slots as test functions, feeding each from its _data slot, and calls
// cleanup after each one.
class TestMatch : public QObject
{
    Q_OBJECT
private slots:
    void parseTeamRef_data();
    void parseTeamRef();
    void expressibleTeamRefs_data();
    void expressibleTeamRefs();
    void symbolicTeamName_data();
    void symbolicTeamName();
    void teamNamesThroughCompetition();
    void setFromText_data();
    void setFromText();
    void setResult_data();
    void setResult();
    void finalResult_data();
    void finalResult();
    void forfeitLead_data();
    void forfeitLead();
    void effectiveCondition_data();
    void effectiveCondition();
    void goalsOfOneTeam();
    void resultTypeNames();
    void cardIcons();
    void propertiesRoundTrip();
    void equalityAndFixture();

    void cleanup();
    void storeAndLoad();
    void nameWithQuotesStored();
    void invalidMatchWritesNothing();
    void competitionWithoutIdLoadsOnlyCards();
    void failedSaveKeepsStoredRows();
    void removeCompetitionData();

private:
    // Opens a new database file named after the running test function; true only if both match
    // tables exist after opening.
    bool openDb();
    // Database of the running test, released by cleanup.
    std::unique_ptr<TeskDB> m_db;
};

// The rows show the encoding. Slot n is -n, Wn is -(1000+n), Ln is -(2000+n), and groups A to E
// give -(3000+n) up to -(7000+n). Text that cannot be encoded yields 0.
void TestMatch::parseTeamRef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ref");
    QTest::newRow("slot") << "12" << -12;
    QTest::newRow("leading blank") << " 7" << -7;
    QTest::newRow("plus sign") << "+4" << -4;
    QTest::newRow("winner") << "W3" << -1003;
    QTest::newRow("loser") << "L3" << -2003;
    QTest::newRow("group A") << "A1" << -3001;
    QTest::newRow("group B") << "B2" << -4002;
    QTest::newRow("group C") << "C4" << -5004;
    QTest::newRow("group D") << "D2" << -6002;
    QTest::newRow("group E") << "E1" << -7001;
    // The last three digits hold the slot, match or place: larger numbers
    // would turn into another kind (1003 the winner of match 3).
    QTest::newRow("slot 999") << "999" << -999;
    QTest::newRow("slot 1000") << "1000" << 0;
    QTest::newRow("large number") << "1003" << 0;
    QTest::newRow("slot 1500") << "1500" << 0;
    // A number too large for int also gives 0, not a wrapped or clamped reference.
    QTest::newRow("saturated number") << "99999999999" << 0;
    QTest::newRow("winner of match 999") << "W999" << -1999;
    QTest::newRow("winner of match 1000") << "W1000" << 0;
    QTest::newRow("loser of match 1000") << "L1000" << 0;
    QTest::newRow("winner of the largest int") << "W2147483647" << 0;
    QTest::newRow("place 999 of group E") << "E999" << -7999;
    QTest::newRow("place 1000 of group E") << "E1000" << 0;
    // Only upper-case letters are recognized.
    QTest::newRow("lower case") << "w3" << 0;
    QTest::newRow("letter alone") << "W" << 0;
    // Match 0 and negative numbers, with or without a letter, give 0.
    QTest::newRow("match 0") << "W0" << 0;
    QTest::newRow("unknown letter") << "X5" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("negative number") << "-3" << 0;
    QTest::newRow("negative match") << "W-3" << 0;
    QTest::newRow("negative place") << "B-2" << 0;
}

void TestMatch::parseTeamRef()
{
    QFETCH(QString, text);
    QFETCH(int, ref);
    QCOMPARE(TeskMatch::parseTeamRef(text), ref);
}

// Only codes that parseTeamRef can produce count as references. Rejected here are 0, positive
// values, the match-0 codes -1000 and -2000, and anything below -7999, down to the smallest int.
void TestMatch::expressibleTeamRefs_data()
{
    QTest::addColumn<int>("ref");
    QTest::addColumn<bool>("expressible");
    QTest::newRow("no team") << 0 << false;
    QTest::newRow("positive") << 1 << false;
    QTest::newRow("slot 1") << -1 << true;
    QTest::newRow("slot 999") << -999 << true;
    QTest::newRow("winner of match 0") << -1000 << false;
    QTest::newRow("winner of match 1") << -1001 << true;
    QTest::newRow("winner of match 999") << -1999 << true;
    QTest::newRow("loser of match 0") << -2000 << false;
    QTest::newRow("place 999 of group E") << -7999 << true;
    QTest::newRow("no group F") << -8000 << false;
    QTest::newRow("beyond group E") << -8001 << false;
    QTest::newRow("smallest int") << std::numeric_limits<int>::min() << false;
}

// A match with such a reference is refused wherever it comes in; the number
// of a valid match leaves room for the next one.
void TestMatch::expressibleTeamRefs()
{
    QFETCH(int, ref);
    QFETCH(bool, expressible);
    QCOMPARE(TeskMatch::isTeamRef(ref), expressible);
    // The reference is tried on each side in turn, with slot 1 on the other. Either team alone
    // therefore decides isValid.
    TeskMatch match(nullptr, 7);
    match.m_team1 = -1;
    match.m_team2 = ref;
    QCOMPARE(match.isValid(), expressible);
    match.m_team1 = ref;
    match.m_team2 = -1;
    QCOMPARE(match.isValid(), expressible);
}

// Names come from the code alone: the kind picks the form and the number the match or place. A
// kind past group E still takes the group form, with "?" as its letter (-8001 gives place 1).
void TestMatch::symbolicTeamName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("winner") << -1003 << "Gewinner Spiel 3";
    QTest::newRow("loser") << -2012 << "Verlierer Spiel 12";
    QTest::newRow("group A") << -3001 << "1.  Gruppe A";
    QTest::newRow("group B") << -4002 << "2.  Gruppe B";
    QTest::newRow("group E") << -7004 << "4.  Gruppe E";
    QTest::newRow("unknown kind") << -8001 << "1.  Gruppe ?";
}

void TestMatch::symbolicTeamName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(TeskMatch::symbolicTeamName(code), name);
}

void TestMatch::teamNamesThroughCompetition()
{
    TeskCompetition competition;
    competition.setTeamId(1, 0);
    competition.setTeamName(2, QStringLiteral("RV Nord"));
    TeskMatch match(&competition, 4);
    match.m_team1 = TeskMatch::parseTeamRef(QStringLiteral("1"));
    match.m_team2 = TeskMatch::parseTeamRef(QStringLiteral("L2"));
    // L2 is symbolic, so hasSymbolicTeam is true. With plain slots on both sides it turns false.
    QVERIFY(match.hasSymbolicTeam());
    QCOMPARE(match.teamName1(), QStringLiteral("1"));
    QCOMPARE(match.teamName2(), QStringLiteral("Verlierer Spiel 2"));
    match.m_team2 = -2;
    QVERIFY(!match.hasSymbolicTeam());
    QCOMPARE(match.teamName2(), QStringLiteral("2"));
    // Slot 2 already has a name, but its number is shown until setTeamId is called for it. Slot 1
    // has an id entry but no name, so it shows "1" too.
    competition.setTeamId(2, 0);
    QCOMPARE(match.teamName2(), QStringLiteral("RV Nord"));
    QCOMPARE(match.teamId1(), 0);
    // Without a database no logo is asked for.
    competition.logoType = 1;
    QVERIFY(match.logo1().isNull());

    TeskMatch loose(nullptr, 4);
    loose.m_team1 = -1;
    loose.m_team2 = -1003;
    QCOMPARE(loose.teamName1(), QStringLiteral("???"));
    QCOMPARE(loose.teamName2(), QStringLiteral("Gewinner Spiel 3"));
    QCOMPARE(loose.teamId1(), 0);
}

// Each row gives the number text, both team texts, whether setFromText succeeds and the references
// stored. A team that cannot be parsed is stored as 0, while the other team is still set. Match
// numbers go up to 99999.
void TestMatch::setFromText_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("team1");
    QTest::addColumn<QString>("team2");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("ref1");
    QTest::addColumn<int>("ref2");
    QTest::newRow("slots") << "5" << "1" << "2" << true << -1 << -2;
    QTest::newRow("symbolic") << "9" << "W5" << "B1" << true << -1005 << -4001;
    // An unreadable number leaves both teams unset; a number that is merely too large still sets
    // them.
    QTest::newRow("no number") << "x" << "1" << "2" << false << 0 << 0;
    QTest::newRow("bad team") << "3" << "1" << "-2" << false << -1 << 0;
    QTest::newRow("empty team") << "3" << "" << "2" << false << 0 << -2;
    QTest::newRow("slot out of range") << "3" << "1500" << "2" << false << 0 << -2;
    QTest::newRow("winner of match 1000") << "3" << "1" << "W1000" << false << -1 << 0;
    QTest::newRow("highest match number") << "99999" << "1" << "2" << true << -1 << -2;
    QTest::newRow("match number too large") << "100000" << "1" << "2" << false << -1 << -2;
    QTest::newRow("match number saturated") << "99999999999" << "1" << "2" << false << -1 << -2;
}

void TestMatch::setFromText()
{
    QFETCH(QString, number);
    QFETCH(QString, team1);
    QFETCH(QString, team2);
    QFETCH(bool, valid);
    QFETCH(int, ref1);
    QFETCH(int, ref2);
    // A default-constructed match. The name is expected only when a positive number was taken from
    // the text.
    TeskMatch match;
    QCOMPARE(match.setFromText(number, team1, team2, QStringLiteral("Finale")), valid);
    QCOMPARE(match.m_team1, ref1);
    QCOMPARE(match.m_team2, ref2);
    QCOMPARE(match.m_name, match.m_number > 0 ? QStringLiteral("Finale") : QString());
}

// Text with exactly two parts around ':' is stored trimmed, and a non-numeric part reads as 0.
// Other text clears the stage to -1:-1 and reports false. A type outside the stages, such as 4
// (the final) or -1, is refused and leaves stage 0 untouched.
void TestMatch::setResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stage");
    QTest::newRow("plain") << "3:2" << 0 << true << "3:2";
    QTest::newRow("blanks") << " 2 : 1 " << 0 << true << "2:1";
    QTest::newRow("letters") << "a:b" << 0 << true << "0:0";
    QTest::newRow("one part clears") << "3:" << 0 << false << "-1:-1";
    QTest::newRow("empty clears") << "" << 0 << false << "-1:-1";
    QTest::newRow("three parts clear") << "1:2:3" << 0 << false << "-1:-1";
    QTest::newRow("final refused") << "4:4" << 4 << false << "7:7";
    QTest::newRow("negative refused") << "4:4" << -1 << false << "7:7";
}

void TestMatch::setResult()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, ok);
    QFETCH(QString, stage);
    TeskMatch match;
    // Presetting 7:7 shows whether setResult touched stage 0 at all.
    match.m_goals[0] = qMakePair(7, 7);
    QCOMPARE(match.setResult(text, TeskMatch::resultType(type)), ok);
    QCOMPARE(test_match::pairText(match.m_goals[0]), stage);
}

// Each row gives the stages entered, stored conditions and card types, then the expected final
// result, its stage, the result from team 2's view and the final text. The final result is the
// latest stage entered, skipping gaps. For example 1:0, 2:2, -, 5:4 gives 5:4 from stage 3,
// reversed 4:5, text "5 : 4 (P)". (O) marks over time and (P) penalties.
void TestMatch::finalResult_data()
{
    QTest::addColumn<QStringList>("stages");
    QTest::addColumn<int>("condition1");
    QTest::addColumn<int>("condition2");
    QTest::addColumn<QString>("cards1");
    QTest::addColumn<QString>("cards2");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("reversed");
    QTest::addColumn<QString>("text");

    QTest::newRow("half time only") << QStringList{ "2:1" } << 0 << 0 << "" << "" << "2:1" << 0
                                    << "1:2" << "2 : 1";
    QTest::newRow("over time") << QStringList{ "1:1", "2:2", "3:3" } << 0 << 0 << "" << "" << "3:3"
                               << 2 << "3:3" << "3 : 3 (O)";
    QTest::newRow("penalties over a gap") << QStringList{ "1:0", "2:2", "-", "5:4" } << 0 << 0 << ""
                                          << "" << "5:4" << 3 << "4:5" << "5 : 4 (P)";
    QTest::newRow("nothing entered") << QStringList() << 0 << 0 << "" << "" << "-1:-1" << 0 << "-1:-1"
                                     << ":";
    // A forfeit replaces the score by 0:5 against the forfeiting team, unless the opponent leads
    // by six or more. Card types 4 and 5 forfeit; type 3 does not.
    QTest::newRow("condition forfeits") << QStringList{ "3:1" } << 2 << 0 << "" << "" << "0:5" << 0
                                        << "5:0" << "0 : 5";
    QTest::newRow("forfeit keeps a six-goal lead") << QStringList{ "0:7" } << 2 << 0 << "" << ""
                                                   << "0:7" << 0 << "7:0" << "0 : 7";
    QTest::newRow("forfeit with a five-goal lead") << QStringList{ "0:5" } << 1 << 0 << "" << ""
                                                   << "0:5" << 0 << "5:0" << "0 : 5";
    QTest::newRow("forfeit replaces a draw") << QStringList{ "2:2" } << 0 << 1 << "" << "" << "5:0"
                                             << 0 << "0:5" << "5 : 0";
    QTest::newRow("yellow card keeps the score") << QStringList{ "1:3" } << 0 << 0 << "3" << ""
                                                 << "1:3" << 0 << "3:1" << "1 : 3";
    QTest::newRow("yellow-red card on team 2") << QStringList{ "4:4" } << 0 << 0 << "" << "4" << "5:0"
                                               << 0 << "0:5" << "5 : 0";
    QTest::newRow("red card on team 1") << QStringList{ "6:0" } << 0 << 0 << "5" << "" << "0:5" << 0
                                        << "5:0" << "0 : 5";
    QTest::newRow("forfeit without goals") << QStringList() << 0 << 2 << "" << "" << "5:0" << 0 << "0:5"
                                           << "5 : 0";
    // When both teams forfeit, the result is 0:5 both ways and the text shows both views on two
    // lines.
    QTest::newRow("both forfeit") << QStringList() << 1 << 0 << "" << "5" << "0:5" << 0 << "0:5"
                                  << "0 : 5\n5 : 0";
    QTest::newRow("both forfeit in over time") << QStringList{ "1:1", "2:2", "3:3" } << 2 << 2 << ""
                                               << "" << "0:5" << 2 << "0:5" << "0 : 5\n5 : 0 (O)";
}

void TestMatch::finalResult()
{
    QFETCH(QStringList, stages);
    QFETCH(int, condition1);
    QFETCH(int, condition2);
    QFETCH(QString, cards1);
    QFETCH(QString, cards2);
    QFETCH(QString, result);
    QFETCH(int, stage);
    QFETCH(QString, reversed);
    QFETCH(QString, text);

    TeskMatch match = test_match::matchWith(stages);
    match.m_condition1 = condition1;
    match.m_condition2 = condition2;
    match.m_cards1 = test_match::cardsOf(cards1);
    match.m_cards2 = test_match::cardsOf(cards2);
    // Starting at -1 shows whether finalResult wrote the stage. An empty match reports stage 0.
    int found = -1;
    QCOMPARE(test_match::pairText(match.finalResult(&found)), result);
    QCOMPARE(found, stage);
    QCOMPARE(test_match::pairText(match.finalResultReversed()), reversed);
    QCOMPARE(match.resultText(TeskMatch::Final), text);
}

// A forfeiting team loses 0:5 unless its opponent leads by six goals or more.
void TestMatch::forfeitLead_data()
{
    QTest::addColumn<int>("forfeiting");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("reversed");

    // Team 2 leads 6:1 by five, so team 1's forfeit gives 0:5. At a lead of six (7:1) the played
    // score stands.
    QTest::newRow("team 1, lead 5") << 1 << "1:6" << "0:5" << "5:0";
    QTest::newRow("team 1, lead 6") << 1 << "1:7" << "1:7" << "7:1";
    QTest::newRow("team 1, lead 7") << 1 << "1:8" << "1:8" << "8:1";
    QTest::newRow("team 2, lead 5") << 2 << "7:2" << "5:0" << "0:5";
    QTest::newRow("team 2, lead 6") << 2 << "8:2" << "8:2" << "2:8";
    QTest::newRow("team 2, lead 7") << 2 << "9:2" << "9:2" << "2:9";
}

void TestMatch::forfeitLead()
{
    QFETCH(int, forfeiting);
    QFETCH(QString, score);
    QFETCH(QString, result);
    QFETCH(QString, reversed);

    // The score sits in stage 1 after a 0:0 stage 0, so the final result is taken from the later
    // stage.
    TeskMatch match = test_match::matchWith({ "0:0", score });
    (forfeiting == 1 ? match.m_condition1 : match.m_condition2) = 1;
    QCOMPARE(test_match::pairText(match.finalResult()), result);
    QCOMPARE(test_match::pairText(match.finalResultReversed()), reversed);
}

// With no cards the stored value stands. A yellow card (3) raises 0 to 3 but leaves a stored 1.
// Red (5) wins over yellow and yellow-red (4) in either order, and over a stored 2. Types 7 and 1
// change nothing.
void TestMatch::effectiveCondition_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("cards");
    QTest::addColumn<int>("effective");
    QTest::newRow("nothing") << 0 << "" << 0;
    QTest::newRow("stored toggle") << 2 << "" << 2;
    QTest::newRow("yellow") << 0 << "3" << 3;
    QTest::newRow("yellow does not mask a toggle") << 1 << "3" << 1;
    QTest::newRow("red after yellow") << 0 << "3,5" << 5;
    QTest::newRow("yellow after red") << 0 << "5,3" << 5;
    QTest::newRow("yellow-red then red") << 0 << "4,5" << 5;
    QTest::newRow("red then yellow-red") << 0 << "5,4" << 5;
    QTest::newRow("red over a toggle") << 2 << "5" << 5;
    QTest::newRow("unknown card type") << 0 << "7,1" << 0;
}

void TestMatch::effectiveCondition()
{
    QFETCH(int, stored);
    QFETCH(QString, cards);
    QFETCH(int, effective);
    // Only team 2 gets a condition and cards; condition1 staying 0 shows the two teams are kept
    // apart.
    TeskMatch match;
    match.m_condition2 = stored;
    match.m_cards2 = test_match::cardsOf(cards);
    QCOMPARE(match.condition2(), effective);
    QCOMPARE(match.condition1(), 0);
}

// Stage 2 is unset. With the flag true goals1 yields 1 and goals2 yields 0, the score of stage 0.
// With the flag false it yields -1.
void TestMatch::goalsOfOneTeam()
{
    TeskMatch match = test_match::matchWith({ "1:0" });
    QCOMPARE(match.goals1(2, true), 1);
    QCOMPARE(match.goals1(2, false), -1);
    QCOMPARE(match.goals2(2, true), 0);
    QCOMPARE(match.goals2(0, false), 0);
    // A negative stage index gives 0.
    QCOMPARE(match.goals1(-1, true), 0);
    QCOMPARE(match.goals1(TeskMatch::Final, true), 1);

    // With nothing entered, the final reads 0 with the flag true and -1 with it false.
    TeskMatch empty = test_match::matchWith({});
    QCOMPARE(empty.goals1(TeskMatch::Final, true), 0);
    QCOMPARE(empty.goals1(TeskMatch::Final, false), -1);
    QCOMPARE(empty.goals2(3, true), 0);

    // Only the team's own value is looked at.
    TeskMatch half = test_match::matchWith({ "2:1", "-" });
    half.m_goals[1] = qMakePair(3, -1);
    QCOMPARE(half.goals1(1, true), 3);
    QCOMPARE(half.goals2(1, true), 1);

    // Final goals follow the forfeit rule from each team's view.
    half.m_condition2 = 1;
    // Team 2 forfeits while trailing only 2:1, so team 1 gets 5 and team 2 gets 0.
    QCOMPARE(half.goals1(TeskMatch::Final, true), 5);
    QCOMPARE(half.goals2(TeskMatch::Final, true), 0);
    // Team 2's value in stage 1 is still -1, so the stage's text is the empty ":" form.
    QCOMPARE(half.resultText(1), QStringLiteral(":"));
    QCOMPARE(half.resultText(0), QStringLiteral("2 : 1"));
}

// Stages 0 to 4 have display names; 5 lies past the final and gives an empty string.
void TestMatch::resultTypeNames()
{
    QCOMPARE(TeskMatch::resultTypeName(0), QStringLiteral("1. Halbzeit"));
    QCOMPARE(TeskMatch::resultTypeName(1), QStringLiteral("2. Halbzeit"));
    QCOMPARE(TeskMatch::resultTypeName(2), QStringLiteral("Verlängerung"));
    QCOMPARE(TeskMatch::resultTypeName(3), QStringLiteral("4m Schießen"));
    QCOMPARE(TeskMatch::resultTypeName(4), QStringLiteral("Endergebnis"));
    QCOMPARE(TeskMatch::resultTypeName(5), QString());
}

// Codes 1 to 5 have images, while 0 and 6 give null images. The yellow-red image is checked at two
// pixels: red near the top left, yellow near the bottom right.
void TestMatch::cardIcons()
{
    QVERIFY(TeskMatch::cardIcon(0).isNull());
    QVERIFY(TeskMatch::cardIcon(6).isNull());
    QCOMPARE(TeskMatch::cardIcon(1).size(), QSize(32, 32));
    QCOMPARE(TeskMatch::cardIcon(2).size(), QSize(32, 22));
    for (int code = 3; code <= 5; ++code)
        QCOMPARE(TeskMatch::cardIcon(code).size(), QSize(25, 32));
    const QImage yellowRed = TeskMatch::cardIcon(4);
    QCOMPARE(yellowRed.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(yellowRed.pixelColor(19, 26), QColor(Qt::yellow));
}

// properties writes kind 1 with both team references and kinds 2 to 5 for the four stages, an
// unset stage as -1,-1. It also writes kind 7 with the stored conditions and kind 8 with the
// decision flag as 1,1. No kind-6 row is produced for this unnamed match.
void TestMatch::propertiesRoundTrip()
{
    TeskMatch match = test_match::matchWith({ "1:0", "2:2", "-", "4:3" });
    match.m_condition1 = 2;
    match.m_decision = true;
    QList<TeskMatchProperty> rows;
    match.properties(rows);
    const QList<TeskMatchProperty> expected{ { 1, -1, -2 }, { 2, 1, 0 }, { 3, 2, 2 },  { 4, -1, -1 },
                                             { 5, 4, 3 },   { 7, 2, 0 }, { 8, 1, 1 } };
    QCOMPARE(rows, expected);

    TeskMatch copy(nullptr, 1);
    // The extra rows of kind 6 and kind 42 leave the copy equal to the original.
    rows.append(TeskMatchProperty(6, 9, 9));
    rows.append(TeskMatchProperty(42, 9, 9));
    copy.setProperties(rows);
    QVERIFY(copy == match);
    // A kind-8 row with first value 0 clears the decision, even though its second value is 1.
    copy.setProperties({ { 8, 0, 1 } });
    QVERIFY(!copy.m_decision);
}

// == compares the full content, cards and name included, while isSameFixture ignores cards and
// name.
void TestMatch::equalityAndFixture()
{
    TeskCompetition a;
    a.ID = 3;
    TeskCompetition b;
    b.ID = 4;
    TeskMatch m1 = test_match::matchWith({ "1:0" });
    TeskMatch m2 = m1;
    QVERIFY(m1 == m2);
    m2.m_cards1.append(TeskMatchCard(3, QStringLiteral("A"), QStringLiteral("B")));
    QVERIFY(m1 != m2);
    QVERIFY(m1.isSameFixture(m2));
    m2 = m1;
    m2.m_name = QStringLiteral("Finale");
    QVERIFY(m1 != m2);
    m2 = m1;
    m1.setCompetition(&a);
    // A match without a competition still counts as the same fixture as one in competition 3.
    QVERIFY(m1.isSameFixture(m2));
    m2.setCompetition(&b);
    QVERIFY(!m1.isSameFixture(m2));
    // Competitions are compared by ID, not by object, so giving b ID 3 makes the matches equal
    // again.
    b.ID = 3;
    QVERIFY(m1 == m2);
    // A different decision flag makes a different fixture.
    m2.m_decision = true;
    QVERIFY(!m1.isSameFixture(m2));
    m1.setCompetition(nullptr);
    // Clearing the competition also clears the database pointer.
    QVERIFY(m1.m_db == nullptr);
}

// A new application database file per test.
bool TestMatch::openDb()
{
    m_db.reset(new TeskDB);
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    // Removing a file left from an earlier run makes each test start from empty tables.
    QFile::remove(path);
    return m_db->open(path, false) && m_db->tableExists(QStringLiteral("MATCH_DATA"))
        && m_db->tableExists(QStringLiteral("MATCH_CARDS"));
}

// Releasing the database here gives the next test's openDb a new object.
void TestMatch::cleanup()
{
    m_db.reset();
}

// The match is saved twice and read back. The first count shows one match's rows, seven as in
// propertiesRoundTrip. The second shows four card rows: three cards plus a team-0 row whose reason
// holds the name.
void TestMatch::storeAndLoad()
{
    QVERIFY(openDb());
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    competition.ID = 7;
    TeskMatch match(&competition, 12);
    // setFromText gives number 12, slot 3 against the winner of match 4, and the name.
    QVERIFY(match.setFromText(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("W4"),
                              QStringLiteral("Halbfinale")));
    match.setResult(QStringLiteral("2:1"), TeskMatch::HalfTime);
    match.setResult(QStringLiteral("4:4"), TeskMatch::EndRegular);
    match.setResult(QStringLiteral("1:0"), TeskMatch::Penalty);
    match.m_condition2 = 1;
    match.m_decision = true;
    match.m_cards1 << TeskMatchCard(3, QStringLiteral("Anna Beck"), QStringLiteral("Unsportlich"))
                   << TeskMatchCard(3, QStringLiteral("Max Roth"), QStringLiteral("Tätlichkeit"));
    match.m_cards2 << TeskMatchCard(4, QStringLiteral("Eva Lang"), QStringLiteral("Zeitspiel"));
    QVERIFY(match.saveAll());
    // A second save replaces the rows instead of adding to them.
    QVERIFY(match.saveAll());
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_DATA WHERE competition = 7 AND match = 12;")), 7);
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_CARDS WHERE competition = 7 AND match = 12;")), 4);
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_CARDS WHERE team = 0 AND reason = 'Halbfinale';")), 1);

    const TeskMatch loaded = test_match::storedMatch(&competition, 12);
    QVERIFY(loaded == match);
    QCOMPARE(loaded.m_cards1.at(1).reason, QStringLiteral("Tätlichkeit"));
    // Team 1's yellow cards give condition 3. Team 2's stored 1 becomes 4 through its yellow-red
    // card.
    QCOMPARE(loaded.condition1(), 3);
    QCOMPARE(loaded.condition2(), 4);
    // Team 2 forfeits by its yellow-red card: 5:0 from both views.
    QCOMPARE(loaded.resultText(TeskMatch::Final), QStringLiteral("5 : 0 (P)"));

    // Another match of the same competition is not touched.
    const TeskMatch other = test_match::storedMatch(&competition, 13);
    // A match never stored loads with team 0, no name and no cards.
    QCOMPARE(other.m_team1, 0);
    QVERIFY(other.m_name.isEmpty());
    QVERIFY(other.m_cards1.isEmpty());

    // Without a name no name row is written.
    match.m_name.clear();
    // saveCards rewrites the card rows on its own, and with an empty name the team-0 row is gone.
    QVERIFY(match.saveCards());
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_CARDS WHERE team = 0;")), 0);
}

// Quotes, semicolons, backslashes and ampersands come back replaced: double quote becomes
// apostrophe, semicolon comma, backslash slash, ampersand plus. MATCH_DATA still exists
// afterwards, and the team reference stored with the name reads back unchanged.
void TestMatch::nameWithQuotesStored()
{
    QVERIFY(openDb());
    TeskCompetition competition(m_db.get());
    competition.ID = 2;
    TeskMatch match(&competition, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    match.m_name = QStringLiteral("Spiel \"um Platz 3\"; DROP TABLE MATCH_DATA; \\ & Co");
    match.m_cards1 << TeskMatchCard(3, QStringLiteral("O\"Neil; x"), QStringLiteral("a\\b & c"));
    QVERIFY(match.saveAll());
    QVERIFY(m_db->tableExists(QStringLiteral("MATCH_DATA")));

    const TeskMatch loaded = test_match::storedMatch(&competition, 1);
    QCOMPARE(loaded.m_name, QStringLiteral("Spiel 'um Platz 3', DROP TABLE MATCH_DATA, / + Co"));
    QCOMPARE(loaded.m_cards1.size(), 1);
    QCOMPARE(loaded.m_cards1.at(0).person, QStringLiteral("O'Neil, x"));
    QCOMPARE(loaded.m_cards1.at(0).reason, QStringLiteral("a/b + c"));
    QCOMPARE(loaded.m_team2, -2);
}

// A match numbered 0, or one whose team 2 is unset, is refused by saveAll, and both tables stay
// empty.
void TestMatch::invalidMatchWritesNothing()
{
    QVERIFY(openDb());
    TeskCompetition competition(m_db.get());
    competition.ID = 5;
    TeskMatch noNumber(&competition, 0);
    noNumber.m_team1 = -1;
    noNumber.m_team2 = -2;
    noNumber.m_name = QStringLiteral("x");
    QVERIFY(!noNumber.saveAll());
    TeskMatch noTeam(&competition, 3);
    noTeam.m_team1 = -1;
    noTeam.m_name = QStringLiteral("x");
    QVERIFY(!noTeam.saveAll());
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_DATA;")), 0);
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_CARDS;")), 0);

    // Without a competition (or its database) nothing can be stored or read.
    TeskMatch loose(nullptr, 3);
    loose.m_team1 = -1;
    loose.m_team2 = -2;
    QVERIFY(!loose.saveAll());
    QVERIFY(!loose.saveCards());
    QList<TeskMatchProperty> rows;
    // Loading properties and cards reports false as well.
    QVERIFY(!loose.loadProperties(rows));
    QVERIFY(!loose.loadCards());
}

// No ID is set on the competition. After saving, loading restores the name and cards but no
// properties: team 1 stays 0. loadProperties returns false and empties the list it is given.
void TestMatch::competitionWithoutIdLoadsOnlyCards()
{
    QVERIFY(openDb());
    TeskCompetition competition(m_db.get());
    TeskMatch match(&competition, 4);
    match.m_team1 = -1;
    match.m_team2 = -2;
    match.m_name = QStringLiteral("Vorlage");
    match.m_cards2 << TeskMatchCard(3, QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(match.saveAll());

    const TeskMatch loaded = test_match::storedMatch(&competition, 4);
    QCOMPARE(loaded.m_team1, 0);
    QCOMPARE(loaded.m_name, QStringLiteral("Vorlage"));
    QCOMPARE(loaded.m_cards2.size(), 1);
    QList<TeskMatchProperty> rows{ { 1, 1, 1 } };
    TeskMatch probe = loaded;
    QVERIFY(!probe.loadProperties(rows));
    QVERIFY(rows.isEmpty());
}

void TestMatch::failedSaveKeepsStoredRows()
{
    QVERIFY(openDb());
    TeskCompetition competition(m_db.get());
    competition.ID = 9;
    TeskMatch match(&competition, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    match.setResult(QStringLiteral("3:0"), TeskMatch::EndRegular);
    match.m_name = QStringLiteral("Finale");
    QVERIFY(match.saveAll());

    // With the cards table gone the cards cannot be written; the whole save
    // is undone, so the stored result is still the old one.
    QVERIFY(m_db->exec("ALTER TABLE MATCH_CARDS RENAME TO MATCH_CARDS_OLD;"));
    match.setResult(QStringLiteral("0:3"), TeskMatch::EndRegular);
    // saveAll fails because the cards cannot be written, and saveCards alone fails too.
    QVERIFY(!match.saveAll());
    QVERIFY(!match.saveCards());
    QVERIFY(m_db->exec("ALTER TABLE MATCH_CARDS_OLD RENAME TO MATCH_CARDS;"));
    const TeskMatch loaded = test_match::storedMatch(&competition, 1);
    // Stage 1 still reads the old 3:0 and the name is kept.
    QCOMPARE(test_match::pairText(loaded.m_goals[1]), QStringLiteral("3:0"));
    QCOMPARE(loaded.m_name, QStringLiteral("Finale"));

    // The tables are created again when missing, and only then.
    QVERIFY(m_db->exec("DROP TABLE MATCH_CARDS;"));
    // createTables restores the missing cards table. MATCH_DATA keeps the seven rows saved above.
    QVERIFY(TeskMatch::createTables(m_db.get()));
    QVERIFY(m_db->tableExists(QStringLiteral("MATCH_CARDS")));
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_DATA;")), 7);
}

// Two competitions each store match 1. Removing competition 1 clears its rows from both tables and
// leaves competition 2's seven data rows.
void TestMatch::removeCompetitionData()
{
    QVERIFY(openDb());
    TeskCompetition first(m_db.get());
    first.ID = 1;
    TeskCompetition second(m_db.get());
    second.ID = 2;
    for (TeskCompetition* competition : { &first, &second }) {
        TeskMatch match(competition, 1);
        match.m_team1 = -1;
        match.m_team2 = -2;
        match.m_name = QStringLiteral("A");
        QVERIFY(match.saveAll());
    }
    QVERIFY(TeskMatch::removeCompetitionData(m_db.get(), 1));
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_DATA WHERE competition = 1;")), 0);
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_CARDS WHERE competition = 1;")), 0);
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_DATA WHERE competition = 2;")), 7);
    QVERIFY(m_db->exec("DROP TABLE MATCH_DATA;"));
    // With MATCH_DATA dropped, removal reports false.
    QVERIFY(!TeskMatch::removeCompetitionData(m_db.get(), 2));
    // The cards are removed all the same.
    QCOMPARE(test_match::rowCount(*m_db, QStringLiteral("SELECT COUNT(*) FROM MATCH_CARDS WHERE competition = 2;")), 0);
}

// Hands the test class and arguments to testsupport::runTest. The moc include below supplies the
// Q_OBJECT code for a class declared in this .cpp file.
int main(int argc, char** argv) { return testsupport::runTest<TestMatch>(argc, argv); }
#include "test_match.moc"
