#pragma once
// The Austrian artistic-cycling calendar: one HTML page, a table row per
// competition (name, date, place, document links). The page is fetched
// while nothing has been read; without an answer the reader reads its own
// local copy of the page, when there is one.

#include "online/httpcompetitionreader.h"

#include <QList>

class QNetworkReply;

class HttpZododoreAtReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    // The local copy read when the site does not answer, relative to the
    // program folder.
    static const char* const fallbackFile;
    // The site's address, without final "/".
    static QString baseAddress();

    HttpZododoreAtReader();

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
