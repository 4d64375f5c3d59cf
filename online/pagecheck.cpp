/*
 * Reads a page the way the toolkit's HTML reader does and refuses it once the toolkit's work would
 * exceed the header's bounds. The constructor checks the size, then read() walks from one "<" to
 * the next: comments and declarations are skipped, end tags go to endTag, and start tags (with
 * spans from readAttributes) go to startTag. startTag counts elements and style checks, finds the
 * parent with parentFor, trims m_chain to it and opens the new element. pushTable, pushRow,
 * addCell and countCells keep the rows, columns and cells of every table in m_tables. refuse keeps
 * the first reason, and read stops once one is set.
 */
#include "online/pagecheck.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <climits>

namespace pagecheck {

// How the toolkit lays an element out; startTag reads only Hidden, which hides everything inside,
// and Block, which parentFor's paragraph rule looks for.
enum class Display { Inline, Block, Table, Hidden };

// The elements the toolkit's reader knows, with the way it lays each out;
// any other name is an inline element to it.
const QHash<QString, Display>& knownDisplays()
{
    // Built once on first use; a function-local static is initialised only once, even across
    // threads.
    static const QHash<QString, Display> displays = [] {
        QHash<QString, Display> known;
        for (const char* name : { "blockquote", "body", "caption", "center", "dd", "div", "dl", "dt",
                                  "h1", "h2", "h3", "h4", "h5", "h6", "hr", "li", "ol", "p", "pre",
                                  "qt", "td", "th", "ul" })
            known.insert(QLatin1String(name), Display::Block);
        for (const char* name : { "table", "tbody", "tfoot", "thead", "tr" })
            known.insert(QLatin1String(name), Display::Table);
        for (const char* name : { "head", "link", "meta", "script", "style", "title" })
            known.insert(QLatin1String(name), Display::Hidden);
        return known;
    }();
    return displays;
}

// The toolkit's blanks between and inside tags: any but the paragraph
// separator.
bool isTagSpace(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

// The number in a colspan or rowspan value, as the toolkit reads it.
bool spanValue(const QString& text, int* value)
{
    // On a failed parse *value keeps what it held, so "colspan=x" leaves the span at 1; a leading
    // sign parses, so "-3" reaches the caller's bounds.
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        *value = number;
    return ok;
}

} // namespace pagecheck

// The check keeps only a reference to html, which lives through this call.
QString pageRefusal(const QString& html)
{
    return PageCheck(html).refusal();
}

// m_html refers to html, so html must outlive the object; the whole check runs in this
// constructor.
PageCheck::PageCheck(const QString& html)
    : m_html(html)
{
    // 524288 characters are read, 524289 are refused unread.
    if (html.size() > maxPageChars)
        refuse(QT_TRANSLATE_NOOP("HttpCompetitionReader", "Die Seite ist zu groß, um angezeigt zu werden."));
    else
        read();
}

// reason is the untranslated source marked with QT_TRANSLATE_NOOP in the same context and
// translated only here; later refusals are dropped, so any check may call this freely.
void PageCheck::refuse(const char* reason)
{
    if (m_refusal.isEmpty())
        m_refusal = QCoreApplication::translate("HttpCompetitionReader", reason);
}

// Text between tags costs nothing here, except a style sheet's text, which endTag measures by
// position; the loop ends at the first refusal or when no "<" is left.
void PageCheck::read()
{
    const int size = m_html.size();
    while (m_refusal.isEmpty()) {
        const int at = m_html.indexOf(QLatin1Char('<'), m_pos);
        if (at < 0)
            return;
        m_pos = at + 1;
        skipSpace();
        if (m_pos < size && m_html.at(m_pos) == QLatin1Char('!')) {
            // A comment runs to the next "-->", any other declaration to ">".
            ++m_pos;
            // An unclosed comment swallows the rest: m_pos becomes size and the next search finds
            // nothing.
            if (m_html.midRef(m_pos, 2) == QLatin1String("--")) {
                const int end = m_html.indexOf(QLatin1String("-->"), m_pos + 2);
                m_pos = end < 0 ? size : end + 3;
            } else {
                const int end = m_html.indexOf(QLatin1Char('>'), m_pos);
                m_pos = end < 0 ? size : end + 1;
            }
            continue;
        }
        if (m_pos < size && m_html.at(m_pos) == QLatin1Char('/')) {
            ++m_pos;
            // word() stops at once on a blank, so "</ p>" gives an empty name, and endTag closes
            // nothing for it.
            const QString name = word().toLower().trimmed();
            // No quotes count here: the first ">" ends it.
            const int end = m_html.indexOf(QLatin1Char('>'), m_pos);
            m_pos = end < 0 ? size : end + 1;
            // at is the end tag's "<", so the style text counted ends before the tag.
            endTag(name, at);
            continue;
        }
        // "<p/>" gives "p": word stops before "/>", and skipPastTagEnd then marks it closed.
        const QString name = word().toLower();
        int colSpan = 1;
        int rowSpan = 1;
        // Attributes only after a blank.
        if (m_pos < size && m_html.at(m_pos).isSpace())
            readAttributes(&colSpan, &rowSpan);
        bool closed = false;
        skipPastTagEnd(&closed);
        // m_pos is now just past ">", where the element's text begins; a style element keeps it as
        // the start of its sheet.
        startTag(name, closed, colSpan, rowSpan, m_pos);
    }
}

// Reads key[=value] pairs; a key without "=" gets "1". colspan is held to 1..20480 and rowspan to
// at least 1: colspan=0 gives 1, colspan=99999 gives 20480, rowspan=-2 gives 1.
void PageCheck::readAttributes(int* colSpan, int* rowSpan)
{
    // Quoted values are read whole; only the spans of a cell matter here.
    const int size = m_html.size();
    while (m_pos < size) {
        skipSpace();
        // In "<td a=1 / colspan=2>" the colspan after "/" is never read; skipPastTagEnd passes it
        // and marks the cell closed.
        if (m_pos >= size || m_html.at(m_pos) == QLatin1Char('>') || m_html.at(m_pos) == QLatin1Char('/'))
            return;
        const QString key = word().toLower();
        // word() returns empty without moving when it stands on "=" or "<"; stopping here keeps
        // the loop from running in place.
        if (key.isEmpty())
            return;
        skipSpace();
        QString value = QStringLiteral("1");
        if (m_pos < size && m_html.at(m_pos) == QLatin1Char('=')) {
            ++m_pos;
            skipSpace();
            value = word();
        }
        if (key == QLatin1String("colspan") && pagecheck::spanValue(value, colSpan))
            *colSpan = qBound(1, *colSpan, 20480);
        else if (key == QLatin1String("rowspan") && pagecheck::spanValue(value, rowSpan))
            *rowSpan = qMax(1, *rowSpan);
    }
}

void PageCheck::skipSpace()
{
    while (m_pos < m_html.size() && pagecheck::isTagSpace(m_html.at(m_pos)))
        ++m_pos;
}

// A double-quoted value knows no escape. An unclosed quote of either kind runs to the page's end,
// which also ends read.
QString PageCheck::word()
{
    const int size = m_html.size();
    if (m_pos >= size)
        return QString();
    const QChar first = m_html.at(m_pos);
    if (first == QLatin1Char('"')) {
        const int end = m_html.indexOf(QLatin1Char('"'), m_pos + 1);
        const int stop = end < 0 ? size : end;
        const QString text = m_html.mid(m_pos + 1, stop - m_pos - 1);
        m_pos = end < 0 ? size : end + 1;
        return text;
    }
    if (first == QLatin1Char('\'')) {
        // A quote after a backslash does not end the value.
        const int start = m_pos + 1;
        int end = m_html.indexOf(QLatin1Char('\''), start);
        // end is at least start, so end - 1 is at worst the opening quote; a value written 'a\'b'
        // comes back as a\'b, with the backslash kept.
        while (end >= 0 && m_html.at(end - 1) == QLatin1Char('\\'))
            end = m_html.indexOf(QLatin1Char('\''), end + 1);
        const int stop = end < 0 ? size : end;
        m_pos = end < 0 ? size : end + 1;
        return m_html.mid(start, stop - start);
    }
    // Can return empty when the current character ends a word at once; readAttributes and read
    // rely on that.
    const int start = m_pos;
    while (m_pos < size) {
        const QChar c = m_html.at(m_pos);
        if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace()
            || (c == QLatin1Char('/') && m_pos + 1 < size && m_html.at(m_pos + 1) == QLatin1Char('>')))
            break;
        ++m_pos;
    }
    return m_html.mid(start, m_pos - start);
}

