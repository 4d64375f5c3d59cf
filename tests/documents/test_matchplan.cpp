// The match plan: its option panel, the general sections it writes for the
// chosen options, the schedule pages of the chosen groups, and its output
// as PDF and XLSX from a running competition.
#include "testmain.h"
#include "dialoganswerer.h"

#include "competitiondocfixture.h"

#include "competition/teskrankingpoints.h"
#include "documents/ui/teskcompetitioncreator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QTemporaryDir>

using docfixture::Player;
using testsupport::DialogAnswerer;

namespace {

class PlanCreator : public TeskCompetitionCreator
{
public:
    using TeskCompetitionCreator::TeskCompetitionCreator;
    const QString& html() const { return m_htmlText; }
};

// The items of a choice as "text=data".
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
    return out;
}

} // namespace

class TestMatchPlan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void optionPanel_data();
    void optionPanel();
    void singleGroupHasNoChoice();
    void sections_data();
    void sections();
    void overallRanking_data();
    void overallRanking();
    void oneGroupByFlatIndex();
    void schedulePages();
    void pdfAndSpreadsheet();

private:
    // A tournament of four teams: day "Vorrunde" with two groups (the first
    // at a venue with date and time and two results), day "<i>Finale</i>"
    // with three groups without results. Stored, state running.
    int storeTournament();
    QString name(int athleteId) const;

    docfixture::CompetitionDb m_data;
    QList<int> m_teams;
    std::unique_ptr<DialogAnswerer> m_answerer;
};

void TestMatchPlan::init()
{
    QVERIFY(m_data.open(QString::fromLatin1(QTest::currentTestFunction())));
    m_answerer = std::make_unique<DialogAnswerer>();
    DocCreator::setFileOpener([](const QString&) {});
}

void TestMatchPlan::cleanup()
{
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    DocCreator::setFileOpener({});
}

int TestMatchPlan::storeTournament()
{
    const QDate born(2001, 6, 1);
    m_teams = {
        m_data.addTeam(QStringLiteral("Team A"), 1,
                       { { QStringLiteral("Anna"), QStringLiteral("Alpha"), QStringLiteral("10012345601"), born },
                         { QStringLiteral("Bernd"), QStringLiteral("Alpha"), QStringLiteral("10012345602"), born } }),
        m_data.addTeam(QStringLiteral("Team B"), 1,
                       { { QStringLiteral("Carla"), QStringLiteral("Beta"), QString(), born },
                         { QStringLiteral("Dirk"), QStringLiteral("Beta"), QString(), born } }),
        m_data.addTeam(QStringLiteral("Kunstrad <Co> 1"), 1,
                       { { QStringLiteral("Emil"), QStringLiteral("Gamma"), QString(), born },
                         { QStringLiteral("Frieda"), QStringLiteral("Gamma"), QString(), born } }),
        m_data.addTeam(QStringLiteral("Team D"), 1,
                       { { QStringLiteral("Gerd"), QStringLiteral("Delta"), QString(), born },
                         { QStringLiteral("Hanna"), QStringLiteral("Delta"), QString(), born } }),
    };
    TeskCompetition c(m_data.db.get(), QStringLiteral("Hallencup <2026>"));
    c.type = 2;
    c.state = 3;
    c.discipline = 1;
    c.regularTime = 7;
    c.remark = QStringLiteral("Zeile 1\nZeile 2 <mehr>");
    for (int slot = 1; slot <= 4; ++slot)
        c.setTeamId(slot, m_teams.at(slot - 1));
    c.addMatch(1, 1, docfixture::match(1, 1, 2, QStringLiteral("3:1")));
    c.addMatch(1, 1, docfixture::match(2, 3, 4, QStringLiteral("2:2")));
    c.addMatch(1, 2, docfixture::match(3, 1, 3));
    c.addMatch(2, 1, docfixture::match(4, 2, 4));
    c.addMatch(2, 2, docfixture::match(5, 1, 4));
    c.addMatch(2, 3, docfixture::match(6, 2, 3));
    c.m_matchDays[0].setName(QStringLiteral("Vorrunde"));
    c.m_matchDays[1].setName(QStringLiteral("<i>Finale</i>"));
    TeskMatchGroup& first = c.m_matchDays[0].m_groups[0];
    first.dateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
    first.location = m_data.addVenue(QStringLiteral("Sporthalle Nord"), QStringLiteral("Hallenweg 3"),
                                     QStringLiteral("12345"), QStringLiteral("Berlin"));
    if (!c.save())
        return 0;
    return c.ID;
}

QString TestMatchPlan::name(int athleteId) const
{
    Athlete athlete;
    m_data.db->getAthlete(athlete, athleteId);
    return athlete.displayName().toHtmlEscaped();
}

