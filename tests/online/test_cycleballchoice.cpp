/*
 * Tests the dialog that offers federations and leagues from an online service, the reader that
 * takes federation links from a start page, and the window shown while data load. Each test runs
 * against a loopback HTTP server whose answers it sets. init points the client at that server,
 * shortens the engine's timings and installs the test's frontend. cleanup puts every one of these
 * back. A dialog test registers a handler with DialogAnswerer before the client call that opens
 * the modal dialog; whenSettled polls that dialog until its waiting text gives way to choices or a
 * failure, then hands it over.
 */
#include "testmain.h"
#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "loopbackproxy.h"
#include "testpaths.h"

#include "widgets/settingsstore.h"
#include "online/cycleballeu.h"
#include "online/competitionpage.h"
#include "online/cycleballpagereader.h"
#include "online/httpengine.h"
#include "online/ui/cycleballdialog.h"
#include "online/ui/cycleballfrontend.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QWindow>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>
#include <functional>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;

namespace test_cycleballchoice {

// Long enough for a loaded machine to answer from the loopback server.
const int normalWaitMs = 8000;
// A stalled answer is given up after this long.
const int shortWaitMs = 1500;

// The error text the client reports after a Cancel; cancel and waitOwnsTheUserInput compare
// errorText() with it word for word.
const QString cancelled = QStringLiteral("manuell abgebrochen");

// Wraps a body as a 200 answer typed as UTF-8 HTML, the form in which the federation start page is
// served.
LoopbackAnswer html(const QByteArray& body)
{
    return LoopbackAnswer::ok(body, "text/html; charset=utf-8");
}

// Wraps a body as a 200 JSON answer, as the league lists come; json(QByteArray()) is the empty 200
// answer of answerThatIsNoListIsTold.
LoopbackAnswer json(const QByteArray& body)
{
    return LoopbackAnswer::ok(body, "application/json");
}

// Plain literals: the meta-object compiler misreads "//" in raw strings.
const QByteArray startPage =
    "<html><body>\n"
    "<h1>Willkommen</h1>\n"
    "<p>Nordrhein-Westfalen</p><a href=\"https://nrw.cycleball.eu/nrw/\">Zur Seite</a>\n"
    "<p>Elsewhere</p><a href=\"https://example.org/cycleball.eu/\">Fremd</a>\n"
    "<p>Bayern &amp; Co</p><a href=\"https://by.cycleball.eu/by\">Zur Seite</a>\n"
    "</body></html>";

// Two leagues. The second long name holds markup and an ampersand, which the dialog must show as
// written: its button text becomes "<b>Pokal</b> && Co" and its value is "pokal".
const QByteArray leaguePage = "[{\"longName\":\"1. Bundesliga\",\"shortName\":\"bl-1\"},"
                              "{\"longName\":\"<b>Pokal</b> & Co\",\"shortName\":\"pokal\"}]";

// The choice buttons of the dialog (the Abort button carries no value).
QList<QPushButton*> choiceButtons(QWidget* dialog)
{
    // Only buttons that carry a "url" property count, so the Abort button is never returned here.
    QList<QPushButton*> buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->property("url").isValid())
            buttons << button;
    return buttons;
}

QStringList describeChoices(QWidget* dialog)
{
    QStringList choices;
    // Each entry has the "text|url" form that setChoices takes, so tests compare against choice
    // lists directly; a button text with a doubled ampersand stays doubled here.
    for (QPushButton* button : choiceButtons(dialog))
        choices << button->text() + QLatin1Char('|') + button->property("url").toString();
    return choices;
}

QString labelText(QWidget* dialog)
{
    // The dialog's message is read from the first QLabel that findChild returns; without any label
    // the result is an empty string.
    QLabel* label = dialog->findChild<QLabel*>();
    return label ? label->text() : QString();
}

// The dialog has left its waiting text: it shows choices or a failure.
bool settled(QWidget* dialog)
{
    // Under a waiting text the dialog counts as settled only once choice buttons exist. For
    // example, while the federations are still being read, the label shows the first waiting text
    // and no button carries a url, so false is returned and the poll tries again.
    const QString text = labelText(dialog);
    // The waiting texts, in the language the test runs in.
    for (const char* waiting : { "Einen Moment bitte, es werden die möglichen Verbände ermittelt ...",
                                 "Einen Moment bitte, es werden die möglichen Ligen/Turniere ermittelt ..." })
        if (text == QCoreApplication::translate("CycleballEU", waiting))
            return !choiceButtons(dialog).isEmpty();
    // Any other text, whether the choice prompt or a failure message, counts as settled.
    return true;
}

// Hands the next modal dialog to action once it has settled.
void whenSettled(DialogAnswerer& answerer, std::function<void(QWidget*)> action)
{
    // The handler runs when DialogAnswerer meets the next modal dialog, which may be before its
    // content is read; that is why the dialog is polled instead of acted on at once.
    answerer.handleNext([action](QWidget* dialog) {
        // Parented to the dialog, the timer is deleted with it, so no poll outlives a dialog that
        // has been rejected or accepted and destroyed.
        auto* poll = new QTimer(dialog);
        // The dialog is the connection's context object, so the slot is dropped when the dialog is
        // destroyed.
        QObject::connect(poll, &QTimer::timeout, dialog, [poll, dialog, action] {
            if (!settled(dialog))
                return;
            // Stopping before the action makes it run once, even if the action spins an event loop
            // or the dialog stays alive for a moment after reject.
            poll->stop();
            action(dialog);
        });
        // Polls every 10 ms. A dialog that never settles is never handed to the action, so callers
        // that stall the server use handleNext directly.
        poll->start(10);
    });
}

void clickChoice(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : choiceButtons(dialog))
        if (button->text() == text) {
            // Returns after the first match, so with duplicate texts the first button in
            // findChildren order is clicked.
            button->click();
            return;
        }
    // Logs the offered choices so that a wrong text shows up in the test output.
    qWarning() << "no choice" << text << "in" << describeChoices(dialog);
    // Rejecting ends the modal dialog, so the client call returns and the test's comparisons fail
    // instead of the test hanging.
    static_cast<QDialog*>(dialog)->reject();
}

} // namespace test_cycleballchoice

