#pragma once
// What belongs to a calendar site rather than to one reader object: its
// address, from the setting named by Reader::addressKey or else
// Reader::defaultAddress (with a final "/" when Reader::finalSlash), and the
// entries read from it in this run, shared by every reader of the site and
// never emptied by the program.

#include "online/httpcompetition.h"
#include "online/httpcompetitionreader.h"

#include <QList>
#include <QString>

template <class Reader>
class HttpCalendarSite
{
public:
    static QString baseAddress()
    {
        return HttpCompetitionReader::siteAddress(QLatin1String(Reader::addressKey),
                                                  QLatin1String(Reader::defaultAddress),
                                                  Reader::finalSlash);
    }

    static QList<HttpCompetition>& cache()
    {
        static QList<HttpCompetition> entries;
        return entries;
    }
};
