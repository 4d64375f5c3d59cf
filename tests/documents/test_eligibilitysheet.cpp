// The eligibility sheet of one match group: the group choice, the heading
// with venue, date and start, every team with all its players (substitutes
// marked), outside texts kept as text, and the sheet as PDF, XLSX and HTML.
#include "testmain.h"
#include "dialoganswerer.h"

#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "db/gemoprops.h"
#include "documents/ui/tesklicencecreator.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>

#include <functional>

#include <memory>

using testsupport::DialogAnswerer;

namespace test_eligibilitysheet {

// Reaches what the sheet leaves for the outputs.
class SheetProbe : public TeskLicenceCreator
{
public:
    using TeskLicenceCreator::TeskLicenceCreator;
    // Exposes two members of the base class that the tests read directly: prepared() returns
    // m_htmlText, the HTML body that createDocument builds and that the tests compare as exact
    // markup, and footerText() returns m_footer.
    QString prepared() const { return m_htmlText; }
    QString footerText() const { return m_footer; }
};

// Runs an external program and returns its standard output decoded as UTF-8. A timeout after 120
// seconds, a failed start or a nonzero exit code all yield an empty string, so a caller's contains
// checks fail instead of the test hanging.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started at all, for example
    // when the tool is not installed.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The row of one player; the team cell only in a team's first row.
QString playerRow(const QString& teamCell, const QString& name, const QString& uci,
                  const QString& year, bool substitute = false)
{
    // Builds exactly the markup the sheet is expected to emit, including the embedded newlines and
    // the space before ">", because callers compare the strings verbatim. A substitute gets a bold
    // asterisk padded with non-breaking spaces before the name. The trailing empty cell sits under
    // the "Ersatzspieler/in" column.
    return QStringLiteral("<tr>") + teamCell + QStringLiteral("<td>")
        + (substitute ? QStringLiteral("&nbsp;<b>*</b>&nbsp;") : QString()) + name
        + QStringLiteral("</td>\n<td align=\"center\" >") + uci
        + QStringLiteral("</td>\n<td align=\"center\" >") + year
        + QStringLiteral("</td><td></td></tr>");
}

// The rowspan equals the number of rows the team gets, so the cell covers all of them. For
// example, teamCell(3, name) spans three player rows. The name is inserted as given, so callers
// pass it already escaped.
QString teamCell(int rows, const QString& name)
{
    return QStringLiteral("<td rowspan=\"%1\">%2</td>").arg(rows).arg(name);
}

// The opening of the player table, including the spaces between header cells. It is left unclosed:
// callers append the rows and then "</table>".
const QString tableHead = QStringLiteral(
    "<table width=\"100%\" border=\"1\" cellpadding=\"2\"><tr><th>Mannschaft</th> "
    "<th>Name, Vorname</th> <th>UCI-ID</th><th>Geb-Jahr</th> "
    "<th width=\"35%\">Ersatzspieler/in</th></tr>");

// Start tags must be closed in order; only the page's own html and body
// may stay open at the end. Returns the first fault, or an empty text.
QString structureFault(const QString& page)
{
    // Elements without an end tag are skipped entirely and never pushed, so they cannot unbalance
    // the stack.
    static const QStringList voidElements{ "br", "meta", "img", "hr", "link", "input", "col" };
    // Stack of element names that are still open, with the innermost last.
    QStringList open;
    int htmlElements = 0;
    // Group 1 is "/" for an end tag and empty for a start tag; group 2 is the name. Doctypes and
    // comments start with "!", so they do not match, because a name must begin with a letter.
    const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>"));
    auto it = tag.globalMatch(page);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(2).toLower();
        if (voidElements.contains(name))
            continue;
        // A start tag is pushed. A second <html> fails at once, since the page must be a single
        // document.
        if (match.captured(1).isEmpty()) {
            if (name == QLatin1String("html") && ++htmlElements > 1)
                return QStringLiteral("second <html>");
            open.append(name);
        } else if (open.isEmpty() || open.last() != name) {
            return QStringLiteral("</%1> closes <%2>").arg(name, open.value(open.size() - 1));
        } else {
            open.removeLast();
        }
    }
    // Only body and html may remain unclosed, and only while they are on top of the stack. A stack
    // of [html, body, div] stops at div and reports "left open: html body div".
    while (!open.isEmpty() && (open.last() == QLatin1String("body") || open.last() == QLatin1String("html")))
        open.removeLast();
    return open.isEmpty() ? QString() : QStringLiteral("left open: ") + open.join(QLatin1Char(' '));
}

} // namespace test_eligibilitysheet