// Each slot tests one behaviour of the choice dialog, the page reader or the wait window. The
// three enums feed the data-driven rows, and the fields hold the per-test server and the frontend
// that init installs.
class TestCycleballChoice : public QObject
{
    Q_OBJECT

public:
    // Selects which read a row exercises: the federation list at "/" or the league list at
    // "/api/leagues".
    enum class Stage { Federation, League };
    // Q_ENUM lets QFETCH carry Stage and lets cancel_data turn a value into its name for the row
    // title, e.g. "Federation, WhileWaiting".
    Q_ENUM(Stage)
    enum class Cancel { WhileWaiting, AfterChoices, ClosingTheWindow };
    // The three ways a row cancels: Abort while the server stalls, Abort once choices show, or
    // closing the dialog window.
    Q_ENUM(Cancel)
    // How a wait of the client ends.
    enum class End { Answered, GivenUp, Cancelled, ClientDeleted };
    Q_ENUM(End)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridFillsColumnsTopToBottom_data();
    void gridFillsColumnsTopToBottom();
    void choiceShowsFirstPartAndStandsForLast();

    void startPageLinksOnlyIntoTheServiceDomain_data();
    void startPageLinksOnlyIntoTheServiceDomain();
    void startPageLabels_data();
    void startPageLabels();

    void testChoiceOnlyForDevelopers_data();
    void testChoiceOnlyForDevelopers();
    void choicesReachTheClient();
    void answerThatIsNoListIsTold_data();
    void answerThatIsNoListIsTold();
    void failureShowsItsReasonWhole_data();
    void failureShowsItsReasonWhole();
    void cancel_data();
    void cancel();
    void waitOwnsTheUserInput_data();
    void waitOwnsTheUserInput();
    void endedWaitLeavesTheInputFree_data();
    void endedWaitLeavesTheInputFree();
    void returnInTheWaitWindowEndsNothing();
    void waitWindowOpensOverTheOwnersWindow_data();
    void waitWindowOpensOverTheOwnersWindow();
    void silentProxyIsNamed();
    void windowStaysWithinTheScreen();

private:
    // A new server for each test, so set answers and recorded requests never carry over between
    // rows.
    std::unique_ptr<LoopbackHttpServer> m_server;
    // Installed in init as the client's frontend; tests read its waitWindow() to check the waiting
    // window.
    CycleballFrontend m_frontend;
    // The frontend that was installed before init, put back in cleanup.
    CycleballEU::Frontend* m_previous = nullptr;
};

void TestCycleballChoice::initTestCase()
{
    // The program's settings store, in the test's own HOME.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    // The two names decide where the settings store lives; they are set once here, before init
    // first writes the developer setting.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
}

void TestCycleballChoice::init()
{
    // Short engine timings keep every row quick. Tests that need long waits copy
    // HttpEngine::timing() and raise only timeoutMs, so the other fields stay as set here.
    HttpEngine::Timing timing;
    timing.timeoutMs = 4000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    HttpEngine::setTiming(timing);
    // The client waits at most normalWaitMs (8000 ms) for an answer; rows that stall the server
    // raise or lower it themselves.
    CycleballEU::setWaitLimitMs(test_cycleballchoice::normalWaitMs);
    m_server = std::make_unique<LoopbackHttpServer>();
    // A QVERIFY failing in init fails the current test row before its body runs.
    QVERIFY(m_server->start());
    // From here on, every request the client makes goes to the loopback server, with "/" as the
    // service root.
    CycleballEU::setServiceRootForTests(m_server->url(QStringLiteral("/")));
    // installFrontend returns the frontend it replaces, kept so cleanup can restore it.
    m_previous = CycleballEU::installFrontend(&m_frontend);
    // Each test starts as a plain user; testChoiceOnlyForDevelopers writes the flag itself.
    QVERIFY(SettingsStore::write(QLatin1String(CycleballFrontend::developerSettingKey), false));
}

// Undoes init, so later tests see the shared engine, wait limit, service root and frontend as
// before: the wait limit goes back to 10000 ms and the timing to a default-built Timing.
void TestCycleballChoice::cleanup()
{
    // The frontend goes back first, before the engine stops and the server it talks to is
    // destroyed.
    CycleballEU::installFrontend(m_previous);
    HttpEngine::instance()->quit();
    m_server.reset();
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
    HttpEngine::setTiming(HttpEngine::Timing());
}

void TestCycleballChoice::gridFillsColumnsTopToBottom_data()
{
    QTest::addColumn<int>("choices");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    // Row counts follow the dialog's own rule; the test checks only the layout they imply. With 31
    // choices in 10 rows, items 0 to 9 fill column 0 and item 30 lands at row 0, column 3.
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("10 in one column") << 10 << 10 << 1;
    QTest::newRow("11") << 11 << 6 << 2;
    QTest::newRow("30") << 30 << 15 << 2;
    QTest::newRow("31") << 31 << 10 << 4;
    QTest::newRow("32") << 32 << 6 << 6;
}

void TestCycleballChoice::gridFillsColumnsTopToBottom()
{
    QFETCH(int, choices);
    QFETCH(int, rows);
    QFETCH(int, columns);

    QStringList list;
    // Choices are numbered, so each cell can be matched with its text and its value.
    for (int i = 0; i < choices; ++i)
        list << QStringLiteral("Wahl %1|wert-%1").arg(i);
    CycleballDialog dialog;
    dialog.setChoices(list);

    QGridLayout* grid = dialog.findChild<QGridLayout*>();
    QVERIFY(grid);
    for (int i = 0; i < choices; ++i) {
        // Columns fill top to bottom: item i sits at row i % rows, column i / rows. With 11
        // choices in 6 rows, item 7 is at row 1, column 1.
        QLayoutItem* item = grid->itemAtPosition(i % rows, i / rows);
        QVERIFY2(item && item->widget(), qPrintable(QString::number(i)));
        auto* button = qobject_cast<QPushButton*>(item->widget());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Wahl %1").arg(i));
        QCOMPARE(button->property("url").toString(), QStringLiteral("wert-%1").arg(i));
    }
    // Nothing lies beyond the last row or column: positions (rows, 0) and (0, columns) stay empty.
    QVERIFY(!grid->itemAtPosition(rows, 0));
    QVERIFY(!grid->itemAtPosition(0, columns));
    // Once choices are set, the label asks the user to choose.
    QVERIFY(test_cycleballchoice::labelText(&dialog).contains(QStringLiteral("Bitte wählen Sie aus.")));
}

