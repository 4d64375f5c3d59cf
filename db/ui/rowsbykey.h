#pragma once
// Groups a tree's top-level rows by a number that one of their columns
// carries as Qt::UserRole data (e.g. the club of a person's row), so that
// the rows of one key are found at the cost of those rows instead of a walk
// over every row. The groups follow the tree's model: rows put in join
// their group, rows taken out or deleted leave it, a key written into a row
// moves the row to its new group, a cleared tree empties them.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>

class QAbstractItemModel;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

class RowsByKey : public QObject
{
public:
    RowsByKey(QTreeWidget* tree, int column);

    // The top-level rows that carry this key, in no particular order.
    QList<QTreeWidgetItem*> rows(int key) const;

private:
    void added(const QModelIndex& parent, int first, int last);
    void leaving(const QModelIndex& parent, int first, int last);
    void changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void cleared();
    // The row joins the group of the key it carries now (none without one).
    void take(QTreeWidgetItem* item);
    void drop(QTreeWidgetItem* item);

    QTreeWidget* m_tree;
    int m_column;
    // The key each grouped row was taken with.
    QHash<QTreeWidgetItem*, int> m_keys;
    QHash<int, QSet<QTreeWidgetItem*>> m_groups;
};
