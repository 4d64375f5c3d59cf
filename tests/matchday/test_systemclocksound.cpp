// The clock's real sound output on a computer with sound: a file it cannot
// play is never handed to the sound loader (whose load of a file ending
// inside its header or samples never finishes and then holds the program
// at exit); the beep stands in for it, also when the loader fails on a file
// after it was asked to play it. A playable file is loaded once.

#include "clockfakes.h"
#include "testmain.h"
#include "wavefiles.h"

#include "matchday/ui/olvinclock.h"
#include "matchday/ui/systemclocksound.h"

#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <functional>

Q_DECLARE_METATYPE(testsupport::WaveLayout)

namespace systemclocksoundtest {

// The system output with an audio device, whatever the test machine has;
// beeps are counted instead of sounded.
class SoundWithOutput : public SystemClockSound
{
public:
    void beep() override
    {
        ++beeps;
        if (atBeep)
            atBeep();
    }
    int beeps = 0;
    std::function<void()> atBeep;

protected:
    bool hasOutput() override { return true; }
};

// Hands every file to the sound output, as a check that misses a kind of
// file the output fails on would.
class SoundTrustingEveryFile : public SoundWithOutput
{
protected:
    bool isPlayable(const QString&) override { return true; }
};

// Makes a sound the clocks' sound for its own life.
class InstalledSound
{
public:
    explicit InstalledSound(ClockSound* sound) : m_previous(ClockSound::install(sound)) {}
    ~InstalledSound() { ClockSound::install(m_previous); }
    InstalledSound(const InstalledSound&) = delete;
    InstalledSound& operator=(const InstalledSound&) = delete;

private:
    ClockSound* m_previous;
};

} // namespace systemclocksoundtest

class TestSystemClockSound : public QObject
{
    Q_OBJECT

private slots:
    void unplayableFileBeepsAndLoadsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cut");
        QTest::newRow("short text") << QByteArray("halle-3\n") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("sound cut short") << QByteArray() << 10;
    }

    void unplayableFileBeepsAndLoadsNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, cut);
        const QString file = QDir::current().filePath(QStringLiteral("ende.wav"));
        if (cut) {
            QVERIFY(testsupport::writeWave(file, cut));
        } else {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(out.write(content), qint64(content.size()));
        }
        systemclocksoundtest::SoundWithOutput sound;
        sound.playFile(file);
        sound.playFile(file);
        QCOMPARE(sound.beeps, 2);
        QVERIFY(sound.findChildren<QSoundEffect*>().isEmpty());
    }

    // A file the toolkit's loader fails on, as the end signal of a one-minute
    // period: the end still sounds, as the beep.
    void periodEndWithAFileTheLoaderFailsOnBeeps_data()
    {
        QTest::addColumn<testsupport::WaveLayout>("layout");
        QTest::newRow("odd-sized chunk before the data")
            << testsupport::WaveLayout::OddChunkBeforeData;
        QTest::newRow("odd-sized format chunk") << testsupport::WaveLayout::OddFormatChunk;
    }

    void periodEndWithAFileTheLoaderFailsOnBeeps()
    {
        QFETCH(testsupport::WaveLayout, layout);
        const QString file = QDir::current().filePath(QStringLiteral("periodenende-%1.wav")
                                                          .arg(QTest::currentDataTag()));
        QVERIFY(testsupport::writeWave(file, 0, layout));
        matchday::SimulatedClockTime time;
        systemclocksoundtest::SoundWithOutput sound;
        const systemclocksoundtest::InstalledSound installed(&sound);
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        QStringList beepsShown;
        // The separator blinks: a blank at the half second.
        sound.atBeep = [&] {
            beepsShown << clock.text().replace(QLatin1Char(' '), QLatin1Char(':'));
        };
        clock.setUseWav(true);
        clock.setEndSound(file);
        clock.setCountDown(true);
        clock.setMaxTime(1);
        clock.start();
        time.advance(62 * 1000);
        QVERIFY(!clock.isRunning());
        QTRY_COMPARE(beepsShown, QStringList{QStringLiteral("0:00")});
    }

    // The output fails on a file only while loading it, after it was asked
    // to play it: the beep sounds then, and at once on every later play.
    void fileTheOutputFailsOnLaterBeeps()
    {
        const QString file = QDir::current().filePath(QStringLiteral("kaputt.wav"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(out.write(QByteArray(200, 'x')) == 200);
        out.close();
        systemclocksoundtest::SoundTrustingEveryFile sound;
        sound.playFile(file);
        QTRY_COMPARE(sound.beeps, 1);
        sound.playFile(file);
        QCOMPARE(sound.beeps, 2);
    }

    void playableFileIsLoadedOnce()
    {
        const QString file = QDir::current().filePath(QStringLiteral("gut.wav"));
        QVERIFY(testsupport::writeWave(file));
        systemclocksoundtest::SoundWithOutput sound;
        sound.playFile(file);
        sound.playFile(file);
        QCOMPARE(sound.beeps, 0);
        const QList<QSoundEffect*> effects = sound.findChildren<QSoundEffect*>();
        QCOMPARE(effects.size(), 1);
        QCOMPARE(effects.first()->source(), QUrl::fromLocalFile(file));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestSystemClockSound>(argc, argv); }
#include "test_systemclocksound.moc"
