// The match plan: its option panel, the general sections it writes for the
// chosen options, the schedule pages of the chosen groups, and its output
// as PDF and XLSX from a running competition.
#include "testmain.h"
#include "dialoganswerer.h"
#include "sanitizedbuild.h"

#include "competitiondocfixture.h"

#include "competition/teskrankingpoints.h"
#include "documents/previewprinter.h"
#include "documents/ui/teskcompetitioncreator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <utility>

using docfixture::Player;
using testsupport::DialogAnswerer;

namespace {

// Exposes the HTML text the creator built, which the base class keeps in m_htmlText, so the tests
// can look for fragments after createDocument without laying the document out.
class PlanCreator : public TeskCompetitionCreator
{
public:
    using TeskCompetitionCreator::TeskCompetitionCreator;
    // Returns a reference into the creator, so a caller's reference is valid only while that
    // creator lives, as in the tests that bind it to a local const reference.
    const QString& html() const { return m_htmlText; }
};

// The items of a choice as "text=data".
QStringList items(const QComboBox* box)
{
    // Turns each entry into one string, so a whole choice compares with one QStringList; an entry
    // without data shows as 0, since an empty QVariant converts to 0.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
    return out;
}

} // namespace

namespace test_matchplan {

// A piece of printed text and where it stands on its page.
struct Piece
{
    double x;
    double y;
    QString text;
};
using PagePieces = QVector<Piece>;

// The lines of a page: pieces less than tolerance apart in height, joined
// from left to right.
QStringList pageLines(PagePieces pieces, double tolerance)
{
    // The vector is taken by value, so sorting by height leaves the caller's pieces untouched.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.y < b.y; });
    QStringList lines;
    // Each line starts at the first piece not yet used; the pieces that follow join it while their
    // height is within tolerance of that first piece, not of the previous one. With tolerance 0.5
    // and heights 100.0, 100.3 and 100.6, the first two form one line and 100.6 starts the next.
    for (int i = 0; i < pieces.size();) {
        int end = i + 1;
        while (end < pieces.size() && pieces.at(end).y - pieces.at(i).y < tolerance)
            ++end;
        PagePieces line = pieces.mid(i, end - i);
        std::sort(line.begin(), line.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
        QStringList texts;
        for (const Piece& piece : line)
            texts << piece.text;
        // simplified() trims the line and folds runs of blanks into one, so pieces that carry
        // their own spaces still give single spaces, which the row pattern in rowsWholeAtPageEnds
        // expects.
        lines << texts.join(QLatin1Char(' ')).simplified();
        i = end;
    }
    return lines;
}

// The words of every page of a PDF file with the tops of their boxes, as an
// independent reader finds them.
QVector<PagePieces> pdfPieces(const QString& file)
{
    // pdftotext with -bbox writes to standard output ("-") an XHTML listing, with a page element
    // per page and a word element, carrying its box, per word.
    const QString boxes = docfixture::run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    // One pattern for both kinds of element, so global matching meets them in document order; for
    // a page tag the captures stay empty. The word branch expects xMin before yMin in the
    // attributes.
    const QRegularExpression item(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QVector<PagePieces> pages;
    for (auto it = item.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A page tag opens a new page; words before the first page tag are dropped by the isEmpty
        // check.
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(PagePieces());
        } else if (!pages.isEmpty()) {
            QString text = match.captured(3);
            // Undoes the XML escapes of the listing. Replacing &amp; last keeps a literal "&lt;"
            // in the text from turning into "<".
            text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            // The y is the top of the word's box, in PDF points, so words of one line share it up
            // to rounding.
            pages.last().append({ match.captured(1).toDouble(), match.captured(2).toDouble(), text });
        }
    }
    return pages;
}

// Notes every text drawn on it with its baseline in device pixels.
class TextEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating any of them, so text reaches
    // drawTextItem as text items.
    TextEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    // Nothing to set up or flush: the engine only collects pieces.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the transform is followed. The point handed to drawTextItem is in the painter's
    // coordinates, so without the latest transform text drawn under a translation would report
    // positions relative to its own origin.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    // Pixmaps are ignored; this override must exist because the base declares it pure virtual.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The point is the start of the item's baseline, mapped here to device pixels.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF at = m_transform.map(p);
        pieces.append({ at.x(), at.y(), item.text() });
    }

