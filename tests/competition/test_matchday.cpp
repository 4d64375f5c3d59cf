/*
 * Exercises a match day as a container of match groups: construction and name cleanup, matches
 * that create groups on demand, special ranking codes set through the day, the next free match
 * number, substitutes gathered across groups, the day's combined ranking, its name and frozen flag
 * as option rows, and equality. The namespace helpers fill a competition with named slots, parse
 * compact match texts into groups, and print ranking lists as text that the rows compare against.
 * Each test builds its own day, so no state passes between tests.
 */
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchday.h"
#include "competition/teskrankinglist.h"

namespace test_matchday {

// Gives slots 1 to count the name "Team n" and the ID 100 + n, so slot 3 becomes Team 3 with ID
// 103. The default of six slots covers every row of the ranking data.
void fillSlots(TeskCompetition& competition, int count = 6)
{
    for (int slot = 1; slot <= count; ++slot) {
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
        competition.setTeamId(slot, 100 + slot);
    }
}

// "12:3-4 2:1" match 12 of slots 3 and 4 with its final score; no score:
// not played.
TeskMatchGroup groupOf(TeskCompetition* competition, const QString& text,
                       const QVector<int>& special = {})
{
    TeskMatchGroup group;
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        // Only the first colon separates the match number, because the score after it has a colon
        // of its own.
        const int colon = part.indexOf(QLatin1Char(':'));
        TeskMatch match(competition, part.left(colon).toInt());
        // The rest splits on spaces into the team pair and an optional score. Both sides go
        // through parseTeamRef, so symbolic forms such as W1 work as well as slot numbers.
        const QStringList fields = part.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList teams = fields.at(0).split(QLatin1Char('-'));
        match.m_team1 = TeskMatch::parseTeamRef(teams.at(0));
        match.m_team2 = TeskMatch::parseTeamRef(teams.at(1));
        // A score is recorded as ended in regular time. A part with no second field stays
        // unplayed.
        if (fields.size() > 1)
            match.setResult(fields.at(1), TeskMatch::EndRegular);
        group.addMatch(match);
    }
    // Codes are set after the matches and go straight into the group, without the checks
    // setSpecialRanking would make.
    group.specialRanking = special;
    return group;
}

// Prints each entry as slot#rank, the matches played, goals for:against, and F for a fixed place,
// joined by "; ". References are negative slot numbers, so -3 prints as 3. An entry with reference
// 0 prints its name in quotes instead.
QString describe(const TeskRankingList& list)
{
    QStringList rows;
    for (const TeskRanking& e : list) {
        QString row = e.teamRef != 0 ? QString::number(-e.teamRef) : QLatin1Char('\'') + e.name + QLatin1Char('\'');
        row += QStringLiteral("#%1 %2p %3:%4").arg(e.rank).arg(e.played()).arg(e.goalsFor).arg(e.goalsAgainst);
        if (e.fixed)
            row += QStringLiteral(" F");
        rows << row;
    }
    return rows.join(QStringLiteral("; "));
}

// Builds a match with no competition between slots 1 and 2. With a nonzero number it passes the
// day's match check. Number 0 is used elsewhere to fail it.
TeskMatch validMatch(int number)
{
    TeskMatch match(nullptr, number);
    match.m_team1 = -1;
    match.m_team2 = -2;
    return match;
}

} // namespace test_matchday

class TestMatchDay : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void addMatchCreatesGroups();
    void specialRankingNeedsGroup();
    void nextMatchNumberAndRules();
    void substitutesInGroupOrder();
    void ranking_data();
    void ranking();
    void optionRows_data();
    void optionRows();
    void comparison();
};

void TestMatchDay::construction()
{
    // The constructor keeps the name exactly as given. setName below trims the ends and collapses
    // every run of spaces or tabs to one space.
    const TeskMatchDay day(QStringLiteral("  1.  Spieltag "));
    QCOMPARE(day.name, QStringLiteral("  1.  Spieltag "));
    QCOMPARE(day.groupCount(), 0);
    QVERIFY(!day.frozen);

    TeskMatchDay named;
    named.setName(QStringLiteral("  1.   Spieltag \t Nord "));
    QCOMPARE(named.name, QStringLiteral("1. Spieltag Nord"));
}

void TestMatchDay::addMatchCreatesGroups()
{
    TeskMatchDay day;
    // Group index 0 is refused and creates nothing. Index 3 on an empty day creates groups 1 to 3
    // with the default name and puts the match into the third, so indices count from 1.
    QVERIFY(!day.addMatch(0, test_matchday::validMatch(1)));
    QCOMPARE(day.groupCount(), 0);

    QVERIFY(day.addMatch(3, test_matchday::validMatch(1)));
    QCOMPARE(day.groupCount(), 3);
    for (const TeskMatchGroup& group : day.m_groups)
        QCOMPARE(group.name, QStringLiteral("TeskMatchGroup"));
    QCOMPARE(day.m_groups.at(2).m_matchList.size(), 1);
    QCOMPARE(day.m_groups.at(0).m_matchList.size(), 0);

    // An invalid match still leaves the new groups behind.
    TeskMatchDay other;
    QVERIFY(!other.addMatch(3, TeskMatch(nullptr, 0)));
    QCOMPARE(other.groupCount(), 3);
    // Index 2 reuses the existing second group instead of adding one.
    QVERIFY(other.addMatch(2, test_matchday::validMatch(4)));
    QCOMPARE(other.groupCount(), 3);
    QCOMPARE(other.m_groups.at(1).m_matchList.first().m_number, 4);

    // addGroup appends after the groups that addMatch created.
    day.addGroup(TeskMatchGroup(QStringLiteral("Finale")));
    QCOMPARE(day.groupCount(), 4);
    QCOMPARE(day.m_groups.last().name, QStringLiteral("Finale"));
}

