// Texts from outside the program (names, a database's or a server's
// message, competition options) that carry markup naming local files: a
// named pipe, "/dev/zero" and a readable file. Whichever way such a text
// reaches the screen (a notice or question, the common error box, a
// window's own message box, a label, a score-board label, a tool tip, the
// live link's and the club editor's errors, the results service's refusals,
// league and team names, the team editor's and the team listing's boxes,
// the score board's team names), nothing named is opened. The display
// guard judges every name the markup gives, also those the toolkit loads
// only when painting or not at all, and keeps the program's own pictures
// and texts without markup as they are. A link in such a text opens on a
// click only when it leads to a web address or the program wrote it.

#include "craftedpictures.h"
#include "dialoganswerer.h"
#include "localfilebait.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "matchdaydb.h"
#include "rootasqrcfolder.h"
#include "testmain.h"

#include "address/ui/ansprechpartnerview.h"
#include "address/ui/nationselector.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinview.h"
#include "admin/ui/teskteamedit.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/htmlimage.h"
#include "competition/teskcompetition.h"
#include "competition/teskmatchday.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "pictures/encodedpicture.h"
#include "db/foreignhtmldocument.h"
#include "widgets/saferichtext.h"
#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/webaddress.h"
#include "online/competitionpage.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "online/httpengine.h"
#include "online/ui/cycleballdialog.h"
#include "online/ui/cycleballfrontend.h"
#include "matchday/ui/teskscoreboard.h"
#include "widgets/gemolineedit.h"
#include "widgets/resizelabel.h"
#include "widgets/saferichtextfilter.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QMessageBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>
#include <tuple>

using testsupport::DialogAnswerer;
using testsupport::LocalFileBait;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;

namespace test_outsiderichtext {

// Every way markup names a file, for each of the bait's files: style
// sheets in the head, pictures and backgrounds in the body, around words.
QString baitedName(const LocalFileBait& bait)
{
    QString head;
    QString body;
    for (const QString& name : bait.names()) {
        head += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                               "<style>@import url(\"%1\");</style>")
                    .arg(name);
        body += QStringLiteral("<img src=\"%1\"><img src=\"%1\" width=\"16\" height=\"16\">"
                               "<table background=\"%1\"><tr><td>Zelle</td></tr></table>"
                               "<span style=\"background-image: url('%1')\">Hintergrund</span>")
                    .arg(name);
    }
    return QStringLiteral("<html><head>") + head + QStringLiteral("</head><body>Köder ") + body
        + QStringLiteral("</body></html>");
}

// Words around a reference to a resource: in the head, as the body's own
// tag or in the body.
QString framed(const QString& reference)
{
    const QString words = QStringLiteral("<b>Fehler</b> im Verein Nord ");
    if (reference.startsWith(QLatin1String("<head>")))
        return QStringLiteral("<html>") + reference + QStringLiteral("<body>") + words
            + QStringLiteral("Ende</body></html>");
    if (reference.startsWith(QLatin1String("<body")))
        return QStringLiteral("<html>") + reference + words + QStringLiteral("Ende</body></html>");
    return QStringLiteral("<html><body>") + words + reference
        + QStringLiteral(" Ende</body></html>");
}

// Shows text through one road; the test's answerer closes what it opens.
using Road = std::function<void(const QString& text)>;

// The words a label shows: its text as it stands where the label shows
// plain text, the words of the read markup otherwise.
QString shownWords(const QLabel& label)
{
    const Qt::TextFormat format = label.textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label.text())))
        return label.text();
    return ForeignHtmlDocument(label.text()).toPlainText();
}

// Notes every address handed to the desktop for the schemes the links of
// the test use (the empty one for paths and places in the text), instead
// of opening it.
class OpenedAddresses : public QObject
{
    Q_OBJECT
public:
    OpenedAddresses()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedAddresses() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList addresses;

public slots:
    void open(const QUrl& address) { addresses << address.toString(); }

private:
    static QStringList schemes()
    {
        return { QString(), QStringLiteral("file"), QStringLiteral("mailto"), QStringLiteral("smb"),
                 QStringLiteral("http"), QStringLiteral("https") };
    }
};

// Clicks the first line of the label, near its start, where the link of
// the test's texts stands.
void clickText(QLabel* label)
{
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier,
                      QPoint(label->contentsRect().left() + 4, label->contentsRect().center().y()));
}

// Closes every dialog handed to it, noting the text of message boxes.
void closeDialog(QWidget* dialog)
{
    if (auto* box = qobject_cast<QDialog*>(dialog))
        box->reject();
}

// The service's dialog of leagues shows its waiting text until its read
// ends; it is closed once it shows the outcome, so that what the service
// sent is laid out before.
void closeWhenRead(CycleballDialog* dialog)
{
    const QString waiting = QCoreApplication::translate(
        "CycleballEU", "Einen Moment bitte, es werden die möglichen Ligen/Turniere ermittelt ...");
    auto* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, waiting] {
        auto* label = dialog->findChild<QLabel*>();
        if (!label || label->text() != waiting)
            dialog->reject();
    });
    poll->start(20);
}

// Answers a dialog with the button named (the yes button for "yes"), the
// service's choices once read; anything else is closed.
DialogAnswerer::Handler answerWith(const QString& button)
{
    return [button](QWidget* dialog) {
        if (auto* choices = qobject_cast<CycleballDialog*>(dialog)) {
            closeWhenRead(choices);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            if (button == QLatin1String("yes") && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text().remove(QLatin1Char('&')) == button) {
                    candidate->click();
                    return;
                }
        }
        closeDialog(dialog);
    };
}

// The service's refusal, its reason phrase carrying text.
LoopbackAnswer refusedWith(int status, const QString& text)
{
    return LoopbackAnswer::rawBytes("HTTP/1.1 " + QByteArray::number(status) + ' '
                                    + text.toUtf8()
                                    + "\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n"
                                      "Connection: close\r\n\r\nrefused");
}

