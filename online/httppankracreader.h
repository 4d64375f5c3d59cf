#pragma once
// The calendar of a Prague club: one HTML page per year in Windows-1250,
// whose table columns moved between the years.

#include "online/httpcompetitionreader.h"

#include <QList>

class QNetworkReply;
class QTextTable;

class HttpPankracReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    // The site's address, without final "/".
    static QString baseAddress();

    HttpPankracReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // Process-wide, never emptied by the program: the entries read and the
    // years whose page was answered.
    static QList<HttpCompetition>& cache();
    static QList<int>& answeredYears();

    int pendingReplies = 0;

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    // False once the page has given all the entries it may.
    bool readTable(QTextTable* table, int year);
};
