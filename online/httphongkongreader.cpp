/*
 * Reads the Hong Kong calendar page. The constructor paints the site's flag: a red field with five
 * white petals turned 72 degrees apart around its middle. pageAddress builds the page URL from the
 * base address. readTable turns each line of a table's second row in which a date is recognised
 * into an entry of the cache, and links it to the first anchored fragment whose text its name
 * contains.
 */
#include "online/httphongkongreader.h"

#include "online/competitionpage.h"

#include <QPainter>
#include <QRegExp>
#include <QTextTable>
#include <QUrl>

const char* const HttpHongKongReader::addressKey = "CalendarHongKong";
const char* const HttpHongKongReader::defaultAddress = "http://indoor-cycling.hk.example";

HttpHongKongReader::HttpHongKongReader()
    : HttpOnePageReader(cache())
{
    // Each petal is an ellipse drawn above the origin after the transform moves the origin to the
    // middle and turns it by 72 degrees times the petal's index, so the five cover a full circle.
    flag = paintedFlag(QSize(46, 32), QColor(0xde, 0x29, 0x10), [](QPainter& painter) {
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
    });
}

QString HttpHongKongReader::siteName() const
{
    // The name comes from the default address, not from the address a user may have configured.
    return QUrl(QLatin1String(defaultAddress)).host();
}

QUrl HttpHongKongReader::pageAddress() const
{
    return QUrl(QStringLiteral("%1/eng/main.html").arg(baseAddress()));
}

bool HttpHongKongReader::readTable(QTextTable* table)
{
    // A table without a second row holds no events, and reading goes on with the next table.
    if (table->rows() <= 1)
        return true;
    QList<TextFragment> fragments = cellFragments(table->cellAt(1, 0));
    QString text;
    for (const TextFragment& fragment : qAsConst(fragments))
        text += fragment.text;
    // A line break inside a paragraph becomes this separator.
    const QStringList lines = text.split(QChar(QChar::LineSeparator));
    const QRegExp letter(QStringLiteral("[A-Za-z]"));
    for (const QString& line : lines) {
        HttpCompetition entry;
        entry.date = recogniseDate(line, -1);
        if (!entry.date.isValid())
            continue;
        // This returns false only when roomForEntry() refuses another entry; entries cached so far
        // stay.
        if (!roomForEntry())
            return false;
        QRegExp matcher(letter);
        const int start = matcher.indexIn(line);
        // The name starts at the line's first ASCII letter, so "12/3 Spring Race" gives "Spring
        // Race"; a line without a letter is kept whole.
        entry.name = start >= 0 ? line.mid(start) : line;
        entry.place = entry.name;
        for (int i = 0; i < fragments.size(); ++i) {
            const TextFragment& fragment = fragments.at(i);
            if (fragment.anchor.isEmpty() || !entry.name.contains(fragment.text))
                continue;
            entry.announcementUrl = webLink(fragment.anchor);
            // The used fragment is removed so that a later entry whose name contains the same text
            // does not take the same link; the break keeps the loop from running on over the
            // shifted list.
            fragments.removeAt(i);
            break;
        }
        cache() << entry;
    }
    return true;
}
