#pragma once
// One running decoding program (see PictureDecoder): started with its
// limits, spoken to through a socket that is its input and output, ended
// by a signal. Its error output is a pipe of its own, drained into the
// log while it works (bounded per picture), never the program's own error
// output: where that is a pipe nobody empties, a decoder's warnings would
// stop it. Every wait ends at a deadline; nothing here judges what the
// program says.

#include "pictures/sanitizedbuild.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/resource.h>
#include <sys/types.h>

class DecodingProgram
{
public:
    struct Limits
    {
        // The address space, set before the program runs (0: none; the
        // sanitizer build sets the sanitizer's own limits instead).
        qint64 addressSpaceBytes = 0;
        int sanitizedRssMegabytes = 0;
        // The processor time over the program's life (0: none): its hard
        // limit, where the system ends it whatever it does with its
        // signals, and which it cannot raise. A picture that would take it
        // past goes to a fresh program.
        int lifeCpuSeconds = 0;
        // The time from its start within which it greets (0: none but the
        // picture's wall-clock limit); past it, it is a failed start.
        int greetingMilliseconds = 0;
        // One still starting at that time (it runs or waits for the
        // processor, or its processor time grew by at least
        // greetingWorkSeconds: a busy machine) is given the time again from
        // then, up to this many periods in all.
        int greetingPeriods = 1;
        double greetingWorkSeconds = 0;
    };

    // How it ended, where it gave no answer.
    enum class End {
        // By its processor-time limit.
        ProcessorTime,
        // Past the wall-clock limit (ended here).
        WallClock,
        // By a signal from outside its limits (the kernel's memory killer,
        // a user's kill): no fault of the picture's.
        FromOutside,
        // It could not run (the system's loader refused it).
        Unrunnable,
        // Its filter did not load: it answered nothing.
        RightsKept,
        // It did not greet within its time from its start.
        Silent,
        // It is held in seccomp's strict mode (or was ended by seccomp
        // before it greeted), where it cannot decode.
        StrictMode,
        // Otherwise (a crash, a failed allocation at its memory limit).
        Failed,
    };
    // The lines of its error output logged per picture, at most; the rest
    // is read and dropped.
    static constexpr int maxLoggedLinesPerPicture = 8;
    static constexpr int maxLoggedLineLength = 200;

    // Whether the program is built with AddressSanitizer: there the
    // address space cannot be limited (see start).
    static constexpr bool sanitizedBuild()
    {
        return picturesbuild::sanitized();
    }

    DecodingProgram() = default;
    ~DecodingProgram() { stop(); }
    DecodingProgram(const DecodingProgram&) = delete;
    DecodingProgram& operator=(const DecodingProgram&) = delete;

    bool running() const { return m_pid > 0; }
    int socket() const { return m_socket; }
    // Its error output (-1 when it does not run): readable when it wrote.
    int errors() const { return m_errors; }
    // Logs what it wrote to its error output (bounded), without waiting.
    void drainErrors();
    // The next picture's lines are logged again.
    void newPicture() { m_loggedLines = 0; m_droppedLines = 0; }
    // Its answer is in: what it wrote is logged (also a line it did not
    // end), and the processor time it used so far noted, so that work
    // while no picture is out shows.
    void pictureDone();

    // Starts the program at path; false when it cannot start (missing or
    // not executable: not logged, the caller says it once; else logged).
    // Each limit is set at most as high as the system lets the program set
    // it: a hard limit can only be lowered without the right to raise it,
    // which an ordinary user lacks.
    bool start(const QString& path, const Limits& limits);
    // Ends it at once, if it runs.
    void stop();

