#include "compressedbody.h"
#include "heldlookup.h"
#include "testmain.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "loopbackproxy.h"
#include "manualclock.h"
#include "recordingprompt.h"
#include "sanitizedbuild.h"

#include "online/httpengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtEndian>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <algorithm>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;
using testsupport::ManualClock;

namespace test_httpengine {

// Waits until predicate holds, looking again after every event: the
// loopback server shares this thread and the network layer's answers come
// as events, so what a test waits for comes with one. QTRY_* and
// QTest::qWaitFor look only every 50 or 10 ms, which over this test's
// thousands of waits costs many seconds. The timer wakes the wait for what
// comes without an event of this thread.
//
// What it waits for comes in the end (the engine answers every request), so
// its bound is only the time the test function has: the toolkit's watchdog
// (300 s; 1800 s under the sanitizers, where the first TLS connection of
// the process alone took over 20 s beside busy cores) counts a function
// with all its rows. The waits of a row end within half of it and within
// two thirds of it from the function's start; a clean-up ends within five
// sixths. A row whose condition never comes (a fault in the engine) thus
// fails by itself, the engine is shut down before the next row, and the
// watchdog never ends the whole program.
inline int watchdogMs()
{
    const int watchdog = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT");
    return watchdog > 0 ? watchdog : 60000;
}

inline int patientMs()
{
    return watchdogMs() / 2;
}

// When the running row's time (or its clean-up's) is over.
inline QDeadlineTimer& rowDeadline()
{
    static QDeadlineTimer deadline(QDeadlineTimer::Forever);
    return deadline;
}

// The time the running test function has used, over its rows.
inline qint64 functionElapsedMs()
{
    static QByteArray function;
    static QElapsedTimer since;
    if (function != QTest::currentTestFunction() || !since.isValid()) {
        function = QTest::currentTestFunction();
        since.start();
    }
    return since.elapsed();
}

inline void startRow()
{
    const qint64 leftMs = qMax<qint64>(0, watchdogMs() * 2 / 3 - functionElapsedMs());
    rowDeadline() = QDeadlineTimer(qMin<qint64>(patientMs(), leftMs));
}

inline void startCleanup()
{
    rowDeadline() = QDeadlineTimer(qMax<qint64>(0, watchdogMs() * 5 / 6 - functionElapsedMs()));
}

template <typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs = patientMs())
{
    if (predicate())
        return true;
    const qint64 rowLeftMs = rowDeadline().remainingTime();
    const QDeadlineTimer deadline(rowLeftMs < 0 ? timeoutMs : qMin<qint64>(timeoutMs, rowLeftMs));
    QTimer wake;
    wake.start(1);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate())
            return true;
    }
    return predicate();
}

// Delays short enough for tests, long enough for a loaded machine.
HttpEngine::Timing quickTiming()
{
    HttpEngine::Timing timing;
    timing.timeoutMs = 1500;
    timing.retryDelayMs = 5;
    timing.nextDelayMs = 10;
    // A request's whole time matters only to the cases that set their own:
    // under the sanitizers beside busy cores three TLS attempts outlasted
    // the engine's 60 s.
    timing.totalMs = std::max(timing.totalMs, patientMs());
    return timing;
}

// For rows that test no silence: the quick timing with a silence a loaded
// machine's handshake or server turn fits into.
void allowSlowTurns()
{
    HttpEngine::Timing timing = quickTiming();
    timing.timeoutMs = patientMs() / 4;
    HttpEngine::setTiming(timing);
}

QByteArray patternBody(int size)
{
    QByteArray body;
    body.reserve(size);
    for (int i = 0; i < size; ++i)
        body.append(char('a' + (i * 7 + i / 251) % 26));
    return body;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A kB figure of this process from /proc/self/status ("VmRSS", "VmHWM"),
// -1 where there is none.
qint64 memoryKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak of the resident memory; false where the system cannot.
bool resetMemoryPeak()
{
#ifdef __GLIBC__
    // What an earlier case freed must not count as resident now: it would
    // hide the growth of the next one.
    malloc_trim(0);
#endif
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}


// The large body of the memory tests; TESK_HOSTILE_BODY_MB makes it larger
// for a measurement by hand.
qint64 hostileBodyBytes()
{
    const int megabytes = qEnvironmentVariableIntValue("TESK_HOSTILE_BODY_MB");
    return qint64(megabytes > 0 ? megabytes : 160) * 1024 * 1024;
}

// gzip of that many zero bytes, made piece by piece: a small body that
// expands to any size.
QByteArray gzipOfZeros(qint64 count)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    QByteArray step(64 * 1024, '\0');
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const int piece = int(qMin<qint64>(left, zeros.size()));
        left -= piece;
        flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        z.avail_in = uInt(piece);
        do {
            z.next_out = reinterpret_cast<Bytef*>(step.data());
            z.avail_out = uInt(step.size());
            deflate(&z, flush);
            out.append(step.constData(), step.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// A body in the chunked transfer coding, in pieces of the given size.
QByteArray chunked(const QByteArray& body, int piece)
{
    QByteArray out;
    for (int at = 0; at < body.size(); at += piece) {
        const QByteArray part = body.mid(at, piece);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// A whole answer as the server sends it: status line, the given header
// lines, an empty line, the body. The connection stays open: the headers
// must say where the body ends.
LoopbackAnswer rawAnswer(const QByteArray& headers, const QByteArray& body)
{
    return LoopbackAnswer::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + headers
                                    + "\r\n" + body);
}

// How a body's end is told: by its announced length, by the last chunk, or
// by closing the connection.
enum class Framing { Length, Chunked, Close };

// An answer carrying body as it stands, with a Content-Encoding header for
// each of codings, framed as said.
LoopbackAnswer framedAnswer(const QList<QByteArray>& codings, const QByteArray& body, Framing framing)
{
    if (framing == Framing::Chunked) {
        QByteArray lines;
        for (const QByteArray& coding : codings)
            lines += "Content-Encoding: " + coding + "\r\n";
        return rawAnswer(lines + "Transfer-Encoding: chunked\r\n", chunked(body, 4096));
    }
    LoopbackAnswer answer = LoopbackAnswer::ok(body, "text/html; charset=utf-8");
    for (const QByteArray& coding : codings)
        answer.headers.append({ "Content-Encoding", coding });
    answer.announceLength = framing == Framing::Length;
    return answer;
}

// A page of the size a results page may have, not too regular for the
// compression to keep its halves apart.
QByteArray pageBody()
{
    QByteArray page;
    for (int line = 0; page.size() < 197603; ++line)
        page += "<tr><td>" + QByteArray::number(line * 7919 % 100003) + "</td><td>Spiel "
            + QByteArray::number(line) + "</td></tr>\n";
    return page.left(197603);
}

// The longest time between two turns of the event loop while it lives, as
// a timer of a frame's length sees it.
class TurnWatch
{
public:
    TurnWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestMs = std::max(m_longestMs, m_since.restart());
        });
        m_since.start();
        m_timer.start(16);
    }
    qint64 longestMs() const { return std::max(m_longestMs, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};

// Where SSLKEYLOGFILE points for the whole test.
QString keyLogFile()
{
    return QDir(testsupport::homePath()).filePath("tls-keys.log");
}

// The variables that name proxies, as users set them.
const char* const proxyVariables[] = { "http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                       "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY" };

// The most an answer's head may hold, interim answers and line ends counted.
constexpr int headBound = 64 * 1024;

// A moment the program was busy: the engine's clock moves on by forMs at
// once when it reaches atMs.
struct BusyPause
{
    qint64 atMs = -1;
    int forMs = 0;
};

// Lets a paced answer (totalBytes in pieces of chunkBytes) come on the
// engine's clock: once the engine has taken every piece sent so far, the
// clock moves on by stepMs and the server sends the next piece. The
// network's part runs in real time, the engine's waiting on its clock.
// afterStep, if given, is called after each step of the clock. Ends when
// answered() holds; false when the clock reaches untilMs first.
bool drip(ManualClock& clock, LoopbackHttpServer& server, qint64 chunkBytes, qint64 totalBytes,
          int stepMs, qint64 untilMs, const std::function<bool()>& answered,
          BusyPause pause = BusyPause(), const std::function<void()>& afterStep = nullptr)
{
    qint64 sent = qMin(chunkBytes, totalBytes);  // the first piece comes with the head
    const auto taken = [&] {
        return answered() || HttpEngine::instance()->receivedBytes() >= sent;
    };
    while (!answered()) {
        if (clock.nowMs() >= untilMs)
            return false;
        if (!waitUntil(taken))
            return false;
        if (answered())
            break;
        clock.advance(clock.nowMs() == pause.atMs ? pause.forMs : stepMs);
        if (afterStep)
            afterStep();
        // The whole body came, or the engine ended the answer: its end
        // follows without the clock.
        if (server.sendNextPieces() == 0)
            return waitUntil(answered);
        sent = qMin(sent + chunkBytes, totalBytes);
    }
    return true;
}

// A server that stays silent: each attempt of the request at path ends
// after the time-out and the next one follows after the pause. Waits for
// each attempt to reach the server (and for its first piece to be taken,
// with a paced answer) before its silence begins.
void passSilentAttempts(ManualClock& clock, const LoopbackHttpServer& server, const QString& path,
                        int attempts, qint64 firstPieceBytes)
{
    const HttpEngine::Timing timing = HttpEngine::timing();
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        QVERIFY(test_httpengine::waitUntil([&] { return server.requestsFor(path).size() >= attempt; }));
        QVERIFY(test_httpengine::waitUntil([&] { return HttpEngine::instance()->receivedBytes() >= firstPieceBytes; }));
        clock.advance(timing.timeoutMs);
        if (attempt == attempts)
            return;
        // The engine has ended the attempt and waits its pause.
        QVERIFY(test_httpengine::waitUntil([&] { return clock.hasTimerWithin(timing.retryDelayMs); }));
        clock.advance(timing.retryDelayMs);
    }
}

// The server's side of a connection taken by a test's own TLS server: its
// certificate set, no client certificate asked for; null when the
// connection is gone already.
QSslSocket* serverTlsSocket(QTcpServer* server, qintptr descriptor,
                            const testsupport::TestCertificate& certificate,
                            QSslConfiguration& configuration)
{
    auto* socket = new QSslSocket(server);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return nullptr;
    }
    configuration = socket->sslConfiguration();
    configuration.setLocalCertificate(certificate.certificate);
    configuration.setPrivateKey(certificate.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return socket;
}

// A server speaking HTTP/2 over TLS (chosen by ALPN) on 127.0.0.1 that
// answers every request with the same frames, as the case writes them,
// on the request's stream. Only what the client needs to get that far:
// the server's settings, the acknowledgement of the client's, and header
// blocks as literal fields without compression.
class Http2Server : public QTcpServer
{
public:
    enum FrameType : char { Data = 0, Headers = 1, Reset = 3, Settings = 4 };
    enum Flag : char { EndStream = 0x1, EndHeaders = 0x4 };

    Http2Server(const testsupport::TestCertificate& certificate)
        : m_certificate(certificate)
    {
    }

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    // The answer's frames; STREAM stands for the request's stream number.
    struct Frame
    {
        char type;
        char flags;
        QByteArray payload;
    };
    QList<Frame> answer;
    int requests = 0;

    static QByteArray field(const QByteArray& name, const QByteArray& value)
    {
        // A literal field without indexing, its name and value as they stand.
        return QByteArray(1, '\0') + char(name.size()) + name + char(value.size()) + value;
    }
    static QByteArray resetCode(quint32 code)
    {
        QByteArray bytes(4, '\0');
        qToBigEndian(code, bytes.data());
        return bytes;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QSslConfiguration configuration;
        QSslSocket* socket = serverTlsSocket(this, descriptor, m_certificate, configuration);
        if (!socket)
            return;
        configuration.setAllowedNextProtocols({ QSslConfiguration::ALPNProtocolHTTP2 });
        socket->setSslConfiguration(configuration);
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QSslSocket::encrypted, socket, [socket] {
            socket->write(frame(Settings, 0, 0, QByteArray()));
        });
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            take(socket, *buffer);
        });
        socket->startServerEncryption();
    }

private:
    static QByteArray frame(char type, char flags, quint32 stream, const QByteArray& payload)
    {
        QByteArray head(9, '\0');
        head[0] = char(payload.size() >> 16);
        head[1] = char(payload.size() >> 8);
        head[2] = char(payload.size());
        head[3] = type;
        head[4] = flags;
        qToBigEndian(stream, head.data() + 5);
        return head + payload;
    }

    void take(QSslSocket* socket, QByteArray& buffer)
    {
        static const QByteArray preface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
        if (buffer.startsWith(preface))
            buffer.remove(0, preface.size());
        while (buffer.size() >= 9) {
            const int length = (uchar(buffer[0]) << 16) | (uchar(buffer[1]) << 8) | uchar(buffer[2]);
            if (buffer.size() < 9 + length)
                return;
            const char type = buffer[3];
            const char flags = buffer[4];
            const quint32 stream = qFromBigEndian<quint32>(buffer.constData() + 5) & 0x7fffffffu;
            buffer.remove(0, 9 + length);
            if (type == Settings && !(flags & 0x1))
                socket->write(frame(Settings, 0x1, 0, QByteArray()));
            if (type == Headers && (flags & EndHeaders)) {
                ++requests;
                for (const Frame& part : qAsConst(answer))
                    socket->write(frame(part.type, part.flags, stream, part.payload));
            }
        }
    }

    testsupport::TestCertificate m_certificate;
};

// A TLS 1.2 server on 127.0.0.1 that completes each handshake and resets
// the connection at once: the client's connection stands, and its request
// meets the reset when it is to go out.
class ResettingTlsServer : public QTcpServer
{
public:
    explicit ResettingTlsServer(const testsupport::TestCertificate& certificate)
        : m_certificate(certificate)
    {
    }

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    int handshakes = 0;
    QByteArray heard;  // what came after a handshake

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QSslConfiguration configuration;
        QSslSocket* socket = serverTlsSocket(this, descriptor, m_certificate, configuration);
        if (!socket)
            return;
        // The server's Finished comes last: the handshake stands for the
        // client only once it is there, and the reset with it.
        configuration.setProtocol(QSsl::TlsV1_2);
        socket->setSslConfiguration(configuration);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { heard += socket->readAll(); });
        connect(socket, &QSslSocket::encrypted, socket, [this, socket] {
            ++handshakes;
            socket->flush();
            const linger reset { 1, 0 };
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            socket->abort();
            socket->deleteLater();
        });
        socket->startServerEncryption();
    }

private:
    testsupport::TestCertificate m_certificate;
};

} // namespace test_httpengine

Q_DECLARE_METATYPE(test_httpengine::BusyPause)
Q_DECLARE_METATYPE(test_httpengine::Http2Server::Frame)

// A caller of the engine: writes each answer it gets into a shared log as
// "answered:<path>:<body>" or "answered:<path>:error<code>".
class Caller : public QObject
{
    Q_OBJECT
public:
    explicit Caller(QStringList* log = nullptr)
        : m_log(log)
    {
    }

    QList<QNetworkReply::NetworkError> errors;
    QList<QByteArray> bodies;
    QStringList errorTexts;
    // Per answer: the engine says its request never went out, or that it
    // may have arrived.
    QList<bool> notSent;
    QList<bool> mayHaveArrived;
    // Per answer: a background request given up for a user's.
    QList<bool> givenUp;
    bool argumentlessCalled = false;
    std::function<void(QNetworkReply*)> whenAnswered;

public slots:
    void onReply(QNetworkReply* reply)
    {
        // An aborted reply is closed and has nothing to read.
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        errors << reply->error();
        bodies << body;
        errorTexts << reply->errorString();
        notSent << reply->property(HttpEngine::notSentProperty).toBool();
        mayHaveArrived << reply->property(HttpEngine::mayHaveArrivedProperty).toBool();
        givenUp << reply->property(HttpEngine::givenUpProperty).toBool();
        if (m_log)
            *m_log << QStringLiteral("answered:%1:%2")
                          .arg(reply->url().path(),
                               reply->error() == QNetworkReply::NoError
                                   ? QString::fromUtf8(body)
                                   : QStringLiteral("error%1").arg(int(reply->error())));
        if (whenAnswered)
            whenAnswered(reply);
    }
    void argumentless() { argumentlessCalled = true; }

private:
    QStringList* m_log;
};

namespace test_httpengine {

// A normal request's longest way: every attempt silent until its time-out,
// with the pauses between them.
int normalTotalMs(const HttpEngine::Timing& timing)
{
    return HttpEngine::maxAttempts * timing.timeoutMs + (HttpEngine::maxAttempts - 1) * timing.retryDelayMs;
}

// A request of a queue on the engine's clock: a download into a file or
// an upload, with its caller (null once it left).
struct QueuedCall
{
    std::unique_ptr<Caller> caller;
    bool download = false;
    bool background = false; // a poll the program makes on its own
    QByteArray body;         // a download's, as the server has it
    qint64 sentBytes = 0;    // of the body, sent by the server so far
    qint64 queuedMs = -1;    // on the engine's clock
    qint64 answeredMs = -1;
};

} // namespace test_httpengine

class TestHttpEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsStrictlyOneAfterAnother();
    void timesOutAfterSilenceNotAfterSlowProgress_data();
    void timesOutAfterSilenceNotAfterSlowProgress();
    void streamsIntoPartFileAndRenames();
    void failedDownloadLeavesNoFile_data();
    void failedDownloadLeavesNoFile();
    void deletedReceiverGetsNothing_data();
    void deletedReceiverGetsNothing();
    void givenUpRequestLetsTheNextGoAtOnce_data();
    void givenUpRequestLetsTheNextGoAtOnce();
    void refusedRequestIsAnsweredAtOnce_data();
    void refusedRequestIsAnsweredAtOnce();
    void localFileOnlyFromExplicitFileUrl_data();
    void localFileOnlyFromExplicitFileUrl();
    void httpsNeedsTrustedCertificate_data();
    void httpsNeedsTrustedCertificate();
    void requestHeadAsTheLineWantsIt_data();
    void requestHeadAsTheLineWantsIt();
    void secretHeadersAreNotLogged_data();
    void secretHeadersAreNotLogged();
    void answerSizeIsLimited_data();
    void answerSizeIsLimited();
    void largeBodyKeepsMemoryBounded_data();
    void largeBodyKeepsMemoryBounded();
    void drippingServerEndsAfterTotalTime_data();
    void drippingServerEndsAfterTotalTime();
    void unannouncedBodyEndsAtTheLimit_data();
    void unannouncedBodyEndsAtTheLimit();
    void headThatNeverEndsIsSilence();
    void totalTimeCountsFromTheFirstAttempt_data();
    void totalTimeCountsFromTheFirstAttempt();
    void goneRequesterFreesQueueAtOnce();
    void cutAnswerIsNoAnswer_data();
    void cutAnswerIsNoAnswer();
    void cutHeadIsNoAnswer_data();
    void cutHeadIsNoAnswer();
    void differentLengthsAreRefused_data();
    void differentLengthsAreRefused();
    void everyGzipMemberIsRead_data();
    void everyGzipMemberIsRead();
    void unaskedCodingIsRefused_data();
    void unaskedCodingIsRefused();
    void transferCodingOtherThanChunkedIsRefused_data();
    void transferCodingOtherThanChunkedIsRefused();
    void blankBeforeAColonIsRefused_data();
    void blankBeforeAColonIsRefused();
    void almostStoppedAnswerEndsEarly_data();
    void almostStoppedAnswerEndsEarly();
    void downloadGivesWayToWaitingRequest_data();
    void downloadGivesWayToWaitingRequest();
    void errorPageInUnaskedCodingHasNoText_data();
    void errorPageInUnaskedCodingHasNoText();
    void proxiesAsTheUserSetsThem_data();
    void proxiesAsTheUserSetsThem();
    void proxyTroubleNamesTheProxy_data();
    void proxyTroubleNamesTheProxy();
    void proxyEndingTheTunnelIsNamed_data();
    void proxyEndingTheTunnelIsNamed();
    void challengeNamesTheHostThatAsked();
    void cookieIsSentBack();
    void credentialsOfTheAddressAnswerTheChallenge_data();
    void credentialsOfTheAddressAnswerTheChallenge();
    void redirectsFollowedOnlyWhereSafe_data();
    void redirectsFollowedOnlyWhereSafe();
    void secretsFollowNoRedirect_data();
    void secretsFollowNoRedirect();
    void redirectTargetPassesTheCallersRule_data();
    void redirectTargetPassesTheCallersRule();
    void httpsAnswerEndsWithItsAlert_data();
    void httpsAnswerEndsWithItsAlert();
    void chunkSizeWithLeadingZeros_data();
    void chunkSizeWithLeadingZeros();
    void badChunkIsToldAsSuch();
    void leftoverBytesBreakNoLaterRequest_data();
    void leftoverBytesBreakNoLaterRequest();
    void strayAnswerIsNeverTaken_data();
    void strayAnswerIsNeverTaken();
    void uploadHasAConnectionOfItsOwn();
    void wireResendIsLogged();
    void proxySilenceNamesTheProxy_data();
    void proxySilenceNamesTheProxy();
    void serverFaultInTheUsersLanguage_data();
    void serverFaultInTheUsersLanguage();
    void directConnectionIsNeverTheProxys_data();
    void directConnectionIsNeverTheProxys();
    void http2FailuresHaveTheirReasons_data();
    void http2FailuresHaveTheirReasons();
    void headIsBounded_data();
    void headIsBounded();
    void requestsToOneHostShareAConnection();
    void noKeyLogOfTls();
    void slowLookupLeavesTheLoopFree();
    void quitDoesNotWaitForALookup();
    void requestNotStartedSpeaksOfItselfOnly_data();
    void requestNotStartedSpeaksOfItselfOnly();
    void tlsSilenceInsideTheTunnelIsNamed();
    void connectionThatStoodBeforeTheRequestDidNotArrive();
    void backgroundRequestNeverHoldsUpTheUsers_data();
    void backgroundRequestNeverHoldsUpTheUsers();

