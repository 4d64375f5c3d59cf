#pragma once
// The engine's transfer of http and https requests, through libcurl's
// multi interface driven from the event loop (socket notifiers and one
// timer), so that nothing here blocks; the one other thread is the
// library's name lookup, which an ended transfer leaves to finish in the
// background (nothing waits for it, neither an abort nor Quit). The
// library reads the framing (an answer cut before its length or its last
// chunk fails), answers a server's or a proxy's
// challenge with the credentials of its address, takes the proxies of the
// environment as a user sets them (http_proxy, https_proxy, all_proxy,
// no_proxy; plain http through the proxy as an absolute GET, https through
// a tunnel; no_proxy names, addresses and address/bits networks), keeps
// cookies in memory for the life of the wire and reuses connections,
// but not for a request that carries a body or a secret header or asks
// for it (HttpEngine::setOwnConnection: a connection of its own, closed
// after it), nor one that received bytes
// while no transfer ran. A request whose answer began with bytes an
// earlier answer left on a kept connection is sent once more on a fresh
// connection, and the log says so. Redirects are followed here, not by
// the library: only for a GET without a secret header (see HttpEngine),
// at most maxRedirects, never from https to http, each target checked
// against the caller's
// address rule, the address's credentials to its own host only. What the
// library lets through is refused here: a transfer
// coding other than chunked alone, an answer
// whose head never ended (the library reports no error when the
// connection ends inside the head), two
// different Content-Length values, a field with a blank before its colon
// (which the library leaves aside; named by the second length or the
// transfer coding it states), a head above maxHeadBytes, a 3xx answer
// that was not followed, and an https answer framed by the connection's
// end that ended without the server's TLS closure alert. TLS is verified
// against the system's authorities (OpenSSL's built-in places; its
// variables SSL_CERT_FILE and SSL_CERT_DIR are not read) plus the file
// that HttpEngine::trustedCaVariable names, TLS 1.2 or later; no TLS
// secret goes to a key log, whatever SSLKEYLOGFILE says.
//
// The body is handed on as it travelled (the engine undoes a content
// coding itself); failures carry a German text naming the host and never
// the credentials of an address.
//
// The status, the head's fields, the body's length and a redirect's target
// are the library's (its response code, its stored headers, its download
// length and redirect address); only the reason phrase, which it does not
// give, is taken from the status line here.
//
// The reply behaves as the toolkit's does where the engine and its callers
// look: status and reason as attributes, the header fields (repeated ones
// joined by ", ", Set-Cookie by a line break), metaDataChanged once a
// final head is read, readyRead and downloadProgress as the body comes,
// uploadProgress as the request's body goes, an error status (400 or more)
// mapped to its error as the toolkit maps it, and abort() or close()
// ending it at once with OperationCanceledError; all signals come after
// the call that made the request has returned, and never from inside the
// library. Header fields that would break the request's lines are refused
// before any connection. Other operations and schemes are the toolkit's.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <curl/curl.h>

class QIODevice;
class QSocketNotifier;
class CurlWireReply;

class CurlWire : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit CurlWire(QObject* parent = nullptr);
    ~CurlWire() override;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CurlWireReply;
    struct Watch
    {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    bool add(CurlWireReply* reply);
    void remove(CurlWireReply* reply);
    // Lets the library work on socket (or its timers), then hands on what
    // came and what ended.
    void act(curl_socket_t socket, int events);
    void settle();
    void watch(curl_socket_t socket, int what);
    void dropWatch(curl_socket_t socket);
    static int socketCallback(CURL* easy, curl_socket_t socket, int what, void* wire, void*);
    static int timerCallback(CURLM* multi, long timeoutMs, void* wire);
    // The sockets of the library's connections, opened and closed here so
    // that a kept one can be looked at between transfers.
    static curl_socket_t openSocket(void* reply, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* wire, curl_socket_t socket);
    // A kept connection that received bytes while no transfer ran holds
    // an answer nobody asked for (or the start of one): it is shut, so
    // that the library drops it instead of reading that as the next
    // transfer's answer. Only while nothing is in flight.
    void dropStrayConnections();

    CURLM* m_multi = nullptr;
    CURLSH* m_share = nullptr;  // the cookies of the run
    QTimer m_timer;
    QHash<curl_socket_t, Watch> m_watches;
    QList<QPointer<CurlWireReply>> m_replies;  // in the library
    QSet<curl_socket_t> m_sockets;  // open connections, in use or kept
};

