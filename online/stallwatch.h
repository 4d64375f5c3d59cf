#pragma once
// Tells when a transfer has almost stopped: fewer than the least number of
// bytes within a sliding window of time. A server that trickles a byte now
// and then never falls silent long enough for a time-out, yet would hold
// every request behind it for as long as its total time allows.
//
// The caller samples it at a steady interval with the bytes so far. A
// sample that comes much later than the interval (the program itself was
// busy and read nothing) starts the window anew: what the program did not
// read does not count against the server.

#include <QtGlobal>

#include <deque>

class StallWatch
{
public:
    // Starts a window at nowMs with the bytes so far; samples are expected
    // every stepMs.
    void start(qint64 nowMs, qint64 bytes, int windowMs, qint64 leastBytes, int stepMs);
    void stop();
    bool isRunning() const;
    // Records a sample; true when the last whole window brought fewer than
    // the least bytes.
    bool isStalled(qint64 nowMs, qint64 bytes);

private:
    struct Sample
    {
        qint64 atMs;
        qint64 bytes;
    };
    std::deque<Sample> m_samples;  // empty while stopped
    int m_windowMs = 0;
    qint64 m_leastBytes = 0;
    int m_stepMs = 0;
};
