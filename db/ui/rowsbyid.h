#pragma once
// Finds a tree's top-level row by the record id its column 0 carries as
// Qt::UserRole data, at the cost of a hash lookup instead of a walk over
// every row. The index follows the tree's model: rows added are taken in,
// rows taken out or deleted leave it, a cleared tree empties it. An id
// written into a row already in the tree makes it read the rows again, once,
// at the next lookup. While two rows carry one id (a renewed row is put in
// before the old one goes) the index keeps both, and the first of them in
// the tree's order is the one found.

#include <QHash>
#include <QObject>
#include <QVector>

class QAbstractItemModel;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

class RowsById : public QObject
{
public:
    explicit RowsById(QTreeWidget* tree);

    // The first top-level row of that record, or nullptr.
    QTreeWidgetItem* row(int id) const;
    // Every top-level row of that record, in no particular order.
    QVector<QTreeWidgetItem*> rows(int id) const;

private:
    void added(const QModelIndex& parent, int first, int last);
    void leaving(const QModelIndex& parent, int first, int last);
    void changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void cleared();
    void take(QTreeWidgetItem* item) const;
    void drop(const QTreeWidgetItem* item);
    void readAll() const;

    QTreeWidget* m_tree;
    const QAbstractItemModel* m_model;
    mutable QHash<int, QTreeWidgetItem*> m_rows;
    // Every row of an id that more than one row carries.
    mutable QHash<int, QVector<QTreeWidgetItem*>> m_shared;
    // The rows are read again at the next lookup.
    mutable bool m_stale = false;
};
