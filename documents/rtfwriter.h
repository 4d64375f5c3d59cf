#pragma once
// Writes a composed document as a Rich Text Format file for word
// processors: paper and margins fitted to the document's page, a footer
// with date, footer text and "page / pages", an optional page header (a
// document of its own, walked into the RTF header), and the content with
// paragraphs, lists, character formats, tables (nested ones included),
// links, bookmarks and PNG pictures.
//
// The file is pure ASCII: characters beyond ASCII are Unicode escapes, and
// the RTF syntax characters of any text (backslash and braces) are escaped,
// so no text of the document can turn into a control word, a group or a
// field. The file is written through a temporary file and replaces the
// target only when complete.

#include "documents/gemodocwriter.h"
#include "documents/picturedocument.h"

#include <QSaveFile>
#include <QString>
#include <QTextDocument>
#include <QVector>

class QTextFrame;
class QTextTable;

class GemoRtfWriter : public GemoDocWriter
{
public:
    GemoRtfWriter();
    ~GemoRtfWriter() override;

    // Writes content to fileName. header (may be null) becomes the page
    // header; footer is the middle text of the page footer, plain text whose
    // line feeds become line breaks (empty: the program's own line).
    bool write(const QString& fileName, QTextDocument* content, QTextDocument* header,
               const QString& footer);
    // Why the last write failed, in the user's language; empty after a
    // successful one.
    QString errorString() const { return m_errorString; }

protected:
    using GemoDocWriter::beginRow;
    using GemoDocWriter::endRow;

    bool beginDocument() override;
    bool endDocument() override;
    void beginTable(QTextTable* table) override;
    void endTable() override;
    void beginRow(QTextTable* table, int row) override;
    void endRow(QTextTable* table, int row) override;
    void beginCell(const QTextTableCell& cell, bool header) override;
    void endCell(bool header) override;
    void coveredCell(const QTextTableCell& cell, bool header) override;
    void beginBlock(const QTextBlock& block) override;
    void endBlock(const QTextBlock& block) override;
    void pageBreak() override;
    void writeImage(const QTextImageFormat& format) override;
    void writeFragment(const QTextFragment& fragment, bool last) override;

private:
    // Where the walk stands in one table; covered positions need it.
    struct TablePosition
    {
        int row = -1;
        int column = -1;
    };

    // text as RTF text: backslash and braces escaped, characters beyond
    // ASCII as \uN? (the '?' for readers without Unicode), line separators
    // as line breaks, no-break spaces as blanks. Ends at a zero character.
    static QByteArray escaped(QStringView text);
    void put(const char* text);
    void put(const QByteArray& text);
    void put(const QString& asciiText);
    void writeFooter();
    int availableWidth(QTextFrame* frame) const;
    QString rowDefinition(QTextTable* table, int row);
    int defaultHalfPoints() const;

    QSaveFile m_file;
    // Why the first piece of the file that failed was not written, as told
    // at that moment; empty while every piece was written.
    QString m_writeFailure;
    QString m_errorString;
    int m_pageWidth = -1;        // usable page width in twips
    bool m_firstInCell = false;  // the first paragraph of a cell is still to end
    PictureDocument m_headerDoc;
    QString m_footerHtml;
    // Width in twips of the table being written; -1 to compute it anew.
    int m_tableWidth = -1;
    // Widths of the tables around the current one, so an outer table goes
    // on with its own width after a nested table.
    QVector<int> m_outerWidths;
    QVector<TablePosition> m_positions;
    // A cell's first paragraph was written without its end (the cell end
    // closes it); a table nested after it must close it first.
    bool m_cellParagraphOpen = false;
    // The footer text is walked into a cell of the footer's own table.
    bool m_inFooterCell = false;

    Q_DISABLE_COPY(GemoRtfWriter)
};
