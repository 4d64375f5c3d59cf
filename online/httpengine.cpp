#include "online/httpengine.h"

#include "db/userprompt.h"
#include "online/answerdecoder.h"
#include "online/bufferedreply.h"
#include "online/errorreply.h"
#include "online/curlwire.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include <algorithm>

const char* const HttpEngine::trustedCaVariable = "TESK_TRUSTED_CA_FILE";
const char* const HttpEngine::heldAtProxyProperty = "HELD_AT_PROXY";
const char* const HttpEngine::mayHaveArrivedProperty = "MAY_HAVE_ARRIVED";
const char* const HttpEngine::notSentProperty = "NOT_SENT";
const char* const HttpEngine::laterAttemptProperty = "LATER_ATTEMPT";
const char* const HttpEngine::givenUpProperty = "GIVEN_UP";

namespace {

// The address rule as a request carries it.
struct CarriedRule
{
    HttpEngine::AddressRule accepts;
};

const QNetworkRequest::Attribute addressRuleAttribute =
    QNetworkRequest::Attribute(QNetworkRequest::UserMax - 1);
const QNetworkRequest::Attribute ownConnectionAttribute =
    QNetworkRequest::Attribute(QNetworkRequest::UserMax - 2);
const QNetworkRequest::Attribute kindAttribute =
    QNetworkRequest::Attribute(QNetworkRequest::UserMax - 3);

} // namespace

Q_DECLARE_METATYPE(CarriedRule)

namespace {

HttpEngine* s_instance = nullptr;
HttpEngine::Timing s_timing;
HttpEngine::Limits s_limits;
EngineClock* s_clock = nullptr;
// The most the engine reads from the reply at a time. The wire holds only
// what libcurl handed it since the last turn of the event loop (a few of
// its buffers), so a fast server fills no memory faster than the engine
// takes it.
constexpr qint64 downloadBufferBytes = 256 * 1024;
// The compressions the engine decodes itself (see AnswerDecoder). Asked for
// by the engine; the wire hands the body on as it travelled.
const QByteArray acceptedEncodings = QByteArrayLiteral("gzip, deflate");

const QByteArray userAgent = QByteArrayLiteral("Dufa-HttpEngine");
// The parameter list a receiving slot must be written with.
const QByteArray replyParameter = QByteArrayLiteral("QNetworkReply *");

QNetworkAccessManager::Operation managerOperation(HttpRequest::Operation operation)
{
    switch (operation) {
    case HttpRequest::Post: return QNetworkAccessManager::PostOperation;
    case HttpRequest::Put: return QNetworkAccessManager::PutOperation;
    case HttpRequest::Get: break;
    }
    return QNetworkAccessManager::GetOperation;
}

const char* operationName(QNetworkAccessManager::Operation operation)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation: return "HEAD";
    case QNetworkAccessManager::GetOperation: return "GET";
    case QNetworkAccessManager::PutOperation: return "PUT";
    case QNetworkAccessManager::PostOperation: return "POST";
    case QNetworkAccessManager::DeleteOperation: return "DEL";
    case QNetworkAccessManager::CustomOperation: return "CUSTOM";
    default: return "???";
    }
}

bool isSecretHeader(const QByteArray& name)
{
    const QByteArray lower = name.trimmed().toLower();
    return lower == "x-pin" || lower == "authorization" || lower == "proxy-authorization"
        || lower == "cookie";
}

// Credentials of an address never reach the log.
QString loggedUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// The slot name of a member text such as "1dataFromHttp (QNetworkReply *)",
// or empty when the text does not have that form with exactly one reply as
// parameter.
QByteArray replySlotName(const QByteArray& member)
{
    QByteArray text = member;
    if (!text.isEmpty() && (text.at(0) == '1' || text.at(0) == '2'))
        text.remove(0, 1);
    const int open = text.indexOf('(');
    if (open <= 0 || !text.endsWith(')'))
        return QByteArray();
    if (text.mid(open + 1, text.size() - open - 2) != replyParameter)
        return QByteArray();
    return text.left(open).trimmed();
}

} // namespace

HttpEngine::HttpEngine()
    : QObject(QCoreApplication::instance())
    , m_manager(new CurlWire)
    , m_timer([this] { timeout(); })
    , m_totalTimer([this] { totalTimeout(); })
    , m_stallTimer([this] { checkStall(); })
    , m_sendTimer([this] { sendFromQueue(); })
    , m_yieldTimer([this] { yieldTimeout(); })
{
    m_timer.setSingleShot(true);
    m_totalTimer.setSingleShot(true);
    m_sendTimer.setSingleShot(true);
    m_yieldTimer.setSingleShot(true);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpEngine::httpResponse);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HttpEngine::quit);
}

HttpEngine::~HttpEngine()
{
    quit();
}

HttpEngine* HttpEngine::instance()
{
    if (!s_instance)
        s_instance = new HttpEngine;
    return s_instance;
}

void HttpEngine::setAddressRule(QNetworkRequest& request, const AddressRule& rule)
{
    request.setAttribute(addressRuleAttribute, QVariant::fromValue(CarriedRule { rule }));
}

HttpEngine::AddressRule HttpEngine::addressRule(const QNetworkRequest& request)
{
    return request.attribute(addressRuleAttribute).value<CarriedRule>().accepts;
}

void HttpEngine::setOwnConnection(QNetworkRequest& request)
{
    request.setAttribute(ownConnectionAttribute, true);
}

bool HttpEngine::ownConnection(const QNetworkRequest& request)
{
    return request.attribute(ownConnectionAttribute).toBool();
}

void HttpEngine::setKind(QNetworkRequest& request, Kind kind)
{
    request.setAttribute(kindAttribute, kind == Kind::Background);
}

HttpEngine::Kind HttpEngine::kindOf(const QNetworkRequest& request)
{
    return request.attribute(kindAttribute).toBool() ? Kind::Background : Kind::User;
}

HttpEngine::Timing HttpEngine::timing()
{
    return s_timing;
}

void HttpEngine::setTiming(const Timing& timing)
{
    s_timing = timing;
}

HttpEngine::Limits HttpEngine::limits()
{
    return s_limits;
}

