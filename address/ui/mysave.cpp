#include "address/ui/mysave.h"

#include "widgets/gemoicon.h"

#include <QHBoxLayout>
#include <QPushButton>

mysave::mysave(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(10);

    auto* saveButton = new QPushButton(gemoIcon(IconSave), QString(), this);
    saveButton->setToolTip(tr("Speichert den ausgewählten Wettkampf"));
    layout->addWidget(saveButton);
    connect(saveButton, &QPushButton::clicked, this, &mysave::save);

    auto* removeButton = new QPushButton(gemoIcon(IconDelete), QString(), this);
    removeButton->setToolTip(tr("Löscht den ausgewählten Wettkampf"));
    layout->addWidget(removeButton);
    connect(removeButton, &QPushButton::clicked, this, &mysave::remove);
}

mysave::~mysave() = default;
