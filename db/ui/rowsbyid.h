#pragma once
// Finds a tree's top-level row by the record id its column 0 carries as
// Qt::UserRole data, at the cost of a hash lookup instead of a walk over
// every row. The index follows the tree's model: rows added are taken in,
// rows taken out or deleted leave it, a cleared tree empties it. An id
// written into a row already in the tree makes it read the rows again, once,
// at the next lookup. While two rows carry one id the first of them is
// searched row by row, as before.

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

private:
    void added(const QModelIndex& parent, int first, int last);
    void leaving(const QModelIndex& parent, int first, int last);
    void changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void cleared();
    // Takes a row in; false when another row already carries its id.
    bool take(QTreeWidgetItem* item) const;
    void readAll() const;
    QTreeWidgetItem* search(int id) const;

    QTreeWidget* m_tree;
    const QAbstractItemModel* m_model;
    mutable QHash<int, QTreeWidgetItem*> m_rows;
    // The rows are read again at the next lookup.
    mutable bool m_stale = false;
    // Two rows carry one id: lookups search.
    mutable bool m_shared = false;
};
