/*
 * Counts a search's outstanding page requests and delivers the cache once the count runs out. It
 * also maps between years and the addresses of per-year pages.
 */
#include "online/httpmultipagereader.h"

#include "db/textformat.h"
#include "online/httpengine.h"

#include <QRegExp>

void HttpMultiPageReader::askPages(const QList<QUrl>& addresses, const char* member,
                                   QList<HttpCompetition>& cache)
{
    // The count starts afresh, so only this search's requests are counted.
    pendingReplies = 0;
    for (const QUrl& address : addresses) {
        HttpEngine::instance()->get(address, this, member);
        ++pendingReplies;
    }
    // With no address to ask, nothing will call pageAnswered, so delivery happens here.
    if (pendingReplies == 0)
        deliver(cache);
}

void HttpMultiPageReader::pageAnswered(QList<HttpCompetition>& cache)
{
    if (--pendingReplies <= 0)
        deliver(cache);
}

QList<QUrl> HttpMultiPageReader::yearPages(const QDate& from, const QDate& to,
                                           const QList<int>& answered,
                                           const std::function<QUrl(int year)>& address)
{
    QDate start = from;
    QDate end = to;
    // A missing start becomes 1 January of the end's year, or of the current year: from invalid
    // and to 2024-05-01 gives 2024-01-01 to 2024-05-01.
    if (!start.isValid())
        start = QDate(end.isValid() ? end.year() : QDate::currentDate().year(), 1, 1);
    if (!end.isValid())
        end = QDate(start.year(), 12, 31);
    QList<QUrl> pages;
    for (int year = start.year(); year <= end.year(); ++year)
        if (!answered.contains(year))
            pages << address(year);
    return pages;
}

int HttpMultiPageReader::yearOfAddress(const QUrl& url)
{
    // Path and query are joined, so "/cal?year=2023" finds 2023 in the query; the host and port
    // stay out.
    const QString text = url.path(QUrl::FullyEncoded) + QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    QRegExp pattern(QStringLiteral("20[0-9]{2}"));
    const int position = pattern.indexIn(text);
    return position < 0 ? 0 : textToInt(text.mid(position));
}