void TestMatchPlan::optionPanel_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("current");
    QTest::newRow("swiss-iuc") << 0 << 0;
    QTest::newRow("BDR") << 1 << 1;
    QTest::newRow("unknown layout: first") << 5 << 0;
}

void TestMatchPlan::optionPanel()
{
    QFETCH(int, stored);
    QFETCH(int, current);
    const int id = storeTournament();
    QVERIFY(id > 0);
    QVERIFY(GemoProps::instance()->setInt("TeskDocumentLayout", stored));

    PlanCreator creator(m_data.db.get(), id);
    QCOMPARE(creator.layout(), stored);
    QCOMPARE(creator.selectedGroup(), -1);
    QVERIFY(creator.withTeams() && creator.withRanking());

    QWidget parent;
    QWidget* panel = creator.optionsWidget(&parent);
    QCOMPARE(creator.optionsWidget(nullptr), panel);
    QCOMPARE(items(creator.layoutBox()), QStringList({ QStringLiteral("swiss-iuc=0"),
                                                      QStringLiteral("BDR=1") }));
    QCOMPARE(creator.layoutBox()->currentIndex(), current);
    QCOMPARE(creator.layout(), current);
    QVERIFY(creator.teamsBox()->isChecked());
    QVERIFY(creator.rankingBox()->isChecked());
    QCOMPARE(creator.teamsBox()->text(), QStringLiteral("Mannschaftsübersicht"));
    QCOMPARE(creator.rankingBox()->text(), QStringLiteral("Gesamtrangliste"));
    QVERIFY(creator.groupBox());
    QCOMPARE(items(creator.groupBox()),
             QStringList({ QStringLiteral("keiner=-2"), QStringLiteral("alle=-1"),
                           QStringLiteral("Vorrunde, Gruppe 1=0"), QStringLiteral("Vorrunde, Gruppe 2=1"),
                           QStringLiteral("<i>Finale</i>, Gruppe 1=2"),
                           QStringLiteral("<i>Finale</i>, Gruppe 2=3"),
                           QStringLiteral("<i>Finale</i>, Gruppe 3=4") }));
    QCOMPARE(creator.selectedGroup(), -2);

    creator.teamsBox()->setChecked(false);
    creator.rankingBox()->setChecked(false);
    QVERIFY(!creator.withTeams() && !creator.withRanking());
}

// One day of one group: no choice, and its page is always written.
void TestMatchPlan::singleGroupHasNoChoice()
{
    TeskCompetition c(m_data.db.get(), QStringLiteral("Einzelturnier"));
    c.type = 2;
    c.discipline = 1;
    c.addMatch(1, 1, docfixture::match(1, 1, 2));
    c.m_matchDays[0].setName(QStringLiteral("Turniertag"));
    PlanCreator creator(m_data.db.get(), c);
    QWidget parent;
    creator.optionsWidget(&parent);
    QVERIFY(!creator.groupBox());
    QCOMPARE(creator.selectedGroup(), -1);
    creator.createDocument();
    QVERIFY2(creator.html().contains(QStringLiteral("<p><h3>Turniertag</h3>")), qPrintable(creator.html()));
}

void TestMatchPlan::sections_data()
{
    QTest::addColumn<bool>("teams");
    QTest::addColumn<bool>("ranking");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const QString teams = QStringLiteral("<h3>Mannschaften</h3>\n");
    const QString ranking = QStringLiteral("<br><br><h3>Rangliste</h3>");
    const QString rules = QStringLiteral("<br><br><h3>Regelungen</h3>\n<br>Zeile 1<br>Zeile 2 &lt;mehr&gt;");
    const QString pageBreak = QStringLiteral("<br>") + DocCreator::pageBreakHtml;
    const QString centred = QStringLiteral("<p align=\"center\"><h3>Hallencup &lt;2026&gt;</h3><br></p>\n");
    const QString schedule = QStringLiteral("<h3> Spiele</h3>");

    QTest::newRow("all sections, all groups")
        << true << true << -1 << 0 << QStringList{ teams, ranking, rules, pageBreak, schedule }
        << QStringList{ centred };
    QTest::newRow("ranking only, no group: no page break")
        << false << true << -2 << 0 << QStringList{ ranking, rules }
        << QStringList{ teams, pageBreak, schedule };
    QTest::newRow("teams only: no rules")
        << true << false << -2 << 0 << QStringList{ teams } << QStringList{ ranking, rules, pageBreak };
    QTest::newRow("no sections: the groups start at once")
        << false << false << 0 << 0 << QStringList{ schedule }
        << QStringList{ teams, ranking, rules, pageBreak };
    QTest::newRow("BDR: the name heads the sections")
        << true << false << -2 << 1 << QStringList{ centred, teams } << QStringList{ pageBreak };
}