// Each slot runs between init and cleanup, which give it a fresh output directory and dialog
// answerer. The database, the club, the venue and all athletes and teams are created once in
// initTestCase and shared, so every storeCompetition call adds another competition to the same
// database.
class TestEligibilitySheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void groupChoiceOverAllDays();
    void singleGroupHasNoChoice();
    void withoutMatchDays();
    void pageHeaderAndFooter();
    void heading_data();
    void heading();
    void everyTeamWithAllPlayers_data();
    void everyTeamWithAllPlayers();
    void pdfXlsxAndHtml();

private:
    // Stores an athlete of m_club with nation GER. It returns the new id, or warns and returns the
    // failed id.
    int athlete(const QString& first, const QString& last, const QDate& birth, const QString& uci);
    // Stores a team of the given discipline with these athletes as regular players and returns its
    // id.
    int team(const QString& name, int discipline, const QList<int>& regulars);
    // A stored competition; day d gets groupsPerDay[d] groups, group g of a
    // day playing slot 2g+1 against slot 2g+2 (numbered per day from 0).
    int storeCompetition(const QList<int>& groupsPerDay, const QList<int>& teamIds,
                         const std::function<void(TeskCompetition&)>& adjust = {});
    // A path inside the current test's temporary directory.
    QString target(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // Queues the answer for the next dialog: the file dialog saves to name using the name filter
    // at filterIndex.
    void answerSave(const QString& name, int filterIndex);

    // One database file, opened for the whole test case.
    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<GemoProps> m_props;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answerer;
    // Files handed to the file opener hook after an export; cleared before each test so the counts
    // start at zero.
    QStringList m_opened;
    int m_club = 0;
    int m_venue = 0;
    // Two valid two-player teams of discipline 2: ids and players.
    QList<int> m_teams;
    // m_players[t] holds the two athlete ids of m_teams[t], named Anna<t> Berg and Bert<t> Dorn.
    QList<QList<int>> m_players;
    // Ids of the four extra athletes that the data-driven team cases index into.
    QList<int> m_casePlayers;
};

void TestEligibilitySheet::initTestCase()
{
    // Any database file left from an earlier run is removed first, so the stored records start
    // from an empty file.
    m_db.reset(new TeskDB);
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("eligibility.ldb"));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
    m_props.reset(new GemoProps);
    QVERIFY(m_props->setDB(m_db.get()));
    // File openings after an export are recorded instead of carried out, so the tests can check
    // which file each export produced.
    DocCreator::setFileOpener([this](const QString& name) { m_opened.append(name); });

    // The club and venue names contain markup characters so the tests can check that the sheet
    // escapes them; heading expects "&lt;b&gt;".
    m_club = appdb::addClub(*m_db, QStringLiteral("RV Halle <Süd>"));
    QVERIFY(m_club > 0);
    TeskLocationData venue;
    venue.setName(QStringLiteral("Halle <b>Ost</b>"));
    venue.setStreet(QStringLiteral("Ringstraße 5"));
    venue.setCode(QStringLiteral("70173"));
    venue.setCity(QStringLiteral("Stuttgart"));
    venue.setClub(m_club);
    m_venue = m_db->insertLocation(venue);
    QVERIFY(m_venue > 0);

    // Eight teams, t = 0 to 7, each with two players. The UCI ids are "100" or "200" followed by t
    // padded to eight digits, so t = 0 gives "10000000000" and "20000000000", as
    // everyTeamWithAllPlayers expects for RV Team 0.
    for (int t = 0; t < 8; ++t) {
        const QList<int> players{
            athlete(QStringLiteral("Anna%1").arg(t), QStringLiteral("Berg"), QDate(2001, 3, 12),
                    QStringLiteral("100%1").arg(t, 8, 10, QLatin1Char('0'))),
            athlete(QStringLiteral("Bert%1").arg(t), QStringLiteral("Dorn"), QDate(1999, 1, 1),
                    QStringLiteral("200%1").arg(t, 8, 10, QLatin1Char('0'))) };
        m_players.append(players);
        m_teams.append(team(QStringLiteral("RV Team %1").arg(t), 2, players));
    }
    // Players of the team cases: 0 to 2 with UCI ID and birth date, 3 with
    // neither.
    m_casePlayers = {
        athlete(QStringLiteral("Carla"), QStringLiteral("<i>Ost</i>"), QDate(2003, 5, 6),
                QStringLiteral("30000000001")),
        athlete(QStringLiteral("Dirk"), QStringLiteral("O'Neil <Sohn>"), QDate(1998, 1, 1),
                QStringLiteral("30000000002")),
        athlete(QStringLiteral("Emil"), QStringLiteral("Dritter"), QDate(2000, 12, 31),
                QStringLiteral("30000000003")),
        athlete(QStringLiteral("Fritz"), QStringLiteral("Ohnepass"), QDate(), QString()) };
    // athlete() returns the id even when storing fails, so the check is made here.
    for (int p : qAsConst(m_casePlayers))
        QVERIFY(p > 0);
}

