#include "online/httpcompetitionreader.h"

#include "db/textformat.h"
#include "db/userprompt.h"
#include "online/competitionpage.h"
#include "online/httpengine.h"
#include "online/onlinesettings.h"

#include <QDebug>
#include <QRegExp>
#include <QUrl>

HttpCompetitionReader::HttpCompetitionReader() = default;

HttpCompetitionReader::~HttpCompetitionReader() = default;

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

bool HttpCompetitionReader::roomForEntry()
{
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
    QList<HttpCompetition> result;
    for (const HttpCompetition& entry : qAsConst(cache))
        if (inPeriod(entry))
            result << entry;
    emit competitionsReceived(result);
}

void HttpCompetitionReader::completeYearBounds(QDate& start, QDate& end)
{
    if (!start.isValid())
        start = QDate(end.isValid() ? end.year() : QDate::currentDate().year(), 1, 1);
    if (!end.isValid())
        end = QDate(start.year(), 12, 31);
}

int HttpCompetitionReader::requestMissingYears(const QDate& askedFrom, const QDate& askedTo,
                                               const QList<int>& answeredYears,
                                               const std::function<QUrl(int year)>& address,
                                               const char* member, QList<HttpCompetition>& cache)
{
    beginSearch(askedFrom, askedTo);
    QDate start = askedFrom;
    QDate end = askedTo;
    completeYearBounds(start, end);
    int asked = 0;
    for (int year = start.year(); year <= end.year(); ++year) {
        if (answeredYears.contains(year))
            continue;
        HttpEngine::instance()->get(address(year), this, member);
        ++asked;
    }
    if (asked == 0)
        deliver(cache);
    return asked;
}

QString HttpCompetitionReader::siteAddress(const QString& key, const QString& fallback,
                                           bool finalSlash)
{
    QString address = OnlineSettings::text(key, fallback);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    if (finalSlash)
        address += QLatin1Char('/');
    return address;
}

QString HttpCompetitionReader::resolvedLink(const QString& prefix, const QString& anchor)
{
    const bool relative = QUrl(anchor).isRelative();
    return webLink(relative ? prefix + anchor : anchor);
}

int HttpCompetitionReader::yearOfAddress(const QUrl& url)
{
    const QString text = url.path(QUrl::FullyEncoded) + QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    QRegExp pattern(QStringLiteral("20[0-9]{2}"));
    const int position = pattern.indexIn(text);
    return position < 0 ? 0 : textToInt(text.mid(position));
}
