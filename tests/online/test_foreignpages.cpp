// Pages from outside (the calendar sites, the results service's start page)
// name local files as style sheets and pictures: a named pipe that would
// block for ever, "/dev/zero" and a readable file. Reading such a page, and
// laying it out, opens none of them; the page's entries are still read.

#include "testmain.h"
#include "machinewait.h"

#include "calendarsread.h"
#include "localfilebait.h"
#include "loopbackhttpserver.h"
#include "db/foreignhtmldocument.h"
#include "online/cycleballeu.h"
#include "online/cycleballpagereader.h"
#include "online/httpcompetitionreader.h"
#include "online/httpengine.h"
#include "online/httphongkongreader.h"
#include "online/httppankracreader.h"
#include "online/httpswissreader.h"
#include "online/httpzododoreatreader.h"

#include <QAbstractTextDocumentLayout>
#include <QSettings>
#include <QTextDocument>
#include <functional>
#include <memory>

using testsupport::LocalFileBait;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;

namespace test_foreignpages {

// One bound for every QTRY wait in this test, taken from the shared test support.
constexpr int waitMs = testsupport::machineWaitMs;

// The four ways a page can name a file: the first two belong in the head, the other two in the
// body (see reference()).
enum class Reference { StyleSheetLink, StyleSheetImport, Picture, Background };

// The markup by which a page names name: in the head for style sheets, in
// the body for pictures and cell backgrounds.
QString reference(Reference how, const QString& name, bool inHead)
{
    // Background is the default branch, so any value other than the first three gives the table
    // markup.
    const QString markup = [how] {
        switch (how) {
        case Reference::StyleSheetLink:
            return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">");
        case Reference::StyleSheetImport:
            return QStringLiteral("<style>@import url(\"%1\");</style>");
        case Reference::Picture:
            return QStringLiteral("<img src=\"%1\">");
        default:
            return QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>");
        }
    }();
    // Markup asked for in the wrong part of the page comes back empty. Calling this once with
    // inHead true and once with false therefore places each reference exactly once. For example,
    // Picture gives "" for the head and <img src="name"> for the body.
    const bool headMarkup = how == Reference::StyleSheetLink || how == Reference::StyleSheetImport;
    return headMarkup == inHead ? markup.arg(name) : QString();
}

// The order here fixes the order in which baitedPage writes the references.
const QList<Reference> allReferences = { Reference::StyleSheetLink, Reference::StyleSheetImport,
                                         Reference::Picture, Reference::Background };

// A page that names every file of names in every way, around body.
QString baitedPage(const QStringList& names, const QString& body)
{
    // Head and body parts are collected apart so style sheets land in the head and pictures in the
    // body. With three names, each part gets six entries.
    QString head;
    QString baits;
    for (const QString& name : names) {
        for (Reference how : allReferences) {
            head += reference(how, name, true);
            baits += reference(how, name, false);
        }
    }
    return QStringLiteral("<html><head>") + head + QStringLiteral("</head><body>") + baits + body
        + QStringLiteral("</body></html>");
}

// Keeps every text it is asked to show, so a test can require that none was shown.
class QuietNotice : public HttpCompetitionReader::Notice
{
public:
    bool showIncomplete(const QString&, const QString& text, const QString&) override
    {
        shown << text;
        return false;
    }
    QStringList shown;
};

// "date|name|place" of each entry.
QStringList describe(const QList<HttpCompetition>& entries)
{
    // Only the name is trimmed. Date and place must match the expected line exactly.
    QStringList lines;
    for (const HttpCompetition& entry : entries)
        lines << entry.date.toString(Qt::ISODate) + QLatin1Char('|') + entry.name.trimmed()
                + QLatin1Char('|') + entry.place;
    return lines;
}

using ReaderMaker = std::function<std::unique_ptr<HttpCompetitionReader>()>;

} // namespace test_foreignpages

// These declarations let QFETCH carry Reference and ReaderMaker through data columns.
Q_DECLARE_METATYPE(test_foreignpages::Reference)
Q_DECLARE_METATYPE(test_foreignpages::ReaderMaker)

