#include "online/curlwire.h"

#include "online/httpengine.h"

#include <QDebug>
#include <QEvent>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace curlwire {

bool isOwnScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isTls(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Whether an address (as the URL writes it, IPv6 without brackets) lies in
// a no_proxy entry given as an address, with or without "/bits", as the
// library compares them: no bits (or 0) means the whole address.
bool inNetwork(const QString& host, const QByteArray& entry)
{
    const bool six = host.contains(QLatin1Char(':'));
    const int family = six ? AF_INET6 : AF_INET;
    const int maxBits = six ? 128 : 32;
    const int slash = entry.indexOf('/');
    const QByteArray network = slash < 0 ? entry : entry.left(slash);
    int bits = slash < 0 ? 0 : atoi(entry.mid(slash + 1).constData());
    unsigned char have[16] = {};
    unsigned char want[16] = {};
    if (inet_pton(family, host.toLatin1().constData(), have) != 1
        || inet_pton(family, network.constData(), want) != 1 || bits < 0 || bits > maxBits)
        return false;
    if (bits == 0)
        bits = maxBits;
    const int whole = bits / 8;
    if (std::memcmp(have, want, size_t(whole)) != 0)
        return false;
    const int rest = bits % 8;
    const unsigned mask = (0xffu << (8 - rest)) & 0xffu;
    return rest == 0 || ((have[whole] ^ want[whole]) & mask) == 0;
}

// Whether no_proxy (a list of names, "*" for all) exempts host, as the
// library reads it: a name matches itself and the names below it; an
// address only an entry of its own kind (see inNetwork).
bool exempt(const QString& host, const QByteArray& noProxy)
{
    const QString name = host.toLower();
    unsigned char probe[16] = {};
    const bool isAddress = name.contains(QLatin1Char(':'))
        || inet_pton(AF_INET, name.toLatin1().constData(), probe) == 1;
    for (QByteArray item : noProxy.simplified().replace(' ', ',').split(',')) {
        item = item.trimmed().toLower();
        if (item == "*")
            return true;
        if (isAddress) {
            if (!item.isEmpty() && inNetwork(name, item))
                return true;
            continue;
        }
        while (item.startsWith('.'))
            item.remove(0, 1);
        if (item.endsWith('.'))
            item.chop(1);
        const QString entry = QString::fromLatin1(item);
        if (!entry.isEmpty() && (name == entry || name.endsWith(QLatin1Char('.') + entry)))
            return true;
    }
    return false;
}

// The proxy the library takes for url from the environment, as the user
// set it (credentials and all); empty when none. Only for what a message
// names: the library decides itself.
QUrl proxyFor(const QUrl& url)
{
    const bool tls = isTls(url);
    QByteArray value = qgetenv(tls ? "https_proxy" : "http_proxy");
    if (value.isEmpty() && tls)
        value = qgetenv("HTTPS_PROXY");
    for (const char* all : { "all_proxy", "ALL_PROXY" }) {
        if (value.isEmpty())
            value = qgetenv(all);
    }
    QByteArray noProxy = qgetenv("no_proxy");
    if (noProxy.isEmpty())
        noProxy = qgetenv("NO_PROXY");
    if (value.trimmed().isEmpty() || exempt(url.host(), noProxy))
        return QUrl();
    if (!value.contains("://"))
        value.prepend("http://");
    return QUrl::fromEncoded(value.trimmed());
}

// What a kept connection received between transfers, for the log. On a
// TLS connection the bytes are records: a record of type alert (21) is the
// server's alert - under TLS 1.2 its closure notice looks so; under TLS 1.3
// every record after the handshake is application data (23) outside, so a
// closure notice and a stray answer look alike and are not told apart.
QString strayBytesText(const QByteArray& bytes)
{
    const auto byte = [&bytes](int at) { return quint8(bytes.at(at)); };
    int records = 0;
    int alerts = 0;
    int at = 0;
    while (at + 5 <= bytes.size() && byte(at) >= 20 && byte(at) <= 23 && byte(at + 1) == 3) {
        ++records;
        if (byte(at) == 21)
            ++alerts;
        at += 5 + (byte(at + 3) << 8 | byte(at + 4));
    }
    const QString size = QStringLiteral("%1 bytes").arg(bytes.size());
    if (records == 0 || at != bytes.size())
        return QStringLiteral("received %1 nobody asked for (not TLS records: a stray answer or "
                              "part of one)")
            .arg(size);
    if (alerts == records)
        return QStringLiteral("received a TLS alert from the server (%1; a server closing a "
                              "kept connection sends its closure notice so)")
            .arg(size);
    return QStringLiteral("received %1 in %2 encrypted TLS records (a closure notice or a stray "
                          "answer: TLS 1.3 does not tell them apart from outside)")
        .arg(size)
        .arg(records);
}

// A proxy as a message names it: without its credentials.
QString shownProxy(const QUrl& proxy)
{
    return proxy.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::StripTrailingSlash);
}

// The languages the toolkit asks for: the system's, then English.
QByteArray acceptLanguage()
{
    const QString system = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (system == QLatin1String("C"))
        return QByteArrayLiteral("en,*");
    if (system.startsWith(QLatin1String("en-")))
        return system.toLatin1() + ",*";
    return system.toLatin1() + ",en,*";
}

// The fields the library writes itself.
bool isOwnField(const QByteArray& name)
{
    for (const char* own : { "Host", "Content-Length", "Connection", "Transfer-Encoding" }) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool tokenChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
        if (!tokenChar)
            return false;
    }
    return true;
}

bool breaksLine(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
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
    return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
}

// The TLS sessions whose server sent its closure alert. Only the thread
// of the wires reads and writes it; an entry is dropped when an answer
// begins on its session (a session is found again only while it lives).
std::set<const void*>& closedWithAlert()
{
    static std::set<const void*> sessions;
    return sessions;
}

void alertSeen(int written, int, int contentType, const void* data, size_t length, SSL* ssl, void*)
{
    if (written || contentType != SSL3_RT_ALERT || length < 2)
        return;
    if (static_cast<const unsigned char*>(data)[1] == SSL_AD_CLOSE_NOTIFY)
        closedWithAlert().insert(ssl);
}

