/*
 * Exercises a match group: defaults, jury and chief, the limits addMatch and setSpecialRanking
 * place on numbers, references and ranks, the ranking with special codes for placeholders and
 * knockout places, a single match's ranking, the team list, plain and portable option rows,
 * equality, and the HTML for matches, cards and venue. The namespace helpers fill slots, parse
 * compact match and code texts, and print ranking lists. Tests that need storage call openDb for a
 * fresh database named after the current test function. The cleanup slot drops it after each
 * function, so nothing carries over.
 */
#include "testmain.h"
#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "competition/htmlimage.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>
#include <memory>

namespace test_matchgroup {

// Slots 1..6 hold the teams 101..106 named "Team n".
void fillSlots(TeskCompetition& competition, int count = 6)
{
    for (int slot = 1; slot <= count; ++slot) {
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
        competition.setTeamId(slot, 100 + slot);
    }
}

// "12:3-4 2:1" match 12 of slots 3 and 4 with its final score; "12:D3-4 1:0"
// a decision match; "W1", "L2", "A1" symbolic teams; no score: not played.
QList<TeskMatch> parseMatches(TeskCompetition* competition, const QString& text)
{
    QList<TeskMatch> matches;
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        const int colon = part.indexOf(QLatin1Char(':'));
        TeskMatch match(competition, part.left(colon).toInt());
        part = part.mid(colon + 1);
        if (part.startsWith(QLatin1Char('D'))) {
            match.m_decision = true;
            part.remove(0, 1);
        }
        const QStringList fields = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList teams = fields.at(0).split(QLatin1Char('-'));
        // Both sides go through parseTeamRef, so W1, L2 and A1 work as well as slot numbers.
        match.m_team1 = TeskMatch::parseTeamRef(teams.at(0));
        match.m_team2 = TeskMatch::parseTeamRef(teams.at(1));
        if (fields.size() > 1)
            match.setResult(fields.at(1), TeskMatch::EndRegular);
        matches.append(match);
    }
    return matches;
}

// Splits on commas and trims each code. A code that is not a number gives 0, the same as an unused
// rank.
QVector<int> parseCodes(const QString& text)
{
    QVector<int> codes;
    for (const QString& code : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        codes << code.trimmed().toInt();
    return codes;
}

// "3#1 2p 5:2 F": slot, place, matches played, goals, fixed mark; a
// placeholder shows its name in place of the slot.
QString describe(const TeskRankingList& list)
{
    QStringList rows;
    for (const TeskRanking& e : list) {
        // Slot references are negative, so the sign is flipped for display.
        QString row = e.teamRef != 0 ? QString::number(-e.teamRef) : QLatin1Char('\'') + e.name + QLatin1Char('\'');
        row += QStringLiteral("#%1 %2p %3:%4").arg(e.rank).arg(e.played()).arg(e.goalsFor).arg(e.goalsAgainst);
        if (e.fixed)
            row += QStringLiteral(" F");
        rows << row;
    }
    return rows.join(QStringLiteral("; "));
}

// Renders a card icon the way the card table does, at size 20, so the expected HTML is built from
// the same image markup.
QString cardImage(int type)
{
    QString html;
    appendHtmlImageBox(TeskMatch::cardIcon(type), html, 20);
    return html;
}

} // namespace test_matchgroup

class TestMatchGroup : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void addMatchAndSpecialRanking_data();
    void addMatchAndSpecialRanking();
    void ranking_data();
    void ranking();
    void rankingKeepsEntriesOfOtherGroups();
    void matchRanking_data();
    void matchRanking();
    void teamList();
    void optionRows();
    void optionRowsShortVectors();
    void portableOptionRows();
    void comparison_data();
    void comparison();
    void matchesHtmlLayout_data();
    void matchesHtmlLayout();
    void matchesHtmlText();
    void matchesHtmlNumbers_data();
    void matchesHtmlNumbers();
    void cardsHtml();
    void venueTextsAndContact();
    void dump();
    void cleanup();

private:
    bool openDb();
    // The test object owns this database. openDb replaces it and cleanup releases it.
    std::unique_ptr<TeskDB> m_db;
};

void TestMatchGroup::cleanup()
{
    // Runs after each test function and closes the database before the next one opens its own.
    m_db.reset();
}

bool TestMatchGroup::openDb()
{
    m_db.reset(new TeskDB);
    // Each test function gets a fresh path derived from its name. The return value tells whether
    // the open succeeded.
    return m_db->open(appdb::freshPath(QLatin1String(QTest::currentTestFunction())), false);
}

void TestMatchGroup::construction()
{
    const TeskMatchGroup unnamed;
    // A missing or empty name becomes the class name. Other names keep their spaces.
    QCOMPARE(unnamed.name, QStringLiteral("TeskMatchGroup"));
    QCOMPARE(TeskMatchGroup(QString()).name, QStringLiteral("TeskMatchGroup"));
    QCOMPARE(TeskMatchGroup(QStringLiteral(" Gruppe A ")).name, QStringLiteral(" Gruppe A "));
    QCOMPARE(unnamed.nextMatchNumber(), 1);
    QCOMPARE(unnamed.location, 0);
    QVERIFY(!unnamed.allLocations);
    QVERIFY(unnamed.dateTime.isNull());
    QVERIFY(unnamed.specialRanking.isEmpty());
    QVERIFY(!unnamed.hasSpecialRules());
    // A group has neither database nor competition until matches that carry a competition are set.
    QVERIFY(unnamed.database() == nullptr);
    QVERIFY(unnamed.competition() == nullptr);

    TeskMatchGroup group;
    group.jury = QStringLiteral("Anna\n\nBert");
    // juryList splits the jury text on line breaks and keeps the empty line between two names.
    QCOMPARE(group.juryList(), QStringList({ QStringLiteral("Anna"), QString(), QStringLiteral("Bert") }));
    group.setChief(QStringLiteral("Chef"));
    QCOMPARE(group.chief(), QStringLiteral("Chef"));

    TeskCompetition competition;
    // setMatches takes over the competition of the matches. The next number is one above the
    // highest, 7 here, not above the count.
    group.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("7:1-2, 3:2-1")));
    QCOMPARE(group.nextMatchNumber(), 8);
    QVERIFY(group.competition() == &competition);
    QVERIFY(!group.hasSymbolicTeams());
    // A W1 team makes the group symbolic, and that alone counts as a special rule.
    group.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("1:1-2, 2:W1-3")));
    QVERIFY(group.hasSymbolicTeams());
    QVERIFY(group.hasSpecialRules());
}

