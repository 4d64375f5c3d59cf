#include "online/httphongkongreader.h"

#include "db/foreignhtmldocument.h"
#include "online/competitionpage.h"
#include "online/httpengine.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPainter>
#include <QRegExp>
#include <QTextTable>
#include <QUrl>

const char* const HttpHongKongReader::addressKey = "CalendarHongKong";
const char* const HttpHongKongReader::defaultAddress = "http://indoor-cycling.hk.example";

namespace {

QPixmap hongKongFlag()
{
    QPixmap picture(46, 32);
    picture.fill(QColor(0xde, 0x29, 0x10));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The five petals of the flower, as small white rings around the middle.
    const QPointF middle(23, 16);
    for (int petal = 0; petal < 5; ++petal) {
        QTransform turn;
        turn.translate(middle.x(), middle.y());
        turn.rotate(72.0 * petal);
        painter.setTransform(turn);
        painter.drawEllipse(QPointF(0, -5.5), 3.0, 5.0);
    }
    return picture;
}

} // namespace

QString HttpHongKongReader::baseAddress()
{
    return siteAddress(QLatin1String(addressKey), QLatin1String(defaultAddress), false);
}

HttpHongKongReader::HttpHongKongReader()
{
    flag = hongKongFlag();
}

QString HttpHongKongReader::siteName() const
{
    return QUrl(QLatin1String(defaultAddress)).host();
}

QList<HttpCompetition>& HttpHongKongReader::cache()
{
    static QList<HttpCompetition> entries;
    return entries;
}

void HttpHongKongReader::request(const QDate& askedFrom, const QDate& askedTo)
{
    beginSearch(askedFrom, askedTo);
    if (!cache().isEmpty()) {
        deliver(cache());
        return;
    }
    const QUrl address(QStringLiteral("%1/eng/main.html").arg(baseAddress()));
    HttpEngine::instance()->get(address, this, SLOT(dataFromHttp(QNetworkReply *)));
}

void HttpHongKongReader::dataFromHttp(QNetworkReply* reply)
{
    if (!reply || reply->error() != QNetworkReply::NoError) {
        // No local copy of this site: another site's page would show its
        // competitions under this flag.
        if (reply)
            qDebug() << "Hong Kong calendar not read:" << reply->errorString();
        incomplete = true;
    } else {
        readPage(QString::fromUtf8(reply->readAll().constData()));
    }
    deliver(cache());
}

bool HttpHongKongReader::readPage(const QString& html)
{
    if (!pageReadable(html))
        return false;
    ForeignHtmlDocument doc(html);
    beginPage();
    const QRegExp letter(QStringLiteral("[A-Za-z]"));
    const QList<QTextTable*> tables = documentTables(&doc);
    for (QTextTable* table : tables) {
        if (table->rows() <= 1)
            continue;
        QList<TextFragment> fragments = cellFragments(table->cellAt(1, 0));
        QString text;
        for (const TextFragment& fragment : qAsConst(fragments))
            text += fragment.text;
        // A line break inside a paragraph becomes this separator.
        const QStringList lines = text.split(QChar(QChar::LineSeparator));
        for (const QString& line : lines) {
            HttpCompetition entry;
            entry.date = recogniseDate(line, -1);
            if (!entry.date.isValid())
                continue;
            if (!roomForEntry())
                return true;
            QRegExp matcher(letter);
            const int start = matcher.indexIn(line);
            entry.name = start >= 0 ? line.mid(start) : line;
            entry.place = entry.name;
            for (int i = 0; i < fragments.size(); ++i) {
                const TextFragment& fragment = fragments.at(i);
                if (fragment.anchor.isEmpty() || !entry.name.contains(fragment.text))
                    continue;
                entry.announcementUrl = webLink(fragment.anchor);
                fragments.removeAt(i);
                break;
            }
            cache() << entry;
        }
    }
    return true;
}
