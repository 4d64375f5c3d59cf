#include "areareducer.h"

#include <algorithm>
#include <cmath>

AreaReducer::AreaReducer(int fromWidth, int fromHeight, int toWidth, int toHeight, bool alpha)
    : m_fromWidth(fromWidth)
    , m_fromHeight(fromHeight)
    , m_toWidth(toWidth)
    , m_toHeight(toHeight)
    , m_alpha(alpha)
    , m_columns(shares(fromWidth, toWidth))
    , m_rows(shares(fromHeight, toHeight))
    , m_current(size_t(toWidth) * 4, 0)
    , m_next(size_t(toWidth) * 4, 0)
    , m_rowSums(size_t(toWidth) * 4, 0)
    , m_area(double(fromWidth) / toWidth * double(fromHeight) / toHeight * whole * whole)
{
    m_result.allocate(toWidth, toHeight,
                      alpha ? decodingexchange::PixelLayout::Argb32Premultiplied : decodingexchange::PixelLayout::Rgb32);
}

// Cell c of the result covers [c * from / to, (c + 1) * from / to) of the
// picture; a picture's pixel straddles at most one border (the result is
// no larger than the picture).
std::vector<AreaReducer::Share> AreaReducer::shares(int from, int to)
{
    std::vector<Share> out(static_cast<size_t>(from));
    const double step = double(from) / to;
    for (int i = 0; i < from; ++i) {
        const int cell = std::min(to - 1, int(i / step));
        const double border = (cell + 1) * step;
        Share share{cell, whole, 0, i + 1};
        if (cell + 1 < to && i + 1 > border) {
            share.firstWeight = std::uint32_t(std::lround((border - i) * whole));
            share.nextWeight = whole - share.firstWeight;
        }
        out[size_t(i)] = share;
    }
    // Runs of whole pixels in one cell, from their ends back.
    for (int i = from - 2; i >= 0; --i) {
        Share& share = out[size_t(i)];
        const Share& after = out[size_t(i + 1)];
        if (share.nextWeight == 0 && after.nextWeight == 0 && after.first == share.first)
            share.runEnd = after.runEnd;
    }
    return out;
}

namespace {

// One row's pixels summed into the cells they lie in. Most pixels lie in
// one cell whole: their run is summed as it is and weighted once; only
// those on a border are split. Only a pixel that is not opaque is
// premultiplied (an opaque one is its own premultiplied form). Each sum is
// weighted by the row's weight as well: a row lying whole in one row of
// the result is summed into it directly.
template<bool alpha, typename Sum>
void sumRow(const std::uint32_t* row, int width, const AreaReducer::Share* columns, Sum* sums, std::uint32_t rowWeight)
{
    constexpr std::uint32_t whole = 256;
    const auto pixelAt = [row](int x) {
        const std::uint32_t pixel = row[x];
        return !alpha || pixel >= 0xff000000u ? pixel : premultiplied(pixel);
    };
    int x = 0;
    while (x < width) {
        const AreaReducer::Share& share = columns[x];
        Sum* cell = sums + share.first * 4;
        if (share.nextWeight == 0) {
            std::uint32_t a = 0;
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            for (const int end = share.runEnd; x < end; ++x) {
                const std::uint32_t pixel = pixelAt(x);
                a += alpha ? pixel >> 24 : 255u;
                r += (pixel >> 16) & 0xff;
                g += (pixel >> 8) & 0xff;
                b += pixel & 0xff;
            }
            cell[0] += Sum(a * whole) * rowWeight;
            cell[1] += Sum(r * whole) * rowWeight;
            cell[2] += Sum(g * whole) * rowWeight;
            cell[3] += Sum(b * whole) * rowWeight;
            continue;
        }
        const std::uint32_t pixel = pixelAt(x);
        const std::uint32_t a = alpha ? pixel >> 24 : 255u;
        const std::uint32_t r = (pixel >> 16) & 0xff;
        const std::uint32_t g = (pixel >> 8) & 0xff;
        const std::uint32_t b = pixel & 0xff;
        const std::uint32_t w = share.firstWeight;
        const std::uint32_t n = share.nextWeight;
        cell[0] += Sum(a * w) * rowWeight;
        cell[1] += Sum(r * w) * rowWeight;
        cell[2] += Sum(g * w) * rowWeight;
        cell[3] += Sum(b * w) * rowWeight;
        cell[4] += Sum(a * n) * rowWeight;
        cell[5] += Sum(r * n) * rowWeight;
        cell[6] += Sum(g * n) * rowWeight;
        cell[7] += Sum(b * n) * rowWeight;
        ++x;
    }
}

} // namespace

void AreaReducer::addRow(const std::uint32_t* row)
{
    if (!valid() || m_sourceRow >= m_fromHeight)
        return;
    const Share& share = m_rows[size_t(m_sourceRow)];
    // The picture's rows run down the result's: the row summed is the one
    // this row starts in. Most rows lie in it whole; one on a border gives
    // to it and the next, summed once and weighted for each.
    if (share.nextWeight == 0) {
        if (m_alpha)
            sumRow<true>(row, m_fromWidth, m_columns.data(), m_current.data(), share.firstWeight);
        else
            sumRow<false>(row, m_fromWidth, m_columns.data(), m_current.data(), share.firstWeight);
    } else {
        std::fill(m_rowSums.begin(), m_rowSums.end(), 0u);
        if (m_alpha)
            sumRow<true>(row, m_fromWidth, m_columns.data(), m_rowSums.data(), 1);
        else
            sumRow<false>(row, m_fromWidth, m_columns.data(), m_rowSums.data(), 1);
        const size_t count = m_rowSums.size();
        for (size_t i = 0; i < count; ++i) {
            m_current[i] += std::uint64_t(m_rowSums[i]) * share.firstWeight;
            m_next[i] += std::uint64_t(m_rowSums[i]) * share.nextWeight;
        }
    }
    ++m_sourceRow;
    const bool last = m_sourceRow == m_fromHeight;
    const bool rowDone = last || m_rows[size_t(m_sourceRow)].first != share.first;
    if (rowDone) {
        emitRow(share.first, m_current);
        m_current.swap(m_next);
        std::fill(m_next.begin(), m_next.end(), 0);
    }
}

void AreaReducer::emitRow(int y, const std::vector<std::uint64_t>& sums)
{
    if (y < 0 || y >= m_toHeight)
        return;
    auto* line = reinterpret_cast<std::uint32_t*>(m_result.row(y));
    const double scale = 1.0 / m_area;
    const auto level = [scale](std::uint64_t sum) { return std::min(255, int(double(sum) * scale + 0.5)); };
    for (int x = 0; x < m_toWidth; ++x) {
        const std::uint64_t* cell = sums.data() + size_t(x) * 4;
        const int alpha = m_alpha ? level(cell[0]) : 255;
        // Premultiplied: no channel above its alpha.
        const auto channel = [alpha, &level](std::uint64_t sum) { return std::uint32_t(std::min(alpha, level(sum))); };
        line[x] = (std::uint32_t(alpha) << 24) | (channel(cell[1]) << 16) | (channel(cell[2]) << 8) | channel(cell[3]);
    }
}
