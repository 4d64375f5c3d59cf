/*
 * Keeps the installed time source in a process-wide pointer and falls back to a monotonic timer
 * when none is installed.
 */
#include "matchday/ui/clocktimesource.h"

namespace clocktimesource {
ClockTimeSource* g_installed = nullptr;
} // namespace clocktimesource

ClockTimeSource* ClockTimeSource::install(ClockTimeSource* source)
{
    ClockTimeSource* previous = clocktimesource::g_installed;
    clocktimesource::g_installed = source;
    return previous;
}

ClockTimeSource* ClockTimeSource::current()
{
    if (clocktimesource::g_installed)
        return clocktimesource::g_installed;
    // Built on the first call without an installed source, so its zero is that moment.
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
