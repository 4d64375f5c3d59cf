#pragma once
// Paints the exercise table of a scoring sheet: the exercise lines with
// their values and the marks of one jury (full sheet) or of four juries
// side by side with their summary rows (training sheet).

class QPainter;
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
    Wertungsbogen& m_scoringSheet;
};
