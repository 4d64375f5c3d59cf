#include "online/httppankracreader.h"

#include "db/foreignhtmldocument.h"
#include "online/competitionpage.h"

#include <QDebug>
#include <QNetworkReply>
#include <QTextCodec>
#include <QTextTable>
#include <QUrl>

const char* const HttpPankracReader::addressKey = "CalendarPrague";
const char* const HttpPankracReader::defaultAddress = "http://kalendar.pankrac.example";

namespace {

// The page of 2020 alone was published with the long ending.
constexpr int longEndingYear = 2020;
constexpr int shortKindLength = 5;

struct Columns
{
    int name;
    int place;
    int link;
};

Columns columnsOf(int year)
{
    if (year == 2019)
        return { 7, 4, 9 };
    if (year == 2020)
        return { 4, 6, 10 };
    return { 6, 4, 8 };
}

QTextCodec* pageCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1250");
    return codec;
}

QString cellText(QTextTable* table, int row, int column)
{
    return fragmentsText(cellFragments(table->cellAt(row, column)));
}

bool isCycleBall(const QString& kind)
{
    const auto has = [&kind](const char* word) {
        return kind.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
    };
    if (kind.size() < shortKindLength)
        return has("KR") || has("SC");
    return has("kraso") || has("cyklist");
}

} // namespace

QString HttpPankracReader::baseAddress()
{
    return siteAddress(QLatin1String(addressKey), QLatin1String(defaultAddress), false);
}

HttpPankracReader::HttpPankracReader()
{
    flag = QPixmap(QStringLiteral("CZ/flag.png"));
}

QString HttpPankracReader::siteName() const
{
    return QStringLiteral("Pankrac Prag");
}

QList<HttpCompetition>& HttpPankracReader::cache()
{
    static QList<HttpCompetition> entries;
    return entries;
}

QList<int>& HttpPankracReader::answeredYears()
{
    static QList<int> years;
    return years;
}

void HttpPankracReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    const QString base = baseAddress();
    pendingReplies = requestMissingYears(
        askedFrom, askedTo, answeredYears(),
        [&base](int year) {
            const QString ending = year == longEndingYear ? QStringLiteral("html") : QStringLiteral("htm");
            return QUrl(QStringLiteral("%1/kalendar_%2.%3").arg(base).arg(year).arg(ending));
        },
        SLOT(dataFromHttp(QNetworkReply *)), cache());
}

void HttpPankracReader::dataFromHttp(QNetworkReply* reply)
{
    if (!reply || reply->error() != QNetworkReply::NoError) {
        if (reply)
            qDebug() << "Prague calendar not read:" << reply->errorString();
        incomplete = true;
    } else {
        const int year = yearOfAddress(reply->request().url());
        const QByteArray body = reply->readAll();
        const QString page = pageCodec() ? pageCodec()->toUnicode(body) : QString::fromLatin1(body);
        if (year > 0 && !answeredYears().contains(year) && pageReadable(page)) {
            answeredYears() << year;
            ForeignHtmlDocument doc(page);
            beginPage();
            const QList<QTextTable*> tables = documentTables(&doc);
            for (QTextTable* table : tables)
                if (!readTable(table, year))
                    break;
        }
    }
    if (--pendingReplies <= 0)
        deliver(cache());
}

bool HttpPankracReader::readTable(QTextTable* table, int year)
{
    const Columns columns = columnsOf(year);
    const QString prefix = baseAddress() + QLatin1Char('/');
    for (int row = 0; row < table->rows(); ++row) {
        HttpCompetition entry;
        entry.date = cellDate(table->cellAt(row, 0), year);
        if (!entry.date.isValid())
            continue;
        if (!isCycleBall(cellText(table, row, 2)))
            continue;
        if (!roomForEntry())
            return false;
        entry.name = cellText(table, row, columns.name);
        entry.place = cellText(table, row, columns.place);
        const QList<TextFragment> fragments = cellFragments(table->cellAt(row, columns.link));
        for (const TextFragment& fragment : fragments) {
            const QString link = resolvedLink(prefix, fragment.anchor);
            const QString& kind = fragment.text;
            const auto has = [&kind](const char* word) {
                return kind.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
            };
            if (has("kolová") || has("program"))
                entry.startListUrl = link;
            else if (has("rozpis"))
                entry.announcementUrl = link;
            else if (has("výsledky"))
                entry.resultsUrl = link;
        }
        cache() << entry;
    }
    return true;
}
