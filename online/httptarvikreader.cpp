/*
 * Asks one query answer per day of the searched range, skipping days already answered in this run,
 * and reads each answer line by line into the site's cache. When the start or end is missing, the
 * range becomes three days beside the known date, or around yesterday when both are missing. Each
 * reply's day is taken back from the d item of its address and recorded as answered before its
 * lines are read. A line with too few fields is skipped, and a refusal from roomForEntry ends that
 * day's reading. A line whose day and name match a cached entry only fills that entry's empty
 * links.
 */
#include "online/httptarvikreader.h"

#include "db/textformat.h"
#include "online/competitionpage.h"

#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

const char* const HttpTarvikReader::addressKey = "CalendarMaker";
const char* const HttpTarvikReader::defaultAddress = "http://kalender.example.org/";

namespace httptarvikreader {

// Name, place and three document numbers. Any fields beyond these are ignored.
constexpr int fieldCount = 5;
// Handed to fuzzyMatch, together with case-insensitive comparison, to decide whether two names of
// one day are the same competition.
constexpr double similarNamePercent = 90.0;
constexpr int similarNamePiece = 3;

} // namespace httptarvikreader

HttpTarvikReader::HttpTarvikReader()
{
    flag = QPixmap(QStringLiteral("DE/flag.png"));
}

QString HttpTarvikReader::siteName() const
{
    // Taken from the default address, whatever base the settings name.
    return QUrl(QLatin1String(defaultAddress)).host();
}

QList<QDate>& HttpTarvikReader::answeredDays()
{
    static QList<QDate> days;
    return days;
}

void HttpTarvikReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    beginSearch(askedFrom, askedTo);
    QDate start = askedFrom;
    QDate end = askedTo;
    // With both dates missing, the range runs from yesterday to tomorrow. With only the end, say
    // the 10th, it runs from the 8th to the 10th. With only the start, say the 5th, it runs from
    // the 5th to the 7th.
    if (!start.isValid() && !end.isValid())
        start = QDate::currentDate().addDays(-1);
    else if (!start.isValid())
        start = end.addDays(-2);
    if (!end.isValid())
        end = start.addDays(2);

    const QString base = baseAddress();
    QList<QUrl> pages;
    // An end before the start adds no page, and an empty list goes to askPages.
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        if (!answeredDays().contains(day))
            pages << QUrl(QStringLiteral("%1%2%3")
                              .arg(base, QStringLiteral("tk/query.php?d="),
                                   day.toString(QStringLiteral("yyyy-MM-dd"))));
    }
    askPages(pages, SLOT(dataFromHttp(QNetworkReply *)), cache());
}

void HttpTarvikReader::dataFromHttp(QNetworkReply* reply)
{
    // Without a reply, pageAnswered is not called either.
    if (!reply)
        return;
    const QDate day = recogniseDate(
        QUrlQuery(reply->request().url()).queryItemValue(QStringLiteral("d")), -1);
    // A reply that cannot be read, or that has no valid day, leaves the day unrecorded, so a later
    // search asks for it again.
    if (replyReadable(reply) && day.isValid()) {
        if (!answeredDays().contains(day))
            answeredDays() << day;
        // Read even after another day of this search failed: the day counts
        // as answered from now on, so entries skipped here would be missing
        // for the rest of the run.
        beginPage();
        // readLine keeps each line's newline, so only the end of the body, or an error, gives the
        // empty array that stops the loop.
        for (QByteArray line = reply->readLine(); !line.isEmpty(); line = reply->readLine())
            if (!readLine(line, day))
                break;
    }
    pageAnswered(cache());
}

bool HttpTarvikReader::readLine(const QByteArray& line, const QDate& day)
{
    // Up to a NUL byte, as the site's answers have always been read.
    const QString text = QString::fromUtf8(line.constData()).simplified();
    // For example, "Cup|Town|12|0|15" gives five fields. The start list then gets no link, because
    // 0 gives an empty text.
    const QStringList fields = text.split(QLatin1Char('|'));
    // An empty or cut line names no competition.
    if (fields.size() < httptarvikreader::fieldCount)
        return true;
    // Returning false makes dataFromHttp stop reading this day's lines.
    if (!roomForEntry())
        return false;

    const QString base = baseAddress();
    const auto link = [&base](const QString& field) {
        // A number of 0 means the site has no document, and the field stays empty.
        const int number = textToInt(field);
        if (number == 0)
            return QString();
        return webLink(QStringLiteral("%1%2%3")
                           .arg(base, QStringLiteral("tk/download.php?ID="), QString::number(number)));
    };
    HttpCompetition entry;
    entry.date = day;
    entry.name = fields.at(0);
    entry.place = fields.at(1);
    entry.announcementUrl = link(fields.at(2));
    entry.startListUrl = link(fields.at(3));
    entry.resultsUrl = link(fields.at(4));

    // Only the first similar entry of the same day is touched. It keeps its name and place and
    // gains links only where it has none. The line itself is then dropped.
    for (HttpCompetition& cached : cache()) {
        if (cached.date != entry.date
            || !fuzzyMatch(cached.name, entry.name, httptarvikreader::similarNamePercent,
                           httptarvikreader::similarNamePiece,
                           Qt::CaseInsensitive))
            continue;
        if (cached.announcementUrl.isEmpty())
            cached.announcementUrl = entry.announcementUrl;
        if (cached.startListUrl.isEmpty())
            cached.startListUrl = entry.startListUrl;
        if (cached.resultsUrl.isEmpty())
            cached.resultsUrl = entry.resultsUrl;
        return true;
    }
    // A line matching no cached entry becomes a new one.
    cache() << entry;
    return true;
}