    // Filled during one playback; TextDevice::take empties it for the next page.
    PagePieces pieces;

private:
    // Identity until the first transform change arrives.
    QTransform m_transform;
};

// A device of the size and resolution of a page picture, to play the
// picture back on.
class TextDevice : public QPaintDevice
{
public:
    // Keeps a reference to the page device, which must outlive this device; in picturePieces the
    // printer does.
    explicit TextDevice(const QPaintDevice& page)
        : m_page(page)
    {
    }
    // Every painter on this device gets the same engine, so all texts of a playback land in one
    // list.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    // Moves the collected pieces out and leaves the engine empty, so each page starts with no
    // pieces.
    PagePieces take() { return std::exchange(m_engine.pieces, {}); }

protected:
    // Mirrors the page's size and logical resolution so the picture plays back at the scale it was
    // recorded at and the positions come out in page pixels. The physical resolution is reported
    // as the logical one, so the painter finds no ratio between the two to scale by. Any other
    // metric reads as 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_page.width();
        case PdmHeight: return m_page.height();
        case PdmWidthMM: return m_page.widthMM();
        case PdmHeightMM: return m_page.heightMM();
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_page.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_page.logicalDpiY();
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // A pixel ratio of 1 in the scaled form that Qt expects for this metric.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Not owned; read only for metrics.
    const QPaintDevice& m_page;
    // Mutable because paintEngine() is const but must hand out a writable engine.
    mutable TextEngine m_engine;
};

// Top margins that put the page ends at several heights within a row. In
// the sanitizer's build, where every allocation records its stack, one of
// them runs the same code.
QVector<double> topMarginsMm()
{
    // The sanitizer build prints at one margin only.
    if (testsupport::sanitizedBuild())
        return { 10.0 };
    // Steps of 1.2 mm shift where each page ends relative to the rows.
    return { 10.0, 11.2, 12.4 };
}

// The text of every page picture a printer recorded.
QVector<PagePieces> picturePieces(const PreviewPrinter& printer)
{
    // One entry per recorded picture, in page order.
    QVector<PagePieces> pages;
    TextDevice device(printer);
    for (const QPicture* picture : printer.pages()) {
        // A new painter for each picture, so each playback starts from the device's own identity
        // transform.
        QPainter painter(&device);
        painter.drawPicture(0, 0, *picture);
        // Ending the painter before take() means the whole picture has been drawn into the engine.
        painter.end();
        pages.append(device.take());
    }
    return pages;
}

} // namespace test_matchplan

// QtTest runs init before and cleanup after each slot, so every test function gets its own
// database and dialog answerer.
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
    void rowsWholeAtPageEnds_data();
    void rowsWholeAtPageEnds();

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
    // The database is named after the running test function, so test functions do not share stored
    // teams or competitions.
    QVERIFY(m_data.open(QString::fromLatin1(QTest::currentTestFunction())));
    m_answerer = std::make_unique<DialogAnswerer>();
    // Replaces the creator's file opener with one that does nothing for the test's duration;
    // cleanup restores an empty function.
    DocCreator::setFileOpener([](const QString&) {});
}

void TestMatchPlan::cleanup()
{
    // Every dialog handler queued with handleNext must have been used; one left over means an
    // expected file dialog never opened.
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    DocCreator::setFileOpener({});
}

