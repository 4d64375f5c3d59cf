#pragma once
// Answers for the print dialogs in tests: the platform print dialog is
// always turned to "print to file", so no test ever reaches a real printer.

#include "dialoganswerer.h"

#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QtTest>

namespace testsupport {

// The next modal dialog must be a file dialog: it gets fileName (and the
// name filter when one is given) and is accepted.
inline void answerSaveFile(DialogAnswerer& answerer, const QString& fileName,
                           const QString& nameFilter = QString())
{
    answerer.handleNext([fileName, nameFilter](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            QFAIL("expected a file dialog");
        }
        if (!nameFilter.isEmpty())
            dialog->selectNameFilter(nameFilter);
        DialogAnswerer::chooseFile(dialog, fileName);
    });
}

// The next modal dialog must be the platform print dialog: choose the PDF
// file printer and accept; the save dialog that follows gets pdfName.
inline void answerPrintToPdf(DialogAnswerer& answerer, const QString& pdfName)
{
    answerer.handleNext([](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            QFAIL("expected the print dialog");
        }
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        int fileEntry = -1;
        for (int i = 0; printers && i < printers->count(); ++i) {
            if (printers->itemText(i).contains(QStringLiteral("PDF")))
                fileEntry = i;
        }
        if (fileEntry < 0) {
            dialog->reject();
            QFAIL("the print dialog offers no PDF file printer");
        }
        printers->setCurrentIndex(fileEntry);
        dialog->accept();
    });
    answerSaveFile(answerer, pdfName);
}

// Pages of a PDF file written by the toolkit's PDF engine.
inline int pdfPageCount(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    return data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page ")
           + data.count("/Type /Page/") + data.count("/Type /Page>");
}

} // namespace testsupport
