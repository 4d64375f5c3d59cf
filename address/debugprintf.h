#pragma once
// printf-style trace output to the process's standard output. A desktop
// program started without a console does not show it, so it never reaches
// the user; it is meant for developers running the program from a shell.

// Returns the number of characters written, negative on failure.
int debugPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
