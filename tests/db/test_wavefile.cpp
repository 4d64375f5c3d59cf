// Which sound files the program plays or stores as a sound: exactly the
// WAVE files the toolkit's loader reads to their end, with samples the
// output can sound. Anything else would be handed to a loader that either
// fails (and the signal is lost) or never finishes and then holds the
// program's exit.

#include "testmain.h"
#include "testpaths.h"

#include "db/wavefile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSoundEffect>
#include <QUrl>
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

// A chunk of odd size without the pad byte RIFF asks for.
QByteArray unpadded(const char* id, const QByteArray& content)
{
    return QByteArray(id) + u32(quint32(content.size())) + content;
}

// A format chunk of WAVE_FORMAT_EXTENSIBLE whose sub-format is the tag.
QByteArray extensible(quint16 subTag, quint16 bits)
{
    const QByteArray guidTail = QByteArray::fromHex("000000001000800000aa00389b71");
    return format(0xFFFE, 1, 8000, bits) + u16(22) + u16(bits) + u32(0) + u16(subTag) + guidTail;
}

// What the toolkit's loader does with a file.
enum class Loader {
    Reads, // reads it to the end of the stated samples
    Fails, // reports an error
    Waits, // waits for bytes that never come, and so never finishes
};

struct Shape {
    const char* name;
    QByteArray bytes;
    bool playable;
    Loader loader;
};

// Each shape with the verdict of the toolkit's loader (Qt 5.15 on Linux)
// and whether the check lets the file be played.
QList<Shape> shapes()
{
    const QByteArray fmt = chunk("fmt ", format());
    const QByteArray data = chunk("data", samples);
    const QByteArray oneStep(16384 - 8, '\0');
    return {
        {"16 bit mono", wave(), true, Loader::Reads},
        {"8 bit stereo", riff(chunk("fmt ", format(1, 2, 22050, 8)) + data), true, Loader::Reads},
        {"24 bit", riff(chunk("fmt ", format(1, 1, 8000, 24)) + chunk("data", QByteArray(402, 'a'))),
         true, Loader::Reads},
        {"32 bit", riff(chunk("fmt ", format(1, 1, 8000, 32)) + data), true, Loader::Reads},
        {"format tag 0, read as PCM", riff(chunk("fmt ", format(0)) + data), true, Loader::Reads},
        {"format chunk with extra bytes", riff(chunk("fmt ", format() + u16(0)) + data), true,
         Loader::Reads},
        {"odd-sized format chunk without its pad byte",
         riff(unpadded("fmt ", format() + 'x') + data), true, Loader::Reads},
        {"odd-sized chunk before the data without its pad byte",
         riff(fmt + unpadded("LIST", "abc") + data), true, Loader::Reads},
        {"even-sized chunks before the format and the data",
         riff(chunk("LIST", "abcd") + fmt + chunk("fact", u32(400)) + data), true, Loader::Reads},
        {"chunk of one step before the format", riff(chunk("JUNK", oneStep) + fmt + data), true,
         Loader::Reads},
        {"chunk of one step before the data", riff(fmt + chunk("JUNK", oneStep) + data), true,
         Loader::Reads},
        {"format chunk stating no size", riff(QByteArray("fmt ") + u32(0) + format() + data), true,
         Loader::Reads},
        {"second format chunk not read",
         riff(fmt + chunk("fmt ", format(3, 1, 8000, 32)) + data), true, Loader::Reads},
        {"odd number of samples", riff(chunk("fmt ", format(1, 1, 8000, 8)) + chunk("data", "abc")),
         true, Loader::Reads},
        {"samples far longer than one step",
         riff(fmt + chunk("data", QByteArray(100000, '\x40'))), true, Loader::Reads},
        {"big-endian RIFX",
         riff(chunk("fmt ", format(1, 1, 8000, 16, true), true) + chunk("data", samples, true),
              true),
         true, Loader::Reads},
        {"RIFF size past the end", QByteArray("RIFF") + u32(100000) + wave().mid(8), true,
         Loader::Reads},
        {"bytes after the samples", wave() + "junk", true, Loader::Reads},

        // Read by the loader, but nothing to hear.
        {"no samples", riff(fmt + chunk("data", {})), false, Loader::Reads},
        {"12 bit samples", riff(chunk("fmt ", format(1, 1, 8000, 12)) + data), false, Loader::Reads},
        {"no channels", riff(chunk("fmt ", format(1, 0)) + data), false, Loader::Reads},
        {"no sample rate", riff(chunk("fmt ", format(1, 1, 0)) + data), false, Loader::Reads},

        {"odd-sized chunk before the format with its pad byte",
         riff(chunk("LIST", "abc") + fmt + data), false, Loader::Fails},
        {"odd-sized chunk before the data with its pad byte",
         riff(fmt + chunk("LIST", "abc") + data), false, Loader::Fails},
        {"odd-sized format chunk with its pad byte", riff(chunk("fmt ", format() + 'x') + data),
         false, Loader::Fails},
        {"big-endian RIFX, odd-sized chunk with its pad byte",
         riff(chunk("fmt ", format(1, 1, 8000, 16, true), true) + chunk("LIST", "abc", true)
                  + chunk("data", samples, true),
              true),
         false, Loader::Fails},
        {"format chunk longer than one step",
         riff(chunk("fmt ", format() + QByteArray(16386, '\0')) + data), false, Loader::Fails},
        {"short format chunk", riff(chunk("fmt ", format().left(14)) + data), false, Loader::Fails},
        {"IEEE float", riff(chunk("fmt ", format(3, 1, 8000, 32)) + data), false, Loader::Fails},
        {"MP3 in a WAVE file", riff(chunk("fmt ", format(0x55)) + data), false, Loader::Fails},
        {"extensible PCM", riff(chunk("fmt ", extensible(1, 16)) + data), false, Loader::Fails},
        {"extensible float", riff(chunk("fmt ", extensible(3, 32)) + data), false, Loader::Fails},
        {"data before the format", riff(data + fmt), false, Loader::Fails},
        {"no data chunk", riff(fmt), false, Loader::Fails},
        {"data inside a list", riff(fmt + chunk("LIST", QByteArray("INFO") + data)), false,
         Loader::Fails},
        {"chunk before the format runs past the end", riff(QByteArray("LIST") + u32(5000) + "abcd"),
         false, Loader::Fails},
        {"RF64", QByteArray("RF64") + wave().mid(4), false, Loader::Fails},
        {"AVI", QByteArray("RIFF") + u32(100) + "AVI " + QByteArray(100, 'a'), false,
         Loader::Fails},
        {"text of a header's length", QByteArray(200, 'x'), false, Loader::Fails},
        {"RIFF header only", wave().left(12), false, Loader::Fails},

        {"empty", QByteArray(), false, Loader::Waits},
        {"short text", QByteArray("halle-3\n"), false, Loader::Waits},
        {"RIFF header only, 11 bytes", wave().left(11), false, Loader::Waits},
        {"format chunk cut", wave().left(30), false, Loader::Waits},
        {"data header cut", wave().left(40), false, Loader::Waits},
        {"samples cut", wave().left(wave().size() - 1), false, Loader::Waits},
        {"chunk of more than one step before the format",
         riff(chunk("JUNK", oneStep + "ab") + fmt + data), false, Loader::Waits},
        {"chunk of more than one step before the data",
         riff(fmt + chunk("JUNK", QByteArray(40000, '\0')) + data), false, Loader::Waits},
    };
}

