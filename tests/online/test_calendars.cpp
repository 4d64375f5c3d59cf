// The competition calendars: the page tools, the five site readers against
// a loopback server with pages recorded for these tests, and the window
// that lists their answers.

#include "testmain.h"

#include "calendarsread.h"
#include "closeduringwait.h"
#include "dialoganswerer.h"
#include "programfolder.h"
#include "loopbackhttpserver.h"
#include "online/competitionpage.h"
#include "online/httpcompetitionreader.h"
#include "online/httpengine.h"
#include "online/httphongkongreader.h"
#include "online/httppankracreader.h"
#include "online/httpswissreader.h"
#include "online/httptarvikreader.h"
#include "online/httpzododoreatreader.h"
#include "online/ui/competitionbutton.h"
#include "online/ui/httpcompetitionwidget.h"
#include "db/ui/messageboxprompt.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextTable>
#include <QToolButton>
#include "testpaths.h"
#include <memory>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;

namespace test_calendars {

// Only the bound of a failing wait: a search of two pages of 300 entries
// took over 30 s in the sanitizer build beside busy loops on every core.
constexpr int waitMs = 180000;

// Reads a page stored under tests/online/calendarpages. A missing file only warns and yields an
// empty array, so the test fails later, on the page's contents.
QByteArray recordedPage(const QString& name)
{
    QFile file(testsupport::sourceFile(QStringLiteral("tests/online/calendarpages/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qWarning() << "missing recorded page" << name;
    return file.readAll();
}

// Wraps a recorded page as a 200 answer of type text/html.
LoopbackAnswer htmlPage(const QString& name)
{
    return LoopbackAnswer::ok(recordedPage(name), "text/html");
}

// The five sites on one loopback server, each under a folder of its own;
// answers are chosen by path and query, else by path; anything else is 404.
class CalendarSites
{
public:
    CalendarSites()
    {
        // The server starts first so that each reader's address setting can point at its url;
        // every test checks started before going on.
        started = server.start();
        set(HttpTarvikReader::addressKey, QStringLiteral("/maker/"));
        set(HttpSwissReader::addressKey, QStringLiteral("/swiss"));
        set(HttpZododoreAtReader::addressKey, QStringLiteral("/at"));
        set(HttpPankracReader::addressKey, QStringLiteral("/cz"));
        set(HttpHongKongReader::addressKey, QStringLiteral("/hk"));
        // Runs for each request. An answer registered for the full target, path and query, wins;
        // otherwise one registered for the path alone; otherwise 404. The choice is set on the
        // server for the request's path.
        server.onRequest = [this](const LoopbackRequest& request) {
            const QString target = QString::fromUtf8(request.target);
            auto found = answers.constFind(target);
            if (found == answers.constEnd())
                found = answers.constFind(request.path());
            server.setAnswer(request.path(), found != answers.constEnd()
                                                 ? *found
                                                 : LoopbackAnswer::withStatus(404, "missing"));
        };
    }
    // Removes every Online setting, so the loopback addresses of one test do not remain in
    // QSettings for the next.
    ~CalendarSites() { QSettings().remove(QStringLiteral("Online")); }

    // A later answer for the same target replaces the earlier one; tests use this to turn a
    // failing page into a good one between two searches.
    void answer(const QString& target, const LoopbackAnswer& reply) { answers[target] = reply; }
    // Every site's page answers with an empty page.
    void answerAllEmpty()
    {
        // An empty page for each site's base path. Since lookup falls back to the path alone,
        // readers a test does not look at finish without entries instead of getting 404.
        const LoopbackAnswer empty = LoopbackAnswer::ok("<html><body></body></html>", "text/html");
        for (const char* path : { "/maker/tk/query.php", "/swiss/", "/at/index.php/wettbewerbe",
                                  "/cz/kalendar_2035.htm", "/hk/eng/main.html" })
            answer(QLatin1String(path), empty);
    }

    // The requested paths and queries, in order, below prefix.
    QStringList targets(const QString& prefix = QStringLiteral("/")) const
    {
        // Keeps the server's recorded requests below prefix, in arrival order and with duplicates;
        // tests clear the requests first to look at a single search.
        QStringList found;
        for (const LoopbackRequest& request : server.requests()) {
            const QString target = QString::fromUtf8(request.target);
            if (target.startsWith(prefix))
                found << target;
        }
        return found;
    }
    // The server's url with an empty path; describe replaces it with "~" in links.
    QString root() const { return server.url(QString()).toString(); }

    LoopbackHttpServer server;
    bool started = false;

private:
    // Stores the loopback url of folder under "Online/" plus the reader's addressKey, so each
    // reader is sent to its own folder on this server.
    void set(const char* key, const QString& folder)
    {
        QSettings().setValue(QStringLiteral("Online/") + QLatin1String(key),
                             server.url(folder).toString());
    }

    // Keyed either by full target or by path alone; see the lookup in the constructor.
    QHash<QString, LoopbackAnswer> answers;
};

// The notice of incomplete data as the window would show it, recorded.
class RecordingNotice : public HttpCompetitionReader::Notice
{
public:
    bool showIncomplete(const QString& title, const QString& text,
                        const QString& checkBoxText) override
    {
        // Joins title, text and check box text with '|' so tests compare one string per notice.
        shown << title + QLatin1Char('|') + text + QLatin1Char('|') + checkBoxText;
        // Returning tick plays a user who did or did not set the check box.
        return tick;
    }
    QStringList shown;
    // True plays a user who ticks the box; tickedNoticeSilencesOnlyThatReader relies on it.
    bool tick = false;
};

// Every delivery of a reader.
class Deliveries
{
public:
    explicit Deliveries(HttpCompetitionReader& reader)
    {
        // m_context is the connection's context object, so the connection ends with this
        // Deliveries object and the lambda never writes into a destroyed lists.
        QObject::connect(&reader, &HttpCompetitionReader::competitionsReceived, &m_context,
                         [this](QList<HttpCompetition>& result) { lists << result; });
    }
    // One list per competitionsReceived signal, in arrival order; tests wait on its size.
    QList<QList<HttpCompetition>> lists;

private:
    QObject m_context;
};

// One search of a reader, its notices and answers recorded.
struct Search
{
    // received is connected in the initialiser, before request() runs in the body, so an answer
    // delivered at once from the cache is not missed.
    Search(HttpCompetitionReader& reader, const QDate& from, const QDate& to)
        : received(reader)
    {
        reader.setNotice(&notice);
        reader.request(from, to);
    }
    // Waits for the first answer (none: an empty list, which the test's
    // check of the answers' count then reports).
    QList<HttpCompetition> answer()
    {
        // Only the first delivery is returned; any later ones stay in received.lists.
        QTest::qWaitFor([this] { return !received.lists.isEmpty(); }, waitMs);
        return received.lists.value(0);
    }

    RecordingNotice notice;
    Deliveries received;
};

// An entry as "date|name|place|announcement|start list|results", with the
// loopback server's address shortened to "~".
QStringList describe(const QList<HttpCompetition>& entries, const QString& root)
{
    QStringList lines;
    // Replaces every occurrence of root in a link, so a link to another host keeps its full
    // address.
    const auto link = [&root](QString text) { return text.replace(root, QStringLiteral("~")); };
    // Empty fields stay as empty parts, so an entry without any link ends in "|||".
    for (const HttpCompetition& entry : entries)
        lines << entry.date.toString(Qt::ISODate) + QLatin1Char('|') + entry.name + QLatin1Char('|')
                + entry.place + QLatin1Char('|') + link(entry.announcementUrl) + QLatin1Char('|')
                + link(entry.startListUrl) + QLatin1Char('|') + link(entry.resultsUrl);
    return lines;
}

QString makerQuery(const QString& day)
{
    // One query per day, with d as the ISO date: "2031-03-10" gives
    // /maker/tk/query.php?d=2031-03-10.
    return QStringLiteral("/maker/tk/query.php?d=") + day;
}

// The pick buttons below widget. They have no meta-object of their own, so
// findChildren would take every tool button for one.
QList<CompetitionButton*> pickButtons(QWidget* widget)
{
    // dynamic_cast uses C++ type information, which sets a CompetitionButton apart from the other
    // tool buttons.
    QList<CompetitionButton*> found;
    const QList<QToolButton*> buttons = widget->findChildren<QToolButton*>();
    for (QToolButton* button : buttons)
        if (auto* pick = dynamic_cast<CompetitionButton*>(button))
            found << pick;
    return found;
}

// Returns the first label whose text contains part, or nullptr; tests use it both to find an entry
// and to show that one is absent.
QLabel* entryLabel(QWidget* page, const QString& part)
{
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text().contains(part))
            return label;
    return nullptr;
}

// Finds a site's tab by its title; nullptr when the window made no tab for that site.
QWidget* tabOf(HttpCompetitionWidget& window, const QString& site)
{
    for (int i = 0; i < window.tabs()->count(); ++i)
        if (window.tabs()->tabText(i) == site)
            return window.tabs()->widget(i);
    return nullptr;
}

// Sorted, so comparing with allSiteNames does not depend on the order in which the readers
// answered.
QStringList tabTitles(HttpCompetitionWidget& window)
{
    QStringList titles;
    for (int i = 0; i < window.tabs()->count(); ++i)
        titles << window.tabs()->tabText(i);
    titles.sort();
    return titles;
}

QStringList allSiteNames()
{
    // Each reader is made only to ask for its site name; the list is sorted like tabTitles.
    QStringList names{ HttpTarvikReader().siteName(), HttpSwissReader().siteName(),
                       HttpZododoreAtReader().siteName(), HttpPankracReader().siteName(),
                       HttpHongKongReader().siteName() };
    names.sort();
    return names;
}

// One site's page with count entries on day (2 March 2039 unless told),
// named "Lauf 0001" and on (names no two of which the maker's calendar
// takes for the same).
struct EntryPage
{
    QString target;  // path and query the reader asks for
    // The page as the reader gets it: plain lines for the maker, HTML for the other sites.
    QByteArray body;
};

QString runName(int number)
{
    // Zero-padded to four digits: 7 gives "Lauf 0007", so names in page order also sort by number.
    return QStringLiteral("Lauf %1").arg(number, 4, 10, QLatin1Char('0'));
}

EntryPage entryPage(const QString& site, int count, const QDate& day = QDate(2039, 3, 2))
{
    // The dd.MM.yyyy form for the Swiss and Austrian rows; the other sites use their own day forms
    // below.
    const QString dotted = day.toString(QStringLiteral("dd.MM.yyyy"));
    const QString year = QString::number(day.year());
    QString rows;
    for (int i = 1; i <= count; ++i) {
        const QString name = runName(i);
        // Maker lines are name|place followed by three numbers, plain text without HTML; zeros
        // give no links.
        if (site == QLatin1String("maker"))
            rows += name + QStringLiteral("|Halle|0|0|0\n");
        else if (site == QLatin1String("swiss"))
            rows += QStringLiteral("<tr><td>%1</td><td>KR | %2</td><td>Bern</td></tr>").arg(dotted, name);
        else if (site == QLatin1String("at"))
            rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>Linz</td><td></td></tr>").arg(name, dotted);
        else if (site == QLatin1String("cz"))
            rows += QStringLiteral("<tr><td>%1</td><td></td><td>KR</td><td></td><td>Praha</td><td></td>"
                                   "<td>%2</td><td></td><td></td></tr>")
                        .arg(day.toString(QStringLiteral("d.M.")), name);
        else
            rows += QStringLiteral("%1 %2<br>").arg(day.toString(QStringLiteral("d.M.yyyy")), name);
    }
    // The maker's page is the query for that one day, and its body is the lines alone.
    if (site == QLatin1String("maker"))
        return { makerQuery(day.toString(Qt::ISODate)), rows.toUtf8() };
    // Hong Kong lines all sit in one cell below a row reading "Events".
    if (site == QLatin1String("hk"))
        return { QStringLiteral("/hk/eng/main.html"),
                 (QStringLiteral("<table><tr><td>Events</td></tr><tr><td>") + rows
                  + QStringLiteral("</td></tr></table>")).toUtf8() };
    const QString page = QStringLiteral("<html><body><table>") + rows + QStringLiteral("</table></body></html>");
    // The Swiss page covers the whole year of day, from 1 January to 31 December.
    if (site == QLatin1String("swiss"))
        return { QStringLiteral("/swiss/?section=Calendar&term=&catid=&from=01.01.%1&till=31.12.%1"
                                "&search=Suchen").arg(year),
                 page.toUtf8() };
    if (site == QLatin1String("at"))
        return { QStringLiteral("/at/index.php/wettbewerbe"), page.toUtf8() };
    // Prague: one page per year, named kalendar_ plus the year, ".htm".
    return { QStringLiteral("/cz/kalendar_%1.htm").arg(year), page.toUtf8() };
}

std::unique_ptr<HttpCompetitionReader> readerOf(const QString& site)
{
    // Maps the short site names used in the data rows to a fresh reader; any name other than the
    // four checked gives the Hong Kong reader.
    if (site == QLatin1String("maker"))
        return std::make_unique<HttpTarvikReader>();
    if (site == QLatin1String("swiss"))
        return std::make_unique<HttpSwissReader>();
    if (site == QLatin1String("at"))
        return std::make_unique<HttpZododoreAtReader>();
    if (site == QLatin1String("cz"))
        return std::make_unique<HttpPankracReader>();
    return std::make_unique<HttpHongKongReader>();
}

} // namespace test_calendars

class TestCalendars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recognisesDates_data();
    void recognisesDates();
    void periodBoundsAreInclusive_data();
    void periodBoundsAreInclusive();
    void nestedTablesAreNotCollected();
    void webLinksOnly_data();
    void webLinksOnly();

    void makerCalendarAsksPerDayAndMerges();
    void makerCalendarKeepsDaysAnsweredAfterAFailure();
    void timeOutIsReported();
    void tickedNoticeSilencesOnlyThatReader();
    void swissCalendarReadsCycleBallRows();
    void pageBeyondBoundsIsNotRead_data();
    void pageBeyondBoundsIsNotRead();
    void austrianCalendarReadsItsPage();
    void fallbackPageBelongsToOneReader();
    void pragueCalendarPerYearInWindows1250();
    void pragueCalendarShowsTheCzechFlag();
    void hongKongLinesWithDates();
    void pageEntriesAreBounded_data();
    void pageEntriesAreBounded();
    void entriesAreCountedPerPage_data();
    void entriesAreCountedPerPage();
    void incompleteSearchLeavesTheNextOneAlone_data();
    void incompleteSearchLeavesTheNextOneAlone();

    void windowListsEscapedEntriesAndPicksOne();
    void windowOpensOnlyWebLinks();
    void windowSkipsEntriesWithoutTheChosenDocument();
    void windowNoticeCanBeSilenced();
    void failedConnectionTestAsks_data();
    void failedConnectionTestAsks();
    void closeDuringTheConnectionTestTellsItsEnd();
    void windowListsTheLargestPage();
    void windowShowsAHugeEntryCut_data();
    void windowShowsAHugeEntryCut();
    void windowCutsAtItsBound_data();
    void windowCutsAtItsBound();

private:
    // The engine's timing as the tests found it, saved once and restored after each test.
    HttpEngine::Timing m_timing;
};

void TestCalendars::initTestCase()
{
    m_timing = HttpEngine::timing();
    // The fallback page lies beside the program folder.
    const QString program = testsupport::homePath() + QStringLiteral("/program");
    // The program folder is created under the test home and made the working directory.
    QVERIFY(QDir().mkpath(program));
    // The Prague flag folder is copied into this folder below, so the reader finds its picture
    // there.
    QVERIFY(QDir::setCurrent(program));
    // The flag the build paints for the Prague calendar.
    QVERIFY(testsupport::copyFolder(testsupport::programDir() + QStringLiteral("/CZ"),
                                    program + QStringLiteral("/CZ")));
}

void TestCalendars::init()
{
    // A short timeout and near-zero delays keep failing and retried requests quick.
    HttpEngine::Timing fast;
    fast.timeoutMs = 5000;
    fast.retryDelayMs = 10;
    fast.nextDelayMs = 1;
    HttpEngine::setTiming(fast);
    // Empties the readers' caches and answered days and years, since they are kept for the whole
    // run.
    testsupport::forgetCalendarsRead();
}

void TestCalendars::cleanup()
{
    // Nothing of one test may reach the next one's server.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), test_calendars::waitMs);
    // Restored only after the engine is idle, so no request of this test still runs under the fast
    // timing.
    HttpEngine::setTiming(m_timing);
}

void TestCalendars::recognisesDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");

