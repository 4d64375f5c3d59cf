#pragma once
// The check of a page from outside before it is read into a rich-text
// document. The toolkit's reading of a page grows with the square of its
// nesting, its layout of nested tables far faster, and some of its work
// with the number of elements, table cells and style rules: a crafted page
// of half a megabyte froze the window for minutes. So the page is read
// here first, the way the toolkit's HTML reader reads it, and refused when
// what the toolkit would build goes beyond the bounds below.
//
// That reader is not a browser's: it reads markup inside scripts and style
// sheets, takes "< b>" for a tag, ends an end tag at the first ">" even
// inside quotes, and lets a backslash keep a single-quoted value open. The
// check follows it, since it is what the page costs that counts; where the
// check and the toolkit parted, a page could hide its nesting from the
// check.

#include <QMap>
#include <QString>
#include <QVector>

// Characters of a page.
constexpr int maxPageChars = 512 * 1024;
// Elements inside each other, and tables among them.
constexpr int maxPageDepth = 64;
constexpr int maxPageTableDepth = 8;
// Elements of any kind, and those the toolkit handles slowly: pictures and
// list items (each costs more the more there are) and fixed-pitch text.
constexpr int maxPageElements = 30000;
constexpr int maxPageCostlyElements = 2000;
// Cells of all tables as laid out: rows times columns, a cell spanning
// several columns counting each.
constexpr int maxPageTableCells = 100000;
// The toolkit checks every style rule of the page against every element
// and each of its ancestors; and it reads a style sheet again at every end
// tag that closes nothing, each reading counting.
constexpr qint64 maxPageStyleChecks = 10000000;
constexpr qint64 maxPageStyleText = 16 * 1024 * 1024;

// Empty when html keeps within the bounds, else the German reason.
QString pageRefusal(const QString& html);

class PageCheck
{
public:
    explicit PageCheck(const QString& html);
    // Empty when the page keeps within the bounds, else the German reason.
    QString refusal() const { return m_refusal; }

private:
    // The elements whose kind the toolkit's reader treats apart.
    enum class Kind
    {
        Other, Table, Row, Cell, Section, Caption, DefinitionList, Definition, ListItem,
        Paragraph, Head, Body, Empty, Picture, FixedPitch, Style
    };
    // An open element as the toolkit keeps it.
    struct Open
    {
        QString tag;
        Kind kind = Kind::Other;
        bool block = false;   // laid out as a block
        bool hidden = false;  // not shown, nor anything inside it
        int table = -1;       // a table or row: its table in m_tables
        int row = 0;          // a row: its number in the table
        int carried = 0;      // a row: columns taken by cells of rows above
        int width = 0;        // a row: columns of its own cells
    };
    // What a table will take when laid out.
    struct Table
    {
        int rows = 0;
        int columns = 0;
        qint64 cells = 0;
        int carried = 0;         // columns of cells reaching into the row being read
        QMap<int, int> spanEnds; // the row where such cells end: their columns
    };

    void read();
    void readAttributes(int* colSpan, int* rowSpan);
    void skipSpace();
    // A name or value as the toolkit reads it: quoted, or up to a blank,
    // "<", ">", "=" or "/>".
    QString word();
    void skipPastTagEnd(bool* closed);
    void startTag(const QString& name, bool closed, int colSpan, int rowSpan, int textAt);
    void endTag(const QString& name, int at);
    static Kind kindOf(const QString& tag);
    static bool allowedIn(Kind kind, Kind parent);
    // Where the toolkit puts a new element of kind: the index of its parent
    // in m_chain (-1: the page itself); tables and rows it adds around a
    // stray cell or row are opened on the way.
    int parentFor(Kind kind);
    // Opens a table or row; one the toolkit adds itself is never hidden.
    void pushTable(const QString& tag, bool hidden);
    void pushRow(const QString& tag, int table, bool hidden);
    void addCell(Open& row, int colSpan, int rowSpan);
    void countCells(Table& table);
    // Keeps the first reason only.
    void refuse(const char* reason);

    const QString& m_html;
    int m_pos = 0;
    QVector<Open> m_chain;  // the open elements, outermost first
    QVector<Table> m_tables;
    int m_elements = 0;
    int m_costly = 0;
    qint64 m_cells = 0;
    qint64 m_styleRules = 0;
    qint64 m_styleChecks = 0;
    // The text of a style sheet opened last, while no element came after it:
    // where it begins, how far its rules are counted, and how many.
    int m_styleTextAt = -1;
    int m_styleCountedTo = -1;
    qint64 m_styleTextRules = 0;
    qint64 m_styleTextRead = 0;
    QString m_refusal;
};
