// Which sound files the program plays or stores as a sound: only complete
// PCM WAVE files. Anything else would be handed to a loader that either
// fails or, for a file ending inside its header or samples, never finishes
// and then holds the program's exit.

#include "testmain.h"
#include "testpaths.h"

#include "db/wavefile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace wavefiletest {

QByteArray u32(quint32 value, bool bigEndian = false)
{
    QByteArray bytes(4, '\0');
    if (bigEndian)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u16(quint16 value, bool bigEndian = false)
{
    QByteArray bytes(2, '\0');
    if (bigEndian)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* id, const QByteArray& content, bool bigEndian = false)
{
    QByteArray bytes = QByteArray(id) + u32(quint32(content.size()), bigEndian) + content;
    if (content.size() % 2)
        bytes.append('\0');
    return bytes;
}

QByteArray format(quint16 tag = 1, quint16 channels = 1, quint32 rate = 8000, quint16 bits = 16,
                  bool bigEndian = false)
{
    const quint16 frame = quint16(channels * bits / 8);
    return u16(tag, bigEndian) + u16(channels, bigEndian) + u32(rate, bigEndian)
           + u32(rate * frame, bigEndian) + u16(frame, bigEndian) + u16(bits, bigEndian);
}

QByteArray riff(const QByteArray& chunks, bool bigEndian = false)
{
    return QByteArray(bigEndian ? "RIFX" : "RIFF") + u32(quint32(4 + chunks.size()), bigEndian)
           + "WAVE" + chunks;
}

const QByteArray samples(400, '\x40');

QByteArray wave() { return riff(chunk("fmt ", format()) + chunk("data", samples)); }

} // namespace wavefiletest

class TestWaveFile : public QObject
{
    Q_OBJECT

private slots:
    void playableFiles_data()
    {
        using namespace wavefiletest;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("playable");

        QTest::newRow("16 bit mono") << wave() << true;
        QTest::newRow("8 bit stereo")
            << riff(chunk("fmt ", format(1, 2, 22050, 8)) + chunk("data", samples)) << true;
        QTest::newRow("format chunk with extra bytes")
            << riff(chunk("fmt ", format() + u16(0)) + chunk("data", samples)) << true;
        QTest::newRow("odd-sized chunk before the format")
            << riff(chunk("LIST", "abc") + chunk("fmt ", format()) + chunk("data", samples))
            << true;
        QTest::newRow("big-endian RIFX")
            << riff(chunk("fmt ", format(1, 1, 8000, 16, true), true)
                        + chunk("data", samples, true),
                    true)
            << true;
        QTest::newRow("bytes after the samples") << wave() + "junk" << true;

        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("short text") << QByteArray("halle-3\n") << false;
        QTest::newRow("text of a header's length") << QByteArray(200, 'x') << false;
        QTest::newRow("RIFF header only, 11 bytes") << wave().left(11) << false;
        QTest::newRow("RIFF header only") << wave().left(12) << false;
        QTest::newRow("format chunk cut") << wave().left(30) << false;
        QTest::newRow("data header cut") << wave().left(40) << false;
        QTest::newRow("samples cut") << wave().left(wave().size() - 1) << false;
        QTest::newRow("chunk before the format runs past the end")
            << riff(QByteArray("LIST") + u32(5000) + "abcd") << false;
        QTest::newRow("no data chunk") << riff(chunk("fmt ", format())) << false;
        QTest::newRow("data before the format")
            << riff(chunk("data", samples) + chunk("fmt ", format())) << false;
        QTest::newRow("no samples") << riff(chunk("fmt ", format()) + chunk("data", {})) << false;
        QTest::newRow("short format chunk")
            << riff(chunk("fmt ", format().left(14)) + chunk("data", samples)) << false;
        QTest::newRow("IEEE float") << riff(chunk("fmt ", format(3, 1, 8000, 32))
                                            + chunk("data", samples))
                                    << false;
        QTest::newRow("MP3 in a WAVE file") << riff(chunk("fmt ", format(0x55))
                                                    + chunk("data", samples))
                                            << false;
        QTest::newRow("12 bit samples") << riff(chunk("fmt ", format(1, 1, 8000, 12))
                                                + chunk("data", samples))
                                        << false;
        QTest::newRow("no channels") << riff(chunk("fmt ", format(1, 0)) + chunk("data", samples))
                                     << false;
        QTest::newRow("no sample rate")
            << riff(chunk("fmt ", format(1, 1, 0)) + chunk("data", samples)) << false;
        QTest::newRow("AVI") << QByteArray("RIFF") + u32(100) + "AVI " + QByteArray(100, 'a')
                             << false;
    }

    void playableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, playable);
        const QString path = QDir::current().filePath(QStringLiteral("signal.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        QCOMPARE(isPlayableWaveFile(path), playable);
    }

    void onlyRegularFilesArePlayable()
    {
        QVERIFY(!isPlayableWaveFile(QString()));
        QVERIFY(!isPlayableWaveFile(QDir::current().filePath(QStringLiteral("fehlt.wav"))));
        QVERIFY(QDir().mkpath(QStringLiteral("ordner.wav")));
        QVERIFY(!isPlayableWaveFile(QDir::current().filePath(QStringLiteral("ordner.wav"))));
        // A device would never end (and a pipe would block the opening).
        QVERIFY(!isPlayableWaveFile(QStringLiteral("/dev/zero")));
    }

    // The program's own end signal passes.
    void programEndSignalIsPlayable()
    {
        const QString ende = testsupport::programDir() + QStringLiteral("/WAVE/ENDE.wav");
        QVERIFY2(QFile::exists(ende), qPrintable(ende));
        QVERIFY(isPlayableWaveFile(ende));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestWaveFile>(argc, argv); }
#include "test_wavefile.moc"
