// The entry fees of a competition: the club groups, the fee table with its
// exact rows, and the painted receipts as a PDF reader sees them: their
// texts, two to a page, and a team list that is never drawn over by the
// amounts block however many teams a club has.
#include "testmain.h"

#include "competitiondocfixture.h"

#include "documents/ui/teskentryfeecreator.h"

#include <QComboBox>
#include <QPrinter>
#include <QRectF>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// The creator with what a test looks at.
class FeeCreator : public TeskEntryFeeCreator
{
public:
    using TeskEntryFeeCreator::TeskEntryFeeCreator;
    // Returns the creator's generated HTML, which feeTable compares character for character.
    QString htmlText() const { return m_htmlText; }
    // Returns the footer text; feeTable expects the competition's footer string unchanged.
    QString footer() const { return m_footer; }
    // Returned by reference, so a test reads the header document the creator filled, for the fee
    // table "Nenngeld\nHerbst Cup\n".
    QTextDocument& headerDocument() { return m_header; }
    // Asks for the options panel with m_panelParent as its argument and returns the first
    // QComboBox in it, or null if there is none; the tests check that box with QVERIFY and then
    // drive the choice through it.
    QComboBox* clubBox() { return optionsWidget(&m_panelParent)->findChild<QComboBox*>(); }

private:
    // Passed to optionsWidget in clubBox; as a member it exists as long as this creator does, for
    // the whole test.
    QWidget m_panelParent;
};

// One word as pdftotext -bbox reports it: the unescaped text and its box in points.
struct Word
{
    QString text;
    QRectF box;
};

// One line of a PDF page: words whose middles lie within each other's
// height, left to right.
struct Line
{
    // Page number counted from 1, since pdfLines sets it from the page index plus one.
    int page;
    // The union of its words' boxes; it grows as words join, so later words are matched against
    // the widened middle.
    QRectF box;
    QList<Word> words;
    // Joins the words with single spaces, so a run of spaces in the source reads back as one: "
    // 30.00  EUR" becomes "30.00 EUR".
    QString text() const
    {
        QStringList texts;
        for (const Word& word : words)
            texts << word.text;
        return texts.join(QLatin1Char(' '));
    }
};