LoopbackAnswer matchdayAnswer(const QString& teamA, const QString& teamB)
{
    QJsonObject game;
    game.insert(QStringLiteral("number"), 11);
    game.insert(QStringLiteral("teamA"), teamA);
    game.insert(QStringLiteral("teamB"), teamB);
    QJsonObject day;
    day.insert(QStringLiteral("start"), QStringLiteral("2024-03-02T14:00:00"));
    day.insert(QStringLiteral("games"), QJsonArray{ game });
    day.insert(QStringLiteral("teams"), QJsonArray());
    return LoopbackAnswer::ok(QJsonDocument(day).toJson(QJsonDocument::Compact),
                              "application/json");
}

LoopbackAnswer leaguesAnswer(const QString& longName)
{
    QJsonObject league;
    league.insert(QStringLiteral("longName"), longName);
    league.insert(QStringLiteral("shortName"), QStringLiteral("bl-1"));
    league.insert(QStringLiteral("season"), QStringLiteral("2024"));
    return LoopbackAnswer::ok(QJsonDocument(QJsonArray{ league }).toJson(QJsonDocument::Compact),
                              "application/json");
}

// The PIN for uploads, given without asking.
class PinFrontend : public CycleballEU::Frontend
{
public:
    void setWaiting(CycleballEU&, bool) override {}
    QString chooseFederation(CycleballEU&) override { return QString(); }
    QString chooseLeague(CycleballEU&) override { return QString(); }
    QString askPin(QObject*, const QString&) override
    {
        // A refused PIN is asked once more: then the user gives up.
        return m_asked++ == 0 ? QStringLiteral("1234") : QString();
    }

private:
    int m_asked = 0;
};

// The results service the roads reach: the test's own server.
LoopbackHttpServer* service = nullptr;

QString quotedForSql(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

// A store of a team refused by the database with text as its message.
void refuseTeamStores(TeskDB& db, const QString& text)
{
    for (const char* event : { "INSERT", "UPDATE" })
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON TeskTeams BEGIN "
                                       "SELECT RAISE(ABORT, '%2'); END;")
                            .arg(QLatin1String(event), quotedForSql(text))));
}

int storeTeam(TeskDB& db, const QString& name)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = 1;
    team.ageClass = 6;
    return db.insertTeam(team);
}

// Shows the widget with text the toolkit lays out at once, then hides it.
void showAndLayOut(QWidget& widget)
{
    widget.show();
    widget.adjustSize();
    widget.repaint();
    QCoreApplication::processEvents();
}

void askToolTip(QWidget* widget, const QPoint& pos)
{
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    QToolTip::hideText();
}

// A running competition whose first group holds one match; the results
// service's options as given.
struct LiveLeague
{
    LiveLeague(const QString& subdomain, const QString& league)
    {
        competition.state = 3;
        competition.serviceParams.subdomain = subdomain;
        competition.serviceParams.oid = league;
        competition.serviceParams.saison = QStringLiteral("2024");
        competition.setTeamId(1, 0);
        competition.setTeamName(1, QStringLiteral("Nord"));
        competition.setTeamId(2, 0);
        competition.setTeamName(2, QStringLiteral("Süd"));
        TeskMatch match(nullptr, 1);
        match.m_team1 = -1;
        match.m_team2 = -2;
        competition.addMatch(1, 1, match);
    }
    TeskCompetition competition;
};

void startLiveLink(const QString& subdomain, const QString& league)
{
    LiveLeague setup(subdomain, league);
    CycleballLive link(nullptr);
    QVERIFY(!link.start(setup.competition.m_matchDays.at(0).m_groups.at(0)));
}

// The league chooser over the service's answer to the league list.
void chooseLeagueAfter(const LoopbackAnswer& answer)
{
    service->setAnswer(QStringLiteral("/api/leagues"), answer);
    CycleballFrontend frontend;
    CycleballEU client;
    QVERIFY(client.setFederation(QStringLiteral("de")));
    QVERIFY(frontend.chooseLeague(client).isEmpty());
    QVERIFY(!service->requestsFor(QStringLiteral("/api/leagues")).isEmpty());
}

} // namespace test_outsiderichtext

Q_DECLARE_METATYPE(test_outsiderichtext::Road)

class TestOutsideRichText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void guardKeepsWhatLoadsNothingForeign_data();
    void guardKeepsWhatLoadsNothingForeign();
    void markupNamingAResourceShowsItsWords_data();
    void markupNamingAResourceShowsItsWords();
    void outsideTextOpensNothing_data();
    void outsideTextOpensNothing();
    void clickedLinkOpensOnlyWebAndOwnAddresses_data();
    void clickedLinkOpensOnlyWebAndOwnAddresses();
    void webAddressIsOneRule_data();
    void webAddressIsOneRule();
    void overlongMarkupShowsTheWordsOfItsBeginning();
    void inlinePicturesReachTheLabelAsRead_data();
    void inlinePicturesReachTheLabelAsRead();

private:
    // As the program does at its start.
    SafeRichTextFilter m_filter;
    // The results service.
    LoopbackHttpServer m_service;
};

void TestOutsideRichText::initTestCase()
{
    qApp->installEventFilter(&m_filter);
    CycleballEU::setWaitLimitMs(8000);
    QVERIFY(m_service.start());
    HttpEngine::Timing timing;
    timing.timeoutMs = 4000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    HttpEngine::setTiming(timing);
    test_outsiderichtext::service = &m_service;
    // The diagnosis must not look for the real internet.
    CycleballLive::setDiagnosis([](QString& report) {
        report = QStringLiteral("<p>report of the network</p>");
        return false;
    });
    // Nothing here may reach a real service.
    CycleballEU::setServiceRootForTests(m_service.url(QStringLiteral("/")));
}

void TestOutsideRichText::cleanupTestCase()
{
    qApp->removeEventFilter(&m_filter);
    test_outsiderichtext::service = nullptr;
    HttpEngine::instance()->quit();
    HttpEngine::setTiming(HttpEngine::Timing());
    CycleballLive::setDiagnosis(nullptr);
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
}