// Removes the file opener hook first. The props are released before the database because setDB was
// given a raw pointer to it.
void TestEligibilitySheet::cleanupTestCase()
{
    DocCreator::setFileOpener({});
    m_props.reset();
    m_db.reset();
}

void TestEligibilitySheet::init()
{
    // A new directory for each test keeps one test's outputs from colliding with another's.
    // QTemporaryDir removes the directory when it is reset.
    m_dir.reset(new QTemporaryDir(testsupport::homePath() + QStringLiteral("/out-XXXXXX")));
    QVERIFY(m_dir->isValid());
    m_answerer.reset(new DialogAnswerer);
    m_opened.clear();
}

void TestEligibilitySheet::cleanup()
{
    // Fails the test if the answerer still has queued handlers or reports dialogs that received no
    // answer.
    QCOMPARE(m_answerer->pending(), 0);
    QVERIFY(m_answerer->unanswered().isEmpty());
    m_answerer.reset();
}

int TestEligibilitySheet::athlete(const QString& first, const QString& last, const QDate& birth,
                                  const QString& uci)
{
    Athlete person;
    person.setFirstName(first);
    person.setLastName(last);
    person.clubId = m_club;
    person.attributes = Athlete::RoleAthlete;
    person.birthDate = birth;
    person.nation = QStringLiteral("GER");
    person.uciId = uci;
    // A null birth date and an empty UCI id are passed through unchanged; Fritz Ohnepass relies on
    // this.
    const int id = m_db->insertAthlete(person);
    if (id < 1)
        qWarning("athlete %s not stored", qPrintable(last));
    return id;
}

int TestEligibilitySheet::team(const QString& name, int discipline, const QList<int>& regulars)
{
    TeskTeamData record = appdb::makeTeam(name, discipline, regulars);
    const int id = m_db->insertTeam(record);
    if (id < 1)
        qWarning("team %s not stored", qPrintable(name));
    return id;
}

