#include "online/httpzododoreatreader.h"

#include "db/foreignhtmldocument.h"
#include "online/competitionpage.h"
#include "online/httpengine.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>
#include <QPainter>
#include <QTextTable>
#include <QUrl>

const char* const HttpZododoreAtReader::addressKey = "CalendarAustria";
const char* const HttpZododoreAtReader::defaultAddress = "https://kunstrad.radsport.example";
const char* const HttpZododoreAtReader::fallbackFile = "../http/Wettbewerbe.html";

namespace {

QPixmap austrianFlag()
{
    QPixmap picture(48, 32);
    const QColor red(0xc8, 0x10, 0x2e);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 48, 11, red);
    painter.fillRect(0, 21, 48, 11, red);
    return picture;
}

QString cellText(QTextTable* table, int row, int column)
{
    return fragmentsText(cellFragments(table->cellAt(row, column)));
}

} // namespace

QString HttpZododoreAtReader::baseAddress()
{
    return siteAddress(QLatin1String(addressKey), QLatin1String(defaultAddress), false);
}

HttpZododoreAtReader::HttpZododoreAtReader()
{
    flag = austrianFlag();
}

QString HttpZododoreAtReader::siteName() const
{
    return QUrl(QLatin1String(defaultAddress)).host();
}

QList<HttpCompetition>& HttpZododoreAtReader::cache()
{
    static QList<HttpCompetition> entries;
    return entries;
}

void HttpZododoreAtReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    beginSearch(askedFrom, askedTo);
    if (!cache().isEmpty()) {
        deliver(cache());
        return;
    }
    const QUrl address(QStringLiteral("%1/index.php/wettbewerbe").arg(baseAddress()));
    HttpEngine::instance()->get(address, this, SLOT(dataFromHttp(QNetworkReply *)));
}

void HttpZododoreAtReader::dataFromHttp(QNetworkReply* reply)
{
    QByteArray data;
    if (!reply || reply->error() != QNetworkReply::NoError) {
        if (reply)
            qDebug() << "Austrian calendar not read:" << reply->errorString();
        incomplete = true;
        QFile copy{ QString::fromLatin1(fallbackFile) };
        if (copy.open(QIODevice::ReadOnly))
            data = copy.readAll();
    } else {
        data = reply->readAll();
    }
    readPage(QString::fromUtf8(data.constData()));
    deliver(cache());
}

bool HttpZododoreAtReader::readPage(const QString& html)
{
    if (!pageReadable(html))
        return false;
    ForeignHtmlDocument doc(html);
    beginPage();
    const QString prefix = baseAddress();
    const QList<QTextTable*> tables = documentTables(&doc);
    for (QTextTable* table : tables) {
        for (int row = 0; row < table->rows(); ++row) {
            HttpCompetition entry;
            entry.date = cellDate(table->cellAt(row, 1), -1);
            if (!entry.date.isValid())
                continue;
            if (!roomForEntry())
                return true;
            entry.name = cellText(table, row, 0);
            entry.place = cellText(table, row, 2);
            const QList<TextFragment> fragments = cellFragments(table->cellAt(row, 3));
            for (const TextFragment& fragment : fragments) {
                if (fragment.anchor.isEmpty())
                    continue;
                const QString link = resolvedLink(prefix, fragment.anchor);
                const QString& kind = fragment.text;
                if (kind.contains(QLatin1String("start"), Qt::CaseInsensitive)
                    || kind.contains(QLatin1String("gramm"), Qt::CaseInsensitive))
                    entry.startListUrl = link;
                else if (kind.contains(QLatin1String("schreibung"), Qt::CaseInsensitive))
                    entry.announcementUrl = link;
                else if (kind.contains(QLatin1String("ergebnis"), Qt::CaseInsensitive))
                    entry.resultsUrl = link;
            }
            cache() << entry;
        }
    }
    return true;
}