    // A year of -1 means none is given; only the first word is read, so a weekday in front of the
    // date gives no date.
    QTest::newRow("first word only") << "12.6.2019 bis 14.6.2019" << -1 << QDate(2019, 6, 12);
    QTest::newRow("iso form") << "2019-06-12" << -1 << QDate(2019, 6, 12);
    QTest::newRow("blanks around") << "  01.02.2024  Cup" << -1 << QDate(2024, 2, 1);
    QTest::newRow("day and month in the year") << "12.6." << 2020 << QDate(2020, 6, 12);
    // Day and month without a year give an invalid date.
    QTest::newRow("day and month without year") << "12.6." << -1 << QDate();
    QTest::newRow("month-day in the year") << "6-12" << 2020 << QDate(2020, 6, 12);
    QTest::newRow("date not in the first word") << "Sa 12.6.2019" << -1 << QDate();
    QTest::newRow("impossible full date") << "31.2.2020" << -1 << QDate();
    QTest::newRow("impossible day in the year") << "31.2." << 2020 << QDate();
    // A two-digit year is not taken as such: with a year given, 19 is ignored and 2021 is used.
    QTest::newRow("two-digit year needs the year") << "12.6.19" << 2021 << QDate(2021, 6, 12);
    QTest::newRow("plain text") << "Training" << 2020 << QDate();
}

void TestCalendars::recognisesDates()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(QDate, expected);
    // An invalid QDate stands for text with no recognised date.
    QCOMPARE(recogniseDate(text, year), expected);
}

void TestCalendars::periodBoundsAreInclusive_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("listed");

    // A period from 8 to 12 May: both bounds belong to it, the days just outside do not.
    const QDate from(2030, 5, 8);
    const QDate to(2030, 5, 12);
    QTest::newRow("on from") << from << to << from << true;
    QTest::newRow("on to") << from << to << to << true;
    QTest::newRow("day before") << from << to << from.addDays(-1) << false;
    QTest::newRow("day after") << from << to << to.addDays(1) << false;
    // An invalid date leaves that side open, so any day passes it.
    QTest::newRow("no bounds") << QDate() << QDate() << QDate(1999, 1, 1) << true;
    QTest::newRow("open start") << QDate() << to << QDate(1999, 1, 1) << true;
    QTest::newRow("open end") << from << QDate() << QDate(2099, 1, 1) << true;
}

void TestCalendars::periodBoundsAreInclusive()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, day);
    QFETCH(bool, listed);
    HttpTarvikReader reader;
    // from and to are set directly on the reader, without a request, so inPeriod is tested alone.
    reader.from = from;
    reader.to = to;
    HttpCompetition entry;
    entry.date = day;
    QCOMPARE(reader.inPeriod(entry), listed);
}

