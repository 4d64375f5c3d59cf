// The sound folder the build puts into the program folder: every file the
// match clock plays in its sound-file mode exists and is a playable WAVE file.

#include "clockfakes.h"
#include "programfolder.h"
#include "testmain.h"

#include "db/endsignals.h"
#include "matchday/ui/olvinclock.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include "testpaths.h"

using matchday::RecordingClockSound;
using matchday::SimulatedClockTime;

namespace {

// Empty when the file is a RIFF/WAVE file with a PCM format chunk and a
// non-empty data chunk inside the file; otherwise what is wrong.
QString waveProblem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return QStringLiteral("no RIFF/WAVE header");
    bool format = false;
    int offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + offset + 4);
        const qint64 end = qint64(offset) + 8 + size;
        if (end > bytes.size())
            return QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
        if (id == "fmt ") {
            if (size < 16)
                return QStringLiteral("format chunk too short");
            const quint16 tag = qFromLittleEndian<quint16>(bytes.constData() + offset + 8);
            const quint16 channels = qFromLittleEndian<quint16>(bytes.constData() + offset + 10);
            const quint32 rate = qFromLittleEndian<quint32>(bytes.constData() + offset + 12);
            if (tag != 1 || channels == 0 || rate == 0)
                return QStringLiteral("not PCM sound");
            format = true;
        } else if (id == "data") {
            if (!format)
                return QStringLiteral("data before the format");
            if (size == 0)
                return QStringLiteral("no sound data");
            // Not silence only.
            const QByteArray samples = bytes.mid(offset + 8, int(size));
            if (samples.count('\0') == samples.size())
                return QStringLiteral("silence only");
            return QString();
        }
        offset = int(end + (size & 1));
    }
    return QStringLiteral("no data chunk");
}

} // namespace

class TestClockSounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program folder is the current folder, as at the program's start.
        QVERIFY(testsupport::copyFolder(testsupport::programDir() + QStringLiteral("/WAVE"),
                                        QStringLiteral("WAVE")));
    }

    // Clocks counting down 61 and 5 minutes with the sound-file tone play
    // every minute value a clock can show (0 to 59) and then the end sound:
    // the minute file 0 without an end sound, the program's end signal with it.
    void everyFileTheClockPlaysIsASound_data()
    {
        QTest::addColumn<bool>("withEndSignal");
        QTest::newRow("minute files and 0") << false;
        QTest::newRow("minute files and the end signal") << true;
    }
    void everyFileTheClockPlaysIsASound()
    {
        QFETCH(bool, withEndSignal);
        QStringList played;
        for (unsigned int minutes : { 61u, 5u }) {
            SimulatedClockTime time;
            RecordingClockSound sound;
            OlvinClock clock(nullptr, true, OlvinClock::FullControls);
            clock.setSoundOn(true);
            clock.setUseWav(true);
            if (withEndSignal) {
                QCOMPARE(endSignalFile(), QDir::currentPath() + QStringLiteral("/WAVE/ENDE.wav"));
                clock.setEndSound(endSignalFile());
                QCOMPARE(clock.endSoundFile(), endSignalFile());
            }
            clock.setCountDown(true);
            clock.setMaxTime(minutes * 60);
            clock.reset();
            clock.start();
            time.advance(qint64(minutes * 60 + 1) * 1000 + 500);
            QVERIFY(!clock.isRunning());
            QVERIFY(!sound.played.isEmpty());
            QCOMPARE(sound.played.last(), withEndSignal ? endSignalFile()
                                                        : QDir::current().filePath(QStringLiteral("WAVE/0.wav")));
            played << sound.played;
        }

        QStringList expected;
        for (int m = 0; m <= 59; ++m)
            expected << QDir::current().filePath(QStringLiteral("WAVE/%1.wav").arg(m));
        if (withEndSignal)
            expected << endSignalFile();
        expected.sort();
        played.removeDuplicates();
        played.sort();
        QCOMPARE(played, expected);
        for (const QString& file : qAsConst(played))
            QVERIFY2(waveProblem(file).isEmpty(), qPrintable(file + QStringLiteral(": ") + waveProblem(file)));
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestClockSounds>(argc, argv);
}

#include "test_clocksounds.moc"