// Returns the new competition's ID, or 0 when saving fails, which each caller rejects with
// QVERIFY(id > 0). The third team's name and the competition name hold angle brackets so the tests
// can check that they come out escaped in HTML and plain in PDF and XLSX.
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
    // A newline and angle brackets, to check the rules text becomes "<br>" and escaped entities.
    c.remark = QStringLiteral("Zeile 1\nZeile 2 <mehr>");
    // Slots 1 to 4 take the teams in the order of m_teams; the matches below name teams by slot.
    for (int slot = 1; slot <= 4; ++slot)
        c.setTeamId(slot, m_teams.at(slot - 1));
    // The first two arguments of addMatch pick day and group. Day 1 has group 1 with matches 1 and
    // 2, both with results, and group 2 with match 3; day 2 has three groups of one match each,
    // five groups in all.
    c.addMatch(1, 1, docfixture::match(1, 1, 2, QStringLiteral("3:1")));
    c.addMatch(1, 1, docfixture::match(2, 3, 4, QStringLiteral("2:2")));
    c.addMatch(1, 2, docfixture::match(3, 1, 3));
    c.addMatch(2, 1, docfixture::match(4, 2, 4));
    c.addMatch(2, 2, docfixture::match(5, 1, 4));
    c.addMatch(2, 3, docfixture::match(6, 2, 3));
    // The days exist only once addMatch has created them, so they are named afterwards.
    c.m_matchDays[0].setName(QStringLiteral("Vorrunde"));
    c.m_matchDays[1].setName(QStringLiteral("<i>Finale</i>"));
    // Only the first group of the first day gets a date, time and venue; schedulePages checks that
    // the second group shows none.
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
    // Escaped, so the name compares directly with the creator's HTML.
    return athlete.displayName().toHtmlEscaped();
}

// The stored layout setting against the combo index expected once the panel exists; 5 has no entry
// and falls back to index 0.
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
    // Written before the creator is built, because the creator reads it on construction, as the
    // next check shows.
    QVERIFY(GemoProps::instance()->setInt("TeskDocumentLayout", stored));

    PlanCreator creator(m_data.db.get(), id);
    // Before the panel exists the raw setting is reported, 5 included; after it is built, layout()
    // follows the combo, so 5 becomes 0.
    QCOMPARE(creator.layout(), stored);
    // Before the panel exists the group choice is -1 (all groups) and both sections are on.
    QCOMPARE(creator.selectedGroup(), -1);
    QVERIFY(creator.withTeams() && creator.withRanking());

    QWidget parent;
    QWidget* panel = creator.optionsWidget(&parent);
    // A second call, even with a null parent, returns the same panel: it is built only once.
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
    // Group data: -2 for none, -1 for all, then a running index over all groups of all days, here
    // 0 and 1 on day one and 2 to 4 on day two. Day names appear unescaped in the combo.
    QCOMPARE(items(creator.groupBox()),
             QStringList({ QStringLiteral("keiner=-2"), QStringLiteral("alle=-1"),
                           QStringLiteral("Vorrunde, Gruppe 1=0"), QStringLiteral("Vorrunde, Gruppe 2=1"),
                           QStringLiteral("<i>Finale</i>, Gruppe 1=2"),
                           QStringLiteral("<i>Finale</i>, Gruppe 2=3"),
                           QStringLiteral("<i>Finale</i>, Gruppe 3=4") }));
    // Once the panel exists the default is -2 (none), unlike the -1 before it was built.
    QCOMPARE(creator.selectedGroup(), -2);

    creator.teamsBox()->setChecked(false);
    creator.rankingBox()->setChecked(false);
    // Both flags follow their checkboxes directly.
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
    // With a single group no group choice is built, so selectedGroup keeps -1 and the schedule
    // page is written.
    QVERIFY(!creator.groupBox());
    QCOMPARE(creator.selectedGroup(), -1);
    creator.createDocument();
    QVERIFY2(creator.html().contains(QStringLiteral("<p><h3>Turniertag</h3>")), qPrintable(creator.html()));
}

