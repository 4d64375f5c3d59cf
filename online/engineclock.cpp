/*
 * Times the network engine. Each ClockTimer arms itself on an EngineClock, which calls fire when
 * the timer is due; the steady clock does this through the toolkit timer inside each ClockTimer.
 * fire arms a repeating timer again and clears the clock of a single-shot one, so isActive follows
 * the timer's state.
 */
#include "online/engineclock.h"

#include <QElapsedTimer>

namespace engineclock {

class SteadyClock final : public EngineClock
{
public:
    SteadyClock() { m_start.start(); }
    qint64 nowMs() const override { return m_start.elapsed(); }

protected:
    // The system timer is always single-shot, because ClockTimer::fire arms a repeating timer
    // again on each timeout.
    void arm(ClockTimer& timer, int delayMs) override
    {
        QTimer& system = systemTimer(timer);
        system.setSingleShot(true);
        system.start(qMax(0, delayMs));
    }
    void disarm(ClockTimer& timer) override { systemTimer(timer).stop(); }

private:
    QElapsedTimer m_start;
};

} // namespace engineclock

EngineClock& EngineClock::steady()
{
    // Created on first use and shared by every caller.
    static engineclock::SteadyClock clock;
    return clock;
}

void EngineClock::fire(ClockTimer& timer)
{
    timer.fire();
}

void EngineClock::release(ClockTimer& timer)
{
    timer.m_clock = nullptr;
}

QTimer& EngineClock::systemTimer(ClockTimer& timer)
{
    return timer.m_system;
}

ClockTimer::ClockTimer(std::function<void()> onTimeout)
    : m_onTimeout(std::move(onTimeout))
{
    QObject::connect(&m_system, &QTimer::timeout, [this] { fire(); });
}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::start(EngineClock& clock, int intervalMs)
{
    stop();
    m_intervalMs = qMax(0, intervalMs);
    m_clock = &clock;
    clock.arm(*this, m_intervalMs);
}

void ClockTimer::stop()
{
    if (!m_clock)
        return;
    EngineClock* clock = m_clock;
    // Cleared before disarm, so the timer counts as stopped whatever the clock does.
    m_clock = nullptr;
    clock->disarm(*this);
}

void ClockTimer::fire()
{
    EngineClock* clock = m_clock;
    if (!clock)
        return;
    // Armed again before the call, so that the callback may stop it.
    if (m_singleShot)
        m_clock = nullptr;
    else
        clock->arm(*this, m_intervalMs);
    m_onTimeout();
}