void TestOutsideRichText::guardKeepsWhatLoadsNothingForeign_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::newRow("plain words") << QStringLiteral("Verein <img src=\"/dev/zero\"> Nord")
                                 << int(Qt::PlainText);
    QTest::newRow("automatic without markup")
        << QStringLiteral("Löschen nicht möglich:\n<img src=\"/dev/zero\">") << int(Qt::AutoText);
    QTest::newRow("the program's markup")
        << QStringLiteral("<b>Fehler</b><br>Bitte prüfen Sie die <b>Optionen</b>.<p>Ende")
        << int(Qt::AutoText);
    QTest::newRow("escaped outside text")
        << QStringLiteral("<b>Verein</b> ")
            + QStringLiteral("<img src=\"/dev/zero\">").toHtmlEscaped()
        << int(Qt::RichText);
    QTest::newRow("the toolkit's own picture")
        << QStringLiteral("<p>ok <img src=\":/qt-project.org/styles/commonstyle/images/"
                          "standardbutton-apply-16.png\"></p>")
        << int(Qt::RichText);
    QTest::newRow("own picture as address")
        << QStringLiteral("<p>ok <img src=\"qrc:/qt-project.org/styles/commonstyle/images/"
                          "standardbutton-apply-16.png\"></p>")
        << int(Qt::AutoText);
    QTest::newRow("own pictures with sizes")
        << QStringLiteral("<p>ok <img src=\":/qt-project.org/styles/commonstyle/images/"
                          "standardbutton-apply-16.png\" width=\"16\" height=\"16\">"
                          "<img src=qrc:/qt-project.org/styles/commonstyle/images/"
                          "standardbutton-cancel-16.png width=0 height=0></p>")
        << int(Qt::RichText);
    QTest::newRow("the program's tables, lists and colours")
        << QStringLiteral("<table border=\"1\" bgcolor=\"#ffffff\"><tr><th bgcolor=\"#dddddd\">"
                          "Verein</th><td style=\"color: #aa0000; background-color: #eeeeee\">"
                          "Nord</td></tr></table><ul><li>eins</li></ul><ol><li>zwei</li></ol>"
                          "<p style=\"background-color: yellow\"><a href=\"#nord\">Nord</a></p>")
        << int(Qt::AutoText);
    QTest::newRow("escaped outside text naming files")
        << QStringLiteral("<b>Verein</b> ")
            + QStringLiteral("url(/dev/zero) @import <link rel=stylesheet href=/dev/zero> "
                             "<style>p { background: url(/dev/zero) }</style>")
                  .toHtmlEscaped()
        << int(Qt::RichText);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QString inlinePicture = QStringLiteral("<b>Spieltag</b> ");
    appendHtmlImage(icon, inlinePicture, 16, 16);
    QTest::newRow("inline picture of the program") << inlinePicture << int(Qt::AutoText);
    QString inlineInCells = QStringLiteral("<table><tr><td>");
    appendHtmlImage(icon, inlineInCells, 16, 16);
    inlineInCells += QStringLiteral("</td><td>Nord</td></tr></table><ul><li>");
    appendHtmlImage(icon, inlineInCells, 8, 8);
    inlineInCells += QStringLiteral("Süd</li></ul>");
    QTest::newRow("inline pictures in a table and a list") << inlineInCells << int(Qt::RichText);
    QTest::newRow("web link")
        << QStringLiteral("<p>Ergebnisse: <a href=\"https://cycleball.eu/de/liga\">cycleball.eu</a>"
                          " <a href=\"HTTP://example.org\">Verband</a></p>")
        << int(Qt::AutoText);
    QTest::newRow("the program's own mail link")
        << QStringLiteral("<b>Kontakt</b><br>")
            + SafeRichText::ownLink(QStringLiteral("mailto:eva@rv.de?subject=Meldung%20Pokal"),
                                    QStringLiteral("eva@rv.de"))
        << int(Qt::RichText);
}

void TestOutsideRichText::guardKeepsWhatLoadsNothingForeign()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QVERIFY(!SafeRichText::loadsForeignResource(text, Qt::TextFormat(format)));
    QCOMPARE(SafeRichText::forDisplay(text, Qt::TextFormat(format)), text);
    // A label shows it as it is, through the application's filter too.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::TextFormat(format));
    label->setText(text);
    layout->addWidget(label);
    test_outsiderichtext::showAndLayOut(window);
    QCOMPARE(label->text(), text);
}

