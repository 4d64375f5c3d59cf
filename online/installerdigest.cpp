/*
 * Computes an installer's size, checksum and SHA-256 in one pass over the file.
 */
#include "online/installerdigest.h"

#include <QCryptographicHash>
#include <QFile>

quint32 InstallerDigest::crc(const QByteArray& data, quint32 crc)
{
    for (const char byte : data) {
        // With start value 0 and no final inversion, one block's result is the start value for the
        // next, which lets ofFile chain 1024-byte blocks.
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

InstallerDigest InstallerDigest::ofFile(const QString& path)
{
    InstallerDigest digest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return digest;
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    quint32 crc = 0;
    qint64 size = 0;
    while (true) {
        const QByteArray block = file.read(1024);
        if (block.isEmpty())
            break;
        crc = InstallerDigest::crc(block, crc);
        sha256.addData(block);
        size += block.size();
    }
    // An empty read means end or error; only reaching the end with every byte counted makes the
    // digest valid, otherwise size stays -1.
    if (!file.atEnd() || size != file.size())
        return digest;
    digest.m_valid = true;
    digest.m_size = size;
    digest.m_crc = crc;
    digest.m_sha256 = sha256.result();
    return digest;
}
