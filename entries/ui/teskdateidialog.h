#pragma once
// The file dialog of the entry import: the program's import dialog, except
// that the results service as source needs no file, so that choice closes
// the dialog without the file checks.

#include "widgets/dateidialog.h"

class TeskDateiDialog : public DateiDialog
{
    Q_OBJECT
public:
    // The format number of the results service beside the registration-file
    // types.
    enum { ResultsService = 16 };

    TeskDateiDialog(QWidget* parent, bool import, const Format* formats, int defaultFormat,
                    bool* interactive);
    ~TeskDateiDialog() override;

public slots:
    void done(int r) override;
};
