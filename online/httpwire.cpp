/*
 * HttpWire sends GET, POST and PUT over http and https through HttpWireReply, and leaves other
 * operations and schemes to the base manager. Each reply opens a socket of its own (QSslSocket for
 * https). Once the event loop runs start, the reply builds the request head. It writes head and
 * body once connected, and feeds what the socket brings through AnswerFraming into m_body. Data
 * moves from the socket only in pull, which also signals the head, progress, completion and
 * framing failures. readData hands m_body to the reader and schedules another pull when room
 * frees.
 */
#include "online/httpwire.h"

#include <QIODevice>
#include <QLocale>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <cstring>

namespace httpwire {

// What the socket itself may hold unread, besides the reply's own buffer.
constexpr qint64 socketBufferBytes = 64 * 1024;
// The most taken from the socket in one step.
constexpr qint64 stepBytes = 64 * 1024;

bool isOwnScheme(const QUrl& url)
{
    // Lowered so that "HTTP" and "Https" take this path too, matching isTls, which compares
    // without case.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isTls(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The languages the toolkit asks for: the system's, then English.
QByteArray acceptLanguage()
{
    // QLocale names use an underscore: "de_DE" becomes "de-DE" and gives "de-DE,en,*". "en-GB"
    // gives "en-GB,*", since English is already named. "C" names no language and gives "en,*".
    const QString system = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (system == QLatin1String("C"))
        return QByteArrayLiteral("en,*");
    if (system.startsWith(QLatin1String("en-")))
        return system.toLatin1() + ",*";
    return system.toLatin1() + ",en,*";
}

// The fields the request's head gets from the wire itself.
bool isOwnField(const QByteArray& name)
{
    // requestHead writes Host, Content-Length and Connection itself, so a caller's value of these
    // four is skipped and the head never carries a second copy.
    for (const char* own : { "Host", "Content-Length", "Connection", "Transfer-Encoding" }) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool breaksLine(const QByteArray& text)
{
    // A CR or LF in a value would start a new header line or end the head early; a NUL is refused
    // as well. Any of them empties the whole head.
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

const char* verb(QNetworkAccessManager::Operation operation)
{
    switch (operation) {
    case QNetworkAccessManager::PostOperation: return "POST";
    case QNetworkAccessManager::PutOperation: return "PUT";
    // createRequest routes only GET, POST and PUT to a reply, so in practice the fallback serves
    // GET.
    default: return "GET";
    }
}

// An error status as the toolkit's network layer maps it.
QNetworkReply::NetworkError statusError(int status)
{
    switch (status) {
    case 400: return QNetworkReply::ProtocolInvalidOperationError;
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: break;
    }
    // Unlisted codes: 502 or 504 give UnknownServerError, and 429 gives UnknownContentError.
    // finishAnswer calls this only for 400 or more.
    return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
}

// A failure of the connection as the toolkit's network layer maps it.
QNetworkReply::NetworkError socketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError: return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    default: break;
    }
    return QNetworkReply::UnknownNetworkError;
}

} // namespace httpwire

QNetworkReply* HttpWire::createRequest(Operation operation, const QNetworkRequest& request,
                                       QIODevice* outgoingData)
{
    const bool own = operation == GetOperation || operation == PostOperation
        || operation == PutOperation;
    // HEAD, DELETE, custom verbs, and file: or ftp: addresses go to the toolkit unchanged.
    if (!own || !httpwire::isOwnScheme(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // The outgoing device is read to its end at once. The whole body is then held here, and its
    // length is known for Content-Length.
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    return new HttpWireReply(operation, request, body, this);
}

HttpWireReply::HttpWireReply(QNetworkAccessManager::Operation operation,
                             const QNetworkRequest& request, const QByteArray& body,
                             QObject* parent)
    : QNetworkReply(parent)
    , m_outgoing(body)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Opened read-only so that callers read through QIODevice; readData serves them from m_body.
    QIODevice::open(QIODevice::ReadOnly);
    if (httpwire::isTls(request.url())) {
        auto* tls = new QSslSocket(this);
        tls->setSslConfiguration(request.sslConfiguration());
        // For https the head is sent only after the handshake, at encrypted rather than at
        // connected, so nothing of the request goes out before encryption.
        connect(tls, &QSslSocket::encrypted, this, [this] {
            setAttribute(QNetworkRequest::ConnectionEncryptedAttribute, true);
            emit encrypted();
            send();
        });
        // Not ignored: the handshake then fails, and the reply with it.
        connect(tls, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
                [this](const QList<QSslError>& errors) { emit sslErrors(errors); });
        m_socket = tls;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpWireReply::send);
    }
    // Limits what the socket itself buffers. When m_limit stops pull, unread data then waits on
    // the line rather than piling up in memory.
    m_socket->setReadBufferSize(httpwire::socketBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpWireReply::pull);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpWireReply::sent);
    // With "Connection: close" the peer closing is the usual end; pull then lets the framing judge
    // whether what came is whole.
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpWireReply::lineEnded);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpWireReply::lineError);
    // Nothing is signalled before the caller has connected to the reply.
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