void TestMatchGroup::addMatchAndSpecialRanking_data()
{
    // Rows give a match number, two team references and whether addMatch accepts the match.
    // Numbers 1 to 99999 pass. A 0 reference on either side fails. -1000, a winner of match 0,
    // fails. Codes reach down to -7999, and -8001 is refused.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<bool>("added");
    QTest::newRow("valid") << 4 << -1 << -2 << true;
    QTest::newRow("symbolic") << 4 << -1001 << -2002 << true;
    QTest::newRow("no number") << 0 << -1 << -2 << false;
    QTest::newRow("no first team") << 4 << 0 << -2 << false;
    QTest::newRow("no second team") << 4 << -1 << 0 << false;
    QTest::newRow("highest number") << 99999 << -1 << -2 << true;
    QTest::newRow("number too large") << 100000 << -1 << -2 << false;
    QTest::newRow("largest int") << std::numeric_limits<int>::max() << -1 << -2 << false;
    QTest::newRow("slot 999") << 4 << -999 << -2 << true;
    QTest::newRow("winner of match 0") << 4 << -1 << -1000 << false;
    QTest::newRow("place 999 of group E") << 4 << -7999 << -2 << true;
    QTest::newRow("beyond group E") << 4 << -8001 << -2 << false;
}

void TestMatchGroup::addMatchAndSpecialRanking()
{
    QFETCH(int, number);
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(bool, added);

    TeskMatchGroup group(QStringLiteral("A"));
    TeskMatch match(nullptr, number);
    match.m_team1 = team1;
    match.m_team2 = team2;
    QCOMPARE(group.addMatch(match), added);
    // A refused match leaves the list empty.
    QCOMPARE(group.m_matchList.size(), added ? 1 : 0);

    // Special ranking: a rank below 1 is refused; the vector grows with zeros.
    QVERIFY(!group.setSpecialRanking(0, QStringLiteral("W1")));
    QVERIFY(group.specialRanking.isEmpty());
    QVERIFY(group.setSpecialRanking(3, QStringLiteral("L5")));
    QVERIFY(group.setSpecialRanking(1, QStringLiteral("W5")));
    // Trace: rank 3 with L5 gives {0, 0, -2005}, rank 1 with W5 fills the front with -1005, and
    // rank 4 with a text that is no code grows the vector with a 0 but still reports success.
    QVERIFY(group.setSpecialRanking(4, QStringLiteral("kein Code")));
    QCOMPARE(group.specialRanking, QVector<int>({ -1005, 0, -2005, 0 }));
    QVERIFY(group.hasSpecialRules());

    // The vector grows to the rank: it is bounded.
    QVERIFY(!group.setSpecialRanking(1000, QStringLiteral("W1")));
    QVERIFY(!group.setSpecialRanking(std::numeric_limits<int>::max(), QStringLiteral("W1")));
    QCOMPARE(group.specialRanking.size(), 4);
    // Ranks 1000 and the largest int are refused without growing the vector. Rank 999 is the
    // highest accepted and pads the vector with zeros up to 999 entries.
    QVERIFY(group.setSpecialRanking(999, QStringLiteral("W1")));
    QCOMPARE(group.specialRanking.size(), 999);
    QCOMPARE(group.specialRanking.last(), -1001);
}

