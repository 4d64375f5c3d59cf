/*
 * Runs the test whose entry name equals argv[1] exactly; an unknown or missing name prints the
 * usage with every entry's name and returns 2, and the chosen main gets the arguments after the
 * name under a program path ending in that name.
 */
#include "testbatch.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

int runBatchEntry(int argc, char** argv, const BatchEntry* entries, std::size_t count)
{
    const BatchEntry* chosen = nullptr;
    if (argc >= 2) {
        for (std::size_t i = 0; i < count; ++i) {
            if (std::strcmp(entries[i].name, argv[1]) == 0)
                chosen = &entries[i];
        }
    }
    if (!chosen) {
        std::fprintf(stderr, "usage: %s TEST [test arguments]\ntests:", argc > 0 ? argv[0] : "tests");
        for (std::size_t i = 0; i < count; ++i)
            std::fprintf(stderr, " %s", entries[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::string program = argv[0];
    const std::size_t slash = program.rfind('/');
    // For example "/build/tests/x/tests_x_data" becomes "/build/tests/x/test_alpha", while a bare
    // "tests_x_data" gives just "test_alpha".
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + chosen->name;
    std::vector<char*> arguments;
    arguments.push_back(&program[0]);
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    return chosen->main(argc - 1, arguments.data());
}

} // namespace testsupport
