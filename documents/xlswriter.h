#pragma once
// Excel 97-2003 workbooks (.xls): BIFF8 records in a compound document, built
// in memory and written by save().

#include "documents/excelwriter.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVector>

class XlsWriter : public ExcelWriter
{
public:
    explicit XlsWriter(const QString& fileName);
    ~XlsWriter() override;

    bool save(const QString& fileName) override;
    void setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins) override;
    bool newSheet(const QString& name) override;
    bool setColumnWidth(int column, double inches) override;

    // The complete file as save() writes it.
    QByteArray fileData() const;

protected:
    bool writeStyledCell(int row, int column, const QVariant& value, const CellStyle& style) override;
    bool mergeStyledCells(int row, int column, int rowSpan, int columnSpan,
                          const CellStyle& style) override;

private:
    struct Cell
    {
        enum class Kind { Blank, Number, Text };
        Kind kind = Kind::Blank;
        double number = 0;
        int text = 0; // index in the shared strings
        quint16 xf = 0;
    };
    struct Merge
    {
        quint16 firstRow, lastRow, firstColumn, lastColumn;
    };
    struct Sheet
    {
        QString name;
        QMap<quint32, Cell> cells; // key: row << 8 | column, in writing order
        QVector<Merge> merges;
        QMap<int, quint16> widths;
        bool hasPage = false;
        int paperCode = 0;
        bool portrait = true;
        QMarginsF margins;
    };
    struct Font
    {
        quint16 height; // twips
        bool bold;
    };

    quint16 xfFor(const CellStyle& style, quint16 numberFormat);
    quint16 fontFor(const CellStyle& style);
    int sharedString(const QString& text);
    Sheet* current() { return m_sheets.isEmpty() ? nullptr : &m_sheets.last(); }
    // The workbook stream's records before the sheets, in their order.
    void writeWorkbookHead(QByteArray& stream) const;
    void writeFonts(QByteArray& stream) const;
    void writeFormats(QByteArray& stream) const;
    void writeSharedStrings(QByteArray& stream) const;
    QByteArray sheetStream(const Sheet& sheet, bool first) const;

    QVector<Sheet> m_sheets;
    QVector<Font> m_fonts;
    QHash<quint64, int> m_fontIndex;
    QVector<QByteArray> m_xfs; // cell formats after the built-in ones
    QHash<QByteArray, quint16> m_xfIndex;
    QStringList m_strings;
    QHash<QString, int> m_stringIndex;
    quint32 m_stringUses = 0;
    bool m_closed = false;
};
