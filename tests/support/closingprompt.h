#pragma once
// The program's own prompt (message boxes, and the progress window that
// holds the user's input while a work runs) with a hand that closes a
// window during a work: at the first step of the progress named, the
// window is asked to close through the turn of the event loop that this
// step makes, as a click on its close button would be delivered (or Quit's
// keys are pressed where the keyboard is, the window holding Quit). Each
// notice is recorded with whether that window was still shown when it
// came, so that a test sees the work's word come before the window goes.
// It installs itself for its lifetime and puts the prompt before it back.

#include "quitkeys.h"

#include "db/ui/messageboxprompt.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>

namespace testsupport {

class ClosingPrompt : public MessageBoxPrompt
{
public:
    ClosingPrompt() : m_previous(UserPrompt::install(this)) {}
    ~ClosingPrompt() override { UserPrompt::install(m_previous); }
    ClosingPrompt(const ClosingPrompt&) = delete;
    ClosingPrompt& operator=(const ClosingPrompt&) = delete;

    // window is asked to close once, at the first step of the first
    // progress titled title (of any progress for an empty title); by Quit's
    // keys with CloseHand::QuitKeys.
    void closeDuring(QWidget* window, const QString& title = QString(), CloseHand hand = CloseHand::CloseRequest)
    {
        m_window = window;
        m_title = title;
        m_hand = hand;
        m_asked = false;
        m_closing = true;
    }
    // Only the notices are recorded against window: the test closes it
    // itself, if at all.
    void watch(QWidget* window)
    {
        m_window = window;
        m_closing = false;
    }
    bool closeAsked() const { return m_asked; }

    // "title|text" of each progress begun, in order.
    const QStringList& progressSeen() const { return m_progress; }
    // "title|text" of each notice, in order, and whether the window named
    // in closeDuring or watch was shown as it came.
    const QStringList& told() const { return m_told; }
    const QList<bool>& toldWhileShown() const { return m_toldWhileShown; }

protected:
    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override
    {
        m_progress << title + QLatin1Char('|') + text;
        std::unique_ptr<Progress> shown = MessageBoxPrompt::showProgress(title, text);
        if (!m_closing || m_asked || !m_window || (!m_title.isEmpty() && title != m_title))
            return shown;
        return std::make_unique<Closing>(*this, std::move(shown));
    }

    void showNotice(Level level, const QString& title, const QString& text, Qt::TextFormat format) override
    {
        m_told << title + QLatin1Char('|') + text;
        m_toldWhileShown << (m_window && m_window->isVisible());
        MessageBoxPrompt::showNotice(level, title, text, format);
    }

private:
    class Closing : public Progress
    {
    public:
        Closing(ClosingPrompt& prompt, std::unique_ptr<Progress> shown)
            : m_prompt(prompt)
            , m_shown(std::move(shown))
        {
        }

        bool step(int done, int total) override
        {
            if (!m_prompt.m_asked && m_prompt.m_window) {
                m_prompt.m_asked = true;
                const QPointer<QWidget> window = m_prompt.m_window;
                const CloseHand hand = m_prompt.m_hand;
                // Posted: the step's own turn of the loop delivers it (the
                // window's first step always turns it).
                QMetaObject::invokeMethod(
                    window.data(),
                    [window, hand] {
                        if (window)
                            closeBy(window, hand);
                    },
                    Qt::QueuedConnection);
            }
            return m_shown->step(done, total);
        }

    private:
        ClosingPrompt& m_prompt;
        std::unique_ptr<Progress> m_shown;
    };

    UserPrompt* m_previous;
    QPointer<QWidget> m_window;
    QString m_title;
    CloseHand m_hand = CloseHand::CloseRequest;
    bool m_asked = false;
    bool m_closing = false;
    QStringList m_progress;
    QStringList m_told;
    QList<bool> m_toldWhileShown;
};

} // namespace testsupport
