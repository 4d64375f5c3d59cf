#include "areareducer.h"

#include <algorithm>
#include <cmath>

AreaReducer::AreaReducer(QSize from, QSize to, bool alpha)
    : m_from(from)
    , m_to(to)
    , m_alpha(alpha)
    , m_columns(shares(from.width(), to.width()))
    , m_rows(shares(from.height(), to.height()))
    , m_current(size_t(to.width()) * 4, 0.0f)
    , m_next(size_t(to.width()) * 4, 0.0f)
    , m_rowSums(size_t(to.width()) * 4, 0.0f)
    , m_area(float(double(from.width()) / to.width() * double(from.height()) / to.height()))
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
        Share share{cell, 1.0f, 0.0f};
        if (cell + 1 < to && i + 1 > border) {
            share.firstWeight = float(border - i);
            share.nextWeight = 1.0f - share.firstWeight;
        }
        out[size_t(i)] = share;
    }
    return out;
}

void AreaReducer::addRow(const QRgb* row)
{
    if (!valid() || m_sourceRow >= m_from.height())
        return;
    std::fill(m_rowSums.begin(), m_rowSums.end(), 0.0f);
    float* sums = m_rowSums.data();
    const int width = m_from.width();
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = m_alpha ? qPremultiply(row[x]) : row[x];
        const float channels[4] = {float(qAlpha(pixel)), float(qRed(pixel)), float(qGreen(pixel)),
                                   float(qBlue(pixel))};
        const Share& share = m_columns[size_t(x)];
        float* cell = sums + share.first * 4;
        if (share.nextWeight == 0.0f) {
            for (int c = 0; c < 4; ++c)
                cell[c] += channels[c];
        } else {
            for (int c = 0; c < 4; ++c) {
                cell[c] += channels[c] * share.firstWeight;
                cell[4 + c] += channels[c] * share.nextWeight;
            }
        }
    }
    const Share& share = m_rows[size_t(m_sourceRow)];
    // The picture's rows run down the result's: the row summed is the one
    // this row starts in.
    for (size_t i = 0; i < m_rowSums.size(); ++i) {
        m_current[i] += m_rowSums[i] * share.firstWeight;
        m_next[i] += m_rowSums[i] * share.nextWeight;
    }
    ++m_sourceRow;
    const bool last = m_sourceRow == m_from.height();
    const bool rowDone = last || m_rows[size_t(m_sourceRow)].first != share.first;
    if (rowDone) {
        emitRow(share.first, m_current);
        m_current.swap(m_next);
        std::fill(m_next.begin(), m_next.end(), 0.0f);
    }
}

void AreaReducer::emitRow(int y, const std::vector<float>& sums)
{
    if (y < 0 || y >= m_to.height())
        return;
    auto* line = reinterpret_cast<QRgb*>(m_result.scanLine(y));
    const float scale = 1.0f / m_area;
    const auto level = [scale](float sum) { return std::min(255, int(sum * scale + 0.5f)); };
    for (int x = 0; x < m_to.width(); ++x) {
        const float* cell = sums.data() + size_t(x) * 4;
        const int alpha = m_alpha ? level(cell[0]) : 255;
        // Premultiplied: no channel above its alpha.
        line[x] = qRgba(std::min(alpha, level(cell[1])), std::min(alpha, level(cell[2])),
                        std::min(alpha, level(cell[3])), alpha);
    }
}
