// The match-report sheet of the "BDR" layout: the heading on every page,
// the event, venue and time lines, the team table with players and results,
// the order of play, the officials and the incidents; every team appears
// with all its players, and the HTML is well-formed.
#include "testmain.h"
#include "dialoganswerer.h"

#include "competitiondocfixture.h"

#include "documents/ui/teskcompetitioncreator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QPrinter>
#include <QTemporaryDir>

using docfixture::Player;
using testsupport::DialogAnswerer;

namespace {

// Makes the creator's m_htmlText readable as html(), so each test can compare the markup that
// createDocument built. The inherited constructors keep both forms used below: from a competition
// object, and from a stored competition's ID.
class ReportCreator : public TeskCompetitionCreator
{
public:
    using TeskCompetitionCreator::TeskCompetitionCreator;
    // The reference stays valid only while the creator lives, so tests keep the creator in scope
    // while they read it.
    const QString& html() const { return m_htmlText; }
};

// The birth date given to the first player of every fixture team; the team table is expected to
// show its year, 2001, in the Geb-Jahr column.
const QDate born(2001, 6, 1);

// The sheet part between two markers, or empty when they are not found.
QString between(const QString& html, const QString& from, const QString& to)
{
    // A missing start marker gives an empty string rather than text from position -1, so a failed
    // search shows up as a failed startsWith or contains check.
    const int start = html.indexOf(from);
    if (start < 0)
        return QString();
    // The end marker is searched only from the start marker on, and the result excludes it.
    // Example: between("x<a>1</a>", "<a>", "</a>") gives "<a>1".
    const int end = html.indexOf(to, start);
    return end < 0 ? QString() : html.mid(start, end - start);
}

} // namespace

// Each test function runs between init and cleanup, so every case starts from its own database, a
// fresh dialog answerer and the BDR layout.
class TestMatchReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void heading_data();
    void heading();
    void eventLine_data();
    void eventLine();
    void venueAndTime_data();
    void venueAndTime();
    void teamTable();
    void everyTeamWithAllPlayers_data();
    void everyTeamWithAllPlayers();
    void orderOfPlay_data();
    void orderOfPlay();
    void officialsAndIncidents();
    void rankedTeamsAfterResults();
    void wellFormedOutputs();

private:
    // A competition of one day with one group of the given matches between
    // slots 1 to 4 (Team A, Team B, Team C, Team D).
    TeskCompetition competition(int discipline, const QList<TeskMatch>& matches);
    // The creator of the sheets of all groups, without general sections.
    std::unique_ptr<ReportCreator> sheets(const TeskCompetition& c);
    // Reads the athlete back from the database and escapes the display name, because the sheet
    // shows names in escaped form.
    QString name(int athleteId) const;

    // The database of the current test function; init opens it under that function's name.
    docfixture::CompetitionDb m_data;
    // IDs of Team A to Team D in the order they were added, which is also the slot order that
    // competition uses.
    QList<int> m_teams;
    // Parent for the creators' options widgets; it is reset in cleanup after the answerer.
    std::unique_ptr<QWidget> m_panelParent;
    // Answers the file dialogs that the exports open; cleanup requires that every queued answer
    // was used.
    std::unique_ptr<DialogAnswerer> m_answerer;
};

void TestMatchReport::init()
{
    // The database is named after the running test function, so data added by one test never shows
    // up in another.
    QVERIFY(m_data.open(QString::fromLatin1(QTest::currentTestFunction())));
    // The layout is set before any creator is built, because the heading and sections checked here
    // belong to the BDR layout.
    QVERIFY(GemoProps::instance()->setInt("TeskDocumentLayout", BdrLayout));
    m_teams.clear();
    // Each team gets two players: Anna with a UCI ID and a birth date, and Berta with neither. The
    // ID suffix is computed before the team is appended, so Team A gets 0*2+10 = 10, giving
    // "10012345610" as teamTable expects; B, C and D get 12, 14 and 16.
    for (const QString& team : { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("D") })
        m_teams << m_data.addTeam(QStringLiteral("Team ") + team, 1,
                                  { { QStringLiteral("Anna"), team + QStringLiteral("-Eins"),
                                      QStringLiteral("100123456%1").arg(m_teams.size() * 2 + 10), born },
                                    { QStringLiteral("Berta"), team + QStringLiteral("-Zwei"),
                                      QString(), QDate() } });
    m_panelParent = std::make_unique<QWidget>();
    m_answerer = std::make_unique<DialogAnswerer>();
    // File opening is replaced by a function that does nothing, so the files written by pdf() and
    // excel() are not passed on to be opened.
    DocCreator::setFileOpener([](const QString&) {});
}

