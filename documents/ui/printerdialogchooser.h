#pragma once
// The printer choice of a painting run through the printer dialog.

#include "documents/printerchooser.h"

#include <QPointer>

class QWidget;

class PrinterDialogChooser : public PrinterChooser
{
public:
    explicit PrinterDialogChooser(QWidget* parent = nullptr);

    bool choosePrinter(QPrinter* printer) override;

private:
    QPointer<QWidget> m_parent;
};
