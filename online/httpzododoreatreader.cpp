/*
 * Reads the competition calendar of one site, from baseAddress() plus a fixed path or else from a
 * local copy, and readTable turns each dated table row into an HttpCompetition with name, place
 * and up to three document links. The constructor paints the site's flag once.
 */
#include "online/httpzododoreatreader.h"

#include "online/competitionpage.h"

#include <QFile>
#include <QPainter>
#include <QTextTable>
#include <QUrl>

const char* const HttpZododoreAtReader::addressKey = "CalendarAustria";
const char* const HttpZododoreAtReader::defaultAddress = "https://kunstrad.radsport.example";
const char* const HttpZododoreAtReader::fallbackFile = "../http/Wettbewerbe.html";

HttpZododoreAtReader::HttpZododoreAtReader()
    : HttpOnePageReader(cache())
{
    // The flag is 48 by 32 pixels on white: red bands over rows 0 to 10 and 21 to 31 leave a white
    // band over rows 11 to 20.
    flag = paintedFlag(QSize(48, 32), Qt::white, [](QPainter& painter) {
        const QColor red(0xc8, 0x10, 0x2e);
        painter.fillRect(0, 0, 48, 11, red);
        painter.fillRect(0, 21, 48, 11, red);
    });
}

QString HttpZododoreAtReader::siteName() const
{
    // Taken from defaultAddress, not from baseAddress(), so the name stays the same whatever
    // address is configured.
    return QUrl(QLatin1String(defaultAddress)).host();
}

QUrl HttpZododoreAtReader::pageAddress() const
{
    // The path starts with a slash, so baseAddress() must end without one or the address gets a
    // double slash.
    return QUrl(QStringLiteral("%1/index.php/wettbewerbe").arg(baseAddress()));
}

QByteArray HttpZododoreAtReader::fallbackPage() const
{
    // The path is relative, so QFile resolves it against the current working folder; if the file
    // cannot be opened, the result is an empty array.
    QFile copy{ QString::fromLatin1(fallbackFile) };
    return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
}

bool HttpZododoreAtReader::readTable(QTextTable* table)
{
    const QString prefix = baseAddress();
    return readDatedRows(table, 1, -1, [&](int row, HttpCompetition& entry) {
        entry.name = cellText(table, row, 0);
        entry.place = cellText(table, row, 2);
        const QList<TextFragment> fragments = cellFragments(table->cellAt(row, 3));
        for (const TextFragment& fragment : fragments) {
            if (fragment.anchor.isEmpty())
                continue;
            const QString link = resolvedLink(prefix, fragment.anchor);
            const QString& kind = fragment.text;
            // The first matching test wins, so a text holding both "start" and "ergebnis" sets
            // only startListUrl; a later fragment of the same kind replaces an earlier link.
            if (kind.contains(QLatin1String("start"), Qt::CaseInsensitive)
                || kind.contains(QLatin1String("gramm"), Qt::CaseInsensitive))
                entry.startListUrl = link;
            else if (kind.contains(QLatin1String("schreibung"), Qt::CaseInsensitive))
                entry.announcementUrl = link;
            else if (kind.contains(QLatin1String("ergebnis"), Qt::CaseInsensitive))
                entry.resultsUrl = link;
        }
        return true;
    }, cache());
}
