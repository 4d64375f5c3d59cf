#include "matchday/ui/clocktimesource.h"

namespace {
ClockTimeSource* g_installed = nullptr;
}

ClockTimeSource* ClockTimeSource::install(ClockTimeSource* source)
{
    ClockTimeSource* previous = g_installed;
    g_installed = source;
    return previous;
}

ClockTimeSource* ClockTimeSource::current()
{
    if (g_installed)
        return g_installed;
    static MonotonicTimeSource monotonic;
    return &monotonic;
}

MonotonicTimeSource::MonotonicTimeSource()
{
    m_timer.start();
}

qint64 MonotonicTimeSource::now() const
{
    return m_timer.elapsed();
}