HttpWireReply::~HttpWireReply()
{
    // The socket's last signals must not reach a reply being destroyed.
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
}

void HttpWireReply::start()
{
    // An abort before this queued call leaves the reply finished, and then no connection is
    // opened.
    if (isFinished())
        return;
    // Judged before any connection: a request it will not send reaches no
    // server.
    m_head = requestHead();
    if (m_head.isEmpty()) {
        fail(ProtocolInvalidOperationError,
             tr("Die Anfrage an %1 enthält einen Zeilenumbruch in einem Kopffeld und wurde "
                "nicht gesendet.")
                 .arg(url().host()));
        return;
    }
    const QUrl address = url();
    const bool tls = httpwire::isTls(address);
    const quint16 port = quint16(address.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(m_socket)->connectToHostEncrypted(address.host(), port);
    else
        m_socket->connectToHost(address.host(), port);
}

void HttpWireReply::send()
{
    m_socket->write(m_head);
    m_socket->write(m_outgoing);
}

void HttpWireReply::sent(qint64 bytes)
{
    // uploadProgress counts body bytes only. With a 200-byte head and a 1000-byte body, 700 bytes
    // written report 500 of 1000; qBound holds it at 0 while only head bytes have gone. A request
    // without a body reports nothing.
    m_written += bytes;
    const qint64 total = m_outgoing.size();
    if (total > 0 && !isFinished())
        emit uploadProgress(qBound<qint64>(0, m_written - m_head.size(), total), total);
}

QByteArray HttpWireReply::requestHead() const
{
    const QNetworkRequest asked = request();
    const QUrl address = url();
    QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority
                                          | QUrl::RemoveFragment);
    // The path is never empty, also before a query.
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray head = QByteArray(httpwire::verb(operation())) + ' ' + target + " HTTP/1.1\r\n";
    // The authority keeps a port the address names, and drops any user name and password.
    head += "Host: " + address.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1()
        + "\r\n";
    for (const QByteArray& name : asked.rawHeaderList()) {
        if (httpwire::isOwnField(name))
            continue;
        const QByteArray value = asked.rawHeader(name);
        // One bad field name or value empties the whole head, and start then fails without
        // connecting.
        if (!AnswerFraming::isToken(name) || httpwire::breaksLine(value))
            return QByteArray();
        head += name + ": " + value + "\r\n";
    }
    // POST and PUT always carry a length, 0 for an empty body; a GET carries one only when it has
    // a body.
    if (operation() != QNetworkAccessManager::GetOperation || !m_outgoing.isEmpty())
        head += "Content-Length: " + QByteArray::number(m_outgoing.size()) + "\r\n";
    if (!asked.hasRawHeader("Accept-Language"))
        head += "Accept-Language: " + httpwire::acceptLanguage() + "\r\n";
    if (!asked.hasRawHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n";
    // One request per connection: its end is the answer's business alone.
    head += "Connection: close\r\n\r\n";
    return head;
}

void HttpWireReply::pull()
{
    m_pullScheduled = false;
    if (isFinished())
        return;
    const QPointer<HttpWireReply> self(this);
    // Receivers of metaDataChanged, downloadProgress or readyRead may abort or delete the reply,
    // so each emit is followed by this check before the reply is used again.
    const auto goneOrDone = [&self] { return !self || self->isFinished(); };
    qint64 added = 0;
    while (m_framing.state() == AnswerFraming::State::Head
           || m_framing.state() == AnswerFraming::State::Body) {
        // Reads no more than m_limit leaves room for in unread body: with a 64 KiB limit and 60
        // KiB unread, at most 4 KiB is read. Without a limit, each step takes up to 64 KiB until
        // the socket is empty or the framing leaves Head and Body.
        const qint64 room = m_limit > 0 ? m_limit - (m_body.size() - m_bodyAt) : httpwire::stepBytes;
        if (room <= 0 || m_socket->bytesAvailable() <= 0)
            break;
        const QByteArray piece = m_socket->read(qMin(room, httpwire::stepBytes));
        if (piece.isEmpty())
            break;
        const int before = m_body.size();
        // take appends only decoded body bytes to m_body, so added counts body bytes and not head
        // or chunk framing.
        m_framing.take(piece.constData(), piece.size(), m_body);
        added += m_body.size() - before;
    }
    const bool reading = m_framing.state() == AnswerFraming::State::Head
        || m_framing.state() == AnswerFraming::State::Body;
    // Only when the line has ended and nothing unread remains on the socket does end() let the
    // framing decide between whole and Cut. Data still held back for lack of room is read first.
    if (reading && m_ended && m_socket->bytesAvailable() <= 0)
        m_framing.end();
    if (!m_headShown && m_framing.headRead() && m_framing.state() != AnswerFraming::State::Broken) {
        m_headShown = true;
        showHead();
        emit metaDataChanged();
        if (goneOrDone())
            return;
    }
    if (added > 0) {
        emit downloadProgress(m_framing.bodyBytes(), m_framing.length());
        if (goneOrDone())
            return;
        emit readyRead();
        if (goneOrDone())
            return;
    }
    // Checked after readyRead, so the reader has the last body bytes before finished comes.
    if (m_framing.state() == AnswerFraming::State::Complete)
        finishAnswer();
    else if (m_framing.state() == AnswerFraming::State::Broken)
        fail(m_framing.problem() == AnswerFraming::Problem::Cut ? RemoteHostClosedError
                                                                 : ProtocolFailure,
             framingText());
}

void HttpWireReply::schedulePull()
{
    // Several readData calls before the event loop runs lead to one queued pull.
    if (m_pullScheduled || isFinished())
        return;
    m_pullScheduled = true;
    QMetaObject::invokeMethod(this, [this] { pull(); }, Qt::QueuedConnection);
}

void HttpWireReply::lineError()
{
    if (isFinished())
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // A peer that closes is no failure by itself; the framing judges what came.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        lineEnded();
        return;
    }
    // What came before the failure may already be the whole answer.
    pull();
    // When pull has already completed or failed the reply, the socket's error is dropped.
    if (!isFinished())
        fail(httpwire::socketError(error), m_socket->errorString());
}

