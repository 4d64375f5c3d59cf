/*
 * Tests ranking tables built from match results. A small text format is parsed into TeskMatch
 * objects, each match adds its counts to a TeskRankingList through addToRanking, and sort assigns
 * the places, which are compared as compact strings built by describe. Further cases build entries
 * by hand to check fixed places set with setFixedResult, merging of lists, += on single entries,
 * and the HTML tables toHtml writes with and without a points system. Each test creates its own
 * competition and lists, and ranks stay 0 until sort is called, as the unsorted descriptions show.
 */
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatch.h"
#include "competition/teskrankinglist.h"
#include "competition/teskrankingpoints.h"
#include "competition/htmlimage.h"

#include <QImage>

namespace test_ranking {

// "1-2 3:1" a match of slots 1 and 2 with its final score; "D1-2 1:2" a
// decision match; "W3-2 1:0" a symbolic first team; no score: not played.
QList<TeskMatch> parseMatches(TeskCompetition* competition, const QString& text)
{
    QList<TeskMatch> matches;
    // Matches are numbered from 1 in text order; the number is only handed to the TeskMatch
    // constructor.
    int number = 1;
    // SkipEmptyParts lets a trailing or doubled comma pass without producing an empty match; each
    // part is a copy so it can be trimmed and cut.
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        TeskMatch match(competition, number++);
        // A leading D marks a decision match and is removed before the team pair is split, so
        // "D1-2 1:2" is then read like "1-2 1:2".
        if (part.startsWith(QLatin1Char('D'))) {
            match.m_decision = true;
            part.remove(0, 1);
        }
        const QStringList fields = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The first field holds the two references joined by '-', e.g. "W3-2" gives "W3" and "2",
        // each turned into a team reference by parseTeamRef.
        const QStringList teams = fields.at(0).split(QLatin1Char('-'));
        match.m_team1 = TeskMatch::parseTeamRef(teams.at(0));
        match.m_team2 = TeskMatch::parseTeamRef(teams.at(1));
        // Without a second field the match stays unplayed; a given score is always recorded as
        // ending in regular time.
        if (fields.size() > 1)
            match.setResult(fields.at(1), TeskMatch::EndRegular);
        matches.append(match);
    }
    return matches;
}

// Renders an entry as "ref#rank matches/wins/draws/losses for:against points", e.g. "-1#1 1/1/0/0
// 3:1 3p", so a whole table compares as one string; slot 1 parses to reference -1 and prints that
// way.
QString describe(const TeskRanking& e)
{
    QString text = QString::asprintf("%d#%d %d/%d/%d/%d %d:%d %dp", e.teamRef, e.rank, e.matches, e.wins,
                                     e.draws, e.losses, e.goalsFor, e.goalsAgainst, e.points());
    // Suffixes follow in a fixed order: beaten references after "b", AK for out of competition, F
    // for fixed, and the quoted name only for an entry with reference 0.
    if (!e.beaten.isEmpty()) {
        QStringList refs;
        for (int ref : e.beaten)
            refs << QString::number(ref);
        text += QStringLiteral(" b") + refs.join(QLatin1Char(','));
    }
    if (e.outOfCompetition)
        text += QStringLiteral(" AK");
    if (e.fixed)
        text += QStringLiteral(" F");
    if (e.teamRef == 0 && !e.name.isEmpty())
        text += QStringLiteral(" '") + e.name + QLatin1Char('\'');
    return text;
}

// Rows are joined in list order, so the expected strings also pin down the order sort leaves equal
// entries in.
QString describe(const TeskRankingList& list)
{
    QStringList rows;
    for (const TeskRanking& entry : list)
        rows << describe(entry);
    return rows.join(QStringLiteral("; "));
}

