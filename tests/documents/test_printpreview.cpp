/*
 * Exercises the print preview window together with the page-recording printer behind it, the zoom
 * input validator and the printer selection dialog. A Document object answers the preview's
 * paintRequested signal by painting one coloured square per page, so the page count and pixel
 * colours show what reached the output. Each function queues answers in a DialogAnswerer before
 * triggering a toolbar action or exec, because the dialogs are modal and would block otherwise.
 * Exports are checked on disk: PDF page counts, picture size and colours, and after a failure the
 * notice text, any older file left as it was, and no leftover files.
 */
#include "testmain.h"
#include "dialoganswerer.h"
#include "printanswers.h"

#include "widgets/gemobasetext.h"
#include "documents/previewprinter.h"
#include "documents/ui/printerdialog.h"
#include "documents/ui/printpreview.h"
#include "documents/ui/zoomfactorvalidator.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPrinter>
#include <QToolBar>

using testsupport::DialogAnswerer;

namespace test_printpreview {

// Page i takes entry i % 4. pictureExport looks for entries 0 to 2 on pages 1 to 3.
const QColor pageColours[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow };

// A document of count pages; page i carries a filled square of colour i.
// The brush is set once, so later pages rely on the painter state carried
// over the page break.
class Document : public QObject
{
    Q_OBJECT
public:
    explicit Document(int pages)
        : pages(pages)
    {
    }
    int pages;
    // Counts every paint request, refused or not, so tests can tell whether an output asked for
    // pages.
    int requests = 0;
    bool refuse = false;   // paints nothing, as an owner whose print fails

public slots:
    // Paints the given number of pages into the printer. When refused, or when the painter cannot
    // begin on the printer, the request ends with nothing painted.
    void paint(QPrinter* printer)
    {
        ++requests;
        if (refuse)
            return;
        QPainter painter;
        if (!painter.begin(printer))
            return;
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < pages; ++i) {
            // A new page is started before each page but the first, so three pages give two page
            // breaks.
            if (i > 0)
                printer->newPage();
            if (i != 1)
                painter.setBrush(pageColours[i % 4]);
            else
                painter.setBrush(QBrush(pageColours[1]));
            // The square covers 20 to 220 on both axes, inside the 400 by 400 corner that
            // pictureExport scans; the page label sits below it.
            painter.drawRect(QRect(20, 20, 200, 200));
            painter.drawText(QPointF(20, 260), QStringLiteral("Seite %1").arg(i + 1));
        }
        painter.end();
    }
};

