#pragma once
// Prints a composed text document on printer pages: a page header on top of
// every page, a footer line (date, footer text, "n / m") at the bottom, the
// content in between. The printer works at its own resolution, so copies of
// the documents are enlarged by printer over screen resolution (fonts,
// indents, frames, tables, pictures) and painted with an unscaled painter;
// tables that a page end would cut get page breaks first, and a row moved
// to the next page leaves the row before it as high as its content. Both
// steps walk the copies with the document walk. The given documents stay
// untouched.

#include "documents/gemodocwriter.h"

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QTextBlock>
#include <QTextFormat>

#include <memory>
#include <vector>

class QPrinter;
class QTextDocument;

class GemoDocPrinter : public GemoDocWriter
{
    Q_DECLARE_TR_FUNCTIONS(GemoDocPrinter)
public:
    // Space put below every paragraph of the printed copy.
    enum ParagraphSpacing { NoSpacing = 0, HalfLineSpacing = 1, LineSpacing = 2 };

    GemoDocPrinter();
    ~GemoDocPrinter() override;

    // Prints document with header (may be null or empty) and the footer text
    // ("\n" starts a new line; empty: the document's title) on the printer,
    // in the page range the printer holds. The print range "current page"
    // prints the page set with setCurrentPage. False, with lastError() saying
    // why, when nothing could be printed (no document or printer, a range
    // that names no page of the document, a printer that cannot be opened).
    bool print(QPrinter* printer, QTextDocument* document, QTextDocument* header,
               const QString& footer);

    void setParagraphSpacing(int mode);
    // The page the print range "current page" stands for, counted from 1;
    // the first page unless the caller knows another.
    void setCurrentPage(int page);

    QString lastError() const { return m_lastError; }

    // Printer dots per inch over screen dots per inch of the last print.
    double scale() const { return m_scale; }
    // The printable rectangle of the last print in printer pixels, relative
    // to the printer's paintable area: the page layout's margins, at least
    // 10 mm each.
    QRect pageRect() const { return m_pageRect; }
    static QRect printableRect(const QPrinter& printer);
    // Whether bytes are a whole PDF file as the toolkit's PDF engine writes
    // it, from its head to its end mark: the engine says nothing of a write
    // it could not finish (a full disk) and leaves the file cut short.
    static bool isWholePdf(const QByteArray& bytes);

protected:
    bool beginDocument() override;
    void beginTable(QTextTable* table) override;
    void beginFrame(QTextFrame* frame) override;
    void beginBlock(const QTextBlock& block) override;
    void writeImage(const QTextImageFormat& format) override;
    bool endDocument() override;

private:
    struct PageRange {
        int first = 0;   // 0: from the start
        int last = 0;    // 0: to the end
    };
    struct ImageChange {
        int position;
        QTextImageFormat format;
    };

    void clear();
    void scaleFrameFormat(QTextFrame* frame);
    void breakTable(QTextTable* table);
    void breakBeforeRow(QTextTable* table, int row);
    // Puts an empty row before every row moved to the next page whose row
    // before would show the stretch; true when one of them may have moved
    // what follows (a table with borders or cell spacing).
    bool keepRowsAtPageEnds();
    void insertPageEndRow(QTextTable* table, int row);
    std::unique_ptr<QTextDocument> scaledCopy(QTextDocument& source);
    std::unique_ptr<QTextDocument> footerDocument(const QString& footer) const;
    bool paintPages(QPrinter* printer);
    bool rangeOf(QPrinter* printer, PageRange& range);

    double m_scale = 1.0;
    QRect m_pageRect;
    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<QTextDocument> m_headerDocument;
    std::unique_ptr<QTextDocument> m_footerDocument;
    bool m_scalingPass = false;
    int m_paragraphSpacing = NoSpacing;
    int m_currentPage = 1;
    QString m_lastError;

    // Pictures are resized after the scaling walk, so the walk never runs
    // over fragments it has just changed.
    QTextBlock m_block;
    int m_imageInBlock = 0;
    std::vector<ImageChange> m_imageChanges;
};