void TestMatchReport::cleanup()
{
    // A pending answer means a dialog the test expected never appeared; checking this before the
    // reset makes that case fail.
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    m_panelParent.reset();
    // An empty function restores the default file opener for whatever runs next.
    DocCreator::setFileOpener({});
}

// A one-day, one-group competition over the four fixture teams. Its name and class contain angle
// brackets so the escaped forms can be checked in the event line, and regularTime 7 appears in the
// order of play as "Spielzeit 2x 7 Minuten".
TeskCompetition TestMatchReport::competition(int discipline, const QList<TeskMatch>& matches)
{
    TeskCompetition c(m_data.db.get(), QStringLiteral("Hallencup <2026>"));
    c.type = 2;
    c.state = 3;
    c.discipline = discipline;
    c.regularTime = 7;
    c.competitionClass = QStringLiteral("Oberliga <Nord>");
    // Slots are numbered from 1, so slot n holds m_teams.at(n - 1): Team A in slot 1, up to Team D
    // in slot 4.
    for (int slot = 1; slot <= m_teams.size(); ++slot)
        c.setTeamId(slot, m_teams.at(slot - 1));
    // Every given match goes to day 1, group 1; tests add other days and groups themselves with
    // addMatch.
    for (const TeskMatch& match : matches)
        c.addMatch(1, 1, match);
    return c;
}

std::unique_ptr<ReportCreator> TestMatchReport::sheets(const TeskCompetition& c)
{
    // The options widget is built before the boxes are touched. Unchecking the teams and ranking
    // boxes leaves only the group sheets, and the group box, when there is one, is set to the
    // entry whose data is -1, which stands for all groups.
    auto creator = std::make_unique<ReportCreator>(m_data.db.get(), c);
    creator->optionsWidget(m_panelParent.get());
    creator->teamsBox()->setChecked(false);
    creator->rankingBox()->setChecked(false);
    if (creator->groupBox())
        creator->groupBox()->setCurrentIndex(creator->groupBox()->findData(-1));
    return creator;
}

QString TestMatchReport::name(int athleteId) const
{
    Athlete athlete;
    m_data.db->getAthlete(athlete, athleteId);
    return athlete.displayName().toHtmlEscaped();
}

void TestMatchReport::heading_data()
{
    QTest::addColumn<int>("discipline");
    QTest::addColumn<QString>("heading");
    // The heading depends on the discipline; the row for 7 checks that a value without its own
    // entry falls back to the Radball heading.
    QTest::newRow("cycle-ball") << 1 << QStringLiteral("Spielberichtsbogen Radball");
    QTest::newRow("cycle-polo") << 2 << QStringLiteral("Spielberichtsbogen Radpolo");
    QTest::newRow("five players") << 3 << QStringLiteral("Spielberichtsbogen 5er Radball");
    QTest::newRow("other value") << 7 << QStringLiteral("Spielberichtsbogen Radball");
}

// The heading replaces the page header, also when no sheet is chosen.
void TestMatchReport::heading()
{
    QFETCH(int, discipline);
    QFETCH(QString, heading);
    // Two days, each with one group, and no group chosen: selectedGroup() stays -2, the creator
    // writes no sheet body (no "Veranstaltung:"), yet the page header still carries the heading.
    TeskCompetition c = competition(discipline, { docfixture::match(1, 1, 2) });
    c.addMatch(2, 1, docfixture::match(2, 3, 4));
    ReportCreator creator(m_data.db.get(), c);
    creator.optionsWidget(m_panelParent.get());
    QCOMPARE(creator.selectedGroup(), -2);
    creator.createDocument();
    const QString header = creator.header()->toPlainText();
    // The heading must be the first line of the header's text, with blanks around it ignored; the
    // association line must follow somewhere below it.
    QCOMPARE(header.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), heading);
    QVERIFY2(header.contains(QStringLiteral("Bund Deutscher Radfahrer - RKB Solidarität")), qPrintable(header));
    QVERIFY(!header.contains(QStringLiteral("Spielplan")));
    QVERIFY(!creator.html().contains(QStringLiteral("Veranstaltung:")));
}