// Ends one past ">", or one past the end when there is none; a search from there finds nothing, so
// read stops.
void PageCheck::skipPastTagEnd(bool* closed)
{
    // Anything up to ">" is passed over, quotes or not; a "/" on the way
    // closes the element at once.
    const int size = m_html.size();
    while (m_pos < size && m_html.at(m_pos) != QLatin1Char('>')) {
        if (m_html.at(m_pos) == QLatin1Char('/'))
            *closed = true;
        ++m_pos;
    }
    ++m_pos;
}

PageCheck::Kind PageCheck::kindOf(const QString& tag)
{
    // "qt" is a body to the toolkit.
    static const QHash<QString, Kind> kinds = {
        { QStringLiteral("table"), Kind::Table },     { QStringLiteral("tr"), Kind::Row },
        { QStringLiteral("td"), Kind::Cell },         { QStringLiteral("th"), Kind::Cell },
        { QStringLiteral("thead"), Kind::Section },   { QStringLiteral("tbody"), Kind::Section },
        { QStringLiteral("tfoot"), Kind::Section },   { QStringLiteral("caption"), Kind::Caption },
        { QStringLiteral("dl"), Kind::DefinitionList }, { QStringLiteral("dd"), Kind::Definition },
        { QStringLiteral("dt"), Kind::Definition },   { QStringLiteral("p"), Kind::Paragraph },
        { QStringLiteral("li"), Kind::ListItem },     { QStringLiteral("head"), Kind::Head },
        { QStringLiteral("body"), Kind::Body },       { QStringLiteral("qt"), Kind::Body },
        { QStringLiteral("hr"), Kind::Empty },        { QStringLiteral("br"), Kind::Empty },
        { QStringLiteral("meta"), Kind::Empty },      { QStringLiteral("img"), Kind::Picture },
        { QStringLiteral("style"), Kind::Style },     { QStringLiteral("code"), Kind::FixedPitch },
        { QStringLiteral("tt"), Kind::FixedPitch },   { QStringLiteral("kbd"), Kind::FixedPitch },
        { QStringLiteral("samp"), Kind::FixedPitch }, { QStringLiteral("pre"), Kind::FixedPitch },
    };
    // Names arrive lower-cased from read, so the lookup is exact; unknown names are Other.
    return kinds.value(tag, Kind::Other);
}

