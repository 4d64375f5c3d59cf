#pragma once
// A close request to the main window while work waits (a read, an upload, a
// check) is the work's Cancel: the work tells its end in one message box
// while the window is still open, and the window closes afterwards. Several
// tests drive exactly that; these two pieces keep the driving the same in
// each, and each test keeps its own checks of what they record.

#include "dialoganswerer.h"
#include "quitkeys.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

// Takes the next dialog from the answerer: it must be a message box. Records
// its text ("title|text" where asked) and whether the window was still
// visible when it showed, and answers it with Ok.
class ShownEndNotice
{
public:
    enum Form { Text, TitleAndText };

    ShownEndNotice(DialogAnswerer& answerer, QWidget* window, Form form = Text)
        : m_window(window)
    {
        answerer.handleNext([this, form](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY2(box, qPrintable(describeDialog(w)));
            m_shown << (form == TitleAndText ? box->windowTitle() + QLatin1Char('|') + box->text() : box->text());
            m_withTheWindow = m_window && m_window->isVisible();
            box->done(QMessageBox::Ok);
        });
    }
    ShownEndNotice(const ShownEndNotice&) = delete;
    ShownEndNotice& operator=(const ShownEndNotice&) = delete;

    const QStringList& shown() const { return m_shown; }
    // Whether the window was still open when the box showed.
    bool withTheWindow() const { return m_withTheWindow; }

private:
    QPointer<QWidget> m_window;
    QStringList m_shown;
    bool m_withTheWindow = false;
};

// Closes the window once, at the first turn of the event loop (every 10 ms,
// from now on) at which the condition holds - the test's sign that the work
// waits; by Quit's keys with CloseHand::QuitKeys (the window holds Quit).
class CloseOnceWaiting
{
public:
    CloseOnceWaiting(QWidget* window, std::function<bool()> waiting, CloseHand hand = CloseHand::CloseRequest)
        : m_window(window)
        , m_waiting(std::move(waiting))
    {
        m_hands.setInterval(10);
        QObject::connect(&m_hands, &QTimer::timeout, &m_hands, [this, hand] {
            if (m_closed || !m_window || !m_waiting())
                return;
            m_closed = true;
            m_hands.stop();
            closeBy(m_window, hand);
        });
        m_hands.start();
    }
    CloseOnceWaiting(const CloseOnceWaiting&) = delete;
    CloseOnceWaiting& operator=(const CloseOnceWaiting&) = delete;

    bool closed() const { return m_closed; }

private:
    QPointer<QWidget> m_window;
    std::function<bool()> m_waiting;
    QTimer m_hands;
    bool m_closed = false;
};

} // namespace testsupport
