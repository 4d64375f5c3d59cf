#pragma once
// The options of an entry import from the results service: the nation of
// all clubs (the service lists none) and whether the clubs of the teams of
// one league or tournament are read as well. The choices reach the caller
// only when the dialog is accepted.

#include "entries/cycleballimport.h"

#include <QDialog>

class NationSelector;
class QCheckBox;

class CycleballImportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // Preset from options.
    CycleballImportOptionsDialog(const CycleballImportOptions& options, QWidget* parent);
    ~CycleballImportOptionsDialog() override;

    // The options as the dialog shows them now.
    CycleballImportOptions chosenOptions() const;

    // Runs the dialog modally; true, with options filled, when accepted. A
    // cancelled dialog leaves options as they were.
    static bool showOptions(CycleballImportOptions& options, QWidget* parent);
    // The chooser the importer runs: this dialog over parent (a parent that
    // is gone by then is not used).
    static CycleballImport::OptionsChooser chooser(QWidget* parent);

private:
    NationSelector* m_nation = nullptr;
    QCheckBox* m_moreClubs = nullptr;
};
