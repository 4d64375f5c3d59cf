/*
 * Builds a row of two icon-only buttons that re-emit their clicks as the save and remove signals.
 * Their tooltips are set through Retexter, so they follow every switch of language.
 */
#include "address/ui/mysave.h"

#include "widgets/gemoicon.h"
#include "widgets/retexter.h"

#include <QHBoxLayout>
#include <QPushButton>

mysave::mysave(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch in front pushes both buttons to the right end of the row.
    layout->addStretch(10);

    auto* saveButton = new QPushButton(gemoIcon(IconSave), QString(), this);
    layout->addWidget(saveButton);
    connect(saveButton, &QPushButton::clicked, this, &mysave::save);

    auto* removeButton = new QPushButton(gemoIcon(IconDelete), QString(), this);
    layout->addWidget(removeButton);
    connect(removeButton, &QPushButton::clicked, this, &mysave::remove);
    Retexter::add(this, [saveButton, removeButton] {
        saveButton->setToolTip(tr("Speichert den ausgewählten Wettkampf"));
        removeButton->setToolTip(tr("Löscht den ausgewählten Wettkampf"));
    });
}

mysave::~mysave() = default;
