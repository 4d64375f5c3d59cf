#pragma once
// A limit on the size of every file the process writes, for its lifetime
// or until lifted: a write beyond it fails as on a full disk.

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit
{
public:
    FileSizeLimit() { ::getrlimit(RLIMIT_FSIZE, &m_before); }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set(rlim_t bytes)
    {
        // A write beyond the limit fails instead of ending the process.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        m_set = true;
        const rlimit limited{bytes, m_before.rlim_max};
        return ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    void lift()
    {
        if (!m_set)
            return;
        m_set = false;
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace testsupport
