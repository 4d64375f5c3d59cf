#pragma once
// What is known of a downloaded installer after one read of the file: its
// size, the update server's 32-bit checksum and the SHA-256 of the same
// bytes. The SHA-256 lets the program recognise, right before it starts the
// installer, that the file is still exactly the one it checked.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class InstallerDigest
{
public:
    // The checksum the update server publishes beside each installer: the
    // reflected polynomial 0xEDB88320 worked bit by bit, least significant
    // bit first, but with initial register 0 and no final inversion. So it
    // is not the common CRC-32: "123456789" gives 0x2DFD2D88, not
    // 0xCBF43926. crc continues an earlier call's result.
    static quint32 crc(const QByteArray& data, quint32 crc = 0);

    // Reads path in blocks; a file that cannot be opened or read through to
    // its end gives an invalid digest.
    static InstallerDigest ofFile(const QString& path);

    bool isValid() const { return m_valid; }
    qint64 size() const { return m_size; }
    quint32 crc() const { return m_crc; }
    const QByteArray& sha256() const { return m_sha256; }

private:
    bool m_valid = false;
    qint64 m_size = -1;
    quint32 m_crc = 0;
    QByteArray m_sha256;
};
