#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the online tests, plain or over
// TLS. Each path gets scripted answers: a status and body, optionally late,
// trickled in pieces, cut off, never sent (stall) or replaced by a dropped
// connection. Every complete request is recorded with the time it arrived.
// stop() and start(port) take the service away and bring it back on the
// same address.
//
// makeTestCertificate() creates a self-signed certificate for 127.0.0.1
// with the openssl tool, for a server the client has to be told to trust.

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMetaType>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <functional>
#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace testsupport {

struct LoopbackRequest
{
    QByteArray method;
    QByteArray target;  // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 receivedMs = 0;  // on the server's clock (LoopbackHttpServer::elapsedMs)

    QString path() const { return QUrl::fromEncoded(target).path(); }
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& header : headers)
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        return QByteArray();
    }
};

struct LoopbackAnswer
{
    enum class Kind { Respond, Stall, Drop };

    Kind kind = Kind::Respond;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;          // before anything is sent
    int chunkSize = 0;        // > 0: the body goes out in pieces of this size ...
    int chunkIntervalMs = 0;  // ... with this pause before each further piece
    int cutAfterBytes = -1;   // >= 0: the connection ends after this much of the body,
                              // although the head announced all of it

    static LoopbackAnswer ok(const QByteArray& body,
                             const QByteArray& contentType = "text/plain; charset=utf-8")
    {
        LoopbackAnswer answer;
        answer.body = body;
        answer.headers.append({ "Content-Type", contentType });
        return answer;
    }
    static LoopbackAnswer withStatus(int status, const QByteArray& body = QByteArray())
    {
        LoopbackAnswer answer = ok(body);
        answer.status = status;
        return answer;
    }
    static LoopbackAnswer stall()
    {
        LoopbackAnswer answer;
        answer.kind = Kind::Stall;
        return answer;
    }
    static LoopbackAnswer drop()
    {
        LoopbackAnswer answer;
        answer.kind = Kind::Drop;
        return answer;
    }
};

class LoopbackHttpServer : public QTcpServer
{
public:
    explicit LoopbackHttpServer(QObject* parent = nullptr)
        : QTcpServer(parent)
    {
        m_clock.start();
    }
    ~LoopbackHttpServer() override { stop(); }

    // Requests then arrive over TLS 1.2 or later only. Call before start().
    void useTls(const QSslCertificate& certificate, const QSslKey& key)
    {
        m_certificate = certificate;
        m_key = key;
    }
    bool isTls() const { return !m_certificate.isNull(); }

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool start(quint16 port = 0) { return listen(QHostAddress::LocalHost, port); }
    // Stops listening and cuts every open connection.
    void stop()
    {
        close();
        const auto sockets = m_sockets;
        m_sockets.clear();
        for (const QPointer<QTcpSocket>& socket : sockets)
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
    }

    QUrl url(const QString& pathAndQuery) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(isTls() ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(serverPort())
                        .arg(pathAndQuery));
    }

    // The same answer to every request for path (the query does not count).
    void setAnswer(const QString& path, const LoopbackAnswer& answer) { setAnswers(path, { answer }); }
    // The answers in turn; the last one repeats.
    void setAnswers(const QString& path, const QList<LoopbackAnswer>& answers)
    {
        m_answers[path] = answers;
        m_served[path] = 0;
    }

    QList<LoopbackRequest> requests() const { return m_requests; }
    QList<LoopbackRequest> requestsFor(const QString& path) const
    {
        QList<LoopbackRequest> found;
        for (const LoopbackRequest& request : m_requests)
            if (request.path() == path)
                found << request;
        return found;
    }
    void clearRequests() { m_requests.clear(); }
    // TLS connections that ended before the handshake completed.
    int failedHandshakes() const { return m_failedHandshakes; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    // Called with each complete request before it is answered.
    std::function<void(const LoopbackRequest&)> onRequest;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (isTls()) {
            auto* tls = new QSslSocket(this);
            tls->setLocalCertificate(m_certificate);
            tls->setPrivateKey(m_key);
            tls->setProtocol(QSsl::TlsV1_2OrLater);
            tls->setPeerVerifyMode(QSslSocket::VerifyNone);
            socket = tls;
        } else {
            socket = new QTcpSocket(this);
        }
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_sockets.append(socket);
        auto* state = new Connection;
        state->setParent(socket);
        quickAck(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            quickAck(socket);
            state->buffer += socket->readAll();
            serve(socket, state);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
        if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
            QObject::connect(tls, &QSslSocket::disconnected, tls, [this, tls] {
                if (!tls->isEncrypted())
                    ++m_failedHandshakes;
            });
            tls->startServerEncryption();
        }
    }