// Builds an entry by hand with matches as the sum of wins, draws and losses; callers raise matches
// afterwards to model unplayed games. The name uses the negated reference, so -1 becomes "Team 1",
// which the HTML tests look for.
TeskRanking entry(int ref, int wins, int draws, int losses, int goalsFor, int goalsAgainst)
{
    TeskRanking e;
    e.teamRef = ref;
    e.name = QStringLiteral("Team %1").arg(-ref);
    e.wins = wins;
    e.draws = draws;
    e.losses = losses;
    e.matches = wins + draws + losses;
    e.goalsFor = goalsFor;
    e.goalsAgainst = goalsAgainst;
    return e;
}

// Builds a points system from ';'-separated values; in these tests type 0 gives one value per
// place shown as a column, and type 1 shows no column.
TeskRankingPoints pointsSystem(const QString& values, int type)
{
    TeskRankingPoints points;
    points.setName(QStringLiteral("Test"));
    points.setPoints(values);
    points.setType(type);
    return points;
}

} // namespace test_ranking

// Each private slot is one QtTest case; a slot ending in _data feeds table rows to the slot of the
// same name.
class TestRanking : public QObject
{
    Q_OBJECT
private slots:
    void matchesRanked_data();
    void matchesRanked();
    void symbolicEntryNamedAndFilled();
    void outOfCompetitionIgnoredOnceResultsExist();
    void fixedPlaces();
    void fixedPlaceTakenByOtherTeam();
    void fixedEntriesKeepPlaceInSort();
    void mergeLists();
    void emptyListAndEntryTexts();
    void htmlFullForm();
    void htmlPointsColumn_data();
    void htmlPointsColumn();
    void htmlFinalForm();
    void htmlImages();
    void htmlEscapesTeamNames();
};

