/*
 * Implements the output channels that wrap the content a concrete creator builds. Each public slot
 * first runs its dialog, then sets m_outputKind and calls composeDocument, which lets
 * createDocument fill m_document (and possibly the header) and then settles the inline pictures of
 * both documents; only after that is the result handed to a printer or a file writer. Printing
 * goes through printOn: a creator with an empty content document paints its own pages, while any
 * other is laid out with its header and footer by GemoDocPrinter. The file exports end in
 * finishExport, which opens the written file or reports the failure, and they share saveFileName
 * for choosing and checking the target.
 */
#include "documents/ui/doccreator.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "db/competition.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/userdatafolder.h"
#include "db/writefailure.h"
#include "documents/csvwriter.h"
#include "documents/excelwriter.h"
#include "documents/gemodocprinter.h"
#include "documents/htmlwriter.h"
#include "documents/rtfwriter.h"
#include "documents/spreadsheetwriter.h"
#include "documents/ui/printpreview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QTemporaryFile>
#include <QTextDocumentWriter>
#include <QUrl>

#include <memory>

namespace {

// A function-local static, so the opener exists from its first use. An empty std::function here
// makes openFile fall back to the desktop's handler.
DocCreator::FileOpener& fileOpener()
{
    static DocCreator::FileOpener opener;
    return opener;
}

// Compared case-insensitively with QFileInfo::suffix to pick a writer. In excel() any suffix other
// than csv goes to the spreadsheet writer, and in word() any suffix other than rtf or odt goes to
// the HTML writer.
const QString csvSuffix = QStringLiteral("csv");
const QString rtfSuffix = QStringLiteral("rtf");
const QString odtSuffix = QStringLiteral("odt");

// The extensions a name filter offers: "Excel 2007  - xslx( *.xlsx )" gives
// xlsx.
QStringList filterExtensions(const QString& filter)
{
    // Worked through for "Excel 2007  - xslx( *.xlsx )": the text after the first '(' is " *.xlsx
    // )". Stripping '*', '.' and ')' leaves " xlsx ", and the split drops the empty pieces, giving
    // ["xlsx"]. A filter without '(' yields nothing, and only the first parenthesised group is
    // read.
    const int open = filter.indexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    QString patterns = filter.mid(open + 1);
    const int further = patterns.indexOf(QLatin1Char('('));
    if (further >= 0)
        patterns.truncate(further);
    patterns.remove(QLatin1Char('*')).remove(QLatin1Char('.')).remove(QLatin1Char(')'));
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The picture embedded in the HTML itself, so the header needs no files
// beside the program or the document; empty when it cannot be encoded.
QString pngDataUrl(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    // Encoded into memory only. On failure the empty result makes sizedImageTag emit no tag at
    // all, so no broken image reaches the header.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        qWarning() << "header picture cannot be encoded as PNG";
        return QString();
    }
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString sizedImageTag(const QString& source, const QSize& size)
{
    // An empty source means the picture could not be encoded, so the whole tag is left out.
    if (source.isEmpty())
        return QString();
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(source)
        .arg(size.width())
        .arg(size.height());
}

// Translates the QPrinter orientation kept in m_orientation into the QPageLayout value that
// setPageOrientation takes.
QPageLayout::Orientation pageOrientation(QPrinter::Orientation orientation)
{
    return orientation == QPrinter::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

const QString DocCreator::pageBreakHtml = QStringLiteral("\n<p style='page-break-before:always'>\n");

DocCreator::DocCreator(int id)
    : m_id(id)
{
}

DocCreator::~DocCreator() = default;

QSizeF DocCreator::a4Points()
{
    // Looked up once, on the first call, and reused after that.
    static const QSizeF size = QPageSize(QPageSize::A4).size(QPageSize::Point);
    return size;
}

void DocCreator::setFileOpener(FileOpener opener)
{
    fileOpener() = std::move(opener);
}

void DocCreator::openFile(const QString& fileName)
{
    // A replaced opener always wins. Only an empty one lets the file go to QDesktopServices.
    if (fileOpener())
        fileOpener()(fileName);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void DocCreator::setId(int id)
{
    m_id = id;
}

QString DocCreator::title() const
{
    return QStringLiteral("Title");
}

QWidget* DocCreator::optionsWidget(QWidget* parent)
{
    // Made only once, an empty label for creators without options. The parent given on that first
    // call owns it, and later parents are ignored.
    if (!m_optionsWidget)
        m_optionsWidget = new QLabel(QString(), parent);
    return m_optionsWidget;
}

int DocCreator::outputs() const
{
    // 31 sets all five Output bits.
    return AllOutputs;
}

QString DocCreator::fileName() const
{
    // An empty proposal leaves no file preselected in the save dialogs.
    return QString();
}

QString DocCreator::documentTitle() const
{
    return title();
}

void DocCreator::createDocument()
{
    m_document.clear();
}

bool DocCreator::composeDocument(const QString& notMade)
{
    // Reset before createDocument runs, because createHeader may set it during that call. Without
    // the reset, a stop from an earlier output would also block this one.
    m_headerStopped = false;
    createDocument();
    // Before anything lays the documents out: a refused inline picture is
    // not even parsed as an address there.
    if (!m_headerStopped && PictureDocument::settle(&m_document) && PictureDocument::settle(&m_header))
        return true;
    // Told at once: the Cancel may stand for the closing of the program,
    // which follows once it is read.
    const QString text = tr("Das Erstellen des Dokuments wurde abgebrochen.") + QLatin1Char(' ') + notMade;
    // The note goes out at once, combining the cancel text with the caller's notMade text.
    UserPrompt::current()->inform(UserPrompt::Information,
                                  QCoreApplication::translate("PictureDocument", "Dokument erstellen"), text,
                                  Qt::PlainText);
    return false;
}

bool DocCreator::paint(QPainter*)
{
    // The base paints nothing, so an empty content document makes printOn report that no page was
    // printed.
    return false;
}

void DocCreator::print()
{
    // A4 and the orientation are set before the dialog so it shows them. The document is composed
    // only after the dialog is accepted, so a cancel costs no composition.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, nullptr);
    dialog.setWindowTitle(tr("Print Document"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(pageOrientation(m_orientation));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_outputKind = PageOutput;
    if (!composeDocument(tr("Es wurde nichts gedruckt.")))
        return;
    QString error;
    if (!printOn(&printer, &error))
        UserPrompt::current()->inform(UserPrompt::Warning, QStringLiteral("Dufa - Qt"),
                                      tr("Das Dokument wurde nicht gedruckt:\n%1").arg(error),
                                      Qt::PlainText);
}

void DocCreator::preview()
{
    PrintPreview preview;
    // qOverload is needed because print is overloaded. Every repaint the preview asks for prints
    // the one document composed below, before exec.
    connect(&preview, &PrintPreview::paintRequested, this,
            qOverload<QPrinter*>(&DocCreator::print));
    m_outputKind = PageOutput;
    if (!composeDocument(tr("Die Vorschau wird nicht gezeigt.")))
        return;
    preview.exec();
}

void DocCreator::pdf()
{
    // The target name is settled before composing, so a cancelled dialog builds nothing.
    QFileDialog dialog(nullptr, tr("Export PDF"), QString(), QString());
    dialog.setNameFilter(QStringLiteral("PDF document ( *.pdf )"));
    const QString name = saveFileName(this, &dialog);
    if (name.isEmpty())
        return;
    m_outputKind = PageOutput;
    if (!composeDocument(WriteFailure::notMade(name)))
        return;
    QString error;
    const bool written = writePdf(name, &error);
    finishExport(name, written, error);
}

void DocCreator::excel()
{
    QFileDialog dialog(nullptr, tr("Export Excel"), QString(), QString());
    // Only the text inside the parentheses is read as extensions by filterExtensions; the label
    // before it plays no part in suffix handling.
    const QString xlsx = QStringLiteral("Excel 2007  - xslx(") + QStringLiteral(" *.xlsx ")
                         + QStringLiteral(")");
    dialog.setNameFilters({ xlsx,
                            QStringLiteral("Excel 2003   - xls(") + QStringLiteral(" *.xls ")
                                + QStringLiteral(" )"),
                            QStringLiteral("CSV Text document (") + QStringLiteral(" *.csv ")
                                + QStringLiteral(" )") });
    dialog.selectNameFilter(xlsx);
    const QString name = saveFileName(this, &dialog);
    if (name.isEmpty())
        return;

    // The suffix was checked or appended by saveFileName, so it names one of the offered formats
    // unless the user typed another offered one.
    const QString suffix = QFileInfo(name).suffix();
    m_outputKind = SpreadsheetFile;
    if (!composeDocument(WriteFailure::notMade(name)))
        return;
    // The spreadsheet writer takes paper and orientation from the page size.
    if (m_orientation == QPrinter::Landscape)
        m_document.setPageSize(QSizeF(11.69, 8.26));
    else
        m_document.setPageSize(QSizeF(8.26, 11.69));

    QString error;
    // Both xls and xlsx names go to the spreadsheet writer; only csv takes the text path.
    const bool written = suffix.compare(csvSuffix, Qt::CaseInsensitive) == 0
                             ? writeCsv(name, &error)
                             : writeSpreadsheet(name, &error);
    finishExport(name, written, error);
}

void DocCreator::word()
{
    QFileDialog dialog(nullptr, tr("Export Word"), QString(), QString());
    const QString rtf = QStringLiteral("RichText  - rtf(") + QStringLiteral(" *.rtf ")
                        + QStringLiteral(")");
    dialog.setNameFilters({ rtf,
                            QStringLiteral("Office 2003  - odt(") + QStringLiteral(" *.odt ")
                                + QStringLiteral(" )"),
                            QStringLiteral("HTML document (") + QStringLiteral(" *.html ")
                                + QStringLiteral(" )") });
    dialog.selectNameFilter(rtf);
    const QString name = saveFileName(this, &dialog);
    if (name.isEmpty())
        return;

    const QString suffix = QFileInfo(name).suffix();
    m_outputKind = WordFile;
    if (!composeDocument(WriteFailure::notMade(name)))
        return;
    qDebug() << "document size:" << m_document.size() << "pageSize:" << m_document.pageSize();
    // Set after composing, so it replaces whatever page size createDocument left.
    m_document.setPageSize(wordPageSize());

    QString error;
    bool written = false;
    // Any suffix other than rtf or odt, html included, gets the HTML writer.
    if (suffix.compare(rtfSuffix, Qt::CaseInsensitive) == 0)
        written = writeRtf(name, &error);
    else if (suffix.compare(odtSuffix, Qt::CaseInsensitive) == 0)
        written = writeOdf(name, &error);
    else
        written = writeHtml(name, &error);
    finishExport(name, written, error);
}

void DocCreator::print(QPrinter* printer)
{
    // Called by the preview, which has no place for a message, so a failure is only logged.
    QString error;
    if (!printOn(printer, &error))
        qWarning() << "document not printed:" << error;
}

bool DocCreator::printOn(QPrinter* printer, QString* error)
{
    if (!printer) {
        *error = tr("Es ist kein Drucker gewählt.");
        return false;
    }
    // Set again here because printers from the preview or the PDF path may not carry the creator's
    // orientation.
    printer->setPageOrientation(pageOrientation(m_orientation));
    if (m_document.isEmpty()) {
        // The painter must begin on the printer before paint() may run. A device that cannot be
        // opened fails here without calling paint().
        QPainter painter;
        if (!painter.begin(printer)) {
            *error = tr("Der Drucker konnte nicht geöffnet werden.");
            return false;
        }
        const bool painted = paint(&painter);
        // Ended before returning so the last page is finished on the device.
        painter.end();
        if (!painted)
            *error = tr("Es wurde keine Seite gedruckt.");
        return painted;
    }
    // Laid-out output: the content, the page header document and the footer text are passed
    // together.
    GemoDocPrinter docPrinter;
    if (!docPrinter.print(printer, &m_document, &m_header, m_footer)) {
        *error = docPrinter.lastError();
        return false;
    }
    return true;
}

// The PDF engine writes while the pages are painted; it writes a temporary
// file beside the target, which replaces the target only when the print
// succeeded, so a failed print never leaves half a file nor destroys an
// older one.
bool DocCreator::writePdf(const QString& fileName, QString* error)
{
    // Made in the target's folder from the target's name plus six random characters and ".pdf".
    // Opening it creates the file; closing it again lets QPrinter write it by name.
    QTemporaryFile part(fileName + QStringLiteral(".XXXXXX.pdf"));
    if (!part.open()) {
        // Beside the target: its place says why.
        *error = WriteFailure::text(fileName, part.error());
        return false;
    }
    part.close();
    {
        // The printer lives in its own block, so it is destroyed, and its engine has let go of the
        // file, before the file is read back.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part.fileName());
        printer.setPageOrientation(pageOrientation(m_orientation));
        if (!printOn(&printer, error))
            return false;
    }
    if (!part.open()) {
        *error = WriteFailure::text(fileName, part.error());
        return false;
    }
    // Output that does not begin with "%PDF" counts as no page printed.
    const QByteArray content = part.readAll();
    if (!content.startsWith("%PDF")) {
        *error = tr("Es wurde keine Seite gedruckt.");
        return false;
    }
    // Cut short while it was printed: told while the part still takes its
    // room beside the target.
    if (!GemoDocPrinter::isWholePdf(content)) {
        *error = WriteFailure::text(fileName, QFileDevice::WriteError);
        return false;
    }
    *error = WriteFailure::save(fileName, content);
    return error->isEmpty();
}

bool DocCreator::writeSpreadsheet(const QString& fileName, QString* error)
{
    GemoExcelWriter writer;
    // The sheet names set by createDocument are passed on before writing.
    writer.setSheetNames(m_sheetNames);
    const bool written = writer.write(fileName, &m_document);
    if (!written)
        *error = writer.errorString();
    else if (writer.cutCells() > 0)
        UserPrompt::current()->inform(UserPrompt::Warning, QStringLiteral("Dufa - Qt"),
                                      ExcelWriter::cutNotice(writer.cutCells()), Qt::PlainText);
    return written;
}

bool DocCreator::writeCsv(const QString& fileName, QString* error)
{
    GemoCsvWriter writer;
    const bool written = writer.write(fileName, &m_document);
    if (!written)
        *error = writer.errorString();
    return written;
}

bool DocCreator::writeRtf(const QString& fileName, QString* error)
{
    GemoRtfWriter writer;
    const bool written = writer.write(fileName, &m_document, &m_header, m_footer);
    if (!written)
        *error = writer.errorString();
    return written;
}

bool DocCreator::writeOdf(const QString& fileName, QString* error)
{
    // Composed in memory first: the ODF writer drives its device as a zip
    // archive, and only a complete archive may replace the target.
    QByteArray archive;
    // The buffer must be open for writing before QTextDocumentWriter uses it with the "ODF"
    // format.
    QBuffer buffer(&archive);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (!writer.write(&m_document)) {
        *error = tr("Das ODF-Dokument konnte nicht erzeugt werden.");
        return false;
    }
    *error = WriteFailure::save(fileName, archive);
    return error->isEmpty();
}

bool DocCreator::writeHtml(const QString& fileName, QString* error)
{
    bool written = false;
    // A prepared text from createDocument takes precedence over the content document.
    if (m_htmlText.isEmpty()) {
        GemoHtmlWriter writer;
        written = writer.write(fileName, &m_document);
        if (!written)
            *error = writer.errorString();
    } else {
        written = writePreparedHtml(fileName, error);
    }
    // The next export writes the content document unless createDocument
    // prepares the text again.
    m_htmlText.clear();
    return written;
}

bool DocCreator::writePreparedHtml(const QString& fileName, QString* error)
{
    QByteArray page;
    // The HTML frame is added only when the prepared text lacks a head of its own, matched
    // case-insensitively.
    if (!m_htmlText.contains(QLatin1String("<head>"), Qt::CaseInsensitive)) {
        const int pointSize = m_document.defaultFont().pointSize();
        QString style;
        // A point size of 5 or less, including -1 when the font is sized in pixels, gets no style.
        // A 10-point font gives "font-size: 10pt".
        if (pointSize > 5)
            style = QStringLiteral("<style>\nbody { \n font-size: %1pt;\n font-family: Arial, "
                                   "sans-serif;\n}\n </style>\n")
                        .arg(pointSize);
        page += "<!DOCTYPE html>\n<html>\n<head>\n<title></title>\n<meta http-equiv=\"Content-Type\" "
                "content=\"text/html; charset=UTF-8\">\n";
        page += style.toUtf8();
        page += "</head>\n<body>\n";
    }
    const QByteArray text = m_htmlText.toUtf8();
    page += text;

    *error = WriteFailure::save(fileName, page);
    return error->isEmpty();
}

void DocCreator::finishExport(const QString& fileName, bool written, const QString& error)
{
    if (written) {
        openFile(fileName);
        return;
    }
    // The path is shown with the platform's separators, and the writer's reason follows on its own
    // line when there is one.
    QString text = tr("Die Daten %1 konnten nicht erstellt werden!")
                       .arg(QDir::toNativeSeparators(fileName));
    if (!error.isEmpty())
        text += QLatin1Char('\n') + error;
    // File names are shown as they are, never as markup.
    UserPrompt::current()->inform(UserPrompt::Critical, WriteFailure::title(), text, Qt::PlainText);
}

QSizeF DocCreator::wordPageSize() const
{
    // A4 in points less 60 in each direction, swapped for landscape; 595 × 842 gives 535 × 782
    // portrait or 782 × 535 landscape.
    const QSizeF a4 = a4Points();
    if (m_orientation == QPrinter::Landscape)
        return QSizeF(a4.height() - 60, a4.width() - 60);
    return QSizeF(a4.width() - 60, a4.height() - 60);
}

QString DocCreator::saveFileName(DocCreator* creator, QFileDialog* dialog)
{
    // A null creator proposes no name.
    const QString start = creator ? creator->fileName() : QString();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own overwrite question is turned off, because the suffix may still be appended
    // below and this method asks about the final name itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    // The folder of the last export, else where the user's files are.
    const QString printPath = GemoProps::instance()->get("PrintPath", "");
    dialog->setDirectory(printPath.isEmpty() ? userDataFolder() : printPath);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(start);
    dialog->setModal(true);
    dialog->setWindowIcon(gemoIcon(IconAbout));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();

    QString name = dialog->selectedFiles().first();
    const QString suffix = QFileInfo(name).suffix();
    // A suffix the dialog offers anywhere is kept: "liste.csv" stays csv even with the xlsx filter
    // selected. A name with no suffix, or an unoffered one, goes to ensureSuffix with the first
    // extension of the selected filter, so "liste" under the xlsx filter is passed with "xlsx".
    bool offered = false;
    if (!suffix.isEmpty()) {
        QStringList extensions;
        for (const QString& filter : dialog->nameFilters())
            extensions += filterExtensions(filter);
        qDebug() << "extentions:" << extensions;
        offered = extensions.contains(suffix, Qt::CaseInsensitive);
    }
    if (!offered) {
        const QStringList selected = filterExtensions(dialog->selectedNameFilter());
        if (!selected.isEmpty())
            ensureSuffix(name, selected.first());
    }

    const QFileInfo file(name);
    const QString folder = file.absolutePath();
    // Checked before the folder is remembered, so an unwritable folder never becomes the next
    // starting point.
    if (!QFileInfo(folder).isWritable()) {
        QMessageBox box(QMessageBox::Warning, WriteFailure::title(), WriteFailure::text(name), QMessageBox::Ok);
        // File names are shown as they are, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return QString();
    }
    // Stored here, before the overwrite question, so the folder is kept even when the user
    // declines to replace the file.
    GemoProps::instance()->set("PrintPath", folder);
    if (!file.exists())
        return name;
    QMessageBox box(QMessageBox::Warning, tr("Datei existiert"),
                    GemoBaseText::text(GemoBaseText::ReplaceFileQuestion).arg(file.fileName()),
                    QMessageBox::Yes | QMessageBox::No);
    // No is the default, so a stray Enter keeps an existing file.
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes ? name : QString();
}

QString DocCreator::headerHtml(const Competition& event) const
{
    // The title goes in as it is; only the event's name and place are HTML-escaped. A null date
    // leaves the place line without a date.
    const QString title = QStringLiteral("<H2>") + documentTitle() + QStringLiteral("</H2>");
    const QString nameLine =
        QStringLiteral("<big>") + event.name.toHtmlEscaped() + QStringLiteral("</big>\n");
    const QString date =
        event.date.isNull() ? QString() : event.date.toString(QStringLiteral("dd.MM.yyyy"));
    const QString placeLine = QStringLiteral("<big>") + event.place.toHtmlEscaped()
                              + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + date
                              + QStringLiteral("</big>\n");

    QString html;
    // Two layouts. The centred one follows the content mask and the banner picture. The other is a
    // three-column table with a logo on each side.
    if (headerLayout()) {
        enum ContentBit { TitleBit = 1, NameBit = 2, PlaceBit = 4 };
        // Bits 1, 2 and 4 select title, name and place. For example, 6 gives the name, four
        // non-breaking spaces and the place, without a title.
        const int content = headerContent();
        html = QStringLiteral("<p align=\"center\">\n");
        const QImage banner = headerLogo(2);
        if (!banner.isNull()) {
            const QString source = pngDataUrl(banner);
            if (bannerLayout()) {
                // Only the scaled size is used, at most 730 wide and the header's maximum height
                // with the aspect ratio kept. The tag still carries the unscaled picture, so the
                // viewer shrinks it to that size.
                const QImage scaled = banner.scaled(730, headerMaxHeight(), Qt::KeepAspectRatio,
                                                    Qt::FastTransformation);
                html += sizedImageTag(source, scaled.size());
            } else if (!source.isEmpty()) {
                html += QStringLiteral("<img src=\"%1\" >").arg(source);
            }
        }
        if (content & TitleBit)
            html += title;
        if (content & NameBit) {
            html += nameLine;
            if (content & PlaceBit)
                html += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + placeLine;
        } else if (content & PlaceBit) {
            html += placeLine;
        }
        html += QStringLiteral("</p>");
        return html;
    }

    auto logoTag = [](const QImage& logo) {
        if (logo.isNull())
            return QString();
        // Each logo fits 150 × 64 with its aspect ratio kept; a 300 × 100 logo becomes 150 × 50.
        const QImage scaled = logo.scaled(150, 64, Qt::KeepAspectRatio, Qt::FastTransformation);
        return sizedImageTag(pngDataUrl(scaled), scaled.size());
    };
    html = QStringLiteral("<table width=\"100%\">\n<tr><td width=\"20%\" align=\"left\">\n");
    html += logoTag(headerLogo(0));
    html += QStringLiteral("</td><td width=\"60%\" align=\"center\" valign=\"middle\">\n");
    html += title + nameLine + QStringLiteral("<br>") + placeLine;
    html += QStringLiteral("</td><td width=\"20%\" align=\"right\">\n");
    html += logoTag(headerLogo(1));
    html += QStringLiteral("</td></tr></table>\n");
    return html;
}

void DocCreator::createHeader(const Competition& event)
{
    // Cleared first, so a stop while the pictures are read leaves the header empty.
    m_header.clear();
    // The header's pictures come with the document's other pictures (the
    // same progress, the same way to stop); headerHtml then finds them read.
    std::unique_ptr<UserPrompt::Progress> progress;
    // The progress is created only when the reader first reports, and step's result is handed back
    // to the reader. A false overall result marks the stop that composeDocument then honours.
    const bool read = readHeaderLogos([&progress](int done, int total) {
        if (!progress)
            progress = UserPrompt::current()->beginProgress(
                QCoreApplication::translate("PictureDocument", "Dokument erstellen"),
                QCoreApplication::translate("PictureDocument", "Die Bilder des Dokuments werden gelesen."));
        return progress->step(done, total);
    });
    if (!read) {
        qDebug("document stopped by the user while its header pictures were read");
        m_headerStopped = true;
        return;
    }
    const QString html = headerHtml(event);
    QFont font = m_header.defaultFont();
    // The header text is 10 points on the word page size, whatever the content document uses.
    font.setPointSize(10);
    m_header.setDefaultFont(font);
    m_header.setPageSize(wordPageSize());
    m_header.setHtml(html);
    qDebug().noquote() << html;
}
