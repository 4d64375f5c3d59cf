#pragma once
// The Hong Kong indoor-cycling site: one HTML page whose tables hold, in
// their second row, one line per event that starts with its date. The page
// is fetched while nothing has been read. The reader has no local copy of
// it: another site's copy would show its competitions under this flag.

#include "online/httpcalendarsite.h"
#include "online/httponepagereader.h"

class HttpHongKongReader : public HttpOnePageReader, public HttpCalendarSite<HttpHongKongReader>
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    static constexpr bool finalSlash = false;

    HttpHongKongReader();

    QString siteName() const override;

protected:
    QUrl pageAddress() const override;
    bool readTable(QTextTable* table) override;
};
