#pragma once
// The time the network engine goes by: how long it has waited, and when
// its timers fire. The program runs on the system's steady clock. A test
// gives the engine a clock it moves on itself (see HttpEngine::setClock),
// so that the ten minutes of a slow server take it no more than its steps.

#include <QTimer>
#include <QtGlobal>

#include <functional>

class ClockTimer;

class EngineClock
{
public:
    virtual ~EngineClock() = default;
    // Milliseconds since some start; never goes back.
    virtual qint64 nowMs() const = 0;

    // The system's steady clock, the one the program runs on.
    static EngineClock& steady();

protected:
    friend class ClockTimer;
    // Calls timer.fire() once, delayMs from now on this clock; replaces
    // what was armed for the timer before.
    virtual void arm(ClockTimer& timer, int delayMs) = 0;
    virtual void disarm(ClockTimer& timer) = 0;
    // For a clock that drives its timers itself: the timer has fired.
    static void fire(ClockTimer& timer);
    // For a clock that goes away with timers armed on it: they stop.
    static void release(ClockTimer& timer);
    // The toolkit's timer inside the given one, for the steady clock.
    static QTimer& systemTimer(ClockTimer& timer);
};

// A timer on an engine clock, single-shot or repeating. A repeating timer
// that fires late (the program was busy) fires once and goes on from
// then, as the toolkit's timers do.
class ClockTimer
{
public:
    explicit ClockTimer(std::function<void()> onTimeout);
    ~ClockTimer();
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    // (Re)starts on clock; a running timer is stopped first, also when it
    // ran on another clock.
    void start(EngineClock& clock, int intervalMs);
    void stop();
    bool isActive() const { return m_clock != nullptr; }

private:
    friend class EngineClock;
    void fire();

    std::function<void()> m_onTimeout;
    QTimer m_system;           // used by the steady clock only
    EngineClock* m_clock = nullptr;  // armed on; null while stopped
    int m_intervalMs = 0;
    bool m_singleShot = false;
};
