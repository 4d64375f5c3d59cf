#pragma once
// The program's one way onto the network. Requests of all callers wait in
// one queue and go out one after another; an attempt fails after a
// time without any progress, and a failed request is tried again, three
// attempts in all - not where the next attempt would meet the same (a
// server's certificate not trusted, a redirect not followed, an answer
// that refuses the request: a status 4xx other than those asking to try
// later, see isRefusal). The answer
// is handed to the requesting object by calling one of its slots by name
// with the reply; the engine deletes the reply after the slot returns
// (deleteLater), so the slot must not keep it.
//
// Outside answers are bounded: an answer kept in memory may hold at most
// Limits::memoryBytes, a download at most Limits::fileBytes, counted as the
// body arrives and after undoing its compression (gzip or deflate, which the
// engine decodes itself), and a request ends after Timing::totalMs
// (downloads Timing::downloadTotalMs) from its first attempt, however
// steadily the server trickles. An answer that has almost stopped (less
// than Timing::stallBytes within Timing::stallWindowMs once its head has
// come) ends then, so that no request waits long behind one that trickles.
// A download may take long on a slow line, but it must be done
// Timing::yieldMs after the first user's request still waiting behind it
// was queued (however fast it runs): one not done by then ends, and one
// whose turn comes only after that is not sent. So no user's request
// waits behind downloads longer than a normal request may take in all
// (its attempts with their time-outs and the pauses between them), counted
// from when it was queued; a request that goes away takes its time with
// it. A background request waiting behind a download ends no download.
// Such an answer is not tried again; the
// receiver gets a finished reply with OperationCanceledError, a German text
// saying why and no body, and nothing of the download stays on the disk.
// The engine takes each piece as the library reads it (a few of its
// buffers at most), so a fast server cannot fill the memory faster than
// the engine takes the data.
//
// An answer is whole only when its transfer says so: the engine sends
// http and https requests through libcurl (CurlWire), and one whose
// connection ends before its announced length or before its last chunk
// fails with a German text saying so, as do two different lengths and an
// https answer framed by the connection's end without the server's TLS
// closure alert; it is tried again like a cut connection. A compressed
// answer is whole only when its compressed stream ends as well: one cut
// short (however the transfer framed it) fails the same way; a download
// leaves no file. A Content-Encoding other than the engine asked for (gzip or
// deflate, once) fails with its name and is not tried again; an error
// answer (status 400 or more) in such a coding keeps its error, without
// a text. An answer kept in memory reaches the receiver as a finished
// reply that holds the body as read (request, URL, error, status and
// headers as the network's reply had them).
//
// Redirects of a GET are followed, at most five, from https only to
// https; a request that carries a body (an upload, a form) or a secret
// header (x-pin, Authorization, Proxy-Authorization, Cookie) follows none.
// A caller may give its requests an address rule (setAddressRule): the
// first address and every redirect's target must pass it. A 3xx answer is
// never the page: one not followed fails with a German text naming where
// the server points, and is not tried again. Proxies come
// from the environment as a user sets them (http_proxy, https_proxy,
// all_proxy, no_proxy), cookies are kept for the run, credentials in an
// address answer the server's challenge, and connections to a host are
// reused, except by a request that carries a body or a secret header or
// asks for it (setOwnConnection): it
// goes on a connection of its own, used for nothing before or after, so
// that it can take no answer sent before it was asked. A kept connection
// that received bytes while no request ran is not used again.
//
// Every request gets exactly one answer unless its receiver is destroyed
// first; a request in flight whose receiver is destroyed is aborted at once. A request the engine will not send is answered too, on the next
// turn of the event loop and never inside the call that queued it: the
// receiver's slot gets a finished reply carrying the error, and the signal
// refused() tells the reason. A slot that cannot take a reply learns of the
// refusal through that signal alone. The reply's error is
// ProtocolUnknownError for a URL the engine does not send and
// OperationCanceledError for a target file that cannot be replaced or
// written.
//
// Security:
// - HTTPS is verified against the system's authorities, TLS 1.2 or later.
//   The environment variable TESK_TRUSTED_CA_FILE may name a PEM file whose
//   certificates are trusted in addition to the system's; it is meant for
//   tests and advanced users with a service behind their own authority.
//   The system's authorities are those in OpenSSL's built-in places;
//   OpenSSL's variables SSL_CERT_FILE and SSL_CERT_DIR, which would
//   replace them, are not honoured. No TLS secret is written to a key log
//   (SSLKEYLOGFILE is not honoured either).
// - Only http and https URLs are sent. A local file is read only from an
//   explicit file: URL and only by a GET that asks for local files; a URL
//   without scheme is refused, never read as a path.
// - The values of the headers x-pin, Authorization, Proxy-Authorization and
//   Cookie never reach the debug log, nor the credentials of an address.
//
// The order of the queue: the requests the user started (a read or an
// upload the user waits for, a result the user stored, a download the
// user asked for) in the order they were queued, and behind all of them
// the requests the program makes on its own (Kind::Background: the live
// link's poll, the update check at start), in their order. A background
// request never holds up a user's: a user's request goes ahead of every
// background one still waiting, and one the engine is working on (in
// flight or between its attempts) is given up for it - answered on the
// next turn of the event loop with OperationCanceledError, a German text
// saying so and givenUpProperty, and not tried again; its caller tries
// again at its own next turn - and the user's request goes out at once.
//
// The engine's delays run on an EngineClock: the system's steady clock,
// or one a test moves on itself (setClock).
//
// All calls belong on the GUI thread.

