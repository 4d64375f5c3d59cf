#pragma once
// The choice of a printer for a painting run that starts without a device.
// The documents layer shows no dialogs: the window that starts the run hands
// in a chooser (the widgets layer has one on the printer dialog).

class QPrinter;

class PrinterChooser
{
public:
    virtual ~PrinterChooser() = default;

    // Sets the printer up as the user chooses; false when the user cancelled
    // or no printer could be chosen.
    virtual bool choosePrinter(QPrinter* printer) = 0;
};