void TestCycleballChoice::choiceShowsFirstPartAndStandsForLast()
{
    CycleballDialog dialog;
    // Four entries: an ordinary one, one without a separator, one with two separators and one with
    // an ampersand.
    dialog.setChoices({ "Alpha|a", "kein Trenner", "Eins|Zwei|drei", "A & B|ab" });
    QGridLayout* grid = dialog.findChild<QGridLayout*>();
    QVERIFY(grid);

    // The entry without a "|" gets no button, yet its place stays empty rather than being taken by
    // the next entry, which still sits at row 2.
    QVERIFY(!grid->itemAtPosition(1, 0));
    auto* three = qobject_cast<QPushButton*>(grid->itemAtPosition(2, 0)->widget());
    // The button shows the part before the first "|", and its value is the part after the last;
    // the middle part "Zwei" is used for neither.
    QCOMPARE(three->text(), QStringLiteral("Eins"));
    // A service text with "&" shows the "&" instead of marking a shortcut.
    auto* ampersand = qobject_cast<QPushButton*>(grid->itemAtPosition(3, 0)->widget());
    QCOMPARE(ampersand->text(), QStringLiteral("A && B"));

    // The dialog is shown, so the click ends it with a result, and value() then returns the chosen
    // entry's last part.
    dialog.show();
    three->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.value(), QStringLiteral("drei"));
}

void TestCycleballChoice::startPageLinksOnlyIntoTheServiceDomain_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");  // empty: refused

    // An accepted address is normalised: the host is lower-cased and the path gets a trailing
    // slash, as the rows below show.
    QTest::newRow("federation host") << "https://nrw.cycleball.eu/" << "https://nrw.cycleball.eu/";
    QTest::newRow("the domain itself") << "https://cycleball.eu" << "https://cycleball.eu/";
    QTest::newRow("path gets its slash")
        << "https://NRW.Cycleball.EU/liga" << "https://nrw.cycleball.eu/liga/";
    // Only https links on the default port, without a query, whose host is the service domain or
    // one of its subdomains, are accepted.
    QTest::newRow("plain http") << "http://nrw.cycleball.eu/" << "";
    QTest::newRow("domain as a suffix of a word") << "https://evilcycleball.eu/" << "";
    QTest::newRow("domain in front of another") << "https://cycleball.eu.evil.com/" << "";
    QTest::newRow("domain in the path") << "https://evil.com/cycleball.eu/" << "";
    QTest::newRow("domain in the query") << "https://evil.com/?next=nrw.cycleball.eu" << "";
    QTest::newRow("domain as user name") << "https://cycleball.eu@evil.com/" << "";
    QTest::newRow("other port") << "https://nrw.cycleball.eu:8443/" << "";
    QTest::newRow("with query") << "https://nrw.cycleball.eu/?a=1" << "";
    QTest::newRow("relative") << "nrw.cycleball.eu/" << "";
    QTest::newRow("scheme-relative") << "//nrw.cycleball.eu/" << "";
    QTest::newRow("script") << "javascript:alert('https://nrw.cycleball.eu/')" << "";
    QTest::newRow("local file") << "file:///nrw.cycleball.eu/" << "";
}

void TestCycleballChoice::startPageLinksOnlyIntoTheServiceDomain()
{
    QFETCH(QString, link);
    QFETCH(QString, address);

    // toHtmlEscaped keeps the quotes of the script row inside the href attribute, so every row
    // reaches the reader as one well-formed link.
    const QString page = QStringLiteral("<p>Landesverband</p><a href=\"%1\">Zur Seite</a>")
                             .arg(link.toHtmlEscaped());
    // An empty address column means the link is refused and no choice is expected.
    const QStringList expected =
        address.isEmpty() ? QStringList() : QStringList{ QStringLiteral("Landesverband|") + address };
    QCOMPARE(CycleballPageReader::federationChoices(page), expected);
}

void TestCycleballChoice::startPageLabels_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("choices");

    QTest::newRow("short texts never label, link before any label")
        << "<p>NRW</p><a href=\"https://nrw.cycleball.eu/\">Verband</a>"
        << QStringList{ "|https://nrw.cycleball.eu/" };
    QTest::newRow("two links after one text")
        << "<p>Bayern</p><a href=\"https://a.cycleball.eu/\">Liga</a>"
           "<a href=\"https://b.cycleball.eu/\">Pokal</a>"
        << QStringList{ "Bayern|https://a.cycleball.eu/", "Bayern|https://b.cycleball.eu/" };
    QTest::newRow("the text before the link, not the link's own")
        << "<p>Hessen</p><p>abc <a href=\"https://he.cycleball.eu/\">Hier klicken</a></p>"
           "<p>Sachsen</p><a href=\"https://sn.cycleball.eu/\">Hier klicken</a>"
        << QStringList{ "Hessen|https://he.cycleball.eu/", "Sachsen|https://sn.cycleball.eu/" };
    QTest::newRow("inside a table")
        << "<table><tr><td>Thüringen</td><td><a href=\"https://th.cycleball.eu/\">x</a></td></tr>"
           "</table>"
        << QStringList{ "Thüringen|https://th.cycleball.eu/" };
    QTest::newRow("no links") << "<p>Willkommen</p>" << QStringList();
    // maxPageDepth from the test support bounds the nesting: one div more than it drops the page's
    // choices even though the link comes before the nesting, while exactly that many keeps them.
    QTest::newRow("nested beyond the bounds of a page")
        << "<p>Bayern</p><a href=\"https://a.cycleball.eu/\">Liga</a>"
               + QStringLiteral("<div>").repeated(maxPageDepth + 1)
        << QStringList();
    QTest::newRow("nested up to the bounds of a page")
        << "<p>Bayern</p><a href=\"https://a.cycleball.eu/\">Liga</a>"
               + QStringLiteral("<div>").repeated(maxPageDepth)
        << QStringList{ "Bayern|https://a.cycleball.eu/" };
}