// The authorities TLS is verified against: the system's and those of the
// file HttpEngine::trustedCaVariable names. The system's are read from
// OpenSSL's built-in places (on Debian /etc/ssl/certs), not from where
// its variables SSL_CERT_FILE and SSL_CERT_DIR point: those would replace
// the system's instead of adding to them. Read once per trust file, not
// per connection: reading and parsing the whole system store takes a
// noticeable moment. Only the thread of the wires uses it.
X509_STORE* trustedStore()
{
    static QByteArray storedPath;
    static X509_STORE* store = nullptr;
    const QByteArray path = qgetenv(HttpEngine::trustedCaVariable);
    if (store && path == storedPath)
        return store;
    X509_STORE_free(store);
    storedPath = path;
    store = X509_STORE_new();
    // Either place may be missing on a system; the other then holds them.
    const bool systemFile = store && X509_STORE_load_file(store, X509_get_default_cert_file()) == 1;
    const bool systemFolder = store && X509_STORE_load_path(store, X509_get_default_cert_dir()) == 1;
    if (store && !systemFile && !systemFolder)
        qDebug() << "CurlWire: the system's certificates cannot be read";
    if (store && !path.isEmpty() && X509_STORE_load_file(store, path.constData()) != 1)
        qDebug() << "CurlWire: no certificate in" << path;
    ERR_clear_error();
    return store;
}

// Each new TLS connection: verified against the trusted store, and a
// closure alert is noticed. No secret of it goes to a key log, whatever
// the environment says (see initLibrary).
CURLcode tlsContext(CURL*, void* context, void*)
{
    auto* tls = static_cast<SSL_CTX*>(context);
    SSL_CTX_set_keylog_callback(tls, nullptr);
    SSL_CTX_set_msg_callback(tls, &alertSeen);
    X509_STORE* store = trustedStore();
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(tls, store);
    return CURLE_OK;
}

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // libcurl opens the file SSLKEYLOGFILE names when it starts and
        // would write every TLS secret of the run there: whoever has that
        // file and a capture reads the PIN. The variable is out of its
        // sight while it starts, and put back for the programs started
        // later.
        const bool keyLog = qEnvironmentVariableIsSet("SSLKEYLOGFILE");
        const QByteArray keyLogFile = qgetenv("SSLKEYLOGFILE");
        qunsetenv("SSLKEYLOGFILE");
        curl_global_init(CURL_GLOBAL_DEFAULT);
        if (keyLog)
            qputenv("SSLKEYLOGFILE", keyLogFile);
    });
}

} // namespace curlwire

