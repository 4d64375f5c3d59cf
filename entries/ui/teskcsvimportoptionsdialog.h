#pragma once
// The options of a CSV entry import: which column of the file holds which
// field of a person line, the defaults for lines without gender, nation or
// club, and which master-data tables the import may extend. For the known
// file layouts every column is preselected. The results reach the caller
// only when the dialog is accepted.

#include "entries/teskcsvimport.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class NationSelector;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

class TeskCsvImportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // The column choices offer an empty entry (not in the file) followed by
    // the header fields in file order.
    TeskCsvImportOptionsDialog(const QStringList& header, QWidget* parent);
    ~TeskCsvImportOptionsDialog() override;

    // The column choice of a TeskCsvImport::Field; nullptr outside.
    QComboBox* columnChoice(int field) const;
    // The options as the dialog shows them now.
    TeskCsvImportOptions chosenOptions() const;

    // Runs the dialog modally; true, with options filled, when accepted.
    // A cancelled dialog leaves options as they were.
    static bool showOptions(const QStringList& header, TeskCsvImportOptions& options,
                            QWidget* parent);
    // The chooser the CSV importer runs: this dialog over parent (a parent
    // that is gone by then is not used).
    static TeskCsvImport::OptionsChooser chooser(QWidget* parent);

private:
    // The parts of the dialog, built top to bottom in this order.
    void addPersonColumns(const QStringList& header);
    void addPropertyColumns(const QStringList& header);
    void addDefaults();
    void addMasterDataChoices();
    void addButtons();
    void addColumnChoice(int field, const QString& label, int row, int column,
                         const QStringList& header);
    void preselect(const QStringList& header);

    QGridLayout* m_grid = nullptr;
    QList<QComboBox*> m_columnChoices;
    QButtonGroup* m_genderGroup = nullptr;
    NationSelector* m_defaultNation = nullptr;
    QLineEdit* m_defaultClub = nullptr;
    QCheckBox* m_extendNations = nullptr;
    QCheckBox* m_extendFederations = nullptr;
    QCheckBox* m_extendLeagues = nullptr;
};