void TestMatchReport::eventLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("dayName");
    QTest::addColumn<QString>("line");
    // The part of the event line shared by all rows: the escaped competition name, then the
    // escaped class in a cell spanning two columns.
    const QString end = QStringLiteral(
        "Hallencup &lt;2026&gt;</td><td colspan=\"2\">&nbsp;Spielklasse:&nbsp;Oberliga &lt;Nord&gt;</td></tr>");
    const QString start =
        QStringLiteral("<table width=\"100%\" border=\"0\"><tr><td>Veranstaltung:&nbsp;</td><td>");
    // Type 1 shows the day and group numbers, here "3.2" for the third day's second group. Type 2
    // shows the day's name in bold and escaped, and nothing when the name is empty.
    QTest::newRow("league: day and group number")
        << 1 << QStringLiteral("Samstag") << start + QStringLiteral("Spieltag: <b>3.2</b> &nbsp;") + end;
    QTest::newRow("tournament: day name")
        << 2 << QStringLiteral("Finale <A>") << start + QStringLiteral("<b>Finale &lt;A&gt;</b>&nbsp;") + end;
    QTest::newRow("tournament without day name") << 2 << QString() << start + end;
}

// The sheet of the second group of the third day.
void TestMatchReport::eventLine()
{
    QFETCH(int, type);
    QFETCH(QString, dayName);
    QFETCH(QString, line);
    // Four groups over three days: day 1 and day 2 with one group each, and day 3 with two, so a
    // second group of the third day exists.
    TeskCompetition c = competition(1, { docfixture::match(1, 1, 2) });
    c.type = type;
    c.addMatch(2, 1, docfixture::match(2, 3, 4));
    c.addMatch(3, 1, docfixture::match(3, 1, 3));
    c.addMatch(3, 2, docfixture::match(4, 2, 4));
    // m_matchDays counts from zero, so index 2 is the third day, the one whose sheet is checked.
    c.m_matchDays[2].setName(dayName);
    auto creator = sheets(c);
    creator->groupBox()->setCurrentIndex(creator->groupBox()->findData(3));
    creator->createDocument();
    // The event line must be the very start of the sheet's HTML, with nothing placed before it.
    QVERIFY2(creator->html().startsWith(line), qPrintable(creator->html()));
}

void TestMatchReport::venueAndTime_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("line");
    // A set date and time are shown as 14.03.2026 and 09:05; a null QDateTime shows "offen" and a
    // blank line to fill in the starting time.
    QTest::newRow("date and time")
        << QDateTime(QDate(2026, 3, 14), QTime(9, 5))
        << QStringLiteral("</td><td>&nbsp;Datum:&nbsp;14.03.2026&nbsp;</td><td>Beginn:&nbsp;09:05 Uhr</td></tr></table><br>");
    QTest::newRow("open")
        << QDateTime()
        << QStringLiteral("</td><td>&nbsp;Datum:&nbsp;offen&nbsp;</td><td>Beginn:&nbsp;_____ Uhr</td></tr></table><br>");
}

void TestMatchReport::venueAndTime()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, line);
    TeskCompetition c = competition(1, { docfixture::match(1, 1, 2) });
    // The group is changed through a reference into the competition before the creator is made
    // from it.
    TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
    group.dateTime = when;
    group.location = m_data.addVenue(QStringLiteral("Halle <Süd>"), QStringLiteral("Weg 1"),
                                     QStringLiteral("54321"), QStringLiteral("Ulm"));
    auto creator = sheets(c);
    creator->createDocument();
    // The venue line links to a map search built from street, postcode and city, with blanks and
    // commas percent-encoded; the visible text is escaped. Appending line checks that the date and
    // time line follows directly.
    const QString venue = QStringLiteral("<tr><td>Spielort:&nbsp;</td><td><a href=\"https://www.google.com/maps/place/Weg%201%2C%2B54321%2BUlm\">"
                                         "54321 Ulm, Halle &lt;Süd&gt;, Weg 1</a>");
    QVERIFY2(creator->html().contains(venue + line), qPrintable(creator->html()));
}

