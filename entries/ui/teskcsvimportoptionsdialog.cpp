/*
 * Builds a grid dialog from a CSV header in which the user maps each TeskCsvImport field to one
 * header column, sets default gender, nation and club for lines that lack them, and picks which
 * master-data tables the import may extend. The constructor creates one empty slot per field in
 * m_columnChoices. The add methods then place a label and a combo box at fixed grid cells and
 * store each combo at its field's index, and preselect applies the importer's proposed columns.
 * chosenOptions turns the widgets back into TeskCsvImportOptions, shifting every column index by
 * the combos' leading empty item. chooser wraps showOptions for the importer and first hands it
 * the installed language codes.
 */
#include "entries/ui/teskcsvimportoptionsdialog.h"

#include "address/ui/nationselector.h"
#include "widgets/gemobasetext.h"
#include "widgets/languageselector.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace teskcsvimportoptionsdialog {

// The importers share the address importer's translation context.
struct ImportText
{
    // tr() resolves in the AddressImport context, so these texts are translated there and not
    // under the dialog's own class name.
    Q_DECLARE_TR_FUNCTIONS(AddressImport)
};

// These are the button ids of the default-gender radio buttons; chosenOptions passes the checked
// id on as defaultGender.
enum Gender { Male = 1, Female = 2 };

// Grid columns and rows that only keep the groups apart.
constexpr int spacerColumns[] = {2, 5, 8};
// Each choice takes a label column c and a combo column c+1, with c being 0, 3 or 6, so columns 2,
// 5 and 8 separate the pairs. The rows listed fall between groups: 5 lies between the contact row
// 4 and the club row 6, and 21 lies between the master-data row 20 and the buttons in row 22.
constexpr int spacerRows[] = {5, 8, 12, 15, 18, 21};
// Headings span columns 0 through 8, covering all three label/combo pairs and the spacers between
// them.
constexpr int allColumns = 9;

} // namespace teskcsvimportoptionsdialog

TeskCsvImportOptionsDialog::TeskCsvImportOptionsDialog(const QStringList& header,
                                                       QWidget* parent)
    : QDialog(parent)
{
    m_grid = new QGridLayout(this);
    for (int column : teskcsvimportoptionsdialog::spacerColumns)
        m_grid->setColumnMinimumWidth(column, 20);
    for (int row : teskcsvimportoptionsdialog::spacerRows)
        m_grid->setRowMinimumHeight(row, 20);

    // There is one null slot per field, so addColumnChoice can store at a field's index in any
    // order. preselect and chosenOptions dereference every slot, so each field below FieldCount
    // must get a combo from one of the add calls.
    for (int i = 0; i < TeskCsvImport::FieldCount; ++i)
        m_columnChoices.append(nullptr);

    addPersonColumns(header);
    addPropertyColumns(header);
    addDefaults();
    addMasterDataChoices();
    addButtons();

    // This runs last because it sets the current index of every combo, and all of them must exist
    // by then.
    preselect(header);
}

TeskCsvImportOptionsDialog::~TeskCsvImportOptionsDialog() = default;

// The columns of the person, the address, the club and the team.
void TeskCsvImportOptionsDialog::addPersonColumns(const QStringList& header)
{
    using F = TeskCsvImport::Field;
    // Each call puts the label at (row, column) and the combo at column + 1; row 0 holds the pairs
    // at columns 0 and 3.
    addColumnChoice(F::FirstName, AddressDB::text(10), 0, 0, header);
    addColumnChoice(F::LastName, AddressDB::text(9), 0, 3, header);
    addColumnChoice(F::BirthDate, AddressDB::text(11), 1, 0, header);
    addColumnChoice(F::Gender, teskcsvimportoptionsdialog::ImportText::tr("Geschlecht"), 1, 3,
                    header);
    addColumnChoice(F::UciIdField, Wertungsbogen::text(4), 2, 0, header);
    addColumnChoice(F::Nation, AddressDB::text(17), 2, 3, header);
    addColumnChoice(F::Language, teskcsvimportoptionsdialog::ImportText::tr("Sprache"), 2, 6,
                    header);
    addColumnChoice(F::Postcode, AddressDB::text(3), 3, 0, header);
    addColumnChoice(F::City, AddressDB::text(4), 3, 3, header);
    addColumnChoice(F::Street, AddressDB::text(2), 3, 6, header);
    addColumnChoice(F::Phone, AddressDB::text(5), 4, 0, header);
    addColumnChoice(F::Email, AddressDB::text(7), 4, 3, header);
    addColumnChoice(F::ClubName, Wertungsbogen::text(11), 6, 0, header);
    addColumnChoice(F::Federation, Wertungsbogen::text(10), 6, 3, header);
    addColumnChoice(F::TeamName, teskcsvimportoptionsdialog::ImportText::tr("Team"), 7, 0, header);
    addColumnChoice(F::Discipline, teskcsvimportoptionsdialog::ImportText::tr("Sportart"), 7, 3,
                    header);
    addColumnChoice(F::TeamClass, teskcsvimportoptionsdialog::ImportText::tr("Spielklasse"), 7, 6,
                    header);
}

