// The overview of a competition: the option boxes decide the team table,
// the dates list every match group under its day with "offen" for what is
// not set, the rules text keeps its lines, outside texts stay text, and the
// document reaches PDF and XLSX.
#include "testmain.h"
#include "dialoganswerer.h"

#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "db/gemoprops.h"
#include "documents/ui/teskoverviewcreator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using testsupport::DialogAnswerer;

namespace test_overviewdoc {

// Subclass that keeps every constructor of the creator and only adds readers for its m_footer and
// m_htmlText members, so tests can check the footer text and the prepared HTML after
// createDocument.
class OverviewProbe : public TeskOverviewCreator
{
public:
    using TeskOverviewCreator::TeskOverviewCreator;
    QString footerText() const { return m_footer; }
    QString prepared() const { return m_htmlText; }
};

// Runs an outside program and returns its standard output. A start failure, a run past two minutes
// (120000 ms) or a non-zero exit code all give an empty array, so the callers' contains checks
// fail instead of the test waiting on.
QByteArray toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The document the overview must equal: the HTML laid out with the font
// the overview uses.
QString laidOut(const QString& html)
{
    // QTextDocument::toHtml writes the default font into its body style, so the expected HTML must
    // be laid out with the same font (the application font at 10 points), or the exact string
    // comparison fails on the header alone.
    QTextDocument document;
    document.setHtml(html);
    QFont font = QGuiApplication::font();
    font.setPointSize(10);
    document.setDefaultFont(font);
    return document.toHtml();
}

// Searches all descendants of the panel for a check box whose visible text matches exactly and
// returns the first one, or nullptr. optionsChooseTeamTable and pdfAndXlsx call through the result
// without checking, so these labels must match the panel's.
QCheckBox* optionBox(QWidget* panel, const QString& text)
{
    for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// Expected venue cell of the dates table: postcode with city, then the venue name, then the
// street, joined by ", ", with the markup of the stored name escaped as entities.
const QString venueText = QStringLiteral("70173 Stuttgart, Halle &lt;b&gt;Ost&lt;/b&gt;, Ringstraße 5");
// Expected place cell for a group whose location is the negated club ID: the club's name, escaped.
const QString clubText = QStringLiteral("RV Halle &lt;Süd&gt;");

} // namespace test_overviewdoc

// One database file serves every test function. initTestCase fills it once, and each function
// reads the stored competition through loaded() or its ID; init and cleanup give each function its
// own output folder and dialog answerer.
class TestOverviewDoc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void optionPanel();
    void optionsChooseTeamTable_data();
    void optionsChooseTeamTable();
    void datesAndRules();
    void withoutRulesText();
    void competitionNotFound();
    void headerWithoutFooter();
    void pdfAndXlsx();

private:
    // The stored competition as a creator by copy would take it, with the
    // start of the first group of the second day known but not its date,
    // and a rules text holding "&".
    TeskCompetition loaded() const;
    QString expectedDates() const;
    // Full path of a file in the current function's temporary folder, used as the answer to save
    // dialogs.
    QString target(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    void answerSave(const QString& name);

    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<GemoProps> m_props;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answerer;
    // Every file name that DocCreator asked to open, in order; the opener installed in
    // initTestCase appends here instead of opening anything.
    QStringList m_opened;
    // ID of the competition saved in initTestCase; stays 0 if saving failed.
    int m_competitionId = 0;
};

void TestOverviewDoc::initTestCase()
{
    m_db.reset(new TeskDB);
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("overview.ldb"));
    // Removes the database file of an earlier run first, so the rows added below are the only
    // data.
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
    m_props.reset(new GemoProps);
    QVERIFY(m_props->setDB(m_db.get()));
    // Replaces the file opener for the whole run. The lambda captures this, so cleanupTestCase
    // clears it again.
    DocCreator::setFileOpener([this](const QString& name) { m_opened.append(name); });

    // The club name carries angle brackets so the tests can see names reach HTML escaped and plain
    // text unchanged.
    const int club = appdb::addClub(*m_db, QStringLiteral("RV Halle <Süd>"));
    QVERIFY(club > 0);
    TeskLocationData venue;
    venue.setName(QStringLiteral("Halle <b>Ost</b>"));
    venue.setStreet(QStringLiteral("Ringstraße 5"));
    venue.setCode(QStringLiteral("70173"));
    venue.setCity(QStringLiteral("Stuttgart"));
    venue.setClub(club);
    const int venueId = m_db->insertLocation(venue);
    QVERIFY(venueId > 0);

