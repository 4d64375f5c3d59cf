#include "storedunpack.h"

#include <zlib.h>

namespace {

constexpr int chunkBytes = 64 * 1024;

StoredUnpacking refused(const char* why, bool beyond = false)
{
    return {QByteArray(), QByteArray(why), beyond};
}

} // namespace

StoredUnpacking unpackStoredValue(const QByteArray& packed, qint64 maxBytes)
{
    if (packed.size() < 4)
        return refused("stored value damaged");
    const auto* data = reinterpret_cast<const uchar*>(packed.constData());
    const quint32 stated =
        (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8) | quint32(data[3]);
    if (stated == 0)
        return StoredUnpacking();
    if (qint64(stated) > maxBytes)
        return refused("stored value unpacking beyond a picture's bytes", true);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return refused("no memory to unpack the stored value");
    stream.next_in = const_cast<Bytef*>(data + 4);
    stream.avail_in = uInt(packed.size() - 4);
    QByteArray bytes;
    int rc = Z_OK;
    // The value as the program stores it unpacks to its stated length; one
    // that unpacks beyond it is damaged (or made to be), and stops there.
    while (rc == Z_OK) {
        const qint64 room = qMin<qint64>(chunkBytes, qint64(stated) - bytes.size());
        if (room <= 0) {
            // The stated length is reached: the stream must end here.
            char probe = 0;
            stream.next_out = reinterpret_cast<Bytef*>(&probe);
            stream.avail_out = 1;
            rc = inflate(&stream, Z_NO_FLUSH);
            if (rc == Z_STREAM_END && stream.avail_out == 1)
                break;
            inflateEnd(&stream);
            return refused("stored value unpacking beyond its stated length", true);
        }
        const int before = bytes.size();
        bytes.resize(before + int(room));
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + before);
        stream.avail_out = uInt(room);
        rc = inflate(&stream, Z_NO_FLUSH);
        bytes.resize(before + int(room) - int(stream.avail_out));
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // What follows the stream's end is no part of it (the toolkit ignores it).
    if (rc != Z_STREAM_END)
        return refused("stored value damaged");
    return {bytes, QByteArray(), false};
}