// Each row sets the three options and the layout, and lists HTML fragments that must or must not
// appear. The page break stands only between the general sections and at least one group page.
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
    // Centred name heading with the escaped competition name.
    const QString centred = QStringLiteral("<p align=\"center\"><h3>Hallencup &lt;2026&gt;</h3><br></p>\n");
    // The schedule heading carries a leading space, as on the group pages in schedulePages.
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
    // findData turns the group value into its combo index; the values follow the layout shown in
    // optionPanel.
    creator.groupBox()->setCurrentIndex(creator.groupBox()->findData(group));
    creator.layoutBox()->setCurrentIndex(creator.layoutBox()->findData(layout));
    creator.createDocument();

    const QString& html = creator.html();
    for (const QString& fragment : present)
        QVERIFY2(html.contains(fragment), qPrintable(fragment + QStringLiteral("\n--- in ---\n") + html));
    for (const QString& fragment : absent)
        QVERIFY2(!html.contains(fragment), qPrintable(fragment + QStringLiteral("\n--- in ---\n") + html));
    // In the BDR layout the centred name is the very first thing in the HTML.
    if (layout == 1)
        QVERIFY(html.startsWith(QStringLiteral("<p align=\"center\"><h3>")));
}

// Without results the overall ranking shows only for a valid bonus-point
// system; the rules text shows either way.
void TestMatchPlan::overallRanking_data()
{
    // With -1 no points system is stored and rankingPointsId keeps its default.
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

    // Unstored and without any result, so only the points system decides whether the overall
    // ranking appears.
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
        // insert returns the new row's ID, expected to be positive.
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
    // Index 2 holds match 4 between slots 2 and 4, so only Team B and Team D may appear.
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
    // With all sections off and a single group, nothing comes before the group, so no page break
    // is written.
    QVERIFY(!html.contains(DocCreator::pageBreakHtml));
    // The laid-out plain text shows only the visible words, so it confirms no other group's teams
    // or day name slipped in.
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

    // With every group chosen and no sections, the page breaks split the HTML into one piece per
    // group: five.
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
    // Within a group page the order is venue table, teams, matches, then ranking.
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
    // Checks that the tags from the first div onward are balanced; an empty string means none were
    // left open or stray.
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
    // The name is the prefix plus the competition name with each run of other characters turned
    // into an underscore: " <" becomes one and ">" another.
    QCOMPARE(creator.fileName(), QStringLiteral("Spielplan_Hallencup_2026_"));

    const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
    // Queued before pdf(), because that slot opens a file dialog, which the answerer fills with
    // this path.
    m_answerer->handleNext([&](QWidget* w) { DialogAnswerer::chooseFile(w, pdf); });
    creator.pdf();
    // QTRY_VERIFY keeps the event loop running until the file appears or the timeout passes.
    QTRY_VERIFY(QFile::exists(pdf));
    // The escaped names of the HTML must come out as plain characters in the PDF text.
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
    // unzip -p prints one part of the XLSX archive; the shared-strings part holds each distinct
    // cell text in a t element.
    QVERIFY(strings.setContent(docfixture::run(QStringLiteral("unzip"),
                                               { QStringLiteral("-p"), xlsx,
                                                 QStringLiteral("xl/sharedStrings.xml") })
                                   .toUtf8()));
    QStringList cells;
    const QDomNodeList texts = strings.elementsByTagName(QStringLiteral("t"));
    for (int i = 0; i < texts.size(); ++i)
        cells << texts.at(i).toElement().text();
    // Joined with "|" so one contains() check runs over all cells.
    const QString all = cells.join(QLatin1Char('|'));
    for (const QString& expected : { QStringLiteral("Kunstrad <Co> 1"), QStringLiteral("Team D"),
                                     QStringLiteral("Mannschaften"), QStringLiteral("Spiele") })
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral("\n--- in ---\n") + all));
}

// A running group of 400 matches printed over many pages: the last row of
// every page stands in one line like every other row (number, teams and
// result at one height), and a row that does not fit starts the next page
// whole. The page ends fall at several heights within a row.
void TestMatchPlan::rowsWholeAtPageEnds_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::newRow("printer pages (PDF)") << false;
    QTest::newRow("page pictures of the preview") << true;
}