void TestMatchGroup::ranking_data()
{
    // Rows give the group's matches, its special codes and the expected ranking text. As the
    // placeholder names show, -1000 - n is the winner and -2000 - n the loser of match n. The
    // number of codes sets how many places are kept.
    QTest::addColumn<QString>("matches");
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("expected");

    // Slot 3 draws and loses for 2:3, slot 2 draws and loses for 3:5, and slot 3 ranks above slot
    // 2.
    QTest::newRow("ordinary round robin")
        << "1:1-2 3:1, 2:2-3 2:2, 3:3-1 0:1" << ""
        << "1#1 2p 4:1; 3#2 2p 2:3; 2#3 2p 3:5";
    // While match 12 is unplayed its codes become named fixed placeholders. With two codes the
    // list keeps two places, so match 11's teams drop out.
    QTest::newRow("placeholders before the match")
        << "11:1-2 3:1, 12:3-4" << "-1012,-2012"
        << "'Gewinner Spiel 12'#1 0p 0:0 F; 'Verlierer Spiel 12'#2 0p 0:0 F";
    // The real teams of the pending match leave the regular entries, so the
    // other match's teams keep places 3 and 4.
    QTest::newRow("pending match first")
        << "12:3-4, 11:1-2 3:1" << "-1012,-2012,0,0"
        << "'Gewinner Spiel 12'#1 0p 0:0 F; 'Verlierer Spiel 12'#2 0p 0:0 F; 1#3 1p 3:1; 2#4 1p 1:3";
    // Once match 12 is played, winner 4 and loser 3 take the fixed places, each carrying only that
    // match's counts.
    QTest::newRow("winner and loser resolved")
        << "11:1-2 3:1, 12:3-4 1:2" << "-1012,-2012"
        << "4#1 1p 2:1 F; 3#2 1p 1:2 F";
    // The order of the codes sets the places, so the loser code first puts slot 3 on place 1.
    QTest::newRow("loser code first")
        << "12:3-4 1:2" << "-2012,-1012"
        << "3#1 1p 1:2 F; 4#2 1p 2:1 F";
    // Each place carries the counts of its deciding match only; no
    // semi-final entry remains.
    QTest::newRow("four-team knockout")
        << "1:1-2 3:1, 2:3-4 0:2, 3:2-3 1:0, 4:1-4 2:3" << "-1004,-2004,-1003,-2003"
        << "4#1 1p 3:2 F; 1#2 1p 2:3 F; 2#3 1p 1:0 F; 3#4 1p 0:1 F";
    // A code whose partner code is not used: while the match is pending,
    // its first team stands for the winner, its second for the loser, and
    // only that team leaves the regular entries.
    QTest::newRow("winner code alone, match pending")
        << "11:1-2 3:1, 12:3-4" << "-1012,0,0,0"
        << "'Gewinner Spiel 12'#1 0p 0:0 F; 1#2 1p 3:1; 4#3 0p 0:0; 2#4 1p 1:3";
    QTest::newRow("loser code alone, match pending")
        << "11:1-2 3:1, 12:3-4" << "-2012,0,0,0"
        << "'Verlierer Spiel 12'#1 0p 0:0 F; 1#2 1p 3:1; 3#3 0p 0:0; 2#4 1p 1:3";
    // With the final unplayed, places 1 and 2 are placeholders, while the played match 3 still
    // fixes places 3 and 4.
    QTest::newRow("knockout, final unplayed")
        << "1:1-2 3:1, 2:3-4 0:2, 3:2-3 1:0, 4:1-4" << "-1004,-2004,-1003,-2003"
        << "'Gewinner Spiel 4'#1 0p 0:0 F; 'Verlierer Spiel 4'#2 0p 0:0 F; 2#3 1p 1:0 F; 3#4 1p 0:1 F";
    // The winners of 1 and 2 are ranked by the final; the losers stay, the
    // list is cut to the three places before it is sorted.
    QTest::newRow("winners advance to a symbolic final")
        << "1:1-2 3:1, 2:3-4 0:2, 3:W1-W2" << "-1003,-2003,0"
        << "'Gewinner Spiel 3'#1 0p 0:0 F; 'Verlierer Spiel 3'#2 0p 0:0 F; 2#3 1p 1:3";
    QTest::newRow("winners advance, cut to four")
        << "1:1-2 3:1, 2:3-4 0:2, 3:W1-W2" << "-1003,-2003,0,0"
        << "'Gewinner Spiel 3'#1 0p 0:0 F; 'Verlierer Spiel 3'#2 0p 0:0 F; 2#3 1p 1:3; 3#4 1p 0:2";
    // The cut to N comes before the sort: entries keep their match order.
    QTest::newRow("codes of other kinds only count")
        << "1:1-2 3:1, 2:3-4 0:2" << "-3001,-1"
        << "1#1 1p 3:1; 2#2 1p 1:3";
    // Three codes but only two teams: the third place is filled by a fixed entry with an empty
    // name.
    QTest::newRow("short list filled up to N")
        << "1:1-2 3:1" << "-3001,-3002,-3003"
        << "1#1 1p 3:1; 2#2 1p 1:3; ''#3 0p 0:0 F";
}

void TestMatchGroup::ranking()
{
    QFETCH(QString, matches);
    QFETCH(QString, special);
    QFETCH(QString, expected);

    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    TeskMatchGroup group(QStringLiteral("Finale"));
    group.setMatches(test_matchgroup::parseMatches(&competition, matches));
    // The codes are assigned directly, bypassing setSpecialRanking's checks.
    group.specialRanking = test_matchgroup::parseCodes(special);

    TeskRankingList list;
    group.ranking(list);
    QCOMPARE(test_matchgroup::describe(list), expected);
}

void TestMatchGroup::rankingKeepsEntriesOfOtherGroups()
{
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    TeskMatchGroup first(QStringLiteral("A"));
    first.setMatches(
        test_matchgroup::parseMatches(&competition, QStringLiteral("1:5-6 4:0, 2:1-2 1:1")));
    TeskMatchGroup final(QStringLiteral("Finale"));
    final.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("3:3-4 2:1")));
    final.specialRanking = { -1003, -2003 };

    TeskRankingList list;
    first.ranking(list);
    // The first group's four teams enter the shared list.
    QCOMPARE(list.size(), 4);
    // The fixed places and the cut to N apply to the whole shared list.
    final.ranking(list);
    // The final has two codes, so only its two fixed places remain, and slots 5, 6, 1 and 2 from
    // the first group drop out.
    QCOMPARE(test_matchgroup::describe(list), QStringLiteral("3#1 1p 2:1 F; 4#2 1p 1:2 F"));
}

void TestMatchGroup::matchRanking_data()
{
    QTest::addColumn<QString>("matches");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    // A played match ranks its winner first, each side with that match's goals only. Unplayed,
    // missing and symbolic matches give an empty list.
    QTest::newRow("winner first") << "1:1-2 3:1, 2:3-4 1:5" << 2 << "4#1 1p 5:1; 3#2 1p 1:5";
    QTest::newRow("unplayed") << "1:1-2 3:1, 2:3-4" << 2 << "";
    QTest::newRow("no such match") << "1:1-2 3:1" << 9 << "";
    QTest::newRow("symbolic teams") << "1:W1-W2 3:1" << 1 << "";
}