QString writeShape(const QByteArray& bytes, const QString& name)
{
    const QString path = QDir::current().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace wavefiletest

class TestWaveFile : public QObject
{
    Q_OBJECT

private slots:
    void playableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("playable");
        for (const wavefiletest::Shape& shape : wavefiletest::shapes())
            QTest::newRow(shape.name) << shape.bytes << shape.playable;
    }

    void playableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, playable);
        const QString path = wavefiletest::writeShape(bytes, QStringLiteral("signal.wav"));
        QVERIFY(!path.isEmpty());
        QCOMPARE(isPlayableWaveFile(path), playable);
    }

    // The loader itself fails on each file the table says it fails on, and
    // the check refuses them all. (A file the loader waits on is never
    // handed to it: the wait would hold the test at its end.)
    void loaderFailsWhereTheCheckSays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const wavefiletest::Shape& shape : wavefiletest::shapes()) {
            if (shape.loader == wavefiletest::Loader::Fails)
                QTest::newRow(shape.name) << shape.bytes;
        }
    }

    void loaderFailsWhereTheCheckSays()
    {
        QFETCH(QByteArray, bytes);
        // A name of its own per file: the loader keeps what it loaded.
        static int serial = 0;
        const QString path =
            wavefiletest::writeShape(bytes, QStringLiteral("refused-%1.wav").arg(++serial));
        QVERIFY(!path.isEmpty());
        QVERIFY(!isPlayableWaveFile(path));
        QSoundEffect effect;
        effect.setSource(QUrl::fromLocalFile(path));
        QTRY_COMPARE(effect.status(), QSoundEffect::Error);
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
