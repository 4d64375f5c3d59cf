#pragma once
// An engine clock that moves only when the test moves it: minutes of a slow
// server pass in a few steps, and what the engine does depends on the
// bytes that came by each step, not on how fast the machine runs.
// advance() is the program's view of time passing: a step longer than a
// timer's interval is a program that was busy, and a repeating timer then
// fires once, as the toolkit's timers do.

#include "online/engineclock.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace testsupport {

class ManualClock final : public EngineClock
{
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock() override
    {
        for (const auto& armed : m_due)
            release(*armed.first);
    }

    qint64 nowMs() const override { return m_now; }

    // Moves the clock on by ms, then fires every timer that came due, each
    // once, the earliest first. A timer armed again by one that fired
    // waits for the next step.
    void advance(qint64 ms)
    {
        m_now += ms;
        // (due time, order armed, timer): sorted, the earliest first.
        std::vector<std::tuple<qint64, quint64, ClockTimer*>> due;
        for (const auto& armed : m_due)
            if (armed.second.dueMs <= m_now)
                due.emplace_back(armed.second.dueMs, armed.second.order, armed.first);
        std::sort(due.begin(), due.end());
        for (const auto& [dueMs, order, timer] : due) {
            // Stopped or armed anew by a timer that fired before it.
            const auto found = m_due.find(timer);
            if (found == m_due.end() || found->second.order != order)
                continue;
            m_due.erase(found);
            fire(*timer);
        }
    }

    // Whether a timer is armed to fire within ms from now.
    bool hasTimerWithin(qint64 ms) const
    {
        for (const auto& armed : m_due)
            if (armed.second.dueMs <= m_now + ms)
                return true;
        return false;
    }

protected:
    void arm(ClockTimer& timer, int delayMs) override
    {
        m_due[&timer] = { m_now + qMax(0, delayMs), ++m_armed };
    }
    void disarm(ClockTimer& timer) override { m_due.erase(&timer); }

private:
    struct Due
    {
        qint64 dueMs;
        quint64 order;  // when it was armed: ties fire in that order
    };
    std::map<ClockTimer*, Due> m_due;
    qint64 m_now = 0;
    quint64 m_armed = 0;
};

} // namespace testsupport