// Team ids fill slots 1 to n in order. Match numbers run across all days: for {2, 3, 1}, Sunday's
// second group (d = 1, g = 1) gets match 4 between slots 3 and 4. adjust runs after the matches
// exist and before saving, so it can rename days or set a group's time and venue. Returns 0 when
// saving fails, which the tests catch with id > 0.
int TestEligibilitySheet::storeCompetition(const QList<int>& groupsPerDay, const QList<int>& teamIds,
                                           const std::function<void(TeskCompetition&)>& adjust)
{
    TeskCompetition competition(m_db.get(), QStringLiteral("Herbst <Cup>"));
    competition.type = 2;
    competition.state = 2;
    competition.discipline = 2;
    competition.footer = QStringLiteral("Fußzeile des Turniers");
    for (int s = 0; s < teamIds.size(); ++s)
        competition.setTeamId(s + 1, teamIds.at(s));
    int number = 0;
    for (int d = 0; d < groupsPerDay.size(); ++d) {
        for (int g = 0; g < groupsPerDay.at(d); ++g) {
            ++number;
            // Day and group are passed 1-based, while d and g count from 0.
            if (!competition.addMatch(d + 1, g + 1, appdb::makeMatch(number, -(2 * g + 1), -(2 * g + 2))))
                qWarning("match %d refused", number);
        }
    }
    if (adjust)
        adjust(competition);
    if (!competition.save()) {
        qWarning("competition not stored: %s", qPrintable(competition.lastError));
        return 0;
    }
    return competition.ID;
}

void TestEligibilitySheet::answerSave(const QString& name, int filterIndex)
{
    // Any dialog other than the file dialog is rejected so it cannot block the test, and then the
    // test fails. QFAIL returns from this void lambda.
    m_answerer->handleNext([name, filterIndex](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            QFAIL("expected the save dialog");
        }
        // value() returns an empty filter for an index outside the list.
        dialog->selectNameFilter(dialog->nameFilters().value(filterIndex));
        DialogAnswerer::chooseFile(dialog, name);
    });
}

void TestEligibilitySheet::groupChoiceOverAllDays()
{
    // Saturday 2 groups, Sunday 3, Monday 1: the second group of Sunday is
    // number 3 counted over all days.
    const int id = storeCompetition({ 2, 3, 1 }, m_teams, [](TeskCompetition& c) {
        c.m_matchDays[0].setName(QStringLiteral("Samstag"));
        c.m_matchDays[1].setName(QStringLiteral("Sonntag <2>"));
        c.m_matchDays[2].setName(QStringLiteral("Montag"));
    });
    QVERIFY(id > 0);
    // Before an options widget exists, no group is selected, which reads as -1.
    test_eligibilitysheet::SheetProbe sheet(m_db.get(), id);
    QCOMPARE(sheet.title(), QStringLiteral("Lizenzkontrolle"));
    QCOMPARE(sheet.selectedGroup(), -1);

    QWidget parent;
    QWidget* panel = sheet.optionsWidget(&parent);
    QVERIFY(panel);
    // A second call returns the same panel rather than building a new one.
    QCOMPARE(sheet.optionsWidget(&parent), panel);
    auto* box = panel->findChild<QComboBox*>();
    QVERIFY(box);
    QCOMPARE(panel->findChild<QLabel*>()->text(), QStringLiteral("Spieltag:"));
    QStringList texts;
    QList<int> data;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
        data << box->itemData(i).toInt();
    }
    // Each entry is the day name followed by the group number. A day with a single group shows
    // only its name. Day names appear as plain text, markup characters included.
    QCOMPARE(texts, QStringList({ "Samstag, Gruppe 1", "Samstag, Gruppe 2", "Sonntag <2>, Gruppe 1",
                                  "Sonntag <2>, Gruppe 2", "Sonntag <2>, Gruppe 3", "Montag" }));
    // The item data is a running group index across all days, 0 to 5, matching the numbering in
    // the comment above.
    QCOMPARE(data, QList<int>({ 0, 1, 2, 3, 4, 5 }));
    QCOMPARE(box->currentIndex(), 0);
    // Building the combo box selects its first entry, which moves the selection from -1 to 0.
    QCOMPARE(sheet.selectedGroup(), 0);

    // Group g of a day plays slots 2g+1 and 2g+2: the second group of
    // Sunday holds teams 3 and 4 (slots 3 and 4).
    box->setCurrentIndex(3);
    QCOMPARE(sheet.selectedGroup(), 3);
    sheet.createDocument();
    const QString text = sheet.document()->toPlainText();
    // Slots are 1-based and t is 0-based, so slots 3 and 4 are RV Team 2 and RV Team 3.
    for (int t = 0; t < 8; ++t)
        QCOMPARE(text.contains(QStringLiteral("RV Team %1").arg(t)), t == 2 || t == 3);

    // Index 5 is Monday's only group, g = 0, which plays slots 1 and 2: RV Team 0 and RV Team 1.
    box->setCurrentIndex(5);
    sheet.createDocument();
    QVERIFY(sheet.document()->toPlainText().contains(QStringLiteral("RV Team 0")));
    QVERIFY(!sheet.document()->toPlainText().contains(QStringLiteral("RV Team 2")));
}