CurlWire::CurlWire(QObject* parent)
    : QNetworkAccessManager(parent)
{
    curlwire::initLibrary();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlWire::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlWire::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_share = curl_share_init();
    // Cookies only: a TLS session resumed on a new connection would skip
    // the check of the certificate against the trust of that moment.
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_timer.setSingleShot(true);
    // The library's waits are of a few milliseconds: kept as asked.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlWire::~CurlWire()
{
    // The share is freed only once no transfer holds it.
    for (CurlWireReply* reply : findChildren<CurlWireReply*>(QString(), Qt::FindDirectChildrenOnly))
        reply->detach();
    m_replies.clear();
    curl_multi_cleanup(m_multi);
    curl_share_cleanup(m_share);
    for (const Watch& watch : qAsConst(m_watches)) {
        delete watch.read;
        delete watch.write;
    }
}

QNetworkReply* CurlWire::createRequest(Operation operation, const QNetworkRequest& request,
                                       QIODevice* outgoingData)
{
    const bool own = operation == GetOperation || operation == PostOperation
        || operation == PutOperation;
    if (!own || !curlwire::isOwnScheme(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    return new CurlWireReply(this, operation, request, body);
}

bool CurlWire::add(CurlWireReply* reply)
{
    if (m_replies.isEmpty())
        dropStrayConnections();
    if (curl_multi_add_handle(m_multi, reply->m_easy) != CURLM_OK)
        return false;
    m_replies.append(reply);
    return true;
}

void CurlWire::remove(CurlWireReply* reply)
{
    m_replies.removeAll(reply);
    curl_multi_remove_handle(m_multi, reply->m_easy);
}

void CurlWire::act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    settle();
}

void CurlWire::settle()
{
    const QPointer<CurlWire> self(this);
    const auto replies = m_replies;
    for (const QPointer<CurlWireReply>& reply : replies) {
        if (reply)
            reply->signalProgress();
        if (!self)
            return;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        auto* reply = reinterpret_cast<CurlWireReply*>(owner);
        if (!reply)
            continue;
        remove(reply);
        reply->m_added = false;
        const QPointer<CurlWireReply> guard(reply);
        reply->signalProgress();
        if (guard)
            reply->finishTransfer(result);
        if (!self)
            return;
    }
}

curl_socket_t CurlWire::openSocket(void* reply, curlsocktype, curl_sockaddr* address)
{
    const curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    auto* opener = static_cast<CurlWireReply*>(reply);
    if (socket != CURL_SOCKET_BAD) {
        opener->m_socket = socket;
        if (opener->m_wire)
            opener->m_wire->m_sockets.insert(socket);
    }
    return socket;
}

int CurlWire::closeSocket(void* wire, curl_socket_t socket)
{
    if (auto* self = static_cast<CurlWire*>(wire)) {
        self->m_sockets.remove(socket);
        for (const QPointer<CurlWireReply>& reply : qAsConst(self->m_replies)) {
            if (reply && reply->m_socket == socket)
                reply->m_socket = CURL_SOCKET_BAD;
        }
    }
    return ::close(socket);
}

void CurlWire::dropStrayConnections()
{
    for (const curl_socket_t socket : qAsConst(m_sockets)) {
        pollfd waiting { socket, POLLIN, 0 };
        char byte = 0;
        // Readable with nothing to read: closed by the server, which the
        // library sees itself.
        if (::poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN)
            || ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            continue;
        // Read away and shut: the library then finds the connection ended
        // and opens a new one.
        char away[4096];
        QByteArray found;
        for (ssize_t got; (got = ::recv(socket, away, sizeof away, MSG_DONTWAIT)) > 0;) {
            if (found.size() < 64 * 1024)
                found.append(away, int(got));
        }
        qInfo().noquote() << "CurlWire: a kept connection" << curlwire::strayBytesText(found)
                          << "while no request ran; it is not used again";
        ::shutdown(socket, SHUT_RDWR);
        while (::recv(socket, away, sizeof away, MSG_DONTWAIT) > 0) {
        }
    }
}

void CurlWire::watch(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        dropWatch(socket);
        return;
    }
    Watch& watch = m_watches[socket];
    const auto make = [this, socket](QSocketNotifier::Type type) {
        auto* notifier = new QSocketNotifier(socket, type, this);
        notifier->installEventFilter(this);
        return notifier;
    };
    const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (reading && !watch.read)
        watch.read = make(QSocketNotifier::Read);
    if (writing && !watch.write)
        watch.write = make(QSocketNotifier::Write);
    if (watch.read)
        watch.read->setEnabled(reading);
    if (watch.write)
        watch.write->setEnabled(writing);
}

void CurlWire::dropWatch(curl_socket_t socket)
{
    const Watch watch = m_watches.take(socket);
    // Called from within a notifier's own signal: later.
    for (QSocketNotifier* notifier : { watch.read, watch.write }) {
        if (!notifier)
            continue;
        notifier->setEnabled(false);
        notifier->removeEventFilter(this);
        notifier->deleteLater();
    }
}

bool CurlWire::eventFilter(QObject* watched, QEvent* event)
{
    // A socket notifier's activation, taken before it becomes its signal
    // (whose overloads a pointer to member cannot tell apart).
    auto* notifier = qobject_cast<QSocketNotifier*>(watched);
    if (!notifier || event->type() != QEvent::SockAct)
        return QNetworkAccessManager::eventFilter(watched, event);
    act(curl_socket_t(notifier->socket()),
        notifier->type() == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT);
    return true;
}

int CurlWire::socketCallback(CURL*, curl_socket_t socket, int what, void* wire, void*)
{
    static_cast<CurlWire*>(wire)->watch(socket, what);
    return 0;
}

int CurlWire::timerCallback(CURLM*, long timeoutMs, void* wire)
{
    auto* self = static_cast<CurlWire*>(wire);
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

CurlWireReply::CurlWireReply(CurlWire* wire, QNetworkAccessManager::Operation operation,
                             const QNetworkRequest& request, const QByteArray& body)
    : QNetworkReply(wire)
    , m_wire(wire)
    , m_outgoing(body)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    QIODevice::open(QIODevice::ReadOnly);
    // Nothing is signalled before the caller has connected to the reply.
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

CurlWireReply::~CurlWireReply()
{
    detach();
}

void CurlWireReply::detach()
{
    if (m_easy) {
        m_stoppedAtProxy = stoppedAtProxy();
        m_reachedServer = m_reachedServer || reachedServerNow();
    }
    if (m_added && m_wire)
        m_wire->remove(this);
    m_added = false;
    m_socket = CURL_SOCKET_BAD;
    if (m_easy)
        curl_easy_cleanup(m_easy);
    m_easy = nullptr;
    curl_slist_free_all(m_fieldList);
    m_fieldList = nullptr;
}

void CurlWireReply::start()
{
    if (isFinished())
        return;
    // Judged before any connection: a request it will not send reaches no
    // server.
    if (!prepare()) {
        fail(ProtocolInvalidOperationError,
             tr("Die Anfrage an %1 enthält einen Zeilenumbruch in einem Kopffeld und wurde "
                "nicht gesendet.")
                 .arg(host()));
        return;
    }
    if (!m_wire || !m_wire->add(this)) {
        fail(UnknownNetworkError, tr("Die Anfrage an %1 konnte nicht gestartet werden.").arg(host()));
        return;
    }
    m_added = true;
}

bool CurlWireReply::prepare()
{
    const QNetworkRequest asked = request();
    QList<QByteArray> lines;
    for (const QByteArray& name : asked.rawHeaderList()) {
        if (curlwire::isOwnField(name))
            continue;
        const QByteArray value = asked.rawHeader(name);
        if (!curlwire::isToken(name) || curlwire::breaksLine(value))
            return false;
        // "Name;" is the library's way to send a field without a value.
        lines << (value.isEmpty() ? name + ';' : name + ": " + value);
    }
    if (!asked.hasRawHeader("Accept-Language"))
        lines << "Accept-Language: " + curlwire::acceptLanguage();
    if (!asked.hasRawHeader("User-Agent"))
        lines << "User-Agent: Mozilla/5.0";
    // The library adds neither a form type nor a wait for "100 Continue"
    // of its own.
    if (!asked.hasRawHeader("Content-Type"))
        lines << "Content-Type:";
    lines << "Expect:";
    for (const QByteArray& line : qAsConst(lines))
        m_fieldList = curl_slist_append(m_fieldList, line.constData());

    m_easy = curl_easy_init();
    if (!m_easy)
        return true;  // start() finds it missing
    CURL* easy = m_easy;
    const QUrl address = url();
    curl_easy_setopt(easy, CURLOPT_URL, address.toEncoded(QUrl::RemoveFragment).constData());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup runs on a thread of the library's. Ending a transfer
    // whose lookup still runs would otherwise wait for that thread on
    // this one (the window's), for as long as the lookup takes: the
    // lookup is left to end in the background instead.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here (followOrFail), so that each target
    // passes the same rules as the first address.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Credentials of the address for the server's challenge, of the proxy's
    // address for the proxy's.
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_SHARE, m_wire ? m_wire->m_share : nullptr);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // The engine undoes a content coding itself and knows when its stream ended.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // The library's own authorities are not read, nor kept (its kept store
    // would take the place of ours): the context gets the trusted store
    // (see tlsContext).
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &curlwire::tlsContext);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_fieldList);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlWireReply::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWireReply::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlWireReply::progressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    if (carriesSecret() || HttpEngine::ownConnection(request())) {
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlWire::openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlWire::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, m_wire.data());
    if (operation() != QNetworkAccessManager::GetOperation || !m_outgoing.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_outgoing.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_outgoing.constData());
        if (operation() == QNetworkAccessManager::PutOperation)
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    return true;
}

size_t CurlWireReply::headerCallback(char* data, size_t size, size_t count, void* reply)
{
    return static_cast<CurlWireReply*>(reply)->headerLine(QByteArray(data, int(size * count)));
}

size_t CurlWireReply::headerLine(const QByteArray& line)
{
    const size_t taken = size_t(line.size());
    const bool statusLine = line.startsWith("HTTP/");
    if (statusLine) {
        // A new answer: the final one after interim ones, or one after a
        // redirect or a challenge. The heads of interim answers count
        // towards the bound of the final one.
        if (!m_interim)
            m_headBytes = 0;
        forgetHead();
        // The library has read the status line before it hands it on.
        m_status = responseCode();
        m_reason = reasonPhrase(line);
        const curl_tlssessioninfo* session = nullptr;
        if (curl_easy_getinfo(m_easy, CURLINFO_TLS_SSL_PTR, &session) == CURLE_OK && session
            && session->backend == CURLSSLBACKEND_OPENSSL && session->internals) {
            m_tls = session->internals;
            curlwire::closedWithAlert().erase(m_tls);
        }
    }
    m_headBytes += line.size();
    if (m_headBytes > maxHeadBytes) {
        m_problem = Problem::Head;
        return 0;
    }
    if (statusLine || !line.trimmed().isEmpty())
        return taken;
    // The blank line: the head is whole, as the library read it.
    m_status = responseCode();
    m_interim = m_status >= 100 && m_status < 200;
    m_headEnded = !m_interim;
    if (m_interim)
        return taken;
    if (!takeHead())
        return 0;
    // A redirect is no page: followed, or refused when it ends.
    if (m_status < 300 || m_status >= 400)
        m_headPending = true;
    return taken;
}

