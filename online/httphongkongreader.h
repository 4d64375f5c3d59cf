#pragma once
// The Hong Kong indoor-cycling site: one HTML page whose tables hold, in
// their second row, one line per event that starts with its date. The page
// is fetched while nothing has been read; the reader has no local copy.

#include "online/httpcompetitionreader.h"

#include <QList>

class QNetworkReply;

class HttpHongKongReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    // The site's address, without final "/".
    static QString baseAddress();

    HttpHongKongReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // Process-wide, never emptied by the program.
    static QList<HttpCompetition>& cache();

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    // False when the page is beyond what may be read (nothing taken).
    bool readPage(const QString& html);
};
