#include "db/wavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace wavefile {

constexpr qint64 riffHeaderBytes = 12;
constexpr qint64 chunkHeaderBytes = 8;
// The loader reads a format chunk's header and 16 bytes of fields at once,
// whatever size the chunk states.
constexpr qint64 formatFieldBytes = 16;
// Bytes the loader passes over in one step; it never comes back for the
// rest of a longer step, as all of a file's bytes are there at once.
constexpr qint64 longestSkip = 16384;

enum FormatTag : quint16 { UnknownTag = 0, PcmTag = 1 };

struct ChunkHeader {
    QByteArray id;
    quint32 size = 0;
};

// A walk through a file as the toolkit's loader reads it: a position that
// moves forward only.
class LoaderWalk
{
public:
    LoaderWalk(QFile& file, bool bigEndian)
        : m_file(file), m_size(file.size()), m_bigEndian(bigEndian), m_pos(riffHeaderBytes)
    {
    }

    qint64 left() const { return m_size - m_pos; }

    quint32 read32(const char* bytes) const
    {
        return m_bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
    }
    quint16 read16(const char* bytes) const
    {
        return m_bigEndian ? qFromBigEndian<quint16>(bytes) : qFromLittleEndian<quint16>(bytes);
    }

    // The bytes at the position, without moving on; empty when fewer are left.
    QByteArray peek(qint64 count)
    {
        if (left() < count || !m_file.seek(m_pos))
            return {};
        const QByteArray bytes = m_file.read(count);
        return bytes.size() == count ? bytes : QByteArray();
    }

    bool peekChunk(ChunkHeader* header)
    {
        const QByteArray bytes = peek(chunkHeaderBytes);
        if (bytes.isEmpty())
            return false;
        header->id = bytes.left(4);
        header->size = read32(bytes.constData() + 4);
        return true;
    }

    // Moves on by count bytes, at most one step and not past the end; true
    // when all of them were passed.
    bool skip(qint64 count)
    {
        const qint64 step = std::min({count, longestSkip, left()});
        m_pos += step;
        return step == count;
    }

    // Moves to the chunk with the id, passing over each chunk before it by
    // its stated size (no pad byte); false when the loader would not find it.
    bool findChunk(const char* id)
    {
        ChunkHeader header;
        do {
            if (!peekChunk(&header))
                return false;
            if (header.id == id)
                return true;
            if (!skip(chunkHeaderBytes + qint64(header.size)))
                return false;
        } while (left() > 0);
        return false;
    }

private:
    QFile& m_file;
    const qint64 m_size;
    const bool m_bigEndian;
    qint64 m_pos;
};

struct SampleFormat {
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
};

// The fields the loader takes from the format chunk at the position, which
// it then leaves by the chunk's stated size; false when the loader refuses
// the format or would still wait for bytes.
bool readFormat(LoaderWalk& walk, SampleFormat* format)
{
    ChunkHeader header;
    if (!walk.peekChunk(&header) || walk.left() < chunkHeaderBytes + qint64(header.size))
        return false;
    const QByteArray fields = walk.peek(chunkHeaderBytes + formatFieldBytes);
    // Fewer bytes than the fields: no data chunk can follow.
    if (fields.isEmpty())
        return false;
    walk.skip(fields.size());
    if (header.size > formatFieldBytes)
        walk.skip(header.size - formatFieldBytes);
    const char* bytes = fields.constData() + chunkHeaderBytes;
    const quint16 tag = walk.read16(bytes);
    if (tag != UnknownTag && tag != PcmTag)
        return false;
    format->channels = walk.read16(bytes + 2);
    format->rate = walk.read32(bytes + 4);
    format->bits = walk.read16(bytes + 14);
    return true;
}

bool outputCanSound(const SampleFormat& format)
{
    const bool knownWidth = format.bits == 8 || format.bits == 16 || format.bits == 24
                            || format.bits == 32;
    return knownWidth && format.channels > 0 && format.rate > 0;
}

} // namespace wavefile

bool isPlayableWaveFile(const QString& path)
{
    using namespace wavefile;
    // Not a device or a pipe: opening one may block, reading it may not end.
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riff = file.read(riffHeaderBytes);
    if (riff.size() != riffHeaderBytes || riff.mid(8, 4) != "WAVE")
        return false;
    const bool bigEndian = riff.startsWith("RIFX");
    if (!bigEndian && !riff.startsWith("RIFF"))
        return false;

    LoaderWalk walk(file, bigEndian);
    SampleFormat format;
    if (!walk.findChunk("fmt ") || !readFormat(walk, &format))
        return false;
    ChunkHeader data;
    if (!walk.findChunk("data") || !walk.peekChunk(&data))
        return false;
    walk.skip(chunkHeaderBytes);
    // An empty data chunk loads as silence; samples past the end are
    // waited for.
    return data.size > 0 && walk.left() >= qint64(data.size) && outputCanSound(format);
}