// Each row gives matches in parseMatches syntax, the slots put out of competition, whether that
// mark is ignored, and the expected sorted table as describe writes it.
void TestRanking::matchesRanked_data()
{
    QTest::addColumn<QString>("matches");
    QTest::addColumn<QList<int>>("outOfCompetition");
    QTest::addColumn<bool>("ignoreOutOfCompetition");
    QTest::addColumn<QString>("expected");

    const QList<int> none;
    // A win is worth 3 points and a draw 1, as the rows below show.
    QTest::newRow("win") << "1-2 3:1" << none << false
                         << "-1#1 1/1/0/0 3:1 3p; -2#2 1/0/0/1 1:3 0p";
    QTest::newRow("same match twice doubles the counts")
        << "1-2 3:1, 1-2 3:1" << none << false << "-1#1 2/2/0/0 6:2 6p; -2#2 2/0/0/2 2:6 0p";
    QTest::newRow("draw shares the place") << "1-2 2:2" << none << false
                                           << "-1#1 1/0/1/0 2:2 1p; -2#1 1/0/1/0 2:2 1p";
    // An unplayed match counts as a match for both slots but gives no points, so both share place
    // 1 and slot 1 comes first although the match names slot 2 first.
    QTest::newRow("not played: shared place, lower slot first")
        << "2-1" << none << false << "-1#1 1/0/0/0 0:0 0p; -2#1 1/0/0/0 0:0 0p";
    // The won decision puts slot 2 ahead with 0 points over slot 1 with 3; the decision adds only
    // the beaten mark (b-1) and no match, goals or points.
    QTest::newRow("won decision beats more points")
        << "1-3 2:0, D1-2 1:2" << none << false
        << "-2#1 0/0/0/0 0:0 0p b-1; -1#2 1/1/0/0 2:0 3p; -3#3 1/0/0/1 0:2 0p";
    QTest::newRow("drawn decision orders nothing")
        << "D2-1 1:1" << none << false << "-1#1 0/0/0/0 0:0 0p; -2#1 0/0/0/0 0:0 0p";
    // At equal points of 0, slots 3 and 4, who have not played, stand before slot 1, who lost 0:3;
    // they share place 2 and slot 1 gets place 4.
    QTest::newRow("not played before lost with equal points")
        << "1-2 0:3, 3-4" << none << false
        << "-2#1 1/1/0/0 3:0 3p; -3#2 1/0/0/0 0:0 0p; -4#2 1/0/0/0 0:0 0p; -1#4 1/0/0/1 0:3 0p";
    // Both winners have 3 points; slot 2's difference of +3 beats slot 1's +2.
    QTest::newRow("goal difference decides") << "1-3 3:1, 2-4 4:1" << none << false
        << "-2#1 1/1/0/0 4:1 3p; -1#2 1/1/0/0 3:1 3p; -3#3 1/0/0/1 1:3 0p; -4#4 1/0/0/1 1:4 0p";
    // Both winners have a difference of +2, so slot 2's 3 goals for beat slot 1's 2.
    QTest::newRow("goals for decides equal difference") << "1-3 2:0, 2-4 3:1" << none << false
        << "-2#1 1/1/0/0 3:1 3p; -1#2 1/1/0/0 2:0 3p; -4#3 1/0/0/1 1:3 0p; -3#4 1/0/0/1 0:2 0p";
    // Fully equal entries share a place and keep the order in which the matches added them, as
    // this row and the next with swapped matches show.
    QTest::newRow("equal entries share, exchange order 1") << "1-3 2:1, 2-4 2:1" << none << false
        << "-1#1 1/1/0/0 2:1 3p; -2#1 1/1/0/0 2:1 3p; -3#3 1/0/0/1 1:2 0p; -4#3 1/0/0/1 1:2 0p";
    QTest::newRow("equal entries share, exchange order 2") << "2-4 2:1, 1-3 2:1" << none << false
        << "-2#1 1/1/0/0 2:1 3p; -1#1 1/1/0/0 2:1 3p; -4#3 1/0/0/1 1:2 0p; -3#3 1/0/0/1 1:2 0p";
    // Every team of a tie gets the tie's first place, however many there
    // are; the next place counts them all.
    QTest::newRow("three equal entries share, the next place counts them")
        << "1-4 2:1, 2-5 2:1, 3-6 2:1" << none << false
        << "-1#1 1/1/0/0 2:1 3p; -2#1 1/1/0/0 2:1 3p; -3#1 1/1/0/0 2:1 3p; "
           "-5#4 1/0/0/1 1:2 0p; -4#4 1/0/0/1 1:2 0p; -6#4 1/0/0/1 1:2 0p";
    // A symbolic team in second position gets reference 0 and its generated name and takes no
    // counts, while the slot does.
    QTest::newRow("symbolic team listed by its name") << "2-W3 0:1" << none << false
        << "0#1 0/0/0/0 0:0 0p 'Gewinner Spiel 3'; -2#2 1/0/0/1 0:1 0p";
    QTest::newRow("opponent fills the symbolic entry at once") << "W3-2 1:0" << none << false
        << "-2#1 1/0/0/1 0:1 0p";
    QTest::newRow("slot fills the symbolic entry") << "W3-2 1:0, 1-3 2:0" << none << false
        << "-1#1 1/1/0/0 2:0 3p; -2#2 1/0/0/1 0:1 0p; -3#3 1/0/0/1 0:2 0p";
    QTest::newRow("result against AK team ignored") << "1-3 2:0, 1-2" << QList<int>{ 3 } << false
        << "-1#1 1/0/0/0 0:0 0p; -2#1 1/0/0/0 0:0 0p";
    // While no result exists at all, the AK slot still gets its own row.
    QTest::newRow("AK team listed while nothing is played") << "1-3" << QList<int>{ 3 } << false
        << "-1#1 1/0/0/0 0:0 0p; -3#1 1/0/0/0 0:0 0p AK";
    // After the 2:0 result, the AK row from the first match stays, but the unplayed 3-2 adds
    // nothing for slot 3 while slot 2 still counts it.
    QTest::newRow("AK entries ignored once results exist")
        << "1-3, 1-2 2:0, 3-2" << QList<int>{ 3 } << false
        << "-1#1 2/1/0/0 2:0 3p; -3#2 1/0/0/0 0:0 0p AK; -2#3 2/0/0/1 0:2 0p";
    // With the switch set, slot 3 is ranked like any other team and loses its AK mark.
    QTest::newRow("AK mark ignored by the switch") << "1-3 2:0" << QList<int>{ 3 } << true
        << "-1#1 1/1/0/0 2:0 3p; -3#2 1/0/0/1 0:2 0p";
}