// Rows per player with UCI ID and birth year, the results spanning them;
// a substitute shown in place of the player, with the bold star.
void TestMatchReport::teamTable()
{
    // Team A beats Team B 3:1, while the match of Team C against Team D has no result, so both
    // played and unplayed rows appear.
    TeskCompetition c = competition(1, { docfixture::match(1, 1, 2, QStringLiteral("3:1")),
                                         docfixture::match(2, 3, 4) });
    TeskTeamData teamB;
    QVERIFY(m_data.db->getTeam(teamB, m_teams.at(1)));
    const int substitute = m_data.addPlayer({ QStringLiteral("Sven"), QStringLiteral("Ersatz"),
                                              QStringLiteral("10099999999"), QDate(1999, 2, 3) },
                                            m_data.addClub(QStringLiteral("Ersatzverein")));
    // The substitute replaces Team B's first regular player for this group.
    c.m_matchDays[0].m_groups[0].substitutes.set(TeskSubstitude(teamB.id, teamB.regulars.at(0), substitute));
    auto creator = sheets(c);
    creator->createDocument();
    // Only the bordered team table is checked; it starts with a header row of seven columns.
    const QString table = between(creator->html(), QStringLiteral("<table width=\"100%\" border=\"1\" cellpadding=\"2\">"),
                                  QStringLiteral("</table>"));
    QVERIFY2(table.startsWith(QStringLiteral(
                 "<table width=\"100%\" border=\"1\" cellpadding=\"2\"><tr><th>Mannschaft</th> <th>Name, Vorname</th> "
                 "<th  width=\"15%\">UCI-ID</th><th  width=\"10%\">Geb-Jahr</th> <th  width=\"10%\">Punkte</th> "
                 "<th width=\"9%\">Tore</th> <th  width=\"8%\">Platz</th></tr>")),
             qPrintable(table));

    TeskTeamData teamA;
    QVERIFY(m_data.db->getTeam(teamA, m_teams.at(0)));
    // Points, goals and place each span the team's two player rows and are centred.
    const QString cell = QStringLiteral("<td rowspan=\"2\" align=\"center\" valign=\"middle\">%1</td>");
    // Team A won 3:1, giving 3 points, goals "3 : 1" and place 1 in its first row. Berta has no
    // UCI ID or birth date, so her second row has two empty cells.
    const QString rowsA =
        QStringLiteral("<tr><td rowspan=\"2\">Team A</td><td>%1</td>\n<td align=\"center\" >10012345610</td>\n"
                       "<td align=\"center\" >2001</td>")
            .arg(name(teamA.regulars.at(0)))
        + cell.arg(3) + cell.arg(QStringLiteral("3 : 1")) + cell.arg(1)
        + QStringLiteral("</tr><tr><td>%1</td>\n<td align=\"center\" ></td>\n<td align=\"center\" ></td></tr>")
              .arg(name(teamA.regulars.at(1)));
    QVERIFY2(table.contains(rowsA), qPrintable(rowsA + QStringLiteral("\n--- in ---\n") + table));

    // Team B lost 1:3, giving 0 points, "1 : 3" and place 4. The substitute's own UCI ID and birth
    // year replace those of the first player, and the bold star marks the replacement.
    const QString rowsB =
        QStringLiteral("<tr><td rowspan=\"2\">Team B</td><td>&nbsp;<b>*</b>&nbsp;%1</td>\n"
                       "<td align=\"center\" >10099999999</td>\n<td align=\"center\" >1999</td>")
            .arg(name(substitute))
        + cell.arg(0) + cell.arg(QStringLiteral("1 : 3")) + cell.arg(4) + QStringLiteral("</tr>");
    QVERIFY2(table.contains(rowsB), qPrintable(rowsB + QStringLiteral("\n--- in ---\n") + table));

    // Nothing played yet: empty points, a lone ":" and no place.
    QVERIFY2(table.contains(QStringLiteral("<td align=\"center\" >2001</td><td rowspan=\"2\"> </td><td rowspan=\"2\" "
                                           "align=\"center\" valign=\"middle\">:</td><td rowspan=\"2\"> </td></tr>")),
             qPrintable(table));
}

