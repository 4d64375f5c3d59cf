// The template administration's import of a league schedule from the
// results service (a loopback server started here): the match days become
// an unnamed template in the competition editor, and every way the import
// can fail ends in the box "Import" without leaving anything in the
// database. Also that the main window gives the client its windows.

#include "closeduringwait.h"
#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "app/teskapplication.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/cycleballeu.h"
#include "online/httpengine.h"
#include "online/ui/cycleballfrontend.h"
#include "db/ui/messageboxprompt.h"
#include "db/userprompt.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QMessageBox>
#include <QSettings>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;

namespace test_templatecycleball {

enum ImportEntry { ResultsPageEntry = 1, ServiceEntry = 2 };

// Long enough for a loaded machine to answer from the loopback server.
const int waitLimitMs = 8000;

QString matchdayPath(int number)
{
    return QStringLiteral("/api/leagues/bl-1/matchdays/%1").arg(number);
}

LoopbackAnswer matchdayAnswer(const QByteArray& start, const QByteArray& games, const QByteArray& teams)
{
    return LoopbackAnswer::ok("{\"start\":\"" + start + "\",\"games\":[" + games
                                  + "],\"teams\":" + teams + "}",
                              "application/json");
}

// Answers the client's choices as the user would in the windows.
class ChoosingFrontend : public CycleballEU::Frontend
{
public:
    QString federation;
    QString league;
    QStringList asked;

    void setWaiting(CycleballEU&, bool) override {}
    QString chooseFederation(CycleballEU&) override
    {
        asked << QStringLiteral("federation");
        return federation;
    }
    QString chooseLeague(CycleballEU&) override
    {
        asked << QStringLiteral("league");
        return league;
    }
};

// "day.group: number slot-slot" per match, in the competition's order
// (a team slot n is stored as the reference -n).
QStringList pairings(const TeskCompetition& competition)
{
    QStringList lines;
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

} // namespace test_templatecycleball

class TestTemplateCycleball : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<LoopbackHttpServer> server;
    test_templatecycleball::ChoosingFrontend frontend;
    CycleballEU::Frontend* previousFrontend = nullptr;

private slots:
    void initTestCase()
    {
        // The main window's settings: a chosen language, so it asks nothing.
        QApplication::setQuitOnLastWindowClosed(false);
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    }

