/*
 * Builds a reply that is already finished and carries the given error. It reports no bytes and
 * reads nothing, and setStatus adds an HTTP status only when one is given.
 */
#include "online/errorreply.h"

ErrorReply::ErrorReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                       NetworkError error, const QString& reason, QObject* parent)
    : QNetworkReply(parent)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Opening a device clears its error text: open first.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setError(error, reason);
    // isFinished() is true as soon as the reply exists.
    setFinished(true);
}

void ErrorReply::abort()
{
}

qint64 ErrorReply::bytesAvailable() const
{
    return 0;
}

bool ErrorReply::isSequential() const
{
    return true;
}

qint64 ErrorReply::readData(char*, qint64)
{
    return -1;
}

void ErrorReply::setStatus(int status)
{
    if (status != 0)
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
}
