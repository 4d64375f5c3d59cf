// The import of match pairings from a competition's results page: the
// reading of the pairing lines, the fetch against a loopback server (its
// answer, its failures, a server that never answers, addresses that are
// not fetched at all) and the template administration's import that opens
// the pairings as a template in the competition editor.

#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "compressedbody.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/httpengine.h"
#include "online/teskhttpimport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;

namespace test_httpimport {

// Position of the results-site import in the template administration's import menu, as passed to
// actions().at(); both import tests trigger whatever action sits at this position.
enum ImportEntry { SiteEntry = 1 };

// Long enough for a loaded machine to answer from the loopback server.
const int generousWaitMs = 20000;

// A results page as the site writes it: the pairings among other lines,
// two matches in the first group, a switch to the second group, one match
// there, and back to the first group for the next match day.
const QByteArray resultsPage = "<html><head><title>Turnier Dornbirn</title></head>\n"
                               "<body><script>\n"
                               "ma1[1]=1\n"
                               "mb1[1]=2\n"
                               "ma1[1]=3\n"
                               "mb1[1]=4\n"
                               "ma2[1]=0\n"
                               "mb2[1]=0\n"
                               "ma2[1]=1\n"
                               "mb2[1]=3\n"
                               "ma1[2]=2\n"
                               "mb1[2]=4\n"
                               "</script><p>Höchst – Sulz</p></body></html>\n";

// Joins each row's fields with commas so a QList<QStringList> compares as flat text: the row
// {"1","1","2","3","4"} becomes "1,1,2,3,4". The fields are match day, group, running number and
// the two teams, the same order pairings() prints.
QStringList joined(const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines << row.join(QLatin1Char(','));
    return lines;
}

// "day.group: number slot-slot" per match, in the competition's order
// (a team slot n is stored as the reference -n).
QStringList pairings(const TeskCompetition& competition)
{
    QStringList lines;
    // Days and groups are counted from zero here and printed from one, and the stored team
    // references are negated back. A match numbered 2 with references -3 and -4 in the first group
    // of the first day prints as "1.1: 2 3-4".
    for (int d = 0; d < competition.m_matchDays.size(); ++d) {
        const TeskMatchDay& day = competition.m_matchDays.at(d);
        for (int g = 0; g < day.m_groups.size(); ++g)
            for (const TeskMatch& match : day.m_groups.at(g).m_matchList)
                lines << QStringLiteral("%1.%2: %3 %4-%5")
                             .arg(d + 1)
                             .arg(g + 1)
                             .arg(match.m_number)
                             .arg(-match.m_team1)
                             .arg(-match.m_team2);
    }
    return lines;
}

// Records what the importer tells the user during a fetch.
class RecordingNotice : public TeskHttpImport::Notice
{
public:
    // Gets one entry per show(), so a second notice during one fetch would appear as a second
    // entry in the comparisons.
    QStringList shown;  // "title|text"
    // True from show() until close(); the fetch test reads it while the server handles the request
    // and again after fetch() has returned.
    bool open = false;

    void show(const QString& title, const QString& richText) override
    {
        shown << title + QLatin1Char('|') + richText;
        open = true;
    }
    void close() override { open = false; }
};

// The visible information box, if any ("title|text").
QString visibleInformationBox()
{
    // Only a visible box with the information icon counts, and the first one found is returned.
    // The empty result is how the import test checks that the notice is gone once the editor has
    // been shown.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->icon() == QMessageBox::Information)
            return box->windowTitle() + QLatin1Char('|') + box->text();
    }
    return QString();
}

} // namespace test_httpimport

// Each test gets its own loopback server from init() and loses it in cleanup(), so the answers set
// and the requests recorded by one test never reach the next.
class TestHttpImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackHttpServer> server;

