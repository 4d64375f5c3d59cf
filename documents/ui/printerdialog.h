#pragma once
// The printer choice for a given printer: resets it, runs the platform's
// print dialog, explains a dialog that could not appear at all, and turns
// "print to file" into a PDF file chosen in a save dialog.

#include <QObject>
#include <QPointer>

class QPrintDialog;
class QPrinter;
class QWidget;

class PrinterDialog : public QObject
{
    Q_OBJECT
public:
    PrinterDialog(QPrinter* printer, QWidget* parent);
    ~PrinterDialog() override;

    // 1 when the user accepted (and, for file output, chose a PDF file
    // name), otherwise 0. The printer stays configured as chosen.
    int exec();

    // A platform dialog closing sooner than this without acceptance never
    // really appeared: no printer is set up.
    static constexpr int noPrinterMilliseconds = 199;

private:
    QPrinter* m_printer;
    QPointer<QWidget> m_parent;
    QPrintDialog* m_dialog = nullptr;
};
