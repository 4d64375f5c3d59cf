#pragma once
// The editor of the match table's result cell: a plain line edit whose text
// goes to the owner as typed. The cell itself is not written; it shows a new
// result only when the owner has taken it and refills the row.

#include <QItemDelegate>

class ResultInput : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ResultInput(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

signals:
    void resultInput(int row, const QString& text) const;
};