private:
    HttpEngine* engine() const { return HttpEngine::instance(); }
    // The engine runs on a clock the test moves on, until the case ends.
    ManualClock& manualClock();
    // Waits for the caller's answer and returns its error.
    static QNetworkReply::NetworkError answerOf(const Caller& caller);
    // A TLS server on 127.0.0.1 whose certificate the engine trusts.
    std::unique_ptr<LoopbackHttpServer> trustedTlsServer();

    testsupport::TestCertificate m_serverCertificate;
    testsupport::TestCertificate m_otherCertificate;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<ManualClock> m_clock;
};

void TestHttpEngine::initTestCase()
{
    // Before the first connection of the process: the library reads it
    // when it starts (see noKeyLogOfTls).
    qputenv("SSLKEYLOGFILE", test_httpengine::keyLogFile().toLocal8Bit());
    QFile::remove(test_httpengine::keyLogFile());
    qRegisterMetaType<QNetworkReply*>();
    QVERIFY2(QSslSocket::supportsSsl(), "the toolkit has no TLS support");
    m_serverCertificate = testsupport::makeTestCertificate(testsupport::homePath(), "server");
    m_otherCertificate = testsupport::makeTestCertificate(testsupport::homePath(), "other");
    QVERIFY(m_serverCertificate.isValid());
    QVERIFY(m_otherCertificate.isValid());

    // The process's first TLS connection sets up the TLS libraries at both
    // ends; under the sanitizers beside busy cores that took longer than
    // the cases' quick timing allows a silence. It is made here, with the
    // engine's own timing.
    std::unique_ptr<LoopbackHttpServer> server = trustedTlsServer();
    QVERIFY(server);
    server->setAnswer("/ready", LoopbackAnswer::ok("ready"));
    Caller caller;
    engine()->get(server->url("/ready"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QVERIFY(test_httpengine::waitUntil([&] { return engine()->isIdle(); }));
    qunsetenv(HttpEngine::trustedCaVariable);
}

void TestHttpEngine::init()
{
    test_httpengine::startRow();
    HttpEngine::setTiming(test_httpengine::quickTiming());
    qunsetenv(HttpEngine::trustedCaVariable);
    for (const char* name : test_httpengine::proxyVariables)
        qunsetenv(name);
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
}

void TestHttpEngine::cleanup()
{
    test_httpengine::startCleanup();
    if (m_clock) {
        // A case that failed midway leaves requests waiting for its clock.
        if (!engine()->isIdle())
            engine()->quit();
        HttpEngine::setClock(nullptr);
        m_clock.reset();
    }
    // The next test starts with an empty queue: an engine that does not
    // come to rest (a request it never gives up) is shut down, and the
    // row fails for it.
    const bool idle = test_httpengine::waitUntil([&] { return engine()->isIdle(); });
    if (!idle)
        engine()->quit();
    m_server.reset();
    qunsetenv(HttpEngine::trustedCaVariable);
    qunsetenv("SSL_CERT_FILE");
    qunsetenv("SSL_CERT_DIR");
    for (const char* name : test_httpengine::proxyVariables)
        qunsetenv(name);
    HttpEngine::setTiming(HttpEngine::Timing());
    HttpEngine::setLimits(HttpEngine::Limits());
    test_httpengine::rowDeadline() = QDeadlineTimer(QDeadlineTimer::Forever);
    QVERIFY2(idle, "the engine did not come to rest within the clean-up's time");
}

ManualClock& TestHttpEngine::manualClock()
{
    if (!m_clock) {
        m_clock = std::make_unique<ManualClock>();
        HttpEngine::setClock(m_clock.get());
    }
    return *m_clock;
}

QNetworkReply::NetworkError TestHttpEngine::answerOf(const Caller& caller)
{
    test_httpengine::waitUntil([&caller] { return !caller.errors.isEmpty(); });
    return caller.errors.value(0, QNetworkReply::UnknownServerError);
}

void TestHttpEngine::sendsStrictlyOneAfterAnother()
{
    // The server's log and the callers' log in one list: a request sent
    // before the one ahead of it was answered shows up out of order. The
    // first answer comes late and the second request fails three times, so
    // that a parallel or impatient engine has every chance to show.
    QStringList log;
    m_server->onRequest = [&log](const LoopbackRequest& request) {
        log << QStringLiteral("sent:") + request.path();
    };
    LoopbackAnswer late = LoopbackAnswer::ok("A");
    late.delayMs = 300;
    m_server->setAnswer("/late", late);
    m_server->setAnswer("/broken", LoopbackAnswer::withStatus(500, "down"));
    m_server->setAnswer("/fast", LoopbackAnswer::ok("B"));
    m_server->setAnswer("/queuedInSlot", LoopbackAnswer::ok("C"));

    Caller first(&log);
    Caller second(&log);
    // A blank before the parameter list is the same slot.
    engine()->get(m_server->url("/late"), &first, "1onReply (QNetworkReply *)");
    engine()->get(m_server->url("/broken"), &second, "1onReply(QNetworkReply *)");
    engine()->get(m_server->url("/fast"), &first, "1onReply(QNetworkReply *)");
    // An answer handler that queues a request: it goes out after the
    // handler, behind the requests queued before it.
    second.whenAnswered = [this, &second](QNetworkReply*) {
        second.whenAnswered = nullptr;
        engine()->get(m_server->url("/queuedInSlot"), &second, "1onReply(QNetworkReply *)");
    };

    test_httpengine::waitUntil([&] { return second.errors.size() == 2; });

    QCOMPARE(second.errors.size(), 2);
    const QStringList expected = {
        "sent:/late",   "answered:/late:A",
        "sent:/broken", "sent:/broken", "sent:/broken",
        "answered:/broken:error" + QString::number(int(QNetworkReply::InternalServerError)),
        "sent:/fast",   "answered:/fast:B",
        "sent:/queuedInSlot", "answered:/queuedInSlot:C",
    };
    test_httpengine::waitUntil([&] { return log.size() == expected.size(); });
    QCOMPARE(log.size(), expected.size());
    QCOMPARE(log, expected);
}

void TestHttpEngine::timesOutAfterSilenceNotAfterSlowProgress_data()
{
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<int>("attempts");

    const int timeout = test_httpengine::quickTiming().timeoutMs;
    // Twelve pieces, each after a fifth of the time-out: twice as long as
    // the time-out in all, yet never silent for long.
    LoopbackAnswer trickle = LoopbackAnswer::ok(test_httpengine::patternBody(12 * 100));
    trickle.chunkSize = 100;
    trickle.chunkIntervalMs = timeout / 5;
    trickle.paced = true;
    QTest::newRow("slow but steady") << trickle << QNetworkReply::NoError << 1;
    QTest::newRow("no answer") << LoopbackAnswer::stall() << QNetworkReply::OperationCanceledError
                               << 3;
    // The head and a piece of the body, then silence.
    LoopbackAnswer stopsMidway = LoopbackAnswer::ok(test_httpengine::patternBody(2000));
    stopsMidway.chunkSize = 500;
    stopsMidway.paced = true;
    QTest::newRow("silent midway") << stopsMidway << QNetworkReply::OperationCanceledError << 3;
}

void TestHttpEngine::timesOutAfterSilenceNotAfterSlowProgress()
{
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, attempts);

    ManualClock& clock = manualClock();
    QList<qint64> sentAtMs;  // on the engine's clock
    m_server->onRequest = [&clock, &sentAtMs](const LoopbackRequest&) { sentAtMs << clock.nowMs(); };
    m_server->setAnswer("/data", answer);
    Caller caller;
    engine()->get(m_server->url("/data"), &caller, SLOT(onReply(QNetworkReply *)));
    const auto answered = [&caller] { return !caller.errors.isEmpty(); };
    if (error == QNetworkReply::NoError)
        QVERIFY(test_httpengine::drip(clock, *m_server, answer.chunkSize, answer.body.size(),
                                      answer.chunkIntervalMs, 60000, answered));
    else
        test_httpengine::passSilentAttempts(clock, *m_server, "/data", attempts,
                                            answer.paced ? answer.chunkSize : 0);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(answerOf(caller), error);
    if (error == QNetworkReply::NoError)
        QCOMPARE(caller.bodies.value(0), answer.body);

    QCOMPARE(m_server->requestsFor("/data").size(), attempts);
    // Each further attempt follows the time-out of the one before and the pause.
    const HttpEngine::Timing timing = test_httpengine::quickTiming();
    for (int i = 1; i < sentAtMs.size(); ++i)
        QCOMPARE(sentAtMs.at(i) - sentAtMs.at(i - 1), qint64(timing.timeoutMs + timing.retryDelayMs));
}

void TestHttpEngine::streamsIntoPartFileAndRenames()
{
    const QByteArray body = test_httpengine::patternBody(96 * 1024);
    LoopbackAnswer answer = LoopbackAnswer::ok(body, "application/octet-stream");
    answer.chunkSize = 8192;
    answer.chunkIntervalMs = 20;
    m_server->setAnswer("/installer", answer);

    const QString target = QDir(testsupport::homePath()).filePath("download/installer.tgz");
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older download");
    }

    // What the folder looks like at each reported step.
    struct Step
    {
        qint64 reported;
        qint64 partSize;
        bool targetExists;
    };
    QList<Step> steps;
    connect(engine(), &HttpEngine::downloadProgress, this,
            [&steps, target](const QString& name, qint64 size) {
                QCOMPARE(name, target);
                steps.append({ size, QFileInfo(target + ".part").size(), QFile::exists(target) });
            });
    Caller caller;
    caller.whenAnswered = [target](QNetworkReply* reply) {
        // The whole body is already in the file.
        QCOMPARE(reply->property("FILENAME").toString(), target);
        QCOMPARE(reply->bytesAvailable(), qint64(0));
    };
    engine()->get(m_server->url("/installer"), target, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    disconnect(engine(), &HttpEngine::downloadProgress, this, nullptr);

    QCOMPARE(test_httpengine::readFile(target), body);
    QVERIFY(!QFile::exists(target + ".part"));
    QVERIFY(!steps.isEmpty());
    qint64 before = 0;
    for (const Step& step : steps) {
        QVERIFY(!step.targetExists);
        QCOMPARE(step.partSize, step.reported);
        QVERIFY(step.reported > before);
        QVERIFY(step.reported <= body.size());
        before = step.reported;
    }
}

void TestHttpEngine::failedDownloadLeavesNoFile_data()
{
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QString>("target");  // below the home folder
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    LoopbackAnswer cut = LoopbackAnswer::ok(test_httpengine::patternBody(64 * 1024));
    cut.chunkSize = 4096;
    cut.chunkIntervalMs = 5;
    cut.cutAfterBytes = 40 * 1024;
    QTest::newRow("connection cut midway")
        << cut << "cut/file.bin" << QNetworkReply::RemoteHostClosedError;
    QTest::newRow("not found with a long page")
        << LoopbackAnswer::withStatus(404, test_httpengine::patternBody(20 * 1024))
        << "missing/file.bin" << QNetworkReply::ContentNotFoundError;
    // The network part succeeds; only the file cannot be written.
    QTest::newRow("folder does not exist")
        << LoopbackAnswer::ok("small") << "nowhere/sub/file.bin"
        << QNetworkReply::OperationCanceledError;
    QTest::newRow("large answer, folder does not exist")
        << LoopbackAnswer::ok(test_httpengine::patternBody(64 * 1024)) << "nowhere/sub/file.bin"
        << QNetworkReply::OperationCanceledError;
}

void TestHttpEngine::failedDownloadLeavesNoFile()
{
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QString, target);
    QFETCH(QNetworkReply::NetworkError, error);

    m_server->setAnswer("/file", answer);
    const QString path = QDir(testsupport::homePath()).filePath(target);
    if (!target.startsWith("nowhere/"))
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    Caller caller;
    engine()->get(m_server->url("/file"), path, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), error);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + ".part"));
}

void TestHttpEngine::deletedReceiverGetsNothing_data()
{
    QTest::addColumn<LoopbackAnswer>("answer");

    // A failed attempt is not repeated for nobody.
    QTest::newRow("request fails") << LoopbackAnswer::stall();
    LoopbackAnswer late = LoopbackAnswer::ok("late");
    late.delayMs = 300;
    QTest::newRow("request succeeds") << late;
}

void TestHttpEngine::deletedReceiverGetsNothing()
{
    QFETCH(LoopbackAnswer, answer);

    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.timeoutMs = 500;
    HttpEngine::setTiming(timing);
    m_server->setAnswer("/inFlight", answer);
    m_server->setAnswer("/waiting", LoopbackAnswer::ok("never"));
    m_server->setAnswer("/other", LoopbackAnswer::ok("other"));

    QStringList log;
    auto doomed = std::make_unique<Caller>(&log);
    Caller survivor(&log);
    engine()->get(m_server->url("/inFlight"), doomed.get(), SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/waiting"), doomed.get(), SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/other"), &survivor, SLOT(onReply(QNetworkReply *)));
    test_httpengine::waitUntil([&] { return m_server->requestsFor("/inFlight").size() == 1; });
    QCOMPARE(m_server->requestsFor("/inFlight").size(), 1);
    doomed.reset();

    QCOMPARE(answerOf(survivor), QNetworkReply::NoError);
    QCOMPARE(log, QStringList { "answered:/other:other" });
    QCOMPARE(m_server->requestsFor("/inFlight").size(), 1);
    QVERIFY(m_server->requestsFor("/waiting").isEmpty());
}

void TestHttpEngine::givenUpRequestLetsTheNextGoAtOnce_data()
{
    QTest::addColumn<LoopbackAnswer>("answer");  // of the request given up
    QTest::addColumn<bool>("deleted");           // its receiver goes, instead of a Cancel
    QTest::addColumn<bool>("betweenAttempts");   // given up in the pause before its retry

    QTest::newRow("cancelled in flight") << LoopbackAnswer::stall() << false << false;
    QTest::newRow("receiver deleted in flight") << LoopbackAnswer::stall() << true << false;
    QTest::newRow("cancelled before its retry") << LoopbackAnswer::drop() << false << true;
    QTest::newRow("receiver deleted before its retry") << LoopbackAnswer::drop() << true << true;
}

// Nobody waits for a request given up, so no pause follows it: the request
// behind it goes out at once, while the engine's clock stands still (the
// pause after a failure would hold it).
void TestHttpEngine::givenUpRequestLetsTheNextGoAtOnce()
{
    QFETCH(LoopbackAnswer, answer);
    QFETCH(bool, deleted);
    QFETCH(bool, betweenAttempts);

    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.retryDelayMs = 1000;
    timing.nextDelayMs = 100;
    HttpEngine::setTiming(timing);
    ManualClock& clock = manualClock();
    m_server->setAnswer("/givenUp", answer);
    m_server->setAnswer("/next", LoopbackAnswer::ok("next"));
    auto givenUp = std::make_unique<Caller>();
    Caller next;
    engine()->get(m_server->url("/givenUp"), givenUp.get(), SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/next"), &next, SLOT(onReply(QNetworkReply *)));
    QVERIFY(test_httpengine::waitUntil([&] { return m_server->requestsFor("/givenUp").size() == 1; }));
    if (betweenAttempts)
        QVERIFY(test_httpengine::waitUntil(
            [&] { return !engine()->pendingOf(givenUp.get()).reason.isEmpty(); }));
    if (deleted)
        givenUp.reset();
    else
        engine()->cancel(givenUp.get());

    // Time does not move on: what is due now goes, a pause would not.
    QVERIFY(test_httpengine::waitUntil([&] {
        clock.advance(0);
        return !next.errors.isEmpty();
    }));
    QCOMPARE(next.errors.first(), QNetworkReply::NoError);
    QCOMPARE(m_server->requestsFor("/givenUp").size(), 1);
    if (givenUp)
        QVERIFY(givenUp->errors.isEmpty());
}

void TestHttpEngine::refusedRequestIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QString>("saveAs");  // below the home folder; "" for none
    QTest::addColumn<bool>("slotAnswered");
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    const QByteArray slot = "1onReply(QNetworkReply *)";
    QTest::newRow("target is a folder")
        << "/data" << slot << "aFolder" << true << QNetworkReply::OperationCanceledError;
    QTest::newRow("part file is a folder")
        << "/data" << slot << "partIsFolder" << true << QNetworkReply::OperationCanceledError;
    QTest::newRow("unsupported scheme")
        << "ftp://127.0.0.1/data" << slot << "" << true << QNetworkReply::ProtocolUnknownError;
    QTest::newRow("no host")
        << "http:///data" << slot << "" << true << QNetworkReply::ProtocolUnknownError;
    QTest::newRow("slot without parameters")
        << "/data" << QByteArray("1argumentless()") << "" << false << QNetworkReply::NoError;
    QTest::newRow("parameter list written differently")
        << "/data" << QByteArray("1onReply(QNetworkReply*)") << "" << false
        << QNetworkReply::NoError;
    QTest::newRow("no such slot")
        << "/data" << QByteArray("1missing(QNetworkReply *)") << "" << false
        << QNetworkReply::NoError;
    QTest::newRow("slot with a second parameter")
        << "/data" << QByteArray("1onReply(QNetworkReply *,int)") << "" << false
        << QNetworkReply::NoError;
}

void TestHttpEngine::refusedRequestIsAnsweredAtOnce()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, member);
    QFETCH(QString, saveAs);
    QFETCH(bool, slotAnswered);
    QFETCH(QNetworkReply::NetworkError, error);

    const QDir home(testsupport::homePath());
    QVERIFY(home.mkpath("aFolder"));
    QVERIFY(home.mkpath("partIsFolder.part"));
    testsupport::RecordingPrompt prompt;

    // Another caller's request holds the queue meanwhile: the refusal must
    // not wait for it.
    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.timeoutMs = 4000;
    HttpEngine::setTiming(timing);
    m_server->setAnswer("/busy", LoopbackAnswer::stall());
    m_server->setAnswer("/data", LoopbackAnswer::ok("data"));
    auto busy = std::make_unique<Caller>();
    engine()->get(m_server->url("/busy"), busy.get(), SLOT(onReply(QNetworkReply *)));
    test_httpengine::waitUntil([&] { return m_server->requestsFor("/busy").size() == 1; });
    QCOMPARE(m_server->requestsFor("/busy").size(), 1);

    QSignalSpy refusals(engine(), &HttpEngine::refused);
    Caller caller;
    const QUrl url = path.startsWith('/') ? m_server->url(path) : QUrl(path);
    const QString target = saveAs.isEmpty() ? QString() : home.filePath(saveAs);
    engine()->get(url, target, &caller, member.constData());
    // Never inside the call that queued it.
    QVERIFY(caller.errors.isEmpty());
    QVERIFY(refusals.isEmpty());

    test_httpengine::waitUntil([&] { return refusals.size() == 1; });

    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals.at(0).at(0).value<QObject*>(), &caller);
    QCOMPARE(refusals.at(0).at(1).toUrl(), url);
    if (slotAnswered) {
        QCOMPARE(answerOf(caller), error);
        QVERIFY(!caller.errorTexts.value(0).isEmpty());
    }
    QVERIFY(!engine()->isIdle());  // the busy request is still waiting
    QVERIFY(m_server->requestsFor("/data").isEmpty());
    QVERIFY(!caller.argumentlessCalled);
    if (!slotAnswered)
        QVERIFY(caller.errors.isEmpty());
    QCOMPARE(prompt.seen().isEmpty(), saveAs.isEmpty());
    if (!saveAs.isEmpty())
        QVERIFY(prompt.lastText().startsWith("Download|"));
    // Lets the busy request end at once, unanswered.
    busy.reset();
    m_server->stop();
}

void TestHttpEngine::localFileOnlyFromExplicitFileUrl_data()
{
    QTest::addColumn<QString>("url");  // %1: the file's absolute path
    QTest::addColumn<bool>("askLocal");
    QTest::addColumn<bool>("read");

    QTest::newRow("relative path") << "local.txt" << true << false;
    QTest::newRow("absolute path") << "%1" << true << false;
    QTest::newRow("file URL, not asked") << "file://%1" << false << false;
    QTest::newRow("file URL, asked") << "file://%1" << true << true;
}

