#pragma once
// What another program does to the program's file while the program holds
// it open: statements through a connection of its own, without waiting
// for a lock (it fails at once while the program holds one). Either from
// within the test's process, or from a process of its own (the program
// tests/support/anotherprogram, which a test using it depends on).

#include "testpaths.h"

#include <QProcess>
#include <QString>

#include <sqlite3.h>

namespace testsupport {

inline bool writtenByAnotherProgram(const QString& path, const char* sql)
{
    sqlite3* handle = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

inline bool writtenByAnotherProcess(const QString& path, const QString& sql)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(programDir() + QStringLiteral("/tests/support/anotherprogram"), {path, sql});
    return writer.waitForFinished(120000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

} // namespace testsupport