void HttpWireReply::lineEnded()
{
    // disconnected and RemoteHostClosedError may both arrive; the end is handled once.
    if (m_ended || isFinished())
        return;
    m_ended = true;
    pull();
}

void HttpWireReply::showHead()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_framing.status());
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_framing.reason()));
    for (const auto& field : m_framing.fields()) {
        const QByteArray before = rawHeader(field.first);
        // Set-Cookie lines are joined by a newline, since cookie values may hold commas. Other
        // repeated fields are joined by ", ": two Vary lines "A" and "B" give "A, B".
        const QByteArray separator = field.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0
            ? QByteArrayLiteral("\n")
            : QByteArrayLiteral(", ");
        setRawHeader(field.first, before.isEmpty() ? field.second : before + separator + field.second);
    }
    // Repeated equal lengths are one length.
    if (m_framing.length() >= 0)
        setHeader(QNetworkRequest::ContentLengthHeader, m_framing.length());
}

void HttpWireReply::finishAnswer()
{
    // The body of an error answer has been read by now; the error is set only at the end, as the
    // toolkit does.
    endConnection();
    const int status = m_framing.status();
    if (status >= 400) {
        const NetworkError error = httpwire::statusError(status);
        QString text;
        if (error == AuthenticationRequiredError)
            text = tr("%1 verlangt eine Anmeldung.").arg(url().host());
        else if (error == ProxyAuthenticationRequiredError)
            text = tr("Der Proxy verlangt eine Anmeldung.");
        else
            text = tr("Fehler beim Übertragen von %1 - der Server antwortete: %2")
                       .arg(url().toDisplayString(QUrl::RemoveUserInfo),
                            QString::fromLatin1(m_framing.reason()));
        setError(error, text);
        setFinished(true);
        // errorOccurred comes before finished, as on every failing path here.
        emit errorOccurred(error);
        emit finished();
        return;
    }
    setFinished(true);
    emit readChannelFinished();
    emit finished();
}

