#pragma once
// The Swiss federation's calendar: one HTML page per year; a table row is a
// cycle-ball competition when its second column names "KR" before its last
// "|", after which the title follows.

#include "online/httpcalendarsite.h"
#include "online/httpmultipagereader.h"

#include <QList>

class QNetworkReply;

class HttpSwissReader : public HttpMultiPageReader, public HttpCalendarSite<HttpSwissReader>
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    static constexpr bool finalSlash = false;

    HttpSwissReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // The years whose page was answered in this run.
    static QList<int>& answeredYears();

public slots:
    void kalendarFromHttp(QNetworkReply* reply);

private:
    bool readTable(QTextTable* table);
};