private:
    // Acknowledges every segment at once. The client writes a request's
    // head and body separately and waits for the head's acknowledgement
    // before it sends the body; a delayed acknowledgement would add some
    // 40 ms of idle time to every request. Linux resets the option after
    // each acknowledgement, so it is set again before every read.
    static void quickAck(QTcpSocket* socket)
    {
#ifdef Q_OS_LINUX
        const int on = 1;
        ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
        Q_UNUSED(socket)
#endif
    }

    struct Connection : QObject
    {
        QByteArray buffer;
        bool busy = false;
    };

    void serve(QTcpSocket* socket, Connection* state)
    {
        while (!state->busy) {
            const int headEnd = state->buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            LoopbackRequest request;
            const QList<QByteArray> lines = state->buffer.left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            int length = 0;
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines.at(i).indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = lines.at(i).left(colon).trimmed();
                const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
                request.headers.append({ name, value });
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toInt();
            }
            if (state->buffer.size() < headEnd + 4 + length)
                return;
            request.body = state->buffer.mid(headEnd + 4, length);
            state->buffer.remove(0, headEnd + 4 + length);
            request.receivedMs = m_clock.elapsed();
            m_requests.append(request);
            if (onRequest)
                onRequest(request);
            answer(socket, state, request);
        }
    }

    LoopbackAnswer scriptFor(const QString& path)
    {
        const auto found = m_answers.constFind(path);
        if (found == m_answers.constEnd() || found->isEmpty())
            return LoopbackAnswer::withStatus(404, "not found");
        const int index = qMin(m_served[path]++, found->size() - 1);
        return found->at(index);
    }

    void answer(QTcpSocket* socket, Connection* state, const LoopbackRequest& request)
    {
        const LoopbackAnswer script = scriptFor(request.path());
        if (script.kind == LoopbackAnswer::Kind::Stall) {
            state->busy = true;
            return;
        }
        state->busy = true;
        QTimer::singleShot(script.delayMs, socket, [this, socket, state, script] {
            if (script.kind == LoopbackAnswer::Kind::Drop) {
                socket->abort();
                return;
            }
            QByteArray head = "HTTP/1.1 " + QByteArray::number(script.status) + ' '
                + reason(script.status) + "\r\nContent-Length: "
                + QByteArray::number(script.body.size()) + "\r\n";
            for (const auto& header : script.headers)
                head += header.first + ": " + header.second + "\r\n";
            head += "\r\n";
            socket->write(head);
            QByteArray body = script.body;
            if (script.cutAfterBytes >= 0)
                body.truncate(script.cutAfterBytes);
            sendPieces(socket, state, script, body, 0);
        });
    }

    void sendPieces(QTcpSocket* socket, Connection* state, const LoopbackAnswer& script,
                    const QByteArray& body, int offset)
    {
        const int piece = script.chunkSize > 0 ? script.chunkSize : body.size();
        socket->write(body.mid(offset, piece));
        const int next = offset + piece;
        if (next < body.size()) {
            QTimer::singleShot(script.chunkIntervalMs, socket,
                               [this, socket, state, script, body, next] {
                                   sendPieces(socket, state, script, body, next);
                               });
            return;
        }
        if (script.cutAfterBytes >= 0) {
            socket->disconnectFromHost();
            return;
        }
        state->busy = false;
        QTimer::singleShot(0, socket, [this, socket, state] { serve(socket, state); });
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
        }
    }

    QElapsedTimer m_clock;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, QList<LoopbackAnswer>> m_answers;
    QHash<QString, int> m_served;
    QList<LoopbackRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_failedHandshakes = 0;
};

struct TestCertificate
{
    QString certificateFile;  // PEM
    QSslCertificate certificate;
    QSslKey key;
    bool isValid() const { return !certificate.isNull() && !key.isNull(); }
};

// A self-signed certificate for 127.0.0.1, written as name + ".crt" and
// name + ".key" into folder. Invalid when the openssl tool fails.
inline TestCertificate makeTestCertificate(const QString& folder, const QString& name)
{
    TestCertificate made;
    const QString certificateFile = folder + QLatin1Char('/') + name + QStringLiteral(".crt");
    const QString keyFile = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                    keyFile, QStringLiteral("-out"), certificateFile });
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return made;
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return made;
    made.certificateFile = certificateFile;
    made.certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
    made.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    return made;
}

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::LoopbackAnswer)