void HttpWireReply::fail(NetworkError error, const QString& text)
{
    if (isFinished())
        return;
    endConnection();
    setError(error, text);
    setFinished(true);
    emit errorOccurred(error);
    emit finished();
}

void HttpWireReply::endConnection()
{
    if (!m_socket)
        return;
    // Disconnecting first keeps the signals of abort itself from re-entering lineEnded or
    // lineError.
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}

QString HttpWireReply::framingText() const
{
    const QString host = url().host();
    switch (m_framing.problem()) {
    case AnswerFraming::Problem::Cut:
        if (!m_framing.headRead())
            return tr("%1 hat die Verbindung beendet, ohne vollständig zu antworten.").arg(host);
        return tr("Die Antwort von %1 ist unvollständig und wurde verworfen.").arg(host);
    case AnswerFraming::Problem::Lengths:
        return tr("Die Antwort von %1 nennt verschiedene Längen und wurde verworfen.").arg(host);
    case AnswerFraming::Problem::Coding:
        return tr("Die Antwort von %1 ist in einer Übertragungskodierung gesendet, die nicht "
                  "gelesen wird; sie wurde verworfen.")
            .arg(host);
    case AnswerFraming::Problem::Chunk:
        return tr("Die Stückelung der Antwort von %1 ist fehlerhaft; sie wurde verworfen.").arg(host);
    case AnswerFraming::Problem::Head:
    case AnswerFraming::Problem::None:
        break;
    }
    return tr("Der Kopf der Antwort von %1 ist fehlerhaft oder zu lang; sie wurde verworfen.")
        .arg(host);
}

void HttpWireReply::abort()
{
    if (isFinished())
        return;
    QNetworkReply::close();
    // After an abort no body remains readable, and bytesAvailable returns 0.
    m_body.clear();
    m_bodyAt = 0;
    fail(OperationCanceledError, tr("Die Übertragung wurde abgebrochen."));
}

void HttpWireReply::close()
{
    // Before the answer has finished, close ends it as an abort with OperationCanceledError.
    if (isFinished())
        QNetworkReply::close();
    else
        abort();
}

qint64 HttpWireReply::bytesAvailable() const
{
    // The unread part of m_body plus what QIODevice's own buffer already holds.
    return m_body.size() - m_bodyAt + QNetworkReply::bytesAvailable();
}

void HttpWireReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    // A negative size means no limit. A larger size may let pull read more now, hence the
    // scheduled pull.
    m_limit = qMax<qint64>(0, size);
    schedulePull();
}

qint64 HttpWireReply::readData(char* data, qint64 maxSize)
{
    const qint64 unread = m_body.size() - m_bodyAt;
    // -1 reports the end only once the reply has finished; before that, 0 means nothing yet.
    if (unread == 0)
        return isFinished() ? -1 : 0;
    const qint64 count = qMin(maxSize, unread);
    std::memcpy(data, m_body.constData() + m_bodyAt, size_t(count));
    m_bodyAt += int(count);
    // The taken part is dropped once it is the larger one.
    if (m_bodyAt == m_body.size()) {
        m_body.clear();
        m_bodyAt = 0;
    } else if (m_bodyAt > m_body.size() / 2) {
        m_body.remove(0, m_bodyAt);
        m_bodyAt = 0;
    }
    // Room again: what waits on the line comes next.
    schedulePull();
    return count;
}