void TestHttpEngine::localFileOnlyFromExplicitFileUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, askLocal);
    QFETCH(bool, read);

    // The working folder is the home folder: a path would be found.
    const QString file = QDir(testsupport::homePath()).absoluteFilePath("local.txt");
    QCOMPARE(QFileInfo(file).absolutePath(), QDir::current().absolutePath());
    {
        QFile local(file);
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("local content");
    }
    Caller caller;
    engine()->get(QUrl(url.contains("%1") ? url.arg(file) : url), &caller, SLOT(onReply(QNetworkReply *)),
                  askLocal ? HttpEngine::LocalFiles::Allowed : HttpEngine::LocalFiles::Refused);
    const QNetworkReply::NetworkError error = answerOf(caller);
    if (read) {
        QCOMPARE(error, QNetworkReply::NoError);
        QCOMPARE(caller.bodies.value(0), QByteArray("local content"));
    } else {
        QCOMPARE(error, QNetworkReply::ProtocolUnknownError);
        QVERIFY(caller.bodies.value(0).isEmpty());
    }
}

void TestHttpEngine::httpsNeedsTrustedCertificate_data()
{
    QTest::addColumn<QString>("trusted");  // "server", "other" or "" for none
    QTest::addColumn<bool>("accepted");

    QTest::newRow("nothing extra trusted") << "" << false;
    QTest::newRow("another certificate trusted") << "other" << false;
    QTest::newRow("missing trust file") << "missing" << false;
    QTest::newRow("server certificate trusted") << "server" << true;
    // OpenSSL's own variables are not the program's: they would replace the
    // system's authorities, not add to them.
    QTest::newRow("SSL_CERT_FILE names it") << "SSL_CERT_FILE" << false;
    QTest::newRow("SSL_CERT_DIR holds it") << "SSL_CERT_DIR" << false;
}

void TestHttpEngine::httpsNeedsTrustedCertificate()
{
    QFETCH(QString, trusted);
    QFETCH(bool, accepted);

    // Each attempt's handshake ends by itself, however slowly: the count
    // of attempts is the engine's alone.
    test_httpengine::allowSlowTurns();
    // A server of its own per case: no connection of an earlier case can
    // be reused.
    LoopbackHttpServer server;
    server.useTls(m_serverCertificate.certificate, m_serverCertificate.key);
    QVERIFY(server.start());
    server.setAnswer("/secret", LoopbackAnswer::ok("over TLS"));
    if (trusted == "server")
        qputenv(HttpEngine::trustedCaVariable, m_serverCertificate.certificateFile.toLocal8Bit());
    else if (trusted == "other")
        qputenv(HttpEngine::trustedCaVariable, m_otherCertificate.certificateFile.toLocal8Bit());
    else if (trusted == "missing")
        qputenv(HttpEngine::trustedCaVariable,
                QDir(testsupport::homePath()).filePath("none.pem").toLocal8Bit());
    if (trusted.startsWith("SSL_CERT_")) {
        // Another trust file as well, so that the trusted certificates are
        // read anew.
        qputenv(HttpEngine::trustedCaVariable, m_otherCertificate.certificateFile.toLocal8Bit());
        QString place = m_serverCertificate.certificateFile;
        if (trusted == "SSL_CERT_DIR") {
            // A folder as OpenSSL reads it: the certificate under its
            // subject's hash.
            QProcess openssl;
            openssl.start("openssl", { "x509", "-hash", "-noout", "-in", m_serverCertificate.certificateFile });
            QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
            const QString hash = QString::fromLatin1(openssl.readAllStandardOutput().trimmed());
            QDir home(testsupport::homePath());
            home.mkpath("authorities");
            place = home.filePath("authorities");
            QFile::remove(place + '/' + hash + ".0");
            QVERIFY(QFile::copy(m_serverCertificate.certificateFile, place + '/' + hash + ".0"));
        }
        qputenv(trusted.toLatin1().constData(), place.toLocal8Bit());
    }

    Caller caller;
    engine()->get(server.url("/secret"), &caller, SLOT(onReply(QNetworkReply *)));
    if (accepted) {
        QCOMPARE(answerOf(caller), QNetworkReply::NoError);
        QCOMPARE(caller.bodies.value(0), QByteArray("over TLS"));
    } else {
        QCOMPARE(answerOf(caller), QNetworkReply::SslHandshakeFailedError);
        // The request itself never reached the server, and the engine
        // says so.
        QVERIFY(server.requests().isEmpty());
        QVERIFY(test_httpengine::waitUntil([&] { return server.failedHandshakes() > 0; }));
        QCOMPARE(caller.notSent.value(0), true);
        // Another attempt would meet the same certificate: there is none
        // (each attempt's connection is taken before its answer comes).
        QCOMPARE(server.connections(), 1);
        // In the user's words, with what to check and whom to ask: the
        // library's own text is for the log.
        const QString text = caller.errorTexts.value(0);
        QVERIFY2(text.startsWith(QStringLiteral("Die sichere Verbindung zu 127.0.0.1 kam nicht zustande"))
                     && text.contains(QStringLiteral("Datum und Uhrzeit dieses Rechners"))
                     && text.contains(QStringLiteral("Verwalter des Netzes"))
                     && !text.contains(QStringLiteral("SSL")) && !text.contains(QStringLiteral("certificate"))
                     && !text.contains(QStringLiteral("error:")),
                 qPrintable(text));
    }
}

void TestHttpEngine::secretHeadersAreNotLogged_data()
{
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("x-pin") << QByteArray("x-pin");
    QTest::newRow("X-Pin") << QByteArray("X-Pin");
    QTest::newRow("Authorization") << QByteArray("Authorization");
    QTest::newRow("cookie") << QByteArray("cookie");
    QTest::newRow("Proxy-Authorization") << QByteArray("Proxy-Authorization");
}

void TestHttpEngine::secretHeadersAreNotLogged()
{
    QFETCH(QByteArray, header);

    m_server->setAnswer("/games/7", LoopbackAnswer::ok("{}", "application/json"));
    QNetworkRequest request(m_server->url("/games/7"));
    request.setRawHeader(header, "S3cr3t-4711");
    request.setRawHeader("x-visible", "plain-value");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");

    Caller caller;
    {
        LogCapture capture;
        engine()->put(request, "{\"goals\":3}", &caller, SLOT(onReply(QNetworkReply *)));
        QCOMPARE(answerOf(caller), QNetworkReply::NoError);
        // The headers are logged, the secret's value is not.
        QVERIFY(capture.contains("x-visible=plain-value"));
        QVERIFY(capture.contains(QString::fromLatin1(header) + "="));
        QVERIFY2(!capture.contains("S3cr3t"), qPrintable(capture.containing("S3cr3t").join('\n')));
    }
    // The server got the real value.
    QCOMPARE(m_server->requestsFor("/games/7").value(0).header(header), QByteArray("S3cr3t-4711"));
    QCOMPARE(m_server->requestsFor("/games/7").value(0).body, QByteArray("{\"goals\":3}"));
}

// The request line always names a path, also before a bare query; a
// header field the line cannot carry (a line break in its value, a name
// that is no field name) keeps the request from any server.
void TestHttpEngine::requestHeadAsTheLineWantsIt_data()
{
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("target"); // as the server got it; empty: nothing sent
    QTest::newRow("query without a path") << QStringLiteral("?x=1") << QByteArray("x-note") << QByteArray("a")
                                          << QByteArray("/?x=1");
    QTest::newRow("path and query") << QStringLiteral("/games?x=1") << QByteArray("x-note") << QByteArray("a")
                                    << QByteArray("/games?x=1");
    QTest::newRow("line break in a value") << QStringLiteral("/games") << QByteArray("x-note")
                                           << QByteArray("a\r\nx-more: b") << QByteArray();
    QTest::newRow("colon in a name") << QStringLiteral("/games") << QByteArray("x-note: evil")
                                     << QByteArray("a") << QByteArray();
    QTest::newRow("blank in a name") << QStringLiteral("/games") << QByteArray("x note") << QByteArray("a")
                                     << QByteArray();
}

void TestHttpEngine::requestHeadAsTheLineWantsIt()
{
    QFETCH(QString, pathAndQuery);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, target);
    for (const char* path : {"/", "/games"})
        m_server->setAnswer(QLatin1String(path), LoopbackAnswer::ok("{}", "application/json"));
    m_server->clearRequests();
    QNetworkRequest request(m_server->url(pathAndQuery));
    request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    Caller caller;
    engine()->put(request, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    if (target.isEmpty()) {
        QVERIFY(answerOf(caller) != QNetworkReply::NoError);
        QVERIFY(m_server->requests().isEmpty());
    } else {
        QCOMPARE(answerOf(caller), QNetworkReply::NoError);
        QCOMPARE(m_server->requests().value(0).target, target);
    }
}

void TestHttpEngine::answerSizeIsLimited_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<bool>("accepted");

    const int limit = 64 * 1024;
    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        // In pieces, so that the limit is met while the body still comes.
        LoopbackAnswer exact = LoopbackAnswer::ok(test_httpengine::patternBody(limit));
        exact.chunkSize = 4096;
        LoopbackAnswer over = LoopbackAnswer::ok(test_httpengine::patternBody(limit + 1));
        over.chunkSize = 4096;
        LoopbackAnswer huge;
        huge.generatedBytes = qint64(3) * 1024 * 1024 * 1024;
        // Without a size in the head the body itself has to be counted.
        LoopbackAnswer exactUnannounced = exact;
        exactUnannounced.announceLength = false;
        LoopbackAnswer overUnannounced = over;
        overUnannounced.announceLength = false;
        LoopbackAnswer hugeUnannounced = huge;
        hugeUnannounced.announceLength = false;
        QTest::newRow((kind + "exactly the limit").constData()) << download << exact << true;
        QTest::newRow((kind + "one byte more").constData()) << download << over << false;
        QTest::newRow((kind + "three gigabytes announced").constData()) << download << huge << false;
        QTest::newRow((kind + "exactly the limit, size not announced").constData())
            << download << exactUnannounced << true;
        QTest::newRow((kind + "one byte more, size not announced").constData())
            << download << overUnannounced << false;
        QTest::newRow((kind + "three gigabytes, size not announced").constData())
            << download << hugeUnannounced << false;
    }
}

void TestHttpEngine::answerSizeIsLimited()
{
    QFETCH(bool, download);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(bool, accepted);

    HttpEngine::Limits limits;
    limits.memoryBytes = 64 * 1024;
    limits.fileBytes = 64 * 1024;
    HttpEngine::setLimits(limits);
    m_server->setAnswer("/big", answer);
    const QString target =
        download ? QDir(testsupport::homePath()).filePath("limited.bin") : QString();
    Caller caller;
    engine()->get(m_server->url("/big"), target, &caller, SLOT(onReply(QNetworkReply *)));
    const QNetworkReply::NetworkError error = answerOf(caller);
    if (accepted) {
        QCOMPARE(error, QNetworkReply::NoError);
        QCOMPARE(download ? test_httpengine::readFile(target) : caller.bodies.value(0),
                 answer.body);
    } else {
        QCOMPARE(error, QNetworkReply::OperationCanceledError);
        QVERIFY(caller.bodies.value(0).isEmpty());
        // The German reason names the server and the limit.
        const QString text = caller.errorTexts.value(0);
        QVERIFY2(text.contains("127.0.0.1") && text.contains(QString::fromUtf8("größer als")),
                 qPrintable(text));
        if (download) {
            QVERIFY(!QFile::exists(target));
            QVERIFY(!QFile::exists(target + ".part"));
        }
        // Another attempt would get the same.
        QCOMPARE(m_server->requestsFor("/big").size(), 1);
    }
}

void TestHttpEngine::largeBodyKeepsMemoryBounded_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("compressed");

    QTest::newRow("download into a file") << true << false;
    QTest::newRow("answer in memory over the limit") << false << false;
    // A small gzip body: the network layer alone would expand all of it
    // in memory before the engine saw a byte.
    QTest::newRow("compressed answer in memory over the limit") << false << true;
    QTest::newRow("compressed download into a file") << true << true;
}

void TestHttpEngine::largeBodyKeepsMemoryBounded()
{
    QFETCH(bool, download);
    QFETCH(bool, compressed);

    // The size is not announced, so only the counting of the body itself
    // can stop the answer kept in memory.
    HttpEngine::Limits limits;
    limits.memoryBytes = 4 * 1024 * 1024;
    limits.fileBytes = 4 * test_httpengine::hostileBodyBytes();
    HttpEngine::setLimits(limits);
    // What counts here is the memory: the server shares this thread, and
    // on a loaded machine under the sanitizers a turn of writing the body
    // took longer than the quick timing's silence.
    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.timeoutMs = 60000;
    HttpEngine::setTiming(timing);
    LoopbackAnswer answer;
    answer.generatedBytes = test_httpengine::hostileBodyBytes();
    answer.announceLength = false;
    if (compressed) {
        const QByteArray body = test_httpengine::gzipOfZeros(test_httpengine::hostileBodyBytes());
        answer = test_httpengine::rawAnswer("Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(body.size())
                               + "\r\n",
                           body);
    }
    m_server->setAnswer("/flood", answer);
    const QString target =
        download ? QDir(testsupport::homePath()).filePath("flood.bin") : QString();

    const bool measured = !testsupport::sanitizedBuild() && test_httpengine::resetMemoryPeak();
    const qint64 before = test_httpengine::memoryKb("VmRSS");
    Caller caller;
    engine()->get(m_server->url("/flood"), target, &caller, SLOT(onReply(QNetworkReply *)));
    // The whole body, however slowly a loaded machine writes it: within the
    // function's time.
    [&] { QVERIFY(test_httpengine::waitUntil([&] { return !caller.errors.isEmpty(); })); }();
    const qint64 grown = test_httpengine::memoryKb("VmHWM") - before;
    if (download) {
        QCOMPARE(caller.errors.value(0), QNetworkReply::NoError);
        QCOMPARE(QFileInfo(target).size(), test_httpengine::hostileBodyBytes());
        QVERIFY(QFile::remove(target));
    } else {
        QCOMPARE(caller.errors.value(0), QNetworkReply::OperationCanceledError);
    }
    qDebug() << "resident memory grew by" << grown << "kB";
    if (!measured)
        QSKIP("no memory figures under the sanitizers or without /proc");
    // Without flow control the network layer buffers what the server sends
    // faster than the engine writes: hundreds of megabytes.
    QVERIFY2(grown < 48 * 1024, qPrintable(QString::number(grown)));
}

void TestHttpEngine::drippingServerEndsAfterTotalTime_data()
{
    QTest::addColumn<bool>("download");

    QTest::newRow("answer in memory") << false;
    QTest::newRow("download into a file") << true;
}

void TestHttpEngine::drippingServerEndsAfterTotalTime()
{
    QFETCH(bool, download);

    // A byte every 50 ms: never silent for the time-out, never done.
    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.totalMs = 800;
    timing.downloadTotalMs = 800;
    HttpEngine::setTiming(timing);
    ManualClock& clock = manualClock();
    LoopbackAnswer drip = LoopbackAnswer::ok(test_httpengine::patternBody(100000));
    drip.chunkSize = 1;
    drip.paced = true;
    m_server->setAnswer("/drip", drip);
    m_server->setAnswer("/next", LoopbackAnswer::ok("next"));

    const QString target =
        download ? QDir(testsupport::homePath()).filePath("drip.bin") : QString();
    Caller dripping;
    Caller waiting;
    qint64 endedMs = -1;
    dripping.whenAnswered = [&clock, &endedMs](QNetworkReply*) { endedMs = clock.nowMs(); };
    engine()->get(m_server->url("/drip"), target, &dripping, SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/next"), &waiting, SLOT(onReply(QNetworkReply *)));
    QVERIFY(test_httpengine::drip(clock, *m_server, 1, drip.body.size(), 50, 60000,
                                  [&dripping] { return !dripping.errors.isEmpty(); }));

    QCOMPARE(answerOf(dripping), QNetworkReply::OperationCanceledError);
    const QString text = dripping.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains("nicht innerhalb von"), qPrintable(text));
    // One attempt, ended by the total limit, not by the time-out.
    QCOMPARE(m_server->requestsFor("/drip").size(), 1);
    QVERIFY2(endedMs >= timing.totalMs && endedMs < timing.totalMs + 50,
             qPrintable(QString::number(endedMs)));
    clock.advance(timing.retryDelayMs);
    QCOMPARE(answerOf(waiting), QNetworkReply::NoError);
    QCOMPARE(waiting.bodies.value(0), QByteArray("next"));
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::unannouncedBodyEndsAtTheLimit_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QByteArray>("body"); // empty: refused as too large

    const int limit = 64 * 1024;
    const QByteArray exact = test_httpengine::patternBody(limit);
    const QByteArray over = test_httpengine::patternBody(limit + 1);
    // A few kilobytes that expand to far more than the limit.
    const QByteArray zeros(16 * 1024 * 1024, '\0');
    const QByteArray bomb = testsupport::compressed(zeros, 15 + 16);
    const auto gzip = [](const QByteArray& data) { return testsupport::compressed(data, 15 + 16); };
    const auto withLength = [](const QByteArray& data) {
        return "Content-Length: " + QByteArray::number(data.size()) + "\r\n";
    };
    for (const bool download : {false, true}) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow((kind + name).constData()) << download;
        };
        row("chunked, exactly the limit")
            << test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n", test_httpengine::chunked(exact, 1000)) << exact;
        row("chunked, one byte more")
            << test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n", test_httpengine::chunked(over, 1000)) << QByteArray();
        row("chunked, far beyond")
            << test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n", test_httpengine::chunked(test_httpengine::patternBody(4 * 1024 * 1024), 1000))
            << QByteArray();
        row("gzip, exactly the limit")
            << test_httpengine::rawAnswer("Content-Encoding: gzip\r\n" + withLength(gzip(exact)), gzip(exact)) << exact;
        row("gzip, one byte more")
            << test_httpengine::rawAnswer("Content-Encoding: gzip\r\n" + withLength(gzip(over)), gzip(over)) << QByteArray();
        row("gzip, sixteen megabytes from a small body")
            << test_httpengine::rawAnswer("Content-Encoding: gzip\r\n" + withLength(bomb), bomb) << QByteArray();
        row("gzip and chunked, sixteen megabytes")
            << test_httpengine::rawAnswer("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", test_httpengine::chunked(bomb, 1000))
            << QByteArray();
        // Both forms servers send as "deflate".
        const auto deflate = [&withLength](const QByteArray& data) {
            return test_httpengine::rawAnswer("Content-Encoding: deflate\r\n" + withLength(data), data);
        };
        row("deflate, exactly the limit") << deflate(testsupport::compressed(exact, 15)) << exact;
        row("bare deflate, exactly the limit") << deflate(testsupport::compressed(exact, -15)) << exact;
        row("bare deflate, one byte more") << deflate(testsupport::compressed(over, -15)) << QByteArray();
        // Not tried again either: the server would send the same.
        const QByteArray damaged = gzip(exact).left(100) + exact.left(1000);
        row("gzip, damaged") << test_httpengine::rawAnswer("Content-Encoding: gzip\r\n" + withLength(damaged), damaged)
                             << QByteArray();
    }
}

// A body whose size no header announces: in chunks, compressed, or both.
// The engine counts what it takes, after undoing the compression, and ends
// the answer at the limit with its reason and without another attempt (the
// network layer alone would stall there, or expand it to any size).
void TestHttpEngine::unannouncedBodyEndsAtTheLimit()
{
    QFETCH(bool, download);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QByteArray, body);

    HttpEngine::Limits limits;
    limits.memoryBytes = 64 * 1024;
    limits.fileBytes = 64 * 1024;
    HttpEngine::setLimits(limits);
    // Far beyond the wait below: only the limit can end the answer in time.
    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.timeoutMs = 60000;
    timing.totalMs = 120000;
    timing.downloadTotalMs = 120000;
    HttpEngine::setTiming(timing);
    m_server->setAnswer("/packed", answer);
    const QString target =
        download ? QDir(testsupport::homePath()).filePath("packed.bin") : QString();

    Caller caller;
    engine()->get(m_server->url("/packed"), target, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), body.isEmpty() ? QNetworkReply::OperationCanceledError
                                               : QNetworkReply::NoError);
    QCOMPARE(m_server->requestsFor("/packed").size(), 1);
    // The engine asks for what it can decode itself.
    QCOMPARE(m_server->requestsFor("/packed").value(0).header("Accept-Encoding"),
             QByteArray("gzip, deflate"));
    if (!body.isEmpty()) {
        QVERIFY(download ? test_httpengine::readFile(target) == body : caller.bodies.value(0) == body);
        return;
    }
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    const QString reason = QString::fromUtf8(
        QByteArray(QTest::currentDataTag()).contains("damaged") ? "beschädigt" : "größer als");
    QVERIFY2(text.contains("127.0.0.1") && text.contains(reason), qPrintable(text));
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

