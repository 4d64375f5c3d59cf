/*
 * Answers a search from the shared cache whenever it holds any entry; otherwise asks the engine
 * for the site's single page. On the answer, or on a failure, it reads that page or the fallback
 * copy into the cache and delivers it.
 */
#include "online/httponepagereader.h"

#include "online/httpengine.h"

#include <QNetworkReply>

HttpOnePageReader::HttpOnePageReader(QList<HttpCompetition>& cache)
    : m_cache(cache)
{
}

void HttpOnePageReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    beginSearch(askedFrom, askedTo);
    // A page that yielded no entries leaves the cache empty, so the next search asks for the page
    // again.
    if (!m_cache.isEmpty()) {
        deliver(m_cache);
        return;
    }
    HttpEngine::instance()->get(pageAddress(), this, SLOT(dataFromHttp(QNetworkReply *)));
}

void HttpOnePageReader::dataFromHttp(QNetworkReply* reply)
{
    const QByteArray data = replyReadable(reply) ? reply->readAll() : fallbackPage();
    // UTF-8 up to a NUL byte, as the sites' pages have always been read.
    readTables(QString::fromUtf8(data.constData()),
               [this](QTextTable* table) { return readTable(table); });
    deliver(m_cache);
}
