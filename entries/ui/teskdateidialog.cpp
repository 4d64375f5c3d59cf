/*
 * Closes the entry-import file dialog without the base dialog's file checks when the results
 * service is the chosen source.
 */
#include "entries/ui/teskdateidialog.h"

TeskDateiDialog::TeskDateiDialog(QWidget* parent, bool import, const Format* formats,
                                 int defaultFormat, bool* interactive)
    : DateiDialog(parent, import, formats, defaultFormat, interactive)
{
}

TeskDateiDialog::~TeskDateiDialog() = default;

void TeskDateiDialog::done(int r)
{
    // Calling QDialog::done directly bypasses DateiDialog::done, so this source needs no file
    // name.
    if (fileType(false) == ResultsService) {
        QDialog::done(r);
        return;
    }
    DateiDialog::done(r);
}