// The words of each page, with their boxes in points.
QList<QList<Word>> pdfWords(const QString& file)
{
    // With "-" as the output file, pdftotext writes its bbox HTML to standard output, which
    // becomes this string.
    const QString html = docfixture::run(QStringLiteral("pdftotext"),
                                         { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    QList<QList<Word>> pages;
    // Two alternatives: a page tag with no captures, or a word tag capturing xMin, yMin, xMax,
    // yMax and the text, in that order. Static, so the pattern is built once for all calls.
    static const QRegularExpression tag(QStringLiteral(
        "<page [^>]*>|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Each page tag opens a new word list, so list index p holds page p + 1.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.append(QList<Word>());
            continue;
        }
        // A word found before any page tag has no page to go to and is skipped.
        if (pages.isEmpty())
            continue;
        // The word text is HTML-escaped; parsing it as HTML turns "&lt;Birke&gt;" back into
        // "<Birke>".
        QTextDocument unescape;
        unescape.setHtml(m.captured(5));
        // In pdftotext boxes y grows downward, so (xMin, yMin) is the top-left corner.
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({ unescape.toPlainText(), QRectF(topLeft, bottomRight) });
    }
    return pages;
}

// The lines of all pages, top to bottom.
QList<Line> pdfLines(const QList<QList<Word>>& pages)
{
    QList<Line> lines;
    for (int p = 0; p < pages.size(); ++p) {
        // Copied, because the page's words are sorted here and the argument is const.
        QList<Word> words = pages.at(p);
        // Sorting by top means a line is started by its highest word, and lines are created top
        // down.
        std::sort(words.begin(), words.end(),
                  [](const Word& a, const Word& b) { return a.box.top() < b.box.top(); });
        QList<Line> pageLines;
        for (const Word& word : words) {
            // A word joins the first line whose vertical middle is less than half the smaller
            // height from its own. For a line of top 100 and height 10 (middle 105) and a word of
            // top 103 and height 8 (middle 107), the gap 2 is below 4, so they share a line; a
            // word of top 112 (middle 116) starts a new one.
            auto same = std::find_if(pageLines.begin(), pageLines.end(), [&](const Line& l) {
                return std::abs(l.box.center().y() - word.box.center().y())
                       < std::min(l.box.height(), word.box.height()) / 2;
            });
            if (same == pageLines.end()) {
                pageLines.append({ p + 1, word.box, { word } });
            } else {
                // The widened box moves the line's middle, which later words are compared against.
                same->box = same->box.united(word.box);
                same->words.append(word);
            }
        }
        // Within a line, words run left to right, whatever order they were matched in.
        for (Line& line : pageLines)
            std::sort(line.words.begin(), line.words.end(), [](const Word& a, const Word& b) {
                return a.box.left() < b.box.left();
            });
        // Uniting boxes can shift a line's top, so the lines are sorted again before the page is
        // appended.
        std::sort(pageLines.begin(), pageLines.end(),
                  [](const Line& a, const Line& b) { return a.box.top() < b.box.top(); });
        // Pages are appended in order, so the whole list reads page 1 top to bottom, then page 2,
        // and so on.
        lines += pageLines;
    }
    return lines;
}

// Page 0 takes the lines of all pages; any other value is a page number counted from 1.
QStringList lineTexts(const QList<Line>& lines, int page)
{
    QStringList texts;
    for (const Line& line : lines)
        if (page == 0 || line.page == page)
            texts << line.text();
    return texts;
}

} // namespace

// Checks TeskEntryFeeCreator on a database reopened for each test function, reading printed output
// back through pdftotext.
class TestEntryFees : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void clubGroupsAndChoices();
    void feeTable();
    void feeTableWithoutTeams();
    void receiptChoice_data();
    void receiptChoice();
    void receiptsNeverOverlap_data();
    void receiptsNeverOverlap();

private:
    int addTeam(const QString& name, const QList<int>& clubs, const QList<int>& substituteClubs = {});
    // Builds the competition with the given team ids in slots 1, 2, 3 and onward.
    TeskCompetition competition(const QList<int>& teams);
    // Prints into nenngeld.pdf in the test's temporary directory and returns its path.
    QString printPdf(FeeCreator& creator);

    // Reopened by init for every test function, under that function's name.
    docfixture::CompetitionDb m_data;
    // A unique_ptr so init can replace it for each test; replacing it destroys the previous
    // directory object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Numbers the players across all teams, so every player gets a distinct last name; init does
    // not reset it.
    int m_players = 0;
};

