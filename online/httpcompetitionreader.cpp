/*
 * Implements the search frame declared in the header. beginSearch resets the period, the
 * incomplete flag and the kept refusal; each page then passes pageReadable and readTables, whose
 * dated rows go through readDatedRows and are counted per page by roomForEntry. Refusals and
 * failed replies set incomplete and m_refusal, which deliver reads to word the notice before it
 * emits the cache entries in the period. So beginSearch must come before a search's pages, and
 * deliver last.
 */
#include "online/httpcompetitionreader.h"

#include "db/foreignhtmldocument.h"
#include "db/userprompt.h"
#include "online/competitionpage.h"
#include "online/onlinesettings.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPainter>
#include <QTextTable>
#include <QUrl>

HttpCompetitionReader::HttpCompetitionReader() = default;

HttpCompetitionReader::~HttpCompetitionReader() = default;

// An invalid bound leaves that side open, and both bounds are inclusive: with from on 1 May, an
// entry on 1 May is kept.
bool HttpCompetitionReader::inPeriod(const HttpCompetition& entry) const
{
    if (from.isValid() && from > entry.date)
        return false;
    if (to.isValid() && to < entry.date)
        return false;
    return true;
}

void HttpCompetitionReader::beginSearch(const QDate& askedFrom, const QDate& askedTo)
{
    from = askedFrom;
    to = askedTo;
    incomplete = false;
    m_refusal.clear();
}

bool HttpCompetitionReader::pageReadable(const QString& html)
{
    const QString refusal = pageRefusal(html);
    if (refusal.isEmpty())
        return true;
    qDebug().noquote() << siteName() << "page not read:" << refusal;
    incomplete = true;
    m_refusal = refusal;
    return false;
}

// True even when readTable stops early; false only for a refused page. beginPage runs for each
// page, so the limit counts per page, not per search.
bool HttpCompetitionReader::readTables(const QString& html,
                                       const std::function<bool(QTextTable* table)>& readTable)
{
    if (!pageReadable(html))
        return false;
    ForeignHtmlDocument doc(html);
    beginPage();
    const QList<QTextTable*> tables = documentTables(&doc);
    for (QTextTable* table : tables)
        if (!readTable(table))
            break;
    return true;
}

bool HttpCompetitionReader::readDatedRows(
    QTextTable* table, int dateColumn, int year,
    const std::function<bool(int row, HttpCompetition& entry)>& entryOf,
    QList<HttpCompetition>& cache)
{
    // Rows without a valid day in dateColumn, or rejected by entryOf, are skipped and not counted
    // against the limit.
    for (int row = 0; row < table->rows(); ++row) {
        HttpCompetition entry;
        entry.date = cellDate(table->cellAt(row, dateColumn), year);
        if (!entry.date.isValid() || !entryOf(row, entry))
            continue;
        // Counted before it is appended, so at most maxPageEntries entries per page reach cache;
        // the next dated entry ends the page.
        if (!roomForEntry())
            return false;
        cache << entry;
    }
    return true;
}

QString HttpCompetitionReader::cellText(QTextTable* table, int row, int column)
{
    return fragmentsText(cellFragments(table->cellAt(row, column)));
}

bool HttpCompetitionReader::replyReadable(QNetworkReply* reply)
{
    // A null reply also marks the search incomplete, but logs nothing.
    if (reply && reply->error() == QNetworkReply::NoError)
        return true;
    if (reply)
        qDebug().noquote() << siteName() << "not read:" << reply->errorString();
    incomplete = true;
    return false;
}

bool HttpCompetitionReader::roomForEntry()
{
    // At 499 the count becomes 500 and the entry is taken; at 500 the page is cut.
    if (m_pageEntries < maxPageEntries) {
        ++m_pageEntries;
        return true;
    }
    const QString refusal =
        tr("Die Seite enthält mehr als %1 Einträge; die übrigen wurden nicht gelesen.")
            .arg(maxPageEntries);
    qDebug().noquote() << siteName() << "page cut:" << refusal;
    incomplete = true;
    m_refusal = refusal;
    return false;
}

void HttpCompetitionReader::deliver(QList<HttpCompetition>& cache)
{
    // Only the last refusal kept in this search is shown. With a Notice, its check box result sets
    // dontReportAgain.
    if (incomplete && !dontReportAgain) {
        const QString title = QStringLiteral("CompetitionReader");
        QString text = tr("Es konnten nicht alle Daten von <b>%1</b> gelesen werden.")
                           .arg(siteName().toHtmlEscaped());
        if (!m_refusal.isEmpty())
            text += QStringLiteral("<br>") + m_refusal.toHtmlEscaped();
        if (m_notice)
            dontReportAgain = m_notice->showIncomplete(title, text, tr("nicht erneut informieren."));
        else
            UserPrompt::current()->inform(UserPrompt::Information, title, text, Qt::RichText);
    }
    // The whole cache is filtered, so entries kept from earlier searches also come back when they
    // lie in the period.
    QList<HttpCompetition> result;
    for (const HttpCompetition& entry : qAsConst(cache))
        if (inPeriod(entry))
            result << entry;
    emit competitionsReceived(result);
}

QString HttpCompetitionReader::siteAddress(const QString& key, const QString& fallback,
                                           bool finalSlash)
{
    QString address = OnlineSettings::text(key, fallback);
    // All final slashes go before at most one is added: "a//" becomes "a", or "a/" with
    // finalSlash.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    if (finalSlash)
        address += QLatin1Char('/');
    return address;
}

QPixmap HttpCompetitionReader::paintedFlag(const QSize& size, const QColor& ground,
                                           const std::function<void(QPainter& painter)>& paint)
{
    QPixmap picture(size);
    picture.fill(ground);
    QPainter painter(&picture);
    paint(painter);
    return picture;
}

QString HttpCompetitionReader::resolvedLink(const QString& prefix, const QString& anchor)
{
    const bool relative = QUrl(anchor).isRelative();
    return webLink(relative ? prefix + anchor : anchor);
}