void TestEligibilitySheet::singleGroupHasNoChoice()
{
    // With one group in the whole competition there is nothing to choose: no combo box, the
    // selection stays at -1, and the sheet still shows that group's teams from slots 1 and 2.
    const int id = storeCompetition({ 1 }, m_teams.mid(4, 2));
    QVERIFY(id > 0);
    test_eligibilitysheet::SheetProbe sheet(m_db.get(), id);
    QWidget parent;
    QWidget* panel = sheet.optionsWidget(&parent);
    QVERIFY(panel);
    QVERIFY(!panel->findChild<QComboBox*>());
    QCOMPARE(sheet.selectedGroup(), -1);
    sheet.createDocument();
    QVERIFY(sheet.prepared().contains(QStringLiteral("RV Team 4")));
    QVERIFY(sheet.prepared().contains(QStringLiteral("RV Team 5")));
}

void TestEligibilitySheet::withoutMatchDays()
{
    // A stored competition without matches, and one that does not exist.
    const int id = storeCompetition({}, m_teams.mid(0, 2));
    QVERIFY(id > 0);
    // Both a stored competition with no groups and an id with no record give the same fallback
    // text. The page header is built either way.
    for (int which : { id, 987654 }) {
        test_eligibilitysheet::SheetProbe sheet(m_db.get(), which);
        QWidget parent;
        // The options widget is dereferenced directly, so even here it must be non-null.
        QVERIFY(!sheet.optionsWidget(&parent)->findChild<QComboBox*>());
        sheet.createDocument();
        QCOMPARE(sheet.prepared(), QStringLiteral("competion not found"));
        QCOMPARE(sheet.document()->toPlainText(), QStringLiteral("competion not found"));
        QVERIFY(sheet.header()->toPlainText().contains(QStringLiteral("Nur zur internen Verwendung")));
    }
}

void TestEligibilitySheet::pageHeaderAndFooter()
{
    const int id = storeCompetition({ 1 }, m_teams.mid(0, 2));
    QVERIFY(id > 0);
    test_eligibilitysheet::SheetProbe sheet(m_db.get(), id);
    sheet.createDocument();
    // Centred title, the internal-use line and the name, as text.
    const QStringList lines = sheet.header()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, QStringList({ "Lizenzkontrolle", "Nur zur internen Verwendung", "Herbst <Cup>" }));
    for (QTextBlock block = sheet.header()->begin(); block.isValid(); block = block.next()) {
        // Only the horizontal bits are compared, because the block alignment may also carry
        // vertical flags.
        if (!block.text().isEmpty())
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    // The footer text comes from the competition's footer field set in storeCompetition.
    QCOMPARE(sheet.footerText(), QStringLiteral("Fußzeile des Turniers"));
    // The page header is not part of the exported text.
    QVERIFY(!sheet.prepared().contains(QStringLiteral("Nur zur internen Verwendung")));
}

void TestEligibilitySheet::heading_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<bool>("withVenue");
    QTest::addColumn<QString>("dateCell");
    QTest::addColumn<QString>("startCell");

    // Dates appear as dd.MM.yyyy and start times as hh:mm. A QTime(0, 0) is valid, so midnight
    // prints as "00:00". Only an invalid QDateTime gives "offen" and a blank start of underscores.
    // Without a venue the place stays empty.
    QTest::newRow("date and start") << QDateTime(QDate(2026, 9, 12), QTime(9, 30)) << true
                                    << "<td>Datum:&nbsp;12.09.2026&nbsp;</td>"
                                    << "<td align=\"center\">Beginn:&nbsp;09:30 Uhr</td>";
    QTest::newRow("midnight is a start") << QDateTime(QDate(2026, 1, 2), QTime(0, 0)) << true
                                         << "<td>Datum:&nbsp;02.01.2026&nbsp;</td>"
                                         << "<td align=\"center\">Beginn:&nbsp;00:00 Uhr</td>";
    QTest::newRow("open") << QDateTime() << false << "<td>Datum:&nbsp;offen&nbsp;</td>"
                          << "<td align=\"center\">Beginn:&nbsp;_____ Uhr</td>";
}