void HttpEngine::setLimits(const Limits& limits)
{
    s_limits = limits;
}

EngineClock& HttpEngine::clock()
{
    return s_clock ? *s_clock : EngineClock::steady();
}

void HttpEngine::setClock(EngineClock* clock)
{
    s_clock = clock;
}

void HttpEngine::get(const QUrl& url, const QString& saveAs, QObject* receiver,
                     const char* member, LocalFiles local)
{
    HttpRequest request;
    request.operation = HttpRequest::Get;
    request.receiver = receiver;
    request.member = member;
    request.saveAs = saveAs;
    request.localFiles = local == LocalFiles::Allowed;
    request.request.setUrl(url);
    request.request.setRawHeader("User-Agent", userAgent);
    submit(request, "HttpEngine::get");
}

void HttpEngine::get(const QUrl& url, QObject* receiver, const char* member, LocalFiles local)
{
    get(url, QString(), receiver, member, local);
}

void HttpEngine::get(const QNetworkRequest& networkRequest, QObject* receiver, const char* member)
{
    HttpRequest request;
    request.operation = HttpRequest::Get;
    request.receiver = receiver;
    request.member = member;
    request.request.setUrl(networkRequest.url());
    request.request.setRawHeader("User-Agent", userAgent);
    const AddressRule rule = addressRule(networkRequest);
    if (rule)
        setAddressRule(request.request, rule);
    if (ownConnection(networkRequest))
        setOwnConnection(request.request);
    setKind(request.request, kindOf(networkRequest));
    submit(request, "HttpEngine::get");
}

void HttpEngine::put(const QNetworkRequest& networkRequest, const QByteArray& body,
                     QObject* receiver, const char* member)
{
    HttpRequest request;
    request.operation = HttpRequest::Put;
    request.request = networkRequest;
    request.body = body;
    request.receiver = receiver;
    request.member = member;
    submit(request, "HttpEngine::put");
}

void HttpEngine::post(const QUrl& url, const QByteArray& body)
{
    HttpRequest request;
    request.operation = HttpRequest::Post;
    request.request.setUrl(url);
    request.request.setRawHeader("User-Agent", userAgent);
    request.request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.body = body;
    submit(request, "HttpEngine::post");
}

void HttpEngine::post(const QUrl& url, const QUrlQuery& query)
{
    // Fully encoded, so that a blank or a non-ASCII letter in a value
    // arrives as the form encoding demands.
    post(url, query.toString(QUrl::FullyEncoded).toUtf8());
}

// What every request passes before it is queued; one that fails a check is
// refused, through the event loop as any failure.
void HttpEngine::submit(HttpRequest& request, const char* operation)
{
    request.kind = kindOf(request.request);
    if (!checkReceiver(request))
        return;
    const QString urlProblem = checkUrl(request);
    if (!urlProblem.isEmpty()) {
        refuse(request, QNetworkReply::ProtocolUnknownError, urlProblem);
        return;
    }
    QString fileProblem;
    if (!checkTargetFile(request.saveAs, fileProblem)) {
        refuse(request, QNetworkReply::OperationCanceledError, fileProblem);
        return;
    }
    QDebug queued = qDebug();
    queued << operation << loggedUrl(request.request.url());
    if (request.kind == Kind::Background)
        queued << "(background)";
    enqueue(request);
}

bool HttpEngine::isIdle() const
{
    return m_queue.isEmpty() && !m_active;
}

bool HttpEngine::checkReceiver(HttpRequest& request)
{
    if (!request.receiver || request.member.isEmpty()) {
        request.receiver = nullptr;
        request.member.clear();
        return true;
    }
    // Only a slot that exists and takes the reply can be answered; a slot
    // with an empty parameter list would be accepted by the toolkit's
    // argument check and then never called.
    const QByteArray name = replySlotName(request.member);
    const QByteArray signature = name + "(QNetworkReply*)";
    if (name.isEmpty()
        || request.receiver->metaObject()->indexOfMethod(signature.constData()) < 0) {
        qDebug() << "HttpEngine::get: receiver method is not compatible, ignoring request";
        const QPointer<QObject> receiver = request.receiver;
        const QUrl url = request.request.url();
        const QString reason = tr("Die Antwort kann nicht zugestellt werden: %1")
                                   .arg(QString::fromLatin1(request.member));
        QTimer::singleShot(0, this, [this, receiver, url, reason] {
            if (receiver)
                emit refused(receiver, url, reason);
        });
        return false;
    }
    connect(request.receiver, &QObject::destroyed, this, &HttpEngine::objectDeleted,
            Qt::UniqueConnection);
    return true;
}

QString HttpEngine::checkUrl(const HttpRequest& request) const
{
    const QUrl url = request.request.url();
    const QString scheme = url.scheme().toLower();
    bool allowed = false;
    if (url.isValid()) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            allowed = !url.host().isEmpty();
        else if (scheme == QLatin1String("file"))
            allowed = request.localFiles && request.operation == HttpRequest::Get;
    }
    const AddressRule rule = addressRule(request.request);
    if (allowed && rule && !rule(url))
        allowed = false;
    if (allowed)
        return QString();
    qDebug() << "HttpEngine: refusing" << loggedUrl(url);
    return tr("Die Adresse %1 kann nicht gelesen werden.").arg(loggedUrl(url));
}

bool HttpEngine::checkTargetFile(const QString& name, QString& reason)
{
    if (name.isEmpty())
        return true;
    QString problems;
    for (const QString& path : { name, name + QStringLiteral(".part") }) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (info.isFile() || info.isSymLink()) {
            if (!QFile::remove(path))
                problems += QStringLiteral("<br>")
                    + tr("%1 existiert, kann aber nicht überschrieben werden!").arg(path);
        } else {
            problems += QStringLiteral("<br>") + tr("%1 existiert, ist aber keine Datei!").arg(path);
        }
    }
    if (problems.isEmpty())
        return true;
    reason = tr("Die Datei kann nicht heruntergeladen werden!");
    UserPrompt::current()->inform(UserPrompt::Information, tr("Download"),
                                  problems + QStringLiteral("<br><br>") + reason, Qt::RichText);
    return false;
}