int CurlWireReply::responseCode() const
{
    long code = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

QByteArray CurlWireReply::reasonPhrase(const QByteArray& statusLine)
{
    // The one part of the status line the library keeps to itself: what
    // follows the version and the status, however many blanks part them.
    const QByteArray line = statusLine.trimmed();
    int at = line.indexOf(' ');
    if (at < 0)
        return QByteArray();
    while (at < line.size() && line.at(at) == ' ')
        ++at;
    while (at < line.size() && line.at(at) >= '0' && line.at(at) <= '9')
        ++at;
    return line.mid(at).trimmed();
}

bool CurlWireReply::takeHead()
{
    // The fields of the final answer's head as the library stored them,
    // in their order, folded lines joined.
    QList<QPair<QByteArray, QByteArray>> spaced;
    curl_header* field = nullptr;
    while ((field = curl_easy_nextheader(m_easy, CURLH_HEADER, -1, field))) {
        const QByteArray name(field->name);
        const QByteArray value = QByteArray(field->value).trimmed();
        m_fields.append({ name, value });
        // The library keeps the blank before a colon in the name, and
        // frames the body without such a field.
        if (name.endsWith(' ') || name.endsWith('\t'))
            spaced.append({ name.trimmed(), value });
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 && !checkLength(value))
            return false;
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 && !checkCoding(value))
            return false;
    }
    // A head with such a field is damaged: refused for the second length
    // or the transfer coding it states, if it states one, as damaged
    // otherwise.
    for (const auto& item : qAsConst(spaced)) {
        if (item.first.compare("Content-Length", Qt::CaseInsensitive) == 0 && !checkLength(item.second))
            return false;
        if (item.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 && !checkCoding(item.second))
            return false;
    }
    if (!spaced.isEmpty()) {
        qDebug().noquote() << "CurlWire:" << host() << "a field of the head has a blank before its colon";
        m_problem = Problem::Head;
        return false;
    }
    m_length = -1;
    if (!m_lengths.isEmpty()) {
        curl_off_t length = -1;
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_length = qint64(length);
    }
    return true;
}

bool CurlWireReply::checkLength(const QByteArray& value)
{
    // The library takes the last length, and the digits it can read of
    // one; two different ones, or one with more than digits, say nothing.
    for (const QByteArray& item : value.split(',')) {
        bool number = false;
        const QByteArray digits = item.trimmed();
        const qint64 length = digits.toLongLong(&number);
        const bool allDigits = !digits.isEmpty()
            && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!allDigits) {
            m_problem = Problem::LengthInvalid;
            return false;
        }
        // Digits beyond what a length can be: larger than any answer.
        if (!number) {
            m_problem = Problem::LengthTooLarge;
            return false;
        }
        if (!m_lengths.isEmpty() && m_lengths.first() != length) {
            m_problem = Problem::Lengths;
            return false;
        }
        m_lengths << length;
    }
    return true;
}

bool CurlWireReply::checkCoding(const QByteArray& value)
{
    // Chunked alone is read; another coding would reach the engine as the
    // page, still in that coding.
    for (const QByteArray& item : value.split(',')) {
        const QByteArray coding = item.trimmed().toLower();
        if (coding.isEmpty())
            continue;
        if (coding != "chunked" || ++m_transferCodings > 1) {
            m_problem = Problem::Coding;
            return false;
        }
        m_chunked = true;
    }
    return true;
}

size_t CurlWireReply::writeCallback(char* data, size_t size, size_t count, void* reply)
{
    auto* self = static_cast<CurlWireReply*>(reply);
    const size_t bytes = size * count;
    // The body of a redirect is no page, nor is what comes without a head.
    if ((self->m_status >= 300 && self->m_status < 400) || !self->m_headEnded)
        return bytes;
    self->m_body.append(data, int(bytes));
    self->m_bodyBytes += qint64(bytes);
    self->m_dataPending = true;
    return bytes;
}

int CurlWireReply::progressCallback(void* reply, curl_off_t, curl_off_t, curl_off_t,
                                    curl_off_t uploaded)
{
    static_cast<CurlWireReply*>(reply)->m_uploaded = qint64(uploaded);
    return 0;
}

void CurlWireReply::showHead()
{
    for (const QByteArray& name : qAsConst(m_shownFields))
        setRawHeader(name, QByteArray());
    m_shownFields.clear();
    setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_reason));
    setAttribute(QNetworkRequest::ConnectionEncryptedAttribute, curlwire::isTls(url()));
    for (const auto& field : qAsConst(m_fields)) {
        const QByteArray before = rawHeader(field.first);
        const QByteArray separator = field.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0
            ? QByteArrayLiteral("\n")
            : QByteArrayLiteral(", ");
        setRawHeader(field.first, before.isEmpty() ? field.second : before + separator + field.second);
        m_shownFields << field.first;
    }
    // The length the library frames the body by.
    if (m_length >= 0)
        setHeader(QNetworkRequest::ContentLengthHeader, m_length);
}

void CurlWireReply::signalProgress()
{
    const QPointer<CurlWireReply> self(this);
    const auto goneOrDone = [&self] { return !self || self->isFinished(); };
    if (isFinished())
        return;
    if (m_uploaded != m_uploadShown && !m_outgoing.isEmpty()) {
        m_uploadShown = m_uploaded;
        emit uploadProgress(m_uploaded, m_outgoing.size());
        if (goneOrDone())
            return;
    }
    if (m_headPending) {
        m_headPending = false;
        showHead();
        emit metaDataChanged();
        if (goneOrDone())
            return;
    }
    if (m_dataPending) {
        m_dataPending = false;
        emit downloadProgress(m_bodyBytes, m_length);
        if (goneOrDone())
            return;
        emit readyRead();
    }
}

bool CurlWireReply::closedWithoutAlert() const
{
    // Only an answer framed by the connection's end needs the alert: the
    // end of the line alone may be anyone's doing.
    if (!curlwire::isTls(url()) || m_chunked || !m_lengths.isEmpty() || m_status == 204
        || m_status == 304 || m_status < 200)
        return false;
    long version = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_VERSION, &version);
    if (version != CURL_HTTP_VERSION_1_0 && version != CURL_HTTP_VERSION_1_1)
        return false;
    return !m_tls || curlwire::closedWithAlert().count(m_tls) == 0;
}

