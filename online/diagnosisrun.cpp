#include "online/diagnosisrun.h"

#include "db/userprompt.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace diagnosisrun {

// How often the progress is stepped (and the user's Cancel seen).
const int stepMs = 50;

// Written by the report's thread, read once it says it is done. Shared, so
// that a report no longer waited for still has its place to write to.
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
    auto state = std::make_shared<ReportState>();
    QThread* thread = QThread::create([state, report] {
        diagnosisrun::t_running = state.get();
        QString written;
        const bool connected = report(written);
        state->report = written;
        state->connected = connected;
        state->done = true;
    });
    // Not waited for at the end: the thread goes when its report is done.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const std::unique_ptr<UserPrompt::Progress> progress =
        UserPrompt::current()->beginProgress(title, text);
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, &loop, [&progress, &loop] {
        if (!progress->step(0, 0))
            loop.quit();
    });

    thread->start();
    limit.start(qMax(0, limitMs));
    steps.start(diagnosisrun::stepMs);
    if (!state->done)
        loop.exec();
    // Nobody waits any more: the report starts nothing further.
    state->stop = true;
    if (state->done) {
        outcome.finished = true;
        outcome.connected = state->connected;
        outcome.report = state->report;
    }
    return outcome;
}
