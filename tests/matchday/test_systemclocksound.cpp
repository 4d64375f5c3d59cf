// The clock's real sound output on a computer with sound: a file it cannot
// play is never handed to the sound loader (whose load of a file ending
// inside its header or samples never finishes and then holds the program
// at exit); the beep stands in for it. A playable file is loaded once.

#include "testmain.h"
#include "wavefiles.h"

#include "matchday/ui/systemclocksound.h"

#include <QDir>
#include <QFile>
#include <QSoundEffect>

namespace systemclocksoundtest {

// The system output with an audio device, whatever the test machine has;
// beeps are counted instead of sounded.
class SoundWithOutput : public SystemClockSound
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;

protected:
    bool hasOutput() override { return true; }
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