void CurlWireReply::finishTransfer(CURLcode result)
{
    if (isFinished())
        return;
    long answered = 0;
    if (result == CURLE_OK)
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &answered);
    if (result == CURLE_OK && (!m_headEnded || answered == 0)) {
        // The library ends a transfer whose connection closed inside the
        // head without an error: a cut like any other.
        qDebug().noquote() << "CurlWire:" << host() << "the answer's head was cut";
        m_body.clear();
        m_bodyAt = 0;
        fail(RemoteHostClosedError,
             tr("Die Antwort von %1 ist unvollständig und wurde verworfen.").arg(host())
                 + QLatin1Char(' ') + laterAdvice());
        return;
    }
    if (result == CURLE_OK) {
        if (m_status >= 300 && m_status < 400) {
            // Whole, though not the page; a followed one starts afresh.
            m_answeredWhole = true;
            followOrFail();
            return;
        }
        if (closedWithoutAlert()) {
            fail(RemoteHostClosedError,
                 tr("Die Antwort von %1 ist unvollständig (die Verbindung endete ohne den "
                    "Abschluss der Verschlüsselung) und wurde verworfen.")
                         .arg(host())
                     + QLatin1Char(' ') + laterAdvice());
            return;
        }
        m_answeredWhole = true;
        if (m_status >= 400) {
            const NetworkError error = curlwire::statusError(m_status);
            QString text;
            if (error == AuthenticationRequiredError)
                text = tr("%1 verlangt eine Anmeldung.").arg(hostAndPort()) + QLatin1Char(' ') + laterAdvice();
            else if (error == ProxyAuthenticationRequiredError)
                text = proxyAuthenticationText();
            else if (m_status >= 500)
                // The server's own phrase is English and says nothing the
                // user can act on.
                text = tr("Der Server %1 meldet einen Fehler (HTTP-Status %2).")
                           .arg(hostAndPort())
                           .arg(m_status)
                    + QLatin1Char(' ') + laterAdvice();
            else
                // Nor is it for a refusal; what the refusal means is the
                // caller's to say where it knows.
                text = tr("%1 hat die Anfrage abgelehnt (HTTP-Status %2).")
                           .arg(hostAndPort())
                           .arg(m_status)
                    + QLatin1Char(' ') + laterAdvice();
            detach();
            setError(error, text);
            setFinished(true);
            emit errorOccurred(error);
            emit finished();
            return;
        }
        detach();
        setFinished(true);
        emit readChannelFinished();
        emit finished();
        return;
    }
    qDebug().noquote() << "CurlWire:" << host() << curl_easy_strerror(result) << m_errorText;
    if (metLeftover(result)) {
        // Bytes a server sent beyond its last answer waited on the kept
        // connection and were read as this answer's start; the library
        // has closed it. Sent once more, on a fresh connection.
        qInfo().noquote() << "CurlWire:" << host()
                          << "answered with bytes left on a kept connection; the request is sent "
                             "again on a fresh connection";
        m_freshConnection = true;
        curl_easy_setopt(m_easy, CURLOPT_FRESH_CONNECT, 1L);
        restart(url());
        return;
    }
    NetworkError error = UnknownNetworkError;
    // Another attempt would meet the same certificate.
    m_certificateRefused = result == CURLE_PEER_FAILED_VERIFICATION;
    const QString text = failureText(result, error);
    // What came is only part of something.
    m_body.clear();
    m_bodyAt = 0;
    fail(error, text);
}

bool CurlWireReply::metLeftover(CURLcode result) const
{
    if (m_freshConnection || m_status != 0
        || (result != CURLE_UNSUPPORTED_PROTOCOL && result != CURLE_WEIRD_SERVER_REPLY))
        return false;
    long connects = 0;
    curl_easy_getinfo(m_easy, CURLINFO_NUM_CONNECTS, &connects);
    return connects == 0;
}

QString CurlWireReply::failureText(CURLcode result, NetworkError& error) const
{
    // By the stage that failed: the proxy, the connection, TLS, the answer.
    using StageText = QString (CurlWireReply::*)(CURLcode, NetworkError&) const;
    for (const StageText stage : { &CurlWireReply::proxyFailureText, &CurlWireReply::connectionFailureText,
                                   &CurlWireReply::tlsFailureText, &CurlWireReply::answerFailureText }) {
        const QString text = (this->*stage)(result, error);
        if (!text.isEmpty())
            return text;
    }
    // The library's text is English and its own: it goes to the log
    // (finishTransfer), the user reads what failed.
    error = UnknownNetworkError;
    return tr("Die Übertragung mit %1 ist fehlgeschlagen.").arg(host()) + QLatin1Char(' ')
        + connectionAdvice();
}

QString CurlWireReply::proxyFailureText(CURLcode result, NetworkError& error) const
{
    const QString host = this->host();
    long proxyStatus = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    const QUrl proxy = curlwire::proxyFor(url());
    if (proxyStatus == 407) {
        error = ProxyAuthenticationRequiredError;
        return proxyAuthenticationText();
    }
    if (proxyStatus >= 300) {
        error = ProxyConnectionRefusedError;
        if (proxy.isEmpty())
            return tr("Der Proxy hat die Verbindung zu %1 abgelehnt (Antwort %2).").arg(host).arg(proxyStatus);
        return tr("Der Proxy %1 hat die Verbindung zu %2 abgelehnt (Antwort %3).")
                   .arg(curlwire::shownProxy(proxy), host)
                   .arg(proxyStatus)
            + QLatin1Char(' ') + proxyAdvice();
    }
    // The proxy read the request for the tunnel and ended the connection:
    // the proxy's doing, not the server's, which was never asked.
    if ((result == CURLE_GOT_NOTHING || result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR
         || result == CURLE_PARTIAL_FILE)
        && proxyClosedBeforeTunnel()) {
        error = ProxyConnectionClosedError;
        return tr("Der Proxy %1 hat die Verbindung beendet, bevor er den Tunnel zu %2 geöffnet hat.")
                   .arg(curlwire::shownProxy(proxy), host)
            + QLatin1Char(' ') + proxyAdvice();
    }
    if (result == CURLE_COULDNT_RESOLVE_PROXY) {
        error = ProxyNotFoundError;
        if (!proxy.isEmpty())
            return tr("Der Proxy %1 für %2 wurde nicht gefunden.").arg(curlwire::shownProxy(proxy), host)
                + QLatin1Char(' ') + proxyAdvice();
        return tr("Der Proxy für %1 wurde nicht gefunden.").arg(host) + QLatin1Char(' ') + proxyAdvice();
    }
    // Through a proxy, a connection that failed was the proxy's.
    if (result == CURLE_COULDNT_CONNECT && !proxy.isEmpty()) {
        error = ProxyConnectionRefusedError;
        return tr("Keine Verbindung zum Proxy %1 möglich (für %2).").arg(curlwire::shownProxy(proxy), host)
            + QLatin1Char(' ') + proxyAdvice();
    }
    return QString();
}