void TestCalendars::nestedTablesAreNotCollected()
{
    QTextDocument doc;
    // The inner table sits in the outer table's first cell; documentTables must return only
    // top-level tables, or "inner" would appear as a first cell too.
    doc.setHtml(QStringLiteral("<table><tr><td>outer<table><tr><td>inner</td></tr></table></td>"
                               "</tr></table><p>between</p><table><tr><td>second</td></tr></table>"));
    QStringList firstCells;
    for (QTextTable* table : documentTables(&doc))
        firstCells << fragmentsText(cellFragments(table->cellAt(0, 0)));
    QCOMPARE(firstCells, (QStringList{ QStringLiteral("outer"), QStringLiteral("second") }));
}

void TestCalendars::webLinksOnly_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("kept");
    // Only http and https links with a host are kept, whatever the scheme's case; file,
    // javascript, mailto, relative and host-less links are dropped.
    QTest::newRow("http") << "http://example.org/a.pdf" << true;
    QTest::newRow("https upper case") << "HTTPS://example.org/a" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "docs/a.pdf" << false;
    QTest::newRow("no host") << "http:///a" << false;
    QTest::newRow("mailto") << "mailto:a@example.org" << false;
}

void TestCalendars::webLinksOnly()
{
    QFETCH(QString, link);
    QFETCH(bool, kept);
    QCOMPARE(isWebLink(link), kept);
    // webLink gives the link unchanged when it is kept, and an empty string otherwise.
    QCOMPARE(webLink(link), kept ? link : QString());
}

// One request per day; lines of a day with similar names become one entry;
// a later search answers from what was read and asks only for new days.
void TestCalendars::makerCalendarAsksPerDayAndMerges()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // The two lines of 10 March differ only in case; one has announcement ID 12, the other start
    // list ID 13, and merged they make one entry with both links.
    sites.answer(test_calendars::makerQuery(QStringLiteral("2031-03-10")),
                 LoopbackAnswer::ok("Hallen Cup|Halle Nord|12|0|0\nhallen cup|Halle Nord|0|13|0\n"
                                    "Stadtpokal|Arena|0|0|0\n"));
    sites.answer(test_calendars::makerQuery(QStringLiteral("2031-03-11")), LoopbackAnswer::ok(""));
    // On 12 March an empty line and a line of only two fields are skipped; the third number, 7, is
    // a results ID.
    sites.answer(test_calendars::makerQuery(QStringLiteral("2031-03-12")),
                 LoopbackAnswer::ok("Frühjahrsturnier|Sporthalle Süd|0|0|7\n\nKurz|Zeile\n"));
    // A catch-all for any other maker query, so a stray day gets an empty list rather than 404.
    sites.answer(QStringLiteral("/maker/tk/query.php"), LoopbackAnswer::ok(""));

    HttpTarvikReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);

    // Three days give three queries, in the order of the days.
    reader.request(QDate(2031, 3, 10), QDate(2031, 3, 12));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    QCOMPARE(sites.targets(), (QStringList{ test_calendars::makerQuery(QStringLiteral("2031-03-10")),
                                            test_calendars::makerQuery(QStringLiteral("2031-03-11")),
                                            test_calendars::makerQuery(QStringLiteral("2031-03-12")) }));
    // The numbers become download.php?ID= links: the first an announcement, the second a start
    // list, the third results; 0 gives no link.
    const QString announce12 = QStringLiteral("~/maker/tk/download.php?ID=12");
    const QStringList all{
        QStringLiteral("2031-03-10|Hallen Cup|Halle Nord|") + announce12
            + QStringLiteral("|~/maker/tk/download.php?ID=13|"),
        QStringLiteral("2031-03-10|Stadtpokal|Arena|||"),
        QStringLiteral("2031-03-12|Frühjahrsturnier|Sporthalle Süd|||~/maker/tk/download.php?ID=7"),
    };
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()), all);
    QCOMPARE(notice.shown, QStringList());

    // Answered days: delivered at once, filtered to the period, nothing sent.
    sites.server.clearRequests();
    // No wait is needed: a period read before is delivered within request() itself, so the count
    // is already 2.
    reader.request(QDate(2031, 3, 12), QDate(2031, 3, 12));
    QCOMPARE(received.lists.size(), 2);
    // all.mid(2) is the 12 March entry alone.
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()), all.mid(2));
    QVERIFY(HttpEngine::instance()->isIdle());

    // Partly answered: only the new days; an open start is two days before the end.
    reader.request(QDate(), QDate(2031, 3, 14));
    // Days up to 12 March were read, so only 13 and 14 March are asked for.
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 3, test_calendars::waitMs);
    QCOMPARE(sites.targets(), (QStringList{ test_calendars::makerQuery(QStringLiteral("2031-03-13")),
                                            test_calendars::makerQuery(QStringLiteral("2031-03-14")) }));
    // The listed entries treat the open start as no bound, so the cached 10 March entries come
    // back too.
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()), all);
}

// A day whose answer comes after another day's failure is kept: its lines
// are read in the same search, and only the failed day is asked again.
void TestCalendars::makerCalendarKeepsDaysAnsweredAfterAFailure()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // 1 April fails with 500, while the two days after it answer.
    sites.answer(test_calendars::makerQuery(QStringLiteral("2032-04-01")), LoopbackAnswer::withStatus(500, "down"));
    sites.answer(test_calendars::makerQuery(QStringLiteral("2032-04-02")),
                 LoopbackAnswer::ok("Osterturnier|Halle Ost|3|0|0\n"));
    sites.answer(test_calendars::makerQuery(QStringLiteral("2032-04-03")),
                 LoopbackAnswer::ok("Ostercup|Halle West|0|4|0\n"));

    HttpTarvikReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);
    reader.request(QDate(2032, 4, 1), QDate(2032, 4, 3));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()),
             (QStringList{ QStringLiteral("2032-04-02|Osterturnier|Halle Ost|~/maker/tk/download.php?ID=3||"),
                           QStringLiteral("2032-04-03|Ostercup|Halle West||~/maker/tk/download.php?ID=4|") }));
    // The notice as the window shows it: title, a text naming the site in bold, and the check
    // box's text.
    const QString expectedNotice = QStringLiteral(
        "CompetitionReader|Es konnten nicht alle Daten von <b>%1</b> gelesen werden.|nicht erneut "
        "informieren.").arg(reader.siteName());
    QCOMPARE(notice.shown, QStringList{ expectedNotice });

    sites.server.clearRequests();
    // The same period again: the two days read come from the cache and only 1 April is asked for.
    reader.request(QDate(2032, 4, 1), QDate(2032, 4, 3));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 2, test_calendars::waitMs);
    QStringList asked = sites.targets();
    // Duplicates are dropped because the engine may retry the failing day within one search.
    asked.removeDuplicates();
    QCOMPARE(asked, QStringList{ test_calendars::makerQuery(QStringLiteral("2032-04-01")) });
    QCOMPARE(received.lists.last().size(), 2);
}

// A site that never answers ends in the notice; the year is asked again.
void TestCalendars::timeOutIsReported()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // The Swiss page never answers, so only the timeout ends the request.
    sites.answer(QStringLiteral("/swiss/"), LoopbackAnswer::stall());
    HttpEngine::Timing quick = HttpEngine::timing();
    quick.timeoutMs = 300;
    // Lowered from init's 5000 ms so the test waits only briefly for the timeout.
    HttpEngine::setTiming(quick);

    HttpSwissReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);
    reader.request(QDate(2037, 2, 1), QDate(2037, 2, 5));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()), QStringList());
    QCOMPARE(notice.shown.size(), 1);
    QVERIFY2(notice.shown.first().contains(QStringLiteral("<b>Swiss Cycling</b>")),
             qPrintable(notice.shown.first()));
    // A year that timed out is not marked answered, so the next search asks for it again.
    QVERIFY(!HttpSwissReader::answeredYears().contains(2037));
}

