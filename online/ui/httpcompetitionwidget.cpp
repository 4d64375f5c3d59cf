#include "online/ui/httpcompetitionwidget.h"

#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/webaddress.h"
#include "online/competitionpage.h"
#include "online/httphongkongreader.h"
#include "online/httppankracreader.h"
#include "online/httpswissreader.h"
#include "online/httptarvikreader.h"
#include "online/httpzododoreatreader.h"
#include "online/ui/competitionbutton.h"
#include "online/ui/competitionnoticebox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTcpSocket>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int connectionTestMs = 5000;
// How long the test waits for the socket between two steps of its progress.
constexpr int connectionStepMs = 20;
constexpr int defaultHttpPort = 80;
constexpr int searchMarginDays = 2;
// The most characters of a name or place an entry shows: far above any
// real event's, and few enough to lay out at once. One entry may hold
// nearly a whole page; shown whole, it froze the window for seconds and
// made it half a million pixels wide.
constexpr int maxShownChars = 200;

// text, or its start with a mark when it is longer than maxShownChars.
QString shownPart(const QString& text)
{
    if (text.size() <= maxShownChars)
        return text;
    return cutToLength(text, maxShownChars - 1) + QChar(0x2026);
}

HttpCompetitionWidget::LinkOpener& linkOpener()
{
    static HttpCompetitionWidget::LinkOpener opener = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    return opener;
}

QString titleOfMode(int mode)
{
    switch (mode) {
    case HttpCompetitionWidget::Announcements:
        return HttpCompetitionWidget::tr("Ausschreibungen");
    case HttpCompetitionWidget::StartLists:
        return HttpCompetitionWidget::tr("Startlist");
    default:
        return HttpCompetitionWidget::tr("Ergebnisse");
    }
}

QString linkOfMode(const HttpCompetition& entry, int mode)
{
    switch (mode) {
    case HttpCompetitionWidget::Announcements: return entry.announcementUrl;
    case HttpCompetitionWidget::StartLists: return entry.startListUrl;
    default: return entry.resultsUrl;
    }
}

} // namespace

HttpCompetitionWidget::LinkOpener HttpCompetitionWidget::setLinkOpener(LinkOpener opener)
{
    LinkOpener before = linkOpener();
    linkOpener() = std::move(opener);
    return before;
}

HttpCompetitionWidget::HttpCompetitionWidget(QWidget* parent)
    : QDialog(parent)
    , m_notice(std::make_unique<CompetitionNoticeBox>())
{
    auto* layout = new QVBoxLayout(this);

    auto* headerRow = new QHBoxLayout;
    m_header = new QLabel(this);
    headerRow->addStretch(10);
    headerRow->addWidget(m_header);
    headerRow->addStretch(10);
    layout->addLayout(headerRow);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto* bottomRow = new QHBoxLayout;
    m_modeBox = new QComboBox(this);
    m_modeBox->addItem(tr("Ausschreibungen"), int(Announcements));
    m_modeBox->addItem(tr("Startlist"), int(StartLists));
    m_modeBox->addItem(tr("Ergebnisse"), int(Results));
    m_dateEdit = new QDateEdit(QDate::currentDate(), this);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_dateEdit->setCalendarPopup(true);
    auto* calendar = new QCalendarWidget(m_dateEdit);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setSelectedDate(QDate::currentDate());
    m_dateEdit->setCalendarWidget(calendar);
    m_dateEdit->setMinimumWidth(m_dateEdit->sizeHint().width() + 20);
    auto* goButton = new QToolButton(this);
    goButton->setText(QStringLiteral("go"));
    bottomRow->addStretch(10);
    bottomRow->addWidget(m_modeBox);
    bottomRow->addSpacing(20);
    bottomRow->addWidget(m_dateEdit);
    bottomRow->addSpacing(20);
    bottomRow->addWidget(goButton);
    bottomRow->addStretch(10);
    layout->addLayout(bottomRow);

    connect(goButton, &QToolButton::clicked, this, &HttpCompetitionWidget::go);

    m_readers.push_back(std::make_unique<HttpTarvikReader>());
    m_readers.push_back(std::make_unique<HttpSwissReader>());
    m_readers.push_back(std::make_unique<HttpZododoreAtReader>());
    m_readers.push_back(std::make_unique<HttpPankracReader>());
    m_readers.push_back(std::make_unique<HttpHongKongReader>());
    for (const auto& reader : m_readers) {
        reader->setNotice(m_notice.get());
        connect(reader.get(), &HttpCompetitionReader::competitionsReceived, this,
                &HttpCompetitionWidget::updateFromHttp);
    }
}

HttpCompetitionWidget::~HttpCompetitionWidget() = default;