namespace test_foreignpages {

class TestForeignPages : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void baitSeesWhatTheToolkitOpens_data();
    void baitSeesWhatTheToolkitOpens();
    void documentLoadsNothing_data();
    void documentLoadsNothing();
    void calendarReadersOpenNothing_data();
    void calendarReadersOpenNothing();
    void federationChoicesOpenNothing();
};

void TestForeignPages::cleanup()
{
    // Waits until the shared engine has nothing left to do before the addresses the calendar rows
    // wrote under "Online" are removed.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), waitMs);
    QSettings().remove(QStringLiteral("Online"));
}

void TestForeignPages::baitSeesWhatTheToolkitOpens_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("seen");
    // target indexes bait.names(), and seen is the text bait.opened() reports for that file.
    QTest::newRow("named pipe") << 0 << QStringLiteral("named pipe");
    QTest::newRow("readable file") << 2 << QStringLiteral("readable file");
}

// The proof the other tests rest on: a plain document of the toolkit does
// open what a page names, and the bait tells.
void TestForeignPages::baitSeesWhatTheToolkitOpens()
{
    QFETCH(int, target);
    QFETCH(QString, seen);
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");
    // Resetting just before setHtml means only opens caused by reading the page are counted.
    bait.reset();
    QTextDocument document;
    document.setHtml(QStringLiteral("<html><head>") + reference(Reference::StyleSheetLink, bait.names().at(target), true)
                     + QStringLiteral("</head><body><p>x</p></body></html>"));
    // The open may be reported after setHtml returns, so the check polls until waitMs runs out.
    QTRY_COMPARE_WITH_TIMEOUT(bait.opened(), seen, waitMs);
}

void TestForeignPages::documentLoadsNothing_data()
{
    QTest::addColumn<Reference>("how");
    QTest::addColumn<int>("target");
    const QList<QPair<const char*, Reference>> ways = {
        { "style sheet link", Reference::StyleSheetLink },
        { "style sheet import", Reference::StyleSheetImport },
        { "picture", Reference::Picture },
        { "table background", Reference::Background }
    };
    // These labels only name the rows. Their positions must match bait.names(), because target is
    // used as an index into it.
    const QStringList targets = { QStringLiteral("named pipe"), QStringLiteral("/dev/zero"),
                                  QStringLiteral("readable file") };
    // Four ways times three targets gives twelve rows, named like "picture, /dev/zero".
    for (const auto& way : ways)
        for (int target = 0; target < targets.size(); ++target)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(way.first),
                                                                  targets.at(target))))
                << way.second << target;
}

// Read and laid out as the readers and windows do: the toolkit asks for
// the style sheets while it reads and for the pictures while it lays out.
void TestForeignPages::documentLoadsNothing()
{
    QFETCH(Reference, how);
    QFETCH(int, target);
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");
    const QString name = bait.names().at(target);
    // One of the two reference() calls is always empty. The date cell is the content that must
    // still be read.
    const QString page = QStringLiteral("<html><head>") + reference(how, name, true)
        + QStringLiteral("</head><body><table><tr><td>12.3.2039</td></tr></table>")
        + reference(how, name, false) + QStringLiteral("</body></html>");

    bait.reset();
    ForeignHtmlDocument document(page);
    // Setting a width forces layout, the step where pictures would be asked for. The height check
    // proves layout really ran.
    document.setTextWidth(400);
    QVERIFY(document.documentLayout()->documentSize().height() > 0);
    QVERIFY(document.toPlainText().contains(QStringLiteral("12.3.2039")));
    // An empty report means nothing was opened. On failure, the message shows what was opened.
    QVERIFY2(bait.opened().isEmpty(), qPrintable(bait.opened()));
}

