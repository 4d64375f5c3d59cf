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

#include <QFont>
#include <QMetaMethod>
#include <QPersistentModelIndex>
#include <QRawFont>
#include <QSize>
#include <QTreeWidget>
#include <QVector>

#include <vector>

class QAbstractItemDelegate;
class QStyle;

class ListingTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListingTree(QWidget* parent = nullptr);
    ~ListingTree() override;

    // The top-level row number of an item of this tree, -1 for none: the
    // model's own lookup, which tries where the item last was before it
    // walks; the tree's walks every row from the first.
    int topLevelRow(const QTreeWidgetItem* item) const;
    // Tells each top-level row's item where it is now, in one pass. The
    // model finds an item it has to look up (every change of a cell) where
    // it last found it; an item looked up for the first time since the
    // rows were filled or sorted, or with rows put in or taken out above
    // it, it finds by a walk from the last row. Nothing to do where the
    // rows were told and none was put in, taken out or moved since.
    void rememberRowPlaces();
    // Whether a write to the cells of this row of the tree is to be told to
    // the view (see RowTexts): false where the view does not show the row -
    // the tree hidden, the row out of sight or under a closed row - and
    // keeps nothing of its cells: rows of one height, the row not the one
    // that gives it (the first), no editor open, no sort of its own by a
    // written cell, no size fitted to the rows, no screen reader's table.
    bool showsWritesTo(const QTreeWidgetItem* row) const;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;

private:
    // A change of cells of the first shown row in a tree of rows of one
    // height: the view measures every cell of the row for the height of
    // all rows. Here the changed cells alone are measured, the others' last
    // heights kept; false where the view measures itself (rows of their own
    // heights, a layout put off, an editor open, another row).
    bool firstRowCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QVector<int>& roles);
    // A new first row in a tree of rows of one height: measured whole, as
    // a layout of all rows does; whether the height changed.
    bool firstRowMeasuredAgain();
    // Every row drawn at the new height.
    void showNewRowHeight();
    // The height of a cell as the view measures it for a row.
    int cellHeight(const QModelIndex& cell) const;
    // Whether the cell shows a plain text: one line, not empty, each of its
    // letters in the tree's own font, nothing else of the cell's own look
    // (font, icon, size) but maybe a check box, measured as the toolkit's
    // delegate measures - the height of such a text is the font's line.
    enum PlainText
    {
        NotPlain = -1,
        Plain,
        PlainWithCheckBox
    };
    int plainText(const QModelIndex& cell) const;
    // The logical columns the view measures a row by, in its order; empty
    // where the view measures another way (right to left).
    QVector<int> measuredColumns(const QModelIndex& parent) const;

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
    // The place in the view's table of the parent's row of that number.
    int placeOf(int parentItem, int row, const QModelIndex& parent) const;
    // One pass over the table from `from` on, after delta rows came in at
    // place (or -delta left there): a row whose parent is at or after place
    // points delta places further, and the rows of the changed parent get
    // their numbers anew, from row on.
    void shiftFollowing(int from, int place, int delta, int parentItem, int row);
    // Where rows that came or went showed on the screen: from top, height
    // pixels, with the scroll bar at value; top -1 where the screen moves
    // as a whole or not at all.
    struct Band
    {
        int top = -1;
        int height = 0;
        int value = 0;
    };
    // The band of the table's rows from place on, count of them, where
    // they show and the screen's rows above them stay.
    Band bandOf(int place, int count) const;
    // Scroll bars, and the screen where the change shows: the rows below a
    // band move by its height (the band's rows came in: down; went: up),
    // so that only the rows that came and the rows moved into sight are
    // drawn anew; without a band, all of it where the change is on it.
    void showChange(int place, const Band& band, bool came);
    // Rows taken out under a closed row: its arrow alone.
    void showParentRow(int parentItem);
    // The whole row drawn anew, its indentation with it.
    void redrawRow(const QModelIndex& row);

    // A removal the view's table has already taken: rows from place on,
    // count of them, under parentItem.
    struct Taken
    {
        bool pending = false;
        int parentItem = -1;
        int place = 0;
        int count = 0;
        Band band;
    };
    Taken m_taken;
    // The view's own handler of removed rows is out of the way; without
    // that every change goes the view's way.
    bool m_replaced = false;
    // Every top-level row was told its place and none moved since.
    bool m_rowPlacesKnown = false;
    // This tree's own handlers of the model's signals, let go as it goes.
    std::vector<QMetaObject::Connection> m_modelWatches;
    QMetaMethod m_afterRemoval;

    // The cells' heights of the first shown row as last measured, by
    // logical column (-1: not measured), and what they hold for: that row,
    // those columns, the height the view kept from them, and the look.
    struct FirstRow
    {
        QPersistentModelIndex row;
        QVector<int> columns;
        QVector<int> heights;
        // What the height was measured from (see plainText): any other
        // plain text of the same kind gives the same.
        QVector<int> plain;
        int height = -1;
        QFont font;
        // The font's own glyphs, without those it falls back to.
        QRawFont glyphs;
        QSize iconSize;
        const QStyle* style = nullptr;
        const QAbstractItemDelegate* delegate = nullptr;
    };
    FirstRow m_firstRow;
};

// The top-level row number of an item of the tree (-1: none), by the
// listing tree's lookup where the tree is one.
int topLevelRowOf(const QTreeWidget* tree, const QTreeWidgetItem* item);