void TestMatchGroup::matchRanking()
{
    QFETCH(QString, matches);
    QFETCH(int, number);
    QFETCH(QString, expected);
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    // matchRanking is static and works on a plain match list and a match number.
    QCOMPARE(test_matchgroup::describe(TeskMatchGroup::matchRanking(
                 test_matchgroup::parseMatches(&competition, matches), number)),
             expected);
}

void TestMatchGroup::teamList()
{
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition, 3);
    TeskMatchGroup group;
    // Slot 5 has no team: its reference stays; winner codes are skipped,
    // group places come after the slots.
    group.setMatches(test_matchgroup::parseMatches(
        &competition, QStringLiteral("1:3-A2, 2:1-5, 3:W1-L2, 4:B1-3, 5:A1-1")));
    QList<TeskGroupTeam> teams;
    // Slots with teams come first with their IDs 101 and 103, then slot 5 under its number with
    // reference -5, then places A1, A2 and B1 as -3001, -3002 and -4001. Slots 1 and 3 each appear
    // once although they play twice.
    group.teamList(teams);
    QStringList seen;
    for (const TeskGroupTeam& team : teams)
        seen << QStringLiteral("%1=%2").arg(team.name).arg(team.id);
    QCOMPARE(seen.join(QLatin1Char(';')),
             QStringLiteral("Team 1=101;Team 3=103;5=-5;1.  Gruppe A=-3001;2.  Gruppe A=-3002;1.  Gruppe B=-4001"));

    // Without a competition every entry keeps its reference.
    TeskMatchGroup loose;
    loose.setMatches(test_matchgroup::parseMatches(nullptr, QStringLiteral("1:2-1, 2:1-2")));
    // The same list is passed again and ends with two entries, so nothing from the earlier call
    // stays.
    loose.teamList(teams);
    QCOMPARE(teams.size(), 2);
    QCOMPARE(teams.at(0).id, -1);
    QCOMPARE(teams.at(1).id, -2);
}

// Fills every option so that the row layout can be checked: name, location, date text, chief,
// jury, the all-locations flag and the substitutes text in rows 0 to 6, and from row 20 one row
// per rank of the special ranking. Three ranks therefore give 23 rows.
void TestMatchGroup::optionRows()
{
    TeskCompetition competition;
    TeskMatchGroup group(QStringLiteral("Gruppe \"Nord\""));
    group.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("1:1-2 3:1")));
    group.location = 17;
    group.allLocations = true;
    group.dateTime = QDateTime(QDate(2026, 3, 7), QTime(9, 30));
    group.setChief(QStringLiteral("Hans Müller"));
    group.jury = QStringLiteral("Anna\nBert");
    group.substitutes.set(TeskSubstitude(5, 12, 30));
    group.specialRanking = { 0, -1005, 0 };

    QVector<QVariant> rows;
    // Without a database the portable form falls back to IDs.
    for (bool portable : { false, true }) {
        group.getOptions(rows, portable);
        QCOMPARE(rows.size(), 23);
        QCOMPARE(rows.at(0).toString(), group.name);
        QCOMPARE(rows.at(1).toInt(), 17);
        QCOMPARE(rows.at(2).toString(), QStringLiteral("2026-03-07 09:30"));
        QCOMPARE(rows.at(3).toString(), QStringLiteral("Hans Müller"));
        QCOMPARE(rows.at(4).toString(), QStringLiteral("Anna\nBert"));
        QCOMPARE(rows.at(5).toBool(), true);
        QCOMPARE(rows.at(6).toString(), QStringLiteral("5:12:30,"));
        for (int idx = 7; idx <= 20; ++idx)
            QVERIFY2(!rows.at(idx).isValid(), qPrintable(QString::number(idx)));
        QCOMPARE(rows.at(21).toInt(), -1005);
        QVERIFY(rows.at(22).isValid());
        QCOMPARE(rows.at(22).toInt(), 0);
    }

    // The storage keeps texts: read back from texts like the database gives.
    QVector<QVariant> texts(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).isValid())
            texts[i] = rows.at(i).toString();
    }
    TeskMatchGroup read(QStringLiteral("X"));
    // The matches are copied first, so the comparison depends only on what the option rows
    // restore.
    read.setMatches(group.m_matchList);
    // read starts named X. setOptions replaces the name and every other option from the texts.
    read.setOptions(texts, false);
    QVERIFY(read == group);
    QCOMPARE(read.specialRanking, QVector<int>({ 0, -1005, 0 }));
    QCOMPARE(read.substitutes.toString(), QStringLiteral("5:12:30,"));
    QCOMPARE(read.allLocations, true);

    // A null date is written as an empty text and read back as null.
    group.dateTime = QDateTime();
    group.specialRanking.clear();
    group.getOptions(rows, false);
    // Without codes, getOptions stops at 20 rows.
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.at(2).toString(), QString());
    read.setOptions(rows, false);
    QVERIFY(read.dateTime.isNull());
    QVERIFY(read.specialRanking.isEmpty());
    QVERIFY(read == group);
}