// Whether the toolkit lets kind sit directly inside parent. parentFor walks outward until this
// holds, so a dt with no dl open goes to the page itself (-1).
bool PageCheck::allowedIn(Kind kind, Kind parent)
{
    switch (kind) {
    case Kind::Definition: return parent == Kind::DefinitionList;
    case Kind::Row: return parent == Kind::Table || parent == Kind::Section;
    case Kind::Cell: return parent == Kind::Row;
    case Kind::Section:
    case Kind::Caption: return parent == Kind::Table;
    case Kind::Body: return parent != Kind::Head;
    default: return true;
    }
}

int PageCheck::parentFor(Kind kind)
{
    // As the toolkit places a new element: its parent is the innermost open
    // element, or one further out, some elements being closed on the way.
    int parent = m_chain.size() - 1;
    // The index of the nearest open element of wanted kind at or outside from; -1 when there is
    // none.
    const auto innermost = [this](int from, Kind wanted) {
        int at = from;
        while (at >= 0 && m_chain.at(at).kind != wanted)
            --at;
        return at;
    };
    // A cell outside a row, a row outside a table: one is put around it.
    if (kind == Kind::Cell && innermost(parent, Kind::Row) < 0) {
        pushTable(QStringLiteral("table"), false);
        // The table just pushed is last, so the row takes its index in m_tables.
        pushRow(QStringLiteral("tr"), m_chain.last().table, false);
        parent = m_chain.size() - 1;
    }
    if (kind == Kind::Row && innermost(parent, Kind::Table) < 0) {
        pushTable(QStringLiteral("table"), false);
        parent = m_chain.size() - 1;
    }
    // A paragraph inside a paragraph's inline elements closes them.
    if (kind == Kind::Paragraph) {
        // Walks outward past inline elements to the nearest block. With the chain p, b, i and a
        // new p, block is the p at 0, so parent becomes 0; the next rule then moves it to -1,
        // closing all three.
        int block = parent;
        while (block >= 0 && !m_chain.at(block).block)
            --block;
        if (block >= 0 && m_chain.at(block).kind == Kind::Paragraph)
            parent = block;
    }
    // Paragraphs and list items do not nest in their own kind.
    if ((kind == Kind::Paragraph || kind == Kind::ListItem) && parent >= 0
        && m_chain.at(parent).kind == kind)
        --parent;
    // Elements that may not sit in the parent go outward until one takes them, or to the page
    // (-1).
    while (parent >= 0 && !allowedIn(kind, m_chain.at(parent).kind))
        --parent;
    return parent;
}

