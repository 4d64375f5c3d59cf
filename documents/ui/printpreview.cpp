/*
 * Shows the pages of a document that only its owner can paint. Whenever pages are needed, for the
 * preview widget, a print run, a PDF file or a picture, the owner paints them on a printer passed
 * through paintRequested. A toolbar drives paging, zoom and fitting, and previewChanged brings the
 * page field, page count and zoom text back in line with the preview widget. Printing goes through
 * a PrinterDialog kept for the window's life. PDF export writes through a temporary file beside
 * the target, and the picture export stacks all recorded pages into one image.
 */
#include "documents/ui/printpreview.h"
#include "db/userdatafolder.h"
#include "db/writefailure.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "documents/gemodocprinter.h"
#include "documents/previewprinter.h"
#include "documents/ui/printerdialog.h"
#include "documents/ui/zoomfactorvalidator.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Zoom percentages offered in the combo box; zoomFactorChanged reads the chosen text back, so
// "125%" gives a factor of 1.25.
const int zoomSteps[] = { 50, 75, 90, 100, 110, 125, 150 };
}

PrintPreview::PrintPreview(QPrinter* printer, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    init(printer);
}

PrintPreview::PrintPreview(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    init(nullptr);
}

PrintPreview::~PrintPreview()
{
    // The window is hidden only after this body, by ~QDialog; the field with
    // the focus then reports its editing as finished. Nothing a child reports
    // from here on may reach the slots of a preview that is half gone.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // The printer dialog is a QObject made without a parent, so nothing else deletes it.
    delete m_printerDialog;
    // The preview widget still refers to the printer; it goes first.
    delete m_previewWidget;
    // Only a printer made by init belongs to the preview.
    if (m_ownsPrinter)
        delete m_printer;
}