QString CurlWireReply::connectionFailureText(CURLcode result, NetworkError& error) const
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        error = HostNotFoundError;
        return tr("Der Server %1 wurde nicht gefunden.").arg(host()) + QLatin1Char(' ') + addressAdvice();
    case CURLE_COULDNT_CONNECT:
        error = ConnectionRefusedError;
        return tr("Keine Verbindung zu %1 möglich.").arg(host()) + QLatin1Char(' ') + connectionAdvice();
    case CURLE_OPERATION_TIMEDOUT:
        error = TimeoutError;
        return tr("%1 antwortet nicht rechtzeitig.").arg(host()) + QLatin1Char(' ') + laterAdvice();
    default:
        return QString();
    }
}

QString CurlWireReply::tlsFailureText(CURLcode result, NetworkError& error) const
{
    switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
        // The library's own words (which check failed) are in the log.
        error = SslHandshakeFailedError;
        return tr("Die sichere Verbindung zu %1 kam nicht zustande: sein Zertifikat ist nicht "
                  "vertrauenswürdig oder gehört nicht zu dieser Adresse.")
                   .arg(host())
            + QLatin1Char(' ') + notSentNote() + QLatin1Char(' ') + certificateAdvice();
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        error = SslHandshakeFailedError;
        return tr("Die sichere Verbindung (TLS) zu %1 kam nicht zustande.").arg(host())
            + QLatin1Char(' ') + notSentNote() + QLatin1Char(' ') + tlsAdvice();
    default:
        return QString();
    }
}

QString CurlWireReply::answerFailureText(CURLcode result, NetworkError& error) const
{
    const QString text = answerProblemText(result, error);
    return text.isEmpty() ? text : text + QLatin1Char(' ') + laterAdvice();
}

QString CurlWireReply::answerProblemText(CURLcode result, NetworkError& error) const
{
    const QString host = this->host();
    switch (result) {
    case CURLE_WRITE_ERROR:
        error = ProtocolFailure;
        if (m_problem == Problem::Lengths)
            return tr("Die Antwort von %1 nennt verschiedene Längen und wurde verworfen.").arg(host);
        if (m_problem == Problem::LengthTooLarge)
            return tr("Die Antwort von %1 kündigt eine zu große Länge an und wurde verworfen.").arg(host);
        if (m_problem == Problem::LengthInvalid)
            return tr("Die Antwort von %1 nennt eine ungültige Länge und wurde verworfen.").arg(host);
        if (m_problem == Problem::Coding)
            return tr("Die Antwort von %1 ist in einer Übertragungskodierung gesendet, die nicht "
                      "gelesen wird; sie wurde verworfen.")
                .arg(host);
        return tr("Der Kopf der Antwort von %1 ist fehlerhaft oder zu lang; sie wurde verworfen.")
            .arg(host);
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return cutFailureText(result, error);
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        error = ProtocolFailure;
        return http2FailureText();
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        error = ProtocolFailure;
        return tr("Der Kopf der Antwort von %1 ist fehlerhaft oder zu lang; sie wurde verworfen.")
            .arg(host);
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The wire follows redirects itself: here the answer's first line
        // was no HTTP status line (the library calls it HTTP/0.9).
        error = ProtocolFailure;
        return tr("Die Antwort von %1 ist keine HTTP-Antwort; sie wurde verworfen.").arg(host);
    default:
        return QString();
    }
}

QString CurlWireReply::proxySilenceText(int seconds) const
{
    const QUrl proxy = curlwire::proxyFor(url());
    if (proxy.isEmpty() || !m_easy || isFinished())
        return QString();
    // Through a standing tunnel, or once the answer has begun, what waits
    // is the server.
    if (tunnelStood() || m_headBytes > 0 || m_bodyBytes > 0)
        return QString();
    curl_off_t lookedUp = 0;
    curl_off_t connected = 0;
    curl_easy_getinfo(m_easy, CURLINFO_NAMELOOKUP_TIME_T, &lookedUp);
    curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connected);
    const QString shown = curlwire::shownProxy(proxy);
    const bool reached = connected > 0 || reachedProxy();
    QString text;
    if (!reached && lookedUp == 0)
        text = tr("Der Name des Proxys %1 (für %2) wurde in %3 Sekunden nicht aufgelöst; die Anfrage "
                  "wurde abgebrochen.")
                   .arg(shown, host())
                   .arg(seconds);
    else if (!reached)
        text = tr("Der Proxy %1 (für %2) hat die Verbindung in %3 Sekunden nicht angenommen; die "
                  "Anfrage wurde abgebrochen.")
                   .arg(shown, host())
                   .arg(seconds);
    else
        text = tr("Der Proxy %1 hat %3 Sekunden lang nichts gesendet (Anfrage an %2); die Anfrage "
                  "wurde abgebrochen.")
                   .arg(shown, host())
                   .arg(seconds);
    return text + QLatin1Char(' ') + proxyAdvice();
}

QString CurlWireReply::connectionSilenceText(int seconds) const
{
    if (!m_easy || isFinished() || requestOnItsWay())
        return QString();
    const QUrl proxy = curlwire::proxyFor(url());
    if (!proxy.isEmpty()) {
        // Inside a standing tunnel only the server's handshake is left
        // before the request; the proxy's own waits are its text's.
        if (!curlwire::isTls(url()) || !tunnelStood())
            return QString();
        return tr("Die sichere Verbindung (TLS) zu %1 kam in %2 Sekunden nicht zustande: der Proxy "
                  "%3 hat den Tunnel geöffnet, der Server den Schlüsselaustausch aber nicht beendet.")
                   .arg(hostAndPort())
                   .arg(seconds)
                   .arg(curlwire::shownProxy(proxy))
            + QLatin1Char(' ') + notSentNote() + QLatin1Char(' ') + tlsAdvice();
    }
    curl_off_t lookedUp = 0;
    curl_off_t connected = 0;
    curl_easy_getinfo(m_easy, CURLINFO_NAMELOOKUP_TIME_T, &lookedUp);
    curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connected);
    // The socket's peer tells a connection that stands before the library
    // has noted it.
    const bool reached = connected > 0 || reachedProxy();
    if (!reached && lookedUp == 0)
        return tr("Der Name des Servers %1 wurde in %2 Sekunden nicht aufgelöst.")
                   .arg(host())
                   .arg(seconds)
            + QLatin1Char(' ') + notSentNote() + QLatin1Char(' ') + connectionAdvice();
    if (!reached)
        return tr("Keine Verbindung zu %1: der Server hat die Verbindung in %2 Sekunden nicht "
                  "angenommen.")
                   .arg(hostAndPort())
                   .arg(seconds)
            + QLatin1Char(' ') + notSentNote() + QLatin1Char(' ') + connectionAdvice();
    if (curlwire::isTls(url()))
        return tr("Die sichere Verbindung (TLS) zu %1 kam in %2 Sekunden nicht zustande: der Server "
                  "hat die Verbindung angenommen, den Schlüsselaustausch aber nicht beendet.")
                   .arg(hostAndPort())
                   .arg(seconds)
            + QLatin1Char(' ') + notSentNote() + QLatin1Char(' ') + tlsAdvice();
    return QString();
}

