#pragma once
// The maker's own competition calendar: one text answer per day, a line per
// competition ("name|place|announcement|start list|results", the last three
// document numbers, 0 for none). Lines of the same day with similar names
// are merged into one entry.

#include "online/httpcompetitionreader.h"

#include <QList>

class QNetworkReply;

class HttpTarvikReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    // The setting of the site's address (see OnlineSettings) and its default.
    static const char* const addressKey;
    static const char* const defaultAddress;
    // The site's address, ending in "/".
    static QString baseAddress();

    HttpTarvikReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // Process-wide: what every reader of this site has read in this run, and
    // the days whose page was answered. The program never empties them.
    static QList<HttpCompetition>& cache();
    static QList<QDate>& answeredDays();

    int pendingReplies = 0;

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    // False once the day's answer has given all the entries it may.
    bool readLine(const QByteArray& line, const QDate& day);
};
