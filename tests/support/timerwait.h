#pragma once
// Returns when the timers started before with this delay have fired: a
// timer started now with the same delay fires after them, however slowly
// the machine runs.

#include <QObject>
#include <QTest>
#include <QTimer>

namespace testsupport {

inline void waitForTimersOf(int delay)
{
    QObject context;
    bool due = false;
    QTimer::singleShot(delay, &context, [&due] { due = true; });
    QTRY_VERIFY(due);
}

} // namespace testsupport