void TestMatchGroup::optionRowsShortVectors()
{
    TeskMatchGroup group(QStringLiteral("Alt"));
    group.location = 3;
    group.setChief(QStringLiteral("Chef"));
    group.jury = QStringLiteral("Jury");
    group.specialRanking = { -1001 };

    // An empty vector keeps the name but clears the special ranking.
    group.setOptions(QVector<QVariant>(), false);
    QCOMPARE(group.name, QStringLiteral("Alt"));
    QVERIFY(group.specialRanking.isEmpty());

    // Two rows set only the name and the location. Chief and jury keep their values.
    group.setOptions({ QStringLiteral("  Neu  "), 9 }, false);
    QCOMPARE(group.name, QStringLiteral("  Neu  "));
    QCOMPARE(group.location, 9);
    QCOMPARE(group.chief(), QStringLiteral("Chef"));
    QCOMPARE(group.jury, QStringLiteral("Jury"));

    // Invalid code rows stay zero; the vector reaches the last valid row.
    QVector<QVariant> rows(24);
    rows[0] = QStringLiteral("B");
    rows[21] = QStringLiteral("-2004");
    rows[23] = QStringLiteral("-3");
    group.setOptions(rows, false);
    // Rows 20 to 23 are ranks 1 to 4. Row 21 gives rank 2 and row 23 gives rank 4, and the invalid
    // rows 20 and 22 become zeros.
    QCOMPARE(group.specialRanking, QVector<int>({ 0, -2004, 0, -3 }));
}

void TestMatchGroup::portableOptionRows()
{
    // Builds a club, three athletes, a team of two of them and a venue of that club. Portable rows
    // should then hold texts that this database turns back into the same IDs.
    QVERIFY(openDb());
    const int clubId = appdb::addClub(*m_db, QStringLiteral("RV Nord <Stadt>"));
    const int anna = appdb::addAthlete(*m_db, QStringLiteral("Anna"), QStringLiteral("Beck"), clubId);
    const int max = appdb::addAthlete(*m_db, QStringLiteral("Max"), QStringLiteral("Roth"), clubId);
    const int eva = appdb::addAthlete(*m_db, QStringLiteral("Eva"), QStringLiteral("Lang"), clubId);
    TeskTeamData team = appdb::makeTeam(QStringLiteral("Nord 1"), 1, { anna, max });
    const int teamId = m_db->insertTeam(team);
    QVERIFY(teamId > 0);
    TeskLocationData venue;
    venue.setName(QStringLiteral("Sporthalle Süd"));
    venue.setStreet(QStringLiteral("Am Ring 3"));
    venue.setCode(QStringLiteral("12345"));
    venue.setCity(QStringLiteral("Nordstadt"));
    venue.setClub(clubId);
    const int venueId = m_db->insertLocation(venue);
    QVERIFY(venueId > 0);

    TeskCompetition competition(m_db.get());
    TeskMatchGroup group(QStringLiteral("Gruppe A"));
    group.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("1:1-2")));
    QVERIFY(group.database() == m_db.get());
    group.substitutes.set(TeskSubstitude(teamId, max, eva));

    // The location is tried as a venue ID and as a negated club ID. In both cases the portable
    // text includes the club name.
    for (int location : { venueId, -clubId }) {
        group.location = location;
        QVector<QVariant> rows;
        group.getOptions(rows, true);
        QCOMPARE(rows.at(1).toString(), m_db->portableLocation(location));
        QVERIFY(rows.at(1).toString().contains(QStringLiteral("RV Nord <Stadt>")));
        QCOMPARE(rows.at(6).toString(), group.substitutes.portableSustitude(m_db.get()));
        QVERIFY(rows.at(6).toString().contains(QStringLiteral("Nord 1")));

        TeskMatchGroup read;
        read.setMatches(group.m_matchList);
        // Reading portable rows resolves the texts back to the venue or club ID and to the team
        // and athlete IDs of the substitute.
        read.setOptions(rows, true);
        QCOMPARE(read.location, location);
        QCOMPARE(read.substitutes.toString(), group.substitutes.toString());
        QVERIFY(read == group);

        // Plain rows hold the IDs.
        group.getOptions(rows, false);
        QCOMPARE(rows.at(1).toInt(), location);
        // A plain substitute is team, outgoing and incoming athlete IDs joined by colons, followed
        // by a comma.
        QCOMPARE(rows.at(6).toString(), QStringLiteral("%1:%2:%3,").arg(teamId).arg(max).arg(eva));
    }

    // A venue this database does not know becomes "no venue".
    TeskMatchGroup read;
    read.setMatches(group.m_matchList);
    read.location = 5;
    // A portable location text that matches nothing resets the earlier location 5 to 0.
    read.setOptions({ QStringLiteral("G"), QStringLiteral("Unbekannt|Niemand") }, true);
    QCOMPARE(read.location, 0);
}

void TestMatchGroup::comparison_data()
{
    // Each row names one field changed in a copy and whether the copy still equals the original.
    // Only the special ranking leaves the two equal.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equal");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("special ranking") << "special" << true;
    QTest::newRow("name") << "name" << false;
    QTest::newRow("location") << "location" << false;
    QTest::newRow("all locations") << "allLocations" << false;
    QTest::newRow("date") << "date" << false;
    QTest::newRow("chief") << "chief" << false;
    QTest::newRow("jury") << "jury" << false;
    QTest::newRow("match result") << "result" << false;
    QTest::newRow("match added") << "match" << false;
    QTest::newRow("substitute") << "substitute" << false;
}

void TestMatchGroup::comparison()
{
    QFETCH(QString, change);
    QFETCH(bool, equal);

    TeskMatchGroup group(QStringLiteral("A"));
    group.setMatches(test_matchgroup::parseMatches(nullptr, QStringLiteral("1:1-2 3:1, 2:3-4")));
    group.location = 4;
    group.dateTime = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    group.setChief(QStringLiteral("C"));
    group.jury = QStringLiteral("J");
    group.substitutes.set(TeskSubstitude(1, 2, 3));
    TeskMatchGroup other = group;
    QVERIFY(other == group);

    if (change == QLatin1String("special"))
        other.specialRanking = { -1001 };
    else if (change == QLatin1String("name"))
        other.name = QStringLiteral("B");
    else if (change == QLatin1String("location"))
        other.location = -4;
    else if (change == QLatin1String("allLocations"))
        other.allLocations = true;
    else if (change == QLatin1String("date"))
        other.dateTime = other.dateTime.addSecs(60);
    else if (change == QLatin1String("chief"))
        other.setChief(QStringLiteral("D"));
    else if (change == QLatin1String("jury"))
        other.jury = QStringLiteral("J\n");
    else if (change == QLatin1String("result"))
        other.m_matchList[1].setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
    else if (change == QLatin1String("match"))
        other.addMatch(other.m_matchList.first());
    else if (change == QLatin1String("substitute"))
        other.substitutes.set(TeskSubstitude(1, 4, 3));
    // Both directions are compared, so equality must give the same answer from either side.
    QCOMPARE(other == group, equal);
    QCOMPARE(group == other, equal);
}

