#pragma once
// A finished reply whose body the engine has already read, counted and
// decoded while it came. The receiver reads it like the network reply it
// stands for: same request, URL, error, status and headers.

#include <QByteArray>
#include <QNetworkReply>

class BufferedReply : public QNetworkReply
{
    Q_OBJECT
public:
    // decoded: the body is no longer in the content encoding the headers name.
    BufferedReply(const QNetworkReply& source, const QByteArray& body, bool decoded,
                  QObject* parent = nullptr);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    QByteArray m_body;
    qint64 m_offset = 0;
};
