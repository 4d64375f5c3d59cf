#pragma once
// The Austrian artistic-cycling calendar: one HTML page, a table row per
// competition (name, date, place, document links). The page is fetched
// while nothing has been read; without an answer the reader reads its own
// local copy of the page, when there is one.

#include "online/httpcalendarsite.h"
#include "online/httponepagereader.h"

class HttpZododoreAtReader : public HttpOnePageReader, public HttpCalendarSite<HttpZododoreAtReader>
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    static constexpr bool finalSlash = false;
    // The local copy read when the site does not answer, relative to the
    // program folder.
    static const char* const fallbackFile;

    HttpZododoreAtReader();

    QString siteName() const override;

protected:
    QUrl pageAddress() const override;
    bool readTable(QTextTable* table) override;
    QByteArray fallbackPage() const override;
};
