#pragma once
// A copy of a shown row that counts what is read of it beyond its texts
// (which the sorted place of another row is found by): its tick, its id,
// its class. Put in the place of the row, it shows whether a change of
// another row reads this one.

#include <QTreeWidgetItem>

namespace testsupport {

class ProbeRow : public QTreeWidgetItem
{
public:
    explicit ProbeRow(const QTreeWidgetItem& shown)
        : QTreeWidgetItem(shown)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (role != Qt::DisplayRole)
            ++reads;
        return QTreeWidgetItem::data(column, role);
    }
    mutable int reads = 0;
};

} // namespace testsupport