void TestMatchPlan::sections()
{
    QFETCH(bool, teams);
    QFETCH(bool, ranking);
    QFETCH(int, group);
    QFETCH(int, layout);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    const int id = storeTournament();
    QVERIFY(id > 0);
    PlanCreator creator(m_data.db.get(), id);
    QWidget parent;
    creator.optionsWidget(&parent);
    creator.teamsBox()->setChecked(teams);
    creator.rankingBox()->setChecked(ranking);
    creator.groupBox()->setCurrentIndex(creator.groupBox()->findData(group));
    creator.layoutBox()->setCurrentIndex(creator.layoutBox()->findData(layout));
    creator.createDocument();

    const QString& html = creator.html();
    for (const QString& fragment : present)
        QVERIFY2(html.contains(fragment), qPrintable(fragment + QStringLiteral("\n--- in ---\n") + html));
    for (const QString& fragment : absent)
        QVERIFY2(!html.contains(fragment), qPrintable(fragment + QStringLiteral("\n--- in ---\n") + html));
    if (layout == 1)
        QVERIFY(html.startsWith(QStringLiteral("<p align=\"center\"><h3>")));
}

// Without results the overall ranking shows only for a valid bonus-point
// system; the rules text shows either way.
void TestMatchPlan::overallRanking_data()
{
    QTest::addColumn<int>("pointsType");  // -1 no system
    QTest::addColumn<bool>("shown");
    QTest::newRow("no system") << -1 << false;
    QTest::newRow("points per place") << 0 << false;
    QTest::newRow("bonus points") << 1 << true;
}

void TestMatchPlan::overallRanking()
{
    QFETCH(int, pointsType);
    QFETCH(bool, shown);

    TeskCompetition c(m_data.db.get(), QStringLiteral("Ohne Ergebnisse"));
    c.type = 2;
    c.discipline = 1;
    c.remark = QStringLiteral("Regel");
    c.setTeamId(1, m_data.addTeam(QStringLiteral("Eins"), 1, {}));
    c.setTeamId(2, m_data.addTeam(QStringLiteral("Zwei"), 1, {}));
    c.addMatch(1, 1, docfixture::match(1, 1, 2));
    if (pointsType >= 0) {
        TeskRankingPoints points;
        points.setName(QStringLiteral("Punkte"));
        points.setType(pointsType);
        points.setPoints(QStringLiteral("3;2;1;"));
        c.rankingPointsId = points.insert(m_data.db.get());
        QVERIFY(c.rankingPointsId > 0);
    }
    PlanCreator creator(m_data.db.get(), c);
    creator.createDocument();
    QCOMPARE(creator.html().contains(QStringLiteral("<h3>Rangliste</h3>")), shown);
    QVERIFY(creator.html().contains(QStringLiteral("<h3>Regelungen</h3>\n<br>Regel")));
}

// Flat index 2 is the first group of the second day, and only that.
void TestMatchPlan::oneGroupByFlatIndex()
{
    const int id = storeTournament();
    QVERIFY(id > 0);
    PlanCreator creator(m_data.db.get(), id);
    QWidget parent;
    creator.optionsWidget(&parent);
    creator.teamsBox()->setChecked(false);
    creator.rankingBox()->setChecked(false);
    creator.groupBox()->setCurrentIndex(creator.groupBox()->findData(2));
    creator.createDocument();

    const QString& html = creator.html();
    QVERIFY2(html.startsWith(QStringLiteral("<p><h3>&lt;i&gt;Finale&lt;/i&gt;</h3>")), qPrintable(html));
    QVERIFY(!html.contains(DocCreator::pageBreakHtml));
    const QString text = creator.document()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Team B")) && text.contains(QStringLiteral("Team D")),
             qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Team A")) && !text.contains(QStringLiteral("Vorrunde")),
             qPrintable(text));
}