void TestEligibilitySheet::heading()
{
    QFETCH(QDateTime, when);
    QFETCH(bool, withVenue);
    QFETCH(QString, dateCell);
    QFETCH(QString, startCell);

    const int venue = withVenue ? m_venue : 0;
    const int id = storeCompetition({ 1 }, m_teams.mid(0, 2), [&](TeskCompetition& c) {
        // Sets the date and venue of the one group; venue 0 means no venue.
        c.m_matchDays[0].m_groups[0].dateTime = when;
        c.m_matchDays[0].m_groups[0].location = venue;
    });
    QVERIFY(id > 0);
    test_eligibilitysheet::SheetProbe sheet(m_db.get(), id);
    sheet.createDocument();
    // Postcode and city, then the escaped venue name, then the street.
    const QString place = withVenue
        ? QStringLiteral("70173 Stuttgart, Halle &lt;b&gt;Ost&lt;/b&gt;, Ringstraße 5")
        : QString();
    const QString expected =
        QStringLiteral("<div style=\"margin-left:2em; margin-right:2em;\"><table width=\"100%\" "
                       "border=\"0\"><tr><td colspan=\"3\">Spielort:&nbsp;")
        + place + QStringLiteral("</td></tr><tr>") + dateCell + startCell
        + QStringLiteral("<td align=\"right\">Ende:&nbsp; _____ Uhr</td></tr></table><br></div>");
    // The body must begin with the heading block and continue directly with the player table head.
    QCOMPARE(sheet.prepared().left(expected.size()), expected);
    QCOMPARE(sheet.prepared().mid(expected.size(), test_eligibilitysheet::tableHead.size()), test_eligibilitysheet::tableHead);
}

void TestEligibilitySheet::everyTeamWithAllPlayers_data()
{
    QTest::addColumn<int>("discipline");
    QTest::addColumn<QString>("teamName");
    QTest::addColumn<int>("teamDiscipline");
    // Indices into the case players; -1 for a team without a record.
    QTest::addColumn<QList<int>>("regulars");
    // Case player replaced in the group, and by whom (-1: none).
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("replacement");
    QTest::addColumn<QString>("rows");

    // The case players (see initTestCase): names as the sheet must show
    // them, escaped.
    const QString e0 = QStringLiteral("Carla &lt;i&gt;Ost&lt;/i&gt;");
    const QString e1 = QStringLiteral("Dirk O'Neil &lt;Sohn&gt;");
    // The team name as the sheet must show it, escaped like the player names.
    const QString name = QStringLiteral("RSV &lt;Fall&gt;");

    QTest::newRow("valid team") << 2 << "RSV <Fall>" << 2 << QList<int>{ 0, 1 } << -1 << -1
                                << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(2, name), e0, "30000000001", "2003")
            + test_eligibilitysheet::playerRow(QString(), e1, "30000000002", "1998");
    QTest::newRow("recorded substitute") << 2 << "RSV <Fall>" << 2 << QList<int>{ 0, 1 } << 1 << 2
                                         << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(2, name), e0, "30000000001", "2003")
            + test_eligibilitysheet::playerRow(QString(), QStringLiteral("Emil Dritter"), "30000000003", "2000", true);
    QTest::newRow("three players where two play") << 2 << "RSV <Fall>" << 2 << QList<int>{ 0, 1, 2 }
                                                  << -1 << -1
                                                  << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(3, name), e0, "30000000001", "2003")
            + test_eligibilitysheet::playerRow(QString(), e1, "30000000002", "1998")
            + test_eligibilitysheet::playerRow(QString(), QStringLiteral("Emil Dritter"), "30000000003", "2000");
    // Fritz has neither a UCI id nor a birth date, so both cells are empty, and an empty second
    // row fills the team up to two.
    QTest::newRow("one player where two play") << 2 << "RSV <Fall>" << 2 << QList<int>{ 3 } << -1 << -1
                                               << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(2, name), "Fritz Ohnepass", "", "")
            + test_eligibilitysheet::playerRow(QString(), QString(), QString(), QString());
    // With no team record, only the name given to the competition slot remains, and the discipline
    // minimum of two empty rows still applies.
    QTest::newRow("no record, minimum two") << 2 << "RSV <Fall>" << 2 << QList<int>{ -1 } << -1 << -1
                                            << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(2, name), QString(), QString(), QString())
            + test_eligibilitysheet::playerRow(QString(), QString(), QString(), QString());
    QTest::newRow("invalid record, no minimum") << 4 << "RSV <Fall>" << 4 << QList<int>{ 0, 1 } << -1 << -1
                                                << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(2, name), e0, "30000000001", "2003")
            + test_eligibilitysheet::playerRow(QString(), e1, "30000000002", "1998");
    QTest::newRow("empty invalid record, no minimum") << 4 << "RSV <Fall>" << 0 << QList<int>{} << -1 << -1
                                                      << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(1, name), QString(), QString(), QString());
    QTest::newRow("no record, no minimum") << 4 << "RSV <Fall>" << 4 << QList<int>{ -1 } << -1 << -1
                                           << test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(1, name), QString(), QString(), QString());
}

