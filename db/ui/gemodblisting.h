#pragma once
// The base of every list of database records that the administration
// windows show in their tabs: a sortable tree with check boxes, the count of
// checked rows, a full-text search up and down, check-all and uncheck-all,
// a context menu for one record and slots that open, duplicate or delete
// all checked records. What a record is, and how it is opened, created and
// deleted, the subclasses say.
//
// Column 0 of every row carries the record id as Qt::UserRole data; rows
// that take part in the group operations have a check box in column 0.

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QVector>

#include <optional>

class AddressDB;
class CheckedRows;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class RowsById;

class GemoDBListing : public QFrame
{
    Q_OBJECT
public:
    GemoDBListing(QWidget* parent, AddressDB* db);
    ~GemoDBListing() override;

    // The longest side a row's picture (a logo, an icon) is decoded at: a
    // row shows it at the small icon size, which 64 keeps sharp also on a
    // screen of high density, and the listing keeps one per row.
    static constexpr int rowPictureSide = 64;

    QSize sizeHint() const override;

    // Plural name of the records, shown as the tab title and in the count.
    virtual QString title() const;
    virtual QIcon icon() const;
    // Name of child rows in the count.
    virtual QString childName() const;
    // Rebuilds header, rows and menu; an override refills the tree and then
    // calls this base part.
    virtual void reload();
    // Renews the texts of the language after a switch: by default the
    // whole reload, for rows that show texts of the language. A listing
    // whose rows show what the file holds re-texts its header, the texts
    // of its rows that are the program's own, and calls the base part of
    // reload, without reading its rows again.
    virtual void retext();
    // Opens the editor of a record, or of a copy of it.
    virtual bool openEditor(int id, bool copy);
    // Removes the record, and tells the user where it was refused: by
    // default its two halves below, which a delete of several runs apart
    // (the removals in one transaction, the refusals after its commit).
    virtual void removeEntry(int id);
    // The removal alone: false where it was refused, the database's last
    // error saying why. Nothing to remove by default.
    virtual bool removeRecord(int id);
    // Tells the user why the record's removal was refused.
    virtual void tellRefusal(int id, const QString& reason);
    // What the delete question adds about these records beyond their
    // removal (rich text, each part ending in "<br>"); nothing by default.
    virtual QString removalNote(const QList<int>& ids);

    // The ids of the checked rows; without any, and unless checkedOnly,
    // the id of the current row.
    void selectedIds(QList<int>& ids, bool checkedOnly);
    // The first top-level row of that record, or nullptr; by an index of
    // the rows, not a walk over them.
    QTreeWidgetItem* findItem(int id) const;
    // Every top-level row of that record (two while a row is renewed).
    QVector<QTreeWidgetItem*> findItems(int id) const;
    // Ticks the shown rows of these records (after a refill that lost the
    // ticks) and recounts.
    void checkIds(const QList<int>& ids);

    QTreeWidget* treeWidget() const { return tree; }
    QLabel* selectionLabelWidget() const { return selectionLabel; }
    QLabel* filterLabelWidget() const { return filterLabel; }
    QLineEdit* searchEditWidget() const { return searchEdit; }
    QMenu* contextMenu() { return &menu; }

public slots:
    virtual void itemDoubleClicked(QTreeWidgetItem* item, int col = 0);
    void openSelected(bool copy = false);
    void dupSelected();
    void delSelected();
    virtual void neu();
    void resetAll();

protected slots:
    // Recounts the checked rows.
    void itemClicked();

private slots:
    void selectAll(bool state = true);
    void searchUp();
    void searchDown();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Each column as wide as its contents with padding to spare; again
    // after every switch of language, as wide as the texts of the new one.
    static constexpr int columnPadding = 10;
    void fitColumns(int padding = columnPadding);
    // The columns whose rows retext() gives texts of the new language (by
    // default all: the rows are read again); the rows of the others keep
    // theirs.
    virtual QList<int> retextedColumns() const;

    AddressDB* db;
    QTreeWidget* tree;
    QMenu menu;
    QLabel* selectionLabel;
    QLabel* filterLabel;
    QLineEdit* searchEdit;

private:
    void search(bool up);
    // Why the database refused the last change; empty without one.
    QString lastError() const;
    // The delete question, with what removalNote() adds; true on Yes.
    bool askRemoval(const QString& question, const QList<int>& ids);

    RowsById* rowsById;
    CheckedRows* checkedRows;
    // The count of ticked rows waits for the event loop's next turn: a
    // tick of every row counts once.
    bool m_countPending = false;
    // The columns fitted anew after a switch: the header is measured again,
    // the rows only where their width is not known from the last fit.
    void refitColumns();
    // A fitted column's width without padding and its header's width then.
    struct FittedColumn
    {
        int width = 0;
        int head = 0;
    };
    // Fits the column to its header and to its rows, measured again or as
    // the last fit found them; stretched or not.
    FittedColumn fitColumn(int column, bool measureRows);
    // A fitted column widened to the cells written or put in since, where
    // they need more: a longer name shows whole, as in a fresh listing.
    void fitWritten(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    // The room beside each fitted column; none while the widths are the
    // tree's own.
    std::optional<int> m_columnPadding;
    QVector<FittedColumn> m_fitted;
};
