#pragma once
// Reduces a picture to a smaller size as its rows come, one row at a time:
// each pixel of the result is the average of the area of the picture it
// covers (as the toolkit's smooth scaling averages), so a picture of
// 10,000 x 4,000 shown at 64 pixels needs two rows of sums, not its rows.
// Rows come as 32-bit pixels (0xAARRGGBB, not premultiplied); the result
// is premultiplied where the picture has alpha, as the toolkit's scaling
// leaves it.

#include "decodedpicture.h"

#include <cstdint>
#include <vector>

class AreaReducer
{
public:
    AreaReducer(int fromWidth, int fromHeight, int toWidth, int toHeight, bool alpha);

    // False when no memory for the result.
    bool valid() const { return !m_result.isNull(); }
    // The next row of the picture, from its top (width pixels).
    void addRow(const std::uint32_t* row);
    // The reduced picture, once every row was added.
    RawPicture takeResult() { return std::move(m_result); }

    // What one column or row of the picture gives to the result: to the
    // cell it lies in and, where it straddles a border, to the next.
    // Weights in 256ths of a pixel. A pixel lying whole in its cell also
    // knows where its run of such pixels in that cell ends: the run is
    // summed as it is and weighted once.
    struct Share
    {
        int first;
        std::uint32_t firstWeight;
        std::uint32_t nextWeight;
        int runEnd;
    };

private:
    static constexpr std::uint32_t whole = 256;
    static std::vector<Share> shares(int from, int to);
    void emitRow(int y, const std::vector<std::uint64_t>& sums);

    int m_fromWidth;
    int m_fromHeight;
    int m_toWidth;
    int m_toHeight;
    bool m_alpha;
    std::vector<Share> m_columns;
    std::vector<Share> m_rows;
    // The row of the result being summed and the one after it (a picture's
    // row straddling their border gives to both); four channels a pixel.
    std::vector<std::uint64_t> m_current;
    std::vector<std::uint64_t> m_next;
    // A row's sums: at most 10,000 pixels x 255 x 256 fit.
    std::vector<std::uint32_t> m_rowSums;
    int m_sourceRow = 0;
    // A cell's area in 256ths squared.
    double m_area;
    RawPicture m_result;
};

// The toolkit's premultiplication of one pixel (qPremultiply), bit for bit.
inline std::uint32_t premultiplied(std::uint32_t x)
{
    const std::uint32_t a = x >> 24;
    std::uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff) * a;
    x = (x + ((x >> 8) & 0xff) + 0x80);
    x &= 0xff00;
    return x | t | (a << 24);
}

// The size a picture of width x height is shown at within side x side, its
// sides kept in proportion (as the toolkit's QSize::scale rounds them),
// at least one pixel each.
inline void shownSize(int width, int height, int side, int& shownWidth, int& shownHeight)
{
    const std::int64_t byHeight = std::int64_t(side) * width / height;
    if (byHeight <= side) {
        shownWidth = int(byHeight);
        shownHeight = side;
    } else {
        shownWidth = side;
        shownHeight = int(std::int64_t(side) * height / width);
    }
    shownWidth = shownWidth < 1 ? 1 : shownWidth;
    shownHeight = shownHeight < 1 ? 1 : shownHeight;
}