void TestEligibilitySheet::everyTeamWithAllPlayers()
{
    QFETCH(int, discipline);
    QFETCH(QString, teamName);
    QFETCH(int, teamDiscipline);
    QFETCH(QList<int>, regulars);
    QFETCH(int, replaced);
    QFETCH(int, replacement);
    QFETCH(QString, rows);

    const QList<int>& players = m_casePlayers;
    // An id with no stored team stands for a slot whose team is missing.
    int caseTeam = 987654;  // no such record
    // The list {-1} marks the no-record cases; any other list is mapped from case-player indices
    // to athlete ids.
    if (regulars != QList<int>{ -1 }) {
        QList<int> ids;
        for (int index : regulars)
            ids << players.at(index);
        caseTeam = team(teamName, teamDiscipline, ids);
        QVERIFY(caseTeam > 0);
    }
    // The case team takes slot 1 and RV Team 0 slot 2, so its rows come first. The competition
    // discipline is overridden per case, and setTeamName gives slot 1 its name even without a team
    // record.
    const int id = storeCompetition({ 1 }, { caseTeam, m_teams.at(0) }, [&](TeskCompetition& c) {
        c.discipline = discipline;
        c.setTeamName(1, teamName);
        // The substitution is recorded on the group for the case team: the replaced case player
        // and the case player who replaces them.
        if (replaced >= 0)
            c.m_matchDays[0].m_groups[0].substitutes.set(
                TeskSubstitude(caseTeam, players.at(replaced), players.at(replacement)));
    });
    QVERIFY(id > 0);

    test_eligibilitysheet::SheetProbe sheet(m_db.get(), id);
    sheet.createDocument();
    // The rows of RV Team 0, which must follow the case team's rows.
    const QString other = test_eligibilitysheet::playerRow(test_eligibilitysheet::teamCell(2, QStringLiteral("RV Team 0")), QStringLiteral("Anna0 Berg"),
                                    QStringLiteral("10000000000"), QStringLiteral("2001"))
        + test_eligibilitysheet::playerRow(QString(), QStringLiteral("Bert0 Dorn"), QStringLiteral("20000000000"),
                    QStringLiteral("1999"));
    const QString prepared = sheet.prepared();
    const int table = prepared.indexOf(test_eligibilitysheet::tableHead);
    // The heading precedes the table, so the table head cannot be at position 0.
    QVERIFY(table > 0);
    // Everything from the table head to the end is compared, so the sheet must end right after the
    // closing table tag.
    QCOMPARE(prepared.mid(table), test_eligibilitysheet::tableHead + rows + other + QStringLiteral("</table>"));
}