void TestMatchPlan::schedulePages()
{
    const int id = storeTournament();
    QVERIFY(id > 0);
    PlanCreator creator(m_data.db.get(), id);
    QWidget parent;
    creator.optionsWidget(&parent);
    creator.teamsBox()->setChecked(false);
    creator.rankingBox()->setChecked(false);
    creator.groupBox()->setCurrentIndex(creator.groupBox()->findData(-1));
    creator.createDocument();

    const QStringList pages =
        creator.html().split(QStringLiteral("<br>") + DocCreator::pageBreakHtml);
    QCOMPARE(pages.size(), 5);
    const QString& first = pages.at(0);
    QVERIFY2(first.startsWith(QStringLiteral(
                 "<p><h3>Vorrunde</h3><div style=\"margin-left:2em;\"><table width=\"80%\" border=\"0\">"
                 "<tr><td width=\"15%\">am:</td><td>14.03.2026  10:30</td></tr>"
                 "<tr><td>Spielort:</td><td><a href=\"https://www.google.com/maps/place/")),
             qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("12345 Berlin, Sporthalle Nord, Hallenweg 3</a></td></tr></table></div>"
                                           "<br><br><h3> Mannschaften</h3><div style=\"margin-left:2em;\">"
                                           "<table width=\"100%\">")),
             qPrintable(first));
    TeskTeamData teamA;
    QVERIFY(m_data.db->getTeam(teamA, m_teams.at(0)));
    QVERIFY2(first.contains(QStringLiteral("<tr><td><b>Team A</b></td><td>%1</td>\n<td>%2</td>\n</tr>\n")
                                .arg(name(teamA.regulars.at(0)), name(teamA.regulars.at(1)))),
             qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("<tr><td><b>Kunstrad &lt;Co&gt; 1</b></td>")), qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("</table></div><br><br><h3> Spiele</h3><div style=\"margin-left:0.5em;\">")));
    // Results give the group its ranking, without a points column.
    QVERIFY2(first.contains(QStringLiteral("<br><br><h3> Rangliste</h3><div style=\"margin-left:2em;\">")),
             qPrintable(first));

    // No date: "offen" and no time; no result: no ranking.
    const QString& second = pages.at(1);
    QVERIFY2(second.contains(QStringLiteral("<tr><td width=\"15%\">am:</td><td>offen  </td></tr>"
                                            "<tr><td>Spielort:</td><td></td></tr>")),
             qPrintable(second));
    QVERIFY(!second.contains(QStringLiteral("Rangliste")));
    // The day heading stands on the page of every group of the day.
    for (int page = 2; page < 5; ++page)
        QVERIFY(pages.at(page).startsWith(QStringLiteral("<p><h3>&lt;i&gt;Finale&lt;/i&gt;</h3>")));
    QCOMPARE(docfixture::unbalancedTag(first.mid(first.indexOf(QStringLiteral("<div")))), QString());
}

// A running competition's match plan as PDF and as XLSX, through the
// creator's own output slots.
void TestMatchPlan::pdfAndSpreadsheet()
{
    const int id = storeTournament();
    QVERIFY(id > 0);
    PlanCreator creator(m_data.db.get(), id);
    QTemporaryDir dir(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(dir.isValid());
    QCOMPARE(creator.fileName(), QStringLiteral("Spielplan_Hallencup_2026_"));

    const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
    m_answerer->handleNext([&](QWidget* w) { DialogAnswerer::chooseFile(w, pdf); });
    creator.pdf();
    QTRY_VERIFY(QFile::exists(pdf));
    const QString text = docfixture::pdfText(pdf);
    for (const QString& expected :
         { QStringLiteral("Hallencup <2026>"), QStringLiteral("Mannschaften"), QStringLiteral("Kunstrad <Co> 1"),
           QStringLiteral("14.03.2026"), QStringLiteral("Sporthalle Nord"), QStringLiteral("Regelungen"),
           QStringLiteral("Zeile 2 <mehr>"), QStringLiteral("erstellt mit Tesk 1.2.4.3") })
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n--- in ---\n") + text));

    const QString xlsx = dir.filePath(QStringLiteral("plan.xlsx"));
    m_answerer->handleNext([&](QWidget* w) { DialogAnswerer::chooseFile(w, xlsx); });
    creator.excel();
    QTRY_VERIFY(QFile::exists(xlsx));
    QDomDocument strings;
    QVERIFY(strings.setContent(docfixture::run(QStringLiteral("unzip"),
                                               { QStringLiteral("-p"), xlsx,
                                                 QStringLiteral("xl/sharedStrings.xml") })
                                   .toUtf8()));
    QStringList cells;
    const QDomNodeList texts = strings.elementsByTagName(QStringLiteral("t"));
    for (int i = 0; i < texts.size(); ++i)
        cells << texts.at(i).toElement().text();
    const QString all = cells.join(QLatin1Char('|'));
    for (const QString& expected : { QStringLiteral("Kunstrad <Co> 1"), QStringLiteral("Team D"),
                                     QStringLiteral("Mannschaften"), QStringLiteral("Spiele") })
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral("\n--- in ---\n") + all));
}

int main(int argc, char** argv) { return testsupport::runTest<TestMatchPlan>(argc, argv); }

#include "test_matchplan.moc"