#include "online/engineclock.h"
#include "online/stallwatch.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

class AnswerDecoder;

// One queued request; the queue holds copies.
struct HttpRequest
{
    enum Operation { Get = 1, Post = 2, Put = 3 };
    // Started by the user, or made by the program on its own.
    enum class Kind { User, Background };

    QByteArray body;              // sent with PUT and POST
    QNetworkRequest request;      // URL and headers as sent
    Operation operation = Get;
    QObject* receiver = nullptr;  // not owned; null: the answer goes to finished()
    QByteArray member;            // the slot as SLOT() writes it; empty without receiver
    QString saveAs;               // target file; empty: the body stays in the reply
    bool localFiles = false;      // a file: URL may be read
    Kind kind = Kind::User;       // taken from the request (HttpEngine::setKind)
    qint64 queuedAtMs = 0;        // on the engine's clock; set by the engine when queued
};

class HttpEngine : public QObject
{
    Q_OBJECT

public:
    enum class LocalFiles { Refused, Allowed };

    // The delays of the engine. Tests shorten them; the program keeps the
    // defaults.
    struct Timing
    {
        int timeoutMs = 10000;    // an attempt fails after this long without progress
        int retryDelayMs = 1000;  // pause before the next attempt, and after a failed answer
        int nextDelayMs = 100;    // pause after a successful answer before the next request
        int totalMs = 60000;      // a request with its answer in memory ends after this long
        int downloadTotalMs = 600000;  // the same for a download into a file
        // An answer whose body brings less than stallBytes within any
        // stallWindowMs has almost stopped. Far below any real line (a slow
        // mobile link brings some 1 KB a second): a server dripping a byte
        // every few seconds. Longer than the time-out, so that a short
        // hiccup of a real line is the time-out's business.
        int stallWindowMs = 15000;
        qint64 stallBytes = 1024;
        // A download ends when the first user's request still waiting
        // behind it has waited this long: with the pause after the download, still
        // within a normal request's attempts (maxAttempts times timeoutMs
        // and the pauses between them).
        int yieldMs = 30000;
    };
    // The sizes an answer may have. Tests make them small.
    struct Limits
    {
        qint64 memoryBytes = 32 * 1024 * 1024;  // an answer read into memory
        qint64 fileBytes = qint64(1024) * 1024 * 1024;  // a download into a file
    };
    static constexpr int maxAttempts = 3;
    // Where a caller's requests may go, beside the engine's own rules.
    using AddressRule = std::function<bool(const QUrl&)>;
    // The rule of a request, carried with it; null: none.
    static void setAddressRule(QNetworkRequest& request, const AddressRule& rule);
    static AddressRule addressRule(const QNetworkRequest& request);
    // Marks a request that must take no answer but its own: like one that
    // carries a body or a secret header, it goes on a connection of its
    // own, used for nothing before or after, so that nothing a server sent
    // on a kept connection (a stray answer) can be read as its answer.
    static void setOwnConnection(QNetworkRequest& request);
    static bool ownConnection(const QNetworkRequest& request);
    // Whether the user started the request or the program makes it on its
    // own (see the order of the queue above); a request is the user's
    // unless marked otherwise.
    using Kind = HttpRequest::Kind;
    static void setKind(QNetworkRequest& request, Kind kind);
    static Kind kindOf(const QNetworkRequest& request);
    // The variable naming the extra trusted certificates (see above).
    static const char* const trustedCaVariable;