// A head sent a byte at a time that never ends shows the engine nothing
// until it is complete: it counts as silence, tried again like silence,
// and the receiver is told why, not "Operation canceled".
void TestHttpEngine::headThatNeverEndsIsSilence()
{
    LoopbackAnswer drip = test_httpengine::rawAnswer("X-Slow: " + QByteArray(100000, 'a'), QByteArray());
    drip.chunkSize = 1;
    drip.paced = true;
    m_server->setAnswer("/head", drip);

    ManualClock& clock = manualClock();
    const HttpEngine::Timing timing = test_httpengine::quickTiming();
    Caller caller;
    engine()->get(m_server->url("/head"), &caller, SLOT(onReply(QNetworkReply *)));
    // A byte of the head every 50 ms on the engine's clock, each attempt
    // as long as the engine waits.
    for (int attempt = 1; attempt <= HttpEngine::maxAttempts; ++attempt) {
        test_httpengine::waitUntil([&] { return m_server->requestsFor("/head").size() == attempt; });
        QCOMPARE(m_server->requestsFor("/head").size(), attempt);
        for (int waited = 0; waited < timing.timeoutMs && caller.errors.isEmpty(); waited += 50) {
            clock.advance(50);
            m_server->sendNextPieces();
            QCoreApplication::processEvents();
        }
        if (attempt < HttpEngine::maxAttempts) {
            QVERIFY(test_httpengine::waitUntil([&] { return clock.hasTimerWithin(timing.retryDelayMs); }));
            clock.advance(timing.retryDelayMs);
        }
    }
    QCOMPARE(answerOf(caller), QNetworkReply::OperationCanceledError);
    QCOMPARE(m_server->requestsFor("/head").size(), HttpEngine::maxAttempts);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains("2 Sekunden lang nichts gesendet"),
             qPrintable(text));
}

void TestHttpEngine::totalTimeCountsFromTheFirstAttempt_data()
{
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<int>("retryDelayMs");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("earliestMs"); // the answer comes between these two, on the engine's clock
    QTest::addColumn<int>("latestMs");

    const int timeout = test_httpengine::quickTiming().timeoutMs;
    // The first attempt meets silence, the second a server that sends a
    // byte every 50 ms: never silent, never done.
    QTest::newRow("dripping second attempt") << 2600 << 60 << 2 << 2600 << 2600 + 50;
    // After the first attempt's time-out and the pause no time would be
    // left: the request ends with the time-out, no second attempt starts.
    QTest::newRow("no time for a second attempt") << 2000 << 1000 << 1 << timeout << timeout + 1;
}

void TestHttpEngine::totalTimeCountsFromTheFirstAttempt()
{
    QFETCH(int, totalMs);
    QFETCH(int, retryDelayMs);
    QFETCH(int, attempts);
    QFETCH(int, earliestMs);
    QFETCH(int, latestMs);

    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.totalMs = totalMs;
    timing.retryDelayMs = retryDelayMs;
    HttpEngine::setTiming(timing);
    ManualClock& clock = manualClock();
    LoopbackAnswer drip = LoopbackAnswer::ok(test_httpengine::patternBody(100000));
    drip.chunkSize = 1;
    drip.paced = true;
    m_server->setAnswers("/late", {LoopbackAnswer::stall(), drip});

    Caller caller;
    qint64 endedMs = -1;
    caller.whenAnswered = [&clock, &endedMs](QNetworkReply*) { endedMs = clock.nowMs(); };
    engine()->get(m_server->url("/late"), &caller, SLOT(onReply(QNetworkReply *)));
    const auto answered = [&caller] { return !caller.errors.isEmpty(); };
    test_httpengine::passSilentAttempts(clock, *m_server, "/late", 1, 0);
    if (attempts > 1) {
        QVERIFY(test_httpengine::waitUntil([&] { return answered() || clock.hasTimerWithin(retryDelayMs); }));
        clock.advance(retryDelayMs);
        QVERIFY(test_httpengine::drip(clock, *m_server, 1, drip.body.size(), 50, 60000, answered));
    }
    QCOMPARE(answerOf(caller), QNetworkReply::OperationCanceledError);
    QVERIFY2(endedMs >= earliestMs && endedMs < latestMs, qPrintable(QString::number(endedMs)));
    QCOMPARE(m_server->requestsFor("/late").size(), attempts);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains("nicht innerhalb von"), qPrintable(text));
}

void TestHttpEngine::goneRequesterFreesQueueAtOnce()
{
    // Limits far beyond the test: only the requester's end can free the queue.
    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.timeoutMs = 60000;
    timing.totalMs = 600000;
    HttpEngine::setTiming(timing);
    LoopbackAnswer drip = LoopbackAnswer::ok(test_httpengine::patternBody(100000));
    drip.chunkSize = 1;
    drip.chunkIntervalMs = 50;
    m_server->setAnswer("/drip", drip);
    m_server->setAnswer("/next", LoopbackAnswer::ok("next"));

    QStringList log;
    auto gone = std::make_unique<Caller>(&log);
    Caller waiting(&log);
    engine()->get(m_server->url("/drip"), gone.get(), SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/next"), &waiting, SLOT(onReply(QNetworkReply *)));
    test_httpengine::waitUntil([&] { return m_server->requestsFor("/drip").size() == 1; });
    QCOMPARE(m_server->requestsFor("/drip").size(), 1);
    gone.reset();

    test_httpengine::waitUntil([&] { return log == QStringList { "answered:/next:next" }; });

    QCOMPARE(log, QStringList { "answered:/next:next" });
    QCOMPARE(m_server->requestsFor("/drip").size(), 1);
}

void TestHttpEngine::cutAnswerIsNoAnswer_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<bool>("compressed");

    using test_httpengine::Framing;
    const QByteArray page = test_httpengine::pageBody();
    const QByteArray other = test_httpengine::patternBody(50000);
    struct Format
    {
        const char* name;
        QByteArray coding;
        int windowBits;
    };
    const QList<Format> formats = { { "gzip", "gzip", 15 + 16 },
                                    { "zlib", "deflate", 15 },
                                    { "bare deflate", "deflate", -15 } };
    const QList<QPair<const char*, Framing>> framings = { { "length", Framing::Length },
                                                          { "chunked", Framing::Chunked },
                                                          { "closed", Framing::Close } };
    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        for (const Format& format : formats) {
            // The first half of the stream, its transfer framed as complete.
            const QByteArray packed = testsupport::compressed(page, format.windowBits);
            for (const auto& framing : framings)
                QTest::newRow((kind + format.name + " cut in half, " + framing.first).constData())
                    << download
                    << test_httpengine::framedAnswer({ format.coding }, packed.left(packed.size() / 2),
                                                     framing.second)
                    << true;
        }
        // One byte short of the end, and a whole first member with the
        // second one cut.
        const QByteArray gzip = testsupport::compressed(page, 15 + 16);
        QTest::newRow((kind + "gzip without its last byte").constData())
            << download
            << test_httpengine::framedAnswer({ "gzip" }, gzip.left(gzip.size() - 1), Framing::Length)
            << true;
        const QByteArray second = testsupport::compressed(other, 15 + 16);
        QTest::newRow((kind + "gzip, second member cut").constData())
            << download
            << test_httpengine::framedAnswer({ "gzip" }, gzip + second.left(second.size() / 2),
                                             Framing::Chunked)
            << true;
        // Uncompressed, the connection ends before the announced length,
        // before the last chunk or inside a chunk: only the framing tells.
        LoopbackAnswer plain = LoopbackAnswer::ok(page);
        plain.cutAfterBytes = page.size() / 2;
        QTest::newRow((kind + "plain, cut before its length").constData()) << download << plain << false;
        LoopbackAnswer lastChunk = test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n",
                                                              test_httpengine::chunked(page, 500));
        lastChunk.cutAfterBytes = lastChunk.raw.size() - int(qstrlen("0\r\n\r\n"));
        QTest::newRow((kind + "plain, chunked, cut before its last chunk").constData())
            << download << lastChunk << false;
        LoopbackAnswer inChunk = lastChunk;
        inChunk.cutAfterBytes = inChunk.raw.size() / 2;
        QTest::newRow((kind + "plain, chunked, cut inside a chunk").constData())
            << download << inChunk << false;
        // The last chunk came, its trailer did not end.
        QByteArray unended = test_httpengine::chunked(page, 500);
        unended.chop(2);
        LoopbackAnswer trailer = test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n",
                                                            unended + "X-Sum: 1\r\n");
        trailer.cutAfterBytes = trailer.raw.size();
        QTest::newRow((kind + "plain, chunked, cut in its trailer").constData())
            << download << trailer << false;
    }
}

// An answer cut short is a failure, however its transfer looks: nothing
// of it reaches the receiver as the answer, a download leaves no file.
// Tried again like a dropped connection.
void TestHttpEngine::cutAnswerIsNoAnswer()
{
    QFETCH(bool, download);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(bool, compressed);

    m_server->setAnswer("/results", answer);
    const QString target =
        download ? QDir(testsupport::homePath()).filePath("results.html") : QString();
    if (download) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older download");
    }
    Caller caller;
    engine()->get(m_server->url("/results"), target, &caller, SLOT(onReply(QNetworkReply *)));
    const QNetworkReply::NetworkError error = answerOf(caller);
    QVERIFY2(error != QNetworkReply::NoError,
             qPrintable(QStringLiteral("success with %1 bytes")
                            .arg(download ? QFileInfo(target).size() : caller.bodies.value(0).size())));
    QCOMPARE(caller.errors.size(), 1);
    QVERIFY(caller.bodies.value(0).isEmpty());
    QCOMPARE(caller.errors.value(0), QNetworkReply::RemoteHostClosedError);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(QString::fromUtf8("unvollständig")),
             qPrintable(text));
    if (compressed)
        QVERIFY2(text.contains("Komprimierung"), qPrintable(text));
    // Every attempt reached the server, each once.
    QCOMPARE(m_server->requestsFor("/results").size(), HttpEngine::maxAttempts);
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::cutHeadIsNoAnswer_data()
{
    QTest::addColumn<QString>("kind");  // "memory", "download" or "upload"
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("head");  // sent, then the connection ends

    for (const char* kind : { "memory", "download", "upload" }) {
        QTest::newRow(qPrintable(QStringLiteral("%1, status line and a field").arg(kind)))
            << QString::fromLatin1(kind) << false
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n");
        QTest::newRow(qPrintable(QStringLiteral("%1, status line alone").arg(kind)))
            << QString::fromLatin1(kind) << false << QByteArray("HTTP/1.1 200 OK\r\n");
        // The closure alert comes, as the server ends the connection in order.
        QTest::newRow(qPrintable(QStringLiteral("%1, https, after Content-Length: 0").arg(kind)))
            << QString::fromLatin1(kind) << true << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n");
        QTest::newRow(qPrintable(QStringLiteral("%1, https, after a field").arg(kind)))
            << QString::fromLatin1(kind) << true
            << QByteArray("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\n");
    }
}

// An answer is whole only once its head has ended: a connection that ends
// inside the head is a cut like any other, whatever the library reports.
// Tried again; an upload is no success, a download leaves no file.
void TestHttpEngine::cutHeadIsNoAnswer()
{
    QFETCH(QString, kind);
    QFETCH(bool, tls);
    QFETCH(QByteArray, head);

    // Every attempt must reach the server: a fresh TLS server's first
    // handshake under the sanitizers beside busy cores outlasted the quick
    // silence, and 30 s of it at load 45. The cut ends each attempt, so
    // the silence allowed costs nothing.
    test_httpengine::allowSlowTurns();
    std::unique_ptr<LoopbackHttpServer> tlsServer = tls ? trustedTlsServer() : nullptr;
    LoopbackHttpServer& server = tls ? *tlsServer : *m_server;
    LoopbackAnswer cut = LoopbackAnswer::rawBytes(head);
    cut.cutAfterBytes = head.size();
    server.setAnswer("/games/7", cut);
    const QString target =
        kind == "download" ? QDir(testsupport::homePath()).filePath("games.json") : QString();
    Caller caller;
    if (kind == "upload") {
        QNetworkRequest request(server.url("/games/7"));
        request.setRawHeader("x-pin", "4711");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        engine()->put(request, "{\"goalsA\":3}", &caller, SLOT(onReply(QNetworkReply *)));
    } else {
        engine()->get(server.url("/games/7"), target, &caller, SLOT(onReply(QNetworkReply *)));
    }
    QCOMPARE(answerOf(caller), QNetworkReply::RemoteHostClosedError);
    QCOMPARE(caller.errors.size(), 1);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(QString::fromUtf8("unvollständig")),
             qPrintable(text));
    QCOMPARE(server.requestsFor("/games/7").size(), HttpEngine::maxAttempts);
    if (!target.isEmpty()) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::differentLengthsAreRefused_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<QByteArray>("lengths");  // the header lines
    QTest::addColumn<QByteArray>("body");     // sent; the connection stays open
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("says");        // the reason, when refused

    const QByteArray five = "hello";
    const QByteArray ten = "hello, you";
    const QString different = QString::fromUtf8("verschiedene Längen");
    const QString invalid = QString::fromUtf8("ungültige Länge");
    const QString tooLarge = QString::fromUtf8("zu große Länge");
    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        const auto row = [&](const char* name, const QByteArray& lengths, const QByteArray& body,
                             const QString& says) {
            QTest::newRow((kind + name).constData()) << download << lengths << body << !says.isEmpty() << says;
        };
        row("two fields, the first one's body", "Content-Length: 5\r\nContent-Length: 10\r\n", five, different);
        row("two fields, the second one's body", "Content-Length: 5\r\nContent-Length: 10\r\n", ten, different);
        row("one field listing two", "Content-Length: 5, 10\r\n", five, different);
        row("a number and more", "Content-Length: 5\r\nContent-Length: 5x\r\n", five, invalid);
        // 2^63 is beyond any length; 2^63 - 1 is a length, refused by the
        // engine's limit.
        row("2^63", "Content-Length: 9223372036854775808\r\n", five, tooLarge);
        row("2^63 beside 5", "Content-Length: 5\r\nContent-Length: 9223372036854775808\r\n", five, tooLarge);
        // The same length written twice is one length.
        row("two fields, the same length", "Content-Length: 5\r\nContent-Length: 5\r\n", five, QString());
        row("one field listing the same twice", "Content-Length: 5, 5\r\n", five, QString());
    }
}

// An answer that states two lengths, or one that is no length or beyond
// any, has none: the engine cannot tell where its body ends; each is told
// with its own reason. Refused, nothing of it reaches
// the receiver, a download leaves no file.
void TestHttpEngine::differentLengthsAreRefused()
{
    QFETCH(bool, download);
    QFETCH(QByteArray, lengths);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(QString, says);

    m_server->setAnswer("/lengths", test_httpengine::rawAnswer(lengths, body));
    const QString target =
        download ? QDir(testsupport::homePath()).filePath("lengths.txt") : QString();
    Caller caller;
    engine()->get(m_server->url("/lengths"), target, &caller, SLOT(onReply(QNetworkReply *)));
    const QNetworkReply::NetworkError error = answerOf(caller);
    if (!refused) {
        QCOMPARE(error, QNetworkReply::NoError);
        QCOMPARE(download ? test_httpengine::readFile(target) : caller.bodies.value(0), body);
        return;
    }
    QVERIFY2(error != QNetworkReply::NoError,
             qPrintable(QStringLiteral("success with %1 bytes")
                            .arg(download ? QFileInfo(target).size() : caller.bodies.value(0).size())));
    QCOMPARE(error, QNetworkReply::ProtocolFailure);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(says), qPrintable(text));
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::everyGzipMemberIsRead_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QByteArray>("body");

    using test_httpengine::Framing;
    const QByteArray first = test_httpengine::pageBody();
    const QByteArray second = test_httpengine::patternBody(50000);
    const QByteArray both =
        testsupport::compressed(first, 15 + 16) + testsupport::compressed(second, 15 + 16);
    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        QTest::newRow((kind + "two members, length").constData())
            << download << test_httpengine::framedAnswer({ "gzip" }, both, Framing::Length)
            << first + second;
        // The second member's header comes in pieces of its own.
        LoopbackAnswer pieces = test_httpengine::framedAnswer({ "gzip" }, both, Framing::Close);
        pieces.chunkSize = 7;
        pieces.chunkIntervalMs = 0;
        QTest::newRow((kind + "two members, small pieces").constData()) << download << pieces << first + second;
        QTest::newRow((kind + "identity").constData())
            << download << test_httpengine::framedAnswer({ "identity" }, second, Framing::Chunked)
            << second;
    }
}

// A gzip body of several members is one answer: all of them, in order.
void TestHttpEngine::everyGzipMemberIsRead()
{
    QFETCH(bool, download);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QByteArray, body);

    // No silence is tested here: beside busy cores under the sanitizers a
    // turn of the server outlasted the quick silence and cost a retry.
    test_httpengine::allowSlowTurns();
    m_server->setAnswer("/members", answer);
    const QString target =
        download ? QDir(testsupport::homePath()).filePath("members.html") : QString();
    Caller caller;
    engine()->get(m_server->url("/members"), target, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    const QByteArray got = download ? test_httpengine::readFile(target) : caller.bodies.value(0);
    QVERIFY2(got == body, qPrintable(QStringLiteral("%1 of %2 bytes").arg(got.size()).arg(body.size())));
}

void TestHttpEngine::unaskedCodingIsRefused_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QString>("reason");

    using test_httpengine::Framing;
    const QByteArray page = test_httpengine::patternBody(20000);
    const QByteArray gzip = testsupport::compressed(page, 15 + 16);
    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        const auto row = [&](const char* name, const QList<QByteArray>& codings, const QByteArray& body,
                             const QString& reason) {
            QTest::newRow((kind + name).constData())
                << download << test_httpengine::framedAnswer(codings, body, Framing::Length) << reason;
        };
        row("gzip twice in one header", { "gzip, gzip" },
            testsupport::compressed(gzip, 15 + 16), QString::fromUtf8("„gzip, gzip“"));
        row("gzip in two headers", { "gzip", "gzip" }, testsupport::compressed(gzip, 15 + 16),
            QString::fromUtf8("„gzip, gzip“"));
        row("br", { "br" }, gzip, QString::fromUtf8("„br“"));
        row("compress", { "compress" }, gzip, QString::fromUtf8("„compress“"));
        row("unknown", { "x-tesk-packed" }, page, QString::fromUtf8("„x-tesk-packed“"));
        // The name is shown, never markup that would load something.
        row("markup as a name", { "<img src=\"/dev/zero\">" }, page,
            QString::fromUtf8("„?img src???dev?zero??“"));
        // What follows the end of a stream belongs to no answer.
        row("gzip, bytes after its end", { "gzip" }, gzip + "<script>", QString::fromUtf8("beschädigt"));
        row("gzip, zeros after its end", { "gzip" }, gzip + QByteArray(64, '\0'),
            QString::fromUtf8("beschädigt"));
        row("zlib, bytes after its end", { "deflate" }, testsupport::compressed(page, 15) + "x",
            QString::fromUtf8("beschädigt"));
        row("bare deflate, bytes after its end", { "deflate" },
            testsupport::compressed(page, -15) + "x", QString::fromUtf8("beschädigt"));
    }
}

// The engine asks for gzip or deflate; an answer in any other coding, or
// in two of them, is refused with its name, at once and without a further
// attempt (the server would send the same).
void TestHttpEngine::unaskedCodingIsRefused()
{
    QFETCH(bool, download);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QString, reason);

    m_server->setAnswer("/coded", answer);
    const QString target = download ? QDir(testsupport::homePath()).filePath("coded.html") : QString();
    Caller caller;
    engine()->get(m_server->url("/coded"), target, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::OperationCanceledError);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(reason), qPrintable(text));
    QVERIFY2(!text.contains('<'), qPrintable(text));
    QCOMPARE(m_server->requestsFor("/coded").size(), 1);
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::transferCodingOtherThanChunkedIsRefused_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<QByteArray>("fields");  // the Transfer-Encoding lines

    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        QTest::newRow((kind + "gzip, chunked").constData())
            << download << QByteArray("Transfer-Encoding: gzip, chunked\r\n");
        QTest::newRow((kind + "gzip and chunked in two fields").constData())
            << download << QByteArray("Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n");
        QTest::newRow((kind + "deflate, chunked").constData())
            << download << QByteArray("Transfer-Encoding: deflate, chunked\r\n");
    }
}

