#pragma once
// A reply that is finished before anyone sees it, carrying an error and no
// body. The engine answers with it where the network gives no reply that
// tells the truth: a request it will not send, or a download whose file
// could not be written although the transfer itself went well. Receivers
// thus handle both like any failed request and never wait in vain.

#include <QNetworkAccessManager>
#include <QNetworkReply>

class ErrorReply : public QNetworkReply
{
    Q_OBJECT
public:
    ErrorReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
               NetworkError error, const QString& reason, QObject* parent = nullptr);

    // The status of the answer the failure came with (a whole head whose
    // body was not taken); 0: none.
    void setStatus(int status);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
};