    ~HttpEngine() override;

    // The one engine, created on first use and again after quit().
    static HttpEngine* instance();

    static Timing timing();
    static void setTiming(const Timing& timing);
    static Limits limits();
    static void setLimits(const Limits& limits);
    // The clock of every delay; not owned. Null: the system's steady clock.
    // Set while the engine is idle.
    static EngineClock& clock();
    static void setClock(EngineClock* clock);

    // Queues a GET of url. With a non-empty saveAs the body is streamed into
    // saveAs + ".part", renamed to saveAs when complete and removed after a
    // failure; an existing saveAs is removed first. member names a slot of
    // receiver taking exactly one reply, written as SLOT(name(QNetworkReply *))
    // writes it (with the blank). Without receiver or member the answer goes
    // to finished().
    void get(const QUrl& url, const QString& saveAs, QObject* receiver, const char* member,
             LocalFiles local = LocalFiles::Refused);
    void get(const QUrl& url, QObject* receiver, const char* member,
             LocalFiles local = LocalFiles::Refused);
    // The same for the request's URL, keeping its address rule.
    void get(const QNetworkRequest& request, QObject* receiver, const char* member);
    // Queues a PUT of body with the caller's request (URL and headers) as
    // given; no User-Agent is added.
    void put(const QNetworkRequest& request, const QByteArray& body, QObject* receiver,
             const char* member);
    // Queues a form POST without receiver; the answer goes to finished().
    void post(const QUrl& url, const QByteArray& body);
    void post(const QUrl& url, const QUrlQuery& query);

    // Ends every request of receiver as its destruction would: none is
    // answered, the one in flight is aborted (no further attempt, no
    // connection for it afterwards) and the next request starts at once.
    void cancel(QObject* receiver);

    // What a caller that gives up waiting for receiver's request can tell
    // better than "no answer": the reason the engine has for the wait -
    // the proxy named where it is the proxy that keeps silent, the server's
    // name, connection or TLS handshake that does not come about, the
    // failure of the last attempt while the next one waits, or the
    // requests ahead of it (still queued, or at the head before its first
    // attempt) - whether every attempt so far stopped at the proxy,
    // whether no attempt sent the request at all (both: its server got
    // nothing), and whether an attempt may have reached the server without
    // its answer coming back (the one in flight too, once its request is
    // on its way). It speaks of that request alone: nothing of a request
    // before it counts. The reason is empty while the server itself is
    // waited for.
    // Where an attempt may have reached the server and a later one failed
    // (or waits) without its answer lost, the reason is that later
    // attempt's (laterAttempt). lastFailure is why the last attempt that
    // ended failed, also while the next one runs; empty while none has
    // ended.
    struct Pending
    {
        QString reason;
        bool heldAtProxy = false;
        bool mayHaveArrived = false;
        bool notSent = false;
        bool laterAttempt = false;
        QString lastFailure;
    };
    Pending pendingOf(const QObject* receiver) const;
    // What a failure's reason ends with to tell the user what to do, if
    // anything: try again later, check the internet connection (and the
    // server's address), the TLS handshake's, the untrusted certificate's,
    // or the proxy settings'.
    enum class Advice { None, Later, Connection, Address, Tls, Certificate, Proxy };
    static Advice adviceOf(const QString& reason);
    // The reason without that advice: for a caller that closes with its
    // own (a resend, or where to look first).
    static QString withoutAdvice(const QString& reason);
    // The reason without its advice and without the note that the
    // request was not sent: what one attempt of several met, for a caller
    // that tells the request as a whole otherwise.
    static QString withoutNotSent(const QString& reason);
    // An answer status that refuses the request: 4xx, apart from those
    // asking to try later (408, 429) and a proxy's demand for credentials
    // (407). The next attempt would meet the same, so the request ends
    // with it.
    static bool isRefusal(int status);
    // Set (true) on a delivered failure whose every attempt stopped at a
    // proxy: its server got nothing of it.
    static const char* const heldAtProxyProperty;
    // Set (true) on a delivered failure of which an attempt may have
    // reached its server without its whole answer coming back: the server
    // may have done what was asked.
    static const char* const mayHaveArrivedProperty;
    // Set (true) on a delivered failure whose request no attempt sent: no
    // connection, no TLS handshake or a proxy stopped every one (or it was
    // refused before any): its server got nothing of it.
    static const char* const notSentProperty;
    // Set (true) on a delivered failure of which an earlier attempt may
    // have reached its server while the last one did not lose its answer:
    // the reply's error text is that last attempt's.
    static const char* const laterAttemptProperty;
    // Set (true) on the answer of a background request given up for a
    // user's: no failure of its server, only its turn that ended.
    static const char* const givenUpProperty;

