#include "matchday/ui/resultinput.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// The cell's text goes into the editor once, when it opens; from then on
// the editor's text is what the user typed.
class ResultLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    bool filled = false;
};

} // namespace

ResultInput::ResultInput(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* ResultInput::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex&) const
{
    return new ResultLineEdit(parent);
}

void ResultInput::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = dynamic_cast<ResultLineEdit*>(editor);
    if (!line || line->filled)
        return;
    line->setText(index.data(Qt::EditRole).toString());
    line->filled = true;
}

void ResultInput::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        emit resultInput(index.row(), line->text());
}

bool ResultInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (line && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Taking the result may open a window (the match editor, a
            // notice) that closes this editor and lets it go.
            const QPointer<QLineEdit> guard(line);
            emit commitData(line);
            if (guard)
                emit closeEditor(line, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QItemDelegate::eventFilter(watched, event);
}