void TestRanking::matchesRanked()
{
    QFETCH(QString, matches);
    QFETCH(QList<int>, outOfCompetition);
    QFETCH(bool, ignoreOutOfCompetition);
    QFETCH(QString, expected);

    // The parsed matches keep a pointer to this competition, which carries the AK slots and the
    // switch when they are added.
    TeskCompetition competition;
    competition.setOutOfCompetition(outOfCompetition);
    competition.ignoreOutOfCompetition = ignoreOutOfCompetition;
    TeskRankingList list;
    for (const TeskMatch& match : test_ranking::parseMatches(&competition, matches))
        match.addToRanking(list);
    // Ranks are assigned here; the list order before this is the order of adding.
    list.sort();
    QCOMPARE(test_ranking::describe(list), expected);
}

void TestRanking::symbolicEntryNamedAndFilled()
{
    TeskCompetition competition;
    TeskRankingList list;
    // L4 and B2 are both symbolic references.
    for (const TeskMatch& match : test_ranking::parseMatches(&competition, QStringLiteral("L4-B2")))
        match.addToRanking(list);
    // Both symbolic teams merge into the one entry without reference.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).teamRef, 0);
    QCOMPARE(list.at(0).name, QStringLiteral("Verlierer Spiel 4"));

    // Without a competition a slot is named "???" but still ranked by reference.
    TeskMatch loose(nullptr, 1);
    loose.m_team1 = -1;
    loose.m_team2 = -2;
    // A result that ends at half time still counts: slot 1 gets a win.
    loose.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
    loose.addToRanking(list);
    // After this add, index 0 holds slot 1 without any sort having run.
    QCOMPARE(list.at(0).teamRef, -1);
    QCOMPARE(list.at(0).name, QStringLiteral("???"));
    QCOMPARE(list.at(0).wins, 1);
    QCOMPARE(list.at(0).teamId, 0);
}

void TestRanking::outOfCompetitionIgnoredOnceResultsExist()
{
    TeskRankingList list;
    // An AK entry with one unplayed match, accepted while the list holds no results.
    TeskRanking ak = test_ranking::entry(-5, 0, 0, 0, 0, 0);
    ak.matches = 1;
    ak.outOfCompetition = true;
    list.add(ak);
    QCOMPARE(list.size(), 1);
    list.add(test_ranking::entry(-1, 1, 0, 0, 2, 0));
    // The last entry has played now: a further AK entry is dropped even
    // though the team has an entry already.
    list.add(ak);
    // Slot 5 still counts a single match, so the second add changed nothing.
    QCOMPARE(list.at(0).matches, 1);
    QVERIFY(!list.hasNoResults());
}

void TestRanking::fixedPlaces()
{
    TeskRankingList list;
    // Places count from 1: fixing place 3 in an empty list pads it with two empty entries of
    // reference 0 and marks the stored copy F.
    QVERIFY(list.setFixedResult(3, test_ranking::entry(-7, 1, 0, 0, 2, 1)));
    QCOMPARE(test_ranking::describe(list), QStringLiteral("0#0 0/0/0/0 0:0 0p; 0#0 0/0/0/0 0:0 0p; -7#0 1/1/0/0 2:1 3p F"));
    QVERIFY(list.hasFixedEntries());
    // Place 0 is refused.
    QVERIFY(!list.setFixedResult(0, test_ranking::entry(-1, 0, 0, 0, 0, 0)));

    // A team that has an unfixed entry is taken out of it and its counts go
    // with the fixed copy; its old position becomes a free place.
    TeskRankingList ranked;
    ranked.add(test_ranking::entry(-1, 1, 0, 0, 3, 0));
    ranked.add(test_ranking::entry(-2, 0, 0, 1, 0, 3));
    QVERIFY(ranked.setFixedResult(2, test_ranking::entry(-1, 0, 0, 0, 0, 0)));
    // The replaced entry of slot 2 had matches and fills the free place.
    QCOMPARE(test_ranking::describe(ranked),
             QStringLiteral("-2#0 1/0/0/1 0:3 0p; -1#0 1/1/0/0 3:0 3p F"));
}

