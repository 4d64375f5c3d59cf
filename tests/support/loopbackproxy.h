#pragma once
// A forward proxy on 127.0.0.1 for the online tests, as offices run them:
// a plain http request comes as "GET http://host:port/..." and is passed
// on; a tunnel (CONNECT) is allowed to one port only (the port 443 of the
// world; here the port of the test's TLS server) and refused with 403 to
// any other. It may ask for credentials (Basic) before anything passes.
// Every request line it got is recorded, in order. A script may say what
// becomes of each tunnel asked for, one after another.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testsupport {

class LoopbackProxy : public QTcpServer
{
public:
    explicit LoopbackProxy(QObject* parent = nullptr)
        : QTcpServer(parent)
    {
    }

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    // The address to put into http_proxy and the like, with credentials
    // ("user:password") if given.
    QByteArray address(const QByteArray& credentials = QByteArray()) const
    {
        return "http://" + (credentials.isEmpty() ? QByteArray() : credentials + '@') + "127.0.0.1:"
            + QByteArray::number(serverPort());
    }

    // What becomes of a tunnel: it opens; the proxy answers 502; it reads
    // the request and never says a word; it ends the connection after
    // reading the request.
    enum class Tunnel { Pass, Refuse, Silent, Close };

    quint16 tunnelPort = 443;  // the one port a tunnel may go to
    QList<Tunnel> tunnelScript;  // taken from the front per tunnel; used up: Pass
    QByteArray credentials;    // "user:password" asked for; empty: none
    QList<QByteArray> requestLines;  // as they came, refused ones too

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* client = new QTcpSocket(this);
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        auto* link = new Link;
        link->setParent(client);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, link] {
            if (link->upstream) {
                link->upstream->write(client->readAll());
                return;
            }
            link->head += client->readAll();
            take(client, link);
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, [client, link] {
            if (link->upstream)
                link->upstream->disconnectFromHost();
            client->deleteLater();
        });
    }

private:
    struct Link : QObject
    {
        QByteArray head;
        QPointer<QTcpSocket> upstream;
    };

    void take(QTcpSocket* client, Link* link)
    {
        const int end = link->head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = link->head.left(end + 4);
        const QByteArray rest = link->head.mid(end + 4);
        link->head.clear();
        const QByteArray line = head.left(head.indexOf("\r\n"));
        requestLines << line;
        if (!credentials.isEmpty()
            && !head.contains("\r\nProxy-Authorization: Basic " + credentials.toBase64() + "\r\n")) {
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"office\"\r\nContent-Length: 0\r\n\r\n");
            link->head = rest;
            take(client, link);
            return;
        }
        const QList<QByteArray> parts = line.split(' ');
        const bool tunnel = parts.value(0) == "CONNECT";
        QUrl target = QUrl::fromEncoded(tunnel ? "//" + parts.value(1) : parts.value(1));
        if (tunnel && target.port() != tunnelPort) {
            client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
            link->head = rest;
            take(client, link);
            return;
        }
        const Tunnel fate = tunnel && !tunnelScript.isEmpty() ? tunnelScript.takeFirst() : Tunnel::Pass;
        if (fate == Tunnel::Refuse) {
            client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (fate == Tunnel::Silent)
            return;
        if (fate == Tunnel::Close) {
            client->disconnectFromHost();
            return;
        }
        auto* upstream = new QTcpSocket(link);
        link->upstream = upstream;
        QObject::connect(upstream, &QTcpSocket::readyRead, client,
                         [client, upstream] { client->write(upstream->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client,
                         [client] { client->disconnectFromHost(); });
        upstream->connectToHost(target.host(), quint16(target.port(80)));
        if (tunnel)
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        else
            upstream->write(head);
        upstream->write(rest);
    }
};

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::LoopbackProxy::Tunnel)