// Ticking the check box silences that reader for its lifetime; another
// reader still reports.
void TestCalendars::tickedNoticeSilencesOnlyThatReader()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // 503 for every maker day and for Prague's 2038 page makes both readers' searches incomplete.
    sites.answer(QStringLiteral("/maker/tk/query.php"), LoopbackAnswer::withStatus(503));
    sites.answer(QStringLiteral("/cz/kalendar_2038.htm"), LoopbackAnswer::withStatus(503));

    HttpTarvikReader maker;
    test_calendars::RecordingNotice ticked;
    ticked.tick = true;
    maker.setNotice(&ticked);
    HttpPankracReader prague;
    test_calendars::RecordingNotice unticked;
    prague.setNotice(&unticked);
    test_calendars::Deliveries makerLists(maker);
    test_calendars::Deliveries pragueLists(prague);

    // Two rounds of both readers; the ticked notice is shown only in the first, the unticked one
    // in both.
    for (int search = 1; search <= 2; ++search) {
        maker.request(QDate(2038, 1, 1), QDate(2038, 1, 1));
        prague.request(QDate(2038, 1, 1), QDate(2038, 1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(makerLists.lists.size(), search, test_calendars::waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(pragueLists.lists.size(), search, test_calendars::waitMs);
        // incomplete is still set on each search, whether its notice is silenced or not.
        QVERIFY(maker.incomplete);
    }
    QCOMPARE(ticked.shown.size(), 1);
    QVERIFY(maker.dontReportAgain);
    QCOMPARE(unticked.shown.size(), 2);
    QVERIFY(unticked.shown.last().contains(QStringLiteral("<b>Pankrac Prag</b>")));
}

void TestCalendars::swissCalendarReadsCycleBallRows()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // One page per year of the period, which runs from 30 December 2033 to 2 January 2034.
    const QString page2033 = QStringLiteral(
        "/swiss/?section=Calendar&term=&catid=&from=01.01.2033&till=31.12.2033&search=Suchen");
    const QString page2034 = QStringLiteral(
        "/swiss/?section=Calendar&term=&catid=&from=01.01.2034&till=31.12.2034&search=Suchen");
    sites.answer(page2033, test_calendars::htmlPage(QStringLiteral("swiss_2033.html")));
    sites.answer(page2034, test_calendars::htmlPage(QStringLiteral("swiss_2034.html")));

    HttpSwissReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);
    reader.request(QDate(2033, 12, 30), QDate(2034, 1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    // Each year's page; on a loaded machine the engine may have tried one
    // of them twice.
    QStringList asked = sites.targets();
    // Duplicates are removed because a retry would repeat a target.
    asked.removeDuplicates();
    QCOMPARE(asked, (QStringList{ page2033, page2034 }));
    // The title keeps the blank after "|"; a script address is no link.
    const QString link = QStringLiteral("~/swiss/?event=17");
    // The recorded page's first row has one event link, used for announcement, start list and
    // results alike.
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()),
             (QStringList{ QStringLiteral("2033-12-30| Hallenmasters|Zürich|%1|%1|%1").arg(link),
                           QStringLiteral("2033-12-31| Skriptpokal|Chur|||"),
                           QStringLiteral("2034-01-01| Neujahrsturnier|St. Gallen|||") }));
    QCOMPARE(notice.shown, QStringList());

    // The whole year was read: a row outside the first period comes from
    // the cache, and nothing is asked.
    sites.server.clearRequests();
    // 1 June 2033 lies in the year already read, so the answer comes from the cache without a
    // request.
    reader.request(QDate(2033, 6, 1), QDate(2033, 6, 1));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 2, test_calendars::waitMs);
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()),
             QStringList{ QStringLiteral("2033-06-01| Sommercup|Luzern|||") });
    QVERIFY(HttpEngine::instance()->isIdle());
    QCOMPARE(sites.targets(), QStringList());
}

void TestCalendars::pageBeyondBoundsIsNotRead_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("reason");  // empty: the page is read

    // The refusal reasons as the notice shows them; each row expects one of these or none.
    const QString tooLarge = QStringLiteral("Die Seite ist zu groß, um angezeigt zu werden.");
    const QString tooDeep = QStringLiteral("Die Seite ist zu tief verschachtelt, um angezeigt zu werden.");
    const QString tooMany = QStringLiteral("Die Seite hat zu viele Elemente, um angezeigt zu werden.");
    const QString tooManyCells =
        QStringLiteral("Die Seite hat zu viele Tabellenzellen, um angezeigt zu werden.");
    const QString tooManyRules = QStringLiteral("Die Seite hat zu viele Stilregeln, um angezeigt zu werden.");

    // A calendar table, then the crafted part. The page's html and body are
    // two levels of nesting already.
    const QByteArray calendar = "<html><body><table><tr><td>02.03.2039</td><td>KR | Tiefcup</td>"
                                "<td>Bern</td></tr></table>";
    const QByteArray end = "</body></html>";
    // Wraps "Text" in depth copies of open and close after the calendar table, so the calendar row
    // can still be read while the page stays within bounds.
    const auto nested = [&calendar, &end](const QByteArray& open, const QByteArray& close, int depth) {
        return calendar + open.repeated(depth) + "Text" + close.repeated(depth) + end;
    };
    // html and body are two levels already, so maxPageDepth - 2 divs reach the depth limit exactly
    // and one more div exceeds it.
    QTest::newRow("divs at the depth limit")
        << nested("<div>", "</div>", maxPageDepth - 2) << QString();
    QTest::newRow("divs one deeper") << nested("<div>", "</div>", maxPageDepth - 1) << tooDeep;
    // Tables count against a depth limit of their own, closed or not.
    QTest::newRow("tables at their limit")
        << nested("<table><tr><td>", "</td></tr></table>", maxPageTableDepth) << QString();
    QTest::newRow("tables one deeper")
        << nested("<table><tr><td>", "</td></tr></table>", maxPageTableDepth + 1) << tooDeep;
    QTest::newRow("unclosed tables one deeper")
        << nested("<table><tr><td>", "", maxPageTableDepth + 1) << tooDeep;
    // Sloppy but flat: elements left open inside a closed one, elements
    // without end tag, comments and scripts with markup in them.
    QTest::newRow("sloppy flat page")
        << QByteArray(calendar
                      + QByteArray("<div><font size=2><b>Eintrag<p>Absatz<br><li>Punkt</div>\n")
                            .repeated(2000)
                      + QByteArray("<!-- <div><div> --><script>var s = '<div>';</script>")
                            .repeated(maxPageDepth + 1)
                      + end)
        << QString();
    // Some 400 KB of nesting: minutes in the toolkit's reading.
    QTest::newRow("400 KB of nesting") << nested("<b>", "", 400 * 1024 / 3) << tooDeep;
    // An option left open each time still counts as one more level.
    QTest::newRow("unclosed options count") << nested("<option>", "", maxPageDepth + 1) << tooDeep;
    // Self-closed elements do not nest.
    QTest::newRow("100 self-closed spans") << QByteArray(calendar + QByteArray("<span/>").repeated(100) + end)
                                           << QString();

    // A ">" inside a quoted value ends no tag: here it would hide the
    // nesting behind a comment that never ends.
    QTest::newRow("quoted > before deep nesting")
        << QByteArray(calendar + "<span title=\"><!--\">" + QByteArray("<div>").repeated(100000) + end)
        << tooDeep;
    // 27,000 copies of a 15-byte table opening come to about 400 KB of nesting behind the same
    // quoted ">".
    QTest::newRow("27,000 nested tables after a quoted >")
        << QByteArray(calendar + "<span title=\"><!--\">" + QByteArray("<table><tr><td>").repeated(27000) + end)
        << tooDeep;
    // Read as the toolkit reads, which is not as a browser does: markup in
    // a script, "< div>", the first ">" ending an end tag, a "/" closing
    // an element before its quoted attribute ends.
    QTest::newRow("nesting inside a script")
        << QByteArray(calendar + "<script>" + QByteArray("<div>").repeated(maxPageDepth) + "</script>" + end)
        << tooDeep;
    // "< div>" is still counted as an element opening.
    QTest::newRow("nesting with a blank after <")
        << QByteArray(calendar + QByteArray("< div>").repeated(maxPageDepth) + end) << tooDeep;
    QTest::newRow("quoted > in an end tag")
        << QByteArray(calendar + "</p title=\">\">" + QByteArray("<div>").repeated(maxPageDepth) + end)
        << tooDeep;
    QTest::newRow("closed before its quoted attribute")
        << QByteArray(calendar + "<span / title=\">" + QByteArray("<div>").repeated(maxPageDepth)
                      + "\">" + end)
        << tooDeep;
    // wbr has no content in HTML, but the reading treats it as an opened element, so maxPageDepth
    // of them exceed the depth together with the page's two levels.
    QTest::newRow("empty elements the toolkit does not know nest")
        << QByteArray(calendar + QByteArray("<wbr>").repeated(maxPageDepth) + end) << tooDeep;

    // Flat, but too much of it.
    QTest::newRow("30,000 pictures") << QByteArray(calendar + QByteArray("<img>").repeated(30000) + end)
                                     << tooMany;
    // Exactly maxPageCostlyElements images are still read; 30,000 above are refused as too many.
    QTest::newRow("pictures at their limit")
        << QByteArray(calendar + QByteArray("<img>").repeated(maxPageCostlyElements) + end) << QString();
    // List items count as costly elements too, so one over the same bound is refused.
    QTest::newRow("list items one over their limit")
        << QByteArray(calendar + "<ul>" + QByteArray("<li>x").repeated(maxPageCostlyElements + 1) + "</ul>"
                      + end)
        << tooMany;
    // The calendar part brings html, body, table, tr and three td, seven elements, so
    // maxPageElements - 7 line breaks reach the limit exactly and one more exceeds it.
    QTest::newRow("elements one over their limit")
        << QByteArray(calendar + QByteArray("<br>").repeated(maxPageElements - 6) + end) << tooMany;
    QTest::newRow("elements at their limit")
        << QByteArray(calendar + QByteArray("<br>").repeated(maxPageElements - 7) + end) << QString();
    // Refused for too many cells although only 51 td elements are written.
    QTest::newRow("one cell as wide as the toolkit allows, in 50 rows")
        << QByteArray(calendar + "<table><tr><td colspan=\"20480\">x</td></tr>"
                      + QByteArray("<tr><td>y</td></tr>").repeated(50) + "</table>" + end)
        << tooManyCells;
    // maxPageTableCells / 100 - 1 rows of 100 spanned columns leave room for the calendar's three
    // cells within the cell limit.
    QTest::newRow("cells at their limit")
        << QByteArray(calendar + "<table>"
                      + QByteArray("<tr><td colspan=100>x</td></tr>").repeated(maxPageTableCells / 100 - 1)
                      + "</table>" + end)
        << QString();
    // 150 rules that all match the 60 nested divs, with 2000 paragraphs inside them, are refused
    // as too many style rules.
    QTest::newRow("style rules for every element and ancestor")
        << QByteArray(calendar + "<style>" + QByteArray("div{color:red}").repeated(150) + "</style>"
                      + QByteArray("<div>").repeated(60) + QByteArray("<p>y").repeated(2000) + end)
        << tooManyRules;
    QTest::newRow("a style sheet read again at every end tag")
        << QByteArray(calendar + "<style>" + QByteArray(400000, ' ') + QByteArray("</x>").repeated(20000)
                      + end)
        << tooManyRules;

    // The size limit itself: exactly that many characters are read.
    QByteArray full = calendar + end;
    // Pads with 'x' after the calendar table so the whole page is exactly maxPageChars long and
    // the calendar row still reads.
    full.insert(calendar.size(), QByteArray(maxPageChars - full.size(), 'x'));
    QTest::newRow("exactly the size limit") << full << QString();
    QByteArray over = full;
    // One more 'x' makes the page maxPageChars + 1 characters.
    over.insert(calendar.size(), 'x');
    QTest::newRow("one character over the size limit") << over << tooLarge;
}

