#pragma once
// Runs the connection report on a thread of its own: its name lookups and
// connections may each take seconds, and the window must keep turning
// meanwhile. The caller waits in an event loop with the user prompt's
// progress window; the user may stop the wait there (also by quitting the
// program), and a report slower than the limit is not waited for. A report
// no longer waited for is told so (stopRequested) and dropped. Its thread
// still ends within the run: a report looks at stopRequested in every wait
// of its own (every few hundredths of a second) and then only writes what
// it has, so the run ends at once, and no thread of the report, which
// writes the toolkit's strings, is left to run while the program ends. What
// a report leaves behind to end by itself (a name lookup that hangs) runs
// nothing of the toolkit (see NetProbe).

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
        bool cancelled = false;  // stopped by the user's Cancel (or a close request)
        bool connected = false;
        QString report;
    };

    // Waits for report at most limitMs, with a progress titled title that
    // says text.
    static Outcome run(Report report, const QString& title, const QString& text, int limitMs);
    // Asked by a report on its thread: true once nobody waits for it any
    // more (the user's Cancel, Quit or the limit). It then starts no
    // further check and ends soon: the run waits for its end. False
    // outside a report.
    static bool stopRequested();
};
