/*
 * Asks the club's yearly pages for the searched years that are not yet answered in this run. Each
 * page is decoded as Windows-1250, or as Latin-1 when that codec is missing, and its tables are
 * read into the site's cache. Years whose page was read are kept in a static list that lasts for
 * the whole run, so later searches skip them. A table row is kept only when its kind in column 2
 * names cycle ball. The name, place and link columns depend on the year. The anchors in the link
 * cell are sorted into the start list, announcement and results by their text.
 */
#include "online/httppankracreader.h"

#include "online/competitionpage.h"

#include <QNetworkReply>
#include <QTextCodec>
#include <QTextTable>
#include <QUrl>

const char* const HttpPankracReader::addressKey = "CalendarPrague";
const char* const HttpPankracReader::defaultAddress = "http://kalendar.pankrac.example";

namespace httppankracreader {

// The page of 2020 alone was published with the long ending.
constexpr int longEndingYear = 2020;
// A kind text shorter than this is taken as an abbreviation and tested for KR or SC. A
// 10-character kind is tested for the longer words instead.
constexpr int shortKindLength = 5;

// Cell indexes of one year's table: name, place and the cell holding the page links.
struct Columns
{
    int name;
    int place;
    int link;
};

// Any year other than 2019 and 2020 uses the last layout. For example, a 2021 page reads the name
// from column 6, the place from 4 and the links from 8.
Columns columnsOf(int year)
{
    if (year == 2019)
        return { 7, 4, 9 };
    if (year == 2020)
        return { 4, 6, 10 };
    return { 6, 4, 8 };
}

// Looked up once per run. It may be null when the codec is not available, and dataFromHttp then
// falls back to Latin-1.
QTextCodec* pageCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1250");
    return codec;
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

} // namespace httppankracreader

HttpPankracReader::HttpPankracReader()
{
    flag = QPixmap(QStringLiteral("CZ/flag.png"));
}

QString HttpPankracReader::siteName() const
{
    return QStringLiteral("Pankrac Prag");
}

// A function-local static, so it is shared by every reader of this site and outlives each search.
QList<int>& HttpPankracReader::answeredYears()
{
    static QList<int> years;
    return years;
}

void HttpPankracReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    beginSearch(askedFrom, askedTo);
    const QString base = baseAddress();
    // For example, 2020 gives base/kalendar_2020.html, while 2021 gives base/kalendar_2021.htm.
    const auto address = [&base](int year) {
        const QString ending = year == httppankracreader::longEndingYear ? QStringLiteral("html")
                                                                         : QStringLiteral("htm");
        return QUrl(QStringLiteral("%1/kalendar_%2.%3").arg(base).arg(year).arg(ending));
    };
    askPages(yearPages(askedFrom, askedTo, answeredYears(), address),
             SLOT(dataFromHttp(QNetworkReply *)), cache());
}

void HttpPankracReader::dataFromHttp(QNetworkReply* reply)
{
    if (replyReadable(reply)) {
        // A year of 0 or less is never recorded, so its page stays unread.
        const int year = yearOfAddress(reply->request().url());
        const QByteArray body = reply->readAll();
        QTextCodec* codec = httppankracreader::pageCodec();
        const QString page = codec ? codec->toUnicode(body) : QString::fromLatin1(body);
        // A year read once is not read again; a page that is not read
        // leaves its year to be asked again.
        if (year > 0 && !answeredYears().contains(year)
            && readTables(page, [this, year](QTextTable* table) { return readTable(table, year); }))
            answeredYears() << year;
    }
    // Called for every reply, whether or not it was readable.
    pageAnswered(cache());
}

bool HttpPankracReader::readTable(QTextTable* table, int year)
{
    const httppankracreader::Columns columns = httppankracreader::columnsOf(year);
    const QString prefix = baseAddress() + QLatin1Char('/');
    // The callback returns false for a row that is not cycle ball, and true once it has filled the
    // entry.
    return readDatedRows(table, 0, year, [&](int row, HttpCompetition& entry) {
        if (!httppankracreader::isCycleBall(cellText(table, row, 2)))
            return false;
        entry.name = cellText(table, row, columns.name);
        entry.place = cellText(table, row, columns.place);
        // A cell may hold several anchors. The tests run in the order start list, announcement,
        // results, so a text that contains both "program" and "výsledky" sets only the start list.
        const QList<TextFragment> fragments = cellFragments(table->cellAt(row, columns.link));
        for (const TextFragment& fragment : fragments) {
            // Relative anchors are resolved against the base address followed by one slash.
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
        return true;
    }, cache());
}