// The columns of the person's properties and of the emergency contact.
void TeskCsvImportOptionsDialog::addPropertyColumns(const QStringList& header)
{
    using F = TeskCsvImport::Field;
    // The leading <b> makes QLabel treat the text as rich text and show it in bold; the heading
    // spans columns 0 and 1 of row 9.
    m_grid->addWidget(new QLabel(QStringLiteral("<b>")
                                     + teskcsvimportoptionsdialog::ImportText::tr("Eigenschaften"),
                                 this),
                      9, 0, 1, 2);
    addColumnChoice(F::IsAthlete, teskcsvimportoptionsdialog::ImportText::tr("Sportler"), 10, 0,
                    header);
    addColumnChoice(F::IsCommissaire, teskcsvimportoptionsdialog::ImportText::tr("Kommissär"), 10,
                    3, header);
    addColumnChoice(F::IsResponsible,
                    teskcsvimportoptionsdialog::ImportText::tr("Verantwortlicher"), 10, 6, header);
    addColumnChoice(F::IsContact, teskcsvimportoptionsdialog::ImportText::tr("Fachwart"), 11, 0,
                    header);
    m_grid->addWidget(
        new QLabel(QStringLiteral("<b>")
                       + teskcsvimportoptionsdialog::ImportText::tr("Notfall Kontakt"),
                   this),
        13, 0, 1, 2);
    addColumnChoice(F::EmergencyFirst, AddressDB::text(10), 14, 0, header);
    addColumnChoice(F::EmergencySecond, AddressDB::text(9), 14, 3, header);
    addColumnChoice(F::EmergencyPhone, AddressDB::text(5), 14, 6, header);
}

// The defaults for lines without gender, nation or club.
void TeskCsvImportOptionsDialog::addDefaults()
{
    // The heading spans all nine columns of row 16.
    m_grid->addWidget(new QLabel(teskcsvimportoptionsdialog::ImportText::tr(
                                     "<b>Vorgabewerte</b> (falls nicht in den Daten enhalten)"),
                                 this),
                      16, 0, 1, teskcsvimportoptionsdialog::allColumns);
    m_grid->addWidget(new QLabel(teskcsvimportoptionsdialog::ImportText::tr("Geschlecht"), this),
                      17, 0);
    auto* genders = new QWidget(this);
    auto* genderRow = new QHBoxLayout(genders);
    genderRow->setContentsMargins(0, 0, 0, 0);
    // The group is exclusive and no button starts checked, so checkedId() stays -1 until the user
    // picks a gender.
    m_genderGroup = new QButtonGroup(this);
    m_genderGroup->setExclusive(true);
    auto* male = new QRadioButton(AddressDB::text(12), genders);
    male->setObjectName(QStringLiteral("defaultMale"));
    auto* female = new QRadioButton(AddressDB::text(13), genders);
    female->setObjectName(QStringLiteral("defaultFemale"));
    m_genderGroup->addButton(male, teskcsvimportoptionsdialog::Male);
    m_genderGroup->addButton(female, teskcsvimportoptionsdialog::Female);
    genderRow->addWidget(male);
    genderRow->addWidget(female);
    m_grid->addWidget(genders, 17, 1);
    m_grid->addWidget(new QLabel(AddressDB::text(17), this), 17, 3);
    // An empty preset leaves the default nation unset until the user chooses one.
    m_defaultNation = new NationSelector(this, QString());
    m_defaultNation->setObjectName(QStringLiteral("defaultNation"));
    m_grid->addWidget(m_defaultNation, 17, 4);
    m_grid->addWidget(new QLabel(Wertungsbogen::text(11), this), 17, 6);
    m_defaultClub = new QLineEdit(this);
    m_defaultClub->setObjectName(QStringLiteral("defaultClub"));
    m_grid->addWidget(m_defaultClub, 17, 7);
}

// The master-data tables the import may extend.
void TeskCsvImportOptionsDialog::addMasterDataChoices()
{
    m_grid->addWidget(new QLabel(teskcsvimportoptionsdialog::ImportText::tr(
                                     "<b>Stammdaten</b> neue Werte übernehmen"),
                                 this),
                      19, 0, 1, teskcsvimportoptionsdialog::allColumns);
    m_extendNations = new QCheckBox(AddressDB::text(17), this);
    m_extendNations->setObjectName(QStringLiteral("extendNations"));
    m_extendFederations = new QCheckBox(Wertungsbogen::text(10), this);
    m_extendFederations->setObjectName(QStringLiteral("extendFederations"));
    m_extendLeagues
        = new QCheckBox(teskcsvimportoptionsdialog::ImportText::tr("Spielklasse"), this);
    m_extendLeagues->setObjectName(QStringLiteral("extendLeagues"));
    // The three checkboxes sit in the combo columns 1, 4 and 7, in line with the column choices
    // above.
    m_grid->addWidget(m_extendNations, 20, 1);
    m_grid->addWidget(m_extendFederations, 20, 4);
    m_grid->addWidget(m_extendLeagues, 20, 7);
}

