#pragma once
// The editor of the match table's result cell: a plain line edit whose text
// goes to the owner as typed. The cell itself is not written; it shows a new
// result only when the owner has taken it and refills the row.
//
// What the user types stays the user's: Return hands the text over at once,
// before any key typed after it reaches an editor (the item view's own
// Return is handed over later, after every event already waiting, so keys
// typed during a stand-still of the window would run into one cell), and a
// refill of the cell while its editor is open leaves the typed text alone.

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