void TestCycleballChoice::startPageLabels()
{
    QFETCH(QString, page);
    QFETCH(QStringList, choices);

    QCOMPARE(CycleballPageReader::federationChoices(page), choices);
}

void TestCycleballChoice::testChoiceOnlyForDevelopers_data()
{
    QTest::addColumn<bool>("developer");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("choices");

    // The page's "&amp;" becomes "&" and then "&&" on the button; the /by link gains its slash;
    // the link outside the service domain is dropped.
    const QStringList federations{ "Nordrhein-Westfalen|https://nrw.cycleball.eu/nrw/",
                                   "Bayern && Co|https://by.cycleball.eu/by/" };
    QTest::newRow("user") << false << test_cycleballchoice::startPage << federations;
    // Developers get one extra choice for the development host after the federations found on the
    // page.
    QTest::newRow("developer")
        << true << test_cycleballchoice::startPage << (federations + QStringList{ "TEST|https://dev.cycleball.eu/" });
    // Without federations on the page no choice is offered, the development one included, and the
    // dialog shows a failure text instead.
    QTest::newRow("developer, no federation found")
        << true << QByteArray("<p>Wartungsarbeiten</p>") << QStringList();
}

void TestCycleballChoice::testChoiceOnlyForDevelopers()
{
    QFETCH(bool, developer);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, choices);

    // Overrides the plain-user flag that init wrote.
    QVERIFY(SettingsStore::write(QLatin1String(CycleballFrontend::developerSettingKey), developer));
    m_server->setAnswer(QStringLiteral("/"), test_cycleballchoice::html(page));
    DialogAnswerer answerer;
    QStringList shown;
    QString text;
    // Registered before the client is built: federationUrl() below opens the dialog modally and
    // returns only after this handler has rejected it.
    test_cycleballchoice::whenSettled(answerer, [&](QWidget* dialog) {
        shown = test_cycleballchoice::describeChoices(dialog);
        text = test_cycleballchoice::labelText(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    CycleballEU client;
    // The dialog was rejected, so no federation is set.
    QVERIFY(client.federationUrl().isEmpty());

    QCOMPARE(shown, choices);
    if (choices.isEmpty())
        QVERIFY2(text.startsWith(QStringLiteral("Es konnten keine Verbände ermittelt werden!")),
                 qPrintable(text));
    // The development host is an address the client takes.
    QVERIFY(client.setBaseUrl(CycleballEU::developmentUrl()));
}

void TestCycleballChoice::choicesReachTheClient()
{
    // The start page links to the federation at "/nrw/", so after that choice the league list is
    // asked at "/nrw/api/leagues".
    m_server->setAnswer(QStringLiteral("/"), test_cycleballchoice::html(test_cycleballchoice::startPage));
    m_server->setAnswer(QStringLiteral("/nrw/api/leagues"), test_cycleballchoice::json(test_cycleballchoice::leaguePage));
    DialogAnswerer answerer;
    CycleballEU client;

    // The first dialog offers the federations; choosing one sets the client's base address.
    test_cycleballchoice::whenSettled(answerer, [](QWidget* dialog) { test_cycleballchoice::clickChoice(dialog, "Nordrhein-Westfalen"); });
    QVERIFY(!client.federationUrl().isEmpty());
    // The chosen federation's address, sent to the test's server.
    QCOMPARE(client.baseUrl().path(), QStringLiteral("/nrw/"));

    QStringList leagues;
    // The second dialog, opened by selectCompetition, offers the leagues from leaguePage.
    test_cycleballchoice::whenSettled(answerer, [&leagues](QWidget* dialog) {
        leagues = test_cycleballchoice::describeChoices(dialog);
        test_cycleballchoice::clickChoice(dialog, "<b>Pokal</b> && Co");
    });
    QVERIFY(client.selectCompetition());
    // The chosen league is stored by its short name, the value behind the button.
    QCOMPARE(client.selectedLeague(), QStringLiteral("pokal"));
    QCOMPARE(leagues, QStringList({ "1. Bundesliga|bl-1", "<b>Pokal</b> && Co|pokal" }));
    // The league list was requested exactly once, with no retry.
    QCOMPARE(m_server->requestsFor(QStringLiteral("/nrw/api/leagues")).size(), 1);
    // The wait window stayed hidden behind the dialog's own waiting text.
    QVERIFY(!m_frontend.waitWindow() || !m_frontend.waitWindow()->isVisible());
    // Every dialog the test expected was opened and answered.
    QVERIFY(answerer.unanswered().isEmpty());
}

void TestCycleballChoice::answerThatIsNoListIsTold_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QString>("expected");  // the dialog's whole text

    const LoopbackAnswer signIn = test_cycleballchoice::html(
        "<html><body><h1>Willkommen im WLAN</h1><p>Bitte melden Sie sich an.</p>"
        "<a href=\"https://login.example.org/\">Anmelden</a></body></html>");
    const LoopbackAnswer empty = test_cycleballchoice::json(QByteArray());
    // rawBytes sends the bytes as given: a bare 204 status line with no headers and no body.
    const LoopbackAnswer noContent = LoopbackAnswer::rawBytes("HTTP/1.1 204 No Content\r\n\r\n");
    const QString none = QStringLiteral("Es konnten keine Verbände ermittelt werden!<p>127.0.0.1 hat "
                                        "keine Liste der Verbände geschickt, sondern ");
    const QString later = QStringLiteral(" Bitte später noch einmal versuchen.");
    const QString login = QStringLiteral(" Bitte prüfen, ob das Netz zuerst eine Anmeldung im Browser "
                                         "verlangt (etwa das WLAN eines Hotels oder einer Halle), und es "
                                         "dann noch einmal versuchen.");
    // An HTML page at the federation stage is told as a page without federations, with the sign-in
    // hint; at the league stage the same page is told as a web page.
    QTest::newRow("federations, HTML 200") << false << Stage::Federation << signIn
                                           << none + "eine Seite ohne Verbände." + login;
    QTest::newRow("federations, empty 200") << false << Stage::Federation << empty
                                            << none + "eine leere Antwort." + later;
    QTest::newRow("federations, 204") << false << Stage::Federation << noContent
                                      << none + "eine leere Antwort." + later;
    QTest::newRow("federations, {}") << false << Stage::Federation << test_cycleballchoice::json("{}")
                                     << none + "Daten in einer anderen Form." + later;
    // The English row needs the translation file, which is loaded in the test body.
    QTest::newRow("federations, 204, English")
        << true << Stage::Federation << noContent
        << "No federations could be determined!<p>127.0.0.1 did not send a list of federations but an "
           "empty answer. Please try again later.";
    const QString noLeague = QStringLiteral("Es konnten keine Ligen/Turniere ermittelt werden!<p>127.0.0.1 "
                                            "hat keine Liste der Ligen und Turniere geschickt, sondern ");
    QTest::newRow("leagues, {}") << false << Stage::League << test_cycleballchoice::json("{}")
                                 << noLeague + "Daten in einer anderen Form." + later;
    QTest::newRow("leagues, HTML 200") << false << Stage::League << signIn
                                       << noLeague + "eine Webseite." + login;
    QTest::newRow("leagues, 204") << false << Stage::League << noContent
                                  << noLeague + "eine leere Antwort." + later;
}

// The choice dialog tells an answer that holds no choices - a network's
// sign-in page, an empty answer, JSON of another form - as what it is,
// with what to do, in the user's language.
void TestCycleballChoice::answerThatIsNoListIsTold()
{
    QFETCH(bool, english);
    QFETCH(Stage, stage);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QString, expected);

    QTranslator translator;
    if (english) {
        // A missing or unreadable translation file fails the row instead of letting it compare
        // German text with English.
        QVERIFY(translator.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // The guard removes the translator on every exit, also when a QVERIFY returns early, so later
    // rows run in German again.
    const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    // The league stage is answered at "/api/leagues", where the league list is asked after
    // setFederation below.
    m_server->setAnswer(stage == Stage::Federation ? QStringLiteral("/") : QStringLiteral("/api/leagues"),
                        answer);
    DialogAnswerer answerer;
    QString text;
    test_cycleballchoice::whenSettled(answerer, [&text](QWidget* dialog) {
        text = test_cycleballchoice::labelText(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    CycleballEU client;
    if (stage == Stage::Federation) {
        QVERIFY(client.federationUrl().isEmpty());
    } else {
        // setFederation sets the federation without a dialog; the league read then fails and its
        // dialog shows the failure.
        QVERIFY(client.setFederation(QStringLiteral("de")));
        QVERIFY(!client.selectCompetition());
    }
    QCOMPARE(text, expected);
}

void TestCycleballChoice::failureShowsItsReasonWhole_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reasonEnd");
    QTest::newRow("German") << false << QStringLiteral("stimmen nicht.");
    QTest::newRow("English") << true << QStringLiteral("is wrong.");
}

// A proxy that refuses the password: the dialog names it, whole, without
// the user resizing the window.
void TestCycleballChoice::failureShowsItsReasonWhole()
{
    QFETCH(bool, english);
    QFETCH(QString, reasonEnd);

    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    // A loopback proxy that checks credentials; the environment hands the client other credentials
    // than the proxy wants, so the proxy refuses.
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    proxy.credentials = "office:Pr0xy-7";
    qputenv("http_proxy", proxy.address("office:guess"));
    // The proxy variable is removed on every exit, so later tests connect directly again.
    const auto unset = qScopeGuard([] { qunsetenv("http_proxy"); });

    DialogAnswerer answerer;
    QString text;
    QRect window;
    QRect label;
    int labelNeeds = -1;
    test_cycleballchoice::whenSettled(answerer, [&](QWidget* dialog) {
        QLabel* shown = dialog->findChild<QLabel*>();
        // Where the window's layout puts the label, as the next paint does.
        dialog->layout()->activate();
        text = shown->text();
        window = dialog->rect();
        label = shown->geometry();
        // heightForWidth at the label's current width gives the height its wrapped lines need.
        labelNeeds = shown->heightForWidth(shown->width());
        static_cast<QDialog*>(dialog)->reject();
    });
    CycleballEU client;
    QVERIFY(client.federationUrl().isEmpty());

    QVERIFY2(text.endsWith(reasonEnd) && text.contains(QStringLiteral("127.0.0.1:%1").arg(proxy.serverPort())),
             qPrintable(text));
    // The label's whole geometry must lie within the window, so no part of the reason is cut off.
    QVERIFY2(window.contains(label), qPrintable(QStringLiteral("label %1x%2 in window %3x%4")
                                                    .arg(label.width()).arg(label.height())
                                                    .arg(window.width()).arg(window.height())));
    // Every line of the wrapped text has its room.
    QVERIFY2(label.height() >= labelNeeds,
             qPrintable(QStringLiteral("label %1 high, needs %2").arg(label.height()).arg(labelNeeds)));
    // The proxy refused, so no request reached the test server.
    QVERIFY(m_server->requests().isEmpty());
}

void TestCycleballChoice::cancel_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<Cancel>("when");

    // Two stages times three ways of cancelling gives six rows.
    for (Stage stage : { Stage::Federation, Stage::League })
        for (Cancel when : { Cancel::WhileWaiting, Cancel::AfterChoices, Cancel::ClosingTheWindow })
            QTest::newRow(qPrintable(QStringLiteral("%1, %2")
                                         .arg(QVariant::fromValue(stage).toString(),
                                              QVariant::fromValue(when).toString())))
                << stage << when;
}

void TestCycleballChoice::cancel()
{
    QFETCH(Stage, stage);
    QFETCH(Cancel, when);

    const QString path = stage == Stage::Federation ? QStringLiteral("/") : QStringLiteral("/api/leagues");
    // A Cancel while waiting ends the read at once: neither the client nor
    // the engine waits on for the server that never answers.
    bool stillWaiting = false;
    // The timer can fire only while an event loop runs, so if it fires, the client's wait went on
    // 60 seconds after the Cancel.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &guard, [&stillWaiting] { stillWaiting = true; });
    if (when == Cancel::WhileWaiting) {
        // Limits of 240 seconds make sure only the Cancel can end the wait before the 60-second
        // guard.
        CycleballEU::setWaitLimitMs(240000);
        HttpEngine::Timing timing = HttpEngine::timing();
        timing.timeoutMs = 240000;
        HttpEngine::setTiming(timing);
        // The server takes the request and never answers.
        m_server->setAnswer(path, LoopbackAnswer::stall());
    } else {
        m_server->setAnswer(path, stage == Stage::Federation ? test_cycleballchoice::html(test_cycleballchoice::startPage) : test_cycleballchoice::json(test_cycleballchoice::leaguePage));
    }
    DialogAnswerer answerer;
    const auto abort = [when, &guard](QWidget* dialog) {
        // Far shorter than the waits above, far longer than any machine
        // needs to end a cancelled read.
        guard.start(60000);
        if (when == Cancel::ClosingTheWindow) {
            dialog->close();
            return;
        }
        // Clicks each button without a url, which in this dialog is only Abort.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (!button->property("url").isValid())
                button->click();
    };
    // While the server stalls the dialog never settles, so Abort is clicked as soon as the dialog
    // appears.
    if (when == Cancel::WhileWaiting)
        answerer.handleNext(abort);
    else
        test_cycleballchoice::whenSettled(answerer, [abort](QWidget* dialog) {
            // For the other two ways the choices must be on screen before the Cancel.
            QVERIFY(!test_cycleballchoice::choiceButtons(dialog).isEmpty());
            abort(dialog);
        });

    CycleballEU client;
    if (stage == Stage::Federation) {
        QVERIFY(client.federationUrl().isEmpty());
    } else {
        QVERIFY(client.setFederation(QStringLiteral("nrw")));
        QVERIFY(!client.selectCompetition());
        // A cancelled league choice leaves no league selected.
        QVERIFY(client.selectedLeague().isEmpty());
    }
    QCOMPARE(client.errorText(), test_cycleballchoice::cancelled);
    QVERIFY(answerer.unanswered().isEmpty());
    QVERIFY2(!stillWaiting, "the read went on waiting after the Cancel");
    // Sent once at most (the Cancel may come before the request reached
    // the server), never again; the engine has let it go.
    QVERIFY(m_server->requestsFor(path).size() <= 1);
    // The engine must let go of the dropped request; QTRY polls for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), 20000);
}

void TestCycleballChoice::waitOwnsTheUserInput_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::newRow("federations") << Stage::Federation;
    QTest::newRow("leagues") << Stage::League;
}

// While the choices are read, the user's hands reach only the choice
// window: a click on another window is not acted on, and a close request
// to it is the read's Cancel; the window closes once the read is over.
void TestCycleballChoice::waitOwnsTheUserInput()
{
    QFETCH(Stage, stage);
    const QString path = stage == Stage::Federation ? QStringLiteral("/") : QStringLiteral("/api/leagues");
    // Long limits and a stalled answer make the read run until something in the test ends it.
    CycleballEU::setWaitLimitMs(240000);
    HttpEngine::Timing timing = HttpEngine::timing();
    timing.timeoutMs = 240000;
    HttpEngine::setTiming(timing);
    m_server->setAnswer(path, LoopbackAnswer::stall());

    QWidget other;
    // A button in another window; any click that gets through is counted.
    auto* button = new QPushButton(QStringLiteral("Spieltag"), &other);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    DialogAnswerer answerer;
    // While the read waits, the handler clicks into the other window and then asks that window to
    // close.
    answerer.handleNext([button, &other](QWidget*) {
        QTest::mouseClick(button, Qt::LeftButton);
        other.close();
    });
    CycleballEU client;
    if (stage == Stage::Federation) {
        QVERIFY(client.federationUrl().isEmpty());
    } else {
        QVERIFY(client.setFederation(QStringLiteral("nrw")));
        QVERIFY(!client.selectCompetition());
    }
    QCOMPARE(client.errorText(), test_cycleballchoice::cancelled);
    QVERIFY(answerer.unanswered().isEmpty());
    // The click was held back while the read ran.
    QCOMPARE(clicks, 0);
    // QTRY, since the other window closes only after the read has ended.
    QTRY_VERIFY(!other.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), 20000);
}

void TestCycleballChoice::endedWaitLeavesTheInputFree_data()
{
    QTest::addColumn<End>("end");
    QTest::newRow("answered") << End::Answered;
    QTest::newRow("given up") << End::GivenUp;
    QTest::newRow("cancelled") << End::Cancelled;
    QTest::newRow("client deleted") << End::ClientDeleted;
}

// A wait of the client holds the user's input to other windows while it
// runs, and lets go when it ends, however it ends: keys typed afterwards
// into the competition's window arrive.
void TestCycleballChoice::endedWaitLeavesTheInputFree()
{
    QFETCH(End, end);
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1");
    // A held answer waits at the server until releaseHeld, so the key press comes during the wait.
    LoopbackAnswer answer = test_cycleballchoice::json("{\"games\":[]}");
    answer.held = true;
    if (end == End::GivenUp) {
        // The client gives up after 1500 ms, long before the engine's 240-second timeout.
        CycleballEU::setWaitLimitMs(test_cycleballchoice::shortWaitMs);
        HttpEngine::Timing timing = HttpEngine::timing();
        timing.timeoutMs = 240000;
        HttpEngine::setTiming(timing);
        answer = LoopbackAnswer::stall();
    } else if (end == End::Cancelled || end == End::ClientDeleted) {
        // Ended by the user's Cancel or with its client, long before the
        // limit.
        CycleballEU::setWaitLimitMs(240000);
        // The stall lasts until the Cancel or the client's deletion ends the wait.
        answer = LoopbackAnswer::stall();
    }
    m_server->setAnswer(path, answer);

    QWidget competition;
    auto* edit = new QLineEdit(&competition);
    competition.show();
    QVERIFY(QTest::qWaitForWindowExposed(&competition));
    // QPointer turns null when the client is deleted inside its own wait, which the check below
    // reads.
    QPointer<CycleballEU> client = new CycleballEU;
    client->setFederation(QStringLiteral("nrw"));
    client->setSelectedLeague(QStringLiteral("bl-1"));
    // Once the request is at the service: a key typed now is held, then
    // the wait ends as the row says (a given-up wait ends by itself).
    m_server->onRequest = [this, edit, end, client](const LoopbackRequest&) {
        QTimer::singleShot(0, edit, [this, edit, end, client] {
            // A key typed during the wait; it must not reach the line edit.
            QTest::keyClicks(edit, QStringLiteral("x"));
            if (end == End::Answered)
                m_server->releaseHeld();
            else if (end == End::Cancelled && client)
                client->cancelWait();
            else if (end == End::ClientDeleted)
                delete client.data();
        });
    };
    // getMatchday blocks in its wait until the row's way of ending has happened.
    client->getMatchday(1, false);
    // Only the ClientDeleted row has lost the client by now.
    QCOMPARE(client.isNull(), end == End::ClientDeleted);
    QCOMPARE(m_server->requestsFor(path).size(), 1);
    // The "x" typed during the wait was dropped.
    QCOMPARE(edit->text(), QString());
    // The wait window is hidden again once the wait ends, however it ended.
    QVERIFY(!m_frontend.waitWindow()->isVisible());

    // Keys typed after the wait arrive in full.
    QTest::keyClicks(edit, QStringLiteral("12"));
    QCOMPARE(edit->text(), QStringLiteral("12"));
    // After ClientDeleted the pointer is null, and deleting null does nothing.
    delete client.data();
    // Cleared so the handler, with its captured edit and client, is not called after they are
    // gone.
    m_server->onRequest = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), 20000);
}