void TestMatchReport::everyTeamWithAllPlayers_data()
{
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("rows");
    // Columns: the team's discipline, how many players it has, and how many rows it must take.
    // Discipline 1 with one player still takes 2 rows, discipline 3 with three takes 5, four
    // players in discipline 1 take all 4, and discipline 4 takes one row even with no players.
    QTest::newRow("incomplete two-player team") << 1 << 1 << 2;
    QTest::newRow("five-player team of three") << 3 << 3 << 5;
    QTest::newRow("too many players") << 1 << 4 << 4;
    QTest::newRow("no minimum, no players") << 4 << 0 << 1;
    QTest::newRow("no minimum, one player") << 4 << 1 << 1;
}

// A record that does not pass the team check still shows its team, with
// every player it has and at least the discipline's minimum of rows.
void TestMatchReport::everyTeamWithAllPlayers()
{
    QFETCH(int, discipline);
    QFETCH(int, players);
    QFETCH(int, rows);
    QList<Player> list;
    for (int i = 0; i < players; ++i)
        list.append({ QStringLiteral("Spieler"), QStringLiteral("Nummer-%1").arg(QChar('A' + i)), QString(), born });
    // A stored team has a positive ID; competition fills only slots 1 to 4, so this team is placed
    // in slot 5 afterwards.
    const int odd = m_data.addTeam(QStringLiteral("Sonderteam"), discipline, list);
    QVERIFY(odd > 0);
    TeskCompetition c = competition(discipline, { docfixture::match(1, 5, 1) });
    c.setTeamId(5, odd);
    auto creator = sheets(c);
    creator->createDocument();
    const QString& html = creator->html();
    // The team's first cell spans exactly the expected number of rows, and no rowspan of 0 appears
    // even for a team without players.
    QVERIFY2(html.contains(QStringLiteral("<tr><td rowspan=\"%1\">Sonderteam</td>").arg(rows)), qPrintable(html));
    QVERIFY(!html.contains(QStringLiteral("rowspan=\"0\"")));
    TeskTeamData record;
    QVERIFY(m_data.db->getTeam(record, odd));
    // Every regular player of the stored record must appear as a name cell.
    for (int player : qAsConst(record.regulars))
        QVERIFY2(html.contains(QStringLiteral("<td>%1</td>").arg(name(player))), qPrintable(name(player)));
    // Counting rows up to the table's end relies on the slot-5 team being the last team in the
    // table.
    const QString table = between(html, QStringLiteral("<tr><td rowspan=\"%1\">Sonderteam</td>").arg(rows),
                                  QStringLiteral("</table>"));
    QCOMPARE(table.count(QStringLiteral("<tr>")), rows);
}

void TestMatchReport::orderOfPlay_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Columns: the number of matches, then the row counts of the left and right columns. The left
    // column always has 14 rows, and the right one is filled up so there are at least 15 in all;
    // 20 matches give 14 + 6.
    QTest::newRow("3 matches") << 3 << 14 << 1;
    QTest::newRow("14 matches") << 14 << 14 << 1;
    QTest::newRow("15 matches") << 15 << 14 << 1;
    QTest::newRow("20 matches") << 20 << 14 << 6;
}