void TestCalendars::pageBeyondBoundsIsNotRead()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, reason);

    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answer(QStringLiteral(
                     "/swiss/?section=Calendar&term=&catid=&from=01.01.2039&till=31.12.2039&search=Suchen"),
                 LoopbackAnswer::ok(page, "text/html"));
    HttpSwissReader reader;
    // Search connects and sends at once; the period from 1 to 3 March holds the calendar's 2 March
    // row.
    test_calendars::Search search(reader, QDate(2039, 3, 1), QDate(2039, 3, 3));
    // A page within the bounds is read, one beyond them refused; the
    // crafted pages took minutes and would miss the search's wait.
    const QList<HttpCompetition> answer = search.answer();
    QCOMPARE(search.received.lists.size(), 1);
    const QStringList& shown = search.notice.shown;
    if (reason.isEmpty()) {
        QCOMPARE(test_calendars::describe(answer, sites.root()), QStringList{ QStringLiteral("2039-03-02| Tiefcup|Bern|||") });
        QCOMPARE(shown, QStringList());
        // A page that is read marks its year answered.
        QVERIFY(HttpSwissReader::answeredYears().contains(2039));
    } else {
        // Nothing of the page is taken, the user learns why, and the
        // next search asks again.
        QVERIFY(answer.isEmpty());
        // Nothing is cached, so no row of a refused page appears in a later search.
        QVERIFY(HttpSwissReader::cache().isEmpty());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("<b>Swiss Cycling</b>")) && shown.first().contains(reason),
                 qPrintable(shown.first().left(300)));
        QVERIFY(!HttpSwissReader::answeredYears().contains(2039));
    }
}

void TestCalendars::austrianCalendarReadsItsPage()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // The Austrian reader asks for one fixed page whatever the period.
    sites.answer(QStringLiteral("/at/index.php/wettbewerbe"), test_calendars::htmlPage(QStringLiteral("austria.html")));

    HttpZododoreAtReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);
    reader.request(QDate(2036, 3, 1), QDate(2036, 3, 31));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    QCOMPARE(sites.targets(), QStringList{ QStringLiteral("/at/index.php/wettbewerbe") });
    // Relative links get the site's address, absolute ones stay, a later
    // link of a kind replaces an earlier one, script and file links go.
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()),
             (QStringList{ QStringLiteral("2036-03-14|Österreichische Meisterschaft|Wien|"
                                          "~/at/docs/ausschreibung.pdf|https://ergebnisse.example/start.pdf|"),
                           QStringLiteral("2036-03-15|Frühjahrscup|Linz|||") }));

    sites.server.clearRequests();
    // A day of the same page is delivered at once from the cache, without waiting.
    reader.request(QDate(2036, 3, 15), QDate(2036, 3, 15));
    QCOMPARE(received.lists.size(), 2);
    QCOMPARE(received.lists.last().size(), 1);
    QVERIFY(HttpEngine::instance()->isIdle());
    QCOMPARE(notice.shown, QStringList());
}

// Without an answer the Austrian reader reads its own local copy; the Hong
// Kong reader has none and never shows the Austrian page.
void TestCalendars::fallbackPageBelongsToOneReader()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answer(QStringLiteral("/at/index.php/wettbewerbe"), LoopbackAnswer::withStatus(503));
    sites.answer(QStringLiteral("/hk/eng/main.html"), LoopbackAnswer::withStatus(503));
    // The Austrian reader's local copy is looked for as Wettbewerbe.html under the home folder's
    // http folder.
    const QString folder = testsupport::homePath() + QStringLiteral("/http");
    QVERIFY(QDir().mkpath(folder));
    QFile copy(folder + QStringLiteral("/Wettbewerbe.html"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(test_calendars::recordedPage(QStringLiteral("austria_fallback.html")));
    copy.close();

    HttpZododoreAtReader austria;
    HttpHongKongReader hongKong;
    test_calendars::RecordingNotice austriaNotice;
    test_calendars::RecordingNotice hongKongNotice;
    austria.setNotice(&austriaNotice);
    hongKong.setNotice(&hongKongNotice);
    test_calendars::Deliveries austriaLists(austria);
    test_calendars::Deliveries hongKongLists(hongKong);
    austria.request(QDate(2036, 3, 1), QDate(2036, 3, 31));
    hongKong.request(QDate(2036, 3, 1), QDate(2036, 3, 31));
    QTRY_COMPARE_WITH_TIMEOUT(austriaLists.lists.size(), 1, test_calendars::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(hongKongLists.lists.size(), 1, test_calendars::waitMs);
    // Removed once both readers have answered, so no later test finds the copy.
    QFile::remove(copy.fileName());

    QCOMPARE(test_calendars::describe(austriaLists.lists.last(), sites.root()),
             QStringList{ QStringLiteral("2036-03-14|Gespeicherter Cup|Salzburg|||") });
    QCOMPARE(test_calendars::describe(hongKongLists.lists.last(), sites.root()), QStringList());
    // Both notices still show: the local copy fills the Austrian list, yet the site itself did not
    // answer.
    QCOMPARE(austriaNotice.shown.size(), 1);
    QCOMPARE(hongKongNotice.shown.size(), 1);
    QVERIFY(hongKongNotice.shown.last().contains(hongKong.siteName()));
}

void TestCalendars::pragueCalendarPerYearInWindows1250()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    // The 2020 page is named .html, the others .htm; the reader asks for each year under its own
    // name, as the targets below show.
    for (const QString& page : { QStringLiteral("kalendar_2019.htm"), QStringLiteral("kalendar_2020.html"),
                                 QStringLiteral("kalendar_2021.htm") })
        sites.answer(QStringLiteral("/cz/") + page, test_calendars::htmlPage(page));

    HttpPankracReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);
    // June 2019 to January 2021 spans three years, one page each, asked for in year order.
    reader.request(QDate(2019, 6, 1), QDate(2021, 1, 31));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    QCOMPARE(sites.targets(), (QStringList{ QStringLiteral("/cz/kalendar_2019.htm"),
                                            QStringLiteral("/cz/kalendar_2020.html"),
                                            QStringLiteral("/cz/kalendar_2021.htm") }));
    // Days without a year fall in the page's year; each year has its columns.
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()),
             (QStringList{
                 QStringLiteral("2019-06-12|Velká cena Čech|Praha Řepy|~/cz/rozpis_2019.pdf||"
                                "http://vysledky.example/2019"),
                 QStringLiteral("2019-06-14|Šampionát|Plzeň||~/cz/|"),
                 QStringLiteral("2019-12-30|Silvestr|Ostrava|||"),
                 QStringLiteral("2020-01-05|Zimní pohár|Kladno||~/cz/program.pdf|"),
                 QStringLiteral("2021-01-02|Novoroční turnaj|Liberec|https://jinde.example/rozpis||") }));
    QCOMPARE(notice.shown, QStringList());
}

void TestCalendars::hongKongLinesWithDates()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answer(QStringLiteral("/hk/eng/main.html"), test_calendars::htmlPage(QStringLiteral("hongkong.html")));

    HttpHongKongReader reader;
    test_calendars::RecordingNotice notice;
    reader.setNotice(&notice);
    test_calendars::Deliveries received(reader);
    reader.request(QDate(2019, 1, 1), QDate(2019, 12, 31));
    QTRY_COMPARE_WITH_TIMEOUT(received.lists.size(), 1, test_calendars::waitMs);
    QCOMPARE(sites.targets(), QStringList{ QStringLiteral("/hk/eng/main.html") });
    // Hong Kong entries use the line's text as both name and place.
    QCOMPARE(test_calendars::describe(received.lists.last(), sites.root()),
             (QStringList{ QStringLiteral("2019-05-12|Spring Cup|Spring Cup|http://hk.example/spring.pdf||"),
                           QStringLiteral("2019-06-03|Summer Open|Summer Open|||"),
                           QStringLiteral("2019-06-20|Night Race|Night Race|||") }));
}

void TestCalendars::pageEntriesAreBounded_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("count");
    // For each site one row at maxPageEntries and one just above it.
    for (const char* site : { "maker", "swiss", "at", "cz", "hk" }) {
        QTest::newRow(qPrintable(QStringLiteral("%1 at the limit").arg(QLatin1String(site))))
            << QString::fromLatin1(site) << int(HttpCompetitionReader::maxPageEntries);
        QTest::newRow(qPrintable(QStringLiteral("%1 one above").arg(QLatin1String(site))))
            << QString::fromLatin1(site) << HttpCompetitionReader::maxPageEntries + 1;
    }
}