void TestMatchGroup::matchesHtmlLayout_data()
{
    // Rows give the match count, the index of the match given a name (-1 for none), the rows per
    // column, whether two columns are asked for, and the expected layout. Examples: 16 matches at
    // 14 per column leave 2 for the second column. Two columns without a height split in halves,
    // and 5 gives 3 and 2. One column that cannot fit 5 matches at 2 per column switches to two
    // columns. Height 5 with 3 matches pads with two empty rows, and the second column gets one.
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("named");
    QTest::addColumn<int>("perColumn");
    QTest::addColumn<bool>("twoColumns");
    // Rows of the first column, rows of the second (-1: one column).
    QTest::addColumn<QString>("expected");

    QTest::newRow("one column") << 3 << -1 << 0 << false << "MMM|-";
    QTest::newRow("one column, none") << 0 << -1 << 0 << false << "|-";
    QTest::newRow("one column, enough room") << 3 << -1 << 3 << false << "MMM|-";
    QTest::newRow("one column switches to two") << 5 << -1 << 2 << false << "MMM|MM";
    QTest::newRow("two columns, fixed height") << 3 << -1 << 5 << true << "MMMEE|E";
    QTest::newRow("two columns of 14") << 16 << -1 << 14 << true << "MMMMMMMMMMMMMM|MM";
    QTest::newRow("two columns, halves") << 4 << -1 << 0 << true << "MM|MM";
    QTest::newRow("two columns, odd") << 5 << -1 << 0 << true << "MMM|MM";
    QTest::newRow("two columns, one match") << 1 << -1 << 0 << true << "M|";
    QTest::newRow("two columns, none") << 0 << -1 << 0 << true << "|";
    QTest::newRow("name row counts") << 4 << 0 << 0 << true << "NM|MMM";
}

void TestMatchGroup::matchesHtmlLayout()
{
    QFETCH(int, matches);
    QFETCH(int, named);
    QFETCH(int, perColumn);
    QFETCH(bool, twoColumns);
    QFETCH(QString, expected);

    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    TeskMatchGroup group;
    for (int i = 1; i <= matches; ++i) {
        TeskMatch match(&competition, i);
        match.m_team1 = -1;
        match.m_team2 = -2;
        if (i - 1 == named)
            match.m_name = QStringLiteral("Finale");
        QVERIFY(group.addMatch(match));
    }
    QString html = QStringLiteral("<p>");
    group.matchesHtml(html, perColumn, twoColumns);
    // matchesHtml appends to what the string already holds. Two-column layouts nest tables, so the
    // tags are counted for balance.
    QVERIFY(html.startsWith(QStringLiteral("<p><table width=\"100%\" cellspacing=\"0\"")));
    QVERIFY(html.endsWith(QStringLiteral("</table>\n")));
    // Balanced tables whatever the layout.
    QCOMPARE(html.count(QStringLiteral("<table")), html.count(QStringLiteral("</table>")));

    // Two columns use a bordered table without padding. One column uses an unbordered table with
    // padding 1.
    const bool two = expected.section(QLatin1Char('|'), 1) != QLatin1String("-");
    QVERIFY(html.contains(two ? QStringLiteral("cellpadding=\"0\" border=\"1\"")
                              : QStringLiteral("cellpadding=\"1\" border=\"0\"")));
    // Walk the rows: M a match row, N a name row, E an empty row, | the
    // start of the second column.
    QString layout;
    const QString secondColumn = QStringLiteral("</table></td><td width=\"50%\">");
    int pos = 0;
    while (true) {
        const int row = html.indexOf(QStringLiteral("<tr"), pos);
        const int split = html.indexOf(secondColumn, pos);
        // A column split that comes before the next row is recorded first, and the scan resumes
        // right after it.
        if (split >= 0 && (row < 0 || split < row)) {
            layout += QLatin1Char('|');
            pos = split + secondColumn.size();
            continue;
        }
        if (row < 0)
            break;
        const int end = html.indexOf(QStringLiteral("</tr>"), row);
        const QString text = html.mid(row, end - row);
        // The outer row that opens a column holds the inner table and adds nothing. The scan steps
        // just past its <tr so the inner rows are seen.
        if (text.startsWith(QStringLiteral("<tr><td width=\"50%\">")))
            layout += QString();
        else if (text.contains(QStringLiteral("colspan")))
            layout += QLatin1Char('N');
        else if (text.contains(QStringLiteral("<td></td><td></td><td></td><td></td><td></td>")))
            layout += QLatin1Char('E');
        else
            layout += QLatin1Char('M');
        pos = text.startsWith(QStringLiteral("<tr><td width=\"50%\">")) ? row + 3 : end;
    }
    // Brings the text to the expected form: one column gets |-, and a two-column layout without a
    // second-column marker still gets its |.
    if (!two)
        layout += QStringLiteral("|-");
    else if (!layout.contains(QLatin1Char('|')))
        layout += QLatin1Char('|');
    QCOMPARE(layout, expected);
}

