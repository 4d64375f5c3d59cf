/*
 * Tests the state transitions, overall rankings, team lists, HTML team tables and cycleball
 * service checks of competitions. addMatches builds days, groups, matches and special rankings
 * from a compact text notation, and describe turns a ranking into comparable "slot:played:points"
 * text. fillSlots stores one distinct team for each of the first slots. Each test function opens
 * its own database file in init and drops it in cleanup.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "recordingprompt.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankinglist.h"
#include "competition/teskrankingpoints.h"
#include "online/cycleballeu.h"

#include <QDir>
#include <memory>

namespace {

// Days separated by "|", groups by "/", matches by ","; a match is
// "5:1-3 1:2" (number, team codes, optional final score); "#W5 L5" after a
// group's matches gives its special ranking.
void addMatches(TeskCompetition& competition, const QString& text)
{
    // The text is split by day, then by group, then at '#' into matches and special ranking. The
    // day and group indexes become the one-based numbers passed to addMatch. For example, "1:1-2
    // 2:0,2:3-4 1:0" puts matches 1 and 2 into day 1, group 1.
    const QStringList days = text.split(QLatin1Char('|'));
    for (int d = 0; d < days.size(); ++d) {
        const QStringList groups = days.at(d).split(QLatin1Char('/'));
        for (int g = 0; g < groups.size(); ++g) {
            const QStringList parts = groups.at(g).split(QLatin1Char('#'));
            for (QString item : parts.at(0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                item = item.trimmed();
                // The text must be well formed: every item needs a number, a colon and two team
                // codes joined by '-'.
                const int colon = item.indexOf(QLatin1Char(':'));
                // The match is built without a competition; addMatch attaches it to the one it is
                // added to.
                TeskMatch match(nullptr, item.left(colon).toInt());
                const QStringList fields = item.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const QStringList teams = fields.at(0).split(QLatin1Char('-'));
                match.m_team1 = TeskMatch::parseTeamRef(teams.at(0));
                match.m_team2 = TeskMatch::parseTeamRef(teams.at(1));
                // A score is optional. Without one the match stays unplayed, which several cases
                // depend on.
                if (fields.size() > 1)
                    match.setResult(fields.at(1), TeskMatch::EndRegular);
                QVERIFY(competition.addMatch(d + 1, g + 1, match));
            }
            if (parts.size() > 1) {
                // Each code takes the next position in the group's special ranking. "W5 L5 W6 L6"
                // ranks the winner of 5 first, then the loser of 5, then the winner and loser of
                // 6.
                const QStringList codes = parts.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (int r = 0; r < codes.size(); ++r)
                    QVERIFY(competition.m_matchDays[d].setSpecialRanking(g + 1, r + 1, codes.at(r)));
            }
        }
    }
}

// "slot:played:points" per entry in ranking order.
QString describe(const TeskRankingList& list)
{
    QStringList rows;
    for (const TeskRanking& e : list)
        rows << QStringLiteral("%1:%2:%3").arg(-e.teamRef).arg(e.played()).arg(e.points());
    return rows.join(QLatin1Char(','));
}

// Day 1 preliminary: slot 1 beats slot 2 2:0, and slot 3 beats slot 4 1:0.
const QString prelim = QStringLiteral("1:1-2 2:0,2:3-4 1:0");
const QString finalOpen = QStringLiteral("5:1-3,6:2-4#W5 L5 W6 L6");
// Slot 3 beats slot 1 2:1 and slot 2 beats slot 4 3:0. The special ranking therefore orders the
// slots 3, 1, 2, 4.
const QString finalPlayed = QStringLiteral("5:1-3 1:2,6:2-4 3:0#W5 L5 W6 L6");
// Slot 1 wins on days 1 and 2 and slot 3 wins on day 3. Summed, this gives slot 1 six points from
// two matches and slot 2 none from two.
const QString threeDays = QStringLiteral("1:1-2 2:0|2:1-2 2:0|3:3-4 1:0");

} // namespace

class TestCompetitionStates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void overallRanking_data();
    void overallRanking();
    void bonusPoints_data();
    void bonusPoints();
    void transitions_data();
    void transitions();
    void transitionReportsServiceNaming();
    void teamList();
    void teamsByGroupTable();
    void playerRows_data();
    void playerRows();
    void serviceParams();
    void serviceNoticeUnlessSilent();
    void teamNameConvention_data();
    void teamNameConvention();

private:
    int addTeam(const QString& name, int players = 2, const QString& club = QString());
    // Four slots with distinct stored teams.
    void fillSlots(TeskCompetition& competition, int count = 4);

    std::unique_ptr<TeskDB> m_db;
};

void TestCompetitionStates::init()
{
    m_db.reset(new TeskDB);
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
}

void TestCompetitionStates::cleanup()
{
    m_db.reset();
}

int TestCompetitionStates::addTeam(const QString& name, int players, const QString& clubName)
{
    const int club = appdb::addClub(*m_db, clubName.isEmpty() ? name + QStringLiteral(" e.V.") : clubName);
    QList<int> ids;
    for (int i = 0; i < players; ++i)
        ids << appdb::addAthlete(*m_db, QStringLiteral("Spieler%1").arg(i + 1), name, club);
    TeskTeamData team = appdb::makeTeam(name, 1, ids);
    return m_db->insertTeam(team);
}

void TestCompetitionStates::fillSlots(TeskCompetition& competition, int count)
{
    for (int slot = 1; slot <= count; ++slot)
        competition.setTeamId(slot, addTeam(QStringLiteral("Team %1").arg(slot)));
}

void TestCompetitionStates::overallRanking_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("matches");
    QTest::addColumn<QString>("expected");

    QTest::newRow("final not begun: preliminary table")
        << 3 << prelim + QLatin1Char('|') + finalOpen << QStringLiteral("1:1:3,3:1:3,4:1:0,2:1:0");
    // The special ranking resolves winner and loser codes: the final's
    // winner leads although the third-place winner has the better goals.
    QTest::newRow("final played: final alone, codes resolved")
        << 3 << prelim + QLatin1Char('|') + finalPlayed << QStringLiteral("3:1:3,1:1:0,2:1:3,4:1:0");
    QTest::newRow("type 3 with three days adds up")
        << 3 << threeDays << QStringLiteral("1:2:6,3:1:3,4:1:0,2:2:0");
    QTest::newRow("league adds up") << 1 << threeDays << QStringLiteral("1:2:6,3:1:3,4:1:0,2:2:0");
    // Summed over both days: slot 3 wins twice for 6 points; slot 1 wins once and loses once for
    // 3; slots 4 and 2 each lose once and draw once for 1 point each.
    QTest::newRow("tournament with two days adds up")
        << 2 << prelim + QLatin1Char('|') + QStringLiteral("5:1-3 1:2,6:2-4 1:1")
        << QStringLiteral("3:2:6,1:2:3,4:2:1,2:2:1");
    QTest::newRow("no matches") << 3 << QString() << QString();
}

void TestCompetitionStates::overallRanking()
{
    QFETCH(int, type);
    QFETCH(QString, matches);
    QFETCH(QString, expected);

    TeskCompetition c(m_db.get(), QStringLiteral("Cup"));
    c.type = type;
    fillSlots(c);
    if (!matches.isEmpty())
        addMatches(c, matches);
    TeskRankingList list;
    c.ranking(list);
    QCOMPARE(describe(list), expected);
    // rankingSize must agree with the list ranking fills, including the empty case.
    QCOMPARE(c.rankingSize(), list.size());
}

void TestCompetitionStates::bonusPoints_data()
{
    QTest::addColumn<int>("systemType");
    QTest::addColumn<QString>("expected");

    // All draws: one point each before the bonus.
    QTest::newRow("type 1 bonus per slot") << 1 << QStringLiteral("1:1:4,2:1:3,3:1:2,4:1:1");
    QTest::newRow("type 0 changes nothing") << 0 << QStringLiteral("1:1:1,2:1:1,3:1:1,4:1:1");
}

void TestCompetitionStates::bonusPoints()
{
    QFETCH(int, systemType);
    QFETCH(QString, expected);

    TeskRankingPoints system;
    system.setName(QStringLiteral("Bonus"));
    system.setPoints(QStringLiteral("3;2;1;"));
    system.setType(systemType);
    const int systemId = system.insert(m_db.get());
    QVERIFY(systemId > 0);

    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    c.type = 1;
    c.rankingPointsId = systemId;
    fillSlots(c);
    // Slot 4 plays first, so a missing bonus shows in the order.
    addMatches(c, QStringLiteral("1:4-3 1:1,2:2-1 0:0"));
    TeskRankingList list;
    c.ranking(list);
    QStringList bySlot;
    for (int slot = 1; slot <= 4; ++slot) {
        for (const TeskRanking& e : list) {
            if (e.teamRef == -slot)
                bySlot << QStringLiteral("%1:%2:%3").arg(slot).arg(e.played()).arg(e.points());
        }
    }
    QCOMPARE(bySlot.join(QLatin1Char(',')), expected);
    // Only with the bonus do the points differ, so only then is the ranking order fixed and
    // comparable.
    if (systemType == 1)
        QCOMPARE(describe(list), expected);
}

void TestCompetitionStates::transitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // "ok" 3 stored teams, unplayed matches; "result" one result entered;
    // "gap+twice" slot 2 unassigned and slot 3 the team of slot 1;
    // "missing" slot 2 a team that is not stored; "samename" slot 2 shown
    // under slot 1's name; "nomatches" no matches and slot 2 unassigned.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("error");

    const QString tmpl = QStringLiteral("normale Wettbewerbe können nciht als Template abgelegt werden");
    const QString results = QStringLiteral("Es liegen bereits Ergebnisse vor.");

    // The rules tested: state 1 cannot be reached from another state, and unknown targets are
    // refused with the same message. State 4 can always be reached. Going back to 2 needs a
    // competition without results. Entering 3 needs every slot assigned, stored, used once and
    // shown under a distinct name, but no slot is checked without matches.
    QTest::newRow("1 -> 1 no change") << 1 << 1 << "result" << true << QString();
    QTest::newRow("2 -> 1 refused") << 2 << 1 << "ok" << false << tmpl;
    QTest::newRow("3 -> 1 refused") << 3 << 1 << "ok" << false << tmpl;
    QTest::newRow("4 -> 1 refused") << 4 << 1 << "ok" << false << tmpl;
    QTest::newRow("2 -> 9 unknown") << 2 << 9 << "ok" << false << tmpl;
    QTest::newRow("2 -> 4 always") << 2 << 4 << "gap+twice" << true << QString();
    QTest::newRow("3 -> 2 without results") << 3 << 2 << "ok" << true << QString();
    QTest::newRow("3 -> 2 after a result") << 3 << 2 << "result" << false << results;
    QTest::newRow("4 -> 2 after a result") << 4 << 2 << "result" << false << results;
    QTest::newRow("2 -> 3 all assigned") << 2 << 3 << "ok" << true << QString();
    QTest::newRow("4 -> 3 again") << 4 << 3 << "result" << true << QString();
    QTest::newRow("2 -> 3 gap and team twice")
        << 2 << 3 << "gap+twice" << false
        << QStringLiteral("Mannschaft 2 wurde nicht zugewiesen.<br>"
                          "Mannschaft 'Team 1' ist mehrfach enthalten (3).<br>");
    QTest::newRow("2 -> 3 team not stored")
        << 2 << 3 << "missing" << false << QStringLiteral("Die Mannschaft 2 existiert nicht.<br>");
    QTest::newRow("2 -> 3 name twice")
        << 2 << 3 << "samename" << false
        << QStringLiteral("Der Mannschaftsname 'Team 1' ist mehrfach enthalten.<br>");
    // Without matches the ranking is empty and no slot is checked.
    QTest::newRow("2 -> 3 without matches") << 2 << 3 << "nomatches" << true << QString();
}

void TestCompetitionStates::transitions()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, setup);
    QFETCH(bool, allowed);
    QFETCH(QString, error);

    TeskCompetition c(m_db.get(), QStringLiteral("Cup"));
    c.type = 2;
    c.state = from;
    fillSlots(c, 3);
    QString matches = QStringLiteral("1:1-2,2:2-3,3:1-3");
    if (setup == QLatin1String("result"))
        matches = QStringLiteral("1:1-2 3:2,2:2-3,3:1-3");
    else if (setup == QLatin1String("gap+twice")) {
        c.setTeamId(2, 0);
        c.setTeamId(3, c.teamId(-1));
    } else if (setup == QLatin1String("missing"))
        c.setTeamId(2, 4711);
    else if (setup == QLatin1String("samename"))
        c.setTeamName(2, QStringLiteral("Team 1"));
    if (setup == QLatin1String("nomatches"))
        c.setTeamId(2, 0);
    else
        addMatches(c, matches);
    // The copy lets the test check afterwards that neither call changed anything but the state.
    // lastError is excluded from equality, so the messages do not disturb the comparison.
    const TeskCompetition before(c);

    // canTransitTo sets lastError but leaves the state alone.
    QCOMPARE(c.canTransitTo(to), allowed);
    QCOMPARE(c.lastError, error);
    QCOMPARE(c.state, from);

    QCOMPARE(c.transitTo(to), allowed);
    QCOMPARE(c.state, allowed ? to : from);
    // Nothing but the state changes.
    c.state = from;
    QVERIFY(c == before);
}

void TestCompetitionStates::transitionReportsServiceNaming()
{
    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    c.type = 1;
    c.state = 2;
    c.setTeamId(1, addTeam(QStringLiteral("RV Nord 1")));
    c.setTeamId(2, addTeam(QStringLiteral("Südstadt")));
    addMatches(c, QStringLiteral("1:1-2"));

    // Without service parameters the names are not checked.
    QVERIFY(c.canTransitTo(3));

    // The aggregate order is subdomain, oid, saison.
    c.serviceParams = { QStringLiteral("bund"), QStringLiteral("rl26"), QStringLiteral("2026") };
    // With service parameters set, entering state 3 also checks team names. "Südstadt" has no
    // number and differs from its club "Südstadt e.V.", so it fails.
    QVERIFY(!c.transitTo(3));
    QCOMPARE(c.state, 2);
    QVERIFY2(c.lastError.startsWith(QStringLiteral("<p>")), qPrintable(c.lastError));
    QVERIFY(c.lastError.contains(QStringLiteral("<b>") + cycleballDomain + QStringLiteral("</b>")));
    QVERIFY(c.lastError.contains(QStringLiteral("Namenskonvention")));

    // A name the service accepts lets it pass.
    c.setTeamName(2, QStringLiteral("Südstadt 2"));
    QVERIFY2(c.transitTo(3), qPrintable(c.lastError));
    QCOMPARE(c.state, 3);
}

void TestCompetitionStates::teamList()
{
    TeskCompetition c(m_db.get(), QStringLiteral("Cup"));
    fillSlots(c);
    c.setTeamId(2, 0);
    c.setTeamName(3, QStringLiteral("Gäste"));
    c.setOutOfCompetition({ 4 });

    // The first argument skips unassigned slots. Names are the shown ones: the override for slot 3
    // and the " (AK)" suffix for slot 4.
    const GemoDBList<TeskTeamData> skipping = c.teamList(true, false);
    QCOMPARE(skipping.size(), 3);
    QCOMPARE(skipping.at(0).name, QStringLiteral("Team 1"));
    QCOMPARE(skipping.at(1).name, QStringLiteral("Gäste"));
    QCOMPARE(skipping.at(2).name, QStringLiteral("Team 4 (AK)"));
    // Stored records keep their ids.
    QCOMPARE(skipping.at(0).id, c.teamId(-1));
    QCOMPARE(skipping.at(1).id, c.teamId(-3));

    const GemoDBList<TeskTeamData> all = c.teamList(false, false);
    QCOMPARE(all.size(), 4);
    // Without skipping, an unassigned slot appears as an empty record with id 0.
    QCOMPARE(all.at(1).id, 0);
    QVERIFY(all.at(1).name.isEmpty());

    const GemoDBList<TeskTeamData> stored = c.teamList(false, true);
    QCOMPARE(stored.size(), 4);
    // The second argument gives the stored team names instead of the shown ones.
    QCOMPARE(stored.at(2).name, QStringLiteral("Team 3"));
    QCOMPARE(stored.at(3).name, QStringLiteral("Team 4"));

    // Slots named by matches beyond the assigned ones count as well.
    addMatches(c, QStringLiteral("1:1-2,2:3-4,3:5-6"));
    // Slots 5 and 6 occur only in matches. They lengthen the full list to six, while the skipping
    // list stays at three assigned slots.
    QCOMPARE(c.teamList(false, false).size(), 6);
    QCOMPARE(c.teamList(true, false).size(), 3);
}

void TestCompetitionStates::teamsByGroupTable()
{
    TeskCompetition c(m_db.get(), QStringLiteral("Turnier"));
    c.type = 3;
    fillSlots(c, 6);
    // Two preliminary groups, and a final in which slots 1 and 4 play on.
    addMatches(c, QStringLiteral("1:1-2,2:2-3,3:1-3/4:4-5,5:5-6,6:4-6|7:1-4"));

    // Each preliminary group gives two blocks: first its slots that also play in the final, then
    // the rest. Group 1 therefore yields "Team 1" and "Team 2,Team 3".
    const QList<GemoDBList<TeskTeamData>> lists = c.teamsByGroup(false);
    QStringList names;
    for (const GemoDBList<TeskTeamData>& list : lists) {
        QStringList block;
        for (const TeskTeamData& team : list)
            block << team.name;
        names << block.join(QLatin1Char(','));
    }
    QCOMPARE(names, QStringList({ QStringLiteral("Team 1"), QStringLiteral("Team 2,Team 3"),
                                  QStringLiteral("Team 4"), QStringLiteral("Team 5,Team 6") }));

    // Without the final: two groups of three teams, two blocks.
    TeskCompetition two(m_db.get(), QStringLiteral("Turnier"));
    two.type = 2;
    for (int slot = 1; slot <= 6; ++slot)
        two.setTeamId(slot, c.teamId(-slot));
    addMatches(two, QStringLiteral("1:1-2,2:2-3,3:1-3/4:4-5,5:5-6,6:4-6"));
    QString html;
    two.teamsHtml(html, 4);
    QVERIFY(html.startsWith(QStringLiteral("<table class=\"teams\" width=\"100%\" border=\"0\"")));
    QVERIFY(html.endsWith(QStringLiteral("</table>\n")));
    // Option 4 gives one group cell spanning the group's three rows. Group cells alternate between
    // the two background colours.
    QCOMPARE(html.count(QStringLiteral("rowspan=\"3\"")), 2);
    QVERIFY(html.contains(QStringLiteral("bgcolor=\"#e0e0e0\" align=\"center\" valign=\"middle\"> Gr. 1</td>"
                                         "<td align=\"center\" width=\"7%\">1</td><td>Team 1</td>")));
    QVERIFY(html.contains(QStringLiteral("bgcolor=\"#FFFFFF\" align=\"center\" valign=\"middle\"> Gr. 2</td>"
                                         "<td align=\"center\" width=\"7%\">4</td><td>Team 4</td>")));
    // One row per team: six teams give six rows.
    QCOMPARE(html.count(QStringLiteral("<tr>")), 6);

    // A plain table: one block without group cells, border with bit 8.
    QString plain;
    two.teamsHtml(plain, 8);
    QVERIFY(plain.contains(QStringLiteral("border=\"1\"")));
    QVERIFY(!plain.contains(QStringLiteral("Gr. ")));
    QCOMPARE(plain.count(QStringLiteral("<tr>")), 6);
}

void TestCompetitionStates::playerRows_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("continued");

    QTest::newRow("one cell per player") << 0 << 2 << 1;
    QTest::newRow("three cells per player") << 2 << 5 << 4;
    QTest::newRow("substitute too") << 1 << 2 << 1;
}

void TestCompetitionStates::playerRows()
{
    QFETCH(int, options);
    QFETCH(int, rows);
    QFETCH(int, continued);

    const int club = appdb::addClub(*m_db, QStringLiteral("RV <Süd>"));
    QList<int> players;
    for (int i = 0; i < 5; ++i)
        players << appdb::addAthlete(*m_db, QStringLiteral("Vorname%1").arg(i), QStringLiteral("Nachname"), club);
    const int substitute = appdb::addAthlete(*m_db, QStringLiteral("Ersatz"), QStringLiteral("Mann"), club);
    TeskTeamData team = appdb::makeTeam(QStringLiteral("RV <Süd> 1"), 1, players, { substitute });
    const int teamId = m_db->insertTeam(team);
    QVERIFY(teamId > 0);

    TeskCompetition c(m_db.get(), QStringLiteral("Cup"));
    c.setTeamId(1, teamId);
    QString html;
    c.teamsHtml(html, options);
    // Five players fill two rows of three player cells when options is 0. With option 2 each row
    // holds one player, giving five rows. Every row after the first starts with the empty
    // continuation cell.
    QCOMPARE(html.count(QStringLiteral("<tr>")), rows);
    QCOMPARE(html.count(QStringLiteral("<tr><td colspan=\"2\"></td>")), continued);
    // Names are text, not markup.
    QVERIFY(html.contains(QStringLiteral("<td>RV &lt;Süd&gt; 1</td>")));
    // Only option bit 1 adds the substitute, shown in parentheses. It still fits into the two
    // rows.
    QCOMPARE(html.contains(QStringLiteral("(")), bool(options & 1));
    if (options & 2)
        QVERIFY(html.contains(QStringLiteral("<td>01.01.1990</td>")));
    // Every row holds the number, the name and three player cells.
    if (options == 0)
        QVERIFY(html.contains(QStringLiteral("</td><td></td></tr>\n")));
}

void TestCompetitionStates::serviceParams()
{
    TeskCompetition::ServiceParams params { QStringLiteral("bund"), QStringLiteral("dm26"),
                                            QStringLiteral("2026") };
    QVERIFY(CycleballEU::paramsComplete(params, nullptr, true));
    // The league address is built from subdomain and oid on the service domain.
    QCOMPARE(CycleballEU::leagueUrl(params),
             QStringLiteral("https://bund.") + cycleballDomain + QStringLiteral("/leagues/dm26"));

    params.saison.clear();
    QVERIFY(!CycleballEU::paramsComplete(params, nullptr, true));
    // If any of the three parameters is missing, the parameters are incomplete and no address is
    // built.
    QVERIFY(CycleballEU::leagueUrl(params).isEmpty());
    params = { QString(), QStringLiteral("dm26"), QStringLiteral("2026") };
    QVERIFY(CycleballEU::leagueUrl(params).isEmpty());
}

void TestCompetitionStates::serviceNoticeUnlessSilent()
{
    testsupport::RecordingPrompt prompt;
    const TeskCompetition::ServiceParams params { QStringLiteral("bund"), QString(), QStringLiteral("2026") };
    // With the last argument true the check stays silent. With false it shows exactly one notice
    // through the prompt.
    QVERIFY(!CycleballEU::paramsComplete(params, nullptr, true));
    QVERIFY(prompt.seen().isEmpty());

    QVERIFY(!CycleballEU::paramsComplete(params, nullptr, false));
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.seen().first().startsWith(QStringLiteral("Cycleball export|Die Cycleball <b>Parameter</b>")));
}

void TestCompetitionStates::teamNameConvention_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("club");
    QTest::addColumn<bool>("outOfCompetition");
    QTest::addColumn<QString>("details");

    QTest::newRow("numbered") << "RV Nord 2" << "RV Nord" << false << QString();
    QTest::newRow("roman numeral") << "RV Nord II" << "RV Nord" << false << QString();
    QTest::newRow("club name, one word") << "Nordstern" << "Nordstern" << false << QString();
    QTest::newRow("club name") << "RV Nord e.V." << "RV Nord e.V." << false << QString();
    // The check is case-sensitive. A name passes if it equals the club name or is followed by a
    // number or an upper-case Roman numeral. A failure lists the name, then "name 1" and the club
    // name as suggestions.
    QTest::newRow("club name in other letter case fails")
        << "rv nord e.v." << "RV Nord e.V." << false << "rv nord e.v.:\n  -> rv nord e.v. 1\n  -> RV Nord e.V.\n";
    QTest::newRow("lower-case numeral fails")
        << "RV Nord ii" << "RV Nord" << false << "RV Nord ii:\n  -> RV Nord ii 1\n  -> RV Nord\n";
    QTest::newRow("number alone fails") << "2" << "RV Nord" << false << "2:\n  -> 2 1\n  -> RV Nord\n";
    QTest::newRow("other name fails")
        << "Nordteam" << "RV Nord" << false << "Nordteam:\n  -> Nordteam 1\n  -> RV Nord\n";
    QTest::newRow("out of competition, numbered") << "RV Nord 3" << "RV Nord" << true << QString();
    QTest::newRow("out of competition, club name") << "RV Nord" << "RV Nord" << true << QString();
}

void TestCompetitionStates::teamNameConvention()
{
    QFETCH(QString, name);
    QFETCH(QString, club);
    QFETCH(bool, outOfCompetition);
    QFETCH(QString, details);

    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    c.setTeamId(1, addTeam(name, 2, club));
    if (outOfCompetition)
        c.setOutOfCompetition({ 1 });
    QString message = QStringLiteral("old");
    QString found = QStringLiteral("old");
    // found and message start out as "old" and must be overwritten either way, so each call
    // reports only its own result.
    QCOMPARE(CycleballEU::checkTeamNames(c, message, found), details.isEmpty());
    QCOMPARE(found, details);
    if (details.isEmpty())
        QVERIFY(message.isEmpty());
    else
        QVERIFY(message.startsWith(QStringLiteral("Einige <b>Teamnamen</b> entsprechen nicht der "
                                                  "<b>Namenskonvention von ")));

    // An unassigned slot has no name and fails; players of two clubs give
    // no club suggestion.
    c.setTeamId(2, 0);
    const int other = appdb::addClub(*m_db, QStringLiteral("Anderer Verein"));
    TeskTeamData mixed = appdb::makeTeam(QStringLiteral("Mix"), 1,
                                         { appdb::addAthlete(*m_db, QStringLiteral("A"), QStringLiteral("B"), other),
                                           appdb::addAthlete(*m_db, QStringLiteral("C"), QStringLiteral("D"),
                                                             appdb::addClub(*m_db, QStringLiteral("Dritter"))) });
    c.setTeamId(3, m_db->insertTeam(mixed));
    QVERIFY(!CycleballEU::checkTeamNames(c, message, found));
    QCOMPARE(found, details + QStringLiteral(":\n  ->  1\nMix:\n  -> Mix 1\n"));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestCompetitionStates>(argc, argv);
}

#include "test_competition_states.moc"