void TestRanking::fixedPlaceTakenByOtherTeam()
{
    TeskRankingList list;
    list.add(test_ranking::entry(-1, 1, 0, 0, 1, 0));
    list.add(test_ranking::entry(-2, 1, 0, 0, 1, 0));
    // Place 3 is one past the two entries, so the list grows to three.
    QVERIFY(list.setFixedResult(3, test_ranking::entry(-3, 0, 0, 0, 0, 0)));
    // A place already fixed for another team is refused and slot 3 keeps it.
    QVERIFY(!list.setFixedResult(3, test_ranking::entry(-4, 0, 0, 0, 0, 0)));
    QCOMPARE(list.at(2).teamRef, -3);
    // Step 2 stays done even when the place is refused.
    QVERIFY(!list.setFixedResult(3, test_ranking::entry(-1, 0, 0, 0, 0, 0)));
    // Index 0, where slot 1 stood, now holds an entry with reference 0, and the list did not grow.
    QCOMPARE(list.at(0).teamRef, 0);
    QCOMPARE(list.size(), 3);
}

void TestRanking::fixedEntriesKeepPlaceInSort()
{
    TeskRankingList list;
    list.add(test_ranking::entry(-1, 0, 0, 2, 0, 4));
    list.add(test_ranking::entry(-2, 2, 0, 0, 4, 0));
    list.add(test_ranking::entry(-3, 1, 0, 1, 2, 2));
    // Slot 1 is fixed at place 1 with its counts of two losses and 0:4.
    QVERIFY(list.setFixedResult(1, test_ranking::entry(-1, 0, 0, 0, 0, 0)));
    list.sort();
    // Slot 1 stays first although it has the fewest points; the others are
    // sorted around it and a fixed entry never shares a place.
    QCOMPARE(test_ranking::describe(list), QStringLiteral("-1#1 2/0/0/2 0:4 0p F; -2#2 2/2/0/0 4:0 6p; "
                                            "-3#3 2/1/0/1 2:2 3p"));

    TeskRankingList two;
    two.add(test_ranking::entry(-1, 1, 0, 0, 1, 0));
    // Slot 2 is not in the list yet, so its fixed copy brings its own win into place 2.
    QVERIFY(two.setFixedResult(2, test_ranking::entry(-2, 1, 0, 0, 1, 0)));
    two.sort();
    // Equal numbers, but the fixed entry gets its own place.
    QCOMPARE(two.at(1).rank, 2);
}

void TestRanking::mergeLists()
{
    TeskRankingList group;
    group.add(test_ranking::entry(-1, 1, 0, 0, 2, 1));
    group.add(test_ranking::entry(-2, 0, 0, 1, 1, 2));
    TeskRankingList special;
    // append stores entries as given, here an empty entry and slot 3 marked fixed.
    special.append(TeskRanking());
    special.append(test_ranking::entry(-3, 0, 0, 0, 0, 0));
    special[1].fixed = true;
    TeskRankingList day;
    day.add(test_ranking::entry(-1, 1, 0, 0, 5, 0));
    // Counts of a team already present add up: slot 1 gets 2 wins, 5 + 2 = 7 goals for and 0 + 1 =
    // 1 against.
    day.merge(group);
    // The empty entry is not carried over; fixed slot 3 ends up before slot 2 in the result.
    day.merge(special);
    QCOMPARE(test_ranking::describe(day), QStringLiteral("-1#0 2/2/0/0 7:1 6p; -3#0 0/0/0/0 0:0 0p F; "
                                           "-2#0 1/0/0/1 1:2 0p"));
}