void TestEligibilitySheet::pdfXlsxAndHtml()
{
    // Eight teams in one group; each team's players must be on every output.
    const int id = storeCompetition({ 1 }, m_teams, [](TeskCompetition& c) {
        TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
        // Adds matches 13, 15 and 17 for slots 3 and 4, 5 and 6, and 7 and 8 to the one group,
        // which together with match 1 brings all eight teams into it.
        for (int s = 3; s <= 8; s += 2)
            group.addMatch(appdb::makeMatch(10 + s, -s, -(s + 1)));
        // Links every match of the group, both the added ones and the first, to this competition
        // object.
        for (TeskMatch& match : group.m_matchList)
            match.setCompetition(&c);
        group.location = 0;
    });
    QVERIFY(id > 0);
    test_eligibilitysheet::SheetProbe sheet(m_db.get(), id);

    // Each export picks the first name filter of its save dialog.
    answerSave(target(QStringLiteral("sheet.pdf")), 0);
    sheet.pdf();
    // After saving, the PDF's path is handed once to the file opener hook.
    QCOMPARE(m_opened, QStringList{ target(QStringLiteral("sheet.pdf")) });
    // Ligatures ("ff") as letters.
    const QString pdfText = test_eligibilitysheet::toolOutput(QStringLiteral("pdftotext"), { target(QStringLiteral("sheet.pdf")), QStringLiteral("-") })
                                .normalized(QString::NormalizationForm_KC);
    QVERIFY2(pdfText.contains(QStringLiteral("Nur zur internen Verwendung")), qPrintable(pdfText));
    QVERIFY2(pdfText.contains(QStringLiteral("Herbst <Cup>")), qPrintable(pdfText));
    QVERIFY2(pdfText.contains(QStringLiteral("Fußzeile des Turniers")), qPrintable(pdfText));

    answerSave(target(QStringLiteral("sheet.xlsx")), 0);
    sheet.excel();
    QCOMPARE(m_opened.size(), 2);
    // unzip -p prints one archive member to standard output. Text in an XLSX can be stored in the
    // shared strings table or inline in the worksheet, so both members are searched together.
    const QString sheetXml = test_eligibilitysheet::toolOutput(QStringLiteral("unzip"), { QStringLiteral("-p"), target(QStringLiteral("sheet.xlsx")), QStringLiteral("xl/sharedStrings.xml") })
        + test_eligibilitysheet::toolOutput(QStringLiteral("unzip"), { QStringLiteral("-p"), target(QStringLiteral("sheet.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml") });
    QVERIFY(!sheetXml.isEmpty());

    for (int t = 0; t < 8; ++t) {
        // Both player names and the team name of every one of the eight teams must appear in both
        // the PDF text and the XLSX.
        for (const QString& player : { QStringLiteral("Anna%1 Berg").arg(t), QStringLiteral("Bert%1 Dorn").arg(t),
                                       QStringLiteral("RV Team %1").arg(t) }) {
            QVERIFY2(pdfText.contains(player), qPrintable(player));
            QVERIFY2(sheetXml.contains(player), qPrintable(player));
        }
    }

    answerSave(target(QStringLiteral("sheet.html")), 0);
    // word() writes the sheet as an HTML file, and its path is the third one opened.
    sheet.word();
    QCOMPARE(m_opened.size(), 3);
    QFile page(target(QStringLiteral("sheet.html")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Start and end tags of the saved page must nest properly; only html and body may stay open.
    QCOMPARE(test_eligibilitysheet::structureFault(html), QString());
    QVERIFY(html.contains(QStringLiteral("Anna7 Berg")));
    // The page header belongs to printed pages only.
    QVERIFY(!html.contains(QStringLiteral("Nur zur internen Verwendung")));
}

// Runs the TestEligibilitySheet test class through the shared test runner.
int main(int argc, char** argv) { return testsupport::runTest<TestEligibilitySheet>(argc, argv); }
#include "test_eligibilitysheet.moc"