QString CurlWireReply::connectionAdvice()
{
    return tr("Bitte die Internetverbindung prüfen und es später noch einmal versuchen.");
}

QString CurlWireReply::tlsAdvice()
{
    return tr("Bitte später noch einmal versuchen; bleibt der Fehler, bitte den Verwalter des Netzes "
              "fragen (eine Firewall oder ein Virenscanner kann die sichere Verbindung stören).");
}

QString CurlWireReply::addressAdvice()
{
    return tr("Bitte die Internetverbindung und die Adresse prüfen.");
}

QString CurlWireReply::notSentNote()
{
    return tr("Die Anfrage wurde nicht gesendet.");
}

QString CurlWireReply::laterAdvice()
{
    return tr("Bitte später noch einmal versuchen.");
}

QString CurlWireReply::certificateAdvice()
{
    return tr("Bitte prüfen, ob Datum und Uhrzeit dieses Rechners stimmen; bleibt der Fehler, bitte "
              "den Verwalter des Netzes fragen (ein Proxy oder Virenscanner, der sichere Verbindungen "
              "prüft, kann ein eigenes Zertifikat vorlegen).");
}

QString CurlWireReply::proxyAdvice()
{
    return tr("Bitte die Proxy-Einstellungen (http_proxy, https_proxy) prüfen oder den Verwalter "
              "des Netzes fragen.");
}

bool CurlWireReply::neverReachedServer() const
{
    return m_easy ? stoppedAtProxy() : m_stoppedAtProxy;
}

bool CurlWireReply::mayHaveReachedServer() const
{
    return m_reachedServer || reachedServerNow();
}

bool CurlWireReply::reachedServerNow() const
{
    if (!m_easy)
        return false;
    // Through a proxy on a connection of the request's own the proxy's
    // part is known; elsewhere only whether the request was on its way.
    if (carriesSecret() && !curlwire::proxyFor(url()).isEmpty())
        return !stoppedAtProxy();
    return requestOnItsWay();
}

bool CurlWireReply::requestOnItsWay() const
{
    if (!m_easy)
        return false;
    if (m_uploaded > 0 || m_headBytes > 0 || m_bodyBytes > 0)
        return true;
    // Set once the connection, its tunnel and TLS stood, just before the
    // request goes out.
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(m_easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    return pretransfer > 0;
}

bool CurlWireReply::tunnelStood() const
{
    long tunnel = 0;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &tunnel);
    return tunnel >= 200 && tunnel < 300;
}

bool CurlWireReply::proxyClosedBeforeTunnel() const
{
    if (!m_easy || !curlwire::isTls(url()) || curlwire::proxyFor(url()).isEmpty())
        return false;
    long tunnel = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &tunnel);
    if (tunnel != 0 || m_headBytes > 0 || m_bodyBytes > 0)
        return false;
    // Only a connection opened for this transfer says that its tunnel was
    // asked for now (a kept one's stood before).
    long connects = 0;
    curl_easy_getinfo(m_easy, CURLINFO_NUM_CONNECTS, &connects);
    return connects > 0;
}

bool CurlWireReply::stoppedAtProxy() const
{
    // A kept connection's tunnel stood before this transfer, which the
    // library does not tell: only a connection of the request's own says.
    if (!m_easy || !carriesSecret() || curlwire::proxyFor(url()).isEmpty())
        return false;
    // Through a tunnel the server got the request only once the tunnel
    // stood and the request was on its way into it.
    if (curlwire::isTls(url()))
        return !tunnelStood() || !requestOnItsWay();
    curl_off_t connected = 0;
    curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connected);
    return connected == 0 && !reachedProxy();
}

bool CurlWireReply::reachedProxy() const
{
    if (m_socket == CURL_SOCKET_BAD)
        return false;
    sockaddr_storage peer {};
    socklen_t size = sizeof peer;
    return ::getpeername(m_socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0;
}

QString CurlWireReply::cutFailureText(CURLcode result, NetworkError& error) const
{
    // A chunk the library cannot read ends the transfer as a failed read
    // without an error of the system's.
    long systemError = 0;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &systemError);
    if (result == CURLE_RECV_ERROR && m_chunked && m_headEnded && systemError == 0) {
        error = ProtocolFailure;
        return tr("Die Stückelung der Antwort von %1 ist fehlerhaft; sie wurde verworfen.").arg(host());
    }
    error = RemoteHostClosedError;
    if (m_status == 0 || result == CURLE_GOT_NOTHING)
        return tr("%1 hat die Verbindung beendet, ohne vollständig zu antworten.").arg(host());
    return tr("Die Antwort von %1 ist unvollständig und wurde verworfen.").arg(host());
}

QString CurlWireReply::http2FailureText() const
{
    // The library names how the stream ended: "... not closed cleanly:
    // NAME (err N)". PROTOCOL_ERROR is (almost always) its own HTTP/2
    // layer refusing the answer: a field HTTP/2 forbids, a 101, a body
    // not of the announced length all end so, before any of the answer
    // reaches the wire, and cannot be told apart here.
    static const QRegularExpression ended(QStringLiteral("not closed cleanly: (\\w+) \\(err (\\d+)\\)"));
    const QRegularExpressionMatch match = ended.match(QString::fromLatin1(m_errorText));
    if (!match.hasMatch())
        return tr("Die HTTP/2-Verbindung zu %1 ist gestört; die Antwort wurde verworfen.").arg(host());
    constexpr int protocolError = 1;
    if (match.captured(2).toInt() == protocolError)
        return tr("Die HTTP/2-Antwort von %1 verstößt gegen das Protokoll (etwa ein dort nicht "
                  "erlaubtes Feld, ein Protokollwechsel (101) oder eine Länge, die nicht stimmt); sie "
                  "wurde verworfen.")
            .arg(host());
    return tr("%1 hat die HTTP/2-Antwort abgebrochen (%2); sie wurde verworfen.")
        .arg(host(), match.captured(1));
}

QString CurlWireReply::host() const
{
    return url().host();
}

QString CurlWireReply::hostAndPort() const
{
    const int port = url().port();
    return port < 0 ? host() : host() + QLatin1Char(':') + QString::number(port);
}

