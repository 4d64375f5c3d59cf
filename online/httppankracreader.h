#pragma once
// The calendar of a Prague club: one HTML page per year in Windows-1250,
// whose table columns moved between the years.

#include "online/httpcalendarsite.h"
#include "online/httpmultipagereader.h"

#include <QList>

class QNetworkReply;
class QTextTable;

class HttpPankracReader : public HttpMultiPageReader, public HttpCalendarSite<HttpPankracReader>
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    static constexpr bool finalSlash = false;

    HttpPankracReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // The years whose page was answered in this run.
    static QList<int>& answeredYears();

public slots:
    void dataFromHttp(QNetworkReply* reply);

private:
    // False once the page has given all the entries it may.
    bool readTable(QTextTable* table, int year);
};
