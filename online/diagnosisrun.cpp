#include "online/diagnosisrun.h"

#include "db/userprompt.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace diagnosisrun {

// How often the progress is stepped (and the user's Cancel seen).
const int stepMs = 50;

// Written by the report's thread, read once it says it is done.
struct ReportState
{
    std::atomic<bool> done{ false };
    std::atomic<bool> stop{ false };
    bool connected = false;
    QString report;
};

// The state of the report running on this thread; null elsewhere.
thread_local const ReportState* t_running = nullptr;

} // namespace diagnosisrun

using diagnosisrun::ReportState;

bool DiagnosisRun::stopRequested()
{
    return diagnosisrun::t_running && diagnosisrun::t_running->stop;
}

DiagnosisRun::Outcome DiagnosisRun::run(Report report, const QString& title, const QString& text,
                                        int limitMs)
{
    Outcome outcome;
    if (!report)
        return outcome;
    ReportState state;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const std::unique_ptr<UserPrompt::Progress> progress =
        UserPrompt::current()->beginProgress(title, text);
    QTimer steps;
    bool cancelled = false;
    QObject::connect(&steps, &QTimer::timeout, &loop, [&progress, &loop, &cancelled] {
        if (!progress->step(0, 0)) {
            cancelled = true;
            loop.quit();
        }
    });

    // Joined, not only waited for: the toolkit's own end of the thread
    // (its data of the thread) is over, too, when the run returns.
    std::thread thread;
    try {
        thread = std::thread([&state, &loop, report] {
            diagnosisrun::t_running = &state;
            // Gives the thread the toolkit's event dispatcher, which the
            // timers of the report's objects need (they never fire here).
            const QEventLoop dispatcher;
            QString written;
            const bool connected = report(written);
            state.report = written;
            state.connected = connected;
            state.done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: no report.
        return outcome;
    }
    limit.start(qMax(0, limitMs));
    steps.start(diagnosisrun::stepMs);
    if (!state.done)
        loop.exec();
    // A report that ends only now was stopped all the same: it is dropped.
    const bool finished = state.done;
    // Nobody waits any more: the report starts nothing further and ends
    // within a step of its waits. Its thread, which runs the toolkit's
    // code, must not outlive the run: a Quit returns from here to the end
    // of the program, which tears the toolkit down.
    state.stop = true;
    thread.join();
    outcome.cancelled = !finished && cancelled;
    if (finished) {
        outcome.finished = true;
        outcome.connected = state.connected;
        outcome.report = state.report;
    }
    return outcome;
}