void PageCheck::startTag(const QString& name, bool closed, int colSpan, int rowSpan, int textAt)
{
    const Kind kind = kindOf(name);
    const bool costly = kind == Kind::Picture || kind == Kind::ListItem || kind == Kind::FixedPitch;
    // Every start tag counts, even one that opens nothing, such as br, img or a self-closed tag;
    // the costly count grows only for pictures, list items and fixed-pitch tags.
    if (++m_elements > maxPageElements || (costly && ++m_costly > maxPageCostlyElements)) {
        refuse(QT_TRANSLATE_NOOP("HttpCompetitionReader",
                                 "Die Seite hat zu viele Elemente, um angezeigt zu werden."));
        return;
    }
    // Style rules apply to the new element and to each of its ancestors.
    m_styleChecks += m_styleRules * (m_chain.size() + 1);
    if (m_styleChecks > maxPageStyleChecks) {
        refuse(QT_TRANSLATE_NOOP("HttpCompetitionReader",
                                 "Die Seite hat zu viele Stilregeln, um angezeigt zu werden."));
        return;
    }
    // An element opened inside a style sheet ends the sheet's text.
    m_styleTextAt = -1;

    const int parent = parentFor(kind);
    // Everything open inside the parent is closed, as the toolkit closes it.
    m_chain.resize(parent + 1);
    const bool hiddenAbove = parent >= 0 && m_chain.at(parent).hidden;
    if (kind == Kind::Table) {
        // A self-closed table still takes an entry in m_tables, so its rows and cells would count,
        // but it leaves the chain at once.
        pushTable(name, hiddenAbove);
        if (closed)
            m_chain.removeLast();
    } else if (kind == Kind::Row) {
        // A row's parent is its table or a head, body or foot of it.
        const Open& above = m_chain.at(parent);
        // A section is placed only directly in a table, so it sits right after its table in
        // m_chain and parent - 1 is that table.
        const int table = above.kind == Kind::Table ? above.table : m_chain.value(parent - 1).table;
        pushRow(name, table, hiddenAbove);
        if (closed)
            m_chain.removeLast();
    } else {
        if (kind == Kind::Cell)
            addCell(m_chain[parent], colSpan, rowSpan);
        // Self-closed, unnamed ("<>"), empty and picture elements are counted but never opened, so
        // they neither deepen the chain nor answer an end tag.
        if (!closed && !name.isEmpty() && kind != Kind::Empty && kind != Kind::Picture) {
            const pagecheck::Display display =
                pagecheck::knownDisplays().value(name, pagecheck::Display::Inline);
            Open element;
            element.tag = name;
            element.kind = kind;
            element.hidden = hiddenAbove || display == pagecheck::Display::Hidden;
            // An element inside a hidden one is hidden too, and a hidden element never counts as a
            // block.
            element.block = !element.hidden && display == pagecheck::Display::Block;
            m_chain << element;
            // The sheet's text begins at textAt; its rules are counted from there at each end tag
            // that follows.
            if (kind == Kind::Style) {
                m_styleTextAt = textAt;
                m_styleCountedTo = textAt;
                m_styleTextRules = 0;
            }
        }
    }
    if (!m_refusal.isEmpty())
        return;
    const int tables = int(std::count_if(m_chain.cbegin(), m_chain.cend(),
                                         [](const Open& open) { return open.kind == Kind::Table; }));
    // The check runs after placing. The 65th nested div gives a chain of 65 and is refused, and so
    // is a ninth table in the chain, whether the page wrote it or it was added around a stray
    // cell.
    if (m_chain.size() > maxPageDepth || tables > maxPageTableDepth)
        refuse(QT_TRANSLATE_NOOP("HttpCompetitionReader",
                                 "Die Seite ist zu tief verschachtelt, um angezeigt zu werden."));
}

