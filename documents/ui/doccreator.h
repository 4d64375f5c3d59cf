#pragma once
// The base of every printable document. A concrete creator fills the
// content document (and as it needs the page header, footer, sheet names or
// a prepared HTML text) in createDocument(); this class supplies the output
// channels around it: printer, preview, PDF, spreadsheet or CSV file and
// word-processor file (RTF, ODT, HTML), with their file dialogs.
//
// Every output creates the document anew, after telling the target in
// m_outputKind, so a document may differ by output. A file is opened with
// the desktop's handler only after it was written completely; a failure is
// reported to the user instead.

#include "documents/picturedocument.h"

#include <QObject>
#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <functional>

class Competition;
class QFileDialog;
class QPainter;
class QWidget;

class DocCreator : public QObject
{
    Q_OBJECT
public:
    // The outputs a creator offers, as bits of outputs().
    enum Output {
        PrinterOutput = 1,
        PreviewOutput = 2,
        PdfOutput = 4,
        SpreadsheetOutput = 8,
        WordOutput = 16,
        AllOutputs = 31
    };
    // The output under way while createDocument runs.
    enum OutputKind { PageOutput = 0, SpreadsheetFile = 1, WordFile = 2 };

    explicit DocCreator(int id);
    ~DocCreator() override;

    virtual void setId(int id);
    // The name of the document in the print dialog.
    virtual QString title() const;
    // The options panel, made on the first call with the given parent; later
    // parents are ignored. The panel belongs to its parent.
    virtual QWidget* optionsWidget(QWidget* parent);
    // A mask of Output bits.
    virtual int outputs() const;
    // The file name proposed in the save dialogs.
    virtual QString fileName() const;
    // The heading of the page header.
    virtual QString documentTitle() const;
    // Fills the content document; the base only clears it.
    virtual void createDocument();
    // Paints all pages of a creator whose content is painted rather than
    // laid out as text; called when the content document is empty. False
    // when nothing was painted.
    virtual bool paint(QPainter* painter);

    int id() const { return m_id; }
    QTextDocument* document() { return &m_document; }
    QTextDocument* header() { return &m_header; }

    // Builds the page header for the event into the header document. Its
    // pictures are read first, together and off this thread, with the
    // progress of the document's pictures; stopped there, the header stays
    // empty and composeDocument makes no document.
    void createHeader(const Competition& event);

    // Runs a prepared save dialog and returns the chosen file name after the
    // suffix, folder and overwrite checks, or an empty text.
    static QString saveFileName(DocCreator* creator, QFileDialog* dialog);

    // The text that starts a new printed page in a document's HTML.
    static const QString pageBreakHtml;
    // A4 in points, as the toolkit's page-size table gives it.
    static QSizeF a4Points();

    // Opens a written file; the desktop's handler unless replaced (an empty
    // function restores it). Tests replace it so that nothing is launched.
    using FileOpener = std::function<void(const QString& fileName)>;
    static void setFileOpener(FileOpener opener);

public slots:
    void print();
    void preview();
    void pdf();
    void excel();
    void word();
    void print(QPrinter* printer);

protected:
    // The page header's HTML for the event, from the header settings.
    QString headerHtml(const Competition& event) const;

    int m_outputKind = PageOutput;
    // Pictures from outside in either are read through the one reader.
    PictureDocument m_document;
    PictureDocument m_header;
    QString m_footer;
    QPrinter::Orientation m_orientation = QPrinter::Portrait;
    QStringList m_sheetNames;
    QString m_htmlText;
    int m_id = 0;
    QWidget* m_optionsWidget = nullptr;
    // The user stopped the reading of the header's pictures.
    bool m_headerStopped = false;

private:
    // createDocument, then the documents' inline pictures judged once;
    // false when the user stopped the reading of the pictures: nothing is
    // then printed or written, and the user is told so, notMade saying
    // what did not come of it.
    bool composeDocument(const QString& notMade);
    // Prints what the document holds on the printer; false with the reason
    // when nothing could be printed.
    bool printOn(QPrinter* printer, QString* error);
    bool writePdf(const QString& fileName, QString* error);
    bool writeSpreadsheet(const QString& fileName, QString* error);
    bool writeCsv(const QString& fileName, QString* error);
    bool writeRtf(const QString& fileName, QString* error);
    bool writeOdf(const QString& fileName, QString* error);
    bool writeHtml(const QString& fileName, QString* error);
    bool writePreparedHtml(const QString& fileName, QString* error);
    void finishExport(const QString& fileName, bool written, const QString& error);
    QSizeF wordPageSize() const;

    static void openFile(const QString& fileName);
};
