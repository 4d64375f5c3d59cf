#include "address/debugprintf.h"

#include <cstdarg>
#include <cstdio>

int debugPrintf(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const int written = std::vprintf(format, args);
    va_end(args);
    // Flushed at once so the trace keeps its order with other output.
    std::fflush(stdout);
    return written;
}