QString CurlWireReply::proxyAuthenticationText() const
{
    const QUrl proxy = curlwire::proxyFor(url());
    if (proxy.isEmpty())
        return tr("Der Proxy verlangt eine Anmeldung.");
    if (proxy.userName().isEmpty())
        return tr("Der Proxy %1 verlangt eine Anmeldung; seine Adresse nennt keinen Benutzer und kein "
                  "Passwort.")
            .arg(curlwire::shownProxy(proxy));
    return tr("Der Proxy %1 hat die Anmeldung abgelehnt: Benutzer oder Passwort in seiner Adresse "
              "stimmen nicht.")
        .arg(curlwire::shownProxy(proxy));
}

QUrl CurlWireReply::redirectUrl() const
{
    // Where the library would follow the Location of a 3xx answer to,
    // resolved against the address.
    const char* target = nullptr;
    if (!m_easy || curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || !target)
        return QUrl();
    return QUrl::fromEncoded(QByteArray(target));
}

QString CurlWireReply::redirectTarget() const
{
    return redirectUrl().toDisplayString(QUrl::RemoveUserInfo);
}

bool CurlWireReply::carriesSecret() const
{
    if (operation() != QNetworkAccessManager::GetOperation || !m_outgoing.isEmpty())
        return true;
    const QNetworkRequest asked = request();
    for (const char* secret : { "x-pin", "Authorization", "Proxy-Authorization", "Cookie" }) {
        if (asked.hasRawHeader(secret))
            return true;
    }
    return false;
}

void CurlWireReply::followOrFail()
{
    // The server answered: its status stays with the failure.
    const auto failRedirect = [this](NetworkError error, const QString& text) {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
        fail(error, text);
    };
    const QUrl target = redirectUrl();
    const QString shown = redirectTarget();
    // A network that sends every page to its own (a login page) points
    // elsewhere as well as a service that moved.
    const QString notFollowed =
        tr("%1 leitet auf %2 um; der Umleitung wurde nicht gefolgt.").arg(host(), shown)
        + QLatin1Char(' ') + addressAdvice();
    const bool redirect = m_status == 301 || m_status == 302 || m_status == 303 || m_status == 307
        || m_status == 308;
    if (m_status == 304) {
        failRedirect(ProtocolUnknownError,
             tr("%1 antwortete „nicht geändert“ (304), ohne dass danach gefragt wurde; die Antwort "
                "wurde verworfen.")
                     .arg(host())
                 + QLatin1Char(' ') + laterAdvice());
        return;
    }
    if (!target.isValid() || target.isEmpty()) {
        failRedirect(ProtocolUnknownError,
             tr("%1 antwortete mit einer Umleitung ohne Ziel (%2); die Antwort wurde verworfen.")
                     .arg(host())
                     .arg(m_status)
                 + QLatin1Char(' ') + laterAdvice());
        return;
    }
    // What the service alone may see (the PIN, a result, a form) goes
    // nowhere else, nor a request not asked of that address.
    if (!redirect || carriesSecret()) {
        failRedirect(ProtocolUnknownError, notFollowed);
        return;
    }
    if (!curlwire::isOwnScheme(target) || target.host().isEmpty()) {
        failRedirect(ProtocolUnknownError, notFollowed);
        return;
    }
    if (curlwire::isTls(url()) && !curlwire::isTls(target)) {
        failRedirect(InsecureRedirectError,
             tr("%1 leitet auf die ungesicherte Adresse %2 um; der Umleitung wurde nicht gefolgt.")
                     .arg(host(), shown)
                 + QLatin1Char(' ') + addressAdvice());
        return;
    }
    if (++m_redirects > maxRedirects) {
        failRedirect(TooManyRedirectsError,
             tr("%1 leitet zu oft weiter (zuletzt auf %2); die Anfrage wurde abgebrochen.")
                     .arg(host(), shown)
                 + QLatin1Char(' ') + addressAdvice());
        return;
    }
    // The credentials of the address go to its own host only.
    QUrl next = target;
    next.setUserInfo(QString());
    const QUrl first = request().url();
    if (next.scheme().compare(first.scheme(), Qt::CaseInsensitive) == 0
        && next.host().compare(first.host(), Qt::CaseInsensitive) == 0
        && next.port(curlwire::isTls(next) ? 443 : 80) == first.port(curlwire::isTls(first) ? 443 : 80))
        next.setUserInfo(first.userInfo());
    const HttpEngine::AddressRule rule = HttpEngine::addressRule(request());
    if (rule && !rule(next.adjusted(QUrl::RemoveUserInfo))) {
        qDebug().noquote() << "CurlWire: redirect refused by the caller's rule:" << shown;
        failRedirect(ProtocolUnknownError, notFollowed);
        return;
    }
    restart(next);
}

void CurlWireReply::forgetHead()
{
    m_fields.clear();
    m_lengths.clear();
    m_length = -1;
    m_chunked = false;
    m_transferCodings = 0;
    m_headEnded = false;
}

void CurlWireReply::restart(const QUrl& address)
{
    // What the transfer before reached stays: it may have reached its server.
    m_reachedServer = m_reachedServer || reachedServerNow();
    m_answeredWhole = false;
    m_status = 0;
    m_reason.clear();
    forgetHead();
    m_headBytes = 0;
    m_interim = false;
    m_problem = Problem::None;
    m_tls = nullptr;
    m_socket = CURL_SOCKET_BAD;
    m_body.clear();
    m_bodyAt = 0;
    m_errorText[0] = '\0';
    setUrl(address);
    curl_easy_setopt(m_easy, CURLOPT_URL, address.toEncoded(QUrl::RemoveFragment).constData());
    if (!m_wire || !m_wire->add(this)) {
        fail(UnknownNetworkError, tr("Die Anfrage an %1 konnte nicht gestartet werden.").arg(host()));
        return;
    }
    m_added = true;
}

void CurlWireReply::fail(NetworkError error, const QString& text)
{
    if (isFinished())
        return;
    // Its connection goes back to the library's cache, or is closed.
    detach();
    setError(error, text);
    setFinished(true);
    emit errorOccurred(error);
    emit finished();
}

void CurlWireReply::abort()
{
    if (isFinished())
        return;
    QNetworkReply::close();
    m_body.clear();
    m_bodyAt = 0;
    fail(OperationCanceledError, tr("Die Übertragung wurde abgebrochen."));
}

void CurlWireReply::close()
{
    if (isFinished())
        QNetworkReply::close();
    else
        abort();
}

qint64 CurlWireReply::bytesAvailable() const
{
    return m_body.size() - m_bodyAt + QNetworkReply::bytesAvailable();
}

qint64 CurlWireReply::readData(char* data, qint64 maxSize)
{
    const qint64 unread = m_body.size() - m_bodyAt;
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
    return count;
}
