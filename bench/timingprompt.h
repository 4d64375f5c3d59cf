#pragma once
// A prompt that notes when a progress would show: its first step at or
// after half a second from its beginning, on the caller's clock.

#include "recordingprompt.h"

#include <QElapsedTimer>
#include <memory>

namespace bench {

class TimingPrompt : public testsupport::RecordingPrompt
{
public:
    const QElapsedTimer* clock = nullptr;
    double shownAt = -1;

protected:
    std::unique_ptr<Progress> showProgress(const QString&, const QString&) override
    {
        class Timed : public Progress
        {
        public:
            explicit Timed(TimingPrompt& prompt)
                : m_prompt(prompt)
            {
                m_since.start();
            }
            bool step(int, int) override
            {
                if (m_prompt.shownAt < 0 && m_since.elapsed() >= 500 && m_prompt.clock)
                    m_prompt.shownAt = m_prompt.clock->nsecsElapsed() / 1e6;
                return true;
            }

        private:
            TimingPrompt& m_prompt;
            QElapsedTimer m_since;
        };
        return std::make_unique<Timed>(*this);
    }
};

} // namespace bench