// Two columns side by side, 14 rows on the left, at least 15 in all.
void TestMatchReport::orderOfPlay()
{
    QFETCH(int, matches);
    QFETCH(int, left);
    QFETCH(int, right);
    QList<TeskMatch> list;
    for (int i = 0; i < matches; ++i)
        list.append(docfixture::match(i + 1, 1 + i % 4, 1 + (i + 1) % 4));
    auto creator = sheets(competition(1, list));
    creator->createDocument();
    const QString& html = creator->html();
    const QString head = QStringLiteral("<br><table width=\"100%\"><tr><td><h3>Spielfolge</h3></td>"
                                        "<td align=\"right\">Spielzeit 2x <b>7</b> Minuten</td></tr></table>\n");
    QVERIFY2(html.contains(head), qPrintable(html));
    // The order of play ends where the officials' heading begins.
    const QString order = between(html, head, QStringLiteral("<br><table width=\"100%\"><tr><td><h3>Kommissäre:</h3>"));
    const QString split = QStringLiteral("</table></td><td width=\"50%\">");
    QVERIFY2(order.contains(split), qPrintable(order));
    // The split marks the end of the left column's table and the start of the right column's cell.
    const QString leftColumn = order.left(order.indexOf(split));
    const QString rightColumn = order.mid(order.indexOf(split) + split.size());
    // The heading's row and the row holding both columns come before.
    QCOMPARE(leftColumn.count(QStringLiteral("<tr")) - 2, left);
    QCOMPARE(rightColumn.count(QStringLiteral("<tr")), right);
}

void TestMatchReport::officialsAndIncidents()
{
    TeskCompetition c = competition(1, { docfixture::match(1, 1, 2) });
    TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
    group.m_chief = QStringLiteral("Hans <Chef>");
    // A jury of two lines is shown as one cell with a <br> between the lines, both escaped.
    group.jury = QStringLiteral("Jury Eins\nJury <Zwei>");
    auto creator = sheets(c);
    creator->createDocument();
    const QString& html = creator->html();
    // The officials block: the chief, the jury, and two blank lines for the scorer's name and
    // signature.
    const QString officials = QStringLiteral(
        "<br><table width=\"100%\"><tr><td><h3>Kommissäre:</h3></td><td align=\"right\"> Ende Spieltag: ________</td></tr></table>\n"
        "<table width=\"100%\" border=\"0\" cellpadding=\"3\">"
        "<tr><td align=\"right\" width=\"20%\">Chief-Kommissär:  </td><td colspan=\"2\">Hans &lt;Chef&gt;</td></tr>"
        "<tr><td align=\"right\">Kommissär:  </td><td colspan=\"2\">Jury Eins<br>Jury &lt;Zwei&gt;</td></tr>"
        "<tr><td align=\"right\">Schriftführer:  </td><td width=\"38%\" align=\"center\">____________________________</td>"
        "<td width=\"38%\" align=\"center\">____________________________</td></tr>"
        "<tr><td></td><td align=\"center\"><font size=\"-2\">Name, Vorname</font></td>"
        "<td align=\"center\"><font size=\"-2\">Unterschrift</font></td></tr></table>");
    QVERIFY2(html.contains(officials), qPrintable(html));
    // No cards: the heading and nothing below it.
    QVERIFY2(html.endsWith(QStringLiteral("</table><br><h3>Vorkommnisse:</h3>")), qPrintable(html.right(200)));
}

// A group with special ranking rules lists its ranked teams with their
// players once it has results; before, it shows the team table.
void TestMatchReport::rankedTeamsAfterResults()
{
    // The same group is built twice: once without a result, once with Team B winning 2:5.
    for (bool played : { false, true }) {
        TeskCompetition c = competition(1, { docfixture::match(1, 1, 2, played ? QStringLiteral("2:5") : QString()) });
        TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
        // Both ranking entries must be accepted and must mark the group as having special rules.
        QVERIFY(group.setSpecialRanking(1, QStringLiteral("W1")));
        QVERIFY(group.setSpecialRanking(2, QStringLiteral("L1")));
        QVERIFY(group.hasSpecialRules());
        auto creator = sheets(c);
        creator->createDocument();
        const QString& html = creator->html();
        TeskTeamData teamA, teamB;
        QVERIFY(m_data.db->getTeam(teamA, m_teams.at(0)));
        QVERIFY(m_data.db->getTeam(teamB, m_teams.at(1)));
        // After the result, Team B is ranked first and Team A second, each followed by its two
        // players separated by a comma.
        const QString ranked =
            QStringLiteral("<br><br><h3> Rangliste</h3><div style=\"margin-left:2em; margin-right:2em;\"><table width=\"100%\">"
                           "<tr><td width=\"10%\"><b>1.</b></td><td><b>Team B</b></td><td>%1, %2</td></tr>\n"
                           "<tr><td width=\"10%\"><b>2.</b></td><td><b>Team A</b></td><td>%3, %4</td></tr>\n"
                           "</table></div>")
                .arg(name(teamB.regulars.at(0)), name(teamB.regulars.at(1)), name(teamA.regulars.at(0)),
                     name(teamA.regulars.at(1)));
        // The ranked list appears only when the match is played, and the team table only when it
        // is not.
        QCOMPARE(html.contains(ranked), played);
        QCOMPARE(html.contains(QStringLiteral("<th>Mannschaft</th>")), !played);
    }
}

