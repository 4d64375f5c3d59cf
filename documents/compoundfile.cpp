/*
 * Lays out, in memory, a compound file that holds one named stream. A 512-byte header comes first,
 * then the data, one directory sector, the mini FAT, the FAT and any DIFAT sectors, in that order.
 * Streams under 4096 bytes go into the mini stream, which sits in the root entry's sectors and is
 * mapped by the mini FAT. Larger streams chain straight through the FAT. build first sizes each
 * part, then fills the allocation tables with chain, then writes everything into one byte array.
 */
#include "documents/compoundfile.h"

#include <QVector>
#include <QtEndian>

namespace {

constexpr int sectorSize = 512;
constexpr int miniSectorSize = 64;
constexpr int miniStreamCutoff = 4096;
constexpr int entriesPerSector = sectorSize / 4;
constexpr int headerDifatEntries = 109;
constexpr int directoryEntrySize = 128;

constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;

// Rounds up: 1000 bytes in 64-byte pieces take 16 sectors, and 0 bytes take none.
int sectorsFor(qint64 bytes, int size) { return int((bytes + size - 1) / size); }

void put16(QByteArray& data, int at, quint16 value) { qToLittleEndian(value, data.data() + at); }
void put32(QByteArray& data, int at, quint32 value) { qToLittleEndian(value, data.data() + at); }

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry(directoryEntrySize, '\0');
    // Type 0 is an unused entry: all zeros except its three link fields.
    if (type == 0) {
        put32(entry, 68, noStream);
        put32(entry, 72, noStream);
        put32(entry, 76, noStream);
        return entry;
    }
    // At most 31 units leave room for the terminating zero inside the name's 64 bytes. The stored
    // length counts that zero, so "Root Entry" gives 22.
    const QString shortName = name.left(31);
    for (int i = 0; i < shortName.size(); ++i)
        put16(entry, 2 * i, shortName.at(i).unicode());
    put16(entry, 64, quint16((shortName.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black
    put32(entry, 68, noStream);
    put32(entry, 72, noStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

// Marks a run of sectors as one chain.
void chain(QVector<quint32>& fat, int first, int count)
{
    // Each entry points to the next sector and the last one ends the chain. A count of 0 writes
    // nothing, so an empty part takes no entries.
    for (int i = 0; i < count; ++i)
        fat[first + i] = i + 1 < count ? quint32(first + i + 1) : endOfChain;
}

} // namespace

QByteArray CompoundFile::build(const QString& streamName, const QByteArray& stream)
{
    // Small streams live in the mini stream, in 64-byte pieces kept in the
    // root entry's own sectors; readers choose by the stream's size.
    const bool mini = stream.size() < miniStreamCutoff;
    // Example: a 1000-byte stream takes 16 mini sectors, which is 1024 bytes and so 2 data
    // sectors. A mini stream always gets at least one mini FAT sector, even when it is empty.
    const int miniSectors = mini ? sectorsFor(stream.size(), miniSectorSize) : 0;
    const int dataSectors = mini ? sectorsFor(qint64(miniSectors) * miniSectorSize, sectorSize)
                                 : sectorsFor(stream.size(), sectorSize);
    const int miniFatSectors = mini ? std::max(1, sectorsFor(miniSectors, entriesPerSector)) : 0;
    const int directorySectors = 1;

    int fatSectors = 1;
    int difatSectors = 0;
    // The FAT also needs entries for its own sectors and for the DIFAT sectors, so it grows until
    // it covers the total. Example: 100 000 bytes take 196 data sectors. With one FAT sector the
    // total is 198, more than 128 entries; with two it is 199, within 256.
    for (;;) {
        difatSectors = fatSectors > headerDifatEntries
            ? sectorsFor(fatSectors - headerDifatEntries, entriesPerSector - 1)
            : 0;
        const int total = dataSectors + directorySectors + miniFatSectors + fatSectors + difatSectors;
        if (total <= fatSectors * entriesPerSector)
            break;
        ++fatSectors;
    }

    const int firstData = 0;
    const int directory = firstData + dataSectors;
    const int firstMiniFat = directory + directorySectors;
    const int firstFat = firstMiniFat + miniFatSectors;
    const int firstDifat = firstFat + fatSectors;
    const int totalSectors = firstDifat + difatSectors;

    QVector<quint32> fat(fatSectors * entriesPerSector, freeSector);
    chain(fat, firstData, dataSectors);
    chain(fat, directory, directorySectors);
    chain(fat, firstMiniFat, miniFatSectors);
    for (int i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = fatSector;
    for (int i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = difatSector;

    // The header takes the first 512 bytes, so sector n starts at 512 × (n + 1).
    QByteArray file(sectorSize * (1 + totalSectors), '\0');
    const auto sectorOffset = [](int sector) { return sectorSize * (sector + 1); };

    // Header.
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), file.begin());
    put16(file, 24, 0x003E); // minor version
    put16(file, 26, 0x0003); // major version: 512-byte sectors
    put16(file, 28, 0xFFFE); // little-endian
    put16(file, 30, 9);      // sector shift
    put16(file, 32, 6);      // mini sector shift
    put32(file, 44, quint32(fatSectors));
    put32(file, 48, quint32(directory));
    put32(file, 56, miniStreamCutoff);
    // Without a mini stream there is no mini FAT, so the field holds end of chain instead of a
    // sector.
    put32(file, 60, mini ? quint32(firstMiniFat) : endOfChain);
    put32(file, 64, quint32(miniFatSectors));
    put32(file, 68, difatSectors ? quint32(firstDifat) : endOfChain);
    put32(file, 72, quint32(difatSectors));
    // The header's slots list the first 109 FAT sectors; the unused slots are marked free.
    for (int i = 0; i < headerDifatEntries; ++i)
        put32(file, 76 + 4 * i, i < fatSectors ? quint32(firstFat + i) : freeSector);

    // Stream data, or the mini stream holding it.
    std::copy(stream.begin(), stream.end(), file.begin() + sectorOffset(firstData));

    // Directory: the root, the stream, two unused entries.
    QByteArray entries;
    // The root's child 1 is the stream's entry. For a mini stream, the root's first sector and
    // size describe the container of the mini sectors, rounded up to 64 bytes.
    if (mini)
        entries += directoryEntry(QStringLiteral("Root Entry"), 5, 1,
                                  dataSectors ? quint32(firstData) : endOfChain,
                                  quint32(miniSectors * miniSectorSize));
    else
        entries += directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    // A mini stream's start is counted in mini sectors, so it is 0. An empty stream has no start.
    const quint32 streamStart = stream.isEmpty() ? endOfChain : (mini ? 0u : quint32(firstData));
    entries += directoryEntry(streamName, 2, noStream, streamStart, quint32(stream.size()));
    // Four 128-byte entries fill the single directory sector exactly.
    entries += directoryEntry(QString(), 0, noStream, 0, 0);
    entries += directoryEntry(QString(), 0, noStream, 0, 0);
    std::copy(entries.begin(), entries.end(), file.begin() + sectorOffset(directory));

    // Mini FAT: one chain over the stream's mini sectors.
    if (mini) {
        // The whole mini FAT sectors are written; entries past the stream's chain stay free.
        QVector<quint32> miniFat(miniFatSectors * entriesPerSector, freeSector);
        chain(miniFat, 0, miniSectors);
        for (int i = 0; i < miniFat.size(); ++i)
            put32(file, sectorOffset(firstMiniFat) + 4 * i, miniFat[i]);
    }

    // fat holds 128 entries per FAT sector, so it fills those sectors exactly.
    for (int i = 0; i < fat.size(); ++i)
        put32(file, sectorOffset(firstFat) + 4 * i, fat[i]);

    // FAT sectors beyond the header's 109 are listed in DIFAT sectors.
    for (int d = 0; d < difatSectors; ++d) {
        const int at = sectorOffset(firstDifat + d);
        for (int i = 0; i < entriesPerSector - 1; ++i) {
            // Each DIFAT sector lists 127 FAT sectors and uses its last slot to link to the next
            // one. Example: DIFAT sector 0 lists FAT sectors 109 to 235.
            const int fatIndex = headerDifatEntries + d * (entriesPerSector - 1) + i;
            put32(file, at + 4 * i, fatIndex < fatSectors ? quint32(firstFat + fatIndex) : freeSector);
        }
        put32(file, at + 4 * (entriesPerSector - 1),
              d + 1 < difatSectors ? quint32(firstDifat + d + 1) : endOfChain);
    }
    return file;
}
