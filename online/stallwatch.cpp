#include "online/stallwatch.h"

namespace stallwatch {

// A sample this many intervals after the one before shows a pause of the
// program, not of the server.
constexpr int lateSteps = 3;

} // namespace stallwatch

void StallWatch::start(qint64 nowMs, qint64 bytes, int windowMs, qint64 leastBytes, int stepMs)
{
    m_samples.clear();
    m_samples.push_back({ nowMs, bytes });
    m_windowMs = windowMs;
    m_leastBytes = leastBytes;
    m_stepMs = qMax(1, stepMs);
}

void StallWatch::stop()
{
    m_samples.clear();
}

bool StallWatch::isRunning() const
{
    return !m_samples.empty();
}

bool StallWatch::isStalled(qint64 nowMs, qint64 bytes)
{
    if (!isRunning())
        return false;
    if (nowMs - m_samples.back().atMs > qint64(m_stepMs) * stallwatch::lateSteps) {
        start(nowMs, bytes, m_windowMs, m_leastBytes, m_stepMs);
        return false;
    }
    m_samples.push_back({ nowMs, bytes });
    // Keep the newest sample that lies a whole window back, and those after it.
    const qint64 windowStart = nowMs - m_windowMs;
    while (m_samples.size() > 1 && m_samples[1].atMs <= windowStart)
        m_samples.pop_front();
    const Sample& first = m_samples.front();
    return first.atMs <= windowStart && bytes - first.bytes < m_leastBytes;
}