void TestMatchPlan::rowsWholeAtPageEnds()
{
    QFETCH(bool, pictures);
    // Points in the PDF, pixels in the pictures: the texts of one line
    // stand at one height.
    const double tolerance = 0.5;

    TeskCompetition c(m_data.db.get(), QStringLiteral("Hallenliga"));
    c.type = 1;
    c.state = 3;
    c.discipline = 1;
    // Two-digit names, Team01 to Team12, so the patterns below can match them with \d\d.
    const int teams = 12;
    for (int slot = 1; slot <= teams; ++slot)
        c.setTeamId(slot, m_data.addTeam(QStringLiteral("Team%1").arg(slot, 2, 10, QLatin1Char('0')), 1, {}));
    const int matches = 400;
    for (int number = 1; number <= matches; ++number) {
        // first runs over 0 to 11, and the offset 1 + number % 11 lies between 1 and 11, so the
        // two teams always differ. For number 13: first 1, offset 3, second 4, which gives Team02
        // against Team05.
        const int first = number % teams;
        const int second = (first + 1 + number % (teams - 1)) % teams;
        // Odd numbers get a result, for 13 "3:1"; even ones have none, which the row pattern
        // accepts as a lone ":".
        const QString result = number % 2 ? QStringLiteral("%1:%2").arg(number % 5).arg(number % 3) : QString();
        c.addMatch(1, 1, docfixture::match(number, first + 1, second + 1, result));
    }
    PlanCreator creator(m_data.db.get(), c);
    // The document is built once and printed again for each margin.
    creator.createDocument();
    QTemporaryDir dir(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(dir.isValid());

    // A dash standing alone as a word, as between the two teams of a row.
    const QRegularExpression dash(QStringLiteral("(^| )-( |$)"));
    const QRegularExpression team(QStringLiteral("\\bTeam\\d\\d\\b"));
    // A whole row: number, two teams around the dash, and either a score with spaced colon or a
    // bare colon.
    const QRegularExpression whole(QStringLiteral("^(\\d+) Team\\d\\d - Team\\d\\d (\\d+ : \\d+|:)$"));
    for (const double topMm : test_matchplan::topMarginsMm()) {
        const QMarginsF margins(10, topMm, 10, 10);
        QVector<test_matchplan::PagePieces> pages;
        if (pictures) {
            PreviewPrinter printer;
            printer.setPageMargins(margins, QPageLayout::Millimeter);
            // Printing to a PreviewPrinter records each page as a QPicture instead of writing a
            // file.
            creator.print(&printer);
            pages = test_matchplan::picturePieces(printer);
        } else {
            const QString pdf = dir.filePath(QStringLiteral("plan-%1.pdf").arg(topMm));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageMargins(margins, QPageLayout::Millimeter);
            // Each margin gets its own PDF file, named after the margin.
            creator.print(&printer);
            pages = test_matchplan::pdfPieces(pdf);
        }
        // At least eight pages, so several page ends are crossed at each margin.
        QVERIFY2(pages.size() >= 8, qPrintable(QString::number(pages.size())));

        // Counts per match number; index 0 stays unused.
        QVector<int> seen(matches + 1, 0);
        for (int page = 0; page < pages.size(); ++page) {
            for (const QString& line : test_matchplan::pageLines(pages.at(page), tolerance)) {
                // A match row has the dash between the teams; the two teams
                // of a match stand in no other line.
                if (!line.contains(dash) && line.count(team) < 2)
                    continue;
                const QRegularExpressionMatch row = whole.match(line);
                QVERIFY2(row.hasMatch(), qPrintable(QStringLiteral("top margin %1 mm, page %2: '%3'")
                                                         .arg(topMm).arg(page + 1).arg(line)));
                const int number = row.captured(1).toInt();
                QVERIFY2(number >= 1 && number <= matches, qPrintable(line));
                // Counted so a row printed on both sides of a page end shows as 2.
                ++seen[number];
            }
        }
        // Exactly once each: 0 means a row was lost at a page end, 2 that it was printed twice.
        for (int number = 1; number <= matches; ++number)
            QVERIFY2(seen.at(number) == 1,
                     qPrintable(QStringLiteral("top margin %1 mm: match %2 printed %3 times")
                                    .arg(topMm).arg(number).arg(seen.at(number))));
    }
}

// Runs the TestMatchPlan slots through the shared test runner and returns its exit code.
int main(int argc, char** argv) { return testsupport::runTest<TestMatchPlan>(argc, argv); }

#include "test_matchplan.moc"