// The engine reads the chunked transfer coding alone: a body in any other
// (the library would hand it on as it travelled) is refused, its
// download leaves no file.
void TestHttpEngine::transferCodingOtherThanChunkedIsRefused()
{
    QFETCH(bool, download);
    QFETCH(QByteArray, fields);

    const QByteArray gzip = testsupport::compressed(test_httpengine::patternBody(2000), 15 + 16);
    m_server->setAnswer("/coded", test_httpengine::rawAnswer(fields, test_httpengine::chunked(gzip, 500)));
    const QString target = download ? QDir(testsupport::homePath()).filePath("coded.html") : QString();
    Caller caller;
    engine()->get(m_server->url("/coded"), target, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::ProtocolFailure);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(QString::fromUtf8("Übertragungskodierung")),
             qPrintable(text));
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::blankBeforeAColonIsRefused_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<QByteArray>("fields");  // the head's fields beside Content-Type
    QTest::addColumn<QByteArray>("body");    // sent; the connection stays open
    QTest::addColumn<QString>("says");       // the reason

    const QByteArray five = "hello";
    const QByteArray gzip = testsupport::compressed(test_httpengine::patternBody(2000), 15 + 16);
    const QString different = QString::fromUtf8("verschiedene Längen");
    const QString coding = QString::fromUtf8("Übertragungskodierung");
    const QString damaged = QString::fromUtf8("Der Kopf der Antwort von 127.0.0.1");
    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        const auto row = [&](const char* name, const QByteArray& fields, const QByteArray& body,
                             const QString& says) {
            QTest::newRow((kind + name).constData()) << download << fields << body << says;
        };
        row("a second length after the first", "Content-Length: 5\r\nContent-Length : 10\r\n", five,
            different);
        row("a second length before the first", "Content-Length : 10\r\nContent-Length: 5\r\n", five,
            different);
        row("a second length, a tab before its colon", "Content-Length: 5\r\nContent-Length\t: 10\r\n",
            five, different);
        row("a transfer coding beside a length",
            "Transfer-Encoding : gzip\r\nContent-Length: " + QByteArray::number(gzip.size()) + "\r\n", gzip,
            coding);
        // The same length twice, or another field: the head is damaged all
        // the same.
        row("the same length twice", "Content-Length: 5\r\nContent-Length : 5\r\n", five, damaged);
        row("another field beside a length", "X-Note : ok\r\nContent-Length: 5\r\n", five, damaged);
    }
}

// A field with a blank before its colon is one the library leaves aside
// (it frames the body by the length it reads itself): a head with one is
// refused, naming the second length or the transfer coding where it
// states one, as damaged otherwise. Nothing of it reaches the receiver,
// a download leaves no file.
void TestHttpEngine::blankBeforeAColonIsRefused()
{
    QFETCH(bool, download);
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, body);
    QFETCH(QString, says);

    m_server->setAnswer("/spaced", test_httpengine::rawAnswer(fields, body));
    const QString target = download ? QDir(testsupport::homePath()).filePath("spaced.txt") : QString();
    Caller caller;
    engine()->get(m_server->url("/spaced"), target, &caller, SLOT(onReply(QNetworkReply *)));
    const QNetworkReply::NetworkError error = answerOf(caller);
    QVERIFY2(error != QNetworkReply::NoError,
             qPrintable(QStringLiteral("success with %1 bytes")
                            .arg(download ? QFileInfo(target).size() : caller.bodies.value(0).size())));
    QCOMPARE(error, QNetworkReply::ProtocolFailure);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(says)
                 && text.endsWith(QString::fromUtf8("Bitte später noch einmal versuchen.")),
             qPrintable(text));
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::almostStoppedAnswerEndsEarly_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("programTiming");  // the program's delays, not the quick ones
    QTest::addColumn<int>("windowMs");        // the quick timing's stall window
    QTest::addColumn<LoopbackAnswer>("answer");  // paced: a piece every chunkIntervalMs
    QTest::addColumn<test_httpengine::BusyPause>("busy");
    QTest::addColumn<bool>("stalls");
    QTest::addColumn<int>("earliestEndMs");   // on the engine's clock

    const test_httpengine::BusyPause never;
    // A byte every 300 ms: never silent for the time-out of 1.5 s.
    LoopbackAnswer drip = LoopbackAnswer::ok(test_httpengine::patternBody(100000));
    drip.chunkSize = 1;
    drip.chunkIntervalMs = 300;
    drip.paced = true;
    QTest::newRow("download drips") << true << false << 2000 << drip << never << true << 2000;
    QTest::newRow("in memory drips") << false << false << 2000 << drip << never << true << 2000;
    // A slow but real line, ten times the least rate, is left alone.
    LoopbackAnswer slow = LoopbackAnswer::ok(test_httpengine::patternBody(40 * 1024));
    slow.chunkSize = 1024;
    slow.chunkIntervalMs = 100;
    slow.paced = true;
    QTest::newRow("download on a slow line") << true << false << 2000 << slow << never << false << 0;
    // As the program runs: a byte every 5 s.
    LoopbackAnswer fiveSeconds = LoopbackAnswer::ok(test_httpengine::patternBody(1000));
    fiveSeconds.chunkSize = 1;
    fiveSeconds.chunkIntervalMs = 5000;
    fiveSeconds.paced = true;
    QTest::newRow("download drips, program's timing")
        << true << true << 0 << fiveSeconds << never << true << 15000;
    // The program is busy for more than three samples' time (but less than
    // the time-out) after 800 ms: what it did not read does not count
    // against the server, the window starts anew at 2100 ms.
    LoopbackAnswer everySample = drip;
    everySample.chunkIntervalMs = 400;
    test_httpengine::BusyPause busy;
    busy.atMs = 800;
    busy.forMs = 1300;
    QTest::newRow("program busy midway") << false << false << 2000 << everySample << busy << true
                                         << 2100 + 2000;
}

// An answer that has almost stopped ends after its window, with its
// reason, so that the request behind it is answered within a normal
// request's total time instead of waiting for the download's total time.
void TestHttpEngine::almostStoppedAnswerEndsEarly()
{
    QFETCH(bool, download);
    QFETCH(bool, programTiming);
    QFETCH(int, windowMs);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(test_httpengine::BusyPause, busy);
    QFETCH(bool, stalls);
    QFETCH(int, earliestEndMs);

    HttpEngine::Timing timing = programTiming ? HttpEngine::Timing() : test_httpengine::quickTiming();
    if (!programTiming)
        timing.stallWindowMs = windowMs;
    HttpEngine::setTiming(timing);
    ManualClock& clock = manualClock();
    // The normal request's total time, the one the queue may not exceed.
    const int normalTotalMs = HttpEngine::Timing().totalMs;
    QVERIFY(timing.totalMs >= normalTotalMs && timing.downloadTotalMs >= normalTotalMs);
    m_server->setAnswer("/drip", answer);
    m_server->setAnswer("/next", LoopbackAnswer::ok("next"));

    const QString target = download ? QDir(testsupport::homePath()).filePath("drip.bin") : QString();
    Caller dripping;
    Caller waiting;
    qint64 endedMs = -1;
    qint64 nextMs = -1;
    dripping.whenAnswered = [&clock, &endedMs](QNetworkReply*) { endedMs = clock.nowMs(); };
    waiting.whenAnswered = [&clock, &nextMs](QNetworkReply*) { nextMs = clock.nowMs(); };
    engine()->get(m_server->url("/drip"), target, &dripping, SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/next"), &waiting, SLOT(onReply(QNetworkReply *)));

    QVERIFY(test_httpengine::drip(clock, *m_server, answer.chunkSize, answer.body.size(),
                                  answer.chunkIntervalMs, normalTotalMs,
                                  [&dripping] { return !dripping.errors.isEmpty(); }, busy));
    // The engine waits its pause before the next request.
    clock.advance(stalls ? timing.retryDelayMs : timing.nextDelayMs);
    QVERIFY(test_httpengine::waitUntil([&] { return !waiting.errors.isEmpty(); }));
    qInfo("ended after %lld ms, the next request answered after %lld ms on the engine's clock",
          endedMs, nextMs);
    QCOMPARE(waiting.errors.value(0), QNetworkReply::NoError);
    QCOMPARE(waiting.bodies.value(0), QByteArray("next"));
    QCOMPARE(dripping.errors.size(), 1);
    QCOMPARE(m_server->requestsFor("/drip").size(), 1);
    if (!stalls) {
        QCOMPARE(dripping.errors.value(0), QNetworkReply::NoError);
        QCOMPARE(download ? test_httpengine::readFile(target) : dripping.bodies.value(0), answer.body);
        return;
    }
    QCOMPARE(dripping.errors.value(0), QNetworkReply::OperationCanceledError);
    const QString text = dripping.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains("kaum noch Daten"), qPrintable(text));
    // Not before a whole window of the server's own, and well before the
    // normal total time.
    QVERIFY2(endedMs >= earliestEndMs, qPrintable(QString::number(endedMs)));
    QVERIFY2(nextMs < normalTotalMs, qPrintable(QString::number(nextMs)));
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::downloadGivesWayToWaitingRequest_data()
{
    QTest::addColumn<int>("bytesPerSecond");  // of every download
    // On the engine's clock, in whole seconds and in this order:
    // "<ms> download <name> <bytes>", "<ms> put <name>" (an upload to the
    // results service), "<ms> poll <name>" (a read the program makes on
    // its own), "<ms> leave <name>" (its caller goes away).
    QTest::addColumn<QStringList>("script");
    // How each download ends: "<name> done", "<name> cut <ms>" (ended
    // while it ran), "<name> skipped <ms>" (ended without being sent).
    QTest::addColumn<QStringList>("ends");

    // Above the least rate of the stall watch, far below what a large
    // installer needs: without a bound the upload waits for the
    // download's total time.
    const QString installer = QString::number(4 * 1024 * 1024);
    const QStringList behindInstaller { "0 download installer " + installer, "0 put upload" };
    QTest::newRow("80 B/s") << 80 << behindInstaller << QStringList { "installer cut 30000" };
    QTest::newRow("100 B/s") << 100 << behindInstaller << QStringList { "installer cut 30000" };
    // However fast the line: it is the time the others wait that counts.
    QTest::newRow("64 KB/s") << 64 * 1024 << behindInstaller << QStringList { "installer cut 30000" };
    QTest::newRow("80 B/s, upload queued after 20 s")
        << 80 << QStringList { "0 download installer " + installer, "20000 put upload" }
        << QStringList { "installer cut 50000" };
    // A download done within the bound is not touched, nor one that
    // nobody waits for any more.
    QTest::newRow("100 B/s, a small file")
        << 100 << QStringList { "0 download installer 2000", "0 put upload" } << QStringList { "installer done" };
    QTest::newRow("100 B/s, the upload's caller leaves")
        << 100 << QStringList { "0 download installer 4000", "0 put upload", "10000 leave upload" }
        << QStringList { "installer done" };
    // The time counts from the request that waits now, not from one that
    // has gone.
    QTest::newRow("100 B/s, the caller leaves, another upload comes later")
        << 100
        << QStringList { "0 download installer " + installer, "0 put first", "10000 leave first",
                         "28000 put second" }
        << QStringList { "installer cut 58000" };
    // The upload waited behind both downloads from the start: the second
    // one gets no time of its own.
    QTest::newRow("100 B/s, two downloads before an upload")
        << 100
        << QStringList { "0 download first " + installer, "0 download second " + installer,
                         "0 put upload" }
        << QStringList { "first cut 30000", "second skipped 31000" };
    QTest::newRow("100 B/s, two downloads, the upload 5 s later")
        << 100
        << QStringList { "0 download first " + installer, "0 download second " + installer,
                         "5000 put upload" }
        << QStringList { "first cut 30000", "second cut 35000" };
    // Whoever comes later does not put off the first one waiting.
    QTest::newRow("100 B/s, new uploads keep coming while one waits")
        << 100
        << QStringList { "0 download installer " + installer, "5000 put first", "10000 put second",
                         "20000 put third", "30000 put fourth", "34000 put fifth" }
        << QStringList { "installer cut 35000" };
    // What bound an earlier download is gone with it.
    QTest::newRow("100 B/s, a later download has its own time")
        << 100
        << QStringList { "0 download first 1000", "0 put early", "40000 download second 2000",
                         "45000 put late" }
        << QStringList { "first done", "second done" };
    // A request nobody started ends no download the user asked for; the
    // time counts from the user's request alone, which goes ahead of it.
    QTest::newRow("100 B/s, a poll waits behind it")
        << 100 << QStringList { "0 download installer 4000", "0 poll poll" }
        << QStringList { "installer done" };
    QTest::newRow("100 B/s, a poll waits, an upload comes 5 s later")
        << 100 << QStringList { "0 download installer " + installer, "0 poll poll", "5000 put upload" }
        << QStringList { "installer cut 35000" };
}

// Requests queued behind downloads (an upload to the results service
// behind the installer) wait no longer than a normal request may take in
// all, counted from when each began to wait, at whatever rate the
// downloads come; a download that would hold them up longer ends with its
// reason and leaves nothing on the disk. All on the engine's own clock,
// which moves a second at a time; each second the download in flight gets
// its next piece.
void TestHttpEngine::downloadGivesWayToWaitingRequest()
{
    QFETCH(int, bytesPerSecond);
    QFETCH(QStringList, script);
    QFETCH(QStringList, ends);

    const HttpEngine::Timing timing;  // the program's
    HttpEngine::setTiming(timing);
    ManualClock& clock = manualClock();
    const QDir home(testsupport::homePath());
    std::map<QString, test_httpengine::QueuedCall> calls;
    QStringList queued;  // the names in the order they were queued

    const auto perform = [&](const QStringList& fields) {
        const QString name = fields.value(2);
        const QString path = QLatin1Char('/') + name;
        if (fields.value(1) == QLatin1String("leave")) {
            calls.at(name).caller.reset();
            return;
        }
        test_httpengine::QueuedCall& call = calls[name];
        queued << name;
        call.caller = std::make_unique<Caller>();
        call.queuedMs = clock.nowMs();
        call.caller->whenAnswered = [&clock, &call](QNetworkReply*) { call.answeredMs = clock.nowMs(); };
        if (fields.value(1) == QLatin1String("download")) {
            call.download = true;
            LoopbackAnswer answer = LoopbackAnswer::ok(
                test_httpengine::patternBody(fields.value(3).toInt()), "application/octet-stream");
            answer.chunkSize = bytesPerSecond;
            answer.paced = true;
            m_server->setAnswer(path, answer);
            call.body = answer.body;
            engine()->get(m_server->url(path), home.filePath(name + ".bin"), call.caller.get(),
                          SLOT(onReply(QNetworkReply *)));
            return;
        }
        m_server->setAnswer(path, LoopbackAnswer::ok("stored", "application/json"));
        QNetworkRequest request(m_server->url(path));
        if (fields.value(1) == QLatin1String("poll")) {
            call.background = true;
            HttpEngine::setKind(request, HttpEngine::Kind::Background);
            engine()->get(request, call.caller.get(), SLOT(onReply(QNetworkReply *)));
            return;
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        engine()->put(request, "{\"goals\":3}", call.caller.get(), SLOT(onReply(QNetworkReply *)));
    };
    int next = 0;
    const auto performDue = [&] {
        for (; next < script.size() && script.at(next).section(' ', 0, 0).toLongLong() <= clock.nowMs(); ++next)
            perform(script.at(next).split(QLatin1Char(' ')));
    };
    // The download the server is sending; null when none.
    const auto downloading = [&]() -> test_httpengine::QueuedCall* {
        for (auto& [name, call] : calls)
            if (call.download && call.answeredMs < 0 && !m_server->requestsFor('/' + name).isEmpty())
                return &call;
        return nullptr;
    };
    // Before the clock moves on, the engine has what the server sent: an
    // answer on its way must not arrive seconds late on the engine's clock.
    const auto settled = [&] {
        // Sent, and nothing of the answer has come yet.
        if (!engine()->isIdle() && engine()->receivedBytes() == 0)
            return false;
        // An upload the server has had is answered at once, without the
        // clock: its whole answer first.
        for (const auto& [name, call] : calls)
            if (!call.download && call.caller && call.answeredMs < 0
                && !m_server->requestsFor('/' + name).isEmpty())
                return false;
        test_httpengine::QueuedCall* call = downloading();
        if (!call)
            return true;
        // The first piece comes with the head; once the whole body came,
        // the end follows without the clock.
        call->sentBytes = qMax(call->sentBytes, qMin<qint64>(bytesPerSecond, call->body.size()));
        return call->sentBytes < call->body.size() && engine()->receivedBytes() >= call->sentBytes;
    };
    const auto allAnswered = [&] {
        if (next < script.size())
            return false;
        for (const auto& [name, call] : calls)
            if (call.caller && call.answeredMs < 0)
                return false;
        return true;
    };

    // Until the download's own total time would be over, and the upload's.
    const qint64 untilMs = timing.downloadTotalMs + timing.totalMs;
    performDue();
    for (;;) {
        QVERIFY2(test_httpengine::waitUntil(settled), qPrintable(QString::number(clock.nowMs())));
        if (allAnswered())
            break;
        QVERIFY2(clock.nowMs() < untilMs, "the queue did not come to its end");
        clock.advance(1000);
        performDue();
        test_httpengine::QueuedCall* call = downloading();
        if (m_server->sendNextPieces() > 0 && call)
            call->sentBytes = qMin<qint64>(call->sentBytes + bytesPerSecond, call->body.size());
    }

    const int normalTotalMs = test_httpengine::normalTotalMs(timing);
    for (const QString& name : qAsConst(queued)) {
        const test_httpengine::QueuedCall& call = calls.at(name);
        const QString path = QLatin1Char('/') + name;
        const int sent = m_server->requestsFor(path).size();
        if (!call.download) {
            if (!call.caller) {
                QCOMPARE(sent, 0);
                continue;
            }
            const qint64 waitedMs = call.answeredMs - call.queuedMs;
            qInfo("%s was answered %lld ms after it was queued, on the engine's clock",
                  qPrintable(name), waitedMs);
            QCOMPARE(call.caller->errors.value(0), QNetworkReply::NoError);
            QCOMPARE(call.caller->bodies.value(0), QByteArray("stored"));
            QCOMPARE(sent, 1);
            // A poll gives up by its own limit; the engine bounds no wait of it.
            if (!call.background)
                QVERIFY2(waitedMs <= normalTotalMs, qPrintable(QString::number(waitedMs)));
            continue;
        }
        const QString target = home.filePath(name + ".bin");
        const QStringList expected = ends.filter(QRegularExpression('^' + name + ' ')).value(0).split(' ');
        QCOMPARE(call.caller->errors.size(), 1);
        if (expected.value(1) == QLatin1String("done")) {
            QCOMPARE(call.caller->errors.value(0), QNetworkReply::NoError);
            QCOMPARE(test_httpengine::readFile(target), call.body);
            QCOMPARE(sent, 1);
            continue;
        }
        QVERIFY2(expected.value(1) == QLatin1String("cut") || expected.value(1) == QLatin1String("skipped"),
                 qPrintable(name));
        QCOMPARE(call.caller->errors.value(0), QNetworkReply::OperationCanceledError);
        QCOMPARE(call.answeredMs, expected.value(2).toLongLong());
        QCOMPARE(sent, expected.value(1) == QLatin1String("cut") ? 1 : 0);
        const QString text = call.caller->errorTexts.value(0);
        QVERIFY2(text.contains("127.0.0.1") && text.contains("andere Anfragen")
                     && text.contains(QString::number(timing.yieldMs / 1000)),
                 qPrintable(text));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::errorPageInUnaskedCodingHasNoText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("coding");   // empty: none
    QTest::addColumn<QByteArray>("body");     // as sent
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QByteArray>("text");     // what the receiver reads

    const QByteArray page = "<html><body>Spiel 7 nicht gefunden</body></html>";
    const QByteArray gzip = testsupport::compressed(page, 15 + 16);
    QTest::newRow("not found, plain")
        << 404 << QByteArray() << page << QNetworkReply::ContentNotFoundError << page;
    QTest::newRow("not found, gzip")
        << 404 << QByteArray("gzip") << gzip << QNetworkReply::ContentNotFoundError << page;
    // Bytes of a coding nobody here reads are no text; the error stays.
    QTest::newRow("not found, br")
        << 404 << QByteArray("br") << gzip << QNetworkReply::ContentNotFoundError << QByteArray();
    QTest::newRow("PIN refused, br")
        << 401 << QByteArray("br") << gzip << QNetworkReply::AuthenticationRequiredError
        << QByteArray();
}

// A server's error page may say why; the receiver reads it as text with
// the server's error, but never the bytes of a coding the engine did not
// ask for.
void TestHttpEngine::errorPageInUnaskedCodingHasNoText()
{
    QFETCH(int, status);
    QFETCH(QByteArray, coding);
    QFETCH(QByteArray, body);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QByteArray, text);

    LoopbackAnswer answer = LoopbackAnswer::withStatus(status, body);
    if (!coding.isEmpty())
        answer.headers.append({ "Content-Encoding", coding });
    m_server->setAnswer("/games/7", answer);
    Caller caller;
    engine()->get(m_server->url("/games/7"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), error);
    QCOMPARE(caller.bodies.value(0), text);
}

std::unique_ptr<LoopbackHttpServer> TestHttpEngine::trustedTlsServer()
{
    auto server = std::make_unique<LoopbackHttpServer>();
    server->useTls(m_serverCertificate.certificate, m_serverCertificate.key);
    if (!server->start())
        return nullptr;
    qputenv(HttpEngine::trustedCaVariable, m_serverCertificate.certificateFile.toLocal8Bit());
    return server;
}

void TestHttpEngine::proxiesAsTheUserSetsThem_data()
{
    QTest::addColumn<QStringList>("variables");  // name=value; %proxy%: the proxy's address
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("asked");       // the credentials the proxy asks for
    QTest::addColumn<QByteArray>("given");       // those in its address
    QTest::addColumn<QByteArray>("line");        // the last the proxy got; empty: none
    QTest::addColumn<int>("lines");
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    const QByteArray get = "GET %url% HTTP/1.1";
    const QByteArray connect = "CONNECT %hostport% HTTP/1.1";
    const auto none = QNetworkReply::NoError;
    // Plain http as an absolute GET: the proxy allows tunnels to the
    // https port only.
    QTest::newRow("http through http_proxy") << QStringList { "http_proxy=%proxy%" } << false
                                             << QByteArray() << QByteArray() << get << 1 << none;
    QTest::newRow("https through https_proxy") << QStringList { "https_proxy=%proxy%" } << true
                                               << QByteArray() << QByteArray() << connect << 1 << none;
    QTest::newRow("http through all_proxy") << QStringList { "all_proxy=%proxy%" } << false
                                            << QByteArray() << QByteArray() << get << 1 << none;
    QTest::newRow("https through all_proxy") << QStringList { "all_proxy=%proxy%" } << true
                                             << QByteArray() << QByteArray() << connect << 1 << none;
    QTest::newRow("http_proxy is not for https") << QStringList { "http_proxy=%proxy%" } << true
                                                 << QByteArray() << QByteArray() << QByteArray() << 0 << none;
    const QStringList bypassed { "http_proxy=%proxy%", "https_proxy=%proxy%", "no_proxy=127.0.0.1" };
    QTest::newRow("no_proxy bypasses it, http") << bypassed << false << QByteArray() << QByteArray()
                                                << QByteArray() << 0 << none;
    QTest::newRow("no_proxy bypasses it, https") << bypassed << true << QByteArray() << QByteArray()
                                                 << QByteArray() << 0 << none;
    // Asked, then answered with the credentials of the proxy's address.
    const QByteArray credentials = "office:Pr0xy-7";
    QTest::newRow("proxy asks for credentials, http")
        << QStringList { "http_proxy=%proxy%" } << false << credentials << credentials << get << 2 << none;
    QTest::newRow("proxy asks for credentials, https")
        << QStringList { "https_proxy=%proxy%" } << true << credentials << credentials << connect << 2 << none;
    QTest::newRow("proxy asks for credentials, none given")
        << QStringList { "http_proxy=%proxy%" } << false << credentials << QByteArray() << get
        << HttpEngine::maxAttempts << QNetworkReply::ProxyAuthenticationRequiredError;
    QTest::newRow("proxy asks for credentials, wrong ones given")
        << QStringList { "https_proxy=%proxy%" } << true << credentials << QByteArray("office:guess")
        << connect << 2 * HttpEngine::maxAttempts << QNetworkReply::ProxyAuthenticationRequiredError;
}

// The proxies of the environment as a user sets them: plain http through
// the proxy as an absolute GET (an office proxy allows tunnels to the
// https port only), https through a tunnel, proxy credentials from the
// proxy's address and never in the log.
void TestHttpEngine::proxiesAsTheUserSetsThem()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, tls);
    QFETCH(QByteArray, asked);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    QFETCH(QNetworkReply::NetworkError, error);

    // No silence here: a slow turn of a loaded machine must not make a
    // second attempt.
    test_httpengine::allowSlowTurns();
    std::unique_ptr<LoopbackHttpServer> tlsServer = trustedTlsServer();
    QVERIFY(tlsServer);
    LoopbackHttpServer& server = tls ? *tlsServer : *m_server;
    server.setAnswer("/page", LoopbackAnswer::ok("through"));
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    proxy.tunnelPort = tlsServer->serverPort();
    proxy.credentials = asked;
    for (const QString& variable : variables)
        qputenv(variable.section('=', 0, 0).toLatin1().constData(),
                variable.section('=', 1).toLatin1().replace("%proxy%", proxy.address(given)));

    Caller caller;
    {
        LogCapture capture;
        engine()->get(server.url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
        QCOMPARE(answerOf(caller), error);
        QVERIFY(!capture.contains("Pr0xy"));
    }
    QVERIFY2(!caller.errorTexts.value(0).contains("Pr0xy"), qPrintable(caller.errorTexts.value(0)));
    if (error == QNetworkReply::NoError) {
        QCOMPARE(caller.bodies.value(0), QByteArray("through"));
        QCOMPARE(server.requestsFor("/page").size(), 1);
    } else {
        QVERIFY(server.requests().isEmpty());
    }
    QCOMPARE(proxy.requestLines.size(), lines);
    if (lines > 0) {
        const QUrl url = server.url("/page");
        const QByteArray expected =
            QByteArray(line)
                .replace("%url%", url.toEncoded())
                .replace("%hostport%", "127.0.0.1:" + QByteArray::number(server.serverPort()));
        QCOMPARE(proxy.requestLines.last(), expected);
    }
}

void TestHttpEngine::proxyTroubleNamesTheProxy_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("given");  // credentials in the proxy's address
    QTest::addColumn<bool>("down");         // nothing listens at the proxy's address
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QString>("says");

    const auto asked = QNetworkReply::ProxyAuthenticationRequiredError;
    QTest::newRow("wrong password, http") << false << QByteArray("office:guess") << false << asked << "abgelehnt";
    QTest::newRow("wrong password, https") << true << QByteArray("office:guess") << false << asked << "abgelehnt";
    QTest::newRow("no credentials, http") << false << QByteArray() << false << asked << "verlangt eine Anmeldung";
    QTest::newRow("no credentials, https") << true << QByteArray() << false << asked << "verlangt eine Anmeldung";
    QTest::newRow("proxy down, http") << false << QByteArray() << true
                                      << QNetworkReply::ProxyConnectionRefusedError << "Keine Verbindung zum Proxy";
    QTest::newRow("proxy down, https") << true << QByteArray("office:guess") << true
                                       << QNetworkReply::ProxyConnectionRefusedError << "Keine Verbindung zum Proxy";
}