    // Nothing queued and nothing in flight.
    bool isIdle() const;
    // The bytes of the answer in flight taken so far, as they came over
    // the line; 0 before its body.
    qint64 receivedBytes() const { return m_received; }

signals:
    // The answer of a request without receiver.
    void finished(QNetworkReply* reply);
    // During a download into a file: the bytes written so far.
    void downloadProgress(const QString& fileName, qint64 size);
    // A request was not sent; receiver is null for requests without one.
    void refused(QObject* receiver, const QUrl& url, const QString& reason);

public slots:
    // Drops every request and stops the network access; nothing is answered
    // afterwards. The next instance() makes a new engine.
    void quit();

private slots:
    void httpResponse(QNetworkReply* reply);
    void progress();
    void readAnswer();
    void answerBegins();
    void objectDeleted(QObject* object);

private:
    // Removes receiver's requests; the one in flight is aborted and not
    // answered.
    void dropRequestsOf(const QObject* receiver);
    HttpEngine();

    void timeout();
    void totalTimeout();
    void checkStall();
    void sendFromQueue();
    // When the download at the head must be done: Timing::yieldMs after
    // the first user's request still waiting behind it was queued; -1
    // while the head is no download or no user's request waits behind it.
    qint64 yieldDeadlineMs() const;
    // That time has come (before the head was sent, or between attempts).
    bool headMustGiveWay() const;
    // Arms the download's timer for that time, or stops it.
    void watchWaiting();
    void yieldTimeout();
    QString yieldText() const;
    // A user's request was queued: the background request at the head,
    // in flight or between its attempts, is given up for it.
    void giveUpBackgroundHead();
    // Answers request with reply on the next turn of the event loop, not
    // inside the call that made it; the reply is the engine's until then.
    void deliverLater(const HttpRequest& request, QNetworkReply* reply);
    static QString givenUpText(const QString& host);
    // Why a request not sent yet waits: the requests ahead of it.
    static QString waitingText(const HttpRequest& request);
    void submit(HttpRequest& request, const char* operation);
    bool checkReceiver(HttpRequest& request);
    bool checkTargetFile(const QString& name, QString& reason);
    QString checkUrl(const HttpRequest& request) const;
    void enqueue(const HttpRequest& request);
    void refuse(const HttpRequest& request, QNetworkReply::NetworkError error,
                const QString& reason);
    void deliver(const HttpRequest& request, QNetworkReply* reply);
    void removeHead();
    void scheduleSend(int delayMs);
    void logRequest(QNetworkReply* reply, const HttpRequest& request) const;
    // How an attempt ended, as the receiver is to learn it.
    struct AttemptEnd
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QNetworkReply::NetworkError wireError = QNetworkReply::NoError;  // as the wire said
        QString name;      // the file a download is saved as; empty for an answer in memory
        QString problem;   // not empty: the receiver gets this failure instead of the reply
        QString silence;   // the attempt was ended for its silence
        bool proxySilent = false;  // that silence was the proxy's
        QString cutShort;  // the compressed stream in a whole transfer never ended
        bool heldAtProxy = false;  // the request stopped at a proxy
        bool answerLost = false;   // it may have reached its server, whose whole answer never came
        bool requestOut = false;   // the request was on its way to its server
        bool laterAttempt = false; // an earlier attempt lost its answer, this one did not
        QByteArray answer; // the body in memory
        bool decoded = false;
    };
    // Why the attempt that just failed failed, for pendingOf().
    QString attemptReason(const QNetworkReply* reply, const AttemptEnd& end) const;
    // Takes the rest of the answer and settles what the attempt came to;
    // the attempt's state is reset.
    AttemptEnd endAttempt(QNetworkReply* reply);
    // A whole transfer whose compressed stream never ended: its text, and
    // the error turns into a cut connection's.
    QString compressionCutShort(QNetworkReply* reply, QNetworkReply::NetworkError& error);
    // Renames the ".part" file of a whole download, or removes it.
    void finishDownload(const QNetworkReply* reply, AttemptEnd& end);
    // A failed attempt: true when another one is scheduled; otherwise the
    // end says why the request failed for good.
    bool retryLater(AttemptEnd& end);
    // Hands the outcome to the head's receiver.
    void deliverOutcome(QNetworkReply* reply, const AttemptEnd& end);
    // The reply a receiver gets for an attempt that ended with end.problem.
    QNetworkReply* failureOf(const QNetworkReply& reply, const AttemptEnd& end) const;
    // Ends the attempt in flight for good: no further attempt, and the
    // receiver gets reason as the reply's error text.
    void failFinally(const QString& reason);
    QString tooLargeText(qint64 limit) const;
    QString totalTimeText() const;
    QString hostOfCurrent() const;
    void stopStallWatch();
    // Everything that watches the running attempt.
    void stopAttemptTimers();
    qint64 limitOf(const QNetworkReply* reply) const;
    // Takes what the reply holds, decoded, into the answer in memory or the
    // ".part" file; false when the attempt was ended.
    bool takeAnswer(QNetworkReply* reply);
    bool store(const QString& fileName, qint64 limit, const QByteArray& data);
    bool openPart(const QString& fileName);
    void partFailed();

    // What the engine knows of the request at the head of the queue, over
    // its attempts so far. It is the head's alone: it starts afresh with
    // every new head and ends with the head.
    struct HeadState
    {
        int retryCount = 0;           // failed attempts so far
        qint64 requestStartMs = 0;    // the first attempt began, on clock()
        // Between attempts: why the last one failed.
        QString lastReason;
        // One attempt got past the proxy (or had none in its way), and one
        // may have reached its server and lost its answer.
        bool pastProxy = false;
        bool answerLost = false;
        // The last attempt itself lost its answer.
        bool lastLost = false;
        // An attempt sent the request (its connection, tunnel and TLS
        // stood).
        bool requestOut = false;
        // Its receiver gave it up: nobody waits, the next goes at once.
        bool dropped = false;
        // A background request given up for a user's, which goes next.
        bool givenUp = false;
    };

    QList<HttpRequest> m_queue;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_currentReply = nullptr;
    HeadState m_head;
    ClockTimer m_timer;           // silence of the attempt in flight
    ClockTimer m_totalTimer;      // the whole request, all its attempts together
    ClockTimer m_stallTimer;      // samples the attempt's progress for the stall watch
    ClockTimer m_sendTimer;       // the pause before the next request or attempt
    ClockTimer m_yieldTimer;      // the download in flight must give way
    StallWatch m_stallWatch;
    qint64 m_received = 0;        // bytes of the body taken so far, as they came
    std::unique_ptr<QFile> m_part;  // the open ".part" file of the download in flight
    qint64 m_partSize = 0;
    QByteArray m_answer;          // the answer in memory of the attempt in flight
    std::unique_ptr<AnswerDecoder> m_decoder;  // undoes its compression; null: none
    // The attempt's Content-Encoding, read with the first piece of its body.
    enum class Coding { Unread, Accepted, Refused };
    Coding m_coding = Coding::Unread;
    QString m_finalFailure;       // set when the attempt in flight must not be repeated
    QString m_writeProblem;       // the download could not be written
    QString m_silence;            // the attempt in flight was ended for its silence
    bool m_proxySilent = false;   // and the silence was the proxy's
    qint64 m_attemptStartMs = 0;  // the attempt in flight began, on clock()
    bool m_active = false;
    bool m_quit = false;
};
