#pragma once
// The tree of a listing. After any row put in or taken out, the toolkit's
// tree view throws away its table of shown rows and lays out every row
// again (about 1.7 ms for 8,000 rows, once per change, a full repaint with
// it): with a listing open, a team stored or removed cost several times the
// change itself. This tree puts rows into, and takes them out of, the
// view's table where they are, so that a change costs its own rows and one
// pass over the table's plain numbers (no row's item is read). What it does
// not know - hidden rows, a parent not shown, a layout already pending -
// goes the toolkit's way.

#include <QTreeWidget>

class ListingTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListingTree(QWidget* parent = nullptr);

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // Takes the place of the view's own handler of removed rows.
    void rowsTakenOut(const QModelIndex& parent, int start, int end);

    // Where the rows of this parent are in the view's table: known where
    // the change can be taken row by row; item -1 for the top level, else
    // the parent's place; open where its rows are shown.
    struct ShownParent
    {
        bool known = false;
        int item = -1;
        bool open = true;
    };
    ShownParent shownParent(const QModelIndex& parent) const;
    // The siblings after the change get their row numbers anew, starting
    // at the row and place given.
    void renumberSiblings(const QModelIndex& parent, int parentItem, int place, int row);
    // Scroll bars, and a repaint where the change is on the screen.
    void showChangeAt(int place);

    // A removal the view's table has already taken: rows from place on,
    // count of them, under parentItem.
    struct Taken
    {
        bool pending = false;
        int parentItem = -1;
        int place = 0;
        int count = 0;
    };
    Taken m_taken;
    // The view's own handler of removed rows is out of the way; without
    // that every change goes the view's way.
    bool m_replaced = false;
};
