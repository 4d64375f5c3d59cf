#include "online/httpswissreader.h"

#include "db/foreignhtmldocument.h"
#include "online/competitionpage.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPainter>
#include <QTextTable>
#include <QUrl>

const char* const HttpSwissReader::addressKey = "CalendarSwiss";
const char* const HttpSwissReader::defaultAddress = "https://kalender.swiss-cycling.example";

namespace {

QPixmap swissFlag()
{
    QPixmap picture(32, 32);
    picture.fill(QColor(0xd5, 0x2b, 0x1e));
    QPainter painter(&picture);
    painter.fillRect(13, 6, 6, 20, Qt::white);
    painter.fillRect(6, 13, 20, 6, Qt::white);
    return picture;
}

QString cellText(QTextTable* table, int row, int column)
{
    return fragmentsText(cellFragments(table->cellAt(row, column)));
}

} // namespace

QString HttpSwissReader::baseAddress()
{
    return siteAddress(QLatin1String(addressKey), QLatin1String(defaultAddress), false);
}

HttpSwissReader::HttpSwissReader()
{
    flag = swissFlag();
}

QString HttpSwissReader::siteName() const
{
    return QStringLiteral("Swiss Cycling");
}

QList<HttpCompetition>& HttpSwissReader::cache()
{
    static QList<HttpCompetition> entries;
    return entries;
}

QList<int>& HttpSwissReader::answeredYears()
{
    static QList<int> years;
    return years;
}

void HttpSwissReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    const QString base = baseAddress();
    pendingReplies = requestMissingYears(
        askedFrom, askedTo, answeredYears(),
        [&base](int year) {
            return QUrl(QStringLiteral("%1/?section=Calendar&term=&catid=&from=01.01.%2&till=31.12.%2"
                                       "&search=Suchen")
                            .arg(base)
                            .arg(year));
        },
        SLOT(kalendarFromHttp(QNetworkReply *)), cache());
}

void HttpSwissReader::kalendarFromHttp(QNetworkReply* reply)
{
    if (!reply || reply->error() != QNetworkReply::NoError) {
        if (reply)
            qDebug() << "Swiss calendar not read:" << reply->errorString();
        incomplete = true;
    } else {
        const int year = yearOfAddress(reply->request().url());
        // A page that is not read leaves its year to be asked again.
        if (year > 0 && readPage(QString::fromUtf8(reply->readAll().constData()))
            && !answeredYears().contains(year))
            answeredYears() << year;
    }
    if (--pendingReplies <= 0)
        deliver(cache());
}

bool HttpSwissReader::readPage(const QString& html)
{
    if (!pageReadable(html))
        return false;
    ForeignHtmlDocument doc(html);
    beginPage();
    const QString base = baseAddress();
    const QList<QTextTable*> tables = documentTables(&doc);
    for (QTextTable* table : tables) {
        if (table->columns() <= 2)
            continue;
        for (int row = 0; row < table->rows(); ++row) {
            const QString kind = cellText(table, row, 1);
            const int kr = kind.indexOf(QLatin1String("KR"), 0, Qt::CaseInsensitive);
            const int bar = kind.lastIndexOf(QLatin1Char('|'));
            if (kr < 0 || bar <= kr)
                continue;
            HttpCompetition entry;
            entry.date = cellDate(table->cellAt(row, 0), -1);
            if (!entry.date.isValid())
                continue;
            if (!roomForEntry())
                return true;
            entry.name = kind.mid(bar + 1);
            entry.place = cellText(table, row, 2);
            const QList<TextFragment> fragments = cellFragments(table->cellAt(row, 1));
            for (const TextFragment& fragment : fragments) {
                if (fragment.anchor.isEmpty())
                    continue;
                // A relative anchor follows the site's address directly; an
                // absolute one must be a web address of its own.
                const QString link = resolvedLink(base, fragment.anchor);
                entry.announcementUrl = link;
                entry.startListUrl = link;
                entry.resultsUrl = link;
                break;
            }
            cache() << entry;
        }
    }
    return true;
}
