/*
 * Keeps one measure per cell, stored column by column, together with the condition it was taken
 * under, so a measure is read back only under the same condition. Change signals clear single
 * cells, while row and column insertions and removals shift the stored measures along with their
 * cells. fitShape must match the table's shape before kept or keep is called, since both index
 * without bounds checks.
 */
#include "matchday/ui/cellmeasures.h"

#include <algorithm>

void CellMeasures::clear()
{
    for (std::vector<Kept>& column : cells)
        std::fill(column.begin(), column.end(), Kept());
}

void CellMeasures::cellsChanged(int top, int bottom, int left, int right)
{
    const int columnCount = static_cast<int>(cells.size());
    for (int c = std::max(0, left); c <= right && c < columnCount; ++c) {
        std::vector<Kept>& column = cells[c];
        const int rowCount = static_cast<int>(column.size());
        for (int r = std::max(0, top); r <= bottom && r < rowCount; ++r)
            column[r] = Kept();
    }
}

void CellMeasures::rowsInserted(int first, int last)
{
    if (first < 0 || last < first)
        return;
    for (std::vector<Kept>& column : cells) {
        // A position past the end appends; inserting rows 2 to 4 into a five-row column puts three
        // empty measures at 2 and moves the old rows 2 to 4 to 5 to 7.
        const auto at = column.begin() + std::min<std::ptrdiff_t>(first, column.size());
        column.insert(at, last - first + 1, Kept());
    }
}

void CellMeasures::rowsRemoved(int first, int last)
{
    if (first < 0 || last < first)
        return;
    for (std::vector<Kept>& column : cells) {
        const std::ptrdiff_t size = column.size();
        column.erase(column.begin() + std::min<std::ptrdiff_t>(first, size),
                     column.begin() + std::min<std::ptrdiff_t>(last + 1, size));
    }
}

void CellMeasures::columnsInserted(int first, int last)
{
    if (first < 0 || last < first)
        return;
    const size_t rows = cells.empty() ? 0 : cells.front().size();
    const auto at = cells.begin() + std::min<std::ptrdiff_t>(first, cells.size());
    // New columns take the first column's row count, so all columns stay equally long.
    cells.insert(at, last - first + 1, std::vector<Kept>(rows));
}

void CellMeasures::columnsRemoved(int first, int last)
{
    if (first < 0 || last < first)
        return;
    const std::ptrdiff_t size = cells.size();
    cells.erase(cells.begin() + std::min<std::ptrdiff_t>(first, size),
               cells.begin() + std::min<std::ptrdiff_t>(last + 1, size));
}

void CellMeasures::fitShape(int rows, int columns)
{
    bool same = static_cast<int>(cells.size()) == columns;
    for (size_t c = 0; same && c < cells.size(); ++c)
        same = static_cast<int>(cells[c].size()) == rows;
    if (!same)
        cells.assign(std::max(0, columns), std::vector<Kept>(std::max(0, rows)));
}

int CellMeasures::kept(int row, int column, int condition) const
{
    const Kept& cell = cells[column][row];
    return cell.condition == condition ? cell.value : unmeasured;
}

void CellMeasures::keep(int row, int column, int condition, int value)
{
    // Negative values are stored as 0, so callers that test for a negative never take a kept
    // measure for a missing one.
    cells[column][row] = {std::max(0, value), condition};
}