// A page gives at most maxPageEntries entries, in page order; the rest is
// refused and the notice says why.
void TestCalendars::pageEntriesAreBounded()
{
    QFETCH(QString, site);
    QFETCH(int, count);
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    const test_calendars::EntryPage page = test_calendars::entryPage(site, count);
    sites.answer(page.target, LoopbackAnswer::ok(page.body, "text/html"));

    const std::unique_ptr<HttpCompetitionReader> reader = test_calendars::readerOf(site);
    test_calendars::Search search(*reader, QDate(2039, 3, 2), QDate(2039, 3, 2));
    const QList<HttpCompetition> entries = search.answer();
    QCOMPARE(search.received.lists.size(), 1);

    // At the limit and above it alike, exactly maxPageEntries entries come back; the first and
    // last are checked by name to show page order.
    QCOMPARE(entries.size(), int(HttpCompetitionReader::maxPageEntries));
    QCOMPARE(entries.first().name.trimmed(), test_calendars::runName(1));
    QCOMPARE(entries.last().name.trimmed(), test_calendars::runName(HttpCompetitionReader::maxPageEntries));
    const QStringList& shown = search.notice.shown;
    if (count <= HttpCompetitionReader::maxPageEntries) {
        QCOMPARE(shown, QStringList());
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(
                     QStringLiteral("Die Seite enthält mehr als %1 Einträge; die übrigen wurden nicht gelesen.")
                         .arg(HttpCompetitionReader::maxPageEntries)),
                 qPrintable(shown.first()));
        // The notice names the site in bold, as the other notices do.
        QVERIFY(shown.first().contains(QStringLiteral("<b>%1</b>").arg(reader->siteName())));
    }
}

void TestCalendars::entriesAreCountedPerPage_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QDate>("first");   // two pages from here on, one search
    QTest::addColumn<QDate>("second");  // one more page, the next search
    QTest::newRow("maker, a page per day") << QStringLiteral("maker") << QDate(2039, 3, 2) << QDate(2039, 3, 4);
    QTest::newRow("swiss, a page per year") << QStringLiteral("swiss") << QDate(2039, 3, 2) << QDate(2041, 3, 2);
    QTest::newRow("prague, a page per year") << QStringLiteral("cz") << QDate(2039, 3, 2) << QDate(2041, 3, 2);
}

// The bound on entries holds for each page: pages that each keep within
// it give all their entries, however many earlier pages and searches of
// the reader gave.
void TestCalendars::entriesAreCountedPerPage()
{
    QFETCH(QString, site);
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    // perPage is three fifths of the limit, so two pages together exceed it while each page stays
    // within it.
    const int perPage = HttpCompetitionReader::maxPageEntries * 3 / 5;
    // The second page of the first search is the next day for the maker and the next year for the
    // other two sites.
    const QDate next = site == QLatin1String("maker") ? first.addDays(1) : first.addYears(1);
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    for (const QDate& day : { first, next, second }) {
        const test_calendars::EntryPage page = test_calendars::entryPage(site, perPage, day);
        sites.answer(page.target, LoopbackAnswer::ok(page.body, "text/html"));
    }

    const std::unique_ptr<HttpCompetitionReader> reader = test_calendars::readerOf(site);
    test_calendars::Search both(*reader, first, next);
    QList<HttpCompetition> entries = both.answer();
    // Both pages are given whole, so the bound is not counted across pages.
    QCOMPARE(entries.size(), 2 * perPage);
    QCOMPARE(entries.last().name.trimmed(), test_calendars::runName(perPage));
    QCOMPARE(both.notice.shown, QStringList());

    test_calendars::Search later(*reader, second, second);
    entries = later.answer();
    // A later search is counted afresh and gives its whole page too.
    QCOMPARE(entries.size(), perPage);
    QCOMPARE(entries.last().date, second);
    QCOMPARE(later.notice.shown, QStringList());
}

void TestCalendars::incompleteSearchLeavesTheNextOneAlone_data()
{
    QTest::addColumn<QString>("site");
    for (const char* site : { "maker", "swiss", "at", "cz", "hk" })
        QTest::newRow(site) << QString::fromLatin1(site);
}

// A failed request makes its own search incomplete, not the next one,
// which reads the page and tells nothing.
void TestCalendars::incompleteSearchLeavesTheNextOneAlone()
{
    QFETCH(QString, site);
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    const test_calendars::EntryPage page = test_calendars::entryPage(site, 1);
    // The page's exact target fails with 500, so the first search is incomplete.
    sites.answer(page.target, LoopbackAnswer::withStatus(500, "down"));
    const std::unique_ptr<HttpCompetitionReader> reader = test_calendars::readerOf(site);
    const QDate day(2039, 3, 2);

    test_calendars::Search failed(*reader, day, day);
    QVERIFY(failed.answer().isEmpty());
    QCOMPARE(failed.received.lists.size(), 1);
    QCOMPARE(failed.notice.shown.size(), 1);
    QVERIFY2(failed.notice.shown.first().contains(
                 QStringLiteral("Es konnten nicht alle Daten von <b>%1</b> gelesen werden.").arg(reader->siteName())),
             qPrintable(failed.notice.shown.first()));

    // The same target now answers with the page, replacing the 500.
    sites.answer(page.target, LoopbackAnswer::ok(page.body, "text/html"));
    test_calendars::Search read(*reader, day, day);
    const QList<HttpCompetition> entries = read.answer();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().name.trimmed(), test_calendars::runName(1));
    QCOMPARE(read.notice.shown, QStringList());
    // The new search resets incomplete.
    QVERIFY(!reader->incomplete);
}

// Each site's answer is a tab; names and places are shown as text, and a
// picked entry is handed on with date, place and name.
// The program folder's "CZ/flag.png": white over red with the blue wedge at
// the hoist, as the Prague reader's picture and its tab's icon.
void TestCalendars::pragueCalendarShowsTheCzechFlag()
{
    // The flag is expected to be 30 by 20 pixels; the three pixels sample the white top, the red
    // bottom and the blue wedge at the hoist.
    const QImage flag = HttpPankracReader().flag.toImage();
    QVERIFY(!flag.isNull());
    QCOMPARE(flag.size(), QSize(30, 20));
    QCOMPARE(QColor(flag.pixel(25, 2)), QColor(Qt::white));
    QCOMPARE(QColor(flag.pixel(25, 17)), QColor(0xd7, 0x14, 0x1a));
    QCOMPARE(QColor(flag.pixel(2, 10)), QColor(0x11, 0x45, 0x7e));

    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answerAllEmpty();
    HttpCompetitionWidget window(nullptr);
    // Every site answers with an empty page, so each reader still gets a tab.
    window.readFromHttp(QDate(2035, 7, 8), QDate(2035, 7, 12), HttpCompetitionWidget::Announcements);
    QTRY_COMPARE_WITH_TIMEOUT(test_calendars::tabTitles(window), test_calendars::allSiteNames(), test_calendars::waitMs);
    int prague = -1;
    for (int i = 0; i < window.tabs()->count(); ++i) {
        if (window.tabs()->tabText(i) == HttpPankracReader().siteName())
            prague = i;
    }
    QVERIFY(prague >= 0);
    // The Prague tab carries the flag as its icon.
    QVERIFY(!window.tabs()->tabIcon(prague).isNull());
    window.close();
}

void TestCalendars::windowListsEscapedEntriesAndPicksOne()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answerAllEmpty();
    // The name and place carry markup that the window must show as text.
    sites.answer(test_calendars::makerQuery(QStringLiteral("2035-07-10")),
                 LoopbackAnswer::ok("<b>Fett</b> & Co|Halle <img src=x onerror=y>|5|0|0\n"
                                    "Ohne Link|Halle 2|0|0|0\n"));

    HttpCompetitionWidget window(nullptr);
    QList<Competition> picked;
    connect(&window, &HttpCompetitionWidget::WettkampfSelected, this,
            [&picked](const Competition& event) { picked << event; });
    window.readFromHttp(QDate(2035, 7, 8), QDate(2035, 7, 12), HttpCompetitionWidget::Announcements);
    // readFromHttp shows the window before any answer arrives.
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Ausschreibungen"));
    QCOMPARE(window.header()->text(), QStringLiteral("<h2>") + QDate(2035, 7, 8).toString(Qt::TextDate)
                                          + QStringLiteral(" - ") + QDate(2035, 7, 12).toString(Qt::TextDate)
                                          + QStringLiteral("</h2>"));
    QCOMPARE(window.dateEdit()->date(), QDate(2035, 7, 10));
    QTRY_COMPARE_WITH_TIMEOUT(test_calendars::tabTitles(window), test_calendars::allSiteNames(), test_calendars::waitMs);

    QWidget* page = test_calendars::tabOf(window, HttpTarvikReader().siteName());
    QVERIFY(page);
    QLabel* label = test_calendars::entryLabel(page, QStringLiteral("Co"));
    QVERIFY(label);
    const QString link = sites.root() + QStringLiteral("/maker/tk/download.php?ID=5");
    // Name and place are HTML-escaped, the name linked to its announcement when there is one, and
    // the date follows in Qt's text form.
    QCOMPARE(label->text(), QStringLiteral("<b><a href=\"%1\">&lt;b&gt;Fett&lt;/b&gt; &amp; Co</a></b><br>"
                                           "Halle &lt;img src=x onerror=y&gt;<br>%2")
                                .arg(link, QDate(2035, 7, 10).toString(Qt::TextDate)));
    QLabel* plain = test_calendars::entryLabel(page, QStringLiteral("Ohne Link"));
    QVERIFY(plain);
    // Without a link the name is bold text only.
    QVERIFY(plain->text().startsWith(QStringLiteral("<b>Ohne Link</b><br>")));

    const QList<CompetitionButton*> buttons = test_calendars::pickButtons(page);
    QCOMPARE(buttons.size(), 2);
    // Picks the button whose competition name starts with "<b>", the first entry, whatever order
    // the buttons come in.
    CompetitionButton* first = buttons.first()->competition().name.startsWith(QLatin1String("<b>"))
        ? buttons.first()
        : buttons.last();
    QCOMPARE(first->text(), QStringLiteral("OK"));
    first->click();
    QCOMPARE(picked.size(), 1);
    // The picked entry keeps the raw text, not the escaped form, and has no organizer.
    QCOMPARE(picked.first().name, QStringLiteral("<b>Fett</b> & Co"));
    QCOMPARE(picked.first().place, QStringLiteral("Halle <img src=x onerror=y>"));
    QCOMPARE(picked.first().date, QDate(2035, 7, 10));
    QCOMPARE(picked.first().organizer, QString());
    // Picking an entry closes the window.
    QVERIFY(!window.isVisible());
}