void TestMatchGroup::matchesHtmlText()
{
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    competition.setTeamName(2, QStringLiteral("RSV \"Blitz\" <1> & Co"));
    TeskMatchGroup group;
    group.setMatches(
        test_matchgroup::parseMatches(&competition, QStringLiteral("1:1-2 3:1, 2:D2-1 1:0")));
    group.m_matchList[1].m_name = QStringLiteral("Spiel \"um\" <Platz 3>");
    group.m_matchList[1].m_cards1.append(TeskMatchCard(3, QStringLiteral("Max"), QStringLiteral("Foul")));

    QString html;
    // One-column output. Team and match names are escaped and the score reads "3 : 1". The match
    // name gets its own grey row above its match. A decision match shows D in place of its number
    // and is grey too. A card of the first team puts its icon before that team's name.
    group.matchesHtml(html, 0, false);
    QString yellow;
    appendHtmlImage(TeskMatch::cardIcon(3), yellow, 20, 20);
    const QString expected = QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" border=\"0\">\n"
        "<tr><td align=\"center\" width=\"10%\">1</td><td valign=\"middle\">Team 1"
        "</td> <td width=\"5%\">-</td> <td valign=\"middle\">RSV &quot;Blitz&quot; &lt;1&gt; &amp; Co"
        "</td> <td valign=\"middle\" align=\"center\" width=\"18%\">3 : 1</td> </tr>\n"
        "<tr bgcolor=\"#e0e0e0\"><td></td><td colspan=\"4\"><b>Spiel &quot;um&quot; &lt;Platz 3&gt;</b></td></tr>\n"
        "<tr bgcolor=\"#e0e0e0\"><td align=\"center\" width=\"10%\">D</td><td valign=\"middle\">")
        + yellow
        + QStringLiteral("&nbsp;RSV &quot;Blitz&quot; &lt;1&gt; &amp; Co"
                         "</td> <td width=\"5%\">-</td> <td valign=\"middle\">Team 1"
                         "</td> <td valign=\"middle\" align=\"center\" width=\"18%\">1 : 0</td> </tr>\n"
                         "</table>\n");
    QCOMPARE(html, expected);
}

// Each row shows its match's own number, which the competition counts on
// across its groups: a second group's matches read 7, 8, 9 in every layout
// the plans use, never their places in the group.
void TestMatchGroup::matchesHtmlNumbers_data()
{
    QTest::addColumn<QString>("matches");
    QTest::addColumn<int>("perColumn");
    QTest::addColumn<bool>("twoColumns");
    QTest::addColumn<QStringList>("numbers");
    const QString fromSeven = QStringLiteral("7:1-2 3:1, 8:2-1 1:0, 9:1-2");
    const QStringList sevenOn{"7", "8", "9"};
    QTest::newRow("from 7, one column") << fromSeven << 0 << false << sevenOn;
    QTest::newRow("from 7, two columns of 14") << fromSeven << 14 << true << sevenOn;
    QTest::newRow("from 7, split in halves") << fromSeven << 0 << true << sevenOn;
    // A decision match shows D in its number cell, while its neighbours keep 7 and 9.
    QTest::newRow("from 7, a decision match between")
        << QStringLiteral("7:1-2 3:1, 8:D2-1 1:0, 9:1-2") << 0 << false << QStringList{"7", "D", "9"};
}

void TestMatchGroup::matchesHtmlNumbers()
{
    QFETCH(QString, matches);
    QFETCH(int, perColumn);
    QFETCH(bool, twoColumns);
    QFETCH(QStringList, numbers);
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    TeskMatchGroup group;
    group.setMatches(test_matchgroup::parseMatches(&competition, matches));

    QString html;
    group.matchesHtml(html, perColumn, twoColumns);
    QStringList shown;
    // Each match row opens with the centred 10% cell, so collecting its text gives the shown
    // numbers in row order across both columns.
    const QRegularExpression cell(QStringLiteral("<td align=\"center\" width=\"10%\">([^<]*)</td>"));
    for (QRegularExpressionMatchIterator it = cell.globalMatch(html); it.hasNext();)
        shown << it.next().captured(1);
    QCOMPARE(shown, numbers);
}

void TestMatchGroup::cardsHtml()
{
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    competition.setTeamName(2, QStringLiteral("A&B"));
    TeskMatchGroup group;
    // No matches, or matches without cards, give an empty string rather than an empty table.
    QCOMPARE(group.cardsHtml(), QString());
    group.setMatches(
        test_matchgroup::parseMatches(&competition, QStringLiteral("4:1-2 3:1, 5:1-2")));
    QCOMPARE(group.cardsHtml(), QString());

    TeskMatch& match = group.m_matchList[0];
    match.m_cards1 << TeskMatchCard(3, QStringLiteral("Max <Kapitän>"), QStringLiteral("Foul \"hart\""))
                   << TeskMatchCard(4, QStringLiteral("Tom"), QStringLiteral("Zeitspiel"));
    match.m_cards2 << TeskMatchCard(5, QStringLiteral("Eva"), QStringLiteral("Tätlichkeit"));
    // One row per card. A match's first card shows the match number and the team. A further card
    // of the same team leaves both cells empty. The other team's first card shows only its team.
    // Players and reasons are escaped, and match 5 adds nothing.
    const QString expected
        = QStringLiteral("<table width=\"100%\">\n")
        + QStringLiteral(
              "<tr><td width=\"8%\" align=\"center\">4</td><td width=\"20%\">Team 1</td><td>")
        + test_matchgroup::cardImage(3)
        + QStringLiteral("  <b>Max &lt;Kapitän&gt;</b>  :  Foul &quot;hart&quot;</td></tr>\n")
        + QStringLiteral("<tr><td></td><td></td><td>") + test_matchgroup::cardImage(4)
        + QStringLiteral("  <b>Tom</b>  :  Zeitspiel</td></tr>\n")
        + QStringLiteral("<tr><td></td><td width=\"20%\">A&amp;B</td><td>")
        + test_matchgroup::cardImage(5) + QStringLiteral("  <b>Eva</b>  :  Tätlichkeit</td></tr>\n")
        + QStringLiteral("</table>\n");
    QCOMPARE(group.cardsHtml(), expected);
}