    // Six teams of two with one substitute each, with UCI IDs and birth
    // dates for the detailed table.
    TeskCompetition competition(m_db.get(), QStringLiteral("Herbst <Cup>"));
    competition.type = 2;
    competition.state = 2;
    competition.discipline = 2;
    competition.footer = QStringLiteral("Fußzeile des Turniers");
    // Stored texts lose "&" (the storage's own replacement); the copies
    // below bring it back.
    competition.remark = QStringLiteral("Regel <1> mehr\nRegel 2");
    // Team t gets three athletes: the first two play and the third is the substitute. Birth day
    // and UCI ID vary with t, so for t = 3 the birth day is 15 and the ID ends in 3
    // ("10000000003"), which optionsChooseTeamTable looks for in the details table.
    for (int t = 0; t < 6; ++t) {
        QList<int> members;
        for (const QString& first : { QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Sepp") }) {
            Athlete person;
            person.setFirstName(first + QString::number(t));
            person.setLastName(QStringLiteral("O'Berg <%1>").arg(t));
            person.clubId = club;
            person.attributes = Athlete::RoleAthlete;
            person.birthDate = QDate(2001, 3, 12 + t);
            person.nation = QStringLiteral("GER");
            person.uciId = QStringLiteral("1000000000%1").arg(t);
            members << m_db->insertAthlete(person);
            QVERIFY(members.last() > 0);
        }
        TeskTeamData team = appdb::makeTeam(QStringLiteral("RV Team %1").arg(t), 2, members.mid(0, 2),
                                            { members.at(2) });
        const int id = m_db->insertTeam(team);
        QVERIFY(id > 0);
        // Team slots are counted from 1, so team t goes into slot t + 1.
        competition.setTeamId(t + 1, id);
    }
    // Two days of three groups; group g of a day plays slots 2g+1, 2g+2.
    int number = 0;
    // Match numbers run on across days: day 1 holds matches 1 to 3 and day 2 matches 4 to 6. The
    // groups exist only after addMatch, so their fields are set afterwards.
    for (int d = 1; d <= 2; ++d) {
        for (int g = 0; g < 3; ++g)
            QVERIFY(competition.addMatch(d, g + 1, appdb::makeMatch(++number, -(2 * g + 1), -(2 * g + 2))));
    }
    // Only the first day gets a name, with markup to test escaping; the second day's empty name
    // shows as an empty bold row in expectedDates.
    competition.m_matchDays[0].setName(QStringLiteral("Vorrunde <A>"));
    QVector<TeskMatchGroup>& first = competition.m_matchDays[0].m_groups;
    // Each group of day 1 covers one case of the dates table. Group 1 has both place and full
    // date. Group 2 has only the club as place, so its date and time show "offen". Group 3 has a
    // date at midnight and no place, which shows "00:00" rather than "offen".
    first[0].location = venueId;
    first[0].dateTime = QDateTime(QDate(2026, 9, 12), QTime(9, 30));
    first[1].location = -club;
    first[2].dateTime = QDateTime(QDate(2026, 9, 13), QTime(0, 0));
    QVector<TeskMatchGroup>& second = competition.m_matchDays[1].m_groups;
    // On day 2, group 1 gets only a time (in loaded()), group 2 only a place, and group 3 only a
    // date and time. expectedDates lists them in this order.
    second[1].location = venueId;
    second[2].dateTime = QDateTime(QDate(2026, 9, 14), QTime(18, 5));
    // lastError is printed when saving fails; the ID is read only after saving.
    QVERIFY2(competition.save(), qPrintable(competition.lastError));
    m_competitionId = competition.ID;
}

void TestOverviewDoc::cleanupTestCase()
{
    // Clears the opener installed in initTestCase, whose lambda points at this object.
    DocCreator::setFileOpener({});
    // The properties object was bound to the database with setDB, so it is released first.
    m_props.reset();
    m_db.reset();
}

void TestOverviewDoc::init()
{
    // Each function gets a fresh folder under the test home, so export files of earlier functions
    // never meet a later save.
    m_dir.reset(new QTemporaryDir(testsupport::homePath() + QStringLiteral("/out-XXXXXX")));
    QVERIFY(m_dir->isValid());
    m_answerer.reset(new DialogAnswerer);
    m_opened.clear();
}

void TestOverviewDoc::cleanup()
{
    // Every answer queued with handleNext must have been used, and no dialog may have appeared
    // without one.
    QCOMPARE(m_answerer->pending(), 0);
    QVERIFY(m_answerer->unanswered().isEmpty());
    m_answerer.reset();
}

TeskCompetition TestOverviewDoc::loaded() const
{
    TeskCompetition competition;
    // A failed load only warns and returns a default competition, so the calling test fails at its
    // own comparisons.
    if (!TeskCompetition::load(m_db.get(), competition, m_competitionId))
        qWarning("competition %d not loaded", m_competitionId);
    // Puts back the remark with "&", which the stored copy lacks.
    competition.remark = QStringLiteral("Regel <1> & mehr\nRegel 2");
    // The index is used only when both days were loaded. A null date with a time on day 2's first
    // group makes the table show "offen" for the date but "10:30" for the start.
    if (competition.m_matchDays.size() == 2)
        competition.m_matchDays[1].m_groups[0].dateTime = QDateTime(QDate(), QTime(10, 30));
    return competition;
}

// The dates as the overview writes them, group rows left for the next row
// to close.
QString TestOverviewDoc::expectedDates() const
{
    // Builds one group row: an empty first column, then date, place and start; "offen" is passed
    // where the fixture left the date or time unset.
    auto groupRow = [](const QString& date, const QString& place, const QString& time) {
        return QStringLiteral("<tr><td></td><td align=\"center\">") + date
            + QStringLiteral("</td><td>") + place + QStringLiteral("</td><td align=\"center\">")
            + time + QStringLiteral("</td>");
    };
    // The rows follow initTestCase: the header, then for each day a bold row (empty for the
    // unnamed second day) followed by its three groups in order.
    return QStringLiteral(
               "<br><br><h3>Termine</h3>\n<table width=\"100%\" border=\"0\"><tr><th "
               "width=\"3%\"></th><th width=\"20%\"></th><th align=\"left\">Spielstätte</th>"
               "<th width=\"10%\">Beginn</th></tr>\n")
        + QStringLiteral("<tr><td></td><td colspan=\"3\"><b>Vorrunde &lt;A&gt;</b></td></tr>\n")
        + groupRow(QStringLiteral("12.09.2026"), test_overviewdoc::venueText,
                   QStringLiteral("09:30"))
        + groupRow(QStringLiteral("offen"), test_overviewdoc::clubText, QStringLiteral("offen"))
        + groupRow(QStringLiteral("13.09.2026"), QString(), QStringLiteral("00:00"))
        + QStringLiteral("<tr><td></td><td colspan=\"3\"><b></b></td></tr>\n")
        + groupRow(QStringLiteral("offen"), QString(), QStringLiteral("10:30"))
        + groupRow(QStringLiteral("offen"), test_overviewdoc::venueText, QStringLiteral("offen"))
        + groupRow(QStringLiteral("14.09.2026"), QString(), QStringLiteral("18:05"))
        + QStringLiteral("</table>");
}

void TestOverviewDoc::answerSave(const QString& name)
{
    // Queues a handler for the next dialog. A file dialog gets the given name chosen; any other
    // dialog is rejected first so it closes, and then the function fails.
    m_answerer->handleNext([name](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            QFAIL("expected the save dialog");
        }
        DialogAnswerer::chooseFile(dialog, name);
    });
}

