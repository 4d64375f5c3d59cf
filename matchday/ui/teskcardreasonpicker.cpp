/*
 * Shows the given reason texts in a modal list. A double click emits reasonChosen with the clicked
 * item, then accepts, so receivers get the item before the dialog ends.
 */
#include "matchday/ui/teskcardreasonpicker.h"

#include <QListWidget>
#include <QVBoxLayout>

TeskCardReasonPicker::TeskCardReasonPicker(QWidget* parent, const QStringList& reasons)
    : QDialog(parent)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->addItems(reasons);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TeskCardReasonPicker::choose);
}

void TeskCardReasonPicker::choose(QListWidgetItem* item)
{
    emit reasonChosen(item);
    accept();
}