void TestMatchGroup::venueTextsAndContact()
{
    // Creates a venue with a full address, one without a street, and one without a club, the first
    // two under one club. Lookups go through the group's database, which exists only once matches
    // from a database-backed competition are set.
    QVERIFY(openDb());
    const int clubId = appdb::addClub(*m_db, QStringLiteral("RV <Nord> Süd"));
    QVERIFY(clubId > 0);
    TeskLocationData venue;
    venue.setName(QStringLiteral("Halle <Eins>"));
    venue.setStreet(QStringLiteral("Am Ring 3"));
    venue.setCode(QStringLiteral("12345"));
    venue.setCity(QStringLiteral("Neu Stadt?"));
    venue.setClub(clubId);
    const int venueId = m_db->insertLocation(venue);
    QVERIFY(venueId > 0);
    TeskLocationData noStreet;
    noStreet.setName(QStringLiteral("Turnhalle"));
    noStreet.setCode(QStringLiteral("54321"));
    noStreet.setCity(QStringLiteral("Dorf"));
    noStreet.setClub(clubId);
    const int noStreetId = m_db->insertLocation(noStreet);
    QVERIFY(noStreetId > 0);
    TeskLocationData orphan;
    orphan.setName(QStringLiteral("Waise"));
    orphan.setCity(QStringLiteral("Ort"));
    const int orphanId = m_db->insertLocation(orphan);
    QVERIFY(orphanId > 0);

    TeskCompetition competition(m_db.get());
    TeskMatchGroup group;
    TeskLocationData out;
    Athlete contact;
    // Without a database nothing is known.
    group.location = venueId;
    QVERIFY(!group.getLocation(out));
    // locationHtml is empty whenever the venue cannot be looked up.
    QCOMPARE(group.locationHtml(true), QString());
    QVERIFY(!group.clubContact(contact));

    group.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("1:1-2")));
    QVERIFY(group.getLocation(out));
    QCOMPARE(out.name, QStringLiteral("Halle <Eins>"));
    const QString text = QStringLiteral("12345 Neu Stadt?, Halle &lt;Eins&gt;, Am Ring 3");
    // The text reads postal code and city, then the escaped venue name, then the street. With
    // links enabled, the same text is wrapped in a link built from street, code and city.
    QCOMPARE(group.locationHtml(false), text);
    QCOMPARE(group.locationHtml(true),
             QStringLiteral("<a href=\"https://www.google.com/maps/place/Am%20Ring%203%2C%2B12345%2BNeu%20Stadt%3F\">")
                 + text + QStringLiteral("</a>"));
    QVERIFY(group.clubContact(contact));

    group.location = noStreetId;
    // Without a street no link is built, and the text ends with an empty street after the comma.
    QCOMPARE(group.locationHtml(true), QStringLiteral("54321 Dorf, Turnhalle, "));

    // A negative location means the club itself hosts. Its escaped name is shown without a link.
    group.location = -clubId;
    QVERIFY(group.getLocation(out));
    QCOMPARE(out.name, QStringLiteral("RV <Nord> Süd"));
    QCOMPARE(group.locationHtml(true), QStringLiteral("RV &lt;Nord&gt; Süd"));
    QVERIFY(group.clubContact(contact));

    // A missing host club still counts as found, with a cleared contact.
    group.location = -(clubId + 50);
    QVERIFY(!group.getLocation(out));
    QCOMPARE(group.locationHtml(true), QString());
    contact.lastName = QStringLiteral("Alt");
    QVERIFY(group.clubContact(contact));
    QVERIFY(contact.lastName.isEmpty());

    // A venue without club, an unknown venue and no venue give no contact.
    for (int location : { orphanId, venueId + 100, 0 }) {
        group.location = location;
        QVERIFY(!group.clubContact(contact));
    }
    // The loop leaves location 0, for which both the lookup and the HTML come back empty.
    QVERIFY(!group.getLocation(out));
    QCOMPARE(group.locationHtml(true), QString());
}

void TestMatchGroup::dump()
{
    TeskCompetition competition;
    test_matchgroup::fillSlots(competition);
    TeskMatchGroup group(QStringLiteral("Finale"));
    group.setMatches(test_matchgroup::parseMatches(&competition, QStringLiteral("12:3-4 1:2")));
    group.specialRanking = { -1012, -2012 };
    appdb::LogCapture log;
    // dump logs the group name, the team count, each match as number and slots, and the special
    // codes. The capture collects the lines for the checks below.
    group.dump();
    QVERIFY(log.contains(QStringLiteral("TeskMatchGroup --  Finale")));
    QVERIFY(log.contains(QStringLiteral("Teams (2):")));
    QVERIFY(log.lines.contains(QStringLiteral("\t 12:\t3 - 4")));
    QVERIFY(log.contains(QStringLiteral("Special Ranking (2):")));
    QVERIFY(log.lines.contains(QStringLiteral("\t 2:\t-2012")));
}

int main(int argc, char** argv)
{
    // Runs the test slots through the shared test runner.
    return testsupport::runTest<TestMatchGroup>(argc, argv);
}

#include "test_matchgroup.moc"
