#pragma once
// The maker's own competition calendar: one text answer per day, a line per
// competition ("name|place|announcement|start list|results", the last three
// document numbers, 0 for none). Lines of the same day with similar names
// are merged into one entry.

#include "online/httpcalendarsite.h"
#include "online/httpmultipagereader.h"

#include <QList>

class QNetworkReply;

class HttpTarvikReader : public HttpMultiPageReader, public HttpCalendarSite<HttpTarvikReader>
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    static constexpr bool finalSlash = true;

    HttpTarvikReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // The days whose page was answered in this run.
    static QList<QDate>& answeredDays();

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    // False once the day's answer has given all the entries it may.
    bool readLine(const QByteArray& line, const QDate& day);
};
