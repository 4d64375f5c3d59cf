/*
 * For each searched year not yet answered in this run, asks the calendar query for 1 January to 31
 * December of that year. kalendarFromHttp reads each reply as UTF-8 up to a NUL byte and parses
 * its tables into the site's cache. When the page was read, its year is recorded in a static list
 * that lasts for the run. A kept row takes its name from the text after the last bar in column 1
 * and its place from column 2. Its three links all come from the first anchor in column 1.
 */
#include "online/httpswissreader.h"

#include "online/competitionpage.h"

#include <QNetworkReply>
#include <QPainter>
#include <QTextTable>
#include <QUrl>

const char* const HttpSwissReader::addressKey = "CalendarSwiss";
const char* const HttpSwissReader::defaultAddress = "https://kalender.swiss-cycling.example";

HttpSwissReader::HttpSwissReader()
{
    // Two white bars, 6 pixels wide and 20 long, on a 32x32 red square. Both are centred at 13 +
    // 6/2 = 16, which gives a centred cross.
    flag = paintedFlag(QSize(32, 32), QColor(0xd5, 0x2b, 0x1e), [](QPainter& painter) {
        painter.fillRect(13, 6, 6, 20, Qt::white);
        painter.fillRect(6, 13, 20, 6, Qt::white);
    });
}

QString HttpSwissReader::siteName() const
{
    return QStringLiteral("Swiss Cycling");
}

QList<int>& HttpSwissReader::answeredYears()
{
    static QList<int> years;
    return years;
}

void HttpSwissReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    beginSearch(askedFrom, askedTo);
    const QString base = baseAddress();
    const auto address = [&base](int year) {
        // Both %2 markers take the same argument, so year 2021 gives
        // from=01.01.2021&till=31.12.2021.
        return QUrl(QStringLiteral("%1/?section=Calendar&term=&catid=&from=01.01.%2&till=31.12.%2"
                                   "&search=Suchen")
                        .arg(base)
                        .arg(year));
    };
    askPages(yearPages(askedFrom, askedTo, answeredYears(), address),
             SLOT(kalendarFromHttp(QNetworkReply *)), cache());
}

void HttpSwissReader::kalendarFromHttp(QNetworkReply* reply)
{
    if (replyReadable(reply)) {
        // A year of 0 or less, or a page that is not read, records nothing.
        const int year = yearOfAddress(reply->request().url());
        // A page that is not read leaves its year to be asked again.
        if (year > 0
            && readTables(QString::fromUtf8(reply->readAll().constData()),
                          [this](QTextTable* table) { return readTable(table); })
            && !answeredYears().contains(year))
            answeredYears() << year;
    }
    // Reached for every reply, whether it was readable or not.
    pageAnswered(cache());
}

bool HttpSwissReader::readTable(QTextTable* table)
{
    // True lets the reading go on to the next table, so narrow layout tables are passed over.
    if (table->columns() <= 2)
        return true;
    const QString base = baseAddress();
    return readDatedRows(table, 0, -1, [&](int row, HttpCompetition& entry) {
        const QString kind = cellText(table, row, 1);
        // For example, "KR Elite | Cup" has KR at 0 and a bar after it, and the name becomes the
        // text after the bar. A kind with no bar, or with its last bar before KR, is not kept.
        const int kr = kind.indexOf(QLatin1String("KR"), 0, Qt::CaseInsensitive);
        const int bar = kind.lastIndexOf(QLatin1Char('|'));
        if (kr < 0 || bar <= kr)
            return false;
        entry.name = kind.mid(bar + 1);
        entry.place = cellText(table, row, 2);
        const QList<TextFragment> fragments = cellFragments(table->cellAt(row, 1));
        for (const TextFragment& fragment : fragments) {
            if (fragment.anchor.isEmpty())
                continue;
            // A relative anchor follows the site's address directly; an
            // absolute one must be a web address of its own.
            const QString link = resolvedLink(base, fragment.anchor);
            // The first anchor fills all three links. Later anchors in the cell are ignored.
            entry.announcementUrl = link;
            entry.startListUrl = link;
            entry.resultsUrl = link;
            break;
        }
        return true;
    }, cache());
}