void PrintPreview::init(QPrinter* printer)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(GemoBaseText::text(GemoBaseText::PrintPreview));
    setWindowIcon(parentWidget() ? parentWidget()->windowIcon() : gemoIcon(IconPreviewWindow));

    auto* toolBar = new QToolBar(this);
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setOrientation(Qt::Horizontal);
    layout->addWidget(toolBar);

    toolBar->addAction(gemoIcon(IconPrint), GemoBaseText::text(GemoBaseText::Print), this,
                       &PrintPreview::selectPrinter);
    toolBar->addAction(gemoIcon(IconPdf), QStringLiteral("PDF"), this, &PrintPreview::pdf);
    toolBar->addAction(gemoIcon(IconPicture), QStringLiteral("Picture"), this,
                       &PrintPreview::picture);
    toolBar->addSeparator();

    auto* navigation = new QActionGroup(this);
    navigation->setExclusive(false);
    m_prevPageAction = navigation->addAction(gemoIcon(IconBack), QStringLiteral("Previous page"));
    m_nextPageAction = navigation->addAction(gemoIcon(IconForward), QStringLiteral("Next page"));
    // Both page actions share one non-exclusive group; navigate tells them apart by the action it
    // receives.
    connect(navigation, &QActionGroup::triggered, this, &PrintPreview::navigate);
    toolBar->addAction(m_prevPageAction);
    toolBar->addAction(m_nextPageAction);

    m_pageNumEdit = new QLineEdit(toolBar);
    m_pageNumEdit->setAlignment(Qt::AlignRight);
    connect(m_pageNumEdit, &QLineEdit::editingFinished, this, &PrintPreview::pageNumEdited);
    m_pageCountLabel = new QLabel(toolBar);
    toolBar->addWidget(m_pageNumEdit);
    toolBar->addWidget(m_pageCountLabel);
    toolBar->addSeparator();

    auto* zoom = new QActionGroup(this);
    m_zoomOutAction = zoom->addAction(gemoIcon(IconZoomOut), QStringLiteral("Zoom out"));
    m_zoomInAction = zoom->addAction(gemoIcon(IconZoomIn), QStringLiteral("Zoom in"));
    connect(m_zoomOutAction, &QAction::triggered, this, &PrintPreview::zoomOut);
    connect(m_zoomInAction, &QAction::triggered, this, &PrintPreview::zoomIn);
    toolBar->addAction(m_zoomOutAction);
    toolBar->addAction(m_zoomInAction);

    m_zoomFactor = new QComboBox(toolBar);
    m_zoomFactor->setEditable(true);
    m_zoomFactor->setMinimumContentsLength(7);
    m_zoomFactor->setInsertPolicy(QComboBox::NoInsert);
    m_zoomFactor->lineEdit()->setValidator(new ZoomFactorValidator(1, 1000, 1, m_zoomFactor));
    for (int step : zoomSteps)
        m_zoomFactor->addItem(QStringLiteral("%1%").arg(step));
    // Typed text counts when editing ends and a picked entry counts when the index changes; both
    // go through the same slot.
    connect(m_zoomFactor->lineEdit(), &QLineEdit::editingFinished, this,
            &PrintPreview::zoomFactorChanged);
    connect(m_zoomFactor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PrintPreview::zoomFactorChanged);
    toolBar->addWidget(m_zoomFactor);
    toolBar->addSeparator();

    auto* fitting = new QActionGroup(this);
    fitting->setExclusive(true);
    m_fitWidthAction = fitting->addAction(gemoIcon(IconFitWidth), QStringLiteral("Fit width"));
    m_fitPageAction = fitting->addAction(gemoIcon(IconFitPage), QStringLiteral("Fit page"));
    m_fitWidthAction->setCheckable(true);
    m_fitPageAction->setCheckable(true);
    connect(fitting, &QActionGroup::triggered, this, &PrintPreview::fit);
    toolBar->addAction(m_fitWidthAction);
    toolBar->addAction(m_fitPageAction);

    // A given printer stays shared with the caller, so the A4 page and margins set next change it
    // for the caller too.
    if (printer) {
        m_printer = printer;
    } else {
        m_printer = new QPrinter(QPrinter::HighResolution);
        m_ownsPrinter = true;
    }
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setFullPage(false);

    m_previewWidget = new QPrintPreviewWidget(m_printer, this);
    connect(m_previewWidget, &QPrintPreviewWidget::paintRequested, this,
            &PrintPreview::paintRequested);
    connect(m_previewWidget, &QPrintPreviewWidget::previewChanged, this,
            &PrintPreview::previewChanged);
    layout->addWidget(m_previewWidget);

    // The window takes at most 90% of the free screen and at most 1200 by 800; 1920 by 1040 free
    // gives 1200 by 800, and 1280 by 720 gives 1152 by 648.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        resize(qMin(int(available.width() * 0.9), 1200), qMin(int(available.height() * 0.9), 800));
    }

    // The window opens fitted to width, with the matching button checked.
    m_previewWidget->fitToWidth();
    m_fitWidthAction->setChecked(true);
}

// Runs on each previewChanged of the preview widget and refreshes all three toolbar displays from
// it.
void PrintPreview::previewChanged()
{
    updateNavigation();
    updatePageCount();
    updateZoomDisplay();
}

void PrintPreview::pageNumEdited()
{
    bool ok = false;
    // The validator from updatePageCount keeps the field within 1 through the page count; text
    // that is not a number is ignored.
    const int page = m_pageNumEdit->text().toInt(&ok);
    if (ok)
        m_previewWidget->setCurrentPage(page);
}

void PrintPreview::navigate(QAction* action)
{
    const int current = m_previewWidget->currentPage();
    if (action == m_prevPageAction)
        m_previewWidget->setCurrentPage(current - 1);
    else if (action == m_nextPageAction)
        m_previewWidget->setCurrentPage(current + 1);
    updateNavigation();
}

void PrintPreview::fit(QAction* action)
{
    // The group is exclusive, but uncheckFit may have cleared both buttons, so the chosen one is
    // checked again here.
    if (action == m_fitPageAction) {
        m_previewWidget->fitInView();
        m_fitPageAction->setChecked(true);
    } else {
        m_previewWidget->fitToWidth();
        m_fitWidthAction->setChecked(true);
    }
}