void TestOutsideRichText::markupNamingAResourceShowsItsWords_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("target");
    // Each way the toolkit's rich text names a resource, "%1" the name;
    // style sheets are read from the head, the rest from the body.
    const QList<QPair<QString, QString>> ways = [] {
        QList<QPair<QString, QString>> list = {
            // Pictures: loaded while laid out without both sizes, only when
            // painted with both.
            { QStringLiteral("picture"), QStringLiteral("<img src=\"%1\">") },
            { QStringLiteral("picture with width"), QStringLiteral("<img src=\"%1\" width=\"16\">") },
            { QStringLiteral("picture with height"), QStringLiteral("<img src=\"%1\" height=\"16\">") },
            { QStringLiteral("picture with both sizes"),
              QStringLiteral("<img src=\"%1\" width=\"16\" height=\"16\">") },
            { QStringLiteral("picture with sizes unquoted"),
              QStringLiteral("<img src=%1 width=16 height=16>") },
            { QStringLiteral("picture in single quotes"),
              QStringLiteral("<img src='%1' width='16' height='16'>") },
            { QStringLiteral("picture of size 0x0"),
              QStringLiteral("<img src=\"%1\" width=\"0\" height=\"0\">") },
            { QStringLiteral("picture sized by style"),
              QStringLiteral("<img src=\"%1\" style=\"width: 16px; height: 16px\">") },
            { QStringLiteral("picture in capitals"),
              QStringLiteral("<IMG SRC=\"%1\" WIDTH=\"16\" HEIGHT=\"16\">") },
            { QStringLiteral("picture named as source"),
              QStringLiteral("<img source=\"%1\" width=\"16\" height=\"16\">") },
            { QStringLiteral("picture in a table cell"),
              QStringLiteral("<table><tr><td><img src=\"%1\" width=\"16\" height=\"16\">"
                             "</td></tr></table>") },
            { QStringLiteral("picture in a header cell"),
              QStringLiteral("<table><tr><th><img src=%1 width=0 height=0></th></tr></table>") },
            { QStringLiteral("picture in a list item"),
              QStringLiteral("<ul><li><img src=\"%1\" width=\"16\" height=\"16\"></li></ul>") },
            { QStringLiteral("picture in a numbered list"),
              QStringLiteral("<ol><li>eins</li><li><img src=\"%1\" width=\"16\" height=\"16\">"
                             "</li></ol>") },
            { QStringLiteral("picture in a link"),
              QStringLiteral("<a href=\"#nord\"><img src=\"%1\" width=\"16\" height=\"16\"></a>") },
            // Background attributes.
            { QStringLiteral("body background"), QStringLiteral("<body background=\"%1\">") },
            { QStringLiteral("table background"),
              QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>") },
            { QStringLiteral("row background"),
              QStringLiteral("<table><tr background=\"%1\"><td>x</td></tr></table>") },
            { QStringLiteral("cell background"),
              QStringLiteral("<table><tr><td background=%1>x</td></tr></table>") },
            { QStringLiteral("header cell background"),
              QStringLiteral("<table><tr><th background='%1'>x</th></tr></table>") },
            // Style elements and sheets.
            { QStringLiteral("style element background"),
              QStringLiteral("<head><style>p { background: url(%1) }</style></head><p>x</p>") },
            { QStringLiteral("style element background image"),
              QStringLiteral("<head><style>td { background-image: url(\"%1\") }</style></head>"
                             "<table><tr><td>x</td></tr></table>") },
            { QStringLiteral("style element rule matching nothing"),
              QStringLiteral("<head><style>.leer { background-image: url('%1') }</style></head>") },
            { QStringLiteral("style element url of another property"),
              QStringLiteral("<head><style>p { border-image: url(%1) }</style></head>") },
            { QStringLiteral("style sheet import"),
              QStringLiteral("<head><style>@import url(\"%1\");</style></head>") },
            { QStringLiteral("style sheet import as string"),
              QStringLiteral("<head><style>@import \"%1\";</style></head>") },
            { QStringLiteral("style sheet import after a rule"),
              QStringLiteral("<head><style>p { color: red } @import url(%1);</style></head>") },
            // The toolkit ignores an import after a rule: only its name counts.
            { QStringLiteral("style sheet import as string after a rule"),
              QStringLiteral("<head><style>p { color: red } @import \"%1\";</style></head>") },
            { QStringLiteral("style sheet link"),
              QStringLiteral("<head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>") },
            { QStringLiteral("style sheet link without type"),
              QStringLiteral("<head><link rel=stylesheet href=%1></head>") },
            { QStringLiteral("style address by character references"),
              QStringLiteral("<p style=\"background-image: &#117;rl(%1)\">x</p>") },
            // Character references where the toolkit asks for nothing: a
            // property it does not draw, a rule matching nothing, an import
            // after a rule.
            { QStringLiteral("style address by character references, property not drawn"),
              QStringLiteral("<span style=\"border-image: &#117;rl(%1)\">x</span>") },
            { QStringLiteral("style element address by character references, rule matching nothing"),
              QStringLiteral("<head><style>.leer { background-image: &#x75;rl('%1') }</style></head>") },
            { QStringLiteral("style sheet import by character references after a rule"),
              QStringLiteral("<head><style>p { color: red } @&#105;mport \"%1\";</style></head>") },
            // A background whose name the toolkit cannot read as an address
            // (it asks for nothing): the name counts all the same.
            { QStringLiteral("body background not read as an address"),
              QStringLiteral("<body background=\"1:%1\">") },
            { QStringLiteral("cell background not read as an address"),
              QStringLiteral("<table><tr><td background=\"1:%1\">x</td></tr></table>") },
            // A link hands its target to the desktop when clicked.
            { QStringLiteral("link"), QStringLiteral("<a href=\"%1\">Ergebnisse</a>") },
            { QStringLiteral("style url of another property"),
              QStringLiteral("<span style=\"border-image: url(%1)\">x</span>") },
        };
        // Style attributes on each kind of element that carries a format.
        const QList<QPair<const char*, QString>> holders = {
            { "body", QStringLiteral("<body style=\"%2\">") },
            { "table", QStringLiteral("<table style=\"%2\"><tr><td>x</td></tr></table>") },
            { "row", QStringLiteral("<table><tr style=\"%2\"><td>x</td></tr></table>") },
            { "cell", QStringLiteral("<table><tr><td style=\"%2\">x</td></tr></table>") },
            { "paragraph", QStringLiteral("<p style=\"%2\">x</p>") },
            { "span", QStringLiteral("<span style=\"%2\">x</span>") },
            { "div", QStringLiteral("<div style=\"%2\">x</div>") },
            { "list item", QStringLiteral("<ul><li style=\"%2\">x</li></ul>") },
        };
        const QList<QPair<const char*, QString>> properties = {
            { "background-image", QStringLiteral("background-image: url('%1')") },
            { "background", QStringLiteral("background: url(%1) repeat") },
        };
        for (const auto& holder : holders)
            for (const auto& property : properties)
                list.append({ QStringLiteral("style %1 of %2")
                                  .arg(QLatin1String(property.first), QLatin1String(holder.first)),
                              QString(holder.second).replace(QLatin1String("%2"), property.second) });
        return list;
    }();
    const char* targets[] = { "named pipe", "/dev/zero", "readable file" };
    for (const auto& way : ways)
        for (int target = 0; target < 3; ++target)
            QTest::newRow(qPrintable(way.first + QStringLiteral(", ") + QLatin1String(targets[target])))
                << way.second << target;
    // A compiled-in address that does not exist: the toolkit then reads
    // "qrc:" and the path as a path below the working folder.
    for (int target = 0; target < 2; ++target)
        QTest::newRow(qPrintable(QStringLiteral("picture of a compiled-in address that is missing, ")
                                 + QLatin1String(targets[target])))
            << QStringLiteral("<img src=\"qrc:%1\">") << target;
}

