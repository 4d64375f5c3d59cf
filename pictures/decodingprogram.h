#pragma once
// One running decoding program (see PictureDecoder): started with its
// limits, spoken to through a socket that is its input and output, ended
// by a signal. Every wait ends at a deadline; nothing here judges what the
// program says.

#include <QByteArray>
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
        // The processor time one picture may take.
        int cpuSeconds = 0;
    };

    // Whether the program is built with AddressSanitizer: there the
    // address space cannot be limited (see start).
    static constexpr bool sanitizedBuild()
    {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        return true;
#else
        return false;
#endif
#else
        return false;
#endif
    }

    DecodingProgram() = default;
    ~DecodingProgram() { stop(); }
    DecodingProgram(const DecodingProgram&) = delete;
    DecodingProgram& operator=(const DecodingProgram&) = delete;

    bool running() const { return m_pid > 0; }
    int socket() const { return m_socket; }

    // Starts the program at path; false (logged) when it cannot start.
    bool start(const QString& path, const Limits& limits);
    // Ends it at once, if it runs.
    void stop();
    // The processor time from now on: the time used so far and one
    // picture's. False when the program is gone.
    bool limitProcessorTime(int cpuSeconds);
    // Whole or not at all before the deadline (milliseconds of the
    // monotonic clock, as QDeadlineTimer::current() counts them).
    bool send(const char* data, qint64 length, qint64 deadline);
    bool receive(char* data, qint64 length, qint64 deadline);
    // Why the program gave no answer; it is gone afterwards.
    QByteArray whyEnded(qint64 deadline);

private:
    bool transfer(char* data, qint64 length, qint64 deadline, bool sending);

    pid_t m_pid = -1;
    int m_socket = -1;
    // The processor-time limit last set.
    rlim_t m_cpuLimit = 0;
};