void PrintPreview::uncheckFit()
{
    m_fitWidthAction->setChecked(false);
    m_fitPageAction->setChecked(false);
}

void PrintPreview::zoomIn()
{
    // Each step scales by 1.1, so 100% becomes 110%, and leaves the fit mode, which is why both
    // fit buttons are cleared.
    uncheckFit();
    m_previewWidget->zoomIn(1.1);
    updateZoomDisplay();
}

void PrintPreview::zoomOut()
{
    uncheckFit();
    m_previewWidget->zoomOut(1.1);
    updateZoomDisplay();
}

void PrintPreview::zoomFactorChanged()
{
    QString text = m_zoomFactor->lineEdit()->text();
    text.remove(QLatin1Char('%'));
    text = text.trimmed();
    bool ok = false;
    // The system locale is tried first, then the C locale with its decimal point.
    double value = QLocale::system().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return;
    // Out-of-range input is clamped: 5000 gives 1000%, a factor of 10, and the box then shows the
    // clamped value.
    value = qBound(1.0, value, 1000.0);
    m_previewWidget->setZoomFactor(value / 100.0);
    m_zoomFactor->setEditText(QStringLiteral("%1%").arg(value));
    uncheckFit();
}

void PrintPreview::selectPrinter()
{
    // Made on first use and kept, so one platform dialog serves every run.
    if (!m_printerDialog)
        m_printerDialog = new PrinterDialog(m_printer, this);
    // Only an accepted choice prints; if the user chose a file, the printer is now in PDF mode
    // with that name and print writes the PDF.
    if (m_printerDialog->exec() == 1)
        print();
}

void PrintPreview::pdf()
{
    // Stays PDF until the printer choice resets the printer.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    // The file chosen before, else where the user's files are.
    const QString start = m_printer->outputFileName().isEmpty() ? userDataFolder() : m_printer->outputFileName();
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Export to PDF"), start,
                                                QStringLiteral("*.pdf"));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    m_printer->setOutputFileName(name);
    // print now sees PDF format and a file name, so it takes the temporary-file path.
    print();
}

void PrintPreview::print()
{
    m_printer->setFullPage(false);
    m_printer->setCreator(QStringLiteral("Dufa"));
    const QString target = m_printer->outputFileName();
    // Native output, or PDF without a file name, is painted straight onto the printer.
    if (m_printer->outputFormat() != QPrinter::PdfFormat || target.isEmpty()) {
        emit paintRequested(m_printer);
        return;
    }

    // The PDF engine writes the file while the owner paints. It writes a
    // temporary file beside the target instead, which replaces the target
    // only when complete: a failed print leaves an older file untouched.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.pdf"));
    if (!part.open()) {
        // Beside the target: its place says why.
        reportUnwritten(WriteFailure::text(target, part.error()));
        return;
    }
    // Closed so the PDF engine can write to the path itself; only the name is kept.
    part.close();
    m_printer->setOutputFileName(part.fileName());
    emit paintRequested(m_printer);
    // The target is restored so the next PDF export starts its file dialog there.
    m_printer->setOutputFileName(target);

    QString error;
    // Reopened to read back what the engine wrote.
    if (!part.open())
        error = WriteFailure::text(target, part.error());
    const QByteArray content = error.isEmpty() ? part.readAll() : QByteArray();
    if (error.isEmpty() && !content.startsWith("%PDF"))
        error = tr("Die PDF-Datei %1 konnte nicht geschrieben werden:\n%2")
                    .arg(QDir::toNativeSeparators(target), tr("Es wurde keine Seite gedruckt."));
    // Cut short while it was printed: told while the part still takes its
    // room beside the target.
    if (error.isEmpty() && !GemoDocPrinter::isWholePdf(content))
        error = WriteFailure::text(target, QFileDevice::WriteError);
    // Only content that passed both checks is handed to WriteFailure::save with the target.
    if (error.isEmpty())
        error = WriteFailure::save(target, content);
    if (!error.isEmpty())
        reportUnwritten(error);
}

