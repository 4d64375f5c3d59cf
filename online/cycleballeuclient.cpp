// The network side of the results-service client: base address, requests
// and their waits, the page reads (parsed by CycleballPageReader), schedule
// rows and result uploads.

#include "online/cycleballeu.h"

#include "online/curlwire.h"
#include "online/cycleballpagereader.h"
#include "online/httpengine.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

namespace cycleballeuclient {

CycleballEU::Frontend* s_frontend = nullptr;
int s_waitLimitMs = 10000;
QUrl s_testRoot;
// Tickets of silent result uploads, unique within the process.
quint64 s_lastTicket = 0;
const QNetworkRequest::Attribute ticketAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

// What a read whose wait ran out says.
QString noAnswerText()
{
    return CycleballEU::tr("%1 hat nicht rechtzeitig geantwortet; bitte später noch einmal "
                           "versuchen.")
        .arg(CycleballEU::displayName);
}

// What to do about an upload that did not arrive: the reason's own
// advice, turned into the one resend it comes to.
QString resendAdvice(HttpEngine::Advice advice)
{
    switch (advice) {
    case HttpEngine::Advice::Later:
        return CycleballEU::tr("Bitte das Ergebnis später erneut senden.");
    case HttpEngine::Advice::Connection:
        return CycleballEU::tr("Bitte die Internetverbindung prüfen und das Ergebnis dann erneut senden.");
    case HttpEngine::Advice::Address:
        return CycleballEU::tr("Bitte die Internetverbindung und die Adresse prüfen und das Ergebnis dann "
                               "erneut senden.");
    case HttpEngine::Advice::Tls:
        return CycleballEU::tr("Bitte das Ergebnis später erneut senden; bleibt der Fehler, bitte den "
                               "Verwalter des Netzes fragen (eine Firewall oder ein Virenscanner kann "
                               "die sichere Verbindung stören).");
    case HttpEngine::Advice::Certificate:
        return CycleballEU::tr("Bitte prüfen, ob Datum und Uhrzeit dieses Rechners stimmen, und das "
                               "Ergebnis dann erneut senden; bleibt der Fehler, bitte den Verwalter des "
                               "Netzes fragen (ein Proxy oder Virenscanner, der sichere Verbindungen "
                               "prüft, kann ein eigenes Zertifikat vorlegen).");
    case HttpEngine::Advice::Proxy:
        return CycleballEU::tr("Bitte die Proxy-Einstellungen (http_proxy, https_proxy) prüfen oder den "
                               "Verwalter des Netzes fragen und das Ergebnis dann erneut senden.");
    case HttpEngine::Advice::None:
        break;
    }
    return CycleballEU::tr("Bitte erneut senden.");
}

// An upload whose request never went out - no connection, no TLS
// handshake, a proxy that stopped every attempt, or still waiting its
// turn: the service got nothing, and a resend is what it needs. The
// reason names the part that failed; one advice closes the text.
QString notSentText(const QString& reason)
{
    if (reason.isEmpty())
        return CycleballEU::tr("Das Ergebnis ist nicht beim Dienst angekommen: die Anfrage wurde nicht "
                               "gesendet. Bitte erneut senden.");
    return CycleballEU::tr("Das Ergebnis ist nicht beim Dienst angekommen. %1 %2")
        .arg(HttpEngine::withoutAdvice(reason), resendAdvice(HttpEngine::adviceOf(reason)));
}

// An upload of which an attempt sent its request into a standing
// connection without its answer coming back, however the last attempt
// ended: the service may have taken it. Where to look comes first; a
// resend would set the same result once more, so the reason's own advice
// (to try again, or to check the proxy's settings, which let that attempt
// through) is not what to do.
//
// Where an attempt after that one failed as well (laterAttempt), its
// reason is told as that attempt's, without its note that the request was
// not sent: the request as a whole went out.
QString mayHaveArrivedText(const QString& reason, bool laterAttempt)
{
    if (laterAttempt && !reason.isEmpty())
        return CycleballEU::tr("Das Ergebnis ist vielleicht beim Dienst angekommen: ein Versuch hat "
                               "ihn erreicht, seine Antwort kam aber nicht zurück. Ein weiterer "
                               "Versuch scheiterte: %1 Bitte auf der Ergebnisseite von %2 nachsehen "
                               "und nur erneut senden, wenn es dort fehlt.")
            .arg(HttpEngine::withoutNotSent(reason), CycleballEU::displayName);
    const QString why = reason.isEmpty()
        ? CycleballEU::tr("Der Dienst hat nicht rechtzeitig geantwortet.")
        : HttpEngine::withoutNotSent(reason);
    return CycleballEU::tr("Das Ergebnis ist vielleicht beim Dienst angekommen: die Anfrage hat "
                           "ihn erreicht, seine Antwort kam aber nicht zurück. %1 Bitte auf der "
                           "Ergebnisseite von %2 nachsehen und nur erneut senden, wenn es dort "
                           "fehlt.")
        .arg(why, CycleballEU::displayName);
}

// Where a failed upload stands: never sent, maybe arrived, or answered by
// the service (whose answer is the reason).
enum class Reach { NotSent, MayHaveArrived, Answered };

// Once an attempt may have reached the service, nothing a later attempt
// meets undoes that: a refusal (a 409 "already there" above all) or a
// redirect may be the service's answer to the result it took then.
Reach reachOf(const HttpEngine::Pending& pending)
{
    if (pending.mayHaveArrived)
        return Reach::MayHaveArrived;
    if (pending.heldAtProxy || pending.notSent)
        return Reach::NotSent;
    // Without a reason nothing says the service answered: it may have
    // the result.
    if (pending.reason.isEmpty())
        return Reach::MayHaveArrived;
    return Reach::Answered;
}

Reach reachOf(const QNetworkReply& reply)
{
    if (reply.property(HttpEngine::mayHaveArrivedProperty).toBool())
        return Reach::MayHaveArrived;
    // A refusal of the only attempt that reached the service is its answer.
    if (HttpEngine::isRefusal(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
        return Reach::Answered;
    if (reply.property(HttpEngine::heldAtProxyProperty).toBool()
        || reply.property(HttpEngine::notSentProperty).toBool())
        return Reach::NotSent;
    return Reach::Answered;
}

QString uploadText(Reach reach, const QString& reason, bool laterAttempt)
{
    switch (reach) {
    case Reach::NotSent:
        return notSentText(reason);
    case Reach::MayHaveArrived:
        return mayHaveArrivedText(reason, laterAttempt);
    case Reach::Answered:
        break;
    }
    return reason;
}

// What the user learns of a request given up after its wait: the engine's
// reason where it has one (the proxy, the server's name, connection or
// handshake named), an upload that never went out told as not sent, one
// whose request was on its way as maybe arrived.
QString givenUpText(bool upload, const HttpEngine::Pending& pending)
{
    if (!upload)
        return pending.reason.isEmpty() ? noAnswerText() : pending.reason;
    return uploadText(reachOf(pending), pending.reason, pending.laterAttempt);
}

// What the user learns of a request whose wait the user ended (a Cancel,
// a close or Quit), as the transfer stands at that moment: a read was
// cancelled; an upload whose request may have reached the service may
// have arrived, with where to look; one of which an attempt failed
// without reaching it (or that the service answered without taking it)
// did not arrive, for that attempt's reason; one that never left was
// cancelled.
QString cancelledText(bool upload, const HttpEngine::Pending& pending, bool& mayHaveArrived)
{
    mayHaveArrived = false;
    if (upload && pending.mayHaveArrived) {
        mayHaveArrived = true;
        return mayHaveArrivedText(CycleballEU::tr("Das Warten auf die Antwort wurde manuell abgebrochen."),
                                  false);
    }
    if (upload && !pending.lastFailure.isEmpty())
        return notSentText(pending.lastFailure);
    return CycleballEU::tr("manuell abgebrochen");
}

// An answer of the service with a status 4xx: what it means and what to do
// in the user's words, instead of the service's English phrase. The
// service refuses a wrong PIN, or one without a right to the competition,
// as forbidden or unauthorized. Empty where the engine's text stands
// (another status, a read refused otherwise than as not found).
QString serviceRefusalText(const QNetworkReply& reply, bool upload)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString host = reply.url().host();
    // A proxy's demand is the engine's to tell.
    if (status < 400 || status >= 500 || status == 407)
        return QString();
    if (!upload) {
        if (status != 404)
            return QString();
        return CycleballEU::tr("%1 kennt die angefragten Daten nicht (HTTP-Status 404). Bitte den "
                               "gewählten Verband, die Liga und den Spieltag prüfen.")
            .arg(host);
    }
    if (status == 401 || status == 403)
        return CycleballEU::tr("%1 hat das Ergebnis abgelehnt: die PIN ist falsch oder berechtigt "
                               "nicht zu diesem Wettbewerb (HTTP-Status %2). Bitte die PIN prüfen.")
            .arg(host)
            .arg(status);
    if (status == 404)
        return CycleballEU::tr("%1 kennt dieses Spiel nicht (HTTP-Status 404). Bitte die gewählte "
                               "Liga, den Spieltag und das Spiel prüfen.")
            .arg(host);
    return CycleballEU::tr("%1 hat das Ergebnis nicht angenommen (HTTP-Status %2). Bitte das "
                           "Ergebnis später erneut senden.")
        .arg(host)
        .arg(status);
}

// What a failed upload's answer tells the user; mayHaveArrived says
// whether the result may be at the service all the same.
QString failedUploadText(const QNetworkReply& reply, bool& mayHaveArrived)
{
    const Reach reach = reachOf(reply);
    mayHaveArrived = reach == Reach::MayHaveArrived;
    const QString refusal = serviceRefusalText(reply, true);
    if (reach == Reach::Answered && !refusal.isEmpty())
        return refusal;
    return uploadText(reach, reply.errorString(),
                      reply.property(HttpEngine::laterAttemptProperty).toBool());
}

QString failedReadText(const QNetworkReply& reply)
{
    const QString refusal = serviceRefusalText(reply, false);
    return refusal.isEmpty() ? reply.errorString() : refusal;
}

// What a read returns when its client was deleted during the wait: the
// caller finds nothing instead of the dead client's lists.
const QList<CycleballEU::League>& noLeagues()
{
    static const QList<CycleballEU::League> none;
    return none;
}

GemoDBList<Club>& noClubs()
{
    static GemoDBList<Club> none;
    none.clear();
    return none;
}

const QList<CycleballEU::Matchday>& noMatchdays()
{
    static const QList<CycleballEU::Matchday> none;
    return none;
}

QString notConfirmedText()
{
    return CycleballEU::tr("Der Ergebnisdienst hat den Empfang des Ergebnisses nicht bestätigt; "
                           "es ist möglicherweise nicht angekommen.");
}

// https on the service's domain, port 443, without credentials.
bool onServiceDomain(const QUrl& url)
{
    const QString host = url.host().toLower();
    const QString domain = cycleballDomain.toLower();
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty()
        && (url.port() == -1 || url.port() == 443)
        && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

// The page an answer brings, up to a NUL the service may put after it.
QString pageOf(QNetworkReply& reply)
{
    QByteArray body = reply.readAll();
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    return QString::fromUtf8(body);
}

// A result counts as taken only with a whole answer that says so: a 2xx
// status. What the engine lets through otherwise is no such answer.
bool resultTaken(const QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace cycleballeuclient

// The receiver of one request. It lives only as long as the wait for its
// answer (a read nobody waits for: until its answer or its limit, and no
// longer than the client): the HTTP engine drops an answer whose receiver
// is gone.
class CycleballAnswer : public QObject
{
    Q_OBJECT

public:
    std::function<void(QNetworkReply*)> onAnswer;

public slots:
    void dataFromHttp(QNetworkReply* reply)
    {
        if (onAnswer)
            onAnswer(reply);
    }
};

CycleballEU::Frontend* CycleballEU::installFrontend(Frontend* frontend)
{
    Frontend* previous = cycleballeuclient::s_frontend;
    cycleballeuclient::s_frontend = frontend;
    return previous;
}

CycleballEU::Frontend* CycleballEU::frontend()
{
    return cycleballeuclient::s_frontend;
}

int CycleballEU::waitLimitMs()
{
    return cycleballeuclient::s_waitLimitMs;
}

void CycleballEU::setWaitLimitMs(int ms)
{
    cycleballeuclient::s_waitLimitMs = ms;
}

void CycleballEU::setServiceRootForTests(const QUrl& root)
{
    cycleballeuclient::s_testRoot = root;
}

bool CycleballEU::isValidSubdomain(const QString& subdomain)
{
    static const QRegularExpression label(
        QStringLiteral("^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"),
        QRegularExpression::CaseInsensitiveOption);
    return label.match(subdomain).hasMatch();
}

bool CycleballEU::isValidLeagueKey(const QString& key)
{
    if (key.isEmpty() || key == QLatin1String(".") || key == QLatin1String(".."))
        return false;
    for (const QChar c : key)
        if (!c.isLetterOrNumber() && !QStringLiteral("-_.~").contains(c))
            return false;
    return true;
}

QString CycleballEU::emptyIfStar(const QString& text)
{
    return text.startsWith(QLatin1Char('*')) ? QString() : text;
}

bool CycleballEU::wasCancelled() const
{
    return m_errorText == tr("manuell abgebrochen");
}

bool CycleballEU::isServiceAddress(const QUrl& url)
{
    if (cycleballeuclient::onServiceDomain(url))
        return true;
    const QUrl& root = cycleballeuclient::s_testRoot;
    return !root.isEmpty() && url.isValid() && url.userInfo().isEmpty()
        && url.scheme() == root.scheme() && url.host() == root.host() && url.port() == root.port();
}

bool CycleballEU::acceptBase(const QUrl& url)
{
    const bool ours = cycleballeuclient::onServiceDomain(url) && !url.hasQuery() && !url.hasFragment();
    if (!ours) {
        m_errorText = tr("Die Adresse %1 gehört nicht zu %2 und wird nicht verwendet.")
                          .arg(url.toDisplayString(QUrl::RemoveUserInfo), displayName);
        qDebug() << "CycleballEU: refusing base address" << url.toDisplayString(QUrl::RemoveUserInfo);
        return false;
    }
    QUrl base = url;
    if (!cycleballeuclient::s_testRoot.isEmpty()) {
        base.setScheme(cycleballeuclient::s_testRoot.scheme());
        base.setHost(cycleballeuclient::s_testRoot.host());
        base.setPort(cycleballeuclient::s_testRoot.port());
    }
    m_baseUrl = base;
    return true;
}

bool CycleballEU::setBaseUrl(const QString& address)
{
    QString text = address;
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    QUrl url(text, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    return acceptBase(url);
}

bool CycleballEU::setFederation(const QString& subdomain)
{
    if (!isValidSubdomain(subdomain)) {
        m_errorText = tr("Die Subdomain \"%1\" ist ungültig: erlaubt sind Buchstaben, Ziffern "
                         "und innere Bindestriche, höchstens 63 Zeichen.")
                          .arg(subdomain);
        return false;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(subdomain.toLower() + QLatin1Char('.') + cycleballDomain);
    url.setPath(QStringLiteral("/"));
    return acceptBase(url);
}

QUrl CycleballEU::serviceUrl(const QStringList& segments)
{
    if (m_baseUrl.isEmpty()) {
        m_errorText = QStringLiteral("no URL set");
        return QUrl();
    }
    QString path = m_baseUrl.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QStringList encoded;
    for (const QString& segment : segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    QUrl url = m_baseUrl;
    url.setPath(path + encoded.join(QLatin1Char('/')), QUrl::TolerantMode);
    return url;
}

bool CycleballEU::checkLeague()
{
    if (isValidLeagueKey(m_selectedLeague))
        return true;
    m_errorText = tr("Die Liga-Kennung \"%1\" ist ungültig: erlaubt sind Buchstaben, Ziffern, "
                     "\"-\", \"_\", \".\" und \"~\".")
                      .arg(m_selectedLeague);
    return false;
}

const QUrl& CycleballEU::federationUrl()
{
    if (!m_baseUrl.isEmpty())
        return m_baseUrl;
    const QString chosen = cycleballeuclient::s_frontend ? cycleballeuclient::s_frontend->chooseFederation(*this) : QString();
    if (chosen.isEmpty())
        m_errorText = tr("manuell abgebrochen");
    else
        setBaseUrl(chosen);
    return m_baseUrl;
}

bool CycleballEU::selectCompetition()
{
    const QString chosen = cycleballeuclient::s_frontend ? cycleballeuclient::s_frontend->chooseLeague(*this) : QString();
    if (chosen.isEmpty()) {
        m_errorText = tr("manuell abgebrochen");
        return false;
    }
    m_selectedLeague = chosen;
    return true;
}

bool CycleballEU::exchange(const QNetworkRequest& request, const QByteArray* putBody,
                           PageHandler handler, bool hideWait)
{
    m_errorText.clear();
    m_errorCode = 0;
    m_httpStatus = 0;
    m_replyText.clear();
    m_replyHost.clear();
    m_resultTaken = false;
    m_mayHaveArrived = false;

    // A caller may delete the client while it waits (the loop runs every
    // event); then nothing of it is touched any more.
    const QPointer<CycleballEU> self(this);
    QEventLoop loop;
    // A client deleted during the wait ends it at once, not at its limit.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    bool done = false;
    CycleballAnswer answer;
    const bool upload = putBody != nullptr;
    answer.onAnswer = [this, self, handler, upload, &done, &loop](QNetworkReply* reply) {
        if (!self)
            return;
        takeReply(reply);
        if (reply && m_errorCode != 0)
            m_errorText = upload ? cycleballeuclient::failedUploadText(*reply, m_mayHaveArrived)
                                 : cycleballeuclient::failedReadText(*reply);
        // After a network error the page stays unread, so the error text
        // keeps the network's reason.
        if (handler && m_errorCode == 0)
            (this->*handler)();
        done = true;
        loop.quit();
    };
    const char* member = SLOT(dataFromHttp(QNetworkReply *));
    QNetworkRequest sent = request;
    HttpEngine::setAddressRule(sent, &CycleballEU::isServiceAddress);
    // A read takes the answer to itself alone, never one a kept
    // connection still held: the library drops a kept connection with
    // bytes waiting before it reuses it, but a stray answer that comes
    // after the request went out would be read as its answer. The price
    // is a connection and TLS handshake per read (bench_cycleballreads).
    HttpEngine::setOwnConnection(sent);
    if (putBody)
        HttpEngine::instance()->put(sent, *putBody, &answer, member);
    else
        HttpEngine::instance()->get(sent, &answer, member);

    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(cycleballeuclient::s_waitLimitMs);
    if (cycleballeuclient::s_frontend && !hideWait)
        cycleballeuclient::s_frontend->setWaiting(*this, true);
    m_waitCancelled = false;
    if (!done) {
        QEventLoop* outer = m_wait;
        m_wait = &loop;
        loop.exec();
        if (self)
            m_wait = outer;
    }
    if (!self)
        return false;
    if (cycleballeuclient::s_frontend && !hideWait)
        cycleballeuclient::s_frontend->setWaiting(*this, false);
    if (done)
        return true;
    // Whatever error text an earlier step left, no data came. The request
    // ends with its receiver when this returns: what it came to is asked
    // before, after a Cancel as after a wait that ran out.
    m_errorCode = 0;
    const HttpEngine::Pending pending = HttpEngine::instance()->pendingOf(&answer);
    if (m_waitCancelled) {
        m_waitCancelled = false;
        m_errorText = cycleballeuclient::cancelledText(upload, pending, m_mayHaveArrived);
        return false;
    }
    m_mayHaveArrived = upload && cycleballeuclient::reachOf(pending) == cycleballeuclient::Reach::MayHaveArrived;
    m_errorText = cycleballeuclient::givenUpText(upload, pending);
    return false;
}

void CycleballEU::cancelWait()
{
    if (!m_wait)
        return;
    qDebug() << "CycleballEU: the wait was cancelled";
    m_waitCancelled = true;
    m_wait->quit();
}

void CycleballEU::takeReply(QNetworkReply* reply)
{
    if (!reply)
        return;
    m_httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_replyHost = reply->url().host();
    if (reply->error() != QNetworkReply::NoError) {
        m_errorCode = reply->error();
        m_errorText = reply->errorString();
        m_replyText.clear();
        return;
    }
    m_replyText = cycleballeuclient::pageOf(*reply);
    m_errorText.clear();
    m_errorCode = 0;
    m_resultTaken = cycleballeuclient::resultTaken(*reply);
}

void CycleballEU::tellNotAwaited(Awaited awaited)
{
    m_errorText = notAwaitedText(awaited, m_replyText, m_replyHost);
}

QString CycleballEU::notAwaitedText(Awaited awaited, const QString& page, const QString& host)
{
    return notAwaitedText(awaited, CycleballPageReader::strayOf(page), host);
}

QString CycleballEU::notAwaitedText(Awaited awaited, CycleballStray stray, const QString& host)
{
    using Stray = CycleballPageReader::Stray;
    QString came;
    switch (stray) {
    case Stray::Empty:
        came = tr("eine leere Antwort");
        break;
    case Stray::WebPage:
        came = awaited == Awaited::Federations ? tr("eine Seite ohne Verbände") : tr("eine Webseite");
        break;
    case Stray::Unreadable:
        came = tr("Daten, die nicht zu lesen sind");
        break;
    case Stray::OtherForm:
        came = tr("Daten in einer anderen Form");
        break;
    }
    QString text;
    switch (awaited) {
    case Awaited::Matchday:
        text = tr("%1 hat keinen Spieltag geschickt, sondern %2.").arg(host, came);
        break;
    case Awaited::Federations:
        text = tr("%1 hat keine Liste der Verbände geschickt, sondern %2.").arg(host, came);
        break;
    case Awaited::Leagues:
        text = tr("%1 hat keine Liste der Ligen und Turniere geschickt, sondern %2.").arg(host, came);
        break;
    case Awaited::Teams:
        text = tr("%1 hat keine Liste der Mannschaften geschickt, sondern %2.").arg(host, came);
        break;
    case Awaited::Clubs:
        text = tr("%1 hat keine Liste der Vereine geschickt, sondern %2.").arg(host, came);
        break;
    }
    // A network that shows its own sign-in page answers every address
    // with it.
    text += QLatin1Char(' ')
        + (stray == Stray::WebPage
               ? tr("Bitte prüfen, ob das Netz zuerst eine Anmeldung im Browser verlangt (etwa das "
                    "WLAN eines Hotels oder einer Halle), und es dann noch einmal versuchen.")
               : CurlWireReply::laterAdvice());
    qDebug().noquote() << "CycleballEU:" << text;
    return text;
}

void CycleballEU::processCompetitionPage()
{
    qDebug() << "CycleballEU::processCompetitionPage()";
    if (!CycleballPageReader::readLeagues(m_replyText, m_leagues))
        tellNotAwaited(Awaited::Leagues);
}

void CycleballEU::processTeamsPage()
{
    qDebug() << "CycleballEU::processTeamsPage()";
    if (!CycleballPageReader::readTeams(m_replyText, m_teams))
        tellNotAwaited(Awaited::Teams);
}

void CycleballEU::processClubPage()
{
    qDebug() << "CycleballEU::processClubPage()";
    if (!CycleballPageReader::readClubs(m_replyText, m_defaultNation, m_clubs, m_gyms))
        tellNotAwaited(Awaited::Clubs);
}

// A match day's page also lists the teams that play on it, where it has
// them.
void CycleballEU::processMatchdayPage()
{
    qDebug() << "CycleballEU::processMatchdayPage()";
    CycleballPageReader::Stray stray = CycleballPageReader::Stray::OtherForm;
    if (!CycleballPageReader::readMatchday(m_replyText, m_matchday, &stray)) {
        m_errorText = notAwaitedText(Awaited::Matchday, stray, m_replyHost);
        return;
    }
    CycleballPageReader::readTeams(m_replyText, m_teams);
}

const QList<CycleballEU::League>& CycleballEU::getLeagues()
{
    m_leagues.clear();
    if (federationUrl().isEmpty())
        return m_leagues;
    const QUrl url = serviceUrl({ QStringLiteral("api"), QStringLiteral("leagues") });
    const QPointer<CycleballEU> self(this);
    exchange(QNetworkRequest(url), nullptr, &CycleballEU::processCompetitionPage, false);
    if (!self)
        return cycleballeuclient::noLeagues();
    qDebug("Competitions (%d):", int(m_leagues.size()));
    for (const League& league : m_leagues)
        qDebug() << "  " << league.shortName << league.longName << league.season;
    return m_leagues;
}


QList<CycleballEU::Team> CycleballEU::getTeams()
{
    m_teams.clear();
    if (federationUrl().isEmpty())
        return m_teams;
    QStringList path = { QStringLiteral("api") };
    if (!m_selectedLeague.isEmpty()) {
        if (!checkLeague())
            return m_teams;
        path << QStringLiteral("leagues") << m_selectedLeague;
    }
    path << QStringLiteral("teams");
    const QUrl url = serviceUrl(path);
    qDebug() << "get teams from:" << url.toString();
    const QPointer<CycleballEU> self(this);
    exchange(QNetworkRequest(url), nullptr, &CycleballEU::processTeamsPage, false);
    if (!self)
        return QList<Team>();
    return m_teams;
}


GemoDBList<Club>& CycleballEU::getClubs(QList<Gym>* gyms)
{
    m_clubs.clear();
    m_gyms.clear();
    if (federationUrl().isEmpty())
        return m_clubs;
    const QUrl url = serviceUrl({ QStringLiteral("api"), QStringLiteral("clubs") });
    const QPointer<CycleballEU> self(this);
    exchange(QNetworkRequest(url), nullptr, &CycleballEU::processClubPage, false);
    if (!self) {
        if (gyms)
            gyms->clear();
        return cycleballeuclient::noClubs();
    }
    if (gyms)
        *gyms = m_gyms;
    qDebug("Clubs (%d):", int(m_clubs.size()));
    qDebug("Gyms (%d):", int(m_gyms.size()));
    for (const Gym& gym : m_gyms)
        qDebug() << "  " << gym.clubName << gym.venue.name << gym.venue.city;
    return m_clubs;
}


const CycleballEU::Matchday& CycleballEU::getMatchday(int number, bool hideWait)
{
    m_errorText.clear();
    // The choice given up says why itself (cancelled, an address refused).
    if (federationUrl().isEmpty() || (m_selectedLeague.isEmpty() && !selectCompetition()))
        return m_matchday;
    if (!checkLeague())
        return m_matchday;
    if (number < 1) {
        m_errorText = tr("Ungültige Spieltagsnummer %1.").arg(number);
        return m_matchday;
    }
    const QUrl url = serviceUrl({ QStringLiteral("api"), QStringLiteral("leagues"),
                                  m_selectedLeague, QStringLiteral("matchdays"),
                                  QString::number(number) });
    qDebug() << "get matches from:" << url.toString();
    exchange(QNetworkRequest(url), nullptr, &CycleballEU::processMatchdayPage, hideWait);
    return m_matchday;
}


bool CycleballEU::requestMatchday(int number)
{
    // The checks of getMatchday, without asking the user for what is
    // missing: nobody is there to answer.
    if (m_baseUrl.isEmpty()) {
        m_errorText = QStringLiteral("no URL set");
        return false;
    }
    if (m_selectedLeague.isEmpty()) {
        m_errorText = QStringLiteral("no OID set");
        return false;
    }
    if (!checkLeague())
        return false;
    if (number < 1) {
        m_errorText = tr("Ungültige Spieltagsnummer %1.").arg(number);
        return false;
    }
    QNetworkRequest request(serviceUrl({ QStringLiteral("api"), QStringLiteral("leagues"),
                                         m_selectedLeague, QStringLiteral("matchdays"),
                                         QString::number(number) }));
    qDebug() << "request matches from:" << request.url().toString();
    HttpEngine::setAddressRule(request, &CycleballEU::isServiceAddress);
    HttpEngine::setOwnConnection(request);
    // Nobody started it: it waits behind every request of the user's and
    // is given up for one that comes while it is out (a failed read).
    HttpEngine::setKind(request, HttpEngine::Kind::Background);

    // The receiver is the client's: should the client go first, the
    // engine drops the answer with it, and its time limit goes too.
    auto* answer = new CycleballAnswer;
    answer->setParent(this);
    auto* limit = new QTimer(answer);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, number, answer] { giveUpMatchdayRead(number, answer); });
    answer->onAnswer = [this, number, answer, limit](QNetworkReply* reply) {
        limit->stop();
        // Gone once the engine is done with the reply.
        answer->deleteLater();
        takeMatchdayAnswer(number, reply);
    };
    HttpEngine::instance()->get(request, answer, SLOT(dataFromHttp(QNetworkReply *)));
    limit->start(cycleballeuclient::s_waitLimitMs);
    return true;
}

void CycleballEU::takeMatchdayAnswer(int number, QNetworkReply* reply)
{
    Matchday matchday;
    QString error;
    if (reply && reply->error() != QNetworkReply::NoError) {
        error = cycleballeuclient::failedReadText(*reply);
    } else {
        const QString page = reply ? cycleballeuclient::pageOf(*reply) : QString();
        CycleballPageReader::Stray stray = CycleballPageReader::Stray::OtherForm;
        if (!CycleballPageReader::readMatchday(page, matchday, &stray)) {
            matchday = Matchday();
            error = notAwaitedText(Awaited::Matchday, stray, reply ? reply->url().host() : QString());
        }
    }
    if (!error.isEmpty())
        qDebug().noquote() << "CycleballEU: match day" << number << "not read:" << error;
    // A receiver may delete the client: nothing of it is touched after this.
    emit matchdayRead(number, error.isEmpty(), matchday, error);
}

void CycleballEU::giveUpMatchdayRead(int number, QObject* answer)
{
    const HttpEngine::Pending pending = HttpEngine::instance()->pendingOf(answer);
    // The request ends now, as a waited read's does with its wait.
    HttpEngine::instance()->cancel(answer);
    answer->deleteLater();
    const QString error = cycleballeuclient::givenUpText(false, pending);
    qDebug().noquote() << "CycleballEU: match day" << number << "not read:" << error;
    emit matchdayRead(number, false, Matchday(), error);
}

const QList<CycleballEU::Matchday>& CycleballEU::getMatchdays(bool hideWait)
{
    m_teams.clear();
    m_matchdays.clear();
    const QPointer<CycleballEU> self(this);
    for (int number = 1; number <= maxMatchdays; ++number) {
        getMatchday(number, hideWait);
        if (!self)
            return cycleballeuclient::noMatchdays();
        if (!m_errorText.isEmpty())
            return m_matchdays;
        m_matchdays << m_matchday;
    }
    // A service that answers every number would keep the loop going.
    m_errorText = tr("Die Liga hat mehr als %1 Spieltage; das Lesen wurde abgebrochen.")
                      .arg(maxMatchdays);
    return m_matchdays;
}

bool CycleballEU::scheduleFromMatchdays(QList<QStringList>& rows)
{
    rows.clear();
    m_errorText.clear();
    const QPointer<CycleballEU> self(this);
    getMatchdays(false);
    if (!self)
        return false;
    // Only the service's answer to the read past the last match day ends
    // the league: a read that got none (the user's Cancel, no connection,
    // no answer in time) would pass the days before it off as the whole.
    if (m_matchdays.isEmpty() || m_matchdays.size() >= maxMatchdays || m_httpStatus == 0)
        return false;
    // The read past the last match day ends the league; its failure is no
    // error of the schedule.
    m_errorText.clear();

    const auto position = [this](const QString& name) {
        for (int i = 0; i < m_teams.size(); ++i)
            if (m_teams.at(i).name == name || m_teams.at(i).club == name)
                return i;
        return -1;
    };
    int day = 1;
    int group = 1;
    int match = 1;
    for (int d = 0; d < m_matchdays.size(); ++d) {
        const Matchday& matchday = m_matchdays.at(d);
        for (const Game& game : matchday.games) {
            const int a = position(game.teamA);
            const int b = position(game.teamB);
            if (a < 0 || b < 0) {
                m_errorText = QStringLiteral("unable to resolve team");
                rows.clear();
                return false;
            }
            rows << QStringList{ QString::number(day), QString::number(group),
                                 QString::number(match), QString::number(a + 1),
                                 QString::number(b + 1) };
            ++match;
        }
        if (d + 1 < m_matchdays.size()) {
            if (m_matchdays.at(d + 1).start.date() == matchday.start.date()) {
                ++group;
            } else {
                ++day;
                group = 1;
            }
        }
    }
    for (const QStringList& row : rows)
        qDebug() << row;
    // A league without games yet reads completely into no rows; what they
    // make of it is the reader's to say.
    return true;
}

bool CycleballEU::sendMatch(const Game& game, int matchday, const QString& pin, bool silent,
                            quint64* ticket)
{
    if (game.number < 0) {
        m_errorText = tr("Das Spiel hat beim Ergebnisdienst keine Nummer; das Ergebnis kann "
                         "nicht gesendet werden.");
        return false;
    }
    if (matchday < 1) {
        m_errorText = tr("Ungültige Spieltagsnummer %1.").arg(matchday);
        return false;
    }
    if (!checkLeague())
        return false;
    const QUrl url = serviceUrl({ QStringLiteral("api"), QStringLiteral("leagues"),
                                  m_selectedLeague, QStringLiteral("matchdays"),
                                  QString::number(matchday), QStringLiteral("games"),
                                  QString::number(game.number) });
    if (url.isEmpty())
        return false;

    QJsonObject result;
    if (game.goalsAHalf >= 0 && game.goalsBHalf >= 0) {
        result.insert(QStringLiteral("goalsAHalf"), game.goalsAHalf);
        result.insert(QStringLiteral("goalsBHalf"), game.goalsBHalf);
    }
    if (game.goalsA >= 0 && game.goalsB >= 0) {
        result.insert(QStringLiteral("goalsA"), game.goalsA);
        result.insert(QStringLiteral("goalsB"), game.goalsB);
    }
    result.insert(QStringLiteral("bothLost"), game.bothLost);
    const QByteArray body = QJsonDocument(result).toJson(QJsonDocument::Compact);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("x-pin", pin.toUtf8());
    if (silent) {
        const quint64 own = ++cycleballeuclient::s_lastTicket;
        request.setAttribute(cycleballeuclient::ticketAttribute, QVariant::fromValue(own));
        if (ticket)
            *ticket = own;
        HttpEngine::setAddressRule(request, &CycleballEU::isServiceAddress);
        HttpEngine::instance()->put(request, body, this,
                                    SLOT(processSendMatchResponse(QNetworkReply *)));
        return true;
    }
    const QPointer<CycleballEU> self(this);
    const bool answered = exchange(request, &body, nullptr, false);
    if (!self)
        return false;
    qDebug() << "PUT response:" << m_errorCode << m_errorText << m_replyText;
    if (answered && m_errorCode == 0 && !m_resultTaken)
        m_errorText = cycleballeuclient::notConfirmedText();
    return answered && m_errorCode == 0 && m_resultTaken;
}

void CycleballEU::processSendMatchResponse(QNetworkReply* reply)
{
    qDebug() << "processSendMatchResponse";
    if (!reply)
        return;
    const quint64 ticket = reply->request().attribute(cycleballeuclient::ticketAttribute).toULongLong();
    if (cycleballeuclient::resultTaken(*reply)) {
        emit matchSent(ticket, true, QString(), false);
        return;
    }
    QString reason = cycleballeuclient::notConfirmedText();
    bool mayHaveArrived = false;
    if (reply->error() != QNetworkReply::NoError)
        reason = cycleballeuclient::failedUploadText(*reply, mayHaveArrived);
    // The code stays for the log and the error signal; the user reads the
    // reason alone.
    const QString text = QStringLiteral("%1: %2").arg(int(reply->error())).arg(reason);
    qDebug() << "processSendMatchResponse: ERROR" << text;
    emit error(text);
    emit matchSent(ticket, false, reason, mayHaveArrived);
}

#include "cycleballeuclient.moc"