void HttpEngine::enqueue(const HttpRequest& request)
{
    HttpRequest queued = request;
    queued.queuedAtMs = clock().nowMs();
    if (m_queue.isEmpty()) {
        m_queue.append(queued);
        m_head = HeadState();
        sendFromQueue();
        return;
    }
    if (queued.kind == Kind::Background) {
        m_queue.append(queued);
        watchWaiting();
        return;
    }
    // Ahead of every background request, behind the user's requests
    // queued before it. The head stays where the engine is working on it
    // (in flight, answered right now, or between its attempts).
    const bool headStarted = m_active || m_head.retryCount > 0;
    int at = headStarted ? 1 : 0;
    while (at < m_queue.size() && m_queue.at(at).kind == Kind::User)
        ++at;
    m_queue.insert(at, queued);
    if (at == 1 && m_queue.first().kind == Kind::Background) {
        giveUpBackgroundHead();
        if (m_quit)
            return;
    }
    watchWaiting();
}

void HttpEngine::giveUpBackgroundHead()
{
    const HttpRequest head = m_queue.first();
    if (m_currentReply && !m_currentReply->isFinished()) {
        qDebug().noquote() << "HttpEngine: background request given up for a user's:"
                           << loggedUrl(head.request.url());
        // Its answer goes out with its end (httpResponse), the user's
        // request right after.
        m_head.givenUp = true;
        m_head.retryCount = maxAttempts;
        m_currentReply->abort();
    } else if (!m_active && m_head.retryCount > 0) {
        qDebug().noquote() << "HttpEngine: background request given up between its attempts:"
                           << loggedUrl(head.request.url());
        auto* reply = new ErrorReply(managerOperation(head.operation), head.request,
                                     QNetworkReply::OperationCanceledError,
                                     givenUpText(head.request.url().host()));
        reply->setProperty("FILENAME", head.saveAs);
        reply->setProperty(givenUpProperty, true);
        reply->setProperty(notSentProperty, !m_head.requestOut);
        reply->setProperty(mayHaveArrivedProperty, m_head.answerLost);
        deliverLater(head, reply);
        removeHead();
    } else {
        // Being answered right now: it is done anyway.
        return;
    }
    if (m_active)
        return;
    m_sendTimer.stop();
    sendFromQueue();
}

void HttpEngine::deliverLater(const HttpRequest& request, QNetworkReply* reply)
{
    // Deleted with the engine should it go first.
    reply->setParent(this);
    const QPointer<QObject> receiver = request.receiver;
    const bool hasReceiver = request.receiver != nullptr;
    const QPointer<QNetworkReply> held = reply;
    QTimer::singleShot(0, this, [this, request, receiver, hasReceiver, held] {
        if (!held)
            return;
        if (!m_quit && !(hasReceiver && !receiver)) {
            HttpRequest current = request;
            current.receiver = receiver;
            deliver(current, held);
        }
        if (held)
            held->deleteLater();
    });
}

QString HttpEngine::givenUpText(const QString& host)
{
    return tr("Die Anfrage an %1 wurde abgebrochen, weil eine vom Benutzer gestartete Anfrage "
              "Vorrang hatte.")
        .arg(host);
}

qint64 HttpEngine::yieldDeadlineMs() const
{
    // A background request waiting ends no download: it gives up by its
    // own limit.
    if (m_queue.size() < 2 || m_queue.first().saveAs.isEmpty() || m_queue.at(1).kind != Kind::User)
        return -1;
    // The user's requests keep their order, ahead of every background
    // one: the one behind the head has waited longest.
    return m_queue.at(1).queuedAtMs + s_timing.yieldMs;
}

bool HttpEngine::headMustGiveWay() const
{
    const qint64 deadline = yieldDeadlineMs();
    return deadline >= 0 && clock().nowMs() >= deadline;
}

void HttpEngine::watchWaiting()
{
    const qint64 deadline = yieldDeadlineMs();
    // Between attempts the next one checks the time left.
    if (deadline < 0 || !m_currentReply) {
        m_yieldTimer.stop();
        return;
    }
    m_yieldTimer.start(clock(), int(qMax<qint64>(0, deadline - clock().nowMs())));
}

void HttpEngine::yieldTimeout()
{
    if (!m_currentReply || m_currentReply->isFinished())
        return;
    failFinally(yieldText());
}

QString HttpEngine::yieldText() const
{
    const QString host = m_queue.isEmpty() ? QString() : m_queue.first().request.url().host();
    return tr("Der Download von %1 war nicht fertig, als andere Anfragen schon %2 Sekunden "
              "warteten; er wurde abgebrochen.")
               .arg(host)
               .arg((s_timing.yieldMs + 999) / 1000)
        + QLatin1Char(' ') + CurlWireReply::laterAdvice();
}

void HttpEngine::refuse(const HttpRequest& request, QNetworkReply::NetworkError error,
                        const QString& reason)
{
    // Answered on the next turn of the event loop, so that the caller has
    // left the queueing call before its slot runs.
    const QPointer<QObject> receiver = request.receiver;
    const bool hasReceiver = request.receiver != nullptr;
    QTimer::singleShot(0, this, [this, request, receiver, hasReceiver, error, reason] {
        if (hasReceiver && !receiver)
            return;
        emit refused(receiver, request.request.url(), reason);
        auto* reply = new ErrorReply(managerOperation(request.operation), request.request, error,
                                     reason);
        reply->setProperty("FILENAME", request.saveAs);
        reply->setProperty(notSentProperty, true);
        HttpRequest current = request;
        current.receiver = receiver;
        deliver(current, reply);
        reply->deleteLater();
    });
}

void HttpEngine::deliver(const HttpRequest& request, QNetworkReply* reply)
{
    qDebug() << "HttpEngine::httpResponse finished error=" << reply->error();
    if (request.member.isEmpty()) {
        emit finished(reply);
        return;
    }
    if (!request.receiver) {
        qDebug() << "receiver was deleted, ignoring data ...";
        return;
    }
    const QByteArray name = replySlotName(request.member);
    QMetaObject::invokeMethod(request.receiver, name.constData(), Qt::DirectConnection,
                              Q_ARG(QNetworkReply*, reply));
}