void TestOutsideRichText::markupNamingAResourceShowsItsWords()
{
    QFETCH(QString, markup);
    QFETCH(int, target);
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");
    const testsupport::RootAsQrcFolder workingFolder;
    QVERIFY(workingFolder.valid());
    const QString text = test_outsiderichtext::framed(markup.arg(bait.names().at(target)));
    const auto wordsOnly = [](const QString& shown) {
        return shown.contains(QStringLiteral("Fehler im Verein Nord"))
            && shown.contains(QStringLiteral("Ende"))
            && !SafeRichText::loadsForeignResource(shown, Qt::RichText);
    };
    bait.reset();

    // The guard, automatic and explicit rich text; explicit rich text also
    // when its first line holds no markup.
    const QString words = SafeRichText::forDisplay(text);
    QVERIFY(SafeRichText::loadsForeignResource(text));
    QVERIFY2(wordsOnly(words), qPrintable(words));
    QCOMPARE(SafeRichText::forDisplay(text, Qt::RichText), words);
    const QString afterPlainLine = QStringLiteral("Import\n") + text;
    QVERIFY(SafeRichText::loadsForeignResource(afterPlainLine, Qt::RichText));
    QVERIFY(wordsOnly(SafeRichText::forDisplay(afterPlainLine, Qt::RichText)));

    // A label, through the application's filter.
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(text, &window);
        layout->addWidget(label);
        test_outsiderichtext::showAndLayOut(window);
        QCOMPARE(label->text(), words);
    }
    // A score-board label, its text set while shown.
    {
        QWidget window;
        window.resize(400, 200);
        auto* layout = new QVBoxLayout(&window);
        auto* label = new ResizeLabel(&window);
        label->setRelativeSize(QSize(50, 50));
        layout->addWidget(label);
        test_outsiderichtext::showAndLayOut(window);
        label->setText(text);
        test_outsiderichtext::showAndLayOut(window);
        QCOMPARE(label->text(), words);
    }
    // A tool tip, through the application's filter.
    {
        QLabel widget(QStringLiteral("Verein"));
        widget.setToolTip(text);
        test_outsiderichtext::showAndLayOut(widget);
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&widget, &help);
        const QString shown = QToolTip::text();
        QToolTip::hideText();
        QCOMPARE(shown, words);
    }
    // The program's prompt: a notice in automatic text, a question in rich
    // text.
    {
        DialogAnswerer answerer;
        QStringList boxTexts;
        for (int i = 0; i < 2; ++i)
            answerer.handleNext([&boxTexts](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog))
                    boxTexts << box->text();
                test_outsiderichtext::closeDialog(dialog);
            });
        UserPrompt::current()->inform(UserPrompt::Critical, QStringLiteral("Import"), text);
        UserPrompt::current()->askYesNo(QStringLiteral("Import"), text, UserPrompt::Answer::No,
                                        Qt::RichText);
        QCOMPARE(boxTexts, QStringList({ words, words }));
    }
    QVERIFY2(bait.opened().isEmpty(), qPrintable(bait.opened()));
}