// The whole document of two sheets with general sections: balanced tags,
// the heading on every printed page, and a spreadsheet that opens.
void TestMatchReport::wellFormedOutputs()
{
    TeskCompetition c = competition(1, { docfixture::match(1, 1, 2, QStringLiteral("3:1")),
                                         docfixture::match(2, 3, 4) });
    // A card on the first match with a name holding angle brackets; the PDF text must show it as
    // plain "Anna <A>".
    c.m_matchDays[0].m_groups[0].m_matchList[0].m_cards1.append(
        TeskMatchCard(3, QStringLiteral("Anna <A>"), QStringLiteral("Foul")));
    // A second day named "Finale" gives a second sheet, so the document has two sheets together
    // with the general sections.
    c.addMatch(2, 1, docfixture::match(3, 1, 3));
    c.m_matchDays[1].setName(QStringLiteral("Finale"));
    c.remark = QStringLiteral("Regeln");
    // Saving gives the competition an ID, from which this creator loads it anew.
    QVERIFY(c.save());
    ReportCreator creator(m_data.db.get(), c.ID);
    creator.optionsWidget(m_panelParent.get());
    creator.groupBox()->setCurrentIndex(creator.groupBox()->findData(-1));
    creator.createDocument();
    // unbalancedTag returns an empty string when every tag is closed.
    QCOMPARE(docfixture::unbalancedTag(creator.html()), QString());
    QVERIFY(!creator.html().contains(QStringLiteral("</b></b>")));

    QTemporaryDir dir(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("bogen.pdf"));
    // The answer is queued before pdf() opens its save dialog; QTRY_VERIFY then keeps checking
    // until the file exists.
    m_answerer->handleNext([&](QWidget* w) { DialogAnswerer::chooseFile(w, pdf); });
    creator.pdf();
    QTRY_VERIFY(QFile::exists(pdf));
    // The text is split at form feeds into pages, with empty pieces dropped; three or more pages
    // are expected.
    const QStringList pages = docfixture::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 3, qPrintable(pages.join(QStringLiteral("\n=====\n"))));
    // The heading replaces the page header, so every page must contain it.
    for (const QString& page : pages)
        QVERIFY2(page.contains(QStringLiteral("Spielberichtsbogen Radball")), qPrintable(page));
    const QString all = pages.join(QLatin1Char('\n'));
    for (const QString& expected : { QStringLiteral("Veranstaltung:"), QStringLiteral("Finale"),
                                     QStringLiteral("Anna <A>"), QStringLiteral("Vorkommnisse:"),
                                     QStringLiteral("Spielzeit 2x 7 Minuten") })
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral("\n--- in ---\n") + all));

    const QString xlsx = dir.filePath(QStringLiteral("bogen.xlsx"));
    m_answerer->handleNext([&](QWidget* w) { DialogAnswerer::chooseFile(w, xlsx); });
    creator.excel();
    QTRY_VERIFY(QFile::exists(xlsx));
    // The spreadsheet's shared strings are read straight out of the xlsx with unzip; they must
    // parse as XML and contain texts from the sheet sections.
    const QString strings = docfixture::run(QStringLiteral("unzip"),
                                            { QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml") });
    QDomDocument check;
    QVERIFY(check.setContent(strings));
    for (const QString& expected : { QStringLiteral("Veranstaltung:"), QStringLiteral("Spielort:"),
                                     QStringLiteral("Team A"), QStringLiteral("Schriftführer:") })
        QVERIFY2(strings.contains(expected), qPrintable(expected + QStringLiteral("\n--- in ---\n") + strings));
}

int main(int argc, char** argv) { return testsupport::runTest<TestMatchReport>(argc, argv); }

#include "test_matchreport.moc"