// The wait window has no default button: a Return typed while the data
// are loaded (a user who expects a question) ends no wait; the answer that
// comes afterwards is read.
void TestCycleballChoice::returnInTheWaitWindowEndsNothing()
{
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1");
    LoopbackAnswer answer = test_cycleballchoice::json(
        "{\"games\":[{\"number\":1,\"teamA\":\"A\",\"teamB\":\"B\"}]}");
    answer.held = true;
    m_server->setAnswer(path, answer);
    CycleballEU::setWaitLimitMs(240000);
    CycleballEU client;
    client.setFederation(QStringLiteral("nrw"));
    client.setSelectedLeague(QStringLiteral("bl-1"));
    bool returned = false;
    m_server->onRequest = [this, &returned](const LoopbackRequest&) {
        // The work is posted with the server as context and runs inside the client's wait loop.
        QTimer::singleShot(0, m_server.get(), [this, &returned] {
            QWidget* wait = m_frontend.waitWindow();
            QVERIFY(wait && wait->isVisible());
            // Both Return keys are sent, the main key and the keypad's Enter.
            QTest::keyClick(wait, Qt::Key_Return);
            QTest::keyClick(wait, Qt::Key_Enter);
            returned = true;
            // Releasing the held answer after the keys shows the wait still running and then
            // reading the answer.
            m_server->releaseHeld();
        });
    };
    // The returned reference is read after the wait, and the one game sent must be in it.
    const CycleballEU::Matchday& read = client.getMatchday(1, false);
    m_server->onRequest = nullptr;
    QVERIFY(returned);
    // An empty error text means neither key ended the wait as a Cancel.
    QCOMPARE(client.errorText(), QString());
    QCOMPARE(read.games.size(), 1);
    QVERIFY(!m_frontend.waitWindow()->isVisible());
}

