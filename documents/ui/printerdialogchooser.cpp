/*
 * Runs a fresh PrinterDialog on each request and reports true only when the user accepted.
 */
#include "documents/ui/printerdialogchooser.h"

#include "documents/ui/printerdialog.h"

PrinterDialogChooser::PrinterDialogChooser(QWidget* parent)
    : m_parent(parent)
{
}

bool PrinterDialogChooser::choosePrinter(QPrinter* printer)
{
    PrinterDialog dialog(printer, m_parent);
    return dialog.exec() == 1;
}