void TestForeignPages::calendarReadersOpenNothing_data()
{
    QTest::addColumn<ReaderMaker>("makeReader");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    // Each row gives a factory for one reader, the page body that reader understands, and the
    // single "date|name|place" line expected from it.
    QTest::newRow("Swiss calendar")
        << ReaderMaker([] { return std::make_unique<HttpSwissReader>(); })
        << QStringLiteral("<table><tr><td>02.03.2039</td><td>KR | Baitcup</td><td>Bern</td></tr></table>")
        << QStringLiteral("2039-03-02|Baitcup|Bern");
    QTest::newRow("Austrian calendar")
        << ReaderMaker([] { return std::make_unique<HttpZododoreAtReader>(); })
        << QStringLiteral("<table><tr><td>Baitcup</td><td>02.03.2039</td><td>Linz</td><td></td></tr></table>")
        << QStringLiteral("2039-03-02|Baitcup|Linz");
    // The cell has no year; the expected 2039 is the year of the range this test requests.
    QTest::newRow("Prague calendar")
        << ReaderMaker([] { return std::make_unique<HttpPankracReader>(); })
        << QStringLiteral("<table><tr><td>2.3.</td><td></td><td>KR</td><td></td><td>Praha</td>"
                          "<td></td><td>Baitcup</td><td></td><td></td></tr></table>")
        << QStringLiteral("2039-03-02|Baitcup|Praha");
    // Name and place are both expected to be "Baitcup" in this row.
    QTest::newRow("Hong Kong calendar")
        << ReaderMaker([] { return std::make_unique<HttpHongKongReader>(); })
        << QStringLiteral("<table><tr><td>Events</td></tr><tr><td>2.3.2039 Baitcup</td></tr></table>")
        << QStringLiteral("2039-03-02|Baitcup|Baitcup");
}

void TestForeignPages::calendarReadersOpenNothing()
{
    QFETCH(ReaderMaker, makeReader);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");

    // Every page of every site is the baited page.
    LoopbackHttpServer server;
    QVERIFY(server.start());
    // Every row's body is wrapped in the same page, which names every bait file in all four ways.
    const QByteArray page = baitedPage(bait.names(), body).toUtf8();
    // Each request sets its own path's answer, so whatever path a reader asks for is answered with
    // the baited page.
    server.onRequest = [&server, &page](const LoopbackRequest& request) {
        server.setAnswer(request.path(), LoopbackAnswer::ok(page, "text/html"));
    };
    // All four readers' address keys point at the loopback server, so the row's reader fetches
    // from here whichever one it is.
    for (const char* key : { HttpSwissReader::addressKey, HttpZododoreAtReader::addressKey,
                             HttpPankracReader::addressKey, HttpHongKongReader::addressKey })
        QSettings().setValue(QStringLiteral("Online/") + QLatin1String(key),
                             server.url(QStringLiteral("/site")).toString());
    testsupport::forgetCalendarsRead();

    const std::unique_ptr<HttpCompetitionReader> reader = makeReader();
    QuietNotice notice;
    // The notice is set before the request, so any notice raised while reading is recorded and the
    // check below sees it.
    reader->setNotice(&notice);
    QList<QList<HttpCompetition>> received;
    // Each emitted list is collected; the test then expects exactly one.
    connect(reader.get(), &HttpCompetitionReader::competitionsReceived, this,
            [&received](QList<HttpCompetition>& result) { received << result; });
    // Resetting here keeps opens from server and settings setup out of the count.
    bait.reset();
    reader->request(QDate(2039, 3, 1), QDate(2039, 3, 3));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, waitMs);

    QCOMPARE(describe(received.first()), QStringList{ expected });
    // A shown notice would mean the reader found the page incomplete despite the baits.
    QCOMPARE(notice.shown, QStringList());
    QVERIFY2(bait.opened().isEmpty(), qPrintable(bait.opened()));
}

void TestForeignPages::federationChoicesOpenNothing()
{
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");
    const QString page = baitedPage(
        bait.names(), QStringLiteral("<p>Bayern</p><a href=\"https://by.cycleball.eu/by\">Zur Seite</a>"));
    bait.reset();
    QCOMPARE(CycleballPageReader::federationChoices(page),
             QStringList{ QStringLiteral("Bayern|https://by.cycleball.eu/by/") });
    QVERIFY2(bait.opened().isEmpty(), qPrintable(bait.opened()));
}

} // namespace test_foreignpages

// The test support's runner executes the test object with the command-line arguments.
int main(int argc, char** argv)
{
    return testsupport::runTest<test_foreignpages::TestForeignPages>(argc, argv);
}
#include "test_foreignpages.moc"
