#pragma once
// Simulated time and recorded sound for the match clocks: a test advances
// the time and the running clocks get their refresh ticks at once, so a
// whole match runs in milliseconds; what the clocks would play is kept.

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
    void timerStarted(QObject* clock, int timerId) override
    {
        timerStopped(clock);
        m_timers.append({clock, timerId});
    }
    void timerStopped(QObject* clock) override
    {
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                      [clock](const Timer& t) { return t.clock == clock; }),
                       m_timers.end());
    }

    // Moves the time on in steps of the clocks' refresh interval; after
    // each step every running clock gets its tick, as the event loop would.
    void advance(qint64 ms, qint64 step = 500)
    {
        while (ms > 0) {
            const qint64 now = std::min(step, ms);
            m_now += now;
            ms -= now;
            tick();
        }
    }

    // Moves the time on before the next tick is due, as between two ticks.
    void moveWithoutTick(qint64 ms) { m_now += ms; }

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
    };
    // Far from 0, so a start moved back by the elapsed seconds stays positive.
    qint64 m_now = 10'000'000;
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