void TestOverviewDoc::optionPanel()
{
    // Before the panel exists the options are 0. Later calls to optionsWidget return the panel
    // built on the first call.
    test_overviewdoc::OverviewProbe overview(m_db.get(), loaded());
    QCOMPARE(overview.title(), QStringLiteral("Übersicht"));
    QCOMPARE(overview.options(), 0);
    QWidget parent;
    QWidget* panel = overview.optionsWidget(&parent);
    QVERIFY(qobject_cast<QGroupBox*>(panel));
    QCOMPARE(qobject_cast<QGroupBox*>(panel)->title(), QString());
    QCOMPARE(overview.optionsWidget(&parent), panel);
    QCheckBox* substitutes = test_overviewdoc::optionBox(panel, QStringLiteral("Ersatzspieler"));
    QCheckBox* details = test_overviewdoc::optionBox(panel, QStringLiteral("Spieler Details"));
    QVERIFY(substitutes && details);
    QVERIFY(!substitutes->isChecked() && !details->isChecked());
    // Both may be checked at once.
    substitutes->setChecked(true);
    details->setChecked(true);
    QVERIFY(substitutes->isChecked() && details->isChecked());
    // Both boxes give 3 and details alone gives 2, so in options() substitutes count 1 and details
    // 2.
    QCOMPARE(overview.options(), 3);
    substitutes->setChecked(false);
    QCOMPARE(overview.options(), 2);
}

