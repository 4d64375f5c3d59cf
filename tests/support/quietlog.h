#pragma once
// For benchmarks: the data paths write a debug line per statement or ranking
// entry; a benchmark measures the work, not the log, so only warnings and
// worse are shown.

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace testsupport {

inline void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

inline void installQuietLog()
{
    qInstallMessageHandler(quietHandler);
}

} // namespace testsupport
