#pragma once
// The look of one workbook cell, independent of the file format.

#include <QBrush>
#include <QFont>

enum class CellBorder { None = 0, Thin = 1, Medium = 2 };

struct CellStyle
{
    CellStyle() { font.setPointSize(10); }

    // Qt::Alignment bits: horizontal left/right/centre, vertical top/bottom/centre.
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Only its point size and weight are used.
    QFont font;
    CellBorder border = CellBorder::Thin;
    bool wrap = true;
    // Filled when its style is not Qt::NoBrush.
    QBrush background;
};