void TestOverviewDoc::optionsChooseTeamTable_data()
{
    QTest::addColumn<bool>("substitutes");
    QTest::addColumn<bool>("details");
    QTest::addColumn<int>("flags");
    // The flags passed to teamsHtml are the panel's options() plus 4: for example, both boxes give
    // 3, so 7.
    QTest::newRow("none") << false << false << 4;
    QTest::newRow("substitutes") << true << false << 5;
    QTest::newRow("details") << false << true << 6;
    QTest::newRow("both") << true << true << 7;
}

void TestOverviewDoc::optionsChooseTeamTable()
{
    QFETCH(bool, substitutes);
    QFETCH(bool, details);
    QFETCH(int, flags);

    TeskCompetition competition = loaded();
    test_overviewdoc::OverviewProbe overview(m_db.get(), competition);
    QWidget parent;
    QWidget* panel = overview.optionsWidget(&parent);
    test_overviewdoc::optionBox(panel, QStringLiteral("Ersatzspieler"))->setChecked(substitutes);
    test_overviewdoc::optionBox(panel, QStringLiteral("Spieler Details"))->setChecked(details);
    overview.createDocument();

    QString teams;
    // Both tables are built from the same competition copy the overview got, so only the flags
    // differ.
    competition.teamsHtml(teams, flags);
    QString plainTeams;
    competition.teamsHtml(plainTeams, 4);
    // The fixture's teams tell the variants apart.
    QCOMPARE(teams == plainTeams, flags == 4);
    // The whole document must equal the team table, the dates and the rules section laid out the
    // same way. The rules keep their line break as "<br>" and escape "<", ">" and "&".
    QCOMPARE(overview.document()->toHtml(),
             test_overviewdoc::laidOut(teams + expectedDates()
                                       + QStringLiteral("<br><br><h3>Regelungen</h3>\n<br>Regel "
                                                        "&lt;1&gt; &amp; mehr<br>Regel 2")));
    // Names from the records stay text.
    const QString text = overview.document()->toPlainText();
    // Substitutes appear, in parentheses, only when their box is checked; team 3's birth date and
    // UCI ID appear only with details.
    QVERIFY(text.contains(QStringLiteral("Anna0 O'Berg <0>")));
    QCOMPARE(text.contains(QStringLiteral("(Sepp3 O'Berg <3>)")), substitutes);
    QCOMPARE(text.contains(QStringLiteral("15.03.2001")), details);
    QCOMPARE(text.contains(QStringLiteral("10000000003")), details);
    QVERIFY(overview.prepared().isEmpty());
}

void TestOverviewDoc::datesAndRules()
{
    test_overviewdoc::OverviewProbe overview(m_db.get(), loaded());
    overview.createDocument();
    const QString text = overview.document()->toPlainText();
    // The dates section must follow the team table (index above 0), and the rules must follow the
    // dates.
    const int dates = text.indexOf(QStringLiteral("Termine"));
    const int rules = text.indexOf(QStringLiteral("Regelungen"));
    QVERIFY(dates > 0);
    QVERIFY(rules > dates);
    // Venue and day names as typed, the rules text in its two lines.
    QVERIFY(text.mid(dates).contains(QStringLiteral("Halle <b>Ost</b>")));
    QVERIFY(text.mid(dates).contains(QStringLiteral("RV Halle <Süd>")));
    QVERIFY(text.mid(dates).contains(QStringLiteral("Vorrunde <A>")));
    QVERIFY(text.mid(rules).endsWith(QStringLiteral("Regel <1> & mehr\nRegel 2")));
}

void TestOverviewDoc::withoutRulesText()
{
    TeskCompetition competition = loaded();
    // With an empty remark the document ends after the dates table, without the rules heading.
    competition.remark.clear();
    test_overviewdoc::OverviewProbe overview(m_db.get(), competition);
    overview.createDocument();
    QString teams;
    competition.teamsHtml(teams, 4);
    QCOMPARE(overview.document()->toHtml(), test_overviewdoc::laidOut(teams + expectedDates()));
}