    // Whether it may be given pictures: its greeting, the first it
    // writes, says its filter is in place, and the system says the same of
    // it (its status: "Seccomp: 2"; the sanitizer build sets no filter).
    // The greeting is awaited until its time from the start, given again
    // from each look at its end while the program works (see Limits);
    // without such a time, until the deadline.
    enum class Readiness {
        Ready,
        // Its filter did not load, or it says it did and did not: it is
        // stopped and gets no picture.
        RightsKept,
        // It did not greet in time, or is held in seccomp's strict mode:
        // stopped, no picture.
        Silent,
        StrictMode,
        // It could not run (see End::Unrunnable).
        Unrunnable,
        // It ended or said something else: stopped.
        Gone,
    };
    Readiness awaitGreeting(qint64 deadline);
    // The processor time from now on: the time used so far and one
    // picture's, within the life's limit. False when the program is gone,
    // has too little of its life's processor time left, or worked since
    // its last answer beyond idleSeconds (no picture was out: a decoder
    // taken over): it is stopped and a fresh one takes the picture.
    // The system counts whole seconds; the program watches the picture's
    // time itself to the millisecond.
    bool limitProcessorTime(double cpuSeconds, double idleSeconds);
    // Whether it is within the picture's processor time; past it, it is
    // ended here at once (a decoder taken over may block or ignore the
    // system's signal at the limit, or work on several threads).
    bool withinProcessorTime();
    // It was ended past its processor time (here, or by the system).
    bool endedByProcessorTime() const { return m_endedByLimit; }
    // Whether it worked since the picture was handed to it, or since the
    // last look: it runs or waits for the processor, or its processor time
    // grew by at least minimumSeconds (a busy machine gives it little). One
    // asleep whose processor time stood still hangs. Each look starts the
    // next span.
    bool workedSinceLastLook(double minimumSeconds);
    // How often a wait looks at the processor time (milliseconds): a
    // quarter of the picture's, at most once a second.
    int watchMilliseconds() const { return m_watchMilliseconds; }
    // Whole or not at all before the deadline (milliseconds of the
    // monotonic clock, as QDeadlineTimer::current() counts them).
    bool send(const char* data, qint64 length, qint64 deadline);
    // done, where given, counts the bytes taken, also of a transfer cut short.
    bool receive(char* data, qint64 length, qint64 deadline, qint64* done = nullptr);
    // Why the program gave no answer; it is gone afterwards.
    End whyEnded(qint64 deadline);
    static QByteArray reason(End end);

private:
    // The parts of start: its environment, the spawn, its limits.
    static QList<QByteArray> environment(const Limits& limits);
    static pid_t spawn(const QByteArray& path, QList<QByteArray>& environment, int socket, int errors);
    bool setLimits(pid_t pid, const Limits& limits);
    // Why it gave no greeting before the deadline.
    Readiness noGreeting(qint64 deadline);
    bool transfer(char* data, qint64 length, qint64 deadline, bool sending, qint64* done = nullptr);

    void logLine(const QByteArray& line);
    // Logs the line not yet ended, if any.
    void logPartialLine();

    pid_t m_pid = -1;
    int m_socket = -1;
    int m_errors = -1;
    // A line not yet ended.
    QByteArray m_partial;
    int m_loggedLines = 0;
    int m_droppedLines = 0;
    // The processor-time limit last set, and its hard limit.
    rlim_t m_cpuLimit = 0;
    rlim_t m_lifeCpuLimit = RLIM_INFINITY;
    // When it started (the monotonic clock's milliseconds), and the time it
    // has to greet from then (0: none).
    qint64 m_startedAt = 0;
    int m_greetingMilliseconds = 0;
    int m_greetingPeriods = 1;
    double m_greetingWorkSeconds = 0;
    int m_watchMilliseconds = 1000;
    // The picture's processor time ends here (seconds of the program's
    // processor-time clock; 0: none).
    double m_pictureCpuLimit = 0;
    // Its processor time at its last answer (negative: none yet).
    double m_usedAtAnswer = -1;
    // Its processor time when the picture was handed to it, or at the last
    // look at its work since.
    double m_usedAtLook = 0;
    bool m_endedByLimit = false;
    bool m_greeted = false;
};
