/*
 * Asks how a new competition is to be built, on a template or on an imported definition file, and
 * reports the answer through templateId. Each radio button's group id is also its grid row, so
 * selectionChanged can enable only the widget in the choice column of the checked row. templateId
 * then reads the template selector's enabled state to tell the two choices apart. The selector is
 * filled once, in the constructor, with the database's templates.
 */
#include "admin/ui/teskcompetitionadmindialognew.h"

#include "admin/ui/teskcompetitionlisting.h"
#include "competition/teskcompetitionheader.h"
#include "competition/teskdb.h"
#include "db/gemodbstring.h"
#include "widgets/gemodbselector.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace teskcompetitionadmindialognew {

// The radio button, the widgets of its choice, and an empty column that takes the spare width.
enum GridColumn { ButtonColumn = 0, ChoiceColumn = 1, FillColumn = 2 };

constexpr int stretchFactor = 10;
constexpr int okRowSpacing = 10;
constexpr int choiceRightMargin = 10;

} // namespace teskcompetitionadmindialognew

TeskCompetitionAdmin_DialogNew::TeskCompetitionAdmin_DialogNew(QWidget* parent, TeskDB* db)
    : QDialog(parent)
    , m_grid(new QGridLayout)
    , m_choice(new QButtonGroup(this))
    , m_templates(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Bitte wählen Sie, wie der neue Wettbewerb angelegt werden soll. "), this));
    layout->addLayout(m_grid);
    layout->addSpacing(teskcompetitionadmindialognew::okRowSpacing);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(teskcompetitionadmindialognew::stretchFactor);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    okRow->addWidget(ok);
    okRow->addStretch(teskcompetitionadmindialognew::stretchFactor);
    layout->addLayout(okRow);

    m_choice->setExclusive(true);
    // The stretch goes to the empty column, so the button and choice columns keep their natural
    // width on the left.
    m_grid->setColumnStretch(teskcompetitionadmindialognew::FillColumn,
                             teskcompetitionadmindialognew::stretchFactor);

    auto* templateButton = new QRadioButton(this);
    m_choice->addButton(templateButton, TemplateChoice);
    m_grid->addWidget(templateButton, TemplateChoice, teskcompetitionadmindialognew::ButtonColumn);
    auto* templateBox = new QWidget(this);
    auto* templateRow = new QHBoxLayout(templateBox);
    templateRow->setSpacing(0);
    templateRow->setContentsMargins(0, 0, teskcompetitionadmindialognew::choiceRightMargin, 0);
    templateRow->addWidget(new QLabel(tr("basiered auf <b>Vorlage</b>:"), templateBox));
    m_templates = new GemoDBSelector(templateBox, 0, -1);
    templateRow->addWidget(m_templates);
    m_grid->addWidget(templateBox, TemplateChoice, teskcompetitionadmindialognew::ChoiceColumn);
    // The template choice starts checked; this happens before the toggle signal is connected, so
    // it triggers no handler.
    templateButton->setChecked(true);

    auto* importButton = new QRadioButton(this);
    m_choice->addButton(importButton, ImportChoice);
    m_grid->addWidget(importButton, ImportChoice, teskcompetitionadmindialognew::ButtonColumn);
    m_grid->addWidget(
        new QLabel(tr("basiered auf <b>Import</b> einer CSV, LIG oder TESK Datei"), this),
        ImportChoice, teskcompetitionadmindialognew::ChoiceColumn);

    // Toggling covers the mouse and the arrow keys alike.
    connect(m_choice, qOverload<QAbstractButton*, bool>(&QButtonGroup::buttonToggled), this,
            &TeskCompetitionAdmin_DialogNew::selectionChanged);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Without a database the list stays empty and the selector gets no entries.
    QList<TeskCompetitionHeader> headers;
    if (db)
        db->getCompetitionsByState(headers, TeskCompetitionListing::Template);
    QList<GemoDBString> entries;
    for (const TeskCompetitionHeader& header : qAsConst(headers))
        entries << GemoDBString(header.name, header.ID);
    m_templates->setEntries(entries);

    // Applies the starting state the toggle signal missed: the import label starts disabled and
    // the template row enabled.
    selectionChanged();
}

TeskCompetitionAdmin_DialogNew::~TeskCompetitionAdmin_DialogNew() = default;

QAbstractButton* TeskCompetitionAdmin_DialogNew::choiceButton(Choice choice) const
{
    return m_choice->button(choice);
}

void TeskCompetitionAdmin_DialogNew::selectionChanged()
{
    const int checked = m_choice->checkedId();
    // Rows equal choice ids, so row == checked enables only the checked choice's widget; with
    // nothing checked (id -1) all are disabled. Empty cells give a null item and are skipped.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QLayoutItem* item
            = m_grid->itemAtPosition(row, teskcompetitionadmindialognew::ChoiceColumn);
        if (item && item->widget())
            item->widget()->setEnabled(row == checked);
    }
}

int TeskCompetitionAdmin_DialogNew::templateId() const
{
    // selectionChanged disables the selector whenever the template row is not checked, so a
    // disabled selector means the import was chosen.
    if (!m_templates->isEnabled())
        return -1;
    return m_templates->currentId();
}