// Compares red, green and blue each within the tolerance and ignores alpha. A tolerance of 0
// demands exact colours; the JPEG row allows 40.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Returns "(missing)" for an unreadable file, so a comparison fails showing that text instead of
// empty data.
QByteArray contentOf(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Looks only at the first toolbar found and matches the action text exactly; returns nullptr when
// no action has that text.
QAction* toolAction(PrintPreview& preview, const QString& text)
{
    for (QAction* action : preview.findChild<QToolBar*>()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace test_printpreview

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program names itself: the title of its notices.
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    }

    void previewPrinterRecordsPages()
    {
        PreviewPrinter printer;
        // The default page is portrait: its height is above its width.
        QVERIFY(printer.width() > 0 && printer.height() > printer.width());
        QPainter painter(&printer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawRect(10, 10, 50, 50);
        // newPage returns true while recording, and each call starts a new recorded page.
        QVERIFY(printer.newPage());
        // No new brush: the second page keeps the painter's state.
        painter.drawRect(10, 10, 50, 50);
        QVERIFY(printer.newPage());
        painter.setBrush(Qt::blue);
        painter.drawRect(10, 10, 50, 50);
        painter.end();

        const QList<const QPicture*> pages = printer.pages();
        QCOMPARE(pages.size(), 3);
        const QColor expected[] = { Qt::red, Qt::red, Qt::blue };
        for (int i = 0; i < 3; ++i) {
            QImage image(100, 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.drawPicture(0, 0, *pages.at(i));
            p.end();
            // Pixel (30, 30) lies inside the square from (10, 10) to (60, 60); pixel (80, 80) lies
            // outside it, on the white background.
            QCOMPARE(image.pixelColor(30, 30), expected[i]);
            QCOMPARE(image.pixelColor(80, 80), QColor(Qt::white));
        }

        // A new run starts with no pages.
        QPainter again(&printer);
        again.end();
        QCOMPARE(printer.pages().size(), 1);
    }

    void zoomValidator_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        QTest::newRow("german decimal with percent") << "250,5%" << int(QValidator::Acceptable);
        QTest::newRow("plain") << "75" << int(QValidator::Acceptable);
        QTest::newRow("percent") << "150%" << int(QValidator::Acceptable);
        QTest::newRow("five digits") << "12345" << int(QValidator::Invalid);
        QTest::newRow("letters") << "abc" << int(QValidator::Invalid);
    }

    void zoomValidator()
    {
        QFETCH(QString, input);
        QFETCH(int, state);
        // Range 1 to 1000 with a German locale, so "," is the decimal separator and a trailing "%"
        // is accepted; 12345 is above the top and invalid.
        ZoomFactorValidator validator(1, 1000, 1, nullptr);
        validator.setLocale(QLocale(QLocale::German, QLocale::Germany));
        int pos = input.size();
        QString text = input;
        QCOMPARE(int(validator.validate(text, pos)), state);
        // validate must leave the text as typed.
        QCOMPARE(text, input);
    }

    void windowAndNavigation()
    {
        test_printpreview::Document document(3);
        PrintPreview preview(nullptr, Qt::WindowFlags());
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        QCOMPARE(preview.windowTitle(), GemoBaseText::text(GemoBaseText::PrintPreview));
        QVERIFY(!preview.windowIcon().isNull());
        QVERIFY(!(preview.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(preview.width() <= 1200 && preview.height() <= 800);
        QVERIFY(preview.fitWidthAction()->isChecked());
        QCOMPARE(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);

        preview.show();
        // The preview asks for pages only after it is shown, so the page count is awaited; "/ 3"
        // means all three pages were painted.
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 3"));
        QVERIFY(document.requests >= 1);
        QCOMPARE(preview.pageNumEdit()->text(), QStringLiteral("1"));
        QVERIFY(!preview.prevPageAction()->isEnabled());
        QVERIFY(preview.nextPageAction()->isEnabled());

        preview.nextPageAction()->trigger();
        QCOMPARE(preview.previewWidget()->currentPage(), 2);
        QCOMPARE(preview.pageNumEdit()->text(), QStringLiteral("2"));
        QVERIFY(preview.prevPageAction()->isEnabled());

        preview.pageNumEdit()->setText(QStringLiteral("3"));
        // editingFinished is emitted directly because no focus change happens in the test.
        emit preview.pageNumEdit()->editingFinished();
        QCOMPARE(preview.previewWidget()->currentPage(), 3);
        // A text that is no page number leaves the current page at 3.
        preview.pageNumEdit()->setText(QStringLiteral("x"));
        emit preview.pageNumEdit()->editingFinished();
        QCOMPARE(preview.previewWidget()->currentPage(), 3);

        // Fit page and fit width exclude each other.
        test_printpreview::toolAction(preview, QStringLiteral("Fit page"))->trigger();
        QVERIFY(preview.fitPageAction()->isChecked());
        QVERIFY(!preview.fitWidthAction()->isChecked());
    }

    // Closing the preview while its page or zoom field has the focus: the
    // field loses the focus while the window is torn down and reports an
    // edit, which must not reach the half-destroyed preview.
    void closeWithFocusedField_data()
    {
        QTest::addColumn<bool>("zoomField");
        QTest::addColumn<bool>("byClose");
        QTest::newRow("page field, deleted") << false << false;
        QTest::newRow("page field, closed") << false << true;
        QTest::newRow("zoom field, deleted") << true << false;
    }

    void closeWithFocusedField()
    {
        QFETCH(bool, zoomField);
        QFETCH(bool, byClose);
        test_printpreview::Document document(3);
        // QPointer turns null when the preview deletes itself on close, which the closing row
        // waits for.
        QPointer<PrintPreview> preview = new PrintPreview;
        if (byClose)
            preview->setAttribute(Qt::WA_DeleteOnClose);
        connect(preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview->show();
        // The window must be active, or setFocus would not give the field the focus and the
        // teardown under test would not run.
        QApplication::setActiveWindow(preview);
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QTRY_COMPARE(preview->pageCountLabel()->text(), QStringLiteral("/ 3"));
        QLineEdit* field = zoomField ? preview->zoomBox()->lineEdit() : preview->pageNumEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        if (byClose) {
            // close must succeed, and then the deferred deletion is awaited; the function passes
            // when either path of teardown completes.
            QVERIFY(preview->close());
            QTRY_VERIFY(preview.isNull());
        } else {
            delete preview;
        }
    }

    void onePageDisablesNavigation()
    {
        test_printpreview::Document document(1);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 1"));
        QVERIFY(!preview.prevPageAction()->isEnabled());
        QVERIFY(!preview.nextPageAction()->isEnabled());
    }

    void zoom()
    {
        test_printpreview::Document document(1);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 1"));

        // Typed numbers are clamped to 1000 %.
        preview.zoomBox()->lineEdit()->setText(QStringLiteral("2000"));
        emit preview.zoomBox()->lineEdit()->editingFinished();
        QCOMPARE(preview.previewWidget()->zoomFactor(), 10.0);
        QVERIFY(preview.zoomBox()->currentText().startsWith(QStringLiteral("1000")));
        QVERIFY(!preview.fitWidthAction()->isChecked());
        QVERIFY(!preview.fitPageAction()->isChecked());

        // Not a number: ignored.
        preview.zoomBox()->lineEdit()->setText(QStringLiteral("%"));
        emit preview.zoomBox()->lineEdit()->editingFinished();
        QCOMPARE(preview.previewWidget()->zoomFactor(), 10.0);

        preview.zoomBox()->setCurrentIndex(3);   // "100%"
        QCOMPARE(preview.previewWidget()->zoomFactor(), 1.0);
        preview.fitWidthAction()->trigger();
        QVERIFY(preview.fitWidthAction()->isChecked());
        // From a factor of 1.0, Zoom in gives 1.1, shown with one decimal as "110.0%", and it
        // leaves fit width.
        preview.previewWidget()->setZoomFactor(1.0);
        test_printpreview::toolAction(preview, QStringLiteral("Zoom in"))->trigger();
        QVERIFY(qAbs(preview.previewWidget()->zoomFactor() - 1.1) < 1e-9);
        QCOMPARE(preview.zoomBox()->currentText(), QStringLiteral("110.0%"));
        QVERIFY(!preview.fitWidthAction()->isChecked());
    }

    void pdfExport()
    {
        test_printpreview::Document document(3);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 3"));

        // The name has no suffix; the written file gets ".pdf" added, as the page count check
        // shows.
        const QString name = QDir::current().absoluteFilePath(QStringLiteral("vorschau"));
        DialogAnswerer answerer;
        testsupport::answerSaveFile(answerer, name);
        test_printpreview::toolAction(preview, QStringLiteral("PDF"))->trigger();
        QCOMPARE(answerer.pending(), 0);
        // After the export, the preview's printer stays in PDF format and carries the creator
        // string checked below.
        QCOMPARE(preview.printer()->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(testsupport::pdfPageCount(name + ".pdf"), 3);
        QCOMPARE(preview.printer()->creator(), QStringLiteral("Dufa"));
    }

    void pdfExportCancelled()
    {
        test_printpreview::Document document(1);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 1"));
        const int requests = document.requests;
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        test_printpreview::toolAction(preview, QStringLiteral("PDF"))->trigger();
        QCOMPARE(answerer.pending(), 0);
        // The format stays PDF; nothing was printed.
        QCOMPARE(preview.printer()->outputFormat(), QPrinter::PdfFormat);
        // The unchanged request count shows that the cancelled export asked for no pages.
        QCOMPARE(document.requests, requests);
    }

    // A name without suffix gets the one of the chosen type; the picture
    // holds all pages one below the other.
    void pictureExport_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("tolerance");
        // Each row gives the filter chosen in the dialog, the suffix the file must get, the format
        // QImageReader must detect, and the colour tolerance.
        QTest::newRow("PNG") << QStringLiteral("PNG ( *.png )") << QStringLiteral(".png")
                             << QByteArray("png") << 0;
        QTest::newRow("JPEG") << QStringLiteral("JPEG ( *.jpg )") << QStringLiteral(".jpg")
                              << QByteArray("jpeg") << 40;
        QTest::newRow("BMP") << QStringLiteral("BMP ( *.bmp )") << QStringLiteral(".bmp")
                             << QByteArray("bmp") << 0;
    }

    void pictureExport()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, format);
        QFETCH(int, tolerance);
        test_printpreview::Document document(3);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 3"));

        const QString name = QDir::current().absoluteFilePath(QStringLiteral("seiten-")
                                                              + QTest::currentDataTag());
        DialogAnswerer answerer;
        testsupport::answerSaveFile(answerer, name, filter);
        test_printpreview::toolAction(preview, QStringLiteral("Picture"))->trigger();
        QCOMPARE(answerer.pending(), 0);
        // No notice appears when the picture is saved.
        QVERIFY(answerer.seen().isEmpty());

        // One picture, three page heights tall, each page in its place.
        QImageReader reader(name + suffix);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        PreviewPrinter reference;
        const int pageHeight = reference.height();
        // The picture is one page wide and three pages tall, with the pages stacked in order.
        QCOMPARE(image.width(), reference.width());
        QCOMPARE(image.height(), 3 * pageHeight);
        // The squares sit at (20, 20) of the paintable area.
        for (int page = 0; page < 3; ++page) {
            bool found = false;
            // Scans a 10-pixel grid over the top-left 400 by 400 of each page's band for that
            // page's colour. The 200-wide square at (20, 20) is sure to be hit by the grid.
            for (int y = page * pageHeight; y < page * pageHeight + 400 && !found; y += 10)
                for (int x = 0; x < 400 && !found; x += 10)
                    found = test_printpreview::near(image.pixelColor(x, y), test_printpreview::pageColours[page], tolerance);
            QVERIFY2(found, qPrintable(QStringLiteral("page %1").arg(page + 1)));
        }
    }

    // A picture that cannot be saved is reported, and an older file of the
    // name stays as it was.
    void unsaveablePictureReported_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("older");
        // "folder missing" names a file in a subfolder that does not exist. "unknown type" has a
        // suffix no image writer knows, plus an older file of that name.
        QTest::newRow("folder missing") << QStringLiteral("fehlt/seiten.png") << false;
        QTest::newRow("unknown type") << QStringLiteral("seiten.xyz") << true;
    }

    void unsaveablePictureReported()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, older);
        test_printpreview::Document document(2);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 2"));
        QDir folder(QDir::current().absoluteFilePath(QStringLiteral("bild-")
                                                     + QTest::currentDataTag()));
        // The folder is separate for each data row, so the leftover check sees only this row's
        // files.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString name = folder.absoluteFilePath(fileName);
        if (older) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("ALT");
        }

        DialogAnswerer answerer;
        testsupport::answerSaveFile(answerer, name, QStringLiteral("PNG ( *.png )"));
        // An existing file first raises the overwrite question, answered Yes; the failure notice
        // then gets Ok.
        if (older)
            answerer.answer(QMessageBox::Yes);   // the file dialog's overwrite question
        answerer.answer(QMessageBox::Ok);
        test_printpreview::toolAction(preview, QStringLiteral("Picture"))->trigger();
        // QTRY waits because the notice may be shown after trigger returns.
        QTRY_COMPARE(answerer.pending(), 0);
        // Under the program's name; a folder missing is said as such, in
        // the user's language.
        if (older)
            QVERIFY2(answerer.lastText().startsWith(QStringLiteral("Tesk|Das Bild %1 konnte nicht gespeichert werden")
                                                        .arg(QDir::toNativeSeparators(name))),
                     qPrintable(answerer.lastText()));
        else
            QCOMPARE(answerer.lastText(),
                     QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert "
                                    "nicht.")
                         .arg(name, folder.absoluteFilePath(QStringLiteral("fehlt"))));
        if (older)
            QCOMPARE(test_printpreview::contentOf(name), QByteArray("ALT"));
        else
            QVERIFY(!QFile::exists(name));
        // Nothing half-written is left behind.
        const QStringList left = folder.entryList(QDir::Files);
        // Only the older file is left, or nothing at all.
        QCOMPARE(left, older ? QStringList{ fileName } : QStringList());
    }

    // A PDF file whose folder is missing is told why, in the user's
    // language under the program's name; nothing is left behind.
    void pdfIntoMissingFolderIsToldWhy()
    {
        test_printpreview::Document document(2);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 2"));
        QDir folder(QDir::current().absoluteFilePath(QStringLiteral("pdf-missing")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // The file lies in a subfolder "fehlt" that is never created.
        const QString name = folder.absoluteFilePath(QStringLiteral("fehlt/plan.pdf"));

        DialogAnswerer answerer;
        testsupport::answerSaveFile(answerer, name);
        answerer.answer(QMessageBox::Ok);
        test_printpreview::toolAction(preview, QStringLiteral("PDF"))->trigger();
        QTRY_COMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastText(),
                 QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
                     .arg(name, folder.absoluteFilePath(QStringLiteral("fehlt"))));
        // Hidden entries count too, so no temporary file may remain.
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The PDF file is written beside the target and replaces it only when
    // complete; a print that produced nothing is reported and leaves the
    // older file alone.
    void pdfReplacesOlderFileWhenComplete_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("printed") << false;
        QTest::newRow("nothing printed") << true;
    }

    void pdfReplacesOlderFileWhenComplete()
    {
        QFETCH(bool, refuse);
        test_printpreview::Document document(3);
        PrintPreview preview;
        connect(&preview, &PrintPreview::paintRequested, &document, &test_printpreview::Document::paint);
        preview.show();
        QTRY_COMPARE(preview.pageCountLabel()->text(), QStringLiteral("/ 3"));
        // refuse is set only after the preview has its pages, so only the export's paint request
        // draws nothing.
        document.refuse = refuse;

        QDir folder(QDir::current().absoluteFilePath(QStringLiteral("pdf-")
                                                     + QTest::currentDataTag()));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString name = folder.absoluteFilePath(QStringLiteral("plan.pdf"));
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("ALT");
        }
        DialogAnswerer answerer;
        testsupport::answerSaveFile(answerer, name);
        // The older file raises the overwrite question. When refuse is set, the failure notice
        // follows and gets Ok.
        answerer.answer(QMessageBox::Yes);   // the file dialog's overwrite question
        if (refuse)
            answerer.answer(QMessageBox::Ok);
        test_printpreview::toolAction(preview, QStringLiteral("PDF"))->trigger();
        QTRY_COMPARE(answerer.pending(), 0);

        // Only plan.pdf is in the folder: the file written beside it is gone in both rows.
        QCOMPARE(folder.entryList(QDir::Files), QStringList{ QStringLiteral("plan.pdf") });
        // The printer keeps the target name, not the name of the file written beside it.
        QCOMPARE(preview.printer()->outputFileName(), name);
        if (refuse) {
            QVERIFY2(answerer.lastText().contains(
                         QStringLiteral("konnte nicht geschrieben werden")),
                     qPrintable(answerer.lastText()));
            QCOMPARE(test_printpreview::contentOf(name), QByteArray("ALT"));
        } else {
            // Only the overwrite question was shown; no failure notice appeared.
            QCOMPARE(answerer.seen().size(), 1);   // only the overwrite question
            QCOMPARE(testsupport::pdfPageCount(name), 3);
        }
    }

    void printerDialogExplainsMissingPrinter_data()
    {
        // Delay before the printer dialog is rejected. With 0 it closes at once, which the dialog
        // treats as having no printer and explains in a notice; with 400 ms the close counts as
        // the user's cancel.
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("explained");
        QTest::newRow("gone at once") << 0 << true;
        QTest::newRow("cancelled by the user") << 400 << false;
    }

    void printerDialogExplainsMissingPrinter()
    {
        QFETCH(int, delay);
        QFETCH(bool, explained);
        QPrinter printer(QPrinter::HighResolution);
        // A file name set beforehand must be gone by the time the dialog shows.
        printer.setOutputFileName(QStringLiteral("alt.pdf"));
        PrinterDialog dialog(&printer, nullptr);
        DialogAnswerer answerer;
        QString fileWhenShown = QStringLiteral("?");
        answerer.handleNext([delay, &fileWhenShown, &printer](QWidget* w) {
            // The choice always starts afresh.
            fileWhenShown = printer.outputFileName();
            // w is the timer's context, so the timer ends with the dialog.
            QTimer::singleShot(delay, w, [w] { static_cast<QDialog*>(w)->reject(); });
        });
        if (explained)
            answerer.answer(QMessageBox::Ok);
        QElapsedTimer open;
        open.start();
        // exec returns 0 because the dialog was rejected.
        QCOMPARE(dialog.exec(), 0);
        // A dialog gone at once is explained; on a busy machine showing and
        // closing it alone may take longer than the program's moment, and
        // then nothing is said.
        if (explained && open.elapsed() >= PrinterDialog::noPrinterMilliseconds && answerer.pending() == 1) {
            explained = false;
            answerer.clearPending();
        }
        QVERIFY(fileWhenShown.isEmpty());
        QCOMPARE(answerer.pending(), 0);
        const bool shown = answerer.lastText().contains(QStringLiteral(
            "Der Druckerdialog konnte nicht geöffnet werden.<br><br>Wahrscheinlich ist auf dem "
            "Computer <b>kein oder kein Standarddrucker</b> eingerichtet."));
        QCOMPARE(shown, explained);
    }

    void printerDialogPrintToFile()
    {
        QPrinter printer(QPrinter::HighResolution);
        PrinterDialog dialog(&printer, nullptr);
        const QString name = QDir::current().absoluteFilePath(QStringLiteral("druck"));
        DialogAnswerer answerer;
        // The answer picks PDF output with the name. The printer then gets ".pdf" added to the
        // name, an A4 page and the creator string.
        testsupport::answerPrintToPdf(answerer, name);
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer.outputFileName(), name + ".pdf");
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer.creator(), QStringLiteral("Dufa"));

        // Cancelling the file name cancels the whole choice.
        answerer.handleNext([](QWidget* w) {
            // Selects the entry containing "PDF" in the combo box named "printers", if there is
            // one, and accepts; the file name dialog that follows is rejected.
            auto* printers = w->findChild<QComboBox*>(QStringLiteral("printers"));
            for (int i = 0; printers && i < printers->count(); ++i)
                if (printers->itemText(i).contains(QStringLiteral("PDF")))
                    printers->setCurrentIndex(i);
            static_cast<QDialog*>(w)->accept();
        });
        answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        // Rejecting the file name makes the whole exec return 0.
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(answerer.pending(), 0);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestPrintPreview>(argc, argv); }
#include "test_printpreview.moc"