void TestMatchDay::specialRankingNeedsGroup()
{
    TeskMatchDay day;
    day.addGroup(TeskMatchGroup(QStringLiteral("A")));
    // Indices 2 and 0 lie outside the single group and are refused without creating groups, unlike
    // addMatch. Rank 0 is refused as well.
    QVERIFY(!day.setSpecialRanking(2, 1, QStringLiteral("W1")));
    QVERIFY(!day.setSpecialRanking(0, 1, QStringLiteral("W1")));
    QCOMPARE(day.groupCount(), 1);
    QVERIFY(!day.setSpecialRanking(1, 0, QStringLiteral("W1")));
    // Rank 2 pads rank 1 with a zero and stores L7 as -2007.
    QVERIFY(day.setSpecialRanking(1, 2, QStringLiteral("L7")));
    QCOMPARE(day.m_groups.first().specialRanking, QVector<int>({ 0, -2007 }));
    QVERIFY(day.hasSpecialRules());
}

void TestMatchDay::nextMatchNumberAndRules()
{
    TeskMatchDay day;
    // An empty day and a day whose groups hold no matches both start at 1.
    QCOMPARE(day.nextMatchNumber(), 1);
    day.addGroup(TeskMatchGroup());
    day.addGroup(TeskMatchGroup());
    QCOMPARE(day.nextMatchNumber(), 1);
    QVERIFY(!day.hasSymbolicTeams());
    QVERIFY(!day.hasSpecialRules());

    day.addMatch(1, test_matchday::validMatch(9));
    day.addMatch(2, test_matchday::validMatch(4));
    // After matches 9 and 4 the next number is 10: one above the highest number, not above the
    // match count.
    QCOMPARE(day.nextMatchNumber(), 10);

    TeskMatch symbolic = test_matchday::validMatch(10);
    // -2004 stands for the loser of match 4 as the second team. One such team in any group makes
    // the day report both symbolic teams and special rules.
    symbolic.m_team2 = -2004;
    day.addMatch(2, symbolic);
    QVERIFY(day.hasSymbolicTeams());
    QVERIFY(day.hasSpecialRules());
}

void TestMatchDay::substitutesInGroupOrder()
{
    TeskMatchDay day;
    TeskMatchGroup a;
    a.substitutes.set(TeskSubstitude(5, 1, 2));
    TeskMatchGroup b;
    b.substitutes.set(TeskSubstitude(5, 1, 2));
    b.substitutes.set(TeskSubstitude(3, 4, 6));
    day.addGroup(a);
    day.addGroup(TeskMatchGroup());
    day.addGroup(b);
    // No merging of duplicates.
    QCOMPARE(day.substitutes().toString(), QStringLiteral("5:1:2,5:1:2,3:4:6,"));
}

void TestMatchDay::ranking_data()
{
    QTest::addColumn<QString>("group1");
    QTest::addColumn<QString>("group2");
    QTest::addColumn<QString>("special2");
    QTest::addColumn<QString>("expected");

    // Slot 2 loses 1:3 and 0:1, which gives 2 played, 1:4 and last place. Slots 4 and 5 draw 2:2
    // and share place 3, so the next place is 5.
    QTest::newRow("two groups")
        << "1:1-2 3:1, 2:2-3 0:1" << "3:4-5 2:2" << ""
        << "1#1 1p 3:1; 3#2 1p 1:0; 4#3 1p 2:2; 5#3 1p 2:2; 2#5 2p 1:4";
    // Slot 1 plays in both groups and ends as one entry with 2 played and 5:1.
    QTest::newRow("same team in both groups is merged")
        << "1:1-2 3:1" << "2:1-3 2:0" << ""
        << "1#1 2p 5:1; 2#2 1p 1:3; 3#3 1p 0:2";
    // The final's places take over the entries of its teams from the first
    // group; everybody else is cut.
    QTest::newRow("final fixes the whole day")
        << "1:1-2 3:1, 2:3-4 0:1" << "3:1-4 1:2" << "-1003,-2003"
        << "4#1 2p 3:1 F; 1#2 2p 4:3 F";
    QTest::newRow("final with winners of the first group, unplayed")
        << "1:1-2 3:1, 2:3-4 0:1" << "3:W1-W2" << "-1003,-2003,0,0"
        << "'Gewinner Spiel 3'#1 0p 0:0 F; 'Verlierer Spiel 3'#2 0p 0:0 F; 3#3 1p 0:1; 2#4 1p 1:3";
    // Only the winner of the pending final is named: the placeholder holds
    // place 1, and the cut to four places leaves out the final's first team,
    // which it stands for; the other finalist keeps its entry.
    QTest::newRow("final pending, winner code alone")
        << "1:1-2 3:1, 2:3-4 0:1" << "3:1-4" << "-1003,0,0,0"
        << "'Gewinner Spiel 3'#1 0p 0:0 F; 4#2 1p 1:0; 3#3 1p 0:1; 2#4 1p 1:3";
}

