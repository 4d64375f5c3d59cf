#pragma once
// Paints the exercise table of a scoring sheet: the exercise lines with
// their values and the marks of one jury (full sheet) or of four juries
// side by side with their summary rows (training sheet).

#include <QList>

class QPainter;
class Uebung;
class Wertungsbogen;

class WertungsbogenTablePainter
{
public:
    explicit WertungsbogenTablePainter(Wertungsbogen& scoringSheet)
        : m_scoringSheet(scoringSheet)
    {
    }

    // The table in w x h from the painter's origin; a fullWidth beyond w
    // makes it the training sheet's four-jury table that wide.
    void paint(QPainter* painter, int w, int h, int fullWidth);

private:
    struct Table;

    Table layOut(QPainter* painter, int w, int h, int fullWidth);
    void paintShading(QPainter* painter, const Table& table);
    void paintHeadRow(QPainter* painter, const Table& table);
    void paintColumnBorders(QPainter* painter, const Table& table);
    void paintJuryHeads(QPainter* painter, const Table& table);
    void paintRow(QPainter* painter, const Table& table, const QList<Uebung>& rows, int r);
    void paintRowMarks(QPainter* painter, const Table& table, const Uebung& exercise, int r, int top);
    void paintSummaryRows(QPainter* painter, const Table& table);

    Wertungsbogen& m_scoringSheet;
};
