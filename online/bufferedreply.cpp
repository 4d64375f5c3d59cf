/*
 * Wraps a body already held in memory as a finished QNetworkReply. The constructor copies the
 * source reply's operation, request, URL, attributes, headers and error, opens the device and
 * marks it finished. readData then hands out the stored body from an advancing offset until it is
 * used up.
 */
#include "online/bufferedreply.h"

#include <cstring>

BufferedReply::BufferedReply(const QNetworkReply& source, const QByteArray& body, bool decoded,
                             QObject* parent)
    : QNetworkReply(parent)
    , m_body(body)
{
    setOperation(source.operation());
    setRequest(source.request());
    setUrl(source.url());
    // Every standard attribute below User is tried, and only those holding a valid value in the
    // source are set here.
    for (int attribute = 0; attribute < int(QNetworkRequest::User); ++attribute) {
        const auto code = QNetworkRequest::Attribute(attribute);
        const QVariant value = source.attribute(code);
        if (value.isValid())
            setAttribute(code, value);
    }
    for (const RawHeaderPair& header : source.rawHeaderPairs()) {
        // These describe the body as it travelled, not as it is read here.
        if (decoded
            && (header.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0
                || header.first.compare("Content-Length", Qt::CaseInsensitive) == 0))
            continue;
        setRawHeader(header.first, header.second);
    }
    if (decoded)
        setHeader(QNetworkRequest::ContentLengthHeader, QVariant(qint64(m_body.size())));
    // Opening a device clears its error text: open first.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (source.error() != NoError)
        setError(source.error(), source.errorString());
    setFinished(true);
}

void BufferedReply::abort()
{
}

qint64 BufferedReply::bytesAvailable() const
{
    // Unread stored bytes, plus whatever the base class itself reports.
    return m_body.size() - m_offset + QNetworkReply::bytesAvailable();
}

bool BufferedReply::isSequential() const
{
    return true;
}

qint64 BufferedReply::readData(char* data, qint64 maxSize)
{
    // Returns -1 once every stored byte has been read. For example, with a 10-byte body, reads of
    // 6 and then 4 bytes empty it, and the next read returns -1.
    if (m_offset >= m_body.size())
        return -1;
    const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_offset);
    std::memcpy(data, m_body.constData() + m_offset, size_t(n));
    m_offset += n;
    return n;
}