void TestEntryFees::initTestCase()
{
    // The amounts keep their point under a locale with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestEntryFees::cleanupTestCase()
{
    // Puts the default locale back to C so nothing run after this test inherits the German one.
    QLocale::setDefault(QLocale::c());
}

void TestEntryFees::init()
{
    // The database is opened under the current test function's name, so each test builds its clubs
    // and teams from its own database.
    QVERIFY(m_data.open(QString::fromLatin1(QTest::currentTestFunction())));
    // QTemporaryDir replaces XXXXXX in the template with random characters, so each test writes to
    // a new directory.
    m_dir = std::make_unique<QTemporaryDir>(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

// A team with one regular player from each club given.
int TestEntryFees::addTeam(const QString& name, const QList<int>& clubs,
                           const QList<int>& substituteClubs)
{
    TeskTeamData team;
    team.setName(name);
    // The same discipline value that competition() sets on the competition.
    team.discipline = 3;
    team.ageClass = 6;
    // All players share one birth date; only their numbered names differ.
    const QDate birth(1990, 1, 1);
    // A club listed twice gives two regular players from that club; each call to addPlayer raises
    // m_players first, so numbering starts at 1.
    for (int club : clubs)
        team.regulars.append(m_data.addPlayer(
            { QStringLiteral("Spieler"), QString::number(++m_players), QString(), birth }, club));
    // Substitutes count toward the team's club group, as the group "RV Ahorn / SV Cedern" in
    // clubGroupsAndChoices shows.
    for (int club : substituteClubs)
        team.substitutes.append(m_data.addPlayer(
            { QStringLiteral("Ersatz"), QString::number(++m_players), QString(), birth }, club));
    // The returned id is what competition() puts into the slots.
    return m_data.db->insertTeam(team);
}

TeskCompetition TestEntryFees::competition(const QList<int>& teams)
{
    // The title "Herbst Cup" appears in the expected file name, header and receipts.
    TeskCompetition c(m_data.db.get(), QStringLiteral("Herbst Cup"));
    c.type = 2;
    c.state = 2;
    c.discipline = 3;
    // 15 EUR per team; a club group's fee is 15 times its team count, so two teams give 30.00.
    c.setEntryFee(15, QStringLiteral("EUR"));
    // Slots count from 1: the team at index i goes into slot i + 1.
    for (int i = 0; i < teams.size(); ++i)
        c.setTeamId(i + 1, teams.at(i));
    return c;
}

QString TestEntryFees::printPdf(FeeCreator& creator)
{
    const QString file = m_dir->filePath(QStringLiteral("nenngeld.pdf"));
    // An old file is removed first so that a failed print cannot pass on an earlier PDF.
    QFile::remove(file);
    {
        // Scoped, so the printer is destroyed before the path is returned and pdftotext reads a
        // finished file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // createDocument runs here before printing, so callers need not have run it.
        creator.createDocument();
        creator.print(&printer);
    }
    return file;
}

void TestEntryFees::clubGroupsAndChoices()
{
    const int a = m_data.addClub(QStringLiteral("RV Ahorn"));
    const int b = m_data.addClub(QStringLiteral("RC Birke"));
    const int c = m_data.addClub(QStringLiteral("SV Cedern"));
    // t1 and t3 both have only RV Ahorn and so share one group; the doubled club appears once in
    // the group's text.
    const int t1 = addTeam(QStringLiteral("Ahorn 1"), { a, a });
    const int t2 = addTeam(QStringLiteral("Ahorn-Birke"), { a, b });
    const int t3 = addTeam(QStringLiteral("Ahorn 2"), { a, a });
    const int t4 = addTeam(QStringLiteral("Ahorn 3"), { a, a }, { c });
    // The same clubs as t2 in the other order; the expected groups keep it apart, with RC Birke
    // first.
    const int t5 = addTeam(QStringLiteral("Birke-Ahorn"), { b, a });
    TeskCompetition comp = competition({ t1, t2, t3, t4, t5 });
    // An empty slot is no team.
    comp.setTeamId(7, t5);
    // Slot 6 stays empty; slot 7 holds t5 again under its own name, which joins t5's group as a
    // second entry.
    comp.setTeamName(7, QStringLiteral("Birke-Ahorn II"));

    FeeCreator creator(m_data.db.get(), comp);
    QCOMPARE(creator.title(), QStringLiteral("Nenngeld"));
    // Spaces in the competition title become underscores: "Herbst Cup" gives
    // "Nenngeld_Herbst_Cup".
    QCOMPARE(creator.fileName(), QStringLiteral("Nenngeld_Herbst_Cup"));
    QCOMPARE(creator.outputs(), 7);
    // Before the options panel exists the creator reports AllClubsChoice.
    QCOMPARE(creator.selectedChoice(), int(TeskEntryFeeCreator::AllClubsChoice));

    QStringList groups;
    for (const TeskClubGroup& group : creator.clubGroups())
        groups << group.clubText + QStringLiteral(": ") + group.teamNames.join(QStringLiteral(", "));
    // Groups follow the slot of their first team, and names within a group follow their slots:
    // Ahorn 1 (slot 1) before Ahorn 2 (slot 3).
    QCOMPARE(groups, (QStringList { "RV Ahorn: Ahorn 1, Ahorn 2",
                                    "RV Ahorn / RC Birke: Ahorn-Birke",
                                    "RV Ahorn / SV Cedern: Ahorn 3",
                                    "RC Birke / RV Ahorn: Birke-Ahorn, Birke-Ahorn II" }));

    QComboBox* box = creator.clubBox();
    QVERIFY(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
    // Each item carries its choice as data: -2 for the overview, -1 for all clubs, then group
    // indexes 0 to 3 in clubGroups order.
    QCOMPARE(items, (QStringList { "Übersicht=-2", "alle Vereine=-1", "RV Ahorn=0",
                                   "RV Ahorn / RC Birke=1", "RV Ahorn / SV Cedern=2",
                                   "RC Birke / RV Ahorn=3" }));
    // Once the panel is built the overview is selected, and selectedChoice changes to match it.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(creator.selectedChoice(), int(TeskEntryFeeCreator::OverviewChoice));
    // Index 3 is "RV Ahorn / RC Birke", whose data is group 1, and selectedChoice returns that
    // data.
    box->setCurrentIndex(3);
    QCOMPARE(creator.selectedChoice(), 1);
}

void TestEntryFees::feeTable()
{
    const int a = m_data.addClub(QStringLiteral("RV Ahorn"));
    // The angle brackets in this club name must come out as &lt; and &gt; in the table.
    const int b = m_data.addClub(QStringLiteral("Rad und Roll <Birke>"));
    // Ahorn 1 and Ahorn 2 form one RV Ahorn group (2 × 15 = 30.00), Ahorn-Birke another (15.00),
    // 45.00 in all.
    TeskCompetition comp = competition({ addTeam(QStringLiteral("Ahorn 1"), { a, a }),
                                         addTeam(QStringLiteral("Ahorn-Birke"), { a, b }),
                                         addTeam(QStringLiteral("Ahorn 2"), { a }) });
    comp.footer = QStringLiteral("Kasse: Halle 2");

    FeeCreator creator(m_data.db.get(), comp);
    // Index 0 is the overview, which gives the fee table.
    creator.clubBox()->setCurrentIndex(0);
    creator.createDocument();
    // One table row: club text, right-aligned fee, and an empty line to write the payment on.
    const QString row = QStringLiteral(
        "<tr><td>%1</td><td align=\"right\">%2</td>"
        "<td align=\"center\">&nbsp;____________&nbsp;</td></tr>\n");
    // Exact comparison: any change to spacing, attributes or padding of the amounts makes this
    // fail.
    QCOMPARE(creator.htmlText(),
             QStringLiteral("<html><table width=\"100%\" cellpadding=\"7\">\n<thead><tr>\n"
                            "<th>Verein</th>  <th align=\"right\">Nenngeld</th>  \n"
                            "<th>gezahlt</th> \n</tr></thead>\n")
                 + row.arg(QStringLiteral("RV Ahorn"), QStringLiteral("  30.00  EUR"))
                 + row.arg(QStringLiteral("RV Ahorn / Rad und Roll &lt;Birke&gt;"),
                           QStringLiteral("  15.00  EUR"))
                 + QStringLiteral("<tr><td align=\"right\"><b>Gesamt:</b></td>"
                                  "<td  align=\"right\"><b><u>  45.00 EUR</u></b></td>"
                                  "<td>&nbsp;</td></tr>\n</table>"));
    QCOMPARE(creator.headerDocument().toPlainText(), QStringLiteral("Nenngeld\nHerbst Cup\n"));
    QCOMPARE(creator.footer(), QStringLiteral("Kasse: Halle 2"));
    QCOMPARE(creator.document()->defaultFont().pointSize(), 10);

    // The table is what gets printed, no receipt.
    const QStringList lines = lineTexts(pdfLines(pdfWords(printPdf(creator))), 0);
    // Printed through the PDF, the padded "  45.00 EUR" reads back with single spaces.
    QVERIFY2(lines.contains(QStringLiteral("Gesamt: 45.00 EUR")), qPrintable(lines.join('|')));
    // "Nenngeldquittung" is the receipt heading, so its absence shows that only the table was
    // printed.
    QVERIFY(!lines.contains(QStringLiteral("Nenngeldquittung")));
}

void TestEntryFees::feeTableWithoutTeams()
{
    FeeCreator creator(m_data.db.get(), competition({}));
    // With no teams there are no groups, only the overview and all-clubs items.
    QCOMPARE(creator.clubBox()->count(), 2);
    creator.createDocument();
    // Even an empty table ends in the total, padded to the same width as other amounts: "   0.00
    // EUR".
    QVERIFY(creator.htmlText().endsWith(
        QStringLiteral("</tr></thead>\n<tr><td align=\"right\"><b>Gesamt:</b></td>"
                       "<td  align=\"right\"><b><u>   0.00 EUR</u></b></td>"
                       "<td>&nbsp;</td></tr>\n</table>")));
}

void TestEntryFees::receiptChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QList<QStringList>>("pages");

    // The lines one receipt is expected to print, top to bottom: heading, competition, club text,
    // its teams, fee, postage line, total and signature caption.
    const auto receipt = [](const QString& club, const QStringList& teams, const QString& fee) {
        return QStringList { "Nenngeldquittung", "Herbst Cup", club } + teams
               + QStringList { fee + " EUR", "+ Porto 0.00 EUR", fee + " EUR",
                               "Unterschrift Empfänger" };
    };
    const QStringList ahorn = receipt("RV Ahorn", { "Ahorn 1", "Ahorn 2" }, "30.00");
    const QStringList mixed = receipt("RV Ahorn / RC Birke", { "Ahorn-Birke" }, "15.00");
    const QStringList birke = receipt("RC Birke", { "Birke 1" }, "15.00");

    // Combo index 1 is all clubs: three receipts, two on page 1 and RC Birke's on page 2.
    QTest::newRow("all clubs") << 1 << QList<QStringList> { ahorn + mixed, birke };
    // A negative choice leaves the combo box untouched, and the creator's starting choice gives
    // the same pages as all clubs.
    QTest::newRow("options never shown") << -1 << QList<QStringList> { ahorn + mixed, birke };
    // Here index 2 is RV Ahorn, 3 is RV Ahorn / RC Birke and 4 is RC Birke; index 3 prints only
    // the mixed receipt.
    QTest::newRow("one club") << 3 << QList<QStringList> { mixed };
    QTest::newRow("last club") << 4 << QList<QStringList> { birke };
}

void TestEntryFees::receiptChoice()
{
    QFETCH(int, choice);
    QFETCH(QList<QStringList>, pages);

    const int a = m_data.addClub(QStringLiteral("RV Ahorn"));
    const int b = m_data.addClub(QStringLiteral("RC Birke"));
    FeeCreator creator(m_data.db.get(),
                       competition({ addTeam(QStringLiteral("Ahorn 1"), { a, a }),
                                     addTeam(QStringLiteral("Ahorn-Birke"), { a, b }),
                                     addTeam(QStringLiteral("Birke 1"), { b }),
                                     addTeam(QStringLiteral("Ahorn 2"), { a }) }));
    // Only a choice of 0 or above builds the options panel and selects through it.
    if (choice >= 0)
        creator.clubBox()->setCurrentIndex(choice);
    creator.createDocument();
    // For receipts the text document stays empty; what the PDF shows comes from painting.
    QVERIFY(creator.document()->isEmpty());

    const QList<Line> lines = pdfLines(pdfWords(printPdf(creator)));
    QList<QStringList> printed;
    for (const Line& line : lines) {
        // Pads the list up to the line's page, so entry page − 1 holds that page's lines in
        // reading order.
        while (printed.size() < line.page)
            printed.append(QStringList());
        printed[line.page - 1].append(line.text());
    }
    QCOMPARE(printed, pages);
}

void TestEntryFees::receiptsNeverOverlap_data()
{
    QTest::addColumn<int>("teams");
    QTest::addColumn<QList<int>>("receiptsPerPage");

    // The second club's receipt shares the page while the first club's
    // teams fit in the upper half.
    QTest::newRow("eight teams") << 8 << QList<int> { 2 };
    // Twelve teams no longer leave room in the upper half, so each receipt gets a page of its own.
    QTest::newRow("twelve teams") << 12 << QList<int> { 1, 1 };
    // A receipt continued on a further page repeats its heading there.
    QTest::newRow("more teams than a page holds") << 100 << QList<int> { 1, 1, 1 };
}

void TestEntryFees::receiptsNeverOverlap()
{
    QFETCH(int, teams);
    QFETCH(QList<int>, receiptsPerPage);

    const int a = m_data.addClub(QStringLiteral("RV Ahorn"));
    const int b = m_data.addClub(QStringLiteral("RC Birke"));
    QList<int> ids;
    QStringList names;
    for (int i = 1; i <= teams; ++i) {
        // Zero-padded to three digits, so i = 7 gives "Ahorn Mannschaft 007" and all names up to
        // 100 have the same width.
        names << QStringLiteral("Ahorn Mannschaft %1").arg(i, 3, 10, QLatin1Char('0'));
        ids << addTeam(names.last(), { a });
    }
    // RC Birke's single team comes last, so its receipt follows RV Ahorn's.
    ids << addTeam(QStringLiteral("Birke 1"), { b });
    FeeCreator creator(m_data.db.get(), competition(ids));
    creator.createDocument();

    const QString file = printPdf(creator);
    const QList<QList<Word>> words = pdfWords(file);
    const QList<Line> lines = pdfLines(words);

    // Counts the receipt headings on each page, padding pages without lines with 0.
    QList<int> headings;
    for (const Line& line : lines) {
        while (headings.size() < line.page)
            headings.append(0);
        if (line.text() == QStringLiteral("Nenngeldquittung"))
            ++headings[line.page - 1];
    }
    QCOMPARE(headings, receiptsPerPage);

    // Every team once, on the paper.
    const QSizeF a4 = DocCreator::a4Points();
    for (const QString& name : names)
        QCOMPARE(lineTexts(lines, 0).count(name), 1);
    for (int p = 0; p < words.size(); ++p) {
        const QList<Word>& page = words.at(p);
        for (int i = 0; i < page.size(); ++i) {
            // Every word box must lie within the A4 page in points.
            QVERIFY2(QRectF(QPointF(0, 0), a4).contains(page.at(i).box),
                     qPrintable(page.at(i).text));
            for (int j = i + 1; j < page.size(); ++j)
                QVERIFY2(!page.at(i).box.adjusted(0.2, 0.2, -0.2, -0.2).intersects(page.at(j).box),
                         qPrintable(page.at(i).text + " / " + page.at(j).text));
        }
    }

    // The amounts blocks, from the fee to the signature, and the teams of a
    // receipt before its block.
    struct Block
    {
        int page;
        double top;
        double bottom;
        int firstLine;
    };
    QList<Block> blocks;
    // Starts at 1, because the fee line sits directly above each "+ Porto" line.
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).text().startsWith(QStringLiteral("+ Porto")))
            continue;
        const Line& fee = lines.at(i - 1);
        // Searches from the postage line onward; the first signature caption found closes this
        // block.
        const auto signature = std::find_if(lines.begin() + i, lines.end(), [](const Line& l) {
            return l.text() == QStringLiteral("Unterschrift Empfänger");
        });
        QVERIFY(signature != lines.end());
        // Fee and signature on the same page: an amounts block is never split across pages.
        QCOMPARE(signature->page, fee.page);
        blocks.append({ fee.page, fee.box.top(), signature->box.bottom(), i - 1 });
        // The first block is RV Ahorn's, 15 EUR per team: 8 teams give "120.00 EUR"; RC Birke's
        // one team gives 15.00.
        QCOMPARE(fee.text(), blocks.size() == 1 ? QStringLiteral("%1.00 EUR").arg(15 * teams)
                                                : QStringLiteral("15.00 EUR"));
    }
    // Exactly two amounts blocks, one for each club's receipt, however many pages the first takes.
    QCOMPARE(blocks.size(), 2);
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        const bool ahorn = names.contains(line.text());
        if (!ahorn && line.text() != QStringLiteral("Birke 1"))
            continue;
        // RV Ahorn's teams belong to block 0, Birke 1 to block 1.
        const Block& own = blocks.at(ahorn ? 0 : 1);
        // A team line comes before its own block's fee line in reading order.
        QVERIFY2(i < own.firstLine, qPrintable(line.text()));
        // Birke 1 must come after RV Ahorn's block, inside RC Birke's receipt.
        if (!ahorn)
            QVERIFY(i > blocks.at(0).firstLine);
        // A team line may share a page with a block only if it lies wholly above or below it.
        for (const Block& block : blocks)
            QVERIFY2(block.page != line.page || line.box.bottom() <= block.top
                         || line.box.top() >= block.bottom,
                     qPrintable(line.text() + QStringLiteral(" is drawn over")));
    }
}

// Runs this test class through testsupport::runTest with the program's arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestEntryFees>(argc, argv); }

#include "test_entryfees.moc"
