#pragma once
// What another program does to the program's file while the program holds
// it open: statements through a connection of its own, without waiting
// for a lock (it fails at once while the program holds one).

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

} // namespace testsupport