private slots:
    void init()
    {
        // A short engine timeout and short retry delays keep failing requests from stretching the
        // run, while the import's own wait limit stays at 20000 ms so a loaded machine still gets
        // its answer.
        HttpEngine::Timing timing;
        timing.timeoutMs = 4000;
        timing.retryDelayMs = 30;
        timing.nextDelayMs = 5;
        HttpEngine::setTiming(timing);
        TeskHttpImport::setWaitLimitMs(test_httpimport::generousWaitMs);
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->start());
    }

    void cleanup()
    {
        // The engine is stopped before the server is dropped. The wait limit and the engine timing
        // are static settings, so they are set back to 40000 ms and a default Timing to keep them
        // from leaking into the next test.
        HttpEngine::instance()->quit();
        server.reset();
        TeskHttpImport::setWaitLimitMs(40000);
        HttpEngine::setTiming(HttpEngine::Timing());
    }

    // Each shape of line the site writes, and what is not a pairing line.
    void parsePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("rows");

        // Two consecutive lines starting with ma and mb form one match, and its row reads day,
        // group, running number, first team, second team.
        QTest::newRow("one pair") << "ma1[1]=3\nmb1[1]=5" << QStringList { "1,1,1,3,5" };
        QTest::newRow("running number")
            << "ma1[1]=3\nmb1[1]=5\nma1[1]=4\nmb1[1]=6" << QStringList { "1,1,1,3,5", "1,1,2,4,6" };
        // The 0-0 pair yields no row, and the following match lands in group 2. The later pair
        // starting with team 1 is back in group 1, while the running number goes on from 2 to 3.
        QTest::newRow("second group until first number 1")
            << "ma1[1]=3\nmb1[1]=5\nma2[2]=0\nmb2[2]=0\nma2[2]=4\nmb2[2]=6\nma1[3]=1\nmb1[3]=2"
            << QStringList { "1,1,1,3,5", "2,2,2,4,6", "3,1,3,1,2" };
        // Here the pair starting with team 1 comes right after the 0-0 pair and stays in group 2.
        QTest::newRow("first number 1 with team 0 still switches")
            << "ma1[1]=0\nmb1[1]=0\nma2[1]=1\nmb2[1]=2" << QStringList { "1,2,1,1,2" };
        // The first ma line is followed by a line that is not a pairing line, so it is dropped,
        // and the next two lines make the only match.
        QTest::newRow("matching line without partner skipped")
            << "ma1[1]=3\n<br>\nma1[1]=4\nmb1[1]=6" << QStringList { "1,1,1,4,6" };
        // The third matching line is followed by "x", so it has no partner and adds no row.
        QTest::newRow("three matching lines: third has no partner")
            << "ma1[1]=3\nmb1[1]=5\nma1[1]=7\nx" << QStringList { "1,1,1,3,5" };
        // The blank line leaves ma1[1]=3 alone. mb1[1]=5 then pairs with the next line, ma1[1]=4,
        // giving teams 5 and 4, and mb1[1]=6 is left over.
        QTest::newRow("empty line breaks a pair")
            << "ma1[1]=3\n\nmb1[1]=5\nma1[1]=4\nmb1[1]=6" << QStringList { "1,1,1,5,4" };
        QTest::newRow("any one character around the day")
            << "mb12(7)=10;\nma12-7#=11 x" << QStringList { "7,1,1,10,11" };
        QTest::newRow("bar admitted by the class") << "m|1[1]=3\nm|1[1]=5" << QStringList { "1,1,1,3,5" };
        QTest::newRow("other letter") << "mc1[1]=3\nmc1[1]=5" << QStringList();
        // Day and team numbers are kept as the page writes them, leading zeros included.
        QTest::newRow("digits as written") << "ma01[02]=003\nmb01[02]=015"
                                           << QStringList { "02,1,1,003,015" };
        QTest::newRow("carriage returns") << "ma1[1]=3\r\nmb1[1]=5\r\n" << QStringList { "1,1,1,3,5" };
        // The first line does not start with m, so mb1[1]=5 and mb1[1]=6 form the pair.
        QTest::newRow("text before m") << "x ma1[1]=3\nmb1[1]=5\nmb1[1]=6" << QStringList { "1,1,1,5,6" };
        // A blank before the m is enough to make both lines fail as pairing lines.
        QTest::newRow("leading blank") << " ma1[1]=3\n mb1[1]=5" << QStringList();
        QTest::newRow("missing =") << "ma1[1]3\nmb1[1]=5" << QStringList();
        QTest::newRow("single line") << "ma1[1]=3" << QStringList();
        QTest::newRow("empty page") << QString() << QStringList();
    }

    void parsePage()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, rows);
        TeskHttpImport importer;
        // Parsing a page of day 9 first shows that each parsePage() replaces the earlier rows:
        // none of the expected lists holds a row for day 9.
        importer.parsePage(QStringLiteral("ma9[9]=9\nmb9[9]=9"));
        importer.parsePage(page);
        QCOMPARE(test_httpimport::joined(importer.rows()), rows);
    }

    // The page's pairings replace the caller's rows; the body counts up to
    // its first NUL byte; the notice names the link, escaped, while the
    // page is fetched.
    void fetchReadsThePairings()
    {
        // Everything after the NUL byte, including a pair for day 9 with teams 7 and 8, must be
        // left out of the rows.
        server->setAnswer(QStringLiteral("/turnier.php"),
                          LoopbackAnswer::ok(QByteArray(test_httpimport::resultsPage) + '\0'
                                                 + "ma1[9]=7\nmb1[9]=8\n",
                                             "text/html; charset=utf-8"));
        // The query holds & and angle brackets, so the notice has to carry the link HTML-escaped,
        // as the last two checks require.
        const QString link = server->url(QStringLiteral("/turnier.php?id=7&tab=<2>")).toString();
        test_httpimport::RecordingNotice notice;
        bool openDuringRequest = false;
        // Runs while the server serves the request, so it records whether the notice is open
        // during the fetch itself.
        server->onRequest = [&](const testsupport::LoopbackRequest&) { openDuringRequest = notice.open; };

        TeskHttpImport importer;
        importer.setNotice(&notice);
        // The "stale" row must be gone afterwards, since the page's rows replace the caller's.
        QList<QStringList> rows { { "stale" } };
        QVERIFY(importer.fetch(link, rows));
        QVERIFY2(importer.errorText().isEmpty(), qPrintable(importer.errorText()));
        QCOMPARE(test_httpimport::joined(rows),
                 QStringList({ "1,1,1,1,2", "1,1,2,3,4", "1,2,3,1,3", "2,1,4,2,4" }));
        QVERIFY(!server->requests().isEmpty());
        QCOMPARE(server->requests().first().method, QByteArray("GET"));
        // The request target is the link's path and query in encoded form, so the link's own
        // escaping reaches the server.
        QCOMPARE(server->requests().first().target, QUrl(link).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        QVERIFY(openDuringRequest);
        QVERIFY(!notice.open);
        QCOMPARE(notice.shown, QStringList { "Import|hole Daten von<br>" + link.toHtmlEscaped() });
        QVERIFY(notice.shown.first().contains(QStringLiteral("&amp;tab=")));
    }

    // A failed answer: false with the reply's reason, the caller's rows
    // untouched.
    void failedAnswerIsReported_data()
    {
        QTest::addColumn<LoopbackAnswer>("answer");
        QTest::addColumn<QString>("reason");
        // The 404 body holds a valid pair, yet the rows must stay "kept": the body of a failed
        // status is not taken.
        QTest::newRow("not found") << LoopbackAnswer::withStatus(404, "ma1[1]=3\nmb1[1]=5")
                                   << QStringLiteral("(HTTP-Status 404)");
        // An empty reason is contained in any text, so this row only demands a non-empty error.
        QTest::newRow("connection dropped") << LoopbackAnswer::drop() << QString();
        // The first part of the schedule, its transfer complete: not the
        // whole schedule.
        QByteArray schedule;
        // Forty days of one match each make the body long enough that half of its compressed form
        // cuts the page off well before its end.
        for (int day = 1; day <= 40; ++day)
            schedule += "ma1[" + QByteArray::number(day) + "]=1\nmb1[" + QByteArray::number(day)
                + "]=2\n";
        const QByteArray packed = testsupport::compressed(schedule, 15 + 16);
        // Half of the packed bytes go out as a complete answer, so only the unpacking can notice
        // the missing rest, and the error must say "unvollständig".
        LoopbackAnswer cut = LoopbackAnswer::ok(packed.left(packed.size() / 2), "text/html");
        cut.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        QTest::newRow("compressed page cut short") << cut << QString::fromUtf8("unvollständig");
    }

    void failedAnswerIsReported()
    {
        QFETCH(LoopbackAnswer, answer);
        QFETCH(QString, reason);
        server->setAnswer(QStringLiteral("/turnier.php"), answer);
        test_httpimport::RecordingNotice notice;
        TeskHttpImport importer;
        importer.setNotice(&notice);
        // The caller's row must survive every failure unchanged.
        QList<QStringList> rows { { "kept" } };
        QVERIFY(!importer.fetch(server->url(QStringLiteral("/turnier.php")).toString(), rows));
        QVERIFY(!importer.errorText().isEmpty());
        QVERIFY2(importer.errorText().contains(reason), qPrintable(importer.errorText()));
        QCOMPARE(test_httpimport::joined(rows), QStringList { "kept" });
        // The notice must be closed again on failure, as it is on success.
        QVERIFY(!notice.open);
    }

    // A server that never answers: the fetch ends at its limit as a
    // failure, and the late failure of that request does not become the
    // answer of the next fetch.
    void timeoutIsReported()
    {
        HttpEngine::Timing timing = HttpEngine::timing();
        // The engine would give up on the silent request after 1500 ms, but the import stops
        // waiting after 300 ms. The request is therefore still running when fetch() returns false,
        // and it fails only later, during the second fetch.
        timing.timeoutMs = 1500;
        HttpEngine::setTiming(timing);
        server->setAnswer(QStringLiteral("/still.php"), LoopbackAnswer::stall());
        server->setAnswer(QStringLiteral("/turnier.php"),
                          LoopbackAnswer::ok(test_httpimport::resultsPage));
        const QString silent = server->url(QStringLiteral("/still.php")).toString();

        TeskHttpImport importer;
        test_httpimport::RecordingNotice notice;
        importer.setNotice(&notice);
        TeskHttpImport::setWaitLimitMs(300);
        QList<QStringList> rows { { "kept" } };
        QVERIFY(!importer.fetch(silent, rows));
        QVERIFY2(importer.errorText().contains(silent), qPrintable(importer.errorText()));
        QCOMPARE(test_httpimport::joined(rows), QStringList { "kept" });
        QVERIFY(!notice.open);

        // The second fetch gets the generous limit back and must return the results page's four
        // rows, not the late failure of /still.php.
        TeskHttpImport::setWaitLimitMs(test_httpimport::generousWaitMs);
        QVERIFY2(importer.fetch(server->url(QStringLiteral("/turnier.php")).toString(), rows),
                 qPrintable(importer.errorText()));
        QCOMPARE(test_httpimport::joined(rows),
                 QStringList({ "1,1,1,1,2", "1,1,2,3,4", "1,2,3,1,3", "2,1,4,2,4" }));
        // Shows that the silent address really was requested, so the first failure came from the
        // wait limit and not from a refusal before sending.
        QVERIFY(!server->requestsFor(QStringLiteral("/still.php")).isEmpty());
    }

    // Only http and https are fetched: a local file, a link without scheme
    // (read as a path or as a scheme of its own) and other schemes are
    // refused before any request, even where a readable file would answer.
    void addressesOtherThanHttpAreRefused_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("file URL") << QStringLiteral("file:%FOLDER%/pairings.html");
        QTest::newRow("local path") << QStringLiteral("%FOLDER%/pairings.html");
        QTest::newRow("relative path") << QStringLiteral("pairings.html");
        QTest::newRow("host without scheme") << QStringLiteral("127.0.0.1:%PORT%/turnier.php");
        QTest::newRow("name without scheme") << QStringLiteral("localhost:%PORT%/turnier.php");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:%PORT%/turnier.php");
        QTest::newRow("http without host") << QStringLiteral("http:///turnier.php");
    }

    void addressesOtherThanHttpAreRefused()
    {
        QFETCH(QString, link);
        server->setAnswer(QStringLiteral("/turnier.php"),
                          LoopbackAnswer::ok(test_httpimport::resultsPage));
        // A readable copy of the results page sits in the working folder, where the file URL, the
        // local path and the relative path all point; the fetch must fail anyway.
        QFile page(QDir::current().absoluteFilePath(QStringLiteral("pairings.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        QCOMPARE(page.write(test_httpimport::resultsPage),
                 qint64(test_httpimport::resultsPage.size()));
        page.close();
        // %FOLDER% becomes the working folder and %PORT% the live server's port, so the links
        // without a scheme name a server that would answer.
        link.replace(QStringLiteral("%FOLDER%"), QDir::currentPath())
            .replace(QStringLiteral("%PORT%"), QString::number(server->serverPort()));

        test_httpimport::RecordingNotice notice;
        TeskHttpImport importer;
        importer.setNotice(&notice);
        QList<QStringList> rows { { "kept" } };
        QVERIFY(!importer.fetch(link, rows));
        QVERIFY2(importer.errorText().contains(link), qPrintable(importer.errorText()));
        QCOMPARE(test_httpimport::joined(rows), QStringList { "kept" });
        // Nothing was parsed either: rows() stays empty, no notice was shown, the engine has no
        // work and the server got no request.
        QVERIFY(importer.rows().isEmpty());
        QVERIFY(notice.shown.isEmpty());
        QVERIFY(HttpEngine::instance()->isIdle());
        QVERIFY(server->requests().isEmpty());
    }

    // The template administration: the link from its dialog, the page's
    // pairings as an unsaved template named after the link's text behind
    // its last "://", the notice on screen while the page is fetched.
    void importOpensTemplateInEditor_data()
    {
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain link") << QStringLiteral("/ergebnisse/turnier.php")
                                    << QStringLiteral("127.0.0.1:%PORT%/ergebnisse/turnier.php");
        QTest::newRow("second scheme in the link")
            << QStringLiteral("/ergebnisse/turnier.php?von=https://radball.invalid/liga")
            << QStringLiteral("radball.invalid/liga");
    }

    void importOpensTemplateInEditor()
    {
        QFETCH(QString, pathAndQuery);
        QFETCH(QString, name);
        // Only the plain link's name holds the port, taken from the live server.
        name.replace(QStringLiteral("%PORT%"), QString::number(server->serverPort()));
        server->setAnswer(QStringLiteral("/ergebnisse/turnier.php"),
                          LoopbackAnswer::ok(test_httpimport::resultsPage));
        // In the second row, the link's query holds a second "://", and the template is then named
        // after the text behind that one.
        const QString link = server->url(pathAndQuery).toString();
        QString noticeDuringRequest;
        server->onRequest = [&](const testsupport::LoopbackRequest&) {
            noticeDuringRequest = test_httpimport::visibleInformationBox();
        };

        std::unique_ptr<TeskDB> db = matchday::openFreshDb();
        QVERIFY(db);
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        // The first tab is the competition listing, which is checked at the end to hold no entry.
        auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(0));
        QVERIFY(listing);
        // The answerer meets the windows in order: first the link dialog, then the competition
        // editor, then the question about the unsaved template, which is answered Discard.
        DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(),
                     TeskCompetitionTemplateAdmin::resultsSiteName() + QStringLiteral(" import"));
            dialog->setTextValue(link);
            dialog->accept();
        });
        // A copy of the editor's competition, taken while the editor is open so that the checks
        // can run after it has closed.
        TeskCompetition shown(nullptr, QString());
        bool editorShown = false;
        answerer.handleNext([&](QWidget* widget) {
            auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
            QVERIFY(editor);
            editorShown = true;
            shown = editor->competition();
            // Id 0 marks a template that has not been stored.
            QCOMPARE(editor->id(), 0);
            // The editor is closed from the event loop, after this handler has returned.
            QTimer::singleShot(0, editor, &QWidget::close);
        });
        // The unsaved template asks before it is dropped.
        answerer.answer(QMessageBox::Discard);
        admin.importMenu()->actions().at(test_httpimport::SiteEntry)->trigger();
        // Every handler was used and no window was left unanswered, so no further dialog came up.
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.unanswered().isEmpty());

        QVERIFY(editorShown);
        QCOMPARE(shown.name, name);
        QCOMPARE(shown.state, int(TeskCompetitionListing::Template));
        QCOMPARE(test_httpimport::pairings(shown),
                 QStringList({ "1.1: 1 1-2", "1.1: 2 3-4", "1.2: 3 1-3", "2.1: 4 2-4" }));
        QCOMPARE(noticeDuringRequest, "Import|hole Daten von<br>" + link.toHtmlEscaped());
        QVERIFY(test_httpimport::visibleInformationBox().isEmpty());
        // Nothing reached the database and the listing stays empty, because the template was
        // discarded unsaved.
        QList<TeskCompetitionHeader> stored;
        db->getCompetitions(stored);
        QVERIFY(stored.isEmpty());
        QCOMPARE(listing->treeWidget()->topLevelItemCount(), 0);
    }

    // A failed fetch, a link that is not fetched and a page without
    // pairings each end in one box "Import" with the reason, no editor.
    void failedImportTellsWhy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<LoopbackAnswer>("answer");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("requested");
        QTest::newRow("not found") << QStringLiteral("http://127.0.0.1:%PORT%/turnier.php")
                                   << LoopbackAnswer::withStatus(404) << QStringLiteral("(HTTP-Status 404)")
                                   << true;
        // A link without a scheme is refused before any request, and the reason shown is the link
        // itself, with the port filled in.
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%PORT%/turnier.php")
                                   << LoopbackAnswer::ok(test_httpimport::resultsPage)
                                   << QStringLiteral("127.0.0.1:%PORT%/turnier.php") << false;
        // The page is fetched but holds no pairing line, so the reason is the file format and not
        // the transfer.
        QTest::newRow("no pairings") << QStringLiteral("http://127.0.0.1:%PORT%/turnier.php")
                                     << LoopbackAnswer::ok("<html>Kein Turnier</html>")
                                     << QStringLiteral("falsches Dateiformat") << true;
    }

    void failedImportTellsWhy()
    {
        QFETCH(QString, link);
        QFETCH(LoopbackAnswer, answer);
        QFETCH(QString, reason);
        QFETCH(bool, requested);
        // The port goes into the reason as well, because the no-scheme row expects the link in the
        // box.
        const QString port = QString::number(server->serverPort());
        link.replace(QStringLiteral("%PORT%"), port);
        reason.replace(QStringLiteral("%PORT%"), port);
        server->setAnswer(QStringLiteral("/turnier.php"), answer);

        std::unique_ptr<TeskDB> db = matchday::openFreshDb();
        QVERIFY(db);
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            QVERIFY(dialog);
            dialog->setTextValue(link);
            dialog->accept();
        });
        // Closes the one information box with Ok; seen() then gives that box as "title|text".
        answerer.answer(QMessageBox::Ok);
        admin.importMenu()->actions().at(test_httpimport::SiteEntry)->trigger();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.unanswered().isEmpty());
        const QString box = answerer.seen().value(0);
        QVERIFY2(box.startsWith(QStringLiteral("Import|")), qPrintable(box));
        QVERIFY2(box.contains(reason), qPrintable(box));
        // requested tells whether the server was asked at all: yes for the 404 and for the page
        // without pairings, no for the link without a scheme.
        QCOMPARE(!server->requests().isEmpty(), requested);
        QList<TeskCompetitionHeader> stored;
        db->getCompetitions(stored);
        QVERIFY(stored.isEmpty());
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestHttpImport>(argc, argv);
}

#include "test_httpimport.moc"
