#pragma once
// The item delegate of the combo-box tables: a cell whose column has a list
// of choices is edited in an editable combo box with completion; the choice
// is reported as a list position.

#include <QComboBox>
#include <QItemDelegate>
#include <QStringList>
#include <QVector>

// The cell editor: a combo box without its own context menu, so a right
// click in a cell does not offer cut and paste into the choice.
class Delegate : public QComboBox
{
public:
    explicit Delegate(QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class ComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    // The lists stay owned by the table; one list per column.
    ComboBoxDelegate(const QVector<QStringList>* choices, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void valueChanged(int row, int col, int index);

private:
    const QStringList* columnChoices(int col) const;

    const QVector<QStringList>* choices;
};