    void init()
    {
        db = matchday::openFreshDb();
        QVERIFY(db);
        HttpEngine::Timing timing;
        timing.timeoutMs = 4000;
        timing.retryDelayMs = 30;
        timing.nextDelayMs = 5;
        HttpEngine::setTiming(timing);
        CycleballEU::setWaitLimitMs(test_templatecycleball::waitLimitMs);
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->start());
        CycleballEU::setServiceRootForTests(server->url(QStringLiteral("/")));
        frontend.federation = QStringLiteral("https://nrw.") + cycleballDomain + QLatin1Char('/');
        frontend.league = QStringLiteral("bl-1");
        frontend.asked.clear();
        previousFrontend = CycleballEU::installFrontend(&frontend);
    }

    void cleanup()
    {
        CycleballEU::installFrontend(previousFrontend);
        HttpEngine::instance()->quit();
        server.reset();
        CycleballEU::setServiceRootForTests(QUrl());
        CycleballEU::setWaitLimitMs(10000);
        HttpEngine::setTiming(HttpEngine::Timing());
        db.reset();
    }

    // Two match days on different dates: a league template with one day
    // per match day, the teams as slots in the order the service lists
    // them, unnamed, opened in the editor and not stored.
    void leagueBecomesTemplateInTheEditor()
    {
        const QByteArray teams = R"([{"name":"Halle"},{"name":"Gera 2"},{"name":"Kelheim"}])";
        server->setAnswer(test_templatecycleball::matchdayPath(1),
                          test_templatecycleball::matchdayAnswer(
                              "2024-03-02T10:00:00",
                              R"({"number":1,"teamA":"Halle","teamB":"Gera 2"},)"
                              R"({"number":2,"teamA":"Kelheim","teamB":"Halle"})",
                              teams));
        server->setAnswer(
            test_templatecycleball::matchdayPath(2),
            test_templatecycleball::matchdayAnswer(
                "2024-04-06T10:00:00", R"({"number":3,"teamA":"Gera 2","teamB":"Kelheim"})", "[]"));

        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(0));
        QVERIFY(listing);
        DialogAnswerer answerer;
        TeskCompetition shown(nullptr, QString());
        bool editorShown = false;
        answerer.handleNext([&](QWidget* widget) {
            auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
            QVERIFY(editor);
            editorShown = true;
            shown = editor->competition();
            QCOMPARE(editor->id(), 0);
            QTimer::singleShot(0, editor, &QWidget::close);
        });
        // The unsaved template asks before it is dropped.
        answerer.answer(QMessageBox::Discard);
        admin.importMenu()->actions().at(test_templatecycleball::ServiceEntry)->trigger();
        QCOMPARE(answerer.pending(), 0);

        QVERIFY(editorShown);
        QCOMPARE(frontend.asked, QStringList({ "federation", "league" }));
        QCOMPARE(shown.state, int(TeskCompetitionListing::Template));
        QVERIFY(shown.name.isEmpty());
        QCOMPARE(test_templatecycleball::pairings(shown),
                 QStringList({ "1.1: 1 1-2", "1.1: 2 3-1", "2.1: 3 2-3" }));
        QVERIFY(!server->requestsFor(test_templatecycleball::matchdayPath(3)).isEmpty());
        QVERIFY(storedCompetitions().isEmpty());
        QCOMPARE(listing->treeWidget()->topLevelItemCount(), 0);
    }

    // Each failure shows one box "Import" with the text of the part that
    // failed; no editor opens and nothing is stored.
    void failedImportTellsWhy_data()
    {
        QTest::addColumn<QString>("federation");
        QTest::addColumn<QString>("league");
        QTest::addColumn<QByteArray>("games");
        QTest::addColumn<QString>("box");

        const QString nrw = QStringLiteral("https://nrw.") + cycleballDomain + QLatin1Char('/');
        const QByteArray game = R"({"number":1,"teamA":"Halle","teamB":"Gera"})";
        // The client's text for a choice given up.
        QTest::newRow("federation choice cancelled") << QString() << "bl-1" << game
                                                     << "Import|manuell abgebrochen";
        QTest::newRow("league choice cancelled") << nrw << QString() << game
                                                 << "Import|manuell abgebrochen";
        // The client's text for a game between teams it does not list.
        QTest::newRow("team not listed")
            << nrw << "bl-1" << QByteArray(R"({"number":1,"teamA":"Halle","teamB":"Erfurt"})")
            << "Import|unable to resolve team";
        // The reader's text: a league without games is no game system.
        QTest::newRow("empty schedule") << nrw << "bl-1" << QByteArray()
                                        << "Import|falsches Dateiformat";
    }

    void failedImportTellsWhy()
    {
        QFETCH(QString, federation);
        QFETCH(QString, league);
        QFETCH(QByteArray, games);
        QFETCH(QString, box);

        server->setAnswer(
            test_templatecycleball::matchdayPath(1),
            test_templatecycleball::matchdayAnswer("2024-03-02T10:00:00", games,
                                                   R"([{"name":"Halle"},{"name":"Gera"}])"));
        frontend.federation = federation;
        frontend.league = league;

        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        admin.importMenu()->actions().at(test_templatecycleball::ServiceEntry)->trigger();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen(), QStringList { box });
        QVERIFY(answerer.unanswered().isEmpty());
        QVERIFY(storedCompetitions().isEmpty());
    }

    // A close request to the main window while a template import waits
    // (for the results page, for the federations of the choice, for a
    // later match day of the league) is the wait's Cancel: the import says
    // so before the window closes, no template opens (a schedule of the
    // days read before would pass for the whole league), and the window
    // closes afterwards.
    void closeDuringTheImportTellsItsEnd_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("held");  // the path whose answer never comes
        QTest::addColumn<QString>("told");
        QTest::newRow("results page") << int(test_templatecycleball::ResultsPageEntry) << "/ergebnisse"
                                      << "Import|Der Abruf von %1 wurde abgebrochen.";
        QTest::newRow("federations for the choice") << int(test_templatecycleball::ServiceEntry) << "/"
                                                    << "Import|manuell abgebrochen";
        QTest::newRow("second match day") << int(test_templatecycleball::ServiceEntry)
                                          << test_templatecycleball::matchdayPath(2)
                                          << "Import|manuell abgebrochen";
    }

    void closeDuringTheImportTellsItsEnd()
    {
        QFETCH(int, entry);
        QFETCH(QString, held);
        QFETCH(QString, told);
        server->setAnswer(QStringLiteral("/"),
                          LoopbackAnswer::ok("<html><body><p>Nordrhein-Westfalen</p>"
                                             "<a href=\"https://nrw.cycleball.eu/\">Zur Seite</a></body></html>",
                                             "text/html; charset=utf-8"));
        server->setAnswer(QStringLiteral("/api/leagues"),
                          LoopbackAnswer::ok("[{\"longName\":\"1. Bundesliga\",\"shortName\":\"bl-1\"}]",
                                             "application/json"));
        server->setAnswer(test_templatecycleball::matchdayPath(1),
                          test_templatecycleball::matchdayAnswer(
                              "2024-03-02T10:00:00", R"({"number":1,"teamA":"Halle","teamB":"Gera"})",
                              R"([{"name":"Halle"},{"name":"Gera"}])"));
        server->setAnswer(held, LoopbackAnswer::stall());
        const QString link = server->url(QStringLiteral("/ergebnisse")).toString();
        told = told.arg(link);
        // The program's windows of the client, whose waits hold the input.
        CycleballFrontend windows;
        CycleballEU::installFrontend(&windows);
        MessageBoxPrompt boxes;
        UserPrompt* before = UserPrompt::install(&boxes);
        const auto restore = qScopeGuard([before, this] {
            UserPrompt::install(before);
            CycleballEU::installFrontend(&frontend);
        });
        QWidget main;
        main.setWindowTitle(QStringLiteral("Tesk"));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        admin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&admin));

        DialogAnswerer answerer;
        // The close goes out while the wait runs: once the choice that
        // waits shows (it may end before a poll of the answerer sees it),
        // else at once.
        bool armed = held != QLatin1String("/");
        if (entry == test_templatecycleball::ResultsPageEntry) {
            answerer.handleNext([link](QWidget* w) {
                auto* dialog = qobject_cast<QInputDialog*>(w);
                QVERIFY(dialog);
                dialog->setTextValue(link);
                dialog->accept();
            });
        } else {
            // The federation's and the league's choice, each left to the
            // close while it reads, else its first entry.
            for (const QString& read : { QStringLiteral("/"), QStringLiteral("/api/leagues") }) {
                const bool waits = read == held;
                answerer.handleNext([waits, &armed](QWidget* w) {
                    if (waits) {
                        armed = true;
                        return;
                    }
                    auto* poll = new QTimer(w);
                    QObject::connect(poll, &QTimer::timeout, w, [poll, w] {
                        for (QPushButton* button : w->findChildren<QPushButton*>()) {
                            if (button->property("url").isValid()) {
                                poll->stop();
                                button->click();
                                return;
                            }
                        }
                    });
                    poll->start(10);
                });
                if (waits)
                    break;
            }
        }
        testsupport::ShownEndNotice notice(answerer, &main, testsupport::ShownEndNotice::TitleAndText);
        testsupport::CloseOnceWaiting hands(&main, [&] { return armed && !server->requestsFor(held).isEmpty(); });
        admin.importMenu()->actions().at(entry)->trigger();
        QVERIFY(hands.closed());
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.unanswered().isEmpty());
        QCOMPARE(notice.shown(), QStringList{ told });
        QVERIFY(notice.withTheWindow());
        QTRY_VERIFY(!main.isVisible());
        QVERIFY(storedCompetitions().isEmpty());
    }

    // A league key from the service with markup is shown as the text it is.
    void leagueKeyWithMarkupIsShownAsText()
    {
        frontend.league = QStringLiteral("<b>bl</b><img src=\"x.png\">");
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        bool plain = false;
        answerer.handleNext([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            QVERIFY2(box->text().contains(frontend.league), qPrintable(box->text()));
            plain = box->textFormat() == Qt::PlainText
                || (box->textFormat() == Qt::AutoText && !Qt::mightBeRichText(box->text()));
            box->accept();
        });
        admin.importMenu()->actions().at(test_templatecycleball::ServiceEntry)->trigger();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(plain);
        QVERIFY(server->requests().isEmpty());
        QVERIFY(storedCompetitions().isEmpty());
    }

    // A service that answers no match day at all: the client's error text,
    // not the reader's, since nothing was read.
    void unreachableLeagueShowsTheClientsError()
    {
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        admin.importMenu()->actions().at(test_templatecycleball::ServiceEntry)->trigger();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        const QString text = answerer.seen().first();
        QVERIFY2(text.startsWith(QStringLiteral("Import|")), qPrintable(text));
        QVERIFY2(text.size() > int(qstrlen("Import|")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("falsches Dateiformat")), qPrintable(text));
        QVERIFY(!server->requestsFor(test_templatecycleball::matchdayPath(1)).isEmpty());
        QVERIFY(storedCompetitions().isEmpty());
    }

    // The main window gives every client its windows while it lives, and
    // takes them back when it closes.
    void mainWindowInstallsTheClientsWindows()
    {
        CycleballEU::installFrontend(nullptr);
        {
            TeskApplication window;
            CycleballEU::Frontend* installed = CycleballEU::installFrontend(nullptr);
            QVERIFY(dynamic_cast<CycleballFrontend*>(installed));
            CycleballEU::installFrontend(installed);
        }
        QVERIFY(!CycleballEU::installFrontend(nullptr));
    }

private:
    QList<TeskCompetitionHeader> storedCompetitions()
    {
        QList<TeskCompetitionHeader> all;
        db->getCompetitions(all);
        return all;
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestTemplateCycleball>(argc, argv);
}

#include "test_templatecycleball.moc"
