#pragma once
// Runs the connection report on a thread of its own: its name lookups and
// connections may each take seconds, and the window must keep turning
// meanwhile. The caller waits in an event loop with the user prompt's
// progress window; the user may stop the wait there, and a report slower
// than the limit is not waited for. A report no longer waited for is told
// so (stopRequested), ends on its thread by itself and is dropped; nothing
// waits for it, neither the caller nor the program's end.

#include <QString>
#include <functional>

class DiagnosisRun
{
public:
    // Fills the report (HTML) and returns true when the connection works.
    using Report = std::function<bool(QString& report)>;

    struct Outcome
    {
        bool finished = false;   // false: stopped by the user or the limit
        bool connected = false;
        QString report;
    };

    // Waits for report at most limitMs, with a progress titled title that
    // says text.
    static Outcome run(Report report, const QString& title, const QString& text, int limitMs);
    // Asked by a report on its thread: true once nobody waits for it any
    // more (the user's Cancel, Quit or the limit). It then starts no
    // further check; false outside a report.
    static bool stopRequested();
};
