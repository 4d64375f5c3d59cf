#pragma once
// Whole reads and writes on a decoding program's input and output: a
// request or an answer moves whole, or the exchange has ended.

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace wholeio {

inline bool readAll(int fd, char* data, std::int64_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(fd, data, size_t(length < (1 << 20) ? length : (1 << 20)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        length -= got;
    }
    return true;
}

inline bool writeAll(int fd, const char* data, std::int64_t length)
{
    while (length > 0) {
        const ssize_t put = ::write(fd, data, size_t(length < (1 << 20) ? length : (1 << 20)));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        length -= put;
    }
    return true;
}

} // namespace wholeio