void HttpEngine::removeHead()
{
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    // What the engine knew of the request ends with it.
    m_head = HeadState();
    m_yieldTimer.stop();
}

void HttpEngine::scheduleSend(int delayMs)
{
    m_sendTimer.start(clock(), delayMs);
}

void HttpEngine::sendFromQueue()
{
    if (m_quit)
        return;
    if (m_active) {
        qDebug() << ">>>>>>>>>>>  HttpEngine::sendFromQueue  called, while active <<<<<<<<<<<<<<<<<<";
        return;
    }
    // A download whose turn comes when a request behind it has already
    // waited its time would have to end at once: it is not sent.
    while (!m_queue.isEmpty() && headMustGiveWay()) {
        m_active = true;
        const HttpRequest skipped = m_queue.first();
        const QString reason = yieldText();
        qDebug().noquote() << "HttpEngine: request not sent:" << reason;
        auto* reply = new ErrorReply(managerOperation(skipped.operation), skipped.request,
                                     QNetworkReply::OperationCanceledError, reason);
        reply->setProperty("FILENAME", skipped.saveAs);
        reply->setProperty(notSentProperty, true);
        deliver(skipped, reply);
        reply->deleteLater();
        if (m_quit)
            return;
        removeHead();
        m_active = false;
    }
    if (m_queue.isEmpty())
        return;
    m_active = true;
    HttpRequest head = m_queue.first();

    QString fileProblem;
    if (!checkTargetFile(head.saveAs, fileProblem)) {
        auto* reply = new ErrorReply(managerOperation(head.operation), head.request,
                                     QNetworkReply::OperationCanceledError, fileProblem);
        reply->setProperty("FILENAME", head.saveAs);
        reply->setProperty(notSentProperty, true);
        // The receiver may have gone, or the engine shut down, while the
        // notice was shown.
        if (m_quit) {
            delete reply;
            return;
        }
        if (!m_queue.isEmpty())
            head.receiver = m_queue.first().receiver;
        if (head.receiver || head.member.isEmpty())
            emit refused(head.receiver, head.request.url(), fileProblem);
        deliver(head, reply);
        reply->deleteLater();
        removeHead();
        m_active = false;
        scheduleSend(s_timing.nextDelayMs);
        return;
    }

    QNetworkRequest networkRequest = head.request;
    // Asked for by the engine, which undoes the compression itself and
    // counts what it expands to.
    if (!networkRequest.hasRawHeader("Accept-Encoding"))
        networkRequest.setRawHeader("Accept-Encoding", acceptedEncodings);
    QNetworkReply* reply = nullptr;
    switch (head.operation) {
    case HttpRequest::Post: reply = m_manager->post(networkRequest, head.body); break;
    case HttpRequest::Put: reply = m_manager->put(networkRequest, head.body); break;
    case HttpRequest::Get: reply = m_manager->get(networkRequest); break;
    }
    m_currentReply = reply;
    logRequest(reply, head);
    // The engine takes every piece as the wire hands it on, and counts it.
    reply->setProperty("FILENAME", head.saveAs);
    m_part.reset();
    m_partSize = 0;
    m_answer.clear();
    m_decoder.reset();
    m_coding = Coding::Unread;
    m_finalFailure.clear();
    m_writeProblem.clear();
    m_silence.clear();
    m_proxySilent = false;
    m_received = 0;
    stopStallWatch();
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpEngine::progress);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpEngine::progress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpEngine::progress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpEngine::answerBegins);
    connect(reply, &QNetworkReply::readyRead, this, &HttpEngine::readAnswer);
    EngineClock& now = clock();
    m_attemptStartMs = now.nowMs();
    m_timer.start(now, s_timing.timeoutMs);
    if (m_head.retryCount == 0)
        m_head.requestStartMs = now.nowMs();
    const int total = head.saveAs.isEmpty() ? s_timing.totalMs : s_timing.downloadTotalMs;
    m_totalTimer.start(now, int(qMax<qint64>(0, total - (now.nowMs() - m_head.requestStartMs))));
    watchWaiting();
}

void HttpEngine::logRequest(QNetworkReply* reply, const HttpRequest& request) const
{
    qDebug("HttpEngine::sendFromQueue  m_reply = %p", static_cast<void*>(reply));
    qDebug() << operationName(reply->operation()) << loggedUrl(request.request.url());
    for (const QByteArray& name : request.request.rawHeaderList()) {
        const QByteArray value =
            isSecretHeader(name) ? QByteArrayLiteral("<hidden>") : request.request.rawHeader(name);
        qDebug().noquote() << QString::fromLatin1(name + '=' + value);
    }
    if (!request.body.isEmpty() || request.request.header(QNetworkRequest::ContentTypeHeader).isValid()) {
        qDebug() << "-----  content ---------";
        qDebug().noquote() << QString::fromUtf8(request.body);
    }
}

void HttpEngine::progress()
{
    QNetworkReply* reply = m_currentReply;
    if (!reply || sender() != reply)
        return;
    m_timer.start(clock(), s_timing.timeoutMs);
    // An announced size above the limit is refused before the body comes.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 limit = limitOf(reply);
    if (announced.isValid() && announced.toLongLong() > limit)
        failFinally(tooLargeText(limit));
}

qint64 HttpEngine::limitOf(const QNetworkReply* reply) const
{
    return reply->property("FILENAME").toString().isEmpty() ? s_limits.memoryBytes
                                                            : s_limits.fileBytes;
}

void HttpEngine::readAnswer()
{
    QNetworkReply* reply = m_currentReply;
    if (!reply || sender() != reply || reply->error() != QNetworkReply::NoError)
        return;
    // Data is progress.
    m_timer.start(clock(), s_timing.timeoutMs);
    if (!takeAnswer(reply))
        return;
    const QString name = reply->property("FILENAME").toString();
    if (!name.isEmpty())
        emit downloadProgress(name, m_partSize);
}

