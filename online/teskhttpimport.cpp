/*
 * Fetches a competition page through the shared HttpEngine and reads its pairing lines into rows.
 * fetch checks the address and asks the engine for the page with dataFromHttp as the answer slot.
 * Unless the answer has already come, fetch runs a local event loop bounded by the wait limit,
 * which dataFromHttp or cancel can quit. Answers that fetch has counted as stale are dropped when
 * they arrive. Any other answer sets the error text or hands the body to parsePage.
 */
#include "online/teskhttpimport.h"

#include "online/httpengine.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace teskhttpimport {

// One limit for every instance; a fetch reads it when its wait starts.
int s_waitLimitMs = 40000;

// "[a|b]" also admits "|", and each "." any one character: the page writes
// the pair's lines in more than one way.
const QRegularExpression pairingLine(QStringLiteral("^m[a|b](\\d+).(\\d+).=(\\d+)"));

enum PairingNumber { GroupNumber = 1, MatchDayNumber = 2, TeamNumber = 3 };

enum Group { FirstGroup = 1, SecondGroup = 2 };

bool isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace teskhttpimport

TeskHttpImport::TeskHttpImport() = default;

TeskHttpImport::~TeskHttpImport() = default;

int TeskHttpImport::waitLimitMs()
{
    return teskhttpimport::s_waitLimitMs;
}

void TeskHttpImport::setWaitLimitMs(int ms)
{
    teskhttpimport::s_waitLimitMs = ms;
}

bool TeskHttpImport::fetch(const QString& url, QList<QStringList>& rows)
{
    // Cleared so that an earlier fetch's outcome cannot carry into this one.
    m_errorText.clear();
    m_done = false;
    m_rows.clear();

    // A link without scheme would otherwise be taken as a path on this
    // computer.
    const QUrl address(url.trimmed());
    if (!teskhttpimport::isFetchable(address)) {
        qDebug() << "TeskHttpImport: refusing" << url;
        m_errorText = tr("Der Link %1 kann nicht geholt werden: es werden nur Adressen mit "
                         "http:// oder https:// gelesen.")
                          .arg(url);
        return false;
    }

    // The address is escaped because the notice takes rich text.
    if (m_notice)
        m_notice->show(tr("Import"), tr("hole Daten von") + QStringLiteral("<br>")
                                         + url.toHtmlEscaped());

    HttpEngine::instance()->get(address, this, SLOT(dataFromHttp(QNetworkReply *)));
    // m_done may already be set when the engine answered within get; then no wait runs.
    if (!m_done) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(teskhttpimport::s_waitLimitMs);
        // m_waitLoop points to this stack loop only while exec runs; cancel and dataFromHttp quit
        // the loop through it.
        m_waitLoop = &loop;
        m_cancelled = false;
        loop.exec();
        m_waitLoop = nullptr;
    }
    if (!m_done) {
        // The engine still answers this request some time; that answer
        // belongs to no fetch any more.
        ++m_staleAnswers;
        m_rows.clear();
        m_errorText = m_cancelled ? tr("Der Abruf von %1 wurde abgebrochen.").arg(url)
                                  : tr("Keine Antwort von %1 in der vorgesehenen Zeit.").arg(url);
    }

    // A page with no pairings still succeeds, with empty rows.
    const bool success = m_errorText.isEmpty();
    if (success)
        rows = m_rows;
    if (m_notice)
        m_notice->close();
    return success;
}

void TeskHttpImport::cancel()
{
    // Outside a wait, before a fetch or after its answer, cancel does nothing.
    if (!m_waitLoop)
        return;
    m_cancelled = true;
    m_waitLoop->quit();
}

void TeskHttpImport::dataFromHttp(QNetworkReply* reply)
{
    // Each dropped answer uses up one of the counts that fetch added.
    if (m_staleAnswers > 0) {
        --m_staleAnswers;
        qDebug() << "TeskHttpImport: answer after the wait ended, ignored";
        return;
    }
    m_errorText.clear();
    if (!reply) {
        m_errorText = QStringLiteral("netwok failed");
    } else if (reply->error() != QNetworkReply::NoError) {
        m_errorText = reply->errorString();
    } else {
        QByteArray body = reply->readAll();
        // The body is cut at its first zero byte before decoding, so "ab\0cd" is read as "ab".
        const int zero = body.indexOf('\0');
        if (zero >= 0)
            body.truncate(zero);
        parsePage(QString::fromUtf8(body));
    }
    // Set on every answer that is not stale, errors included.
    m_done = true;
    if (m_waitLoop)
        m_waitLoop->quit();
}

void TeskHttpImport::parsePage(const QString& page)
{
    m_rows.clear();
    const QStringList lines = page.split(QLatin1Char('\n'));
    qDebug().noquote() << QStringLiteral("TeskHttpImport %1 lines of HTML").arg(lines.size());

    int group = teskhttpimport::FirstGroup;
    int number = 1;
    int i = 0;
    // The last line has no partner, so the loop stops before it; a match followed by a line that
    // does not match moves on by one, and that next line may start a pair.
    while (i < lines.size() - 1) {
        const QRegularExpressionMatch first = teskhttpimport::pairingLine.match(lines.at(i));
        if (!first.hasMatch()) {
            ++i;
            continue;
        }
        const QRegularExpressionMatch second = teskhttpimport::pairingLine.match(lines.at(i + 1));
        if (!second.hasMatch()) {
            ++i;
            continue;
        }
        // Only the first line's numbers steer the group.
        if (first.captured(teskhttpimport::GroupNumber).toInt() == 1)
            group = teskhttpimport::FirstGroup;
        QStringList row;
        if (first.captured(teskhttpimport::TeamNumber).toInt() == 0) {
            group = teskhttpimport::SecondGroup;
        } else {
            // Match day, group, running match number and both teams, all kept as text.
            row << first.captured(teskhttpimport::MatchDayNumber) << QString::number(group)
                << QString::number(number) << first.captured(teskhttpimport::TeamNumber)
                << second.captured(teskhttpimport::TeamNumber);
            m_rows.append(row);
            ++number;
        }
        qDebug().noquote() << first.captured(0) << second.captured(0) << row;
        i += 2;
    }
    qDebug() << m_rows;
}