void TeskCsvImportOptionsDialog::addButtons()
{
    // No default button: Return in a column choice must not end the dialog.
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch(10);
    auto* cancel = new QPushButton(GemoBaseText::text(GemoBaseText::Cancel), this);
    // In a QDialog a push button is auto-default unless this is turned off, and pressing Return
    // would then trigger the focused button.
    cancel->setAutoDefault(false);
    cancelRow->addWidget(cancel);
    // Cancel is right-aligned within column 4, so it sits next to OK in column 6 across the spacer
    // column 5.
    m_grid->addLayout(cancelRow, 22, 4);
    auto* ok = new QPushButton(GemoBaseText::text(GemoBaseText::Ok), this);
    ok->setAutoDefault(false);
    m_grid->addWidget(ok, 22, 6);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TeskCsvImportOptionsDialog::addColumnChoice(int field, const QString& label, int row,
                                                 int column, const QStringList& header)
{
    m_grid->addWidget(new QLabel(label, this), row, column);
    auto* choice = new QComboBox(this);
    // The empty first item stands for "no column", so a combo's item index is the header index
    // plus one: header column 2 is item 3.
    choice->addItem(QString());
    // The header fields as written, so the user recognises them.
    choice->addItems(header);
    m_grid->addWidget(choice, row, column + 1);
    // This fills the field's null slot; a second call for the same field would replace the combo
    // stored there.
    m_columnChoices[field] = choice;
}

void TeskCsvImportOptionsDialog::preselect(const QStringList& header)
{
    const QList<int> proposal = TeskCsvImport::proposedColumns(header);
    // The loop stops at the shorter of the two lists, so fields beyond the proposal stay on the
    // empty item; a proposal of -1 selects that empty item (index 0).
    for (int i = 0; i < proposal.size() && i < m_columnChoices.size(); ++i)
        m_columnChoices.at(i)->setCurrentIndex(proposal.at(i) + 1);
}

QComboBox* TeskCsvImportOptionsDialog::columnChoice(int field) const
{
    // An index out of range gives nullptr, and an index in range gives whatever addColumnChoice
    // stored there.
    return field >= 0 && field < m_columnChoices.size() ? m_columnChoices.at(field) : nullptr;
}

TeskCsvImportOptions TeskCsvImportOptionsDialog::chosenOptions() const
{
    TeskCsvImportOptions options;
    // columnMap follows field order. Item 0 gives -1 (no column) and item 3 gives header column 2.
    for (const QComboBox* choice : m_columnChoices)
        options.columnMap.append(choice->currentIndex() - 1);
    const int gender = m_genderGroup->checkedId();
    // checkedId() is -1 when no radio button is checked; that case becomes 0.
    options.defaultGender = gender > 0 ? gender : 0;
    // The nation is taken as the selector's shown text.
    options.defaultNation = m_defaultNation->currentText();
    options.defaultClub = m_defaultClub->text();
    // Each checked box ORs its own bit into the flags, so any combination of the three can be
    // chosen.
    if (m_extendNations->isChecked())
        options.masterDataFlags |= TeskImport::ExtendNations;
    if (m_extendFederations->isChecked())
        options.masterDataFlags |= TeskImport::ExtendFederations;
    if (m_extendLeagues->isChecked())
        options.masterDataFlags |= TeskImport::ExtendLeagues;
    return options;
}

bool TeskCsvImportOptionsDialog::showOptions(const QStringList& header,
                                             TeskCsvImportOptions& options, QWidget* parent)
{
    TeskCsvImportOptionsDialog dialog(header, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.chosenOptions();
    qDebug() << "index map" << options.columnMap;
    qDebug() << "def value" << options.defaultGender << options.defaultNation;
    qDebug() << " flags:" << options.masterDataFlags;
    return true;
}

TeskCsvImport::OptionsChooser TeskCsvImportOptionsDialog::chooser(QWidget* parent)
{
    // QPointer turns null once the parent is destroyed, and the dialog then opens without a
    // parent.
    QPointer<QWidget> owner(parent);
    return [owner](const QStringList& header, TeskCsvImportOptions& options) {
        // The importer replaces a language text by an installed language's
        // code; only this layer can find the installed languages.
        QStringList codes;
        // The list is read again each time the chooser runs, so the importer gets the languages
        // installed at that moment. setLanguageCodes is called on the class, not on one importer.
        const QList<LanguageInfo> languages = LanguageSelector::languages(false);
        for (const LanguageInfo& language : languages)
            codes.append(language.code);
        TeskCsvImport::setLanguageCodes(codes);
        return showOptions(header, options, owner.data());
    };
}