bool HttpEngine::takeAnswer(QNetworkReply* reply)
{
    if (m_coding == Coding::Unread) {
        const QByteArray encoding = reply->rawHeader("Content-Encoding");
        m_coding = AnswerDecoder::isAccepted(encoding) ? Coding::Accepted : Coding::Refused;
        m_decoder = AnswerDecoder::forEncoding(encoding);
        // Taken as it comes, such a body would reach the receiver as the
        // answer, still in a coding nobody here reads. An error answer
        // keeps its error (the wire sets it only once the transfer has
        // ended; the status says it from the head on) without a text.
        const bool errorAnswer = reply->error() != QNetworkReply::NoError
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400;
        if (m_coding == Coding::Refused && !errorAnswer) {
            failFinally(tr("Die Antwort von %1 ist in „%2“ kodiert, was nicht angefordert wurde; "
                           "sie wurde verworfen.")
                            .arg(reply->url().host(), AnswerDecoder::shownName(encoding))
                        + QLatin1Char(' ') + CurlWireReply::laterAdvice());
            return false;
        }
    }
    const QString name = reply->property("FILENAME").toString();
    const qint64 limit = limitOf(reply);
    // A body without an announced size (chunked, compressed, or ended by
    // the connection) is bounded here, piece by piece.
    while (reply->bytesAvailable() > 0) {
        const QByteArray piece = reply->read(downloadBufferBytes);
        if (piece.isEmpty())
            break;
        m_received += piece.size();
        // An error page in a coding not asked for says nothing readable.
        if (m_coding == Coding::Refused)
            continue;
        if (!m_decoder) {
            if (!store(name, limit, piece))
                return false;
            continue;
        }
        const auto sink = [this, &name, limit](const QByteArray& decoded) {
            return store(name, limit, decoded);
        };
        switch (m_decoder->decode(piece, sink)) {
        case AnswerDecoder::Result::Ok:
            break;
        case AnswerDecoder::Result::Stopped: // store() has ended the attempt
            return false;
        case AnswerDecoder::Result::Damaged:
            failFinally(tr("Die Antwort von %1 ist beschädigt (Komprimierung) und wurde verworfen.")
                            .arg(reply->url().host())
                        + QLatin1Char(' ') + CurlWireReply::laterAdvice());
            return false;
        }
    }
    // The size reported is the size on the disk.
    if (m_part && !m_part->flush()) {
        partFailed();
        return false;
    }
    return true;
}

bool HttpEngine::store(const QString& fileName, qint64 limit, const QByteArray& data)
{
    const qint64 held = fileName.isEmpty() ? m_answer.size() : m_partSize;
    if (held + data.size() > limit) {
        failFinally(tooLargeText(limit));
        return false;
    }
    if (fileName.isEmpty()) {
        m_answer += data;
        return true;
    }
    if (!openPart(fileName))
        return false;
    if (m_part->write(data) != data.size()) {
        partFailed();
        return false;
    }
    m_partSize += data.size();
    return true;
}