// Through a proxy that takes the connection and never answers, the
// dialog names the proxy as the one that keeps silent.
void TestCycleballChoice::silentProxyIsNamed()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // Takes every connection and discards what arrives, sending nothing back.
    connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    });
    const QString shown = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    qputenv("http_proxy", shown.toLatin1());
    // no_proxy is saved and unset, so no exception for local addresses keeps the client away from
    // the proxy.
    const QByteArray noProxy = qgetenv("no_proxy");
    qunsetenv("no_proxy");
    const auto unset = qScopeGuard([noProxy] {
        qunsetenv("http_proxy");
        // isNull tells an unset variable from one set to an empty value; only a variable that was
        // set is restored.
        if (!noProxy.isNull())
            qputenv("no_proxy", noProxy);
    });
    // The client gives up before the engine's attempt does.
    CycleballEU::setWaitLimitMs(test_cycleballchoice::shortWaitMs);
    HttpEngine::Timing timing = HttpEngine::timing();
    // The engine's 120-second timeout is far above the client's 1500 ms limit.
    timing.timeoutMs = 120000;
    HttpEngine::setTiming(timing);

    DialogAnswerer answerer;
    QString text;
    test_cycleballchoice::whenSettled(answerer, [&text](QWidget* dialog) {
        text = test_cycleballchoice::labelText(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    CycleballEU client;
    QVERIFY(client.federationUrl().isEmpty());
    // The message names the proxy and its address, not the server, as the one that kept silent.
    QVERIFY2(text.contains(QStringLiteral("Proxy ") + shown)
                 && !text.contains(QStringLiteral("nicht rechtzeitig geantwortet")),
             qPrintable(text));
    // With the proxy silent, nothing reached the test server.
    QVERIFY(m_server->requests().isEmpty());
}

// A reason longer than the screen is high (a redirect, not followed, to a
// long address): the window stays on the screen, and the text is whole in
// it (it scrolls).
void TestCycleballChoice::windowStaysWithinTheScreen()
{
    QByteArray target = "https://elsewhere.invalid/";
    // Each piece adds 9 to 11 bytes, so about 550 pieces grow the address from its 26 bytes past
    // 6000.
    for (int i = 0; target.size() < 6000; ++i)
        target += "Grund" + QByteArray::number(i) + "%20";
    target += "Ende";
    // A 302 whose Location is that address; the client does not follow it and shows it in its
    // reason.
    m_server->setAnswer(QStringLiteral("/"),
                        LoopbackAnswer::rawBytes("HTTP/1.1 302 Found\r\nLocation: " + target
                                                 + "\r\nContent-Length: 0\r\n\r\n"));
    DialogAnswerer answerer;
    QString text;
    QRect window;
    QRect screen;
    int labelHeight = -1;
    int labelNeeds = -1;
    int reachable = -1;  // of the label through the scroll area: its view and the bar's range
    bool barShown = false;
    QStringList cutOff;  // buttons not whole in the window
    test_cycleballchoice::whenSettled(answerer, [&](QWidget* dialog) {
        // The layout is activated so the geometries read below are those the next paint uses.
        dialog->layout()->activate();
        QLabel* shown = dialog->findChild<QLabel*>();
        text = shown->text();
        // frameGeometry includes the window's decorations, so it is the size to compare with the
        // screen's free area.
        window = dialog->frameGeometry();
        screen = dialog->screen()->availableGeometry();
        labelHeight = shown->height();
        labelNeeds = shown->heightForWidth(shown->width());
        if (const auto* area = dialog->findChild<QScrollArea*>()) {
            const QScrollBar* bar = area->verticalScrollBar();
            barShown = bar->isVisible();
            // The visible viewport plus the bar's whole range is how much of the label can be
            // scrolled into view.
            reachable = area->viewport()->height() + bar->maximum();
            if (!dialog->rect().contains(area->geometry()))
                cutOff << QStringLiteral("the text's area");
        }
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // A button's rectangle is mapped into the dialog's coordinates before the containment
            // check, since buttons may sit inside nested widgets.
            if (!dialog->rect().contains(QRect(button->mapTo(dialog, QPoint()), button->size())))
                cutOff << button->text();
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    CycleballEU client;
    QVERIFY(client.federationUrl().isEmpty());
    // The end of the long address reaches the label, so the reason was not shortened.
    QVERIFY2(text.contains(QStringLiteral(" Ende um")), qPrintable(text.right(200)));
    QVERIFY2(window.height() <= screen.height() && window.width() <= screen.width(),
             qPrintable(QStringLiteral("window %1x%2 on a screen of %3x%4")
                            .arg(window.width()).arg(window.height())
                            .arg(screen.width()).arg(screen.height())));
    // The label holds every line; the area around it scrolls.
    QVERIFY2(labelHeight >= labelNeeds,
             qPrintable(QStringLiteral("label %1 high, needs %2").arg(labelHeight).arg(labelNeeds)));
    // Every line can be scrolled to, and nothing stands below the window's edge.
    QVERIFY(barShown);
    // Scrolling reaches every line of the label.
    QVERIFY2(reachable >= labelHeight,
             qPrintable(QStringLiteral("%1 of the label's %2 reachable").arg(reachable).arg(labelHeight)));
    QVERIFY2(cutOff.isEmpty(), qPrintable(cutOff.join(QStringLiteral(", "))));
}

// The window "Die Daten werden geladen" opens over the window of the
// object the client works for (the competition window for the live link,
// whose owner is a part of it), or over its parent's; never in a corner.
void TestCycleballChoice::waitWindowOpensOverTheOwnersWindow_data()
{
    QTest::addColumn<bool>("asOwner");
    QTest::newRow("owner set") << true;
    QTest::newRow("parent") << false;
}

void TestCycleballChoice::waitWindowOpensOverTheOwnersWindow()
{
    QFETCH(bool, asOwner);
    QWidget competition;
    // A window placed away from the screen's corner, so that opening in a corner and opening over
    // the owner can be told apart.
    competition.setGeometry(400, 300, 640, 480);
    auto* part = new QWidget(&competition);
    competition.show();
    QVERIFY(QTest::qWaitForWindowExposed(&competition));
    CycleballFrontend frontend;
    // One row names the owner with setOwner; the other gives the client the part as its Qt parent.
    std::unique_ptr<CycleballEU> client(asOwner ? new CycleballEU : new CycleballEU(part));
    if (asOwner)
        client->setOwner(part);

    // Showing the wait window directly, without any request.
    frontend.setWaiting(*client, true);
    QWidget* wait = frontend.waitWindow();
    QVERIFY(wait);
    QVERIFY(wait->isVisible());
    const QPoint middle = wait->geometry().center();
    QVERIFY2(competition.frameGeometry().contains(middle),
             qPrintable(QStringLiteral("wait window at %1,%2").arg(middle.x()).arg(middle.y())));
    // Centred on the competition window to within 20 pixels of Manhattan distance.
    QVERIFY((middle - competition.frameGeometry().center()).manhattanLength() < 20);
    // Titled, with room for the title beside three title-bar buttons, and
    // tied to the competition window.
    QCOMPARE(wait->windowTitle(), CycleballEU::displayName);
    const int titleBar = wait->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The width leaves room for the title text beside three buttons of title-bar height.
    QVERIFY2(wait->width() >= wait->fontMetrics().horizontalAdvance(wait->windowTitle()) + 3 * titleBar,
             qPrintable(QStringLiteral("%1 px wide").arg(wait->width())));
    QVERIFY(wait->windowHandle());
    // The wait window is tied to the competition window as its transient parent.
    QCOMPARE(wait->windowHandle()->transientParent(), competition.windowHandle());
    frontend.setWaiting(*client, false);
    QVERIFY(!wait->isVisible());
    // The client is deleted here, before the frontend and the competition window it refers to go
    // out of scope.
    client.reset();
}

// runTest from the test support builds the test object and runs it with the command-line
// arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestCycleballChoice>(argc, argv); }
#include "test_cycleballchoice.moc"
