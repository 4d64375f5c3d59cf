#pragma once
// A composed document as a workbook (.xlsx or .xls, by the file name): every
// table becomes rows of a worksheet, paragraphs outside tables become single
// cells in the second column, and every page break starts a new worksheet.
// Cell texts that plainly are numbers become number cells; every other text,
// whatever it looks like, stays text.

#include "documents/gemodocwriter.h"

#include <QFont>
#include <QStringList>
#include <memory>

class ExcelWriter;
class QTextCharFormat;

class GemoExcelWriter : public GemoDocWriter
{
public:
    GemoExcelWriter();
    ~GemoExcelWriter() override;

    // Names of the worksheets in the order of the document's pages; pages
    // beyond the list get "sheet <n>".
    void setSheetNames(const QStringList& names) { m_sheetNames = names; }

    // Why the last write failed, for the user; empty after a success.
    QString errorString() const { return m_errorString; }
    // The cells of the last write whose text was cut to fit
    // (ExcelWriter::cutNotice tells the user).
    int cutCells() const { return m_cutCells; }

protected:
    bool beginDocument() override;
    bool endDocument() override;
    void beginTable(QTextTable* table) override;
    void endTable() override;
    using GemoDocWriter::endRow;
    void endRow(bool header) override;
    void beginCell(const QTextTableCell& cell, bool header) override;
    void pageBreak() override;
    void writeBlock(const QTextBlock& block) override;

private:
    void startPendingSheet();
    void setColumnWidths(const QTextTableFormat& format);
    // Tables nested in a cell are not laid out: their rows would run into
    // the rows of the table around them. The outer cell keeps its own text.
    bool inNestedTable() const { return tableDepth() > 1; }
    QFont effectiveFont(const QTextCharFormat& format) const;
    bool differsFromDefaultSize(const QFont& font) const;

    std::unique_ptr<ExcelWriter> m_workbook;
    int m_sheetIndex = 0;
    int m_row = 0;
    bool m_newSheetPending = true;
    QStringList m_sheetNames;
    QString m_errorString;
    int m_cutCells = 0;
};