class CurlWireReply : public QNetworkReply
{
    Q_OBJECT

public:
    static constexpr int maxHeadBytes = 64 * 1024;
    static constexpr int maxRedirects = 5;

    CurlWireReply(CurlWire* wire, QNetworkAccessManager::Operation operation,
                  const QNetworkRequest& request, const QByteArray& body);
    ~CurlWireReply() override;

    void abort() override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // What the transfer in flight waits for after seconds of silence,
    // naming the proxy where the wait is the proxy's (its name lookup,
    // its connection, or its answer); empty without a proxy.
    QString proxySilenceText(int seconds) const;
    // What the transfer in flight waits for after seconds of silence while
    // its request has not gone out: the server's name, its connection or
    // the TLS handshake, each named; through a proxy only the TLS
    // handshake inside its standing tunnel (the proxy's own waits are
    // proxySilenceText's); empty once the request is on its way (the
    // server's silence).
    QString connectionSilenceText(int seconds) const;
    // What a user can do about a proxy in the way.
    static QString proxyAdvice();
    // The same when the server's name was not found.
    static QString addressAdvice();
    // What a user can do when the server kept silent.
    static QString laterAdvice();
    // The same when the server's certificate is not trusted.
    static QString certificateAdvice();
    // What a user can do when the server could not be reached.
    static QString connectionAdvice();
    // The same when the TLS handshake did not come about.
    static QString tlsAdvice();
    // The sentence that follows the reason of an attempt whose request
    // never went out (before its advice); a caller that tells that attempt
    // as one of several leaves it out (HttpEngine::withoutNotSent).
    static QString notSentNote();
    // A request on a connection of its own (see carriesSecret) that went
    // no further than the proxy: its name lookup, its connection or the
    // tunnel never stood (for plain http: the proxy was never reached), so
    // the server got nothing of it. Through an https proxy the request
    // went further only when the tunnel stood and the request was on its
    // way into it. Read while it runs and kept at its end.
    bool neverReachedServer() const;
    // The request may have reached its server: its connection (through a
    // proxy's tunnel, the tunnel too) stood and the request was on its way.
    // Read while it runs and kept at its end.
    bool mayHaveReachedServer() const;
    // The server's whole answer came, whatever its status.
    bool answeredWhole() const { return m_answeredWhole; }
    // The server's certificate was not trusted.
    bool certificateRefused() const { return m_certificateRefused; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    friend class CurlWire;
    enum class Problem { None, Head, Lengths, LengthTooLarge, LengthInvalid, Coding };

    void start();
    // Empty when a header field would break the request's lines.
    bool prepare();
    // Hands on what the library brought since the last call.
    void signalProgress();
    void finishTransfer(CURLcode result);
    void fail(NetworkError error, const QString& text);
    void detach();
    void showHead();
    bool closedWithoutAlert() const;
    QString host() const;
    // With the port where the address names one.
    QString hostAndPort() const;
    // The transfer's own connection stands: to the proxy where there is
    // one (before any tunnel through it), else to the server.
    bool reachedProxy() const;
    bool stoppedAtProxy() const;
    // The library was about to send the request, or did (the connection
    // and any tunnel and TLS stood); needs the transfer.
    bool requestOnItsWay() const;
    bool tunnelStood() const;
    bool reachedServerNow() const;
    // The proxy ended the connection before its tunnel stood.
    bool proxyClosedBeforeTunnel() const;
    // A proxy asked for credentials: none given, or refused; names the proxy.
    QString proxyAuthenticationText() const;
    // Where the answer read now points, resolved against its address.
    QUrl redirectUrl() const;
    QString redirectTarget() const;
    // An upload, a form or a request with a secret header: it stays where
    // it was sent, and goes on a connection of its own, used for nothing
    // before or after, so that no answer sent before it was asked (a
    // stray one waiting on a kept connection) can be taken for its own.
    bool carriesSecret() const;
    // A 3xx answer: its target asked next, or the reply fails saying why.
    void followOrFail();
    void restart(const QUrl& address);
    // The fields of the head read so far, before another head.
    void forgetHead();
    // The failure came from bytes left on a kept connection by an earlier
    // answer: its start was no answer, and no new connection was made.
    bool metLeftover(CURLcode result) const;
    QString failureText(CURLcode result, NetworkError& error) const;
    // The parts of failureText by the stage that failed; empty where the
    // failure is not of that stage.
    QString proxyFailureText(CURLcode result, NetworkError& error) const;
    QString connectionFailureText(CURLcode result, NetworkError& error) const;
    QString tlsFailureText(CURLcode result, NetworkError& error) const;
    // An answer that failed on its way (cut, badly framed): what failed,
    // closed by what to do.
    QString answerFailureText(CURLcode result, NetworkError& error) const;
    QString answerProblemText(CURLcode result, NetworkError& error) const;
    // A connection that ended, or a body cut or broken in its framing.
    QString cutFailureText(CURLcode result, NetworkError& error) const;
    // A failed HTTP/2 stream, by what went wrong.
    QString http2FailureText() const;

    static size_t headerCallback(char* data, size_t size, size_t count, void* reply);
    static size_t writeCallback(char* data, size_t size, size_t count, void* reply);
    static int progressCallback(void* reply, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
    size_t headerLine(const QByteArray& line);
    // The status of the answer read now, as the library read it.
    int responseCode() const;
    // The reason phrase of a status line, which the library does not give.
    static QByteArray reasonPhrase(const QByteArray& statusLine);
    // Takes the final head's fields from the library and checks its
    // lengths and transfer codings; false (the problem set) when refused.
    bool takeHead();
    bool checkLength(const QByteArray& value);
    bool checkCoding(const QByteArray& value);

    QPointer<CurlWire> m_wire;
    CURL* m_easy = nullptr;
    // The connection this transfer opened, while it is open.
    curl_socket_t m_socket = CURL_SOCKET_BAD;
    curl_slist* m_fieldList = nullptr;
    char m_errorText[CURL_ERROR_SIZE] = {};
    QByteArray m_outgoing;
    bool m_added = false;
    int m_redirects = 0;  // followed so far
    bool m_freshConnection = false;  // sent again on a new connection
    bool m_stoppedAtProxy = false;   // as it stood when the library let it go
    bool m_reachedServer = false;    // the same
    bool m_answeredWhole = false;
    bool m_certificateRefused = false;
    // The answer the library reads now; a later one (after a redirect or a
    // challenge) starts afresh.
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    QList<QByteArray> m_shownFields;
    QList<qint64> m_lengths;  // the Content-Length values, all equal
    qint64 m_length = -1;     // the body's length as the library frames it; -1: none
    bool m_chunked = false;
    int m_transferCodings = 0;  // named in the head so far
    // The blank line that ends the final answer's head has come: before
    // it, whatever the library says, nothing of the answer is whole.
    bool m_headEnded = false;
    int m_headBytes = 0;
    bool m_interim = false;
    Problem m_problem = Problem::None;
    const void* m_tls = nullptr;  // the TLS session the answer came over
    // Not yet signalled.
    bool m_headPending = false;
    bool m_dataPending = false;
    qint64 m_uploaded = 0;
    qint64 m_uploadShown = 0;
    qint64 m_bodyBytes = 0;
    // Taken from the library, from m_bodyAt on unread.
    QByteArray m_body;
    int m_bodyAt = 0;
};
