#include "db/wavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace wavefile {

constexpr qint64 riffHeaderBytes = 12;
constexpr qint64 chunkHeaderBytes = 8;
constexpr quint32 minimumFormatBytes = 16;
constexpr quint16 pcmFormat = 1;

struct ChunkHeader {
    QByteArray id;
    quint32 size = 0;
};

quint32 read32(const char* bytes, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
}

quint16 read16(const char* bytes, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint16>(bytes) : qFromLittleEndian<quint16>(bytes);
}

bool readChunkHeader(QFile& file, bool bigEndian, ChunkHeader* header)
{
    const QByteArray bytes = file.read(chunkHeaderBytes);
    if (bytes.size() != chunkHeaderBytes)
        return false;
    header->id = bytes.left(4);
    header->size = read32(bytes.constData() + 4, bigEndian);
    return true;
}

bool formatIsPlayable(const QByteArray& format, bool bigEndian)
{
    if (format.size() < int(minimumFormatBytes))
        return false;
    const char* bytes = format.constData();
    const quint16 tag = read16(bytes, bigEndian);
    const quint16 channels = read16(bytes + 2, bigEndian);
    const quint32 rate = read32(bytes + 4, bigEndian);
    const quint16 bits = read16(bytes + 14, bigEndian);
    const bool knownWidth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return tag == pcmFormat && channels > 0 && rate > 0 && knownWidth;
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
    const qint64 fileSize = file.size();
    const QByteArray riff = file.read(riffHeaderBytes);
    if (riff.size() != riffHeaderBytes || riff.mid(8, 4) != "WAVE")
        return false;
    const bool bigEndian = riff.startsWith("RIFX");
    if (!bigEndian && !riff.startsWith("RIFF"))
        return false;

    // The loader looks for the format first and then for the data; every
    // chunk it passes on the way must lie inside the file.
    bool formatSeen = false;
    ChunkHeader chunk;
    while (readChunkHeader(file, bigEndian, &chunk)) {
        const qint64 start = file.pos();
        if (start + qint64(chunk.size) > fileSize)
            return false;
        if (chunk.id == "fmt " && !formatSeen) {
            if (chunk.size < minimumFormatBytes)
                return false;
            if (!formatIsPlayable(file.read(minimumFormatBytes), bigEndian))
                return false;
            formatSeen = true;
        } else if (chunk.id == "data") {
            return formatSeen && chunk.size > 0;
        }
        // RIFF pads chunks of odd size to an even length.
        if (!file.seek(start + qint64(chunk.size) + (chunk.size & 1)))
            return false;
    }
    return false;
}