void PrintPreview::reportUnwritten(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, WriteFailure::title(), text, QMessageBox::Ok, this);
    // File names are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void PrintPreview::picture()
{
    QFileDialog dialog(this, QStringLiteral("Export to pixmap"));
    dialog.setNameFilters({ QStringLiteral("JPEG ( *.jpg )"), QStringLiteral("PNG ( *.png )"),
                            QStringLiteral("BMP ( *.bmp )") });
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(userDataFolder());
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty()) {
        QString suffix = dialog.selectedNameFilter();
        // The suffix comes from the chosen filter: "PNG ( *.png )" becomes "png )", then "png ",
        // and simplified leaves "png" for the ".png" ending.
        suffix = suffix.mid(suffix.indexOf(QStringLiteral("*.")) + 2);
        suffix.remove(QLatin1Char(')'));
        name += QLatin1Char('.') + suffix.simplified();
    }

    // The recorder keeps each painted page as a picture and reports one page width and height.
    PreviewPrinter recorder;
    emit paintRequested(&recorder);
    const QList<const QPicture*> pages = recorder.pages();
    const int width = recorder.width();
    const int height = recorder.height();
    if (width <= 0 || height <= 0 || pages.isEmpty()) {
        reportUnwritten(tr("Das Bild %1 konnte nicht gespeichert werden:\n%2")
                            .arg(QDir::toNativeSeparators(name),
                                 tr("Es wurde keine Seite gedruckt.")));
        return;
    }
    // Pages are stacked top to bottom: three pages 1000 high make an image 3000 high, with page i
    // drawn at y = i * 1000; the white fill shows wherever a page paints nothing.
    QImage image(width, pages.size() * height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < pages.size(); ++i)
        painter.drawPicture(0, i * height, *pages.at(i));
    painter.end();

    // Written beside the target and renamed when complete, so a failed save
    // never leaves half a picture or destroys an older one.
    QSaveFile file(name);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error = WriteFailure::text(file);
    } else if (!image.save(&file, QFileInfo(name).suffix().toLatin1().constData())) {
        // A write that failed is the file's failure, not the format's.
        error = file.error() != QFileDevice::NoError
            ? WriteFailure::text(file)
            : tr("Das Bild %1 konnte nicht gespeichert werden:\n%2")
                  .arg(QDir::toNativeSeparators(name),
                       tr("Das Bildformat \"%1\" wird nicht unterstützt oder das Bild ist zu groß.")
                           .arg(QFileInfo(name).suffix()));
        // Discarding the write leaves the target as it was.
        file.cancelWriting();
    } else {
        error = WriteFailure::commit(file);
    }
    if (!error.isEmpty())
        reportUnwritten(error);
}

void PrintPreview::updateNavigation()
{
    const int current = m_previewWidget->currentPage();
    const int count = m_previewWidget->pageCount();
    // On page 1 of 1 both actions are disabled; on page 2 of 3 both are enabled.
    m_nextPageAction->setEnabled(current < count);
    m_prevPageAction->setEnabled(current > 1);
    m_pageNumEdit->setText(QString::number(current));
}

void PrintPreview::updatePageCount()
{
    const int count = m_previewWidget->pageCount();
    m_pageCountLabel->setText(QStringLiteral("/ %1").arg(count));
    // The field is sized for the widest number: 120 pages have three digits, so the width of "888"
    // is added to its minimum size hint.
    const int digits = QString::number(count).size();
    const int width = m_pageNumEdit->minimumSizeHint().width()
                      + fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8')));
    m_pageNumEdit->setMinimumWidth(width);
    m_pageNumEdit->setMaximumWidth(width);
    // The old validator is deleted before its replacement, so repeated refreshes do not pile
    // validators up under the field.
    delete m_pageNumEdit->validator();
    m_pageNumEdit->setValidator(new QIntValidator(1, count, m_pageNumEdit));
}

void PrintPreview::updateZoomDisplay()
{
    // A factor of 1.1 shows as "110.0%", which zoomFactorChanged reads back as 110.
    m_zoomFactor->lineEdit()->setText(
        QString::asprintf("%.1f%%", m_previewWidget->zoomFactor() * 100));
}
