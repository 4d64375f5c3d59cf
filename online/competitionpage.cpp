/*
 * Helpers for reading calendar pages held as rich-text documents. They gather a document's
 * top-level tables, turn a cell into text fragments with their link targets, find a date in those
 * fragments, and pass links through only when they are web addresses. cellDate chains
 * cellFragments into fragmentsDate, which tries recogniseDate on each fragment in order. The date
 * patterns are compiled once and copied into a local matcher for each search.
 */
#include "online/competitionpage.h"

#include "db/webaddress.h"

#include <QDebug>
#include <QRegExp>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

// The calendar pages use the traditional pattern syntax ("{,1}": at most
// once), so these stay QRegExp. Compiled once for the life of the process.
const QRegExp& fullDotPattern()
{
    static const QRegExp pattern(
        QStringLiteral("[0-3]{,1}([0-9]\\.){1}[0-1]{,1}([0-9]\\.){1}(20){,1}[0-9]{2}"));
    return pattern;
}

const QRegExp& fullDashPattern()
{
    static const QRegExp pattern(
        QStringLiteral("(20){,1}[0-9]{2}-[0-1]{,1}[0-9]{1}-[0-3]{,1}[0-9]{1}"));
    return pattern;
}

const QRegExp& dayMonthPattern()
{
    static const QRegExp pattern(QStringLiteral("[0-3]{,1}([0-9]\\.){1}[0-1]{,1}([0-9]\\.){1}"));
    return pattern;
}

const QRegExp& monthDayPattern()
{
    static const QRegExp pattern(QStringLiteral("[0-1]{,1}[0-9]{1}-[0-3]{,1}[0-9]{1}"));
    return pattern;
}

// The rest of word from the first match of pattern, or a null string.
QString fromMatch(const QRegExp& pattern, const QString& word)
{
    // A copy is searched, because indexIn keeps the match state in the object and the shared
    // pattern is const.
    QRegExp matcher(pattern);
    const int position = matcher.indexIn(word);
    // Everything from the match's start is kept, so "x12.3.2024" yields "12.3.2024". Text after
    // the date stays too and goes on to QDate::fromString.
    return position < 0 ? QString() : word.mid(position);
}

} // namespace

QDate recogniseDate(const QString& text, int year)
{
    // Only the first blank-separated word is searched, so " 5.7.2024  Lauf" becomes "5.7.2024".
    QString word = text.simplified();
    const int blank = word.indexOf(QLatin1Char(' '));
    if (blank > 0)
        word.truncate(blank);

    QString rest = fromMatch(fullDotPattern(), word);
    if (!rest.isNull()) {
        const QDate date = QDate::fromString(rest, QStringLiteral("d.M.yyyy"));
        if (date.isValid())
            return date;
    }
    rest = fromMatch(fullDashPattern(), word);
    if (!rest.isNull()) {
        const QDate date = QDate::fromString(rest, QStringLiteral("yyyy-M-d"));
        if (date.isValid())
            return date;
    }
    if (year < 0)
        return QDate();

    rest = fromMatch(dayMonthPattern(), word);
    if (!rest.isNull()) {
        // For "3.11." the split gives "3", "11" and an empty part, which reads as day 3, month 11
        // in the given year.
        const QStringList parts = rest.split(QLatin1Char('.'));
        if (parts.size() >= 2) {
            // A part that is not a number reads as 0, which makes the date invalid and lets the
            // next pattern try.
            const QDate date(year, int(parts.at(1).toUInt()), int(parts.at(0).toUInt()));
            if (date.isValid())
                return date;
        }
    }
    rest = fromMatch(monthDayPattern(), word);
    if (!rest.isNull()) {
        const QStringList parts = rest.split(QLatin1Char('-'));
        if (parts.size() >= 2) {
            // Here the first part is the month, so "3-11" is 11 March.
            const QDate date(year, int(parts.at(0).toUInt()), int(parts.at(1).toUInt()));
            if (date.isValid())
                return date;
        }
    }
    return QDate();
}

void collectTables(QTextFrame* frame, QList<QTextTable*>& tables)
{
    if (!frame)
        return;
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children) {
        // A table is taken without looking inside it; any other frame is searched recursively.
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables << table;
        else
            collectTables(child, tables);
    }
}

QList<QTextTable*> documentTables(QTextDocument* doc)
{
    QList<QTextTable*> tables;
    if (doc)
        collectTables(doc->rootFrame(), tables);
    return tables;
}

QList<TextFragment> cellFragments(const QTextTableCell& cell)
{
    QList<TextFragment> fragments;
    if (!cell.isValid())
        return fragments;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        // Frames inside the cell, such as a nested table, are skipped; only the cell's own blocks
        // count.
        if (it.currentFrame())
            continue;
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (fragment.isValid())
                fragments << TextFragment{ fragment.text(), fragment.charFormat().anchorHref() };
        }
    }
    return fragments;
}

QString fragmentsText(const QList<TextFragment>& fragments)
{
    QString text;
    for (const TextFragment& fragment : fragments) {
        // A fragment that simplifies to nothing while the text is still empty adds no blank: ""
        // followed by "c" gives "c", while " a  b" followed by "c" gives "a b c".
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += fragment.text.simplified();
    }
    return text;
}

QDate fragmentsDate(const QList<TextFragment>& fragments, int year)
{
    for (const TextFragment& fragment : fragments)
        qDebug() << "calendar cell:" << fragment.text;
    for (const TextFragment& fragment : fragments) {
        const QDate date = recogniseDate(fragment.text, year);
        if (date.isValid())
            return date;
    }
    return QDate();
}

QDate cellDate(const QTextTableCell& cell, int year)
{
    return fragmentsDate(cellFragments(cell), year);
}

bool isWebLink(const QString& link)
{
    return WebAddress::isWebAddress(link);
}

QString webLink(const QString& link)
{
    return isWebLink(link) ? link : QString();
}