void PageCheck::endTag(const QString& name, int at)
{
    // The text of a style sheet is read as style rules at the next end tag,
    // and again at each later one as long as no element came in between.
    if (m_styleTextAt >= 0) {
        // With "<style>a{}b,c{}</x></x>" (x not open), the first end tag counts 3 rules (two "{"
        // and one ","). The second finds only "</x>" new, yet adds those 3 rules again and counts
        // all the text since the start a second time.
        const QStringRef added = m_html.midRef(m_styleCountedTo, at - m_styleCountedTo);
        m_styleTextRules += added.count(QLatin1Char('{')) + added.count(QLatin1Char(','));
        m_styleCountedTo = at;
        m_styleRules += m_styleTextRules;
        m_styleTextRead += at - m_styleTextAt;
        if (m_styleRules > maxPageStyleChecks || m_styleTextRead > maxPageStyleText) {
            refuse(QT_TRANSLATE_NOOP("HttpCompetitionReader",
                                     "Die Seite hat zu viele Stilregeln, um angezeigt zu werden."));
            return;
        }
    }
    // An empty name closes nothing; its style text has already been counted.
    if (name.isEmpty())
        return;
    // Closes the innermost open element of that name and everything inside it. A name that matches
    // nothing open changes nothing, so style counting goes on at the next end tag.
    for (int open = m_chain.size() - 1; open >= 0; --open) {
        if (m_chain.at(open).tag == name) {
            m_chain.resize(open);
            m_styleTextAt = -1;
            return;
        }
    }
}

// An entry's index in m_tables is its id; entries stay after the table closes, so its cells keep
// counting.
void PageCheck::pushTable(const QString& tag, bool hidden)
{
    Open table;
    table.tag = tag;
    table.kind = Kind::Table;
    table.hidden = hidden;
    table.table = m_tables.size();
    m_tables.append(Table());
    m_chain << table;
}

// table is -1 when no table was found; the row is then opened but counts nothing.
void PageCheck::pushRow(const QString& tag, int table, bool hidden)
{
    Open row;
    row.tag = tag;
    row.kind = Kind::Row;
    row.hidden = hidden;
    row.table = table;
    if (table >= 0) {
        Table& counted = m_tables[table];
        row.row = counted.rows++;
        // Cells of rows above that reach into this row take columns in it.
        while (!counted.spanEnds.isEmpty() && counted.spanEnds.firstKey() <= row.row) {
            counted.carried -= counted.spanEnds.first();
            counted.spanEnds.erase(counted.spanEnds.begin());
        }
        row.carried = counted.carried;
        // The table grew by a row, so its cells are counted again.
        countCells(counted);
    }
    m_chain << row;
}

void PageCheck::addCell(Open& row, int colSpan, int rowSpan)
{
    if (row.kind != Kind::Row || row.table < 0)
        return;
    Table& table = m_tables[row.table];
    row.width += colSpan;
    // A row carrying 2 columns with cells of colspan 1 and 3 reaches width 4, so the table has at
    // least 6 columns.
    table.columns = qMax(table.columns, row.carried + row.width);
    if (rowSpan > 1) {
        // When row + rowSpan would pass INT_MAX, the end is held at INT_MAX instead of wrapping
        // round.
        const int end = rowSpan > INT_MAX - row.row ? INT_MAX : row.row + rowSpan;
        table.spanEnds[end] += colSpan;
        table.carried += colSpan;
    }
    countCells(table);
}

void PageCheck::countCells(Table& table)
{
    // m_cells stays the sum of rows * columns over all tables by adding only this table's change:
    // 3 rows by 4 columns gaining a fifth column adds 3. The product is 64-bit.
    const qint64 cells = qint64(table.rows) * table.columns;
    m_cells += cells - table.cells;
    table.cells = cells;
    if (m_cells > maxPageTableCells)
        refuse(QT_TRANSLATE_NOOP("HttpCompetitionReader",
                                 "Die Seite hat zu viele Tabellenzellen, um angezeigt zu werden."));
}