void TestRanking::emptyListAndEntryTexts()
{
    TeskRankingList list;
    // An empty list counts as having no results and as having all matches played.
    QVERIFY(list.hasNoResults());
    QVERIFY(list.allMatchesPlayed());
    QVERIFY(!list.hasFixedEntries());
    list.sort();
    QVERIFY(list.isEmpty());

    TeskRanking e = test_ranking::entry(-4, 0, 0, 0, 0, 0);
    e.matches = 2;
    // With matches but no wins, draws or losses the goals text is only ":", while a played entry
    // shows "4 : 2".
    QCOMPARE(e.goalsText(), QStringLiteral(":"));
    list.add(e);
    list.sort();
    QCOMPARE(list.at(0).rank, 1);
    QVERIFY(!list.allMatchesPlayed());

    TeskRanking played = test_ranking::entry(-4, 1, 1, 0, 4, 2);
    played.bonusPoints = 2;
    QCOMPARE(played.goalsText(), QStringLiteral("4 : 2"));
    // Bonus points add to the points: 1 win and 1 draw give 3 + 1, plus 2 bonus, for 6.
    QCOMPARE(played.points(), 6);

    // += merges only the same team.
    TeskRanking other = test_ranking::entry(-5, 1, 0, 0, 1, 0);
    played += other;
    QCOMPARE(played.wins, 1);
    played += test_ranking::entry(-4, 1, 0, 0, 1, 0);
    QCOMPARE(played.wins, 2);
    // The added entry's one match raises matches from 2 to 3, and the bonus of 2 stays.
    QCOMPARE(played.matches, 3);
    QCOMPARE(played.bonusPoints, 2);
}

void TestRanking::htmlFullForm()
{
    TeskRankingList list;
    TeskRanking first = test_ranking::entry(-1, 1, 1, 0, 5, 2);
    first.teamId = 11;
    TeskRanking second = test_ranking::entry(-2, 0, 0, 0, 0, 0);
    second.teamId = 12;
    second.matches = 1;
    list << first << second;
    list.sort();
    // A default points system has no values, so no points column is written.
    TeskRankingPoints none;
    // toHtml appends to the string it gets, so the leading X stays in front.
    QString html = QStringLiteral("X");
    // Team id 11 is passed as the one to highlight: its row gets the yellow background and font
    // tags while the other stays plain.
    list.toHtml(html, 11, -1, &none);
    // Columns run place, name, matches, wins, draws, losses, points, goals and difference; the
    // second row leaves its place cell empty.
    const QString expected = QStringLiteral(
        "X<table class=\"ranking\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\">\n"
        "<thead><tr><th></th><th width=\"40%\"></th><th>Sp.</th><th>s</th><th>u</th><th>n</th>"
        "<th>Pkt.</th><th>Tore</th><th>Diff.</th></tr></thead><tbody>\n"
        "<tr bgcolor=\"yellow\"><td align=\"right\"><b><font color=\"#000000\">1.</b></td>"
        "<td valign=\"middle\"><font color=\"#000000\">&nbsp;Team 1</td>"
        "<td align=\"center\"><font color=\"#000000\">2</td><td align=\"center\"><font color=\"#000000\">1</td>"
        "<td align=\"center\"><font color=\"#000000\">1</td><td align=\"center\"><font color=\"#000000\">0</td>"
        "<td align=\"center\"><font color=\"#000000\">4</td>"
        "<td align=\"center\"><font color=\"#000000\">5 : <font color=\"#000000\">2</td>"
        "<td align=\"center\"><font color=\"#000000\">3</td></tr>\n"
        "<tr><td></td><td valign=\"middle\">&nbsp;Team 2</td>"
        "<td align=\"center\">0</td><td align=\"center\">0</td><td align=\"center\">0</td>"
        "<td align=\"center\">0</td><td align=\"center\">0</td><td align=\"center\">0 : 0</td>"
        "<td align=\"center\">0</td></tr>\n"
        "</tbody> </table>\n");
    QCOMPARE(html, expected);
}

