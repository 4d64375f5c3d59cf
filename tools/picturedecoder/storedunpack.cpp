/*
 * Unpacks a stored picture value, four bytes of stated length (most significant first) and then a
 * zlib stream, into a string kept by the caller. The string grows as inflate fills it, so a false
 * length costs only what the stream really yields. requestedPicture chooses by packing: as given
 * passes sent through, while stored text first has its Base64 undone into rooms.packed. Both
 * stored forms then unpack into rooms.unpacked, and every refusal leaves the bytes empty.
 */
#include "storedunpack.h"

#include "pictures/base64undoing.h"

#include <zlib.h>

namespace {

// Each inflate call gets at most this much new room.
constexpr std::int64_t chunkBytes = 64 * 1024;

StoredUnpacking refused(const char* why, bool beyond = false)
{
    return {std::string(why), beyond};
}

} // namespace

StoredUnpacking unpackStoredValue(std::string_view packed, std::int64_t maxBytes, std::string& bytes)
{
    bytes.clear();
    if (packed.size() < 4)
        return refused("stored value damaged");
    const auto* data = reinterpret_cast<const unsigned char*>(packed.data());
    // For example, the bytes 00 00 01 00 state 256.
    const std::uint32_t stated = (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16)
        | (std::uint32_t(data[2]) << 8) | std::uint32_t(data[3]);
    // A stated length of 0 stands for no picture: no bytes and no refusal.
    if (stated == 0)
        return StoredUnpacking();
    if (std::int64_t(stated) > maxBytes)
        return refused("stored value unpacking beyond a picture's bytes", true);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return refused("no memory to unpack the stored value");
    stream.next_in = const_cast<Bytef*>(data + 4);
    stream.avail_in = uInt(packed.size() - 4);
    int rc = Z_OK;
    // The value as the program stores it unpacks to its stated length; one
    // that unpacks beyond it is damaged (or made to be), and stops there.
    while (rc == Z_OK) {
        const std::int64_t left = std::int64_t(stated) - std::int64_t(bytes.size());
        // For example, a stated 100,000 gives 65,536 of room, then 34,464, then 0, which leads to
        // the probe.
        const std::int64_t room = left < chunkBytes ? left : chunkBytes;
        if (room <= 0) {
            // The stated length is reached: the stream must end here.
            char probe = 0;
            stream.next_out = reinterpret_cast<Bytef*>(&probe);
            stream.avail_out = 1;
            rc = inflate(&stream, Z_NO_FLUSH);
            if (rc == Z_STREAM_END && stream.avail_out == 1)
                break;
            inflateEnd(&stream);
            bytes.clear();
            return refused("stored value unpacking beyond its stated length", true);
        }
        const size_t before = bytes.size();
        bytes.resize(before + size_t(room));
        stream.next_out = reinterpret_cast<Bytef*>(&bytes[before]);
        stream.avail_out = uInt(room);
        rc = inflate(&stream, Z_NO_FLUSH);
        // The string is cut back to what inflate wrote.
        bytes.resize(before + size_t(room) - stream.avail_out);
        // The input is used up before the end: the check below refuses it.
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // What follows the stream's end is no part of it (the toolkit ignores it).
    if (rc != Z_STREAM_END) {
        bytes.clear();
        return refused("stored value damaged");
    }
    return StoredUnpacking();
}

void undoBase64(std::string_view text, std::string& bytes)
{
    // Four characters give at most three bytes; for example, 10 characters get room for 9.
    bytes.resize(text.size() / 4 * 3 + 3);
    Base64Undoing undoing;
    bytes.resize(undoing.undo(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                              reinterpret_cast<unsigned char*>(&bytes[0])));
}

StoredUnpacking requestedPicture(decodingexchange::Packing packing, std::string_view sent, std::int64_t maxBytes,
                                 StoredRooms& rooms, std::string_view& picture)
{
    using decodingexchange::Packing;
    picture = sent;
    if (packing == Packing::AsGiven)
        return StoredUnpacking();
    std::string_view packed = sent;
    if (packing == Packing::StoredText) {
        undoBase64(sent, rooms.packed);
        packed = rooms.packed;
        // A text of no value stands for no picture, as its stated length 0
        // does.
        if (packed.empty()) {
            picture = std::string_view();
            return StoredUnpacking();
        }
    }
    StoredUnpacking unpacking = unpackStoredValue(packed, maxBytes, rooms.unpacked);
    picture = unpacking.refusal.empty() ? std::string_view(rooms.unpacked) : std::string_view();
    return unpacking;
}
