#pragma once
// The matches of one match group, one row each: team 1, team 2 and the final
// result. Results are typed into the result column and handed to the owner;
// double-clicking a team asks for the match editor; matches are moved by drag
// and drop inside the table or to the table of another group in the same
// window; the context menu deletes, adds and renames matches.
//
// The table edits its owner's list in place (the elements are heap objects:
// the table deletes what it removes and allocates what it inserts) and
// reports every change of the list with updateRequired.

#include "matchday/ui/basetable.h"

#include <QAbstractItemDelegate>
#include <QIcon>
#include <QList>

class QMimeData;
class ResultInput;
class TeskCompetition;
class TeskMatch;
class TeskMatchMimeData;

class TeskMatchTable : public BaseTable
{
    Q_OBJECT

public:
    TeskMatchTable(QList<TeskMatch*>* matches, QWidget* parent);
    ~TeskMatchTable() override;

    void setEditable(bool editable);
    // Refills one row, or every row when row is negative.
    void update(int row);

    // The competition new matches belong to; without one set, that of the
    // first match.
    void setCompetition(TeskCompetition* competition);
    TeskCompetition* competition() const;

    // Drag data of the selected rows, owned by the caller.
    QMimeData* selectionMimeData() const;
    static QList<int> matchNumbers(const QMimeData* data);
    // Deletes the matches with these numbers from the list; no refill.
    void removeMatches(const QList<int>& numbers);
    // Asks for a new match and appends it.
    void newMatch();
    // The giving side of a drag that has ended: a move to another table
    // removes the matches from this one.
    void dragFinished(Qt::DropAction action, const QList<int>& numbers);

    // The row whose result the user is typing, -1 when no editor is open.
    int editingRow() const;

signals:
    void resultInput(int row, const QString& text);
    void requestEditor(int row);
    void updateRequired();
    // The result editor of that row has closed (taken or abandoned).
    void editingEnded(int row);

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    enum MenuId { DeleteId = 1, NewMatchId = 2, NameId = 3 };

    QList<int> selectedNumbers() const;
    QIcon conditionIcon(int condition);
    void renameMatch(int number);
    int indexOfNumber(int number) const;
    // The widget a drag came from: the event's source, or for data made by
    // a match table the table that made it.
    QWidget* dragSource(const QDropEvent* event) const;
    static QList<int> carriedNumbers(const TeskMatchMimeData& data);

    QList<TeskMatch*>* matches;
    bool editable = false;
    ResultInput* resultDelegate = nullptr;
    // The row of the open result editor, -1 without one.
    int m_editingRow = -1;
    TeskCompetition* m_competition = nullptr;
    // Icons of the condition codes, made once: a refill of hundreds of rows
    // needs only a handful of different ones.
    QList<QIcon> m_conditionIcons;
};