void TestMatchDay::ranking()
{
    QFETCH(QString, group1);
    QFETCH(QString, group2);
    QFETCH(QString, special2);
    QFETCH(QString, expected);

    TeskCompetition competition;
    test_matchday::fillSlots(competition);
    QVector<int> codes;
    // Codes go to the second group only. An empty code column leaves it without special ranking.
    for (const QString& code : special2.split(QLatin1Char(','), Qt::SkipEmptyParts))
        codes << code.toInt();
    TeskMatchDay day(QStringLiteral("Tag"));
    day.addGroup(test_matchday::groupOf(&competition, group1));
    day.addGroup(test_matchday::groupOf(&competition, group2, codes));

    TeskRankingList list;
    day.ranking(list);
    QCOMPARE(test_matchday::describe(list), expected);

    // A list handed in is not emptied: a second pass adds the same matches.
    if (codes.isEmpty()) {
        // Only rows without codes are checked. Ranking into the already filled list should give
        // twice the played count of a fresh list.
        day.ranking(list);
        int played = 0;
        for (const TeskRanking& entry : qAsConst(list))
            played += entry.played();
        int once = 0;
        TeskRankingList fresh;
        day.ranking(fresh);
        for (const TeskRanking& entry : qAsConst(fresh))
            once += entry.played();
        QCOMPARE(played, 2 * once);
    }
}

void TestMatchDay::optionRows_data()
{
    // Each row gives the vector handed to setOptions, followed by the name and frozen flag
    // expected afterwards. A single row changes the name only and keeps its spaces, unlike
    // setName. The flag also accepts the stored texts "0" and "1".
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("frozen");
    // The day starts as " Alt " and frozen.
    QTest::newRow("empty changes nothing") << QVariantList() << " Alt " << true;
    QTest::newRow("name only") << QVariantList({ QStringLiteral("  Finale  ") }) << "  Finale  " << true;
    QTest::newRow("name and flag") << QVariantList({ QStringLiteral("Vorrunde"), false }) << "Vorrunde" << false;
    QTest::newRow("stored texts") << QVariantList({ QStringLiteral("Tag \"2\""), QStringLiteral("0") })
                                  << "Tag \"2\"" << false;
    QTest::newRow("stored true") << QVariantList({ QStringLiteral("Tag"), QStringLiteral("1") }) << "Tag" << true;
}

void TestMatchDay::optionRows()
{
    QFETCH(QVariantList, rows);
    QFETCH(QString, name);
    QFETCH(bool, frozen);

    TeskMatchDay day(QStringLiteral(" Alt "));
    // The day starts frozen, so the rows that clear the flag show an effect.
    day.frozen = true;
    day.setOptions(rows.toVector());
    QCOMPARE(day.name, name);
    QCOMPARE(day.frozen, frozen);

    // Round trip through the stored texts.
    QVector<QVariant> out;
    // getOptions writes the name and the flag, two rows, even after setOptions received fewer.
    day.getOptions(out);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out.at(0).toString(), name);
    TeskMatchDay read;
    // Both rows are read back as strings, the way storage returns them, and must rebuild an equal
    // day.
    read.setOptions({ out.at(0).toString(), out.at(1).toString() });
    QCOMPARE(read.name, name);
    QCOMPARE(read.frozen, frozen);
    QVERIFY(read == day);
}

void TestMatchDay::comparison()
{
    TeskCompetition competition;
    TeskMatchDay day(QStringLiteral("Tag"));
    day.addGroup(test_matchday::groupOf(&competition, QStringLiteral("1:1-2 3:1")));
    TeskMatchDay other = day;
    QVERIFY(other == day);

    other.frozen = true;
    QVERIFY(!(other == day));
    other.frozen = false;
    // A group's jury is part of the day's equality.
    other.m_groups[0].jury = QStringLiteral("J");
    QVERIFY(!(other == day));
    other = day;
    other.addGroup(TeskMatchGroup());
    // != is checked on its own as well as the negated ==.
    QVERIFY(other != day);
    other = day;
    other.name = QStringLiteral("Tag 2");
    QVERIFY(other != day);
    // Special rankings take no part, as in the groups.
    other = day;
    other.m_groups[0].specialRanking = { -1001 };
    QVERIFY(other == day);
}

int main(int argc, char** argv)
{
    // Runs the test slots through the shared test runner.
    return testsupport::runTest<TestMatchDay>(argc, argv);
}

#include "test_matchday.moc"
