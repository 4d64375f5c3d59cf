#pragma once
// Answer bodies compressed as a server would send them, for the tests of
// the engine and its callers.

#include <QByteArray>
#include <zlib.h>

namespace testsupport {

// data compressed by zlib: windowBits 15 + 16 gives the gzip wrapper, 15
// the zlib one, -15 bare deflate data. Empty when zlib refuses.
inline QByteArray compressed(const QByteArray& data, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(done ? int(z.total_out) : 0);
    deflateEnd(&z);
    return out;
}

} // namespace testsupport
