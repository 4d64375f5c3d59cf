#pragma once
// A calendar reader whose site has one page for all competitions: the page
// is asked for while nothing has been read from it in this run; once read,
// every search is answered from what was read.

#include "online/httpcompetitionreader.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

class HttpOnePageReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    // cache: the site's entries, shared by all its readers.
    explicit HttpOnePageReader(QList<HttpCompetition>& cache);

    void request(const QDate& from, const QDate& to) override;

public slots:
    // The answer to the page, or its failure: what can be read is read,
    // then the search ends.
    void dataFromHttp(QNetworkReply* reply);

protected:
    virtual QUrl pageAddress() const = 0;
    // Reads one table of the page into the cache; false once the page has
    // given all the entries it may.
    virtual bool readTable(QTextTable* table) = 0;
    // What is read when the site does not answer: nothing, unless the
    // reader keeps a copy of the page.
    virtual QByteArray fallbackPage() const { return QByteArray(); }

    QList<HttpCompetition>& m_cache;
};