void TestCalendars::windowOpensOnlyWebLinks()
{
    HttpCompetitionWidget window(nullptr);
    QList<QUrl> opened;
    // Replaces how links are opened and keeps the previous opener to put back at the end.
    const HttpCompetitionWidget::LinkOpener before =
        HttpCompetitionWidget::setLinkOpener([&opened](const QUrl& url) { opened << url; });
    QList<HttpCompetition> entries;
    HttpCompetition entry;
    entry.date = QDate(2035, 1, 1);
    entry.name = QStringLiteral("Cup");
    // A reader drops such links; the window does not rely on it.
    for (const char* address : { "javascript:alert(1)", "file:///etc/passwd",
                                 "https://example.org/a?x=1&y=2" }) {
        // The same entry three times, each with a different announcement link.
        entry.announcementUrl = QLatin1String(address);
        entries << entry;
    }
    window.updateFromHttp(entries);
    QCOMPARE(window.tabs()->tabText(0), QStringLiteral("???"));
    const QList<QLabel*> labels = window.tabs()->widget(0)->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 3);
    for (QLabel* label : labels) {
        // Labels never open links themselves; every click goes through the opener.
        QVERIFY(!label->openExternalLinks());
        // Takes the href's escaped value and decodes it through a QTextDocument, turning &amp;
        // back into &, then emits it as a click would.
        const int start = label->text().indexOf(QLatin1String("href=\"")) + 6;
        QTextDocument decoded;
        decoded.setHtml(label->text().mid(start, label->text().indexOf(QLatin1Char('"'), start) - start));
        emit label->linkActivated(decoded.toPlainText());
    }
    HttpCompetitionWidget::setLinkOpener(before);
    // Of the three links, only the https one reaches the opener.
    QCOMPARE(opened, QList<QUrl>{ QUrl(QStringLiteral("https://example.org/a?x=1&y=2")) });
}

// Start lists and results list only entries with that document, without
// the pick button; a new search clears the tabs of the one before.
void TestCalendars::windowSkipsEntriesWithoutTheChosenDocument()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answerAllEmpty();
    sites.answer(test_calendars::makerQuery(QStringLiteral("2035-09-10")),
                 LoopbackAnswer::ok("Mit Startliste|Halle A|0|21|0\nNur Ausschreibung|Halle B|22|0|0\n"));

    HttpCompetitionWidget window(nullptr);
    // Start lists are chosen in the box and a date is set, then go() starts the search as the user
    // would.
    window.modeBox()->setCurrentIndex(window.modeBox()->findData(int(HttpCompetitionWidget::StartLists)));
    window.dateEdit()->setDate(QDate(2035, 9, 10));
    window.go();
    QCOMPARE(window.mode(), int(HttpCompetitionWidget::StartLists));
    QCOMPARE(window.windowTitle(), QStringLiteral("Startlist"));
    QTRY_COMPARE_WITH_TIMEOUT(window.tabs()->count(), 5, test_calendars::waitMs);
    QWidget* page = test_calendars::tabOf(window, HttpTarvikReader().siteName());
    QVERIFY(page);
    QVERIFY(test_calendars::entryLabel(page, QStringLiteral("Mit Startliste")));
    QVERIFY(!test_calendars::entryLabel(page, QStringLiteral("Nur Ausschreibung")));
    // Start-list mode shows no pick buttons.
    QCOMPARE(test_calendars::pickButtons(page), QList<CompetitionButton*>());

    // The maker's days are read now: the next search lists them again.
    // (The Austrian and Hong Kong pages were empty, so they are fetched again.)
    sites.server.clearRequests();
    // Back to announcements with a period around 10 September; that maker day is cached, so no
    // maker request is sent.
    window.readFromHttp(QDate(2035, 9, 8), QDate(2035, 9, 12), HttpCompetitionWidget::Announcements);
    QTRY_COMPARE_WITH_TIMEOUT(window.tabs()->count(), 5, test_calendars::waitMs);
    page = test_calendars::tabOf(window, HttpTarvikReader().siteName());
    QVERIFY(test_calendars::entryLabel(page, QStringLiteral("Nur Ausschreibung")));
    // Both entries are listed now, each with a pick button.
    QCOMPARE(test_calendars::pickButtons(page).size(), 2);
    QCOMPARE(sites.targets(QStringLiteral("/maker/")), QStringList());
}

// The window's notice box names the site; ticking its check box keeps that
// reader quiet for the window's life.
void TestCalendars::windowNoticeCanBeSilenced()
{
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answerAllEmpty();
    // Prague's 2039 page fails while the others answer, so only Prague's notice appears.
    sites.answer(QStringLiteral("/cz/kalendar_2039.htm"), LoopbackAnswer::withStatus(500));
    sites.answer(QStringLiteral("/swiss/"), LoopbackAnswer::ok("<html></html>", "text/html"));
    sites.answer(QStringLiteral("/maker/tk/query.php"), LoopbackAnswer::ok(""));

    HttpCompetitionWidget window(nullptr);
    QString noticeText;
    {
        DialogAnswerer answerer;
        // The first dialog with a check box is the notice: its text is recorded, the box ticked
        // and Ok clicked.
        answerer.handleNext([&noticeText](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box || !box->checkBox())
                return;
            noticeText = box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|')
                + box->checkBox()->text();
            box->checkBox()->setChecked(true);
            box->button(QMessageBox::Ok)->click();
        });
        window.readFromHttp(QDate(2039, 3, 1), QDate(2039, 3, 5), HttpCompetitionWidget::Announcements);
        QTRY_COMPARE_WITH_TIMEOUT(window.tabs()->count(), 5, test_calendars::waitMs);
        // Zero pending means the prepared handler was used.
        QCOMPARE(answerer.pending(), 0);
    }
    QCOMPARE(noticeText, QStringLiteral("CompetitionReader|Es konnten nicht alle Daten von <b>Pankrac "
                                        "Prag</b> gelesen werden.|nicht erneut informieren."));
    {
        // A dialog nobody expects fails the test.
        DialogAnswerer answerer;
        // The second search fails the same way but shows no notice, since the box was ticked.
        window.readFromHttp(QDate(2039, 3, 1), QDate(2039, 3, 5), HttpCompetitionWidget::Announcements);
        QTRY_COMPARE_WITH_TIMEOUT(window.tabs()->count(), 5, test_calendars::waitMs);
        // Waiting until the engine is idle gives a late notice time to appear before the
        // unanswered dialogs are checked.
        QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), test_calendars::waitMs);
        QVERIFY(answerer.unanswered().isEmpty());
    }
}