void TestRanking::htmlPointsColumn_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("cells");

    // The first cell is the expected header cell; the others are the expected ends of the rows in
    // order.
    const QString head = QStringLiteral("<th class=\"points\">Punkte</th>");
    // Three values for four played entries: places 1 to 3 show 3, 2 and 1, and place 4 an empty
    // cell.
    QTest::newRow("per place") << "3;2;1" << 0 << true
                               << QStringList{ head, "<td class=\"points\" align=\"center\">3</td></tr>",
                                               "<td class=\"points\" align=\"center\">2</td></tr>",
                                               "<td class=\"points\" align=\"center\">1</td></tr>",
                                               "<td></td></tr>" };
    QTest::newRow("bonus system shows no column") << "3;2;1" << 1 << true << QStringList();
    // Raising one entry's matches above its results makes the ranking incomplete, which hides the
    // column.
    QTest::newRow("incomplete ranking shows no column") << "3;2;1" << 0 << false << QStringList();
}

void TestRanking::htmlPointsColumn()
{
    QFETCH(QString, values);
    QFETCH(int, type);
    QFETCH(bool, complete);
    QFETCH(QStringList, cells);

    TeskRankingList list;
    list << test_ranking::entry(-1, 3, 0, 0, 9, 0) << test_ranking::entry(-2, 2, 0, 1, 6, 3) << test_ranking::entry(-3, 1, 0, 2, 3, 6)
         << test_ranking::entry(-4, 0, 0, 3, 0, 9);
    if (!complete)
        list[3].matches = 4;
    list.sort();
    const TeskRankingPoints points = test_ranking::pointsSystem(values, type);
    QString html;
    list.toHtml(html, -1, -1, &points);
    if (cells.isEmpty()) {
        QVERIFY(!html.contains(QStringLiteral("points")));
        return;
    }
    // The header cell must be the last cell of the head row.
    QVERIFY(html.contains(cells.takeFirst() + QStringLiteral("</tr></thead>")));
    // Splitting at each new row and dropping the part before the first leaves one string per table
    // row.
    const QStringList rows = html.split(QStringLiteral("\n<tr>")).mid(1);
    QCOMPARE(rows.size(), cells.size());
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(rows.at(i).contains(cells.at(i)), qPrintable(rows.at(i)));
}

void TestRanking::htmlFinalForm()
{
    TeskRankingList list;
    list << test_ranking::entry(-1, 1, 0, 0, 2, 1) << test_ranking::entry(-2, 0, 0, 1, 1, 2);
    // With a fixed entry the table is written in the short form of place, name and points, and
    // slot 2 goes first although slot 1 won.
    QVERIFY(list.setFixedResult(1, test_ranking::entry(-2, 0, 0, 0, 0, 0)));
    list.sort();
    // The values 10 and 8 go to places 1 and 2.
    const TeskRankingPoints points = test_ranking::pointsSystem(QStringLiteral("10;8"), 0);
    QString html;
    list.toHtml(html, -1, -1, &points);
    const QString expected = QStringLiteral(
        "<table class=\"ranking\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\">\n"
        "<thead><tr><th width=\"10%\"></th><th></th><th class=\"points\">Punkte</th></tr></thead>"
        "<tbody>\n"
        "<tr><td align=\"center\"><b>1.</b></td><td valign=\"middle\">&nbsp;Team 2</td>"
        "<td class=\"points\" align=\"center\">10</td></tr>"
        "<tr><td align=\"center\"><b>2.</b></td><td valign=\"middle\">&nbsp;Team 1</td>"
        "<td class=\"points\" align=\"center\">8</td></tr>"
        "</tbody> </table>\n");
    QCOMPARE(html, expected);
}

