#pragma once
// Reduces a picture to a smaller size as its rows come, one row at a time:
// each pixel of the result is the average of the area of the picture it
// covers (as the toolkit's smooth scaling averages), so a picture of
// 10,000 x 4,000 shown at 64 pixels needs two rows of sums, not its rows.
// Rows come as 32-bit pixels (QRgb, not premultiplied); the result is
// premultiplied where the picture has alpha, as the toolkit's scaling
// leaves it.

#include <QImage>

#include <vector>

class AreaReducer
{
public:
    AreaReducer(QSize from, QSize to, bool alpha);

    // False when no memory for the result.
    bool valid() const { return !m_result.isNull(); }
    // The next row of the picture, from its top (width pixels).
    void addRow(const QRgb* row);
    // The reduced picture, once every row was added.
    QImage result() const { return m_result; }

    // What one column or row of the picture gives to the result: to the
    // cell it lies in and, where it straddles a border, to the next.
    // Weights in 256ths of a pixel.
    struct Share
    {
        int first;
        quint32 firstWeight;
        quint32 nextWeight;
    };

private:
    static constexpr quint32 whole = 256;
    static std::vector<Share> shares(int from, int to);
    void emitRow(int y, const std::vector<quint64>& sums);

    QSize m_from;
    QSize m_to;
    bool m_alpha;
    std::vector<Share> m_columns;
    std::vector<Share> m_rows;
    // The row of the result being summed and the one after it (a picture's
    // row straddling their border gives to both); four channels a pixel.
    std::vector<quint64> m_current;
    std::vector<quint64> m_next;
    // A row's sums: at most 10,000 pixels x 255 x 256 fit.
    std::vector<quint32> m_rowSums;
    int m_sourceRow = 0;
    // A cell's area in 256ths squared.
    double m_area;
    QImage m_result;
};
