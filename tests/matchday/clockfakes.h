#pragma once
// Simulated time and recorded sound for the match clocks: a test advances
// the time and the running clocks get their refresh ticks at the instants
// they asked for, so a whole match runs in milliseconds; what the clocks
// would play is kept.

#include "matchday/ui/clocksound.h"
#include "matchday/ui/clocktimesource.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimerEvent>
#include <algorithm>
#include <functional>

namespace matchday {

class SimulatedClockTime : public ClockTimeSource
{
public:
    SimulatedClockTime() { m_previous = ClockTimeSource::install(this); }
    ~SimulatedClockTime() override { ClockTimeSource::install(m_previous); }

    qint64 now() const override { return m_now; }
    void timerStarted(QObject* clock, int timerId, qint64 due) override
    {
        timerStopped(clock);
        m_timers.append({clock, timerId, due});
    }
    void timerStopped(QObject* clock) override
    {
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                      [clock](const Timer& t) { return t.clock == clock; }),
                       m_timers.end());
    }

    // Moves the time on by ms. Each running clock gets its tick when the
    // time reaches the instant the clock asked for, plus the latency, as
    // the event loop would deliver its timer.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        // A clock that keeps asking for the past would never let go.
        for (int deliveries = 0; deliveries < 10'000'000; ++deliveries) {
            m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                          [](const Timer& t) { return !t.clock; }),
                           m_timers.end());
            const auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                               [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == m_timers.end() || next->due + m_latency > end)
                break;
            const Timer timer = *next;
            m_now = std::max(m_now, timer.due + m_latency);
            // Delivered once: the clock arms its timer again for the next tick.
            m_timers.erase(next);
            QTimerEvent event(timer.id);
            QCoreApplication::sendEvent(timer.clock, &event);
        }
        m_now = end;
    }

    // Moves the time on before the next tick is due, as between two ticks.
    void moveWithoutTick(qint64 ms) { m_now += ms; }

    // Every tick comes this many milliseconds after it was due: a busy
    // event loop.
    void setLatency(qint64 ms) { m_latency = ms; }

    // One refresh tick for every running clock, without moving the time.
    void tick()
    {
        const QList<Timer> due = m_timers;
        for (const Timer& timer : due) {
            const bool stillRunning = std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
                return t.clock == timer.clock && t.id == timer.id;
            });
            if (!stillRunning || !timer.clock)
                continue;
            QTimerEvent event(timer.id);
            QCoreApplication::sendEvent(timer.clock, &event);
        }
    }

private:
    struct Timer {
        QPointer<QObject> clock;
        int id;
        qint64 due;
    };
    // Far from 0, so a start moved back by the elapsed seconds stays positive.
    qint64 m_now = 10'000'000;
    qint64 m_latency = 0;
    QList<Timer> m_timers;
    ClockTimeSource* m_previous = nullptr;
};

class RecordingClockSound : public ClockSound
{
public:
    RecordingClockSound() { m_previous = ClockSound::install(this); }
    ~RecordingClockSound() override { ClockSound::install(m_previous); }

    // Each entry: "beep" or the file, followed by " @ " and what the probe
    // returns at that moment (typically the text a clock shows) when set.
    QStringList played;
    std::function<QString()> probe;

    void playFile(const QString& file) override { record(file); }
    void beep() override { record(QStringLiteral("beep")); }

private:
    void record(const QString& what)
    {
        played << (probe ? what + QStringLiteral(" @ ") + probe() : what);
    }
    ClockSound* m_previous = nullptr;
};

} // namespace matchday
