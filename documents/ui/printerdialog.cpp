/*
 * Wraps one platform print dialog around a given printer and runs it on each exec. Each run first
 * resets the printer to native A4 output with one copy, no page range and no file name. It then
 * shows the dialog, which is made on the first run and reused after that. A rejection that returns
 * sooner than noPrinterMilliseconds is taken as a dialog that never appeared and is explained in a
 * warning. An accepted print to file becomes PDF output to a name picked in a save dialog.
 */
#include "documents/ui/printerdialog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

PrinterDialog::PrinterDialog(QPrinter* printer, QWidget* parent)
    : m_printer(printer)
    , m_parent(parent)
{
}

PrinterDialog::~PrinterDialog()
{
    delete m_dialog;
}

int PrinterDialog::exec()
{
    // Without a printer no dialog is shown and 0 is returned.
    if (!m_printer)
        return 0;

    // Every choice starts from the same defaults, whatever an earlier run
    // (for instance a PDF export of the preview) left on the printer.
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setCopyCount(1);
    m_printer->setFromTo(0, 0);
    m_printer->setOutputFileName(QString());

    if (!m_dialog)
        m_dialog = new QPrintDialog(m_printer, m_parent);

    QElapsedTimer started;
    started.start();
    int result = m_dialog->exec() == QDialog::Accepted ? 1 : 0;
    QPrinter* printer = m_dialog->printer();

    if (result == 0 && started.elapsed() < noPrinterMilliseconds) {
        QMessageBox box(QMessageBox::Warning, m_dialog->windowTitle(),
                        tr("Der Druckerdialog konnte nicht geöffnet werden.<br><br>"
                           "Wahrscheinlich ist auf dem Computer <b>kein oder kein "
                           "Standarddrucker</b> eingerichtet."),
                        QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    }

    // A4 and the margins are set again after the dialog, whatever the user chose there, and also
    // after a cancel.
    if (printer) {
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setFullPage(false);
        printer->setCreator(QStringLiteral("Dufa"));
        // A cancelled dialog applies nothing, so only an accepted choice of
        // printing to a file leaves a file name here.
        if (result == 1 && !printer->outputFileName().isEmpty()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            qDebug() << "PrintDialog: setting outputformat to PDF";
            QString name = QFileDialog::getSaveFileName(m_parent, QStringLiteral("Export to PDF"),
                                                        printer->outputFileName(),
                                                        QStringLiteral("*.pdf"));
            // Cancelling the save dialog cancels the whole choice.
            if (name.isEmpty()) {
                result = 0;
            } else {
                // A name such as "report" becomes "report.pdf"; "report.v2" already has a suffix
                // and is kept as it is.
                if (QFileInfo(name).suffix().isEmpty())
                    name += QStringLiteral(".pdf");
                printer->setOutputFileName(name);
            }
        }
    }
    return result;
}