bool HttpEngine::openPart(const QString& fileName)
{
    if (m_part)
        return true;
    m_part = std::make_unique<QFile>(fileName + QStringLiteral(".part"));
    if (m_part->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    partFailed();
    return false;
}

void HttpEngine::partFailed()
{
    qDebug() << "writing part. failed " << m_part->errorString();
    m_writeProblem = tr("%1 kann nicht geschrieben werden.").arg(m_part->fileName());
    timeout();
}

void HttpEngine::failFinally(const QString& reason)
{
    qDebug().noquote() << "HttpEngine: request ended:" << reason;
    m_finalFailure = reason;
    if (m_currentReply && !m_currentReply->isFinished())
        m_currentReply->abort();
}

QString HttpEngine::tooLargeText(qint64 limit) const
{
    const QString host = m_currentReply ? m_currentReply->url().host() : QString();
    return tr("Die Antwort von %1 ist größer als %2 und wurde verworfen.")
               .arg(host, QLocale().formattedDataSize(limit))
        + QLatin1Char(' ') + CurlWireReply::laterAdvice();
}

QString HttpEngine::totalTimeText() const
{
    const bool download = !m_queue.isEmpty() && !m_queue.first().saveAs.isEmpty();
    const int seconds = ((download ? s_timing.downloadTotalMs : s_timing.totalMs) + 999) / 1000;
    const QString host = m_queue.isEmpty() ? QString() : m_queue.first().request.url().host();
    return tr("%1 hat nicht innerhalb von %2 Sekunden vollständig geantwortet; die Anfrage "
              "wurde abgebrochen.")
               .arg(host)
               .arg(seconds)
        + QLatin1Char(' ') + CurlWireReply::laterAdvice();
}

QString HttpEngine::hostOfCurrent() const
{
    return m_currentReply ? m_currentReply->url().host() : QString();
}

void HttpEngine::answerBegins()
{
    if (!m_currentReply || sender() != m_currentReply || m_stallWatch.isRunning())
        return;
    // Counted from the head on: before it, silence is the time-out's business.
    const int window = qMax(1, s_timing.stallWindowMs);
    const int step = qMax(1, window / 5);
    m_stallWatch.start(clock().nowMs(), m_received, window, s_timing.stallBytes, step);
    m_stallTimer.start(clock(), step);
}

void HttpEngine::stopStallWatch()
{
    m_stallTimer.stop();
    m_stallWatch.stop();
}

void HttpEngine::stopAttemptTimers()
{
    m_timer.stop();
    m_totalTimer.stop();
    m_yieldTimer.stop();
    stopStallWatch();
}

void HttpEngine::checkStall()
{
    if (!m_currentReply || m_currentReply->isFinished()) {
        m_stallTimer.stop();
        return;
    }
    if (!m_stallWatch.isStalled(clock().nowMs(), m_received))
        return;
    stopStallWatch();
    failFinally(tr("%1 sendet kaum noch Daten (weniger als %2 in %3 Sekunden); die Anfrage wurde "
                   "abgebrochen.")
                    .arg(hostOfCurrent(), QLocale().formattedDataSize(s_timing.stallBytes))
                    .arg((s_timing.stallWindowMs + 999) / 1000)
                + QLatin1Char(' ') + CurlWireReply::laterAdvice());
}

void HttpEngine::totalTimeout()
{
    if (!m_currentReply)
        return;
    failFinally(totalTimeText());
}

void HttpEngine::timeout()
{
    qDebug("HttpEngine::timeout() m_reply=%p", static_cast<void*>(m_currentReply));
    if (!m_currentReply || m_currentReply->isFinished())
        return;
    // Silence, or a head that never ends: the wire shows nothing of it
    // until it is complete. Said so if this was the last attempt.
    if (m_writeProblem.isEmpty()) {
        const int seconds = (s_timing.timeoutMs + 999) / 1000;
        // Through a proxy that never got as far as the server, the proxy
        // is named.
        // Without a proxy, the server's name, connection or handshake
        // that never came about is named: the request never went out.
        const auto* wire = qobject_cast<const CurlWireReply*>(m_currentReply);
        if (wire)
            m_silence = wire->proxySilenceText(seconds);
        m_proxySilent = !m_silence.isEmpty();
        if (wire && m_silence.isEmpty())
            m_silence = wire->connectionSilenceText(seconds);
        if (m_silence.isEmpty())
            m_silence = tr("%1 hat %2 Sekunden lang nichts gesendet; die Anfrage wurde abgebrochen.")
                            .arg(m_currentReply->url().host())
                            .arg(seconds)
                + QLatin1Char(' ') + CurlWireReply::laterAdvice();
    }
    m_currentReply->abort();
}

void HttpEngine::httpResponse(QNetworkReply* finishedReply)
{
    qDebug("HttpEngine::httpResponse(%p) %p", static_cast<void*>(finishedReply),
           static_cast<void*>(m_currentReply));
    if (!m_currentReply || finishedReply != m_currentReply) {
        qDebug() << ">>>>>>>>>>>>>><< void HttpEngine::httpResponse  called twice !!! <<<<<<<<<<<<<<<<<<< ";
        return;
    }
    stopAttemptTimers();
    QPointer<QNetworkReply> reply = m_currentReply;
    AttemptEnd end = endAttempt(reply);
    // What one attempt reached stays reached for the whole request: a
    // retry stopped at the proxy does not undo an earlier attempt that the
    // server may have taken.
    if (!end.heldAtProxy)
        m_head.pastProxy = true;
    const bool ownLost = end.error != QNetworkReply::NoError && end.answerLost;
    if (ownLost)
        m_head.answerLost = true;
    m_head.lastLost = ownLost;
    if (end.requestOut)
        m_head.requestOut = true;
    end.heldAtProxy = end.heldAtProxy && !m_head.pastProxy;
    end.laterAttempt = m_head.answerLost && !ownLost;
    end.answerLost = m_head.answerLost;
    end.requestOut = m_head.requestOut;
    if (m_head.givenUp) {
        // Given up for a user's request, which goes now; its own answer
        // comes on the next turn of the loop.
        end.error = QNetworkReply::OperationCanceledError;
        end.problem = givenUpText(reply->url().host());
        if (!m_queue.isEmpty())
            deliverLater(m_queue.first(), failureOf(*reply, end));
        removeHead();
        m_active = false;
        scheduleSend(0);
        reply->deleteLater();
        return;
    }
    if (end.error != QNetworkReply::NoError && retryLater(end)) {
        m_head.lastReason = attemptReason(reply, end);
        reply->deleteLater();
        return;
    }
    if (!m_queue.isEmpty())
        deliverOutcome(reply, end);
    if (m_quit)
        return;
    // Nobody waited for a request given up: the next one goes at once.
    const bool dropped = m_head.dropped;
    removeHead();
    m_active = false;
    scheduleSend(dropped ? 0
                         : end.error == QNetworkReply::NoError ? s_timing.nextDelayMs
                                                               : s_timing.retryDelayMs);
    if (reply)
        reply->deleteLater();
}

HttpEngine::AttemptEnd HttpEngine::endAttempt(QNetworkReply* reply)
{
    AttemptEnd end;
    end.error = reply->error();
    end.wireError = end.error;
    end.name = reply->property("FILENAME").toString();
    const auto* wire = qobject_cast<const CurlWireReply*>(reply);
    if (wire) {
        end.heldAtProxy = wire->neverReachedServer();
        end.requestOut = wire->mayHaveReachedServer();
        // An answer the engine threw away (too large, too slow) came back
        // no more than a lost one.
        end.answerLost = wire->mayHaveReachedServer()
            && (!wire->answeredWhole() || !m_finalFailure.isEmpty() || !m_writeProblem.isEmpty());
    }
    // The rest of the body; an answer in memory keeps it also with an HTTP
    // error, where it may say why.
    if (m_finalFailure.isEmpty() && m_writeProblem.isEmpty() && reply->isOpen()
        && (end.name.isEmpty() || end.error == QNetworkReply::NoError))
        takeAnswer(reply);
    end.cutShort = compressionCutShort(reply, end.error);
    // Nor did one whose compressed stream never ended.
    if (!end.cutShort.isEmpty() && wire)
        end.answerLost = wire->mayHaveReachedServer();
    if (!end.name.isEmpty())
        finishDownload(reply, end);
    m_currentReply = nullptr;
    const QString finalFailure = m_finalFailure;
    end.silence = m_silence;
    end.proxySilent = m_proxySilent;
    end.answer = m_answer;
    end.decoded = m_decoder != nullptr;
    m_finalFailure.clear();
    m_writeProblem.clear();
    m_silence.clear();
    m_proxySilent = false;
    m_answer.clear();
    // A redirect not followed points the same way next time, and a
    // certificate not trusted is the same certificate.
    // So does a refusal of the request.
    if (end.error == QNetworkReply::TooManyRedirectsError
        || end.error == QNetworkReply::InsecureRedirectError
        || end.error == QNetworkReply::ProtocolUnknownError || (wire && wire->certificateRefused())
        || (end.error != QNetworkReply::NoError
            && isRefusal(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())))
        m_head.retryCount = maxAttempts;
    // The decoder stays until the next attempt: an abort from within its
    // sink ends up here while it still runs.
    if (!finalFailure.isEmpty()) {
        // Too large or too slow: another attempt would be the same.
        end.error = QNetworkReply::OperationCanceledError;
        end.problem = finalFailure;
        m_head.retryCount = maxAttempts;
    }
    return end;
}

QString HttpEngine::compressionCutShort(QNetworkReply* reply, QNetworkReply::NetworkError& error)
{
    // The transfer may be whole (the library has seen its framing end) while
    // the compressed stream in it never ended.
    if (error != QNetworkReply::NoError || !m_finalFailure.isEmpty() || !m_writeProblem.isEmpty()
        || !m_decoder || m_decoder->isComplete())
        return QString();
    const QString cutShort =
        tr("Die Antwort von %1 ist unvollständig (Komprimierung) und wurde verworfen.")
            .arg(reply->url().host())
        + QLatin1Char(' ') + CurlWireReply::laterAdvice();
    qDebug().noquote() << "HttpEngine:" << cutShort;
    error = QNetworkReply::RemoteHostClosedError;
    return cutShort;
}

void HttpEngine::finishDownload(const QNetworkReply* reply, AttemptEnd& end)
{
    const QString& name = end.name;
    if (end.error == QNetworkReply::NoError && m_finalFailure.isEmpty() && m_writeProblem.isEmpty()) {
        qDebug() << "FINALE saveAs" << name << m_partSize << reply->size();
        // An empty body still makes a file.
        if (openPart(name)) {
            m_part->close();
            if (!m_part->rename(name))
                m_writeProblem = tr("%1 kann nicht geschrieben werden.").arg(name);
        }
    }
    end.problem = m_writeProblem;
    if (!end.problem.isEmpty() || !m_finalFailure.isEmpty())
        end.error = QNetworkReply::OperationCanceledError;
    // A failed attempt leaves no half file behind.
    if (end.error != QNetworkReply::NoError) {
        if (m_part)
            m_part->close();
        QFile::remove(name + QStringLiteral(".part"));
    }
    m_part.reset();
}

bool HttpEngine::retryLater(AttemptEnd& end)
{
    ++m_head.retryCount;
    if (m_head.retryCount < maxAttempts) {
        // The total time counts from the first attempt: no attempt is
        // started that could not run before it is over.
        // Nor one that a waiting request would have to cut short.
        const int total = end.name.isEmpty() ? s_timing.totalMs : s_timing.downloadTotalMs;
        const qint64 nextMs = clock().nowMs() + s_timing.retryDelayMs;
        const qint64 yieldAtMs = yieldDeadlineMs();
        if (nextMs - m_head.requestStartMs < total && !(yieldAtMs >= 0 && nextMs >= yieldAtMs)) {
            m_active = false;
            scheduleSend(s_timing.retryDelayMs);
            return true;
        }
        end.problem = nextMs - m_head.requestStartMs < total ? yieldText() : totalTimeText();
        // A proxy that kept silent is named, which the time left does not.
        if (nextMs - m_head.requestStartMs >= total && end.proxySilent
            && end.wireError == QNetworkReply::OperationCanceledError)
            end.problem = end.silence;
        end.error = QNetworkReply::OperationCanceledError;
    }
    // The wire's "Die Übertragung wurde abgebrochen." does not say why.
    if (end.problem.isEmpty() && !end.silence.isEmpty()
        && end.wireError == QNetworkReply::OperationCanceledError)
        end.problem = end.silence;
    if (end.problem.isEmpty())
        end.problem = end.cutShort;
    return false;
}

void HttpEngine::deliverOutcome(QNetworkReply* reply, const AttemptEnd& end)
{
    const HttpRequest head = m_queue.first();
    const QString& name = end.name;
    if (!end.problem.isEmpty()) {
        // The network reply may say success; the receiver must see the failure.
        QNetworkReply* failed = failureOf(*reply, end);
        deliver(head, failed);
        failed->deleteLater();
    } else if (name.isEmpty()) {
        // A server's error page may say why; what came before the
        // connection failed, or before its framing went wrong, is only
        // part of something.
        const bool transportError = end.error != QNetworkReply::NoError
            && (end.error < QNetworkReply::ProxyConnectionRefusedError
                || end.error == QNetworkReply::ProtocolFailure);
        auto* buffered =
            new BufferedReply(*reply, transportError ? QByteArray() : end.answer, end.decoded);
        buffered->setProperty("FILENAME", name);
        buffered->setProperty(heldAtProxyProperty,
                              end.heldAtProxy && end.error != QNetworkReply::NoError);
        buffered->setProperty(mayHaveArrivedProperty,
                              end.answerLost && end.error != QNetworkReply::NoError);
        buffered->setProperty(notSentProperty, !end.requestOut && end.error != QNetworkReply::NoError);
        buffered->setProperty(laterAttemptProperty,
                              end.laterAttempt && end.error != QNetworkReply::NoError);
        deliver(head, buffered);
        buffered->deleteLater();
    } else {
        reply->setProperty(heldAtProxyProperty, end.heldAtProxy && end.error != QNetworkReply::NoError);
        reply->setProperty(mayHaveArrivedProperty, end.answerLost && end.error != QNetworkReply::NoError);
        reply->setProperty(notSentProperty, !end.requestOut && end.error != QNetworkReply::NoError);
        reply->setProperty(laterAttemptProperty, end.laterAttempt && end.error != QNetworkReply::NoError);
        deliver(head, reply);
    }
}

QNetworkReply* HttpEngine::failureOf(const QNetworkReply& reply, const AttemptEnd& end) const
{
    auto* failed = new ErrorReply(reply.operation(), reply.request(), end.error, end.problem);
    failed->setProperty("FILENAME", end.name);
    failed->setProperty(heldAtProxyProperty, end.heldAtProxy);
    failed->setProperty(mayHaveArrivedProperty, end.answerLost);
    failed->setProperty(notSentProperty, !end.requestOut);
    failed->setProperty(laterAttemptProperty, end.laterAttempt);
    failed->setProperty(givenUpProperty, m_head.givenUp);
    // The server answered, though its answer was not taken.
    failed->setStatus(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    return failed;
}

void HttpEngine::objectDeleted(QObject* object)
{
    qDebug("object %p will be deleted now", static_cast<void*>(object));
    dropRequestsOf(object);
}

void HttpEngine::cancel(QObject* receiver)
{
    if (!receiver)
        return;
    qDebug("HttpEngine: the requests of %p are cancelled", static_cast<void*>(receiver));
    dropRequestsOf(receiver);
}

void HttpEngine::dropRequestsOf(const QObject* receiver)
{
    bool abortInFlight = false;
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        if (m_queue.at(i).receiver != receiver)
            continue;
        if (i == 0 && m_active) {
            // In flight: finished, but neither answered nor tried again.
            qDebug() << "resetting receiver for current request ...";
            m_queue[0].receiver = nullptr;
            m_head.retryCount = maxAttempts;
            m_head.dropped = true;
            abortInFlight = true;
        } else {
            qDebug() << "removing request (" << i << ") ...";
            m_queue.removeAt(i);
            if (i == 0) {
                // Between its attempts: the pause before the next one is
                // nobody's any more, nor what its attempts came to.
                m_head = HeadState();
                if (!m_active && !m_queue.isEmpty())
                    scheduleSend(0);
            }
        }
    }
    // The time of a download counts from those who still wait behind it.
    watchWaiting();
    // Nobody waits for the answer any more: the queue goes on at once
    // instead of waiting for a slow server.
    if (abortInFlight && m_currentReply && !m_currentReply->isFinished())
        m_currentReply->abort();
}

HttpEngine::Pending HttpEngine::pendingOf(const QObject* receiver) const
{
    Pending pending;
    if (!receiver)
        return pending;
    const auto queued = std::find_if(m_queue.cbegin(), m_queue.cend(),
                                     [receiver](const HttpRequest& request) { return request.receiver == receiver; });
    if (queued == m_queue.cend())
        return pending;
    // Still behind others, or at the head before its first attempt (the
    // pause after the request ahead of it): nothing of it has gone anywhere.
    if (queued != m_queue.cbegin() || (!m_currentReply && m_head.retryCount == 0)) {
        pending.notSent = true;
        pending.reason = waitingText(*queued);
        return pending;
    }
    pending.mayHaveArrived = m_head.answerLost;
    if (m_head.retryCount > 0)
        pending.lastFailure = m_head.lastReason;
    if (!m_currentReply) {
        // Between attempts: the last one said why.
        pending.reason = m_head.lastReason;
        // Held at the proxy while no attempt got past it.
        pending.heldAtProxy = !m_head.pastProxy;
        pending.notSent = !m_head.requestOut;
        pending.laterAttempt = m_head.answerLost && !m_head.lastLost;
        return pending;
    }
    const auto* wire = qobject_cast<const CurlWireReply*>(m_currentReply);
    if (!wire)
        return pending;
    // The attempt in flight whose request is on its way may have reached
    // the server; its answer is what is missing.
    const bool out = wire->mayHaveReachedServer();
    pending.mayHaveArrived = m_head.answerLost || out;
    pending.notSent = !m_head.requestOut && !out;
    pending.laterAttempt = m_head.answerLost && !out;
    const qint64 waited = clock().nowMs() - m_attemptStartMs;
    const int seconds = int(qMax<qint64>(1, (waited + 500) / 1000));
    pending.reason = wire->proxySilenceText(seconds);
    pending.heldAtProxy = !pending.reason.isEmpty() && wire->neverReachedServer() && !m_head.pastProxy;
    if (pending.reason.isEmpty())
        pending.reason = wire->connectionSilenceText(seconds);
    return pending;
}

QString HttpEngine::waitingText(const HttpRequest& request)
{
    return tr("Die Anfrage an %1 wurde nicht gesendet: andere Anfragen waren noch vor ihr an der Reihe.")
        .arg(request.request.url().host());
}

namespace {

// Each advice with its text, as the wire words it.
QList<QPair<HttpEngine::Advice, QString>> advices()
{
    return { { HttpEngine::Advice::Later, CurlWireReply::laterAdvice() },
             { HttpEngine::Advice::Connection, CurlWireReply::connectionAdvice() },
             { HttpEngine::Advice::Address, CurlWireReply::addressAdvice() },
             { HttpEngine::Advice::Tls, CurlWireReply::tlsAdvice() },
             { HttpEngine::Advice::Certificate, CurlWireReply::certificateAdvice() },
             { HttpEngine::Advice::Proxy, CurlWireReply::proxyAdvice() } };
}

// The advice the reason closes with, and the length of its closing (the
// advice and the space before it); None and 0 for a reason without one.
QPair<HttpEngine::Advice, int> closingAdvice(const QString& reason)
{
    for (const auto& advice : advices()) {
        const int closing = advice.second.size() + 1;
        if (reason.endsWith(advice.second) && reason.size() > closing
            && reason.at(reason.size() - closing) == QLatin1Char(' '))
            return { advice.first, closing };
    }
    return { HttpEngine::Advice::None, 0 };
}

} // namespace

HttpEngine::Advice HttpEngine::adviceOf(const QString& reason)
{
    return closingAdvice(reason).first;
}

QString HttpEngine::withoutAdvice(const QString& reason)
{
    return reason.left(reason.size() - closingAdvice(reason).second);
}

QString HttpEngine::withoutNotSent(const QString& reason)
{
    const QString text = withoutAdvice(reason);
    const QString note = QLatin1Char(' ') + CurlWireReply::notSentNote();
    return text.endsWith(note) ? text.left(text.size() - note.size()) : text;
}

bool HttpEngine::isRefusal(int status)
{
    // A proxy's demand for credentials (407) is the proxy's, not the
    // server's refusal; it is tried as before.
    return status >= 400 && status < 500 && status != 407 && status != 408 && status != 429;
}

QString HttpEngine::attemptReason(const QNetworkReply* reply, const AttemptEnd& end) const
{
    if (!end.problem.isEmpty())
        return end.problem;
    if (!end.silence.isEmpty() && end.wireError == QNetworkReply::OperationCanceledError)
        return end.silence;
    if (!end.cutShort.isEmpty())
        return end.cutShort;
    return reply ? reply->errorString() : QString();
}

void HttpEngine::quit()
{
    if (m_quit)
        return;
    qDebug() << "HttpEngine::quit()";
    m_quit = true;
    if (s_instance == this)
        s_instance = nullptr;
    stopAttemptTimers();
    m_sendTimer.stop();
    m_part.reset();
    m_queue.clear();
    m_currentReply = nullptr;
    m_active = false;
    disconnect(m_manager, nullptr, this, nullptr);
    delete m_manager;
    m_manager = nullptr;
}
