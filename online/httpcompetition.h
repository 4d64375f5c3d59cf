#pragma once
// One entry of a competition calendar on the web: the day, the title, the
// venue and up to three document links (empty: no such link).

#include <QDate>
#include <QString>

struct HttpCompetition
{
    QDate date;
    QString name;
    QString place;
    QString announcementUrl;
    QString startListUrl;
    QString resultsUrl;
};
