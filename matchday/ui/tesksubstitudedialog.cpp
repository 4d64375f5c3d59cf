/*
 * Builds the substitutes dialog: the substitute table beside a button that opens the person
 * editor, and below them an OK button that only accepts, because the table writes each choice into
 * the group itself.
 */
#include "matchday/ui/tesksubstitudedialog.h"

#include "address/ui/sportleredit.h"
#include "competition/teskdb.h"
#include "competition/teskmatchgroup.h"
#include "matchday/ui/tesksubstitudeedit.h"

#include <QBoxLayout>
#include <QPushButton>

TeskSubstitudeDialog::TeskSubstitudeDialog(QWidget* parent, TeskMatchGroup* group)
    : QDialog(parent), group(group)
{
    setWindowTitle(tr("Ersatzspieler"));
    // Window modal: only the parent window is blocked while the dialog is open.
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    auto* tableRow = new QHBoxLayout;
    edit = new TeskSubstitudeEdit(group, this);
    tableRow->addWidget(edit);
    auto* newButton = new QPushButton(tr("neuer\nSportler"), this);
    connect(newButton, &QPushButton::clicked, this, &TeskSubstitudeDialog::newAthlete);
    tableRow->addWidget(newButton);
    layout->addLayout(tableRow);

    auto* buttonRow = new QHBoxLayout;
    // The equal stretches on both sides centre the OK button.
    buttonRow->addStretch(10);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    buttonRow->addWidget(okButton);
    buttonRow->addStretch(10);
    layout->addLayout(buttonRow);
}

void TeskSubstitudeDialog::newAthlete()
{
    // Without a group or without its database nothing opens.
    TeskDB* db = group ? group->database() : nullptr;
    if (!db)
        return;
    SportlerEdit::openEditor(db, nullptr, 0, false, 0);
}