void TestOutsideRichText::outsideTextOpensNothing_data()
{
    using test_outsiderichtext::Road;
    QTest::addColumn<Road>("road");
    // The buttons pressed in the boxes the road shows, in turn; further
    // boxes are closed.
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("notice") << Road([](const QString& text) {
        UserPrompt::current()->inform(UserPrompt::Critical, QStringLiteral("Import"), text);
    }) << QStringList();
    QTest::newRow("question in rich text") << Road([](const QString& text) {
        UserPrompt::current()->askYesNo(QStringLiteral("Import"),
                                        QStringLiteral("<b>Verein</b> ") + text,
                                        UserPrompt::Answer::No, Qt::RichText);
    }) << QStringList();
    // Explicit rich text is laid out as such whatever its first line holds.
    QTest::newRow("question in rich text after a plain line") << Road([](const QString& text) {
        UserPrompt::current()->askYesNo(QStringLiteral("Import"),
                                        QStringLiteral("Verein Nord\n") + text,
                                        UserPrompt::Answer::No, Qt::RichText);
    }) << QStringList();
    QTest::newRow("choice") << Road([](const QString& text) {
        UserPrompt::current()->askChoice(QStringLiteral("Import"), text,
                                         { QStringLiteral("eins"), QStringLiteral("zwei") }, 0);
    }) << QStringList();
    QTest::newRow("choice or abort") << Road([](const QString& text) {
        UserPrompt::current()->askChoiceOrAbort(
            QStringLiteral("Import"), text, { QStringLiteral("Abbrechen"), QStringLiteral("los") },
            0);
    }) << QStringList();
    QTest::newRow("common error box") << Road([](const QString& text) {
        showMessage(text, UserPrompt::Critical);
    }) << QStringList();
    QTest::newRow("window's own message box") << Road([](const QString& text) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tesk"), text, QMessageBox::Ok);
        box.exec();
    }) << QStringList();
    QTest::newRow("label") << Road([](const QString& text) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(text, &window));
        test_outsiderichtext::showAndLayOut(window);
    }) << QStringList();
    QTest::newRow("score-board label") << Road([](const QString& text) {
        QWidget window;
        window.resize(400, 200);
        auto* layout = new QVBoxLayout(&window);
        auto* label = new ResizeLabel(&window);
        label->setTextFormat(Qt::PlainText);
        label->setRelativeSize(QSize(50, 50));
        layout->addWidget(label);
        test_outsiderichtext::showAndLayOut(window);
        label->setText(text);
        test_outsiderichtext::showAndLayOut(window);
    }) << QStringList();
    QTest::newRow("tool tip of a widget") << Road([](const QString& text) {
        QLabel widget(QStringLiteral("Verein"));
        widget.setToolTip(text);
        test_outsiderichtext::showAndLayOut(widget);
        test_outsiderichtext::askToolTip(&widget, QPoint(2, 2));
    }) << QStringList();
    QTest::newRow("tool tip of a list row") << Road([](const QString& text) {
        QListWidget list;
        auto* item = new QListWidgetItem(QStringLiteral("Verein"), &list);
        item->setToolTip(text);
        test_outsiderichtext::showAndLayOut(list);
        const QRect row = list.visualItemRect(item);
        test_outsiderichtext::askToolTip(list.viewport(), row.center());
    }) << QStringList();
    QTest::newRow("tool tip of a table header") << Road([](const QString& text) {
        QTableWidget table(1, 2);
        auto* section = new QTableWidgetItem(QStringLiteral("Verein"));
        section->setToolTip(text);
        table.setHorizontalHeaderItem(1, section);
        test_outsiderichtext::showAndLayOut(table);
        QHeaderView* header = table.horizontalHeader();
        const QPoint pos(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                         header->height() / 2);
        QCOMPARE(header->logicalIndexAt(pos), 1);
        test_outsiderichtext::askToolTip(header->viewport(), pos);
    }) << QStringList();
    QTest::newRow("tool tip of a tab") << Road([](const QString& text) {
        QTabBar tabs;
        tabs.addTab(QStringLiteral("Verein"));
        tabs.setTabToolTip(0, text);
        test_outsiderichtext::showAndLayOut(tabs);
        test_outsiderichtext::askToolTip(&tabs, tabs.tabRect(0).center());
    }) << QStringList();
    QTest::newRow("live link, federation option") << Road([](const QString& text) {
        test_outsiderichtext::startLiveLink(text, QStringLiteral("bl-1"));
    }) << QStringList();
    QTest::newRow("club editor, database error") << Road([](const QString& text) {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        // A message the database gives when a store is refused.
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vereine BEGIN "
                                        "SELECT RAISE(ABORT, '%1'); END;")
                             .arg(quoted)));
        VereinEdit editor(db.get(), 0, 0, false);
        editor.vereinView()->nameEdit()->setText(QStringLiteral("RV Nord"));
        editor.vereinView()->nationSelector()->lineEdit()->setText(QStringLiteral("GER"));
        QVERIFY(!editor.save());
    }) << QStringList();
    QTest::newRow("live link, refused upload") << Road([](const QString& text) {
        using namespace test_outsiderichtext;
        service->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1"),
                           matchdayAnswer(QStringLiteral("Nord"), QStringLiteral("Süd")));
        service->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1/games/11"),
                           refusedWith(405, text));
        PinFrontend frontend;
        CycleballEU::Frontend* previous = CycleballEU::installFrontend(&frontend);
        LiveLeague setup(QStringLiteral("de"), QStringLiteral("bl-1"));
        CycleballLive link(nullptr);
        QVERIFY(!link.start(setup.competition.m_matchDays.at(0).m_groups.at(0)));
        CycleballEU::installFrontend(previous);
        QVERIFY(!service->requestsFor(QStringLiteral("/api/leagues/bl-1/matchdays/1/games/11"))
                     .isEmpty());
    }) << QStringList{ QStringLiteral("upload") };
    QTest::newRow("live link, league option") << Road([](const QString& text) {
        test_outsiderichtext::startLiveLink(QStringLiteral("de"), text);
    }) << QStringList();
    QTest::newRow("live link, team names of the service") << Road([](const QString& text) {
        using namespace test_outsiderichtext;
        service->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1"),
                           matchdayAnswer(text, text));
        startLiveLink(QStringLiteral("de"), QStringLiteral("bl-1"));
    }) << QStringList();
    QTest::newRow("league chooser, refusal of the service") << Road([](const QString& text) {
        using namespace test_outsiderichtext;
        chooseLeagueAfter(refusedWith(500, text));
    }) << QStringList();
    QTest::newRow("league chooser, league names") << Road([](const QString& text) {
        using namespace test_outsiderichtext;
        chooseLeagueAfter(leaguesAnswer(text));
    }) << QStringList();
    QTest::newRow("team editor, database error") << Road([](const QString& text) {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        Club club;
        club.setName(QStringLiteral("RV Nord"));
        const int clubId = db->insertVerein(club);
        QList<int> regulars;
        for (const QString& first : { QStringLiteral("Anna"), QStringLiteral("Bert") }) {
            Athlete athlete;
            athlete.setFirstName(first);
            athlete.setLastName(QStringLiteral("Nord"));
            athlete.clubId = clubId;
            athlete.attributes = Athlete::RoleAthlete;
            athlete.birthDate = QDate(1990, 5, 1);
            athlete.nation = QStringLiteral("GER");
            regulars << db->insertAthlete(athlete);
        }
        TeskTeamData team;
        team.setName(QStringLiteral("Nord 1"));
        team.discipline = 1;
        team.ageClass = 6;
        team.regulars = regulars;
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        test_outsiderichtext::refuseTeamStores(*db, text);
        // The copy is the same team: merged into it, which the database refuses.
        TeskTeamEdit editor(db.get(), id, true);
        QVERIFY(!editor.save());
    }) << QStringList{ QStringLiteral("OK"), QStringLiteral("yes") };
    QTest::newRow("team listing, refused deletion") << Road([](const QString& text) {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        const int id = test_outsiderichtext::storeTeam(*db, text);
        QVERIFY(id > 0);
        TeskCompetition competition(db.get(), text);
        competition.state = 3;
        competition.type = 2;
        competition.setTeamId(1, id);
        QVERIFY(competition.save());
        TeskTeamListing listing(nullptr, db.get());
        test_outsiderichtext::showAndLayOut(listing);
        listing.removeEntry(id);
    }) << QStringList();
    // The names stand as written, as the program shows names everywhere.
    QTest::newRow("score board, team names") << Road([](const QString& text) {
        TeskScoreBoard board(0);
        board.resize(400, 300);
        test_outsiderichtext::showAndLayOut(board);
        board.newTeams(text, text, QImage(), QImage());
        test_outsiderichtext::showAndLayOut(board);
        for (const QString& name : { QStringLiteral("team1Label"), QStringLiteral("team2Label") }) {
            const auto* label = board.findChild<QLabel*>(name);
            QVERIFY(label);
            QCOMPARE(test_outsiderichtext::shownWords(*label), text);
        }
    }) << QStringList();
}

