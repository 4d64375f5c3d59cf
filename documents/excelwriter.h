#pragma once
// Writes a workbook cell by cell, whatever the file format: the suffix of the
// file name chooses XLSX or XLS. Rows and columns count from 0; sizes are in
// inches. The file is written only by save(), never behind the caller's back.

#include "documents/cellstyle.h"

#include <QCoreApplication>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>

class ExcelWriter
{
    Q_DECLARE_TR_FUNCTIONS(ExcelWriter)

public:
    // The program's own paper ids; each maps to a paper code of the file.
    enum PaperSize { NoPaper = 0, Letter, Legal, A3, A4, A5, B4, B5 };
    enum Orientation { Portrait = 1, Landscape = 2 };

    virtual ~ExcelWriter();
    ExcelWriter(const ExcelWriter&) = delete;
    ExcelWriter& operator=(const ExcelWriter&) = delete;

    // An XLSX writer for "*.xlsx", an XLS writer for "*.xls" (either case),
    // none for any other name.
    static std::unique_ptr<ExcelWriter> create(const QString& fileName);

    // Writes the workbook to fileName through a temporary file, so an older
    // file of that name survives a failed save. Cells cannot be written after
    // the first save.
    virtual bool save(const QString& fileName) = 0;
    virtual void setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins);
    // Starts a worksheet; later cells, merges, widths and page setup go to it.
    virtual bool newSheet(const QString& name) = 0;
    virtual bool setColumnWidth(int column, double inches) = 0;

    void setDefaultStyle(const CellStyle& style) { m_defaultStyle = style; }
    const CellStyle& defaultStyle() const { return m_defaultStyle; }

    // The most characters a cell holds in either format.
    static constexpr int maxCellText = 32767;

    // Whole numbers and booleans become number cells with format "0", doubles
    // with "0.00"; everything else is written as text, never as a formula. A
    // text longer than a cell holds is cut to fit and ends with cutMark().
    bool writeCell(int row, int column, const QVariant& value, const CellStyle& style);
    bool writeCell(int row, int column, const QVariant& value);
    bool mergeCells(int row, int column, int rowSpan, int columnSpan, const CellStyle& style);
    bool mergeCells(int row, int column, int rowSpan, int columnSpan);

    // Chooses the paper that fits a page of the given size in inches; all
    // margins zero means half an inch each.
    void setPageSize(const QSizeF& inches, const QMarginsF& margins);
    // A share of the printable width; false before any page setup.
    bool setColumnWidthRelative(int column, double fraction);

    QString fileName() const { return m_fileName; }
    QMarginsF margins() const { return m_margins; }
    double printableWidth() const { return m_printableWidth; }
    double printableHeight() const { return m_printableHeight; }
    // Why the last save failed, for the user.
    QString errorString() const { return m_errorString; }
    // The cells whose text was cut so far.
    int cutCells() const { return m_cutCells; }
    static QString cutMark();
    // What the user is told about cut cells, as plain text.
    static QString cutNotice(int cells);

    struct Paper
    {
        double width;
        double height;
        int code; // the paper code of the file formats
    };
    static Paper paper(PaperSize size);

protected:
    explicit ExcelWriter(const QString& fileName);

    virtual bool writeStyledCell(int row, int column, const QVariant& value, const CellStyle& style) = 0;
    virtual bool mergeStyledCells(int row, int column, int rowSpan, int columnSpan,
                                  const CellStyle& style) = 0;

    enum class ValueKind { Empty, WholeNumber, Decimal, Text };
    static ValueKind kindOf(const QVariant& value);
    // A name the file formats accept, different from the names taken so far.
    static QString sheetName(const QString& wanted, const QStringList& taken);
    // Replaces fileName with the complete data, or leaves it as it was.
    bool writeFile(const QString& fileName, const QByteArray& data);
    void setErrorString(const QString& text) { m_errorString = text; }

private:
    QVariant fitted(const QVariant& value);

    CellStyle m_defaultStyle;
    QString m_fileName;
    QMarginsF m_margins;
    double m_printableWidth = -1;
    double m_printableHeight = -1;
    QString m_errorString;
    int m_cutCells = 0;
};
