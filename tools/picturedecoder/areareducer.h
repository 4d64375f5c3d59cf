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

private:
    // What one column or row of the picture gives to the result: to the
    // cell it lies in and, where it straddles a border, to the next.
    struct Share
    {
        int first;
        float firstWeight;
        float nextWeight;
    };
    static std::vector<Share> shares(int from, int to);
    void emitRow(int y, const std::vector<float>& sums);

    QSize m_from;
    QSize m_to;
    bool m_alpha;
    std::vector<Share> m_columns;
    std::vector<Share> m_rows;
    // The row of the result being summed and the one after it (a picture's
    // row straddling their border gives to both); four channels a pixel.
    std::vector<float> m_current;
    std::vector<float> m_next;
    std::vector<float> m_rowSums;
    int m_currentRow = 0;
    int m_sourceRow = 0;
    float m_area;
    QImage m_result;
};