void HttpCompetitionWidget::readFromHttp(const QDate& from, const QDate& to, int mode)
{
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    m_mode = mode;

    show();
    raise();
    activateWindow();
    repaint();

    if (!connectionUsable())
        return;
    for (const auto& reader : m_readers)
        reader->request(from, to);

    setWindowTitle(titleOfMode(mode));
    m_header->setText(QStringLiteral("<h2>") + from.toString(Qt::TextDate) + QStringLiteral(" - ")
                      + to.toString(Qt::TextDate) + QStringLiteral("</h2>"));
    m_dateEdit->setDate(from.addDays((from.daysTo(to) + 1) / 2));
}

bool HttpCompetitionWidget::connectionUsable()
{
    const QUrl maker(HttpTarvikReader::baseAddress());
    QTcpSocket socket;
    // The port of the configured address; the maker's site answers on 80.
    socket.connectToHost(maker.host(), quint16(maker.port(defaultHttpPort)));
    QElapsedTimer waited;
    waited.start();
    // The test waits with its progress (shown after half a second): the
    // window turns only in its steps, the user's input reaches only it, and
    // its Cancel, or a close request, ends the test and the read.
    bool stopped = false;
    {
        const std::unique_ptr<UserPrompt::Progress> progress = UserPrompt::current()->beginProgress(
            windowTitle(), tr("Die Verbindung zum Internet wird geprüft."));
        while (socket.state() != QAbstractSocket::ConnectedState && waited.elapsed() < connectionTestMs) {
            stopped = !progress->step(0, 0);
            // A refused connection will not come about by waiting longer.
            if (stopped || socket.state() == QAbstractSocket::UnconnectedState)
                break;
            // The steps turn the window and with it the connection; the
            // socket's own wait would give the attempt up at its first
            // time-out (and look the name up blocking).
            QThread::msleep(connectionStepMs);
        }
    }
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    if (stopped) {
        // Also the end of a close request taken as the Cancel: said before
        // the window closes.
        UserPrompt::current()->inform(
            UserPrompt::Information, windowTitle(),
            tr("Die Prüfung der Internetverbindung wurde abgebrochen. Es wurden keine Termine "
               "gelesen."));
        return false;
    }
    if (connected)
        return true;

    QMessageBox question(QMessageBox::Question, QStringLiteral("CompetitionReader"),
                         tr("Es scheint Probleme mit der Internetverbindung zu geben.<p>Wolle Sie "
                            "es trotzdem probieren?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

void HttpCompetitionWidget::go()
{
    if (m_modeBox->currentIndex() < 0)
        return;
    const int chosenMode = m_modeBox->currentData().toInt();
    const QDate day = m_dateEdit->date();
    readFromHttp(day.addDays(-searchMarginDays), day.addDays(searchMarginDays), chosenMode);
}

void HttpCompetitionWidget::updateFromHttp(QList<HttpCompetition>& result)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int placed = 0;
    for (const HttpCompetition& entry : qAsConst(result)) {
        const QString link = linkOfMode(entry, m_mode);
        QString title;
        if (!link.isEmpty())
            title = QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(link.toHtmlEscaped(), shownPart(entry.name).toHtmlEscaped());
        else if (m_mode == Announcements)
            title = shownPart(entry.name).toHtmlEscaped();
        else
            continue;
        const QString text = QStringLiteral("<b>") + title + QStringLiteral("</b><br>")
            + shownPart(entry.place).toHtmlEscaped() + QStringLiteral("<br>")
            + entry.date.toString(Qt::TextDate);

        auto* row = new QWidget(page);
        auto* rowLayout = new QHBoxLayout(row);
        if (m_mode == Announcements) {
            auto* pick = new CompetitionButton(entry, row);
            pick->setText(QStringLiteral("OK"));
            connect(pick, &QToolButton::clicked, this, &HttpCompetitionWidget::clicked);
            rowLayout->addWidget(pick);
        }
        auto* label = new QLabel(row);
        label->setTextFormat(Qt::RichText);
        label->setText(text);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // Opened here, after the check, never by the label itself.
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this, &HttpCompetitionWidget::openLink);
        rowLayout->addWidget(label);

        grid->addWidget(row, placed / 2, placed % 2);
        if (placed % 2 == 0)
            grid->setColumnMinimumWidth(0, 20);
        ++placed;
    }
    grid->setRowStretch(placed == 0 ? 1 : (placed - 1) / 2 + 1, 10);

    if (auto* reader = qobject_cast<HttpCompetitionReader*>(sender()))
        m_tabs->addTab(page, QIcon(reader->flag), reader->siteName());
    else
        m_tabs->addTab(page, QStringLiteral("???"));
}

void HttpCompetitionWidget::clicked()
{
    auto* button = dynamic_cast<CompetitionButton*>(sender());
    if (!button)
        return;
    Competition chosen;
    chosen.date = button->competition().date;
    chosen.place = button->competition().place;
    chosen.name = button->competition().name;
    emit WettkampfSelected(chosen);
    close();
}

void HttpCompetitionWidget::openLink(const QString& link)
{
    const QUrl address = WebAddress::parse(link);
    if (!address.isValid())
        return;
    if (linkOpener())
        linkOpener()(address);
}
