#pragma once
// The common walk of every document export: a composed QTextDocument is
// visited once, from the root frame down to its text fragments, and each
// structural step is handed to one virtual event. An output format derives
// from this class and overrides only the events it needs; the base events
// write nothing (except writeBlock and the table-aware beginRow/endRow,
// which feed the finer events).
//
// Order for one document: beginDocument, the walk, endDocument. A table
// gives beginTable, per row beginRow(table, row), per column beginCell ...
// endCell or coveredCell, endRow(table, row), and endTable. A block gives
// beginBlock, one writeFragment or writeImage per fragment, endBlock.
// Frames have a beginning but no end event.
//
// Tables nest: while a table nested in a cell is walked, m_tableFormat is
// that table's format; when it ends, m_tableFormat is the outer table's
// format again, so the rest of the outer table is still seen as a table
// (with its own header-row count). After the outermost table ends the
// format is marked as no table but keeps its other properties (column
// widths, header-row count).
//
// A derived class that overrides one overload of beginRow or endRow should
// add `using GemoDocWriter::beginRow;` (or endRow) to keep the other visible.

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QTextFormat>
#include <QVector>

#include <optional>

class QTextBlock;
class QTextDocument;
class QTextFragment;
class QTextFrame;
class QTextTable;
class QTextTableCell;

class GemoDocWriter
{
public:
    GemoDocWriter();
    virtual ~GemoDocWriter();

    // Writes one document to fileName (the events decide what a file name
    // means). False for a null document, when beginDocument refuses (then
    // nothing is walked) or when endDocument reports a failure.
    bool write(const QString& fileName, QTextDocument* document);

    // The standard paper that best holds a page of the given size, in the
    // requested unit and turned like the given size (wider than high gives
    // a landscape size). The unit of the given size is guessed. Without a
    // fitting paper the toolkit's size of QPageSize::Custom is returned.
    static QSizeF paperSize(const QSizeF& size, QPageSize::Unit unit);
    // The given size converted from its guessed unit into the requested
    // one; unchanged when it already is in that unit or no unit fits.
    static QSizeF scaledPage(const QSizeF& size, QPageSize::Unit unit);

    // The unit a page size is most likely given in, judged by its shorter
    // side lying between the widths of A5 and B3 (points first, then
    // millimetres, then inches); none when it fits no unit.
    static std::optional<QPageSize::Unit> guessedUnit(const QSizeF& size);
    // The standard paper size that matches the page within a tolerance, or
    // else holds it with the least excess; Custom when none holds it. A
    // negative size stands for the default page (A4 in points less 60).
    static QPageSize::PageSizeId fittedPageSize(const QSizeF& size);

protected:
    // The events, in the order of their slots.
    virtual void writeBlock(const QTextBlock& block);
    virtual bool beginDocument();
    virtual bool endDocument();
    virtual void beginTable(QTextTable* table);
    virtual void endTable();
    // Computes the header flag from the table's own header-row count
    // (false for a null table) and calls beginRow(bool).
    virtual void beginRow(QTextTable* table, int row);
    virtual void beginRow(bool header);
    // As beginRow(table, row), for endRow(bool).
    virtual void endRow(QTextTable* table, int row);
    virtual void endRow(bool header);
    virtual void beginCell(const QTextTableCell& cell, bool header);
    virtual void endCell(bool header);
    // A position covered by a cell spanning from above or from the left;
    // cell is that spanning cell.
    virtual void coveredCell(const QTextTableCell& cell, bool header);
    virtual void beginFrame(QTextFrame* frame);
    virtual void beginBlock(const QTextBlock& block);
    virtual void endBlock(const QTextBlock& block);
    virtual void pageBreak();
    virtual void writeImage(const QTextImageFormat& format);
    // last is true for the block's final fragment.
    virtual void writeFragment(const QTextFragment& fragment, bool last);

    // Walks a frame (a table as a table) with the events above; for writers
    // that put further documents (page header, footer) into the same output.
    void walkFrame(QTextFrame* frame);

    // Whether the walk is inside a table, at any depth.
    bool insideTable() const;
    // How many tables the walk is in: 0 outside, 1 in a table, 2 in a table
    // nested in a cell, ... From beginTable to endTable it counts the table
    // concerned.
    int tableDepth() const;

    QString m_fileName;              // target of the write; subclasses open it
    QVector<QTextFormat> m_formats;  // allFormats() of the document, taken at the start
    QTextTableFormat m_tableFormat;  // format of the table the walk is in
    QTextDocument* m_document;       // set only while write() runs

private:
    void walkTable(QTextTable* table);
    void walkCell(const QTextTableCell& cell, bool header);
    static bool isHeaderRow(const QTextTableFormat& format, int row);

    // Formats of the tables around the current one, outermost first.
    QVector<QTextTableFormat> m_outerTables;

    Q_DISABLE_COPY(GemoDocWriter)
};
