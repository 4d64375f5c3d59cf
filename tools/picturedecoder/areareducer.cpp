#include "areareducer.h"

#include <algorithm>
#include <cmath>

AreaReducer::AreaReducer(QSize from, QSize to, bool alpha)
    : m_from(from)
    , m_to(to)
    , m_alpha(alpha)
    , m_columns(shares(from.width(), to.width()))
    , m_rows(shares(from.height(), to.height()))
    , m_current(size_t(to.width()) * 4, 0)
    , m_next(size_t(to.width()) * 4, 0)
    , m_rowSums(size_t(to.width()) * 4, 0)
    , m_area(double(from.width()) / to.width() * double(from.height()) / to.height() * whole * whole)
    , m_result(to, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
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
        Share share{cell, whole, 0};
        if (cell + 1 < to && i + 1 > border) {
            share.firstWeight = quint32(std::lround((border - i) * whole));
            share.nextWeight = whole - share.firstWeight;
        }
        out[size_t(i)] = share;
    }
    return out;
}

namespace {

// One row's pixels summed into the cells they lie in. Most pixels lie in
// one cell whole; only those on a border are split.
template<bool alpha>
void sumRow(const QRgb* row, int width, const AreaReducer::Share* columns, quint32* sums)
{
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = alpha ? qPremultiply(row[x]) : row[x];
        const AreaReducer::Share& share = columns[x];
        quint32* cell = sums + share.first * 4;
        const quint32 a = alpha ? qAlpha(pixel) : 255u;
        const quint32 r = qRed(pixel);
        const quint32 g = qGreen(pixel);
        const quint32 b = qBlue(pixel);
        const quint32 w = share.firstWeight;
        cell[0] += a * w;
        cell[1] += r * w;
        cell[2] += g * w;
        cell[3] += b * w;
        if (share.nextWeight != 0) {
            const quint32 n = share.nextWeight;
            cell[4] += a * n;
            cell[5] += r * n;
            cell[6] += g * n;
            cell[7] += b * n;
        }
    }
}

} // namespace

void AreaReducer::addRow(const QRgb* row)
{
    if (!valid() || m_sourceRow >= m_from.height())
        return;
    std::fill(m_rowSums.begin(), m_rowSums.end(), 0u);
    if (m_alpha)
        sumRow<true>(row, m_from.width(), m_columns.data(), m_rowSums.data());
    else
        sumRow<false>(row, m_from.width(), m_columns.data(), m_rowSums.data());
    const Share& share = m_rows[size_t(m_sourceRow)];
    // The picture's rows run down the result's: the row summed is the one
    // this row starts in.
    const size_t count = m_rowSums.size();
    for (size_t i = 0; i < count; ++i)
        m_current[i] += quint64(m_rowSums[i]) * share.firstWeight;
    if (share.nextWeight != 0)
        for (size_t i = 0; i < count; ++i)
            m_next[i] += quint64(m_rowSums[i]) * share.nextWeight;
    ++m_sourceRow;
    const bool last = m_sourceRow == m_from.height();
    const bool rowDone = last || m_rows[size_t(m_sourceRow)].first != share.first;
    if (rowDone) {
        emitRow(share.first, m_current);
        m_current.swap(m_next);
        std::fill(m_next.begin(), m_next.end(), 0);
    }
}

void AreaReducer::emitRow(int y, const std::vector<quint64>& sums)
{
    if (y < 0 || y >= m_to.height())
        return;
    auto* line = reinterpret_cast<QRgb*>(m_result.scanLine(y));
    const double scale = 1.0 / m_area;
    const auto level = [scale](quint64 sum) { return std::min(255, int(double(sum) * scale + 0.5)); };
    for (int x = 0; x < m_to.width(); ++x) {
        const quint64* cell = sums.data() + size_t(x) * 4;
        const int alpha = m_alpha ? level(cell[0]) : 255;
        // Premultiplied: no channel above its alpha.
        line[x] = qRgba(std::min(alpha, level(cell[1])), std::min(alpha, level(cell[2])),
                        std::min(alpha, level(cell[3])), alpha);
    }
}
