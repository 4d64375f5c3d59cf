#pragma once
// The engine's own transfer of http and https requests. The toolkit's
// network layer hides how an answer was framed, and when a connection ends
// early it at times hands on what came as a whole, successful answer (a
// chunked answer cut before its last chunk, a body cut before its length):
// nobody behind it could tell a whole answer from a part. HttpWire sends
// each request on a connection of its own and reads the answer with
// AnswerFraming, so that an answer is whole only when its framing says so.
// A cut answer fails with RemoteHostClosedError, a framing that cannot be
// read or is refused (two lengths) with ProtocolFailure, each with a German
// text naming the host.
//
// The reply behaves as the toolkit's does where the engine and its callers
// look: status and reason as attributes, the header fields (repeated ones
// joined by ", "), metaDataChanged once the head is read, readyRead and
// downloadProgress as the body comes, an error status (400 or more) mapped
// to its error as the toolkit maps it and set when the body has come, and
// abort() or close() ending it at once with OperationCanceledError; all
// signals come after the call that made the request has returned. The
// read buffer size bounds the body held unread, and the line is read no
// further until the receiver takes it. Requests go out as HTTP/1.1 with
// the header fields the toolkit adds (Host, the body's Content-Length,
// Accept-Language, User-Agent where the caller gives none) and
// "Connection: close"; a header field that would break the request's
// lines is refused. HEAD and other operations, and other schemes (file:),
// are the toolkit's.

#include "online/answerframing.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

class QIODevice;
class QTcpSocket;

class HttpWire : public QNetworkAccessManager
{
    Q_OBJECT

public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

class HttpWireReply : public QNetworkReply
{
    Q_OBJECT

public:
    HttpWireReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                  const QByteArray& body, QObject* parent);
    ~HttpWireReply() override;

    void abort() override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void start();
    void send();
    void sent(qint64 bytes);
    // Takes what the line brought, as far as the read buffer has room.
    void pull();
    void schedulePull();
    void lineError();
    void lineEnded();
    void showHead();
    void finishAnswer();
    void fail(NetworkError error, const QString& text);
    void endConnection();
    QString framingText() const;
    // Empty when a header field would break the request's lines.
    QByteArray requestHead() const;

    QTcpSocket* m_socket = nullptr;  // a child; QSslSocket for https
    AnswerFraming m_framing;
    QByteArray m_outgoing;
    QByteArray m_head;         // of the request, before its body
    qint64 m_written = 0;      // of the request, head and body
    QByteArray m_body;         // taken from the line, from m_bodyAt on unread
    int m_bodyAt = 0;
    qint64 m_limit = 0;        // of the body held unread; 0: none
    bool m_ended = false;      // the line has ended
    bool m_pullScheduled = false;
    bool m_headShown = false;
};
