#include "matchday/ui/resultinput.h"

#include <QLineEdit>

ResultInput::ResultInput(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* ResultInput::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex&) const
{
    return new QLineEdit(parent);
}

void ResultInput::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void ResultInput::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        emit resultInput(index.row(), line->text());
}