void TestOutsideRichText::outsideTextOpensNothing()
{
    QFETCH(test_outsiderichtext::Road, road);
    QFETCH(QStringList, answers);
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");
    DialogAnswerer answerer;
    // Each road shows at most a few boxes; what is left is not asked for.
    for (int i = 0; i < 4; ++i)
        answerer.handleNext(test_outsiderichtext::answerWith(answers.value(i)));

    bait.reset();
    road(test_outsiderichtext::baitedName(bait));
    answerer.clearPending();
    QVERIFY2(bait.opened().isEmpty(), qPrintable(bait.opened()));
}

void TestOutsideRichText::clickedLinkOpensOnlyWebAndOwnAddresses_data()
{
    using test_outsiderichtext::Road;
    QTest::addColumn<Road>("road");
    QTest::addColumn<QString>("text");
    // What the click hands to the desktop; empty: nothing.
    QTest::addColumn<QString>("opened");

    // Each road shows the text and clicks where its link stands; the test's
    // answerer clicks in a message box before it closes it.
    const QList<QPair<const char*, Road>> roads = {
        { "notice", Road([](const QString& text) {
              UserPrompt::current()->inform(UserPrompt::Information, QStringLiteral("Import"), text);
          }) },
        { "question in rich text", Road([](const QString& text) {
              UserPrompt::current()->askYesNo(QStringLiteral("Import"), text,
                                              UserPrompt::Answer::No, Qt::RichText);
          }) },
        { "window's own message box", Road([](const QString& text) {
              QMessageBox box(QMessageBox::Information, QStringLiteral("Tesk"), text, QMessageBox::Ok);
              box.exec();
          }) },
        { "label opening its links", Road([](const QString& text) {
              QWidget window;
              auto* layout = new QVBoxLayout(&window);
              auto* label = new QLabel(text, &window);
              label->setOpenExternalLinks(true);
              layout->addWidget(label);
              test_outsiderichtext::showAndLayOut(window);
              test_outsiderichtext::clickText(label);
          }) },
    };
    const auto link = [](const QString& target) {
        return QStringLiteral("<a href=\"%1\">Ergebnisse des Vereins Nord</a>").arg(target);
    };
    const QString web = QStringLiteral("https://example.org/ergebnisse");
    const QString ownMail = QStringLiteral("mailto:tesk@example.org?subject=Import");
    const QList<std::tuple<const char*, QString, QString>> links = {
        std::make_tuple("file address", link(QStringLiteral("file:///bin/sh")), QString()),
        std::make_tuple("path", link(QStringLiteral("/bin/sh")), QString()),
        std::make_tuple("mail with an attachment",
                        link(QStringLiteral("mailto:nord@example.org?attach=/etc/passwd")), QString()),
        std::make_tuple("other scheme", link(QStringLiteral("smb://server/freigabe")), QString()),
        std::make_tuple("place in the text", link(QStringLiteral("#nord")), QString()),
        std::make_tuple("web address", link(web), web),
        std::make_tuple("the program's own mail link",
                        SafeRichText::ownLink(ownMail, QStringLiteral("Ergebnisse des Vereins Nord")),
                        ownMail),
        // The program wrote a link to this target above; a text from
        // elsewhere that repeats it is still a text from elsewhere.
        std::make_tuple("outside text repeating the program's own mail link", link(ownMail),
                        QString()),
    };
    // Nor does a text from elsewhere open anything with a mark of its own
    // making: one that is not the program's mark, or only a part of it.
    const QString ownHref = QRegularExpression(QStringLiteral("href=\"([^\"]*)\""))
                                .match(SafeRichText::ownLink(ownMail, QStringLiteral("Nord")))
                                .captured(1)
                                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QVERIFY(ownHref.startsWith(ownMail + QLatin1Char('#')) && ownHref.size() > ownMail.size() + 8);
    const QString mark = ownHref.mid(ownMail.size());
    QString otherMark = ownHref;
    otherMark.back() = otherMark.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const QList<std::tuple<const char*, QString, QString>> marked = {
        std::make_tuple("outside link with another mark", link(otherMark), QString()),
        std::make_tuple("outside link with the mark cut short", link(ownHref.chopped(1)), QString()),
        std::make_tuple("outside link with the mark's first half", link(ownMail + mark.left(mark.size() / 2)),
                        QString()),
        std::make_tuple("outside link with the mark and more", link(ownHref + QLatin1Char('0')), QString()),
    };
    for (const auto& road : roads)
        for (const auto& entry : links + marked)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(road.first),
                                                                  QLatin1String(std::get<0>(entry)))))
                << road.second << std::get<1>(entry) << std::get<2>(entry);
}

void TestOutsideRichText::clickedLinkOpensOnlyWebAndOwnAddresses()
{
    QFETCH(test_outsiderichtext::Road, road);
    QFETCH(QString, text);
    QFETCH(QString, opened);
    test_outsiderichtext::OpenedAddresses desktop;
    DialogAnswerer answerer;
    answerer.handleNext([](QWidget* dialog) {
        test_outsiderichtext::clickText(dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        test_outsiderichtext::closeDialog(dialog);
    });
    road(text);
    answerer.clearPending();
    QCOMPARE(desktop.addresses, opened.isEmpty() ? QStringList() : QStringList{ opened });
}

void TestOutsideRichText::webAddressIsOneRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << "http://example.org/ergebnisse" << true;
    QTest::newRow("https with query") << "https://cycleball.eu/de/liga?saison=2024&tag=3" << true;
    QTest::newRow("scheme in capitals") << "HTTP://example.org" << true;
    QTest::newRow("https in mixed case") << "Https://example.org/a" << true;
    // Addresses the toolkit reads only after mending them.
    QTest::newRow("blank in the path") << "http://example.org/a b" << false;
    QTest::newRow("stray percent sign") << "http://example.org/%zz" << false;
    QTest::newRow("escape in the host") << "http://ex%41mple.org/" << false;
    QTest::newRow("quote in the path") << "https://example.org/a\"b" << false;
    QTest::newRow("no host") << "http:///a" << false;
    QTest::newRow("no slashes") << "http:example.org" << false;
    QTest::newRow("relative") << "docs/a.pdf" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("mail") << "mailto:a@example.org" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
}