void TestOverviewDoc::competitionNotFound()
{
    // 987654 is no stored competition, and this creator loads by ID rather than taking a copy. The
    // panel is built first so createDocument runs with it present. The file name keeps its
    // trailing separator with nothing after it, and the footer stays empty.
    test_overviewdoc::OverviewProbe overview(m_db.get(), 987654);
    QWidget parent;
    overview.optionsWidget(&parent);
    overview.createDocument();
    QCOMPARE(overview.document()->toPlainText(), QStringLiteral("competion not found"));
    QCOMPARE(overview.fileName(), QStringLiteral("Übersicht_"));
    QCOMPARE(overview.footerText(), QString());
}

void TestOverviewDoc::headerWithoutFooter()
{
    // Built from the ID, so the creator loads the stored competition itself, whose footer text was
    // set in initTestCase.
    test_overviewdoc::OverviewProbe overview(m_db.get(), m_competitionId);
    overview.createDocument();
    QVERIFY(overview.header()->toPlainText().contains(QStringLiteral("Herbst <Cup>")));
    QVERIFY(overview.header()->toPlainText().contains(QStringLiteral("Übersicht")));
    // Only the overview leaves the competition's footer text off.
    QCOMPARE(overview.footerText(), QString());
}

void TestOverviewDoc::pdfAndXlsx()
{
    // Substitutes are switched on, so the substitute names in parentheses must appear in both the
    // PDF and the spreadsheet.
    test_overviewdoc::OverviewProbe overview(m_db.get(), m_competitionId);
    QWidget parent;
    test_overviewdoc::optionBox(overview.optionsWidget(&parent), QStringLiteral("Ersatzspieler"))
        ->setChecked(true);

    const QString pdf = target(QStringLiteral("overview.pdf"));
    answerSave(pdf);
    overview.pdf();
    // pdf() takes its file name from the queued answer and then hands the written file to the
    // opener, which only records it.
    QCOMPARE(m_opened, QStringList{ pdf });
    // Ligatures ("ff") as letters.
    const QString pdfText
        = QString::fromUtf8(test_overviewdoc::toolOutput(QStringLiteral("pdftotext"),
                                                         { pdf, QStringLiteral("-") }))
              .normalized(QString::NormalizationForm_KC);

    const QString xlsx = target(QStringLiteral("overview.xlsx"));
    answerSave(xlsx);
    overview.excel();
    QCOMPARE(m_opened, QStringList({ pdf, xlsx }));
    QString cells;
    // An XLSX file is a ZIP archive. "unzip -p" prints one entry, and the text of the shared
    // strings and of the first sheet is joined into one string to search.
    for (const QString& entry : { QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/worksheets/sheet1.xml") }) {
        QDomDocument xml;
        xml.setContent(test_overviewdoc::toolOutput(QStringLiteral("unzip"),
                                                    { QStringLiteral("-p"), xlsx, entry }));
        cells += xml.documentElement().text();
    }
    // Empty text would mean unzip failed or the entries were missing, and this check stops the
    // function before the searches below.
    QVERIFY(!cells.isEmpty());

    // The creator loaded the stored competition rather than loaded(), so the rules line lacks the
    // "&" the stored text does not hold.
    QStringList expected{ "Herbst <Cup>", "Termine", "Halle <b>Ost</b>", "offen", "12.09.2026",
                          "Vorrunde <A>", "Regelungen", "Regel <1> mehr", "Regel 2" };
    for (int t = 0; t < 6; ++t)
        expected << QStringLiteral("RV Team %1").arg(t) << QStringLiteral("Anna%1 O'Berg <%1>").arg(t)
                 << QStringLiteral("Bert%1 O'Berg <%1>").arg(t) << QStringLiteral("(Sepp%1 O'Berg <%1>)").arg(t);
    for (const QString& text : qAsConst(expected)) {
        QVERIFY2(pdfText.contains(text), qPrintable(text + QStringLiteral(" in\n") + pdfText));
        // The page header is printed, not exported.
        if (text != expected.first())
            QVERIFY2(cells.contains(text), qPrintable(text + QStringLiteral(" in\n") + cells));
    }
    // The competition's footer text must not be printed either.
    QVERIFY2(!pdfText.contains(QStringLiteral("Fußzeile")), qPrintable(pdfText));
}

int main(int argc, char** argv) { return testsupport::runTest<TestOverviewDoc>(argc, argv); }
#include "test_overviewdoc.moc"
