#pragma once
// Several test programs compiled into one executable: each keeps its own
// main (renamed when its file is compiled into a batch), and the first
// argument names the one to run, so every test still runs in a process of
// its own with its own fresh HOME.

#include <cstddef>

namespace testsupport {

struct BatchEntry
{
    const char* name;
    int (*main)(int argc, char** argv);
};

// Runs the entry named by argv[1] with the remaining arguments; the
// program path it passes on ends in the test's name, so the test sees the
// application name it had as a program of its own.
int runBatchEntry(int argc, char** argv, const BatchEntry* entries, std::size_t count);

} // namespace testsupport
