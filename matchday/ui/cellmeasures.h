#pragma once
// One measure of each cell of a table (the width it asks for, or its
// height), taken once after the cell changed: a column's or a row's wish is
// then the largest of numbers kept, not a new measuring of every cell at
// each size request.

#include <vector>

class CellMeasures
{
public:
    // Every cell to be measured again: the table's look changed, or its rows
    // or columns moved.
    void clear();
    void cellsChanged(int top, int bottom, int left, int right);
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void columnsInserted(int first, int last);
    void columnsRemoved(int first, int last);

    // The table's shape; a shape it changed without telling is measured anew.
    void fitShape(int rows, int columns);
    // The cell's measure kept, or -1 when it is to be taken again: the cell
    // changed since, or it was taken under another condition (e.g. the
    // column's width of the moment, for a height with wrapped text).
    int kept(int row, int column, int condition) const;
    void keep(int row, int column, int condition, int value);

private:
    struct Kept
    {
        int value = unmeasured;
        int condition = 0;
    };
    static constexpr int unmeasured = -1;
    // Per column, per row.
    std::vector<std::vector<Kept>> cells;
};
