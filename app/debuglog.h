#pragma once
// The debug log: every message of one run, with time and type, in
// <temp>/<program>.log, emptied at each start. When other users may write to
// the temporary folder the name carries the user id: <program>-<uid>.log.

#include <QString>
#include <QtGlobal>

void installDebugLog();
// Stops logging into the file and closes it; called before the process-wide
// file goes away so late messages never reach a destroyed object.
void uninstallDebugLog();
void debugMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
QString debugLogPath();
// Milliseconds after which a buffered debug message is flushed.
constexpr int debugLogFlushInterval = 1000;
// The most the log file holds, in bytes. A line that would take it past
// this empties it first and is written after a line saying so: a run of
// days in the hall keeps its latest messages and never fills a small
// temporary folder (it may be in memory).
constexpr qint64 debugLogSizeLimit = 16 * 1024 * 1024;
// Tests set a smaller limit; 0 restores debugLogSizeLimit.
void setDebugLogSizeLimitForTests(qint64 bytes);
