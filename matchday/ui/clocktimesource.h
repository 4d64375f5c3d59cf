#pragma once
// The time base of the match clocks. The running clocks measure against a
// monotonic clock, so a change of the computer's time during a match does
// not make the play clock jump; tests install a simulated source that they
// advance, so whole matches run in milliseconds.

#include <QElapsedTimer>
#include <QtGlobal>

class QObject;

class ClockTimeSource
{
public:
    ClockTimeSource() = default;
    virtual ~ClockTimeSource() = default;
    ClockTimeSource(const ClockTimeSource&) = delete;
    ClockTimeSource& operator=(const ClockTimeSource&) = delete;

    // Milliseconds since an arbitrary fixed instant; never goes backwards.
    virtual qint64 now() const = 0;
    // A clock armed its refresh timer to fire once at the instant due (of
    // now()), or stopped it. The real source lets the event loop deliver
    // the timer; a simulated one delivers the timer event itself when its
    // time reaches due.
    virtual void timerStarted(QObject* clock, int timerId, qint64 due) {}
    virtual void timerStopped(QObject* clock) {}

    // Makes source the process-wide one (nullptr: back to the monotonic
    // clock) and returns the one installed before. Not owned. Install before
    // a clock starts: a running clock measures from an instant of the source
    // it started with.
    static ClockTimeSource* install(ClockTimeSource* source);
    // The installed source, or the monotonic one.
    static ClockTimeSource* current();
};

class MonotonicTimeSource : public ClockTimeSource
{
public:
    MonotonicTimeSource();
    qint64 now() const override;

private:
    QElapsedTimer m_timer;
};