// What goes wrong at the proxy is told as the proxy's, naming it (never
// its credentials): a refused password, none given, a proxy that is down.
// The credentials never reach the log.
void TestHttpEngine::proxyTroubleNamesTheProxy()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, given);
    QFETCH(bool, down);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QString, says);

    std::unique_ptr<LoopbackHttpServer> tlsServer = trustedTlsServer();
    QVERIFY(tlsServer);
    LoopbackHttpServer& server = tls ? *tlsServer : *m_server;
    server.setAnswer("/page", LoopbackAnswer::ok("through"));
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    proxy.tunnelPort = tlsServer->serverPort();
    proxy.credentials = "office:Pr0xy-7";
    const QByteArray address = proxy.address(given);
    const QString shown = QStringLiteral("127.0.0.1:%1").arg(proxy.serverPort());
    if (down)
        proxy.close();
    qputenv(tls ? "https_proxy" : "http_proxy", address);

    Caller caller;
    {
        LogCapture capture;
        engine()->get(server.url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
        QCOMPARE(answerOf(caller), error);
        for (const QByteArray& secret : { QByteArray("guess"), QByteArray("office:guess").toBase64() })
            QVERIFY2(!capture.contains(QString::fromLatin1(secret)),
                     qPrintable(capture.containing(QString::fromLatin1(secret)).join('\n')));
    }
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("Proxy") && text.contains(shown) && text.contains(says), qPrintable(text));
    QVERIFY2(!text.contains("guess") && !text.contains("office"), qPrintable(text));
    QVERIFY(server.requests().isEmpty());
}

void TestHttpEngine::proxyEndingTheTunnelIsNamed_data()
{
    using Tunnel = testsupport::LoopbackProxy::Tunnel;
    QTest::addColumn<Tunnel>("tunnel");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QString>("says");

    QTest::newRow("refused (502)") << Tunnel::Refuse << QNetworkReply::ProxyConnectionRefusedError
                                   << "hat die Verbindung zu 127.0.0.1 abgelehnt (Antwort 502)";
    QTest::newRow("closed after reading the CONNECT")
        << Tunnel::Close << QNetworkReply::ProxyConnectionClosedError
        << "hat die Verbindung beendet, bevor er den Tunnel zu 127.0.0.1 geöffnet hat";
}

// A proxy that refuses the tunnel, or ends the connection once it read the
// request for it, is named with its address and what to do; the server,
// which got nothing, is not said to have broken off.
void TestHttpEngine::proxyEndingTheTunnelIsNamed()
{
    using Tunnel = testsupport::LoopbackProxy::Tunnel;
    QFETCH(Tunnel, tunnel);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QString, says);

    std::unique_ptr<LoopbackHttpServer> server = trustedTlsServer();
    QVERIFY(server);
    server->setAnswer("/page", LoopbackAnswer::ok("through"));
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    proxy.tunnelPort = server->serverPort();
    for (int attempt = 0; attempt < HttpEngine::maxAttempts; ++attempt)
        proxy.tunnelScript.append(tunnel);
    qputenv("https_proxy", proxy.address());

    Caller caller;
    engine()->get(server->url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), error);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.startsWith(QStringLiteral("Der Proxy %1 ").arg(QString::fromLatin1(proxy.address())))
                 && text.contains(says) && text.contains("Proxy-Einstellungen"),
             qPrintable(text));
    QVERIFY2(!text.contains("ohne vollständig zu antworten"), qPrintable(text));
    QVERIFY(server->requests().isEmpty());
    QCOMPARE(proxy.requestLines.size(), HttpEngine::maxAttempts);
}

// A challenge after a redirect comes from the redirect's target: its
// text names that address, not the first one.
void TestHttpEngine::challengeNamesTheHostThatAsked()
{
    LoopbackHttpServer asking;
    QVERIFY(asking.start());
    LoopbackAnswer challenge = LoopbackAnswer::withStatus(401, "who are you?");
    challenge.headers.append({ QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"results\"") });
    asking.setAnswer("/private", challenge);
    LoopbackAnswer moved = LoopbackAnswer::withStatus(302, "moved");
    moved.headers.append({ QByteArray("Location"), asking.url("/private").toEncoded() });
    m_server->setAnswer("/old", moved);
    Caller caller;
    engine()->get(m_server->url("/old"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::AuthenticationRequiredError);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains(QStringLiteral("127.0.0.1:%1").arg(asking.serverPort())), qPrintable(text));
}

// A cookie the server sets comes back with the next request of the run.
void TestHttpEngine::cookieIsSentBack()
{
    LoopbackAnswer login = LoopbackAnswer::ok("welcome");
    login.headers.append({ QByteArray("Set-Cookie"), QByteArray("sid=abc; Path=/") });
    m_server->setAnswer("/login", login);
    m_server->setAnswer("/results", LoopbackAnswer::ok("results"));
    Caller caller;
    engine()->get(m_server->url("/login"), &caller, SLOT(onReply(QNetworkReply *)));
    engine()->get(m_server->url("/results"), &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(test_httpengine::waitUntil([&] { return caller.errors.size() == 2; }));
    QCOMPARE(caller.errors, (QList<QNetworkReply::NetworkError> { QNetworkReply::NoError, QNetworkReply::NoError }));
    QVERIFY(m_server->requestsFor("/login").value(0).header("Cookie").isEmpty());
    QCOMPARE(m_server->requestsFor("/results").value(0).header("Cookie"), QByteArray("sid=abc"));
    // The cookies of the run go with the engine: the next case starts without.
    engine()->quit();
}

void TestHttpEngine::credentialsOfTheAddressAnswerTheChallenge_data()
{
    QTest::addColumn<QByteArray>("password");  // in the address
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    QTest::newRow("the right ones") << QByteArray("T0rwart-7") << QNetworkReply::NoError;
    QTest::newRow("wrong ones") << QByteArray("T0rwart-8") << QNetworkReply::AuthenticationRequiredError;
}

// The credentials of an address answer the server's challenge; they never
// show in a message or the log.
void TestHttpEngine::credentialsOfTheAddressAnswerTheChallenge()
{
    QFETCH(QByteArray, password);
    QFETCH(QNetworkReply::NetworkError, error);

    LoopbackAnswer challenge = LoopbackAnswer::withStatus(401, "who are you?");
    challenge.headers.append({ QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"results\"") });
    const QByteArray expected = "Basic " + QByteArray("coach:T0rwart-7").toBase64();
    m_server->onRequest = [this, challenge, expected](const LoopbackRequest& request) {
        m_server->setAnswer("/private", request.header("Authorization") == expected
                                            ? LoopbackAnswer::ok("the page")
                                            : challenge);
    };
    QUrl url = m_server->url("/private");
    url.setUserName(QStringLiteral("coach"));
    url.setPassword(QString::fromLatin1(password));
    Caller caller;
    {
        LogCapture capture;
        engine()->get(url, &caller, SLOT(onReply(QNetworkReply *)));
        QCOMPARE(answerOf(caller), error);
        QVERIFY2(!capture.contains("T0rwart"), qPrintable(capture.containing("T0rwart").join('\n')));
    }
    QVERIFY2(!caller.errorTexts.value(0).contains("T0rwart"), qPrintable(caller.errorTexts.value(0)));
    const QList<LoopbackRequest> requests = m_server->requestsFor("/private");
    // Asked without, then answered.
    QVERIFY(requests.size() >= 2);
    QVERIFY(requests.at(0).header("Authorization").isEmpty());
    QCOMPARE(requests.at(1).header("Authorization"),
             "Basic " + ("coach:" + password).toBase64());
    if (error == QNetworkReply::NoError)
        QCOMPARE(caller.bodies.value(0), QByteArray("the page"));
}

void TestHttpEngine::redirectsFollowedOnlyWhereSafe_data()
{
    // "<server> <path> <status> [<location or body>]", the answers of each
    // path in turn; the first line's address is asked. %plain% and %tls%
    // stand for the two servers' addresses.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<QByteArray>("body");    // with success
    QTest::addColumn<QString>("pointsTo");  // in the text of a failure
    QTest::addColumn<int>("asked");          // requests of the first line's path

    const auto none = QNetworkReply::NoError;
    QStringList hops;
    for (int i = 0; i < 5; ++i)
        hops << "tls /hop 302 /hop";
    QTest::newRow("https to https followed")
        << QStringList { "tls /old 302 /new", "tls /new 200 moved" } << false << none
        << QByteArray("moved") << QString() << 1;
    QTest::newRow("five redirects followed") << hops + QStringList { "tls /hop 200 arrived" } << false
                                             << none << QByteArray("arrived") << QString() << 6;
    QTest::newRow("six redirects refused")
        << hops + QStringList { "tls /hop 302 /hop", "tls /hop 200 arrived" } << false
        << QNetworkReply::TooManyRedirectsError << QByteArray() << "%tls%/hop" << 6;
    QTest::newRow("a loop refused") << QStringList { "tls /loop 302 /loop" } << false
                                    << QNetworkReply::TooManyRedirectsError << QByteArray()
                                    << "%tls%/loop" << 6;
    QTest::newRow("https to http refused")
        << QStringList { "tls /old 302 %plain%/new", "plain /new 200 plain" } << false
        << QNetworkReply::InsecureRedirectError << QByteArray() << "%plain%/new" << 1;
    QTest::newRow("http to https followed")
        << QStringList { "plain /old 302 %tls%/new", "tls /new 200 secured" } << false << none
        << QByteArray("secured") << QString() << 1;
    QTest::newRow("http to another scheme refused")
        << QStringList { "plain /old 302 ftp://127.0.0.1/new" } << false
        << QNetworkReply::ProtocolUnknownError << QByteArray() << "ftp://127.0.0.1/new" << 1;
    QTest::newRow("download answered by 302")
        << QStringList { "plain /file 302 /real", "plain /real 200 the real file" } << true << none
        << QByteArray("the real file") << QString() << 1;
    QTest::newRow("download answered by 302 without a target")
        << QStringList { "plain /file 302" } << true << QNetworkReply::ProtocolUnknownError
        << QByteArray() << "302" << 1;
}

// A 3xx answer is never the page: followed (five times at most, from https
// only to https), or a failure naming where the server points, not tried
// again.
void TestHttpEngine::redirectsFollowedOnlyWhereSafe()
{
    QFETCH(QStringList, script);
    QFETCH(bool, download);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QByteArray, body);
    QFETCH(QString, pointsTo);
    QFETCH(int, asked);

    // As above: a retry after a slow turn would be asked once more.
    test_httpengine::allowSlowTurns();
    std::unique_ptr<LoopbackHttpServer> tlsServer = trustedTlsServer();
    QVERIFY(tlsServer);
    const auto base = [](const LoopbackHttpServer& server) {
        return server.url(QString()).toString(QUrl::StripTrailingSlash);
    };
    const auto filled = [&](QString text) {
        return text.replace("%plain%", base(*m_server)).replace("%tls%", base(*tlsServer));
    };
    std::map<std::pair<LoopbackHttpServer*, QString>, QList<LoopbackAnswer>> answers;
    for (const QString& line : script) {
        const QStringList fields = filled(line).split(' ');
        const QByteArray rest = filled(line).section(' ', 3).toUtf8();
        LoopbackHttpServer* server = fields.value(0) == "tls" ? tlsServer.get() : m_server.get();
        const int status = fields.value(2).toInt();
        LoopbackAnswer answer = LoopbackAnswer::withStatus(status, rest);
        if (status != 200) {
            answer.body = "redirect pg!";
            if (!rest.isEmpty())
                answer.headers.append({ QByteArray("Location"), rest });
        }
        answers[{ server, fields.value(1) }] << answer;
    }
    for (const auto& [where, list] : answers)
        where.first->setAnswers(where.second, list);
    const QStringList first = script.value(0).split(' ');
    LoopbackHttpServer& start = first.value(0) == "tls" ? *tlsServer : *m_server;
    const QString target = download ? QDir(testsupport::homePath()).filePath("redirected.bin") : QString();

    Caller caller;
    engine()->get(start.url(first.value(1)), target, &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), error);
    QCOMPARE(start.requestsFor(first.value(1)).size(), asked);
    if (error == QNetworkReply::NoError) {
        QCOMPARE(download ? test_httpengine::readFile(target) : caller.bodies.value(0), body);
        return;
    }
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(filled(pointsTo)), qPrintable(text));
    if (error == QNetworkReply::InsecureRedirectError)
        QVERIFY(m_server->requests().isEmpty());
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::secretsFollowNoRedirect_data()
{
    QTest::addColumn<QString>("kind");  // "upload", "form" or "empty upload"
    QTest::addColumn<int>("status");

    for (const int status : { 301, 302, 303, 307, 308 })
        QTest::newRow(qPrintable(QStringLiteral("upload with the PIN, %1").arg(status))) << "upload" << status;
    QTest::newRow("form, 307") << "form" << 307;
    QTest::newRow("form, 303") << "form" << 303;
    QTest::newRow("upload without a body, 302") << "empty upload" << 302;
}

// What the service must not see elsewhere stays with it: a request with a
// body or the PIN follows no redirect, whatever its status; the failure
// names where the server points, nothing reaches that host, and it is not
// tried again.
void TestHttpEngine::secretsFollowNoRedirect()
{
    QFETCH(QString, kind);
    QFETCH(int, status);

    LoopbackHttpServer elsewhere;
    QVERIFY(elsewhere.start());
    elsewhere.setAnswer("/games/7", LoopbackAnswer::ok("{}", "application/json"));
    LoopbackAnswer moved = LoopbackAnswer::withStatus(status, "moved");
    moved.headers.append({ QByteArray("Location"), elsewhere.url("/games/7").toEncoded() });
    m_server->setAnswer("/games/7", moved);

    QNetworkRequest request(m_server->url("/games/7"));
    request.setRawHeader("x-pin", "4711");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    Caller caller;
    QSignalSpy unaddressed(engine(), &HttpEngine::finished);
    if (kind == "upload")
        engine()->put(request, "{\"goalsA\":3}", &caller, SLOT(onReply(QNetworkReply *)));
    else if (kind == "form")
        engine()->post(m_server->url("/games/7"), QByteArray("goalsA=3"));
    else
        engine()->put(request, QByteArray(), &caller, SLOT(onReply(QNetworkReply *)));
    if (kind == "form") {
        QVERIFY(test_httpengine::waitUntil([&] { return engine()->isIdle(); }));
    } else {
        QCOMPARE(answerOf(caller), QNetworkReply::ProtocolUnknownError);
        const QString text = caller.errorTexts.value(0);
        QVERIFY2(text.contains(elsewhere.url("/games/7").toString()), qPrintable(text));
    }
    QVERIFY(elsewhere.requests().isEmpty());
    QCOMPARE(m_server->requestsFor("/games/7").size(), 1);
}

void TestHttpEngine::redirectTargetPassesTheCallersRule_data()
{
    QTest::addColumn<bool>("sameServer");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("hops");  // the last one goes to the target

    for (const int status : { 301, 302, 307, 308 }) {
        QTest::newRow(qPrintable(QStringLiteral("to another host, %1").arg(status))) << false << status << 1;
        QTest::newRow(qPrintable(QStringLiteral("on its own host, %1").arg(status))) << true << status << 1;
    }
    // The first hop stays on the host; the second is held to the rule too.
    QTest::newRow("second hop to another host") << false << 302 << 2;
    QTest::newRow("second hop on its own host") << true << 302 << 2;
}

