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
    // The offscreen platform's own remarks say nothing about the figures.
    if (message.startsWith(QLatin1String("This plugin does not support"))
        || message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

inline void installQuietLog()
{
    qInstallMessageHandler(quietHandler);
}

} // namespace testsupport
