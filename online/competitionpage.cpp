#include "online/competitionpage.h"

#include <QCoreApplication>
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
    QRegExp matcher(pattern);
    const int position = matcher.indexIn(word);
    return position < 0 ? QString() : word.mid(position);
}

} // namespace

QDate recogniseDate(const QString& text, int year)
{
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
        const QStringList parts = rest.split(QLatin1Char('.'));
        if (parts.size() >= 2) {
            const QDate date(year, int(parts.at(1).toUInt()), int(parts.at(0).toUInt()));
            if (date.isValid())
                return date;
        }
    }
    rest = fromMatch(monthDayPattern(), word);
    if (!rest.isNull()) {
        const QStringList parts = rest.split(QLatin1Char('-'));
        if (parts.size() >= 2) {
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

namespace {

// Elements that hold nothing, or whose end tag may be missing and which the
// toolkit does not nest when it is: they never add to the depth. (It does
// nest unclosed option, optgroup, colgroup and caption, so they count.)
bool isFlatElement(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"),
        QStringLiteral("col"), QStringLiteral("embed"), QStringLiteral("hr"),
        QStringLiteral("img"), QStringLiteral("input"), QStringLiteral("link"),
        QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr"), QStringLiteral("p"),
        QStringLiteral("li"), QStringLiteral("dt"), QStringLiteral("dd"),
        QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("tr"),
        QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot"),
        QStringLiteral("html"), QStringLiteral("head"), QStringLiteral("body")
    };
    return names.contains(name);
}

} // namespace

QString pageRefusal(const QString& html)
{
    if (html.size() > maxPageChars)
        return QCoreApplication::translate("HttpCompetitionReader",
                                           "Die Seite ist zu groß, um angezeigt zu werden.");
    QStringList open;  // the elements not yet closed, innermost last
    int tables = 0;
    const int size = html.size();
    int i = 0;
    while ((i = html.indexOf(QLatin1Char('<'), i)) >= 0) {
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        const int end = html.indexOf(QLatin1Char('>'), i + 1);
        if (end < 0)
            break;
        const bool closing = i + 1 < size && html.at(i + 1) == QLatin1Char('/');
        int nameEnd = i + (closing ? 2 : 1);
        const int nameStart = nameEnd;
        while (nameEnd < end && !html.at(nameEnd).isSpace() && html.at(nameEnd) != QLatin1Char('/'))
            ++nameEnd;
        const QString name = html.mid(nameStart, nameEnd - nameStart).toLower();
        const bool selfClosing = html.at(end - 1) == QLatin1Char('/');
        i = end + 1;
        // "a < b" or "<3" in a text is no element.
        if (name.isEmpty() || !name.at(0).isLetter() || isFlatElement(name))
            continue;
        if (closing) {
            // Closes the innermost open element of that name and whatever
            // was left open inside it.
            const int at = open.lastIndexOf(name);
            if (at < 0)
                continue;
            while (open.size() > at) {
                if (open.takeLast() == QLatin1String("table"))
                    --tables;
            }
            continue;
        }
        if (selfClosing)
            continue;
        if (name == QLatin1String("script") || name == QLatin1String("style")) {
            // Their content is no markup.
            const int close = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        open << name;
        if (name == QLatin1String("table"))
            ++tables;
        if (open.size() > maxPageDepth || tables > maxPageTableDepth)
            return QCoreApplication::translate(
                "HttpCompetitionReader", "Die Seite ist zu tief verschachtelt, um angezeigt zu werden.");
    }
    return QString();
}

bool isWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString webLink(const QString& link)
{
    return isWebLink(link) ? link : QString();
}
