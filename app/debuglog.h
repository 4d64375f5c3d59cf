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
