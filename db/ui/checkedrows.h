#pragma once
// Keeps the count of a tree's ticked rows (column 0 checked or partly
// checked), top-level rows and child rows apart, as the rows change: a
// tick set or cleared, rows put in or taken out. A change costs the rows it
// touches, not a walk over every row. Every way a tick is set counts: a
// click, the Space key, a program's own tick.

#include <QObject>
#include <QSet>
#include <QVector>

#include <functional>

class QAbstractItemModel;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

class CheckedRows : public QObject
{
    Q_OBJECT
public:
    explicit CheckedRows(QTreeWidget* tree);

    // Column 0 of the row is checked or partly checked.
    static bool isTicked(const QTreeWidgetItem* row);

    int rows() const { return m_rows.size(); }
    int children() const { return m_children.size(); }

signals:
    // The count of ticked rows or child rows changed.
    void countChanged();

private:
    void added(const QModelIndex& parent, int first, int last);
    void leaving(const QModelIndex& parent, int first, int last);
    void changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void cleared();
    // The row of that index; nullptr when there is none.
    QTreeWidgetItem* item(const QModelIndex& index) const;
    // Each row from first to last under parent.
    void eachRow(const QModelIndex& parent, int first, int last,
                 const std::function<void(const QTreeWidgetItem*)>& visit) const;
    // The row and the rows under it, as they are now.
    void takeAll(const QTreeWidgetItem* row);
    void dropAll(const QTreeWidgetItem* row);
    void take(const QTreeWidgetItem* row);
    void readAll();
    // Runs change and tells whether the counts moved.
    void counting(const std::function<void()>& change);

    QTreeWidget* m_tree;
    const QAbstractItemModel* m_model;
    QSet<const QTreeWidgetItem*> m_rows;
    QSet<const QTreeWidgetItem*> m_children;
};
