// Another program that writes to a file the tested program holds open:
// runs the statements of its second argument on the file of its first,
// without waiting for a lock. Exits with 0 when they ran.

#include <sqlite3.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    sqlite3* handle = nullptr;
    const bool ok = sqlite3_open_v2(argv[1], &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(handle, argv[2], nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok ? 0 : 1;
}