void TestCalendars::failedConnectionTestAsks_data()
{
    QTest::addColumn<bool>("tryAnyway");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// Without a connection to the maker's site the user decides whether the
// readers are asked at all.
void TestCalendars::failedConnectionTestAsks()
{
    QFETCH(bool, tryAnyway);
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    sites.answerAllEmpty();
    // A server started and stopped again leaves an address where nothing listens.
    LoopbackHttpServer closed;
    QVERIFY(closed.start());
    const QUrl unreachable = closed.url(QStringLiteral("/maker/"));
    closed.stop();
    QSettings().setValue(QStringLiteral("Online/") + QLatin1String(HttpTarvikReader::addressKey),
                         unreachable.toString());

    HttpCompetitionWidget window(nullptr);
    DialogAnswerer answerer;
    // Answers are used in order: Yes or No for the connection question, then Ok for the maker's
    // notice.
    answerer.answer(tryAnyway ? QMessageBox::Yes : QMessageBox::No);
    if (tryAnyway) {
        // The maker's days cannot be read: its notice follows.
        answerer.answer(QMessageBox::Ok);
    }
    window.readFromHttp(QDate(2035, 11, 1), QDate(2035, 11, 1), HttpCompetitionWidget::Announcements);
    // The first dialog seen is the question about the connection.
    QVERIFY2(answerer.seen().value(0).startsWith(QStringLiteral(
                 "CompetitionReader|Es scheint Probleme mit der Internetverbindung zu geben.<p>Wolle Sie "
                 "es trotzdem probieren?")),
             qPrintable(answerer.seen().join(QLatin1Char('\n'))));
    // On No, no site is asked at all and the window stays untitled and without tabs.
    if (!tryAnyway) {
        QCOMPARE(window.windowTitle(), QString());
        QCOMPARE(window.tabs()->count(), 0);
        QVERIFY(HttpEngine::instance()->isIdle());
        QCOMPARE(sites.targets(), QStringList());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(window.tabs()->count(), 5, test_calendars::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, test_calendars::waitMs);
    QCOMPARE(window.windowTitle(), QStringLiteral("Ausschreibungen"));
    QVERIFY(sites.targets().contains(QStringLiteral("/hk/eng/main.html")));
}

// A close request to the main window while the connection test waits is
// the test's Cancel: the calendar says so (nothing read) before the window
// closes, and the window closes afterwards. The test's connection hangs
// at a listener whose queue is full: the system drops further connection
// requests.
void TestCalendars::closeDuringTheConnectionTestTellsItsEnd()
{
    // A loopback listener on a port the system picks, with a backlog of 0.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0);
    // getsockname fills in the port that bind chose.
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0);
    QVERIFY(::listen(listener, 0) == 0);
    std::vector<int> fillers;
    // Closes the fillers and the listener on every way out of the test, QSKIP included.
    const auto closeAll = qScopeGuard([&fillers, listener] {
        for (const int filler : fillers)
            ::close(filler);
        ::close(listener);
    });
    // Three non-blocking connects fill the backlog; their results are not checked, since the table
    // below tells whether requests still wait.
    for (int i = 0; i < 3; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
        fillers.push_back(filler);
    }
    const quint16 port = ntohs(address.sin_port);
    // Connection requests to the port that still wait: none where the
    // system takes every one.
    QFile table(QStringLiteral("/proc/net/tcp"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    // /proc/net/tcp writes ports as four upper-case hex digits after a colon: port 8080 appears as
    // ":1F90".
    const QByteArray remote = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    bool waiting = false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // After simplifying, the third field is the remote address and the fourth the state; 02 is
        // SYN_SENT, a connection request still waiting.
        waiting = waiting || (fields.size() > 3 && fields.at(2).endsWith(remote) && fields.at(3) == "02");
    }
    if (!waiting)
        QSKIP("the system takes every connection request here");
    // The maker's address points at the full listener, so the connection test hangs there.
    QSettings().setValue(QStringLiteral("Online/") + QLatin1String(HttpTarvikReader::addressKey),
                         QStringLiteral("http://127.0.0.1:%1/maker/").arg(port));
    const auto unset = qScopeGuard([] { QSettings().remove(QStringLiteral("Online")); });

    QWidget main;
    main.setWindowTitle(QStringLiteral("Tesk"));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    MessageBoxPrompt boxes;
    // Message boxes go through MessageBoxPrompt during this test; restore puts the previous prompt
    // back at the end.
    UserPrompt* before = UserPrompt::install(&boxes);
    const auto restore = qScopeGuard([before] { UserPrompt::install(before); });
    HttpCompetitionWidget window(nullptr);
    DialogAnswerer answerer;
    testsupport::ShownEndNotice notice(answerer, &main);
    // The close comes at the test's first turn of the window.
    testsupport::CloseOnceWaiting hands(&main, [] { return true; });
    // Returns only after the close was handled, so the checks can follow at once.
    window.readFromHttp(QDate(2035, 11, 1), QDate(2035, 11, 1), HttpCompetitionWidget::Announcements);
    QVERIFY(hands.closed());
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.unanswered().isEmpty());
    QCOMPARE(notice.shown(), QStringList{ QStringLiteral("Die Prüfung der Internetverbindung wurde abgebrochen. Es "
                                                "wurden keine Termine gelesen.") });
    // The end notice came while the main window was still there.
    QVERIFY(notice.withTheWindow());
    QTRY_VERIFY(!main.isVisible());
    QCOMPARE(window.tabs()->count(), 0);
    QVERIFY(HttpEngine::instance()->isIdle());
}

// The largest page a reader takes is listed and painted: one row of
// widgets per entry, and some twenty thousand rows froze the window for
// many seconds or overflowed the toolkit's stack. A freeze now shows as
// the test's own time-out.
void TestCalendars::windowListsTheLargestPage()
{
    // Twenty thousand dated lines in one cell: within the page bounds.
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    const test_calendars::EntryPage page = test_calendars::entryPage(QStringLiteral("hk"), 20000);
    // pageRefusal finds nothing wrong with the page, so only the entry bound cuts it.
    QVERIFY(pageRefusal(QString::fromUtf8(page.body)).isEmpty());
    sites.answer(page.target, LoopbackAnswer::ok(page.body, "text/html"));
    HttpHongKongReader reader;
    test_calendars::Search search(reader, QDate(2039, 3, 2), QDate(2039, 3, 2));
    QList<HttpCompetition> largest = search.answer();
    // Of 20,000 dated lines, maxPageEntries entries are kept.
    QCOMPARE(largest.size(), int(HttpCompetitionReader::maxPageEntries));

    HttpCompetitionWidget window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.updateFromHttp(largest);
    // The last tab is made current so its rows are laid out and painted by the repaint below.
    window.tabs()->setCurrentIndex(window.tabs()->count() - 1);
    window.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(test_calendars::pickButtons(window.tabs()->currentWidget()).size(), int(HttpCompetitionReader::maxPageEntries));
    window.close();
}

void TestCalendars::windowShowsAHugeEntryCut_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArray>("body");

    // Each page as large as a reader takes, nearly all of it one entry.
    const auto filled = [](const QByteArray& before, const QByteArray& filler, const QByteArray& after) {
        // room is what is left for filler between before and after; the count of repeats rounds
        // down, so the page stays at or just under maxPageChars.
        const int room = maxPageChars - before.size() - after.size();
        return before + filler.repeated(room / filler.size()) + after;
    };
    const QByteArray row = "<html><body><table><tr><td>";
    const QByteArray end = "</td></tr></table></body></html>";
    // A name without blanks gives no place for a line break.
    QTest::newRow("name without a blank")
        << QStringLiteral("at") << filled(row, "x", "</td><td>02.03.2039</td><td>Linz</td><td>" + end);
    QTest::newRow("place of words")
        << QStringLiteral("at")
        << filled(row + "Cup</td><td>02.03.2039</td><td>", "Halle ", "</td><td>" + end);
    // Every line of a <pre> is dated, but its lines join into one name and place.
    QTest::newRow("pre of dated lines")
        << QStringLiteral("hk")
        << filled("<table><tr><td>Events</td></tr><tr><td><pre>", "2.3.2039 Lauf\n", "</pre>" + end);
}

// One entry may hold nearly a whole page; the window shows its start with
// a mark, opens at once and stays about as wide as for an ordinary entry.
void TestCalendars::windowShowsAHugeEntryCut()
{
    QFETCH(QString, site);
    QFETCH(QByteArray, body);
    // Every page here is within the page bounds, so the reader takes it.
    QVERIFY(pageRefusal(QString::fromUtf8(body)).isEmpty());
    test_calendars::CalendarSites sites;
    QVERIFY(sites.started);
    const QString target = site == QLatin1String("at") ? QStringLiteral("/at/index.php/wettbewerbe")
                                                        : QStringLiteral("/hk/eng/main.html");
    sites.answer(target, LoopbackAnswer::ok(body, "text/html"));
    const std::unique_ptr<HttpCompetitionReader> reader = test_calendars::readerOf(site);
    test_calendars::Search search(*reader, QDate(2039, 3, 2), QDate(2039, 3, 2));
    QList<HttpCompetition> entries = search.answer();
    QCOMPARE(entries.size(), 1);
    const HttpCompetition huge = entries.first();
    // The one entry's name or place holds more than half the page.
    QVERIFY(qMax(huge.name.size(), huge.place.size()) > maxPageChars / 2);

    HttpCompetitionWidget window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.updateFromHttp(entries);
    window.repaint();
    QCoreApplication::processEvents();

    const QList<QLabel*> labels = window.tabs()->widget(0)->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    const auto shown = [](const QString& text) {
        // Texts over 200 characters are cut to 199 plus an ellipsis, then escaped.
        return text.size() <= 200 ? text.toHtmlEscaped()
                                  : (text.left(199) + QChar(0x2026)).toHtmlEscaped();
    };
    QCOMPARE(labels.first()->text(), QStringLiteral("<b>%1</b><br>%2<br>%3")
                                         .arg(shown(huge.name), shown(huge.place),
                                              huge.date.toString(Qt::TextDate)));
    // The width of 1000 'x' characters in the label's font; the window must stay narrower than
    // that.
    const int wideLine = labels.first()->fontMetrics().horizontalAdvance(QString(1000, QLatin1Char('x')));
    QVERIFY2(window.width() < wideLine, qPrintable(QStringLiteral("%1 px").arg(window.width())));

    // Picked, the entry is handed on as it was read.
    QList<Competition> picked;
    connect(&window, &HttpCompetitionWidget::WettkampfSelected, this,
            [&picked](const Competition& event) { picked << event; });
    // The only entry's button.
    test_calendars::pickButtons(window.tabs()->widget(0)).value(0)->click();
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().name, huge.name);
}

void TestCalendars::windowCutsAtItsBound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // 200 characters are shown whole; 201 are cut to 199 and the mark.
    const QString full(200, QLatin1Char('a'));
    const QString mark(QChar(0x2026));
    QTest::newRow("at the bound") << full << full;
    QTest::newRow("one over") << full + QLatin1Char('b') << full.left(199) + mark;
    // A letter of two code units at the cut is not split.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The four UTF-8 bytes make one letter of two UTF-16 units at positions 198 and 199; cutting
    // at 199 would split it, so 198 units and the mark remain.
    QTest::newRow("a letter of two units at the cut")
        << full.left(198) + smile + QLatin1Char('b') << full.left(198) + mark;
}

void TestCalendars::windowCutsAtItsBound()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    HttpCompetition entry;
    entry.date = QDate(2039, 3, 2);
    entry.name = name;
    entry.place = name;
    QList<HttpCompetition> entries{ entry };
    HttpCompetitionWidget window(nullptr);
    window.updateFromHttp(entries);
    const QList<QLabel*> labels = window.tabs()->widget(0)->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    // Name and place are cut by the same rule.
    QCOMPARE(labels.first()->text(), QStringLiteral("<b>%1</b><br>%1<br>%2").arg(shown, entry.date.toString(Qt::TextDate)));
}

// runTest runs this QTest class; the moc include below supplies its meta-object.
int main(int argc, char** argv) { return testsupport::runTest<TestCalendars>(argc, argv); }
#include "test_calendars.moc"
