#pragma once
// A calendar reader that asks its site for several pages per search (one
// per day or per year): it counts the answers still to come and delivers
// when the last has arrived.

#include "online/httpcompetitionreader.h"

#include <QList>
#include <QUrl>
#include <functional>

class HttpMultiPageReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    // The requests of the current search not answered yet.
    int pendingReplies = 0;

protected:
    // Asks for each address, the answer going to member; with none to ask,
    // the search ends at once with the entries of cache.
    void askPages(const QList<QUrl>& addresses, const char* member, QList<HttpCompetition>& cache);
    // One answer has been handled; after the last, the search ends with
    // the entries of cache.
    void pageAnswered(QList<HttpCompetition>& cache);

    // The pages of a site with one page per year: the address of each year
    // of the period (missing bounds filled with whole years) that is not
    // among answered.
    static QList<QUrl> yearPages(const QDate& from, const QDate& to, const QList<int>& answered,
                                 const std::function<QUrl(int year)>& address);
    // The first year 20xx in the path and query of url, else 0. The host
    // and port are left out: a port such as 42019 names no year.
    static int yearOfAddress(const QUrl& url);
};