// Every address a request goes to, the first and each redirect's target,
// passes the caller's rule: a target it refuses gets nothing.
void TestHttpEngine::redirectTargetPassesTheCallersRule()
{
    QFETCH(bool, sameServer);
    QFETCH(int, status);
    QFETCH(int, hops);

    LoopbackHttpServer elsewhere;
    QVERIFY(elsewhere.start());
    LoopbackHttpServer& target = sameServer ? *m_server : elsewhere;
    target.setAnswer("/new", LoopbackAnswer::ok("arrived"));
    LoopbackAnswer moved = LoopbackAnswer::withStatus(status, "moved");
    moved.headers.append({ QByteArray("Location"), target.url("/new").toEncoded() });
    m_server->setAnswer(hops == 2 ? "/mid" : "/old", moved);
    if (hops == 2) {
        LoopbackAnswer first = LoopbackAnswer::withStatus(status, "moved");
        first.headers.append({ QByteArray("Location"), QByteArray("/mid") });
        m_server->setAnswer("/old", first);
    }

    const quint16 port = m_server->serverPort();
    QNetworkRequest request(m_server->url("/old"));
    HttpEngine::setAddressRule(request, [port](const QUrl& url) { return url.port() == port; });
    Caller caller;
    engine()->get(request, &caller, SLOT(onReply(QNetworkReply *)));
    if (sameServer) {
        QCOMPARE(answerOf(caller), QNetworkReply::NoError);
        QCOMPARE(caller.bodies.value(0), QByteArray("arrived"));
        return;
    }
    QCOMPARE(answerOf(caller), QNetworkReply::ProtocolUnknownError);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains(elsewhere.url("/new").toString()), qPrintable(text));
    QVERIFY(elsewhere.requests().isEmpty());
    QCOMPARE(m_server->requestsFor("/old").size(), 1);
    QCOMPARE(m_server->requestsFor("/mid").size(), hops - 1);
    // The first address passes the rule too.
    Caller refused;
    QNetworkRequest other(elsewhere.url("/new"));
    HttpEngine::setAddressRule(other, [port](const QUrl& url) { return url.port() == port; });
    engine()->get(other, &refused, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(refused), QNetworkReply::ProtocolUnknownError);
    QVERIFY(elsewhere.requests().isEmpty());
}

void TestHttpEngine::httpsAnswerEndsWithItsAlert_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("alert");

    for (const bool download : { false, true }) {
        const QByteArray kind = download ? "download, " : "in memory, ";
        QTest::newRow((kind + "closed with the alert").constData()) << download << true;
        QTest::newRow((kind + "TCP close without the alert").constData()) << download << false;
    }
}

// An https answer framed by the connection's end is whole only with the
// server's closure alert: a plain TCP close may be anyone's on the path.
void TestHttpEngine::httpsAnswerEndsWithItsAlert()
{
    QFETCH(bool, download);
    QFETCH(bool, alert);

    // No silence here: a loaded machine's slow handshake is no failure.
    test_httpengine::allowSlowTurns();
    std::unique_ptr<LoopbackHttpServer> server = trustedTlsServer();
    QVERIFY(server);
    const QByteArray page = test_httpengine::pageBody();
    LoopbackAnswer answer = LoopbackAnswer::ok(page);
    answer.announceLength = false;
    answer.endWithoutAlert = !alert;
    server->setAnswer("/results", answer);
    const QString target = download ? QDir(testsupport::homePath()).filePath("closed.html") : QString();
    Caller caller;
    engine()->get(server->url("/results"), target, &caller, SLOT(onReply(QNetworkReply *)));
    if (alert) {
        QCOMPARE(answerOf(caller), QNetworkReply::NoError);
        QCOMPARE(download ? test_httpengine::readFile(target) : caller.bodies.value(0), page);
        return;
    }
    QCOMPARE(answerOf(caller), QNetworkReply::RemoteHostClosedError);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(QString::fromUtf8("unvollständig")),
             qPrintable(text));
    QCOMPARE(server->requestsFor("/results").size(), HttpEngine::maxAttempts);
    if (download) {
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
    }
}

void TestHttpEngine::chunkSizeWithLeadingZeros_data()
{
    QTest::addColumn<QByteArray>("chunks");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("16 digits") << QByteArray("0000000000000005\r\nhello\r\n0\r\n\r\n") << QByteArray("hello");
    QTest::newRow("16 digits, the last chunk too")
        << QByteArray("000000000000000A\r\n0123456789\r\n0000000000000000\r\n\r\n")
        << QByteArray("0123456789");
}