// Whether an address from elsewhere is a web address is one rule: the
// calendars' pages and the shown texts' links judge alike.
void TestOutsideRichText::webAddressIsOneRule()
{
    QFETCH(QString, address);
    QFETCH(bool, web);
    QCOMPARE(WebAddress::isWebAddress(address), web);
    QCOMPARE(isWebLink(address), web);
    QCOMPARE(SafeRichText::opensLink(address), web);
    const QString text = QStringLiteral("<p>Ergebnisse: <a href=\"%1\">Verband</a></p>")
                             .arg(address.toHtmlEscaped());
    QCOMPARE(SafeRichText::loadsForeignResource(text), !web);
}

// Markup longer than the guard reads is cut even where its beginning names
// nothing foreign: the label shows the words of the beginning, never the
// whole text, and the refusal is logged.
void TestOutsideRichText::overlongMarkupShowsTheWordsOfItsBeginning()
{
    // A bold word in every thousand characters, blanks between: few words
    // and elements, so the label's work stays small whatever it is given.
    const QString chunk = QStringLiteral("<b>Wort</b>") + QString(1013, QLatin1Char(' '));
    QString text = QStringLiteral("<b>Anfang</b> ");
    text.reserve(5 * 1024 * 1024 + chunk.size() + 64);
    while (text.size() < 5 * 1024 * 1024)
        text += chunk;
    text += QStringLiteral("<b>Schluss</b>");

    LogCapture log;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(text, &window);
    layout->addWidget(label);
    test_outsiderichtext::showAndLayOut(window);
    QVERIFY(label->text().size() < text.size());
    const QString shown = test_outsiderichtext::shownWords(*label);
    QVERIFY(shown.startsWith(QStringLiteral("Anfang Wort Wort")));
    QVERIFY(!shown.contains(QStringLiteral("Schluss")));
    QVERIFY(log.contains(QStringLiteral("rich text refused past")));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestOutsideRichText>(argc, argv);
}
namespace test_outsiderichtext {

QString inlineAddress(const QByteArray& picture, const char* type)
{
    return QStringLiteral("data:image/%1;base64,").arg(QLatin1String(type))
        + QString::fromLatin1(picture.toBase64());
}

} // namespace test_outsiderichtext

void TestOutsideRichText::inlinePicturesReachTheLabelAsRead_data()
{
    using test_outsiderichtext::inlineAddress;
    QTest::addColumn<QString>("address");
    // Written with a character reference, as the toolkit still reads it.
    QTest::addColumn<bool>("referenced");
    // What the label gets: the address as it stands (where it is what the
    // program would write), the picture as the reader read it, or the words
    // alone.
    enum Shown { AsItStands, AsRead, Words };
    QTest::addColumn<int>("shown");
    const QString ordinary = inlineAddress(craftedpictures::filledPng(QSize(24, 16), 0xffc02828u), "png");
    const QString chunks = inlineAddress(craftedpictures::pngWithTextChunks(10, 7900 * 1000), "png");
    const QString large = inlineAddress(craftedpictures::legalJpeg(QSize(10000, 4000)), "jpeg");
    // A picture the program would write otherwise: the label never decodes
    // what came from elsewhere, only what the program wrote from the
    // reader's pixels.
    const QString ordinaryJpeg = inlineAddress(craftedpictures::legalJpeg(QSize(24, 16)), "jpeg");
    QTest::newRow("ordinary PNG") << ordinary << false << int(AsItStands);
    QTest::newRow("ordinary JPEG") << ordinaryJpeg << false << int(AsRead);
    QTest::newRow("ordinary PNG, referenced") << ordinary << true << int(AsItStands);
    QTest::newRow("PNG with text chunks") << chunks << false << int(AsRead);
    QTest::newRow("PNG with text chunks, referenced") << chunks << true << int(Words);
    QTest::newRow("JPEG of 10000 x 4000") << large << false << int(AsRead);
    QTest::newRow("JPEG of 10000 x 4000, referenced") << large << true << int(Words);
}

void TestOutsideRichText::inlinePicturesReachTheLabelAsRead()
{
    QFETCH(QString, address);
    QFETCH(bool, referenced);
    QFETCH(int, shown);
    QString written = address;
    if (referenced)
        written.replace(0, 1, QStringLiteral("&#100;"));
    const QString text = QStringLiteral("<b>Verein</b> Nord <img src=\"%1\"> Ende").arg(written);
    const QString display = SafeRichText::forDisplay(text, Qt::RichText);
    QVERIFY(display.contains(QLatin1String("Nord")));
    switch (shown) {
    case 0:
        QCOMPARE(display, text);
        break;
    case 1: {
        QVERIFY(!display.contains(address));
        ForeignHtmlDocument document(display);
        QImage image;
        for (const QTextFormat& format : document.allFormats())
            if (format.isImageFormat())
                image = EncodedPicture::fromDataAddress(format.toImageFormat().name(), "test").image;
        QVERIFY(!image.isNull());
        QVERIFY(qMax(image.width(), image.height()) <= PictureReader::pageSide);
        // And the label takes it as it is.
        QCOMPARE(SafeRichText::forDisplay(display, Qt::RichText), display);
        break;
    }
    default:
        QVERIFY(!display.contains(QLatin1String("<img"), Qt::CaseInsensitive));
        break;
    }
}

#include "test_outsiderichtext.moc"
