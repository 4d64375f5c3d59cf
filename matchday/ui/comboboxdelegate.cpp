/*
 * Builds the combo-box cell editor from the column's list of choices, fills it from the cell's
 * text, and writes the chosen text back to the model while reporting the chosen list position
 * through valueChanged. The delegate reads the lists through the pointer it was given, so lists
 * filled after construction take effect at the next edit. A column without a list, or with an
 * empty one, gets no editor.
 */
#include "matchday/ui/comboboxdelegate.h"

#include <QCompleter>
#include <QLineEdit>

Delegate::Delegate(QWidget* parent)
    : QComboBox(parent)
{
}

// Ignores the event, so no menu opens.
void Delegate::contextMenuEvent(QContextMenuEvent*)
{
}

ComboBoxDelegate::ComboBoxDelegate(const QVector<QStringList>* choices, QObject* parent)
    : QItemDelegate(parent), choices(choices)
{
}

const QStringList* ComboBoxDelegate::columnChoices(int col) const
{
    // A missing vector, a column out of range and an empty list all give null, and every caller
    // treats null as "no choices".
    if (!choices || col < 0 || col >= choices->size())
        return nullptr;
    const QStringList* list = &choices->at(col);
    return list->isEmpty() ? nullptr : list;
}

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    const QStringList* list = columnChoices(index.column());
    // With no editor returned, the view does not start editing this cell.
    if (!list)
        return nullptr;
    auto* editor = new Delegate(parent);
    editor->setEditable(true);
    // Typed text that matches no entry is not added to the list.
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->setInputMethodHints(Qt::ImhNoPredictiveText);
    editor->addItems(*list);
    auto* completer = new QCompleter(*list, editor);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    editor->setCompleter(completer);
    return editor;
}

void ComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // An editor without entries is left as it is.
    if (!combo || combo->count() < 1)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    const QStringList* list = columnChoices(index.column());
    // Text found in the list selects that entry; any other text, such as a key typed to start the
    // edit, is shown as the edit text.
    const int pos = list ? list->indexOf(text) : -1;
    if (pos >= 0)
        combo->setCurrentIndex(pos);
    else
        combo->setEditText(text);
}

void ComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    // Stays -1 when the combo box has no current entry.
    int i = combo->currentIndex();
    // A name typed in full counts even when the list's current entry is
    // another one.
    if (QLineEdit* line = combo->lineEdit()) {
        // Only a changed text is looked up: e.g. typed "Meier" found at position 3 makes i 3 even
        // while the list's current entry is 0.
        if (line->text() != index.data(Qt::EditRole).toString()) {
            const QStringList* list = columnChoices(index.column());
            const int pos = list ? list->indexOf(line->text()) : -1;
            if (pos >= 0)
                i = pos;
        }
    }
    // The model gets the combo's text, while i may come from the typed text; i is -1 when neither
    // the list nor the text gives a position.
    model->setData(index, combo->currentText(), Qt::EditRole);
    // The editor hook is const; the signal is not part of the delegate's state.
    emit const_cast<ComboBoxDelegate*>(this)->valueChanged(index.row(), index.column(), i);
}

void ComboBoxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    // The editor covers exactly the cell's rectangle.
    editor->setGeometry(option.rect);
}
