/*
 * Holds one int value per row beside the cells and rebuilds each row's cells through the
 * subclass's updateRow whenever the values, the active row count or the order of values change.
 * The delegate gets a pointer to the choices member, so lists filled later take effect without
 * reconnecting. setText colours each cell and sets its flags from whether its row is active and
 * its column has choices. The Delete and Insert keys shift the values, not the table's rows, and
 * every change ends in one valuesChanged.
 */
#include "matchday/ui/comboboxdelegatetable.h"

#include "matchday/ui/comboboxdelegate.h"

#include <QBrush>
#include <QColor>
#include <QKeyEvent>

namespace {

// A cell of an active row in a column with choices: editable, with drag and drop kept.
constexpr Qt::ItemFlags choiceFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable
    | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
// A cell of an inactive row in a column with choices: selectable but not editable.
constexpr Qt::ItemFlags inactiveChoiceFlags =
    Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
// A column without choices only shows its text.
constexpr Qt::ItemFlags readOnlyFlags = Qt::ItemIsEnabled;

} // namespace

// choices starts with one empty list per column; every row starts active and with no value (-1).
ComboBoxDelegateTable::ComboBoxDelegateTable(int rows, int columns, bool fixedRowHeight,
                                             QWidget* parent)
    : BaseTable(rows, columns, fixedRowHeight, parent),
      choices(columns),
      activeRows(rows),
      rowValues(rows, -1)
{
    // Double click or any key opens an editor; edit() decides what the typed key does.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    // The delegate holds a pointer to choices, so it must not outlive this table, which the
    // destructor makes sure of.
    delegate = new ComboBoxDelegate(&choices, this);
    setItemDelegate(delegate);
    // Each committed choice reaches the virtual selected slot.
    connect(delegate, &ComboBoxDelegate::valueChanged, this, &ComboBoxDelegateTable::selected);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

ComboBoxDelegateTable::~ComboBoxDelegateTable()
{
    // The view must not reach the delegate while it goes.
    setItemDelegate(nullptr);
    // Deleted here, while the table is still whole, not among the children QObject deletes later.
    delete delegate;
}

int ComboBoxDelegateTable::value(int row) const
{
    return (row >= 0 && row < rowValues.size()) ? rowValues.at(row) : -1;
}

void ComboBoxDelegateTable::setValue(int row, int value)
{
    if (row >= 0 && row < rowValues.size())
        rowValues[row] = value;
}

int ComboBoxDelegateTable::values(QList<int>& out) const
{
    out.clear();
    // Counts up to rowCount(), so any widget row beyond rowValues reads as -1.
    for (int r = 0; r < rowCount(); ++r)
        out.append(value(r));
    return rowCount();
}

void ComboBoxDelegateTable::setValues(const QList<int>& list)
{
    // A short list leaves the remaining rows at -1 and extra entries are ignored: e.g. 4 rows and
    // list {7, 9} give 7, 9, -1, -1.
    for (int r = 0; r < rowCount(); ++r)
        setValue(r, r < list.size() ? list.at(r) : -1);
    updateAll();
}

void ComboBoxDelegateTable::setActiveRows(int rows)
{
    activeRows = rows;
    updateAll();
}

void ComboBoxDelegateTable::updateAll()
{
    for (int r = 0; r < rowCount(); ++r)
        updateRow(r);
    // Emitted once after all rows are rewritten, also when reached from setActiveRows, insertRow
    // and delRow.
    emit valuesChanged();
}

void ComboBoxDelegateTable::insertRow()
{
    // Without a current row nothing moves.
    const int r = currentRow();
    if (r < 0)
        return;
    // Copies from the end downwards, so no value is overwritten before it is moved; the last row's
    // value drops off: e.g. 1, 2, 3, 4 with current row 1 become 1, -1, 2, 3.
    for (int i = rowValues.size() - 1; i > r; --i)
        rowValues[i] = rowValues[i - 1];
    setValue(r, -1);
    updateAll();
}

void ComboBoxDelegateTable::delRow()
{
    const int r = currentRow();
    if (r < 0)
        return;
    // Moves the following values up: e.g. 1, 2, 3, 4 with current row 1 become 1, 3, 4, -1.
    for (int i = r; i + 1 < rowValues.size(); ++i)
        rowValues[i] = rowValues[i + 1];
    // A current row past the values clears nothing.
    if (!rowValues.isEmpty() && r < rowValues.size())
        rowValues.last() = -1;
    updateAll();
}

// Does nothing here; a subclass overrides it to act on a choice.
void ComboBoxDelegateTable::selected(int, int, int)
{
}

void ComboBoxDelegateTable::keyPressEvent(QKeyEvent* event)
{
    // Delete and Insert are handled before the base class sees them, so they change the values
    // instead of starting an edit; every other key goes on to the base.
    switch (event->key()) {
    case Qt::Key_Delete:
        delRow();
        break;
    case Qt::Key_Insert:
        insertRow();
        break;
    default:
        BaseTable::keyPressEvent(event);
    }
}

bool ComboBoxDelegateTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The typed key starts the editor's text; it is not replayed into the
    // editor. Only a cell that can be edited takes it, so typing on a
    // greyed or read-only cell does not overwrite what it shows.
    if (event && event->type() == QEvent::KeyPress && index.isValid()
        && (index.flags() & Qt::ItemIsEditable)) {
        // Pressing "m" on a cell that shows "Meier" leaves "m" in the cell; setEditorData then
        // finds no entry "m" and shows it as the edit text.
        const QString keyText = static_cast<QKeyEvent*>(event)->text();
        if (!keyText.isEmpty()) {
            if (QTableWidgetItem* it = item(index.row(), index.column()))
                it->setData(Qt::DisplayRole, keyText);
            else
                setItem(index.row(), index.column(), new QTableWidgetItem(keyText));
        }
    }
    // Passing no event keeps the base class from forwarding the key to the new editor as well.
    return BaseTable::edit(index, trigger, nullptr);
}

void ComboBoxDelegateTable::setText(int row, int col, const QString& text, int alignment)
{
    // The styling below needs the item the base call leaves in the cell; without one nothing more
    // is changed.
    BaseTable::setText(row, col, text, alignment);
    QTableWidgetItem* it = item(row, col);
    if (!it || row < 0 || col < 0)
        return;
    // The same rule as the delegate's, so a cell is editable exactly where an editor can open.
    const bool hasChoices = col < choices.size() && !choices.at(col).isEmpty();
    // Rows at or past activeRows are greyed with red text: with activeRows 3, rows 3 and later are
    // shown so whether or not they hold a value.
    if (row >= activeRows) {
        it->setData(Qt::BackgroundRole, QBrush(QColor("lightgray")));
        it->setData(Qt::ForegroundRole, QBrush(QColor("red")));
        it->setFlags(hasChoices ? inactiveChoiceFlags : readOnlyFlags);
    } else if (!hasChoices) {
        // Active cells without choices get a light background and no editing.
        it->setData(Qt::BackgroundRole, QBrush(QColor("#f0f0f0")));
        it->setData(Qt::ForegroundRole, QVariant());
        it->setFlags(readOnlyFlags);
    } else {
        // Clearing both roles removes the colours the row had while it was inactive.
        it->setData(Qt::BackgroundRole, QVariant());
        it->setData(Qt::ForegroundRole, QVariant());
        it->setFlags(choiceFlags);
    }
}
