#pragma once
// Office Open XML workbooks (.xlsx) through libxlsxwriter. The library writes
// the workbook into a private temporary folder when it is closed; save() then
// puts the finished file in place.

#include "documents/excelwriter.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxWriter : public ExcelWriter
{
public:
    explicit XlsxWriter(const QString& fileName);
    ~XlsxWriter() override;

    bool save(const QString& fileName) override;
    void setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins) override;
    bool newSheet(const QString& name) override;
    bool setColumnWidth(int column, double inches) override;

protected:
    bool writeStyledCell(int row, int column, const QVariant& value, const CellStyle& style) override;
    bool mergeStyledCells(int row, int column, int rowSpan, int columnSpan,
                          const CellStyle& style) override;

private:
    // The library's format for a style and a number format; equal styles
    // share one format.
    lxw_format* format(const CellStyle& style, const char* numberFormat);
    bool open() const { return m_workbook && !m_closed; }

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_tempFile;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QStringList m_sheetNames;
    // What makes two cells share a format; compared for every cell written.
    struct FormatKey
    {
        int alignment = 0;
        bool bold = false;
        int pointSize = 0;
        int border = 0;
        bool wrap = false;
        bool filled = false;
        unsigned fill = 0;
        const char* numberFormat = nullptr;
        bool operator==(const FormatKey& other) const;
    };
    friend uint qHash(const FormatKey& key, uint seed);
    QHash<FormatKey, lxw_format*> m_formats;
    bool m_closed = false;
};