// RFC 9112 allows a chunk size of any number of digits.
void TestHttpEngine::chunkSizeWithLeadingZeros()
{
    QFETCH(QByteArray, chunks);
    QFETCH(QByteArray, body);

    m_server->setAnswer("/chunks", test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n", chunks));
    Caller caller;
    engine()->get(m_server->url("/chunks"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QCOMPARE(caller.bodies.value(0), body);
}

// A chunk size that is no number: a broken chunking, said so.
void TestHttpEngine::badChunkIsToldAsSuch()
{
    m_server->setAnswer("/chunks", test_httpengine::rawAnswer("Transfer-Encoding: chunked\r\n",
                                                              "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n"));
    Caller caller;
    engine()->get(m_server->url("/chunks"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::ProtocolFailure);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains(QString::fromUtf8("Stückelung")), qPrintable(text));
}

void TestHttpEngine::leftoverBytesBreakNoLaterRequest_data()
{
    QTest::addColumn<bool>("apart");  // the extra bytes come after the answer, not with it
    QTest::addColumn<bool>("upload");  // the second request

    for (const bool apart : { false, true })
        for (const bool upload : { false, true })
            QTest::newRow(qPrintable(QStringLiteral("extra bytes %1, then %2")
                                         .arg(apart ? "after the answer" : "with the answer",
                                              upload ? "an upload" : "a read")))
                << apart << upload;
}

// Bytes a server sends beyond its answer's length belong to no answer: the
// answer is delivered, and the next request on that connection (which
// would read them as its answer's start) is delivered too.
void TestHttpEngine::leftoverBytesBreakNoLaterRequest()
{
    QFETCH(bool, apart);
    QFETCH(bool, upload);

    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    LoopbackAnswer extra = LoopbackAnswer::rawBytes(answer + "xyz");
    if (apart) {
        extra.chunkSize = answer.size();
        extra.paced = true;
    }
    m_server->setAnswer("/first", extra);
    m_server->setAnswer("/second", LoopbackAnswer::ok("second"));
    Caller caller;
    engine()->get(m_server->url("/first"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QCOMPARE(caller.bodies.value(0), QByteArray("hello"));
    QVERIFY(test_httpengine::waitUntil([&] { return engine()->isIdle(); }));
    // The extra bytes wait on the kept connection.
    if (apart)
        QCOMPARE(m_server->sendNextPieces(), 1);
    QVERIFY(test_httpengine::waitUntil([&] { return m_server->unsentBytes() == 0; }));
    if (upload) {
        QNetworkRequest request(m_server->url("/second"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        engine()->put(request, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    } else {
        engine()->get(m_server->url("/second"), &caller, SLOT(onReply(QNetworkReply *)));
    }
    QVERIFY(test_httpengine::waitUntil([&] { return caller.errors.size() == 2; }));
    QVERIFY2(caller.errors.value(1) == QNetworkReply::NoError, qPrintable(caller.errorTexts.value(1)));
    QCOMPARE(caller.bodies.value(1), QByteArray("second"));
}

void TestHttpEngine::strayAnswerIsNeverTaken_data()
{
    QTest::addColumn<bool>("upload");  // the request after the stray answer

    QTest::newRow("an upload with the PIN") << true;
    QTest::newRow("a read") << false;
}

// A whole answer nobody asked for, sent on a kept connection after the
// answer that was asked for, is nobody's: the next request gets what the
// server answers it (here a refusal), never the stray one.
void TestHttpEngine::strayAnswerIsNeverTaken()
{
    QFETCH(bool, upload);

    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    LoopbackAnswer doubled =
        LoopbackAnswer::rawBytes(answer + "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nstray!");
    doubled.chunkSize = answer.size();
    doubled.paced = true;
    m_server->setAnswer("/matchday", doubled);
    m_server->setAnswer("/result", LoopbackAnswer::withStatus(403, "wrong pin"));
    Caller caller;
    engine()->get(m_server->url("/matchday"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QCOMPARE(caller.bodies.value(0), QByteArray("hello"));
    QVERIFY(test_httpengine::waitUntil([&] { return engine()->isIdle(); }));
    // The stray answer, once the asked one is done.
    LogCapture capture;
    QCOMPARE(m_server->sendNextPieces(), 1);
    QVERIFY(test_httpengine::waitUntil([&] { return m_server->unsentBytes() == 0; }));

    if (upload) {
        QNetworkRequest request(m_server->url("/result"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("x-pin", "1234");
        engine()->put(request, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    } else {
        engine()->get(m_server->url("/result"), &caller, SLOT(onReply(QNetworkReply *)));
    }
    QVERIFY(test_httpengine::waitUntil([&] { return caller.errors.size() == 2; }));
    QVERIFY2(caller.errors.value(1) == QNetworkReply::ContentAccessDenied,
             qPrintable(QStringLiteral("%1: %2").arg(caller.errors.value(1)).arg(caller.errorTexts.value(1))));
    QVERIFY(!caller.bodies.value(1).contains("stray"));
    // The log says what the kept connection held: plain bytes, no TLS.
    const QStringList drained = capture.containing("a kept connection received");
    QCOMPARE(drained.size(), 1);
    QVERIFY2(drained.first().contains("bytes nobody asked for (not TLS records"),
             qPrintable(drained.first()));
    // A refusal ends the request: the next attempt would meet the same.
    QCOMPARE(m_server->requestsFor("/result").size(), 1);
}

// What carries a result or the PIN goes on a connection of its own, opened
// for it: it can read no answer sent before it was asked. The reads keep
// sharing theirs.
void TestHttpEngine::uploadHasAConnectionOfItsOwn()
{
    m_server->setAnswer("/matchday", LoopbackAnswer::ok("day"));
    m_server->setAnswer("/result", LoopbackAnswer::ok("taken"));
    Caller caller;
    const auto answered = [&](int count) {
        return test_httpengine::waitUntil([&] { return caller.errors.size() == count && engine()->isIdle(); });
    };
    engine()->get(m_server->url("/matchday"), &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(answered(1));
    QCOMPARE(m_server->connections(), 1);
    QNetworkRequest upload(m_server->url("/result"));
    upload.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    engine()->put(upload, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(answered(2));
    QCOMPARE(m_server->connections(), 2);
    QNetworkRequest pinned(m_server->url("/result"));
    pinned.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    pinned.setRawHeader("x-pin", "1234");
    engine()->put(pinned, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(answered(3));
    QCOMPARE(m_server->connections(), 3);
    engine()->get(m_server->url("/matchday"), &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(answered(4));
    QCOMPARE(m_server->connections(), 3);
    QCOMPARE(caller.errors, QList<QNetworkReply::NetworkError>({ QNetworkReply::NoError, QNetworkReply::NoError,
                                                                 QNetworkReply::NoError, QNetworkReply::NoError }));
}

// A request answered on a kept connection with bytes that are no answer
// (left there before it was asked) is sent once more by the wire, on a
// fresh connection, and the log says so: the service may get it twice.
void TestHttpEngine::wireResendIsLogged()
{
    m_server->setAnswer("/first", LoopbackAnswer::ok("first"));
    m_server->setAnswers("/second", { LoopbackAnswer::rawBytes("left over\r\n\r\n"), LoopbackAnswer::ok("second") });
    Caller caller;
    engine()->get(m_server->url("/first"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QVERIFY(test_httpengine::waitUntil([&] { return engine()->isIdle(); }));
    LogCapture capture;
    engine()->get(m_server->url("/second"), &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(test_httpengine::waitUntil([&] { return caller.errors.size() == 2; }));
    QVERIFY2(caller.errors.value(1) == QNetworkReply::NoError, qPrintable(caller.errorTexts.value(1)));
    QCOMPARE(caller.bodies.value(1), QByteArray("second"));
    QCOMPARE(m_server->requestsFor("/second").size(), 2);
    QCOMPARE(m_server->connections(), 2);
    const QStringList resent = capture.containing("sent again on a fresh connection");
    QCOMPARE(resent.size(), 1);
    QVERIFY2(resent.at(0).contains("127.0.0.1"), qPrintable(resent.at(0)));
}

void TestHttpEngine::proxySilenceNamesTheProxy_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("heldName");  // the proxy's name lookup never ends
    QTest::addColumn<QString>("says");

    for (const bool tls : { false, true }) {
        const QString kind = tls ? QStringLiteral("https, ") : QStringLiteral("http, ");
        QTest::newRow(qPrintable(kind + "proxy takes the connection and never answers"))
            << tls << false << "hat 2 Sekunden lang nichts gesendet";
        QTest::newRow(qPrintable(kind + "proxy name lookup never ends"))
            << tls << true << "wurde in 2 Sekunden nicht aufgel";
    }
}

// A proxy that keeps silent, or whose name is never found, is named as the
// one that waits, not the server behind it.
void TestHttpEngine::proxySilenceNamesTheProxy()
{
    QFETCH(bool, tls);
    QFETCH(bool, heldName);
    QFETCH(QString, says);

    // Takes connections and reads what comes; answers nothing.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QByteArray heard;
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        // The server's child: gone with it.
        QTcpSocket* socket = silent.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&heard, socket] { heard += socket->readAll(); });
    });
    if (heldName)
        heldlookup::hold();
    const auto letGo = qScopeGuard([heldName] {
        if (heldName)
            heldlookup::release();
    });
    const QByteArray host = heldName ? QByteArray(heldlookup::name) : QByteArray("127.0.0.1");
    const QByteArray shown = host + ':' + QByteArray::number(silent.serverPort());
    qputenv(tls ? "https_proxy" : "http_proxy", "http://" + shown);
    std::unique_ptr<LoopbackHttpServer> tlsServer = trustedTlsServer();
    QVERIFY(tlsServer);
    LoopbackHttpServer& server = tls ? *tlsServer : *m_server;
    server.setAnswer("/page", LoopbackAnswer::ok("never"));

    ManualClock& clock = manualClock();
    const HttpEngine::Timing timing = HttpEngine::timing();
    Caller caller;
    engine()->get(server.url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
    for (int attempt = 1; attempt <= HttpEngine::maxAttempts; ++attempt) {
        if (heldName)
            QVERIFY(test_httpengine::waitUntil([&] { return heldlookup::started() >= attempt; }));
        else
            QVERIFY(test_httpengine::waitUntil([&] { return heard.count("\r\n\r\n") >= attempt; }));
        clock.advance(timing.timeoutMs);
        if (attempt == HttpEngine::maxAttempts)
            break;
        QVERIFY(test_httpengine::waitUntil([&] { return clock.hasTimerWithin(timing.retryDelayMs); }));
        clock.advance(timing.retryDelayMs);
    }
    QCOMPARE(answerOf(caller), QNetworkReply::OperationCanceledError);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("Proxy") && text.contains(QString::fromLatin1(shown)) && text.contains(says)
                 && text.contains("127.0.0.1"),
             qPrintable(text));
    QVERIFY(server.requests().isEmpty());
}

void TestHttpEngine::serverFaultInTheUsersLanguage_data()
{
    QTest::addColumn<QByteArray>("statusLine");
    QTest::newRow("500") << QByteArray("HTTP/1.1 500 Internal Server Error");
    QTest::newRow("502") << QByteArray("HTTP/1.1 502 Bad Gateway");
    QTest::newRow("503") << QByteArray("HTTP/1.1 503 Service Unavailable");
    QTest::newRow("599, the highest") << QByteArray("HTTP/1.1 599 Whatever Went Wrong");
}

// A server fault is told in the user's language with its code and what to
// do, not by the server's own phrase.
void TestHttpEngine::serverFaultInTheUsersLanguage()
{
    QFETCH(QByteArray, statusLine);
    m_server->setAnswer("/page", LoopbackAnswer::rawBytes(statusLine + "\r\nContent-Length: 0\r\n\r\n"));
    Caller caller;
    engine()->get(m_server->url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(answerOf(caller) != QNetworkReply::NoError);
    const QString text = caller.errorTexts.value(0);
    const QByteArray code = statusLine.mid(9, 3);
    const QString phrase = QString::fromLatin1(statusLine.mid(13));
    QVERIFY2(text.contains(QStringLiteral("127.0.0.1:%1").arg(m_server->serverPort()))
                 && text.contains(QStringLiteral("(HTTP-Status ") + QString::fromLatin1(code) + ')')
                 && text.contains(QStringLiteral("später noch einmal versuchen"))
                 && !text.contains(phrase),
             qPrintable(text));
}

void TestHttpEngine::directConnectionIsNeverTheProxys_data()
{
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<bool>("throughProxy");  // as the library decides

    QTest::newRow("the address") << QByteArray("127.0.0.1") << false;
    QTest::newRow("its network, /8") << QByteArray("127.0.0.0/8") << false;
    QTest::newRow("among names, /8") << QByteArray("localhost, 127.0.0.0/8") << false;
    QTest::newRow("the address, /32") << QByteArray("127.0.0.1/32") << false;
    QTest::newRow("a neighbour, /32") << QByteArray("127.0.0.2/32") << true;
    QTest::newRow("a neighbouring network, /31") << QByteArray("127.0.0.2/31") << true;
    // Prefixes that end inside a byte cover their own addresses.
    QTest::newRow("its network, /31") << QByteArray("127.0.0.0/31") << false;
    QTest::newRow("its network, /9") << QByteArray("127.0.0.0/9") << false;
    QTest::newRow("its network, /25") << QByteArray("127.0.0.0/25") << false;
    QTest::newRow("the upper half, /25") << QByteArray("127.0.0.128/25") << true;
    QTest::newRow("a neighbouring network, /9") << QByteArray("127.128.0.0/9") << true;
    QTest::newRow("another network") << QByteArray("10.0.0.0/8") << true;
    QTest::newRow("the address's tail") << QByteArray("0.0.1") << true;
    QTest::newRow("a name") << QByteArray("localhost") << true;
}

// Whether a request goes through the proxy is the library's decision
// (no_proxy with names, addresses and networks); a failure is told as the
// proxy's exactly when it went there.
void TestHttpEngine::directConnectionIsNeverTheProxys()
{
    QFETCH(QByteArray, noProxy);
    QFETCH(bool, throughProxy);

    LoopbackHttpServer server;
    QVERIFY(server.start());
    server.setAnswer("/page", LoopbackAnswer::ok("arrived"));
    auto proxy = std::make_unique<testsupport::LoopbackProxy>();
    QVERIFY(proxy->start());
    qputenv("http_proxy", proxy->address());
    qputenv("no_proxy", noProxy);

    Caller caller;
    engine()->get(server.url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QCOMPARE(proxy->requestLines.size(), throughProxy ? 1 : 0);

    // The same way again, with nothing listening at either end (and no
    // connection kept open by either).
    const QUrl address = server.url("/page");
    const QString shownProxy = QStringLiteral("127.0.0.1:%1").arg(proxy->serverPort());
    server.stop();
    proxy.reset();
    QVERIFY(test_httpengine::waitUntil([&] { return engine()->isIdle(); }));
    Caller refused;
    engine()->get(address, &refused, SLOT(onReply(QNetworkReply *)));
    const QNetworkReply::NetworkError error = answerOf(refused);
    const QString text = refused.errorTexts.value(0);
    QVERIFY2(error == (throughProxy ? QNetworkReply::ProxyConnectionRefusedError : QNetworkReply::ConnectionRefusedError),
             qPrintable(QStringLiteral("%1: %2").arg(error).arg(text)));
    QVERIFY2(text.contains("Proxy") == throughProxy && text.contains(shownProxy) == throughProxy,
             qPrintable(text));
}

void TestHttpEngine::http2FailuresHaveTheirReasons_data()
{
    using Server = test_httpengine::Http2Server;
    QTest::addColumn<QList<Server::Frame>>("answer");
    QTest::addColumn<QString>("says");  // empty: the answer is taken ("hello")

    const QByteArray ok = Server::field(":status", "200");
    const QByteArray five = Server::field("content-length", "5");
    const char endHeaders = Server::EndHeaders;
    const char endAll = Server::EndHeaders | Server::EndStream;
    QTest::newRow("a whole answer")
        << QList<Server::Frame> { { Server::Headers, endHeaders, ok + five }, { Server::Data, Server::EndStream, "hello" } }
        << QString();
    QTest::newRow("stream reset by the server")
        << QList<Server::Frame> { { Server::Headers, endHeaders, ok }, { Server::Data, 0, "hel" },
                                  { Server::Reset, 0, Server::resetCode(2) } }
        << QString::fromUtf8("hat die HTTP/2-Antwort abgebrochen (INTERNAL_ERROR)");
    // The library's HTTP/2 layer refuses these three alike, before any of
    // the answer reaches the wire: one reason naming them.
    const QString broken = QString::fromUtf8("verstößt gegen das Protokoll");
    QTest::newRow("length not met")
        << QList<Server::Frame> { { Server::Headers, endHeaders, ok + Server::field("content-length", "10") },
                                  { Server::Data, Server::EndStream, "hello" } }
        << broken;
    QTest::newRow("a field HTTP/2 forbids")
        << QList<Server::Frame> { { Server::Headers, endAll, ok + Server::field("connection", "close") } }
        << broken;
    QTest::newRow("101 in HTTP/2")
        << QList<Server::Frame> { { Server::Headers, endAll, Server::field(":status", "101") } }
        << broken;
}

// What goes wrong in an HTTP/2 answer is told by what it is, not as a
// broken head.
void TestHttpEngine::http2FailuresHaveTheirReasons()
{
    QFETCH(QList<test_httpengine::Http2Server::Frame>, answer);
    QFETCH(QString, says);

    // No silence here: a loaded machine's slow handshake is no failure.
    test_httpengine::allowSlowTurns();
    test_httpengine::Http2Server server(m_serverCertificate);
    QVERIFY(server.start());
    qputenv(HttpEngine::trustedCaVariable, m_serverCertificate.certificateFile.toLocal8Bit());
    server.answer = answer;
    Caller caller;
    engine()->get(server.url("/page"), &caller, SLOT(onReply(QNetworkReply *)));
    const QNetworkReply::NetworkError error = answerOf(caller);
    const QString text = caller.errorTexts.value(0);
    if (says.isEmpty()) {
        QVERIFY2(error == QNetworkReply::NoError, qPrintable(text));
        QCOMPARE(caller.bodies.value(0), QByteArray("hello"));
        return;
    }
    QCOMPARE(error, QNetworkReply::ProtocolFailure);
    QVERIFY(caller.bodies.value(0).isEmpty());
    QVERIFY2(text.contains("127.0.0.1") && text.contains(says) && !text.contains("Kopf"), qPrintable(text));
}

void TestHttpEngine::headIsBounded_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("refused");

    // A head of exactly the bound, its line ends counted, and one byte more;
    // the head of an interim answer counts towards it.
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Pad: ";
    const int padding = test_httpengine::headBound - start.size() - int(qstrlen("\r\n\r\n"));
    QTest::newRow("head at the bound") << start + QByteArray(padding, 'p') + "\r\n\r\nhello" << false;
    QTest::newRow("head one beyond") << start + QByteArray(padding + 1, 'p') + "\r\n\r\nhello" << true;
    const QByteArray interim = "HTTP/1.1 103 Early Hints\r\nLink: </style.css>\r\n\r\n";
    QTest::newRow("an interim answer before it")
        << interim + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello" << false;
    QTest::newRow("head one beyond with an interim answer")
        << interim + start + QByteArray(padding - interim.size() + 1, 'p') + "\r\n\r\nhello" << true;
}

// The head of an answer is held up to its bound, interim answers and all.
void TestHttpEngine::headIsBounded()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, refused);

    m_server->setAnswer("/head", LoopbackAnswer::rawBytes(raw));
    Caller caller;
    engine()->get(m_server->url("/head"), &caller, SLOT(onReply(QNetworkReply *)));
    if (!refused) {
        QCOMPARE(answerOf(caller), QNetworkReply::NoError);
        QCOMPARE(caller.bodies.value(0), QByteArray("hello"));
        return;
    }
    QCOMPARE(answerOf(caller), QNetworkReply::ProtocolFailure);
    QVERIFY(caller.bodies.value(0).isEmpty());
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.contains("127.0.0.1") && text.contains("Kopf"), qPrintable(text));
}

// Requests to one host reuse the connection: no new TLS handshake for each.
void TestHttpEngine::requestsToOneHostShareAConnection()
{
    std::unique_ptr<LoopbackHttpServer> server = trustedTlsServer();
    QVERIFY(server);
    server->setAnswer("/game", LoopbackAnswer::ok("{}", "application/json"));
    Caller caller;
    constexpr int count = 20;
    for (int i = 0; i < count; ++i)
        engine()->get(server->url(QStringLiteral("/game?n=%1").arg(i)), &caller,
                      SLOT(onReply(QNetworkReply *)));
    QVERIFY(test_httpengine::waitUntil([&] { return caller.errors.size() == count; }));
    QCOMPARE(caller.errors, QList<QNetworkReply::NetworkError>(QVector<QNetworkReply::NetworkError>(count, QNetworkReply::NoError).toList()));
    QCOMPARE(server->requestsFor("/game").size(), count);
    QCOMPARE(server->connections(), 1);
}

// Whatever SSLKEYLOGFILE says (set before the process's first connection),
// no TLS secret of the program is written anywhere: whoever had the file
// and a capture of the line would read the PIN.
void TestHttpEngine::noKeyLogOfTls()
{
    std::unique_ptr<LoopbackHttpServer> server = trustedTlsServer();
    QVERIFY(server);
    server->setAnswer("/games/7", LoopbackAnswer::ok("{}", "application/json"));
    QNetworkRequest request(server->url("/games/7"));
    request.setRawHeader("x-pin", "4711");
    Caller caller;
    engine()->put(request, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    QCOMPARE(answerOf(caller), QNetworkReply::NoError);
    QVERIFY(!qgetenv("SSLKEYLOGFILE").isEmpty());
    QCOMPARE(test_httpengine::readFile(test_httpengine::keyLogFile()), QByteArray());
}

// A name lookup that takes longer than the silence: each attempt ends
// after its time-out without waiting for its lookup (which goes on in the
// background), and the request ends after its attempts, within its whole
// time. The lookups are held until the test ends, so that an attempt that
// waited for one would be seen. The event loop's longest turn is printed;
// its goal (under 100 ms) is measured in bench/bench_httpengine.
void TestHttpEngine::slowLookupLeavesTheLoopFree()
{
    ManualClock& clock = manualClock();
    const HttpEngine::Timing timing = HttpEngine::timing();
    heldlookup::hold();
    const auto letGo = qScopeGuard([] { heldlookup::release(); });
    m_server->setAnswer("/page", LoopbackAnswer::ok("found"));
    QUrl url = m_server->url("/page");
    url.setHost(QString::fromLatin1(heldlookup::name));
    test_httpengine::TurnWatch turns;
    Caller caller;
    engine()->get(url, &caller, SLOT(onReply(QNetworkReply *)));
    for (int attempt = 1; attempt <= HttpEngine::maxAttempts; ++attempt) {
        QVERIFY(test_httpengine::waitUntil([&] { return heldlookup::started() >= attempt; }));
        clock.advance(timing.timeoutMs);
        // The attempt has ended; its lookup still runs.
        QCOMPARE(heldlookup::held(), attempt);
        if (attempt == HttpEngine::maxAttempts)
            break;
        QVERIFY(test_httpengine::waitUntil([&] { return clock.hasTimerWithin(timing.retryDelayMs); }));
        clock.advance(timing.retryDelayMs);
    }
    QCOMPARE(answerOf(caller), QNetworkReply::OperationCanceledError);
    const QString text = caller.errorTexts.value(0);
    // What never came about is named: the name, so nothing was sent.
    QVERIFY2(text.contains(QStringLiteral("Der Name des Servers %1 wurde in 2 Sekunden nicht aufgelöst")
                               .arg(heldlookup::name))
                 && text.contains("Die Anfrage wurde nicht gesendet."),
             qPrintable(text));
    QVERIFY(clock.nowMs() < timing.totalMs);
    QCOMPARE(heldlookup::outlasted(), 0);
    QVERIFY(m_server->requests().isEmpty());
    qInfo("longest turn of the event loop during the lookups: %lld ms (goal: under 100 ms)",
          turns.longestMs());
}

// Quit, with a lookup under way, does not wait for it.
void TestHttpEngine::quitDoesNotWaitForALookup()
{
    heldlookup::hold();
    const auto letGo = qScopeGuard([] { heldlookup::release(); });
    QUrl url = m_server->url("/page");
    url.setHost(QString::fromLatin1(heldlookup::name));
    Caller caller;
    engine()->get(url, &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(test_httpengine::waitUntil([] { return heldlookup::started() == 1; }));
    engine()->quit();
    QCOMPARE(heldlookup::held(), 1);
    QCOMPARE(heldlookup::outlasted(), 0);
    QVERIFY(caller.errors.isEmpty());
}

int main(int argc, char** argv) { return testsupport::runTest<TestHttpEngine>(argc, argv); }
#include "test_httpengine.moc"

void TestHttpEngine::requestNotStartedSpeaksOfItselfOnly_data()
{
    QTest::addColumn<LoopbackAnswer>("ahead");  // the answer to the request ahead
    QTest::addColumn<bool>("givenUp");          // it is cancelled between its attempts

    QTest::newRow("behind a request whose answer was lost") << LoopbackAnswer::drop() << false;
    QTest::newRow("behind a request that succeeded") << LoopbackAnswer::ok("ahead") << false;
    QTest::newRow("behind a request given up between its attempts after a lost answer")
        << LoopbackAnswer::drop() << true;
}

// An upload waiting behind another request, asked after that one ended and
// before its own first attempt (the pause after it), has not been sent:
// nothing of the request ahead of it speaks for it. Once sent, it goes
// through as its own.
void TestHttpEngine::requestNotStartedSpeaksOfItselfOnly()
{
    QFETCH(LoopbackAnswer, ahead);
    QFETCH(bool, givenUp);

    HttpEngine::Timing timing = test_httpengine::quickTiming();
    timing.retryDelayMs = 1000;
    timing.nextDelayMs = 100;
    HttpEngine::setTiming(timing);
    ManualClock& clock = manualClock();
    m_server->setAnswer("/ahead", ahead);
    m_server->setAnswer("/result", LoopbackAnswer::ok("taken"));
    Caller first;
    Caller upload;
    engine()->get(m_server->url("/ahead"), &first, SLOT(onReply(QNetworkReply *)));
    QNetworkRequest request(m_server->url("/result"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    engine()->put(request, "{\"goalsA\":2}", &upload, SLOT(onReply(QNetworkReply *)));
    const auto notSentYet = [&](const char* where) {
        const HttpEngine::Pending pending = engine()->pendingOf(&upload);
        QVERIFY2(pending.notSent && !pending.mayHaveArrived && !pending.heldAtProxy, where);
        QVERIFY2(pending.reason.contains(QStringLiteral("wurde nicht gesendet")), qPrintable(pending.reason));
        QVERIFY(m_server->requestsFor("/result").isEmpty());
    };
    notSentYet("queued");
    if (QTest::currentTestFailed())
        return;

    const bool lost = ahead.kind == LoopbackAnswer::Kind::Drop;
    for (int attempt = 1; lost; ++attempt) {
        QVERIFY(test_httpengine::waitUntil([&] { return m_server->requestsFor("/ahead").size() >= attempt; }));
        if (attempt == HttpEngine::maxAttempts)
            break;
        // Between its attempts, with its answer lost.
        QVERIFY(test_httpengine::waitUntil([&] { return engine()->pendingOf(&first).mayHaveArrived
                                                        && clock.hasTimerWithin(timing.retryDelayMs); }));
        if (givenUp) {
            engine()->cancel(&first);
            break;
        }
        clock.advance(timing.retryDelayMs);
    }
    if (!givenUp)
        QVERIFY(test_httpengine::waitUntil([&] { return !first.errors.isEmpty(); }));
    // The pause after it: the upload is the head, and no attempt of it has
    // begun.
    notSentYet("at the head before its first attempt");
    if (QTest::currentTestFailed())
        return;

    // The pause ends; the upload goes out and is answered on its own.
    clock.advance(timing.retryDelayMs);
    QVERIFY(test_httpengine::waitUntil([&] { return !upload.errors.isEmpty(); }));
    QCOMPARE(upload.errors, QList<QNetworkReply::NetworkError>({ QNetworkReply::NoError }));
    QCOMPARE(upload.bodies.value(0), QByteArray("taken"));
    QCOMPARE(m_server->requestsFor("/result").size(), 1);
}

// A TLS handshake that never completes inside a proxy's standing tunnel is
// told as the server's handshake, with the proxy named and what to do, not
// as the server's silence; the request never went out.
void TestHttpEngine::tlsSilenceInsideTheTunnelIsNamed()
{
    // Takes the connections through the tunnel, reads, answers nothing.
    QTcpServer mute;
    QVERIFY(mute.listen(QHostAddress::LocalHost));
    int heardOn = 0;
    connect(&mute, &QTcpServer::newConnection, &mute, [&] {
        QTcpSocket* socket = mute.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&heardOn, socket] {
            if (!socket->readAll().isEmpty() && !socket->property("heard").toBool()) {
                socket->setProperty("heard", true);
                ++heardOn;
            }
        });
    });
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    proxy.tunnelPort = mute.serverPort();
    qputenv("https_proxy", proxy.address());
    const QString shownProxy = QStringLiteral("127.0.0.1:%1").arg(proxy.serverPort());

    ManualClock& clock = manualClock();
    const HttpEngine::Timing timing = HttpEngine::timing();
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/result").arg(mute.serverPort())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    Caller caller;
    engine()->put(request, "{}", &caller, SLOT(onReply(QNetworkReply *)));
    for (int attempt = 1; attempt <= HttpEngine::maxAttempts; ++attempt) {
        // The client's first handshake message came through the tunnel.
        QVERIFY(test_httpengine::waitUntil([&] { return heardOn >= attempt; }));
        if (attempt == 1) {
            const HttpEngine::Pending pending = engine()->pendingOf(&caller);
            QVERIFY2(pending.reason.startsWith(QStringLiteral("Die sichere Verbindung (TLS) zu 127.0.0.1"))
                         && pending.reason.contains(shownProxy),
                     qPrintable(pending.reason));
            QVERIFY(pending.notSent && !pending.mayHaveArrived);
        }
        clock.advance(timing.timeoutMs);
        if (attempt == HttpEngine::maxAttempts)
            break;
        QVERIFY(test_httpengine::waitUntil([&] { return clock.hasTimerWithin(timing.retryDelayMs); }));
        clock.advance(timing.retryDelayMs);
    }
    QCOMPARE(answerOf(caller), QNetworkReply::OperationCanceledError);
    const QString text = caller.errorTexts.value(0);
    QVERIFY2(text.startsWith(QStringLiteral("Die sichere Verbindung (TLS) zu 127.0.0.1")) && text.contains(shownProxy)
                 && text.contains(QStringLiteral("Schlüsselaustausch"))
                 && text.endsWith(QStringLiteral("kann die sichere Verbindung stören).")),
             qPrintable(text));
    QCOMPARE(caller.notSent.value(0), true);
}

// An upload whose connection stood (TLS and all) but which met a reset
// before its request went out was not sent, on every attempt: its server
// got nothing, and nothing says it may have.
void TestHttpEngine::connectionThatStoodBeforeTheRequestDidNotArrive()
{
    test_httpengine::allowSlowTurns();
    test_httpengine::ResettingTlsServer server(m_serverCertificate);
    QVERIFY(server.start());
    qputenv(HttpEngine::trustedCaVariable, m_serverCertificate.certificateFile.toLocal8Bit());
    QNetworkRequest request(server.url("/result"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("x-pin", "4711");
    Caller caller;
    engine()->put(request, "{\"goalsA\":2}", &caller, SLOT(onReply(QNetworkReply *)));
    QVERIFY(answerOf(caller) != QNetworkReply::NoError);
    QCOMPARE(server.handshakes, HttpEngine::maxAttempts);
    QVERIFY(server.heard.isEmpty());
    QVERIFY2(caller.notSent.value(0) && !caller.mayHaveArrived.value(0), qPrintable(caller.errorTexts.value(0)));
}

void TestHttpEngine::backgroundRequestNeverHoldsUpTheUsers_data()
{
    // Where the background request (a poll) stands when the user's upload
    // is queued: at a server that never answers, between its attempts,
    // waiting behind a user's request in flight, or at the head in the
    // pause after the request before it.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QStringList>("order");  // what the server gets, in turn
    QTest::addColumn<bool>("givenUp");       // the poll is given up for the upload

    QTest::newRow("in flight at a silent server") << "flight" << QStringList { "/poll", "/result" } << true;
    QTest::newRow("between its attempts") << "retry" << QStringList { "/poll", "/result" } << true;
    QTest::newRow("waiting behind a user's request")
        << "queued" << QStringList { "/first", "/result", "/poll" } << false;
    QTest::newRow("in the pause before its first attempt")
        << "pause" << QStringList { "/first", "/result", "/poll" } << false;
}

// A request the program makes on its own never holds up one the user
// started: the user's goes ahead of it, and where the engine is working on
// it already, it is given up - answered on the next turn of the loop as
// such, not tried again - and the user's goes out at once.
void TestHttpEngine::backgroundRequestNeverHoldsUpTheUsers()
{
    QFETCH(QString, stage);
    QFETCH(QStringList, order);
    QFETCH(bool, givenUp);

    HttpEngine::Timing timing = test_httpengine::quickTiming();
    // Far beyond the row's waits: no attempt ends, and no retry comes, by
    // itself.
    timing.timeoutMs = 10 * test_httpengine::patientMs();
    timing.totalMs = 40 * test_httpengine::patientMs();
    timing.retryDelayMs = 10 * test_httpengine::patientMs();
    HttpEngine::setTiming(timing);
    QStringList sent;
    m_server->onRequest = [&sent](const LoopbackRequest& request) { sent << request.path(); };
    if (stage == QLatin1String("flight"))
        m_server->setAnswer("/poll", LoopbackAnswer::stall());
    else if (stage == QLatin1String("retry"))
        m_server->setAnswer("/poll", LoopbackAnswer::drop());
    else
        m_server->setAnswer("/poll", LoopbackAnswer::ok("polled"));
    LoopbackAnswer first = LoopbackAnswer::ok("first");
    first.held = stage == QLatin1String("queued");
    m_server->setAnswer("/first", first);
    m_server->setAnswer("/result", LoopbackAnswer::ok("taken"));
    ManualClock* clock = stage == QLatin1String("pause") ? &manualClock() : nullptr;

    Caller user;
    Caller poll;
    Caller upload;
    QNetworkRequest polling(m_server->url("/poll"));
    HttpEngine::setKind(polling, HttpEngine::Kind::Background);
    if (stage == QLatin1String("queued") || stage == QLatin1String("pause")) {
        engine()->get(m_server->url("/first"), &user, SLOT(onReply(QNetworkReply *)));
        engine()->get(polling, &poll, SLOT(onReply(QNetworkReply *)));
        if (clock)
            QVERIFY(test_httpengine::waitUntil([&] {
                return !user.errors.isEmpty() && clock->hasTimerWithin(timing.nextDelayMs);
            }));
        else
            QVERIFY(test_httpengine::waitUntil([&] { return m_server->heldAnswers() == 1; }));
    } else {
        engine()->get(polling, &poll, SLOT(onReply(QNetworkReply *)));
        QVERIFY(test_httpengine::waitUntil([&] { return !m_server->requestsFor("/poll").isEmpty(); }));
        if (stage == QLatin1String("retry"))
            QVERIFY(test_httpengine::waitUntil([&] { return !engine()->pendingOf(&poll).reason.isEmpty(); }));
    }
    QVERIFY(poll.errors.isEmpty());

    QNetworkRequest result(m_server->url("/result"));
    result.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    engine()->put(result, "{\"goalsA\":2}", &upload, SLOT(onReply(QNetworkReply *)));
    // Never answered inside the call that queued the user's request.
    QVERIFY(poll.errors.isEmpty());
    if (stage == QLatin1String("queued"))
        QCOMPARE(m_server->releaseHeld(), 1);
    if (clock) {
        clock->advance(timing.nextDelayMs);
        QVERIFY(test_httpengine::waitUntil([&] { return !upload.errors.isEmpty() && clock->hasTimerWithin(timing.nextDelayMs); }));
        clock->advance(timing.nextDelayMs);
    }
    QCOMPARE(answerOf(upload), QNetworkReply::NoError);
    QCOMPARE(upload.bodies.value(0), QByteArray("taken"));
    QVERIFY(test_httpengine::waitUntil([&] { return !poll.errors.isEmpty() && engine()->isIdle(); }));
    QCOMPARE(sent, order);
    QCOMPARE(poll.errors.size(), 1);
    QCOMPARE(poll.givenUp.value(0), givenUp);
    if (givenUp) {
        QCOMPARE(poll.errors.value(0), QNetworkReply::OperationCanceledError);
        QCOMPARE(poll.errorTexts.value(0),
                 QStringLiteral("Die Anfrage an 127.0.0.1 wurde abgebrochen, weil eine vom Benutzer "
                                "gestartete Anfrage Vorrang hatte."));
    } else {
        QCOMPARE(poll.errors.value(0), QNetworkReply::NoError);
        QCOMPARE(poll.bodies.value(0), QByteArray("polled"));
    }
    QVERIFY(upload.givenUp.value(0) == false);
}
