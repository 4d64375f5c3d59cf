#pragma once
// Sound files for the tests of the end signals and the clock's sounds: a
// short PCM WAVE file the program can play, one cut short, or one laid out
// in a way the toolkit's loader fails on.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

namespace testsupport {

enum class WaveLayout {
    Plain,
    // A three-byte chunk with its pad byte between the format and the data.
    OddChunkBeforeData,
    // A format chunk of 17 bytes with its pad byte.
    OddFormatChunk,
};

// 16 bit mono at 8000 Hz, a tenth of a second of a square tone; cutBytes
// bytes fewer at the end make a file that ends inside its samples.
inline bool writeWave(const QString& path, int cutBytes = 0,
                      WaveLayout layout = WaveLayout::Plain)
{
    auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    auto le16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QByteArray samples;
    for (int i = 0; i < 800; ++i)
        samples += le16(quint16((i / 8) % 2 ? 8000 : -8000));
    QByteArray format = le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
    QByteArray padding;
    QByteArray between;
    if (layout == WaveLayout::OddFormatChunk) {
        format += '\0';
        padding = QByteArray(1, '\0');
    } else if (layout == WaveLayout::OddChunkBeforeData) {
        between = QByteArray("LIST") + le32(3) + "abc" + QByteArray(1, '\0');
    }
    const QByteArray body = QByteArray("WAVE") + "fmt " + le32(quint32(format.size())) + format
                            + padding + between + "data" + le32(quint32(samples.size()))
                            + samples;
    QByteArray wave = QByteArray("RIFF") + le32(quint32(body.size())) + body;
    wave.chop(cutBytes);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size();
}

} // namespace testsupport