void TestRanking::htmlImages()
{
    QString html = QStringLiteral("a");
    // Null images and pixmaps append nothing, leaving "a" as it was.
    appendHtmlImageBox(QImage(), html, 20);
    appendHtmlPixmap(QPixmap(), html, 20, 20);
    QCOMPARE(html, QStringLiteral("a"));

    QImage wide(40, 20, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    // The 40x20 image boxed to 20 is scaled with its aspect ratio kept, to 20x10.
    appendHtmlImageBox(wide, html, 20);
    const QString prefix = QStringLiteral("a<img align=\"left\"  height=\"10\" width=\"20\"\n"
                                          "src=\"data:image/png;base64,");
    QVERIFY(html.startsWith(prefix));
    QVERIFY(html.endsWith(QStringLiteral("\">")));
    // The base64 text runs from the prefix to just before the closing quote and bracket, two
    // characters.
    const QByteArray data = QByteArray::fromBase64(
        html.mid(prefix.size(), html.size() - prefix.size() - 2).toLatin1());
    QImage decoded;
    QVERIFY(decoded.loadFromData(data, "PNG"));
    QCOMPARE(decoded.size(), QSize(20, 10));
    QCOMPARE(decoded.pixelColor(5, 5), QColor(Qt::blue));

    // Negative sizes keep the picture's own size.
    QString own;
    appendHtmlPixmap(QPixmap::fromImage(wide), own, -1, 30);
    QVERIFY(own.startsWith(QStringLiteral("<img align=\"left\"  height=\"20\" width=\"40\"\n")));
    QString scaled;
    // A box of 10 by 30 scales the 40x20 image by a quarter to 10x5, since the width is the
    // tighter limit.
    appendHtmlImage(wide, scaled, 10, 30);
    QVERIFY(scaled.startsWith(QStringLiteral("<img align=\"left\"  height=\"5\" width=\"10\"\n")));

    // A logo goes into the team cell of the ranking table.
    TeskRankingList list;
    list << test_ranking::entry(-1, 1, 0, 0, 1, 0);
    // The logo is written into the team cell just before the name.
    list[0].logo = wide;
    QString table;
    TeskRankingPoints none;
    list.toHtml(table, -1, -1, &none);
    QVERIFY(table.contains(QStringLiteral("<td valign=\"middle\"><img align=\"left\"  height=\"10\" width=\"20\"\n")));
    QVERIFY(table.contains(QStringLiteral("\">&nbsp;Team 1</td>")));
}

void TestRanking::htmlEscapesTeamNames()
{
    // Team names are outside text: in the score board's rich text they must
    // show as typed and never open a tag, in the full and the final form.
    for (bool finalForm : {false, true}) {
        TeskRankingList list;
        list << test_ranking::entry(-1, 1, 0, 0, 2, 1) << test_ranking::entry(-2, 0, 0, 1, 1, 2);
        // A fixed entry switches toHtml to the short form for the second pass.
        if (finalForm)
            QVERIFY(list.setFixedResult(1, test_ranking::entry(-2, 0, 0, 0, 0, 0)));
        for (TeskRanking& e : list) {
            // One name carries markup and an ampersand, the other a bare tag, so each must come
            // out as entities.
            if (e.teamRef == -1)
                e.name = QStringLiteral("RV <b>Nord</b> & Co");
            else
                e.name = QStringLiteral("<img src=x>");
        }
        TeskRankingPoints none;
        QString html;
        list.toHtml(html, -1, -1, &none);
        QVERIFY2(html.contains(QStringLiteral("RV &lt;b&gt;Nord&lt;/b&gt; &amp; Co")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("&lt;img src=x&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<img src=x>")));
    }
}

// main hands the test class to the shared runner from testmain.h; the moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
int main(int argc, char** argv) { return testsupport::runTest<TestRanking>(argc, argv); }
#include "test_ranking.moc"
