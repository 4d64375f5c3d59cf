#pragma once
// A flag one thread raises and a helper thread waits for: the helper wakes
// the moment it is raised, not at the next turn of a sleep.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class StopSignal
{
public:
    void raise()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_raised = true;
        }
        m_changed.notify_all();
    }
    bool raised() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_raised;
    }
    // True once raised; false when ms passed first (a helper's pace or the
    // limit after which it steps in).
    bool waitFor(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_raised; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

} // namespace testsupport
