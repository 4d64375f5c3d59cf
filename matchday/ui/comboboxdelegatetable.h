#pragma once
// A table whose rows each hold one chosen value (usually a record id) picked
// in an editable combo box. The rows are fixed at construction; rows past
// the active count are shown greyed and take no entry. Delete and Insert
// remove and insert a row's value, moving the others.

#include "matchday/ui/basetable.h"

#include <QStringList>
#include <QVector>

class ComboBoxDelegate;

class ComboBoxDelegateTable : public BaseTable
{
    Q_OBJECT

public:
    ComboBoxDelegateTable(int rows, int columns, bool fixedRowHeight, QWidget* parent);
    ~ComboBoxDelegateTable() override;

    // -1 when the row has no value or lies beyond the rows.
    int value(int row) const;
    void setValue(int row, int value);
    // Fills the list with the value of every row; returns the row count.
    int values(QList<int>& out) const;
    void setValues(const QList<int>& list);
    void setActiveRows(int rows);
    int activeRowCount() const { return activeRows; }
    // The texts offered in a column; empty for a column without a list.
    QStringList choicesOf(int col) const { return choices.value(col); }

    void setText(int row, int col, const QString& text, int alignment) override;

signals:
    void valuesChanged();

public slots:
    void updateAll();
    void delRow();
    void insertRow();
    // A choice made in a cell editor, as list position of the column's
    // choices; the base does nothing with it.
    virtual void selected(int row, int col, int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Writes the row's cells from its value.
    virtual void updateRow(int row) = 0;

    // The texts offered per column; an empty list opens no editor.
    QVector<QStringList> choices;
    ComboBoxDelegate* delegate = nullptr;
    int activeRows = 0;
    QVector<int> rowValues;
};
