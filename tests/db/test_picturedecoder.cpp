// Pictures are decoded in a program of their own, under limits the system
// enforces: a decoding program that crashes, works or waits without end,
// asks for gigabytes or answers out of order costs one picture, which is
// refused with its log line and remembered; the program goes on and the
// next picture gets a fresh decoding program.

#include <QtTest>

#include "childprocesses.h"
#include "machinewait.h"
#include "craftedpictures.h"
#include "picturebombs.h"
#include "logcapture.h"
#include "recordingprompt.h"
#include "sanitizedbuild.h"
#include "testmain.h"
#include "testpaths.h"

#include "pictures/decodingprogram.h"
#include "db/userprompt.h"
#include "tools/picturedecoder/sandbox.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "pictures/picturedecoder.h"
#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"
#include "db/textformat.h"

#include <QColorSpace>
#include <QImageReader>
#include <QRandomGenerator>

#include <atomic>
#include <thread>

class TestPictureDecoder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void misbehavingProgramCostsOnePicture_data();
    void misbehavingProgramCostsOnePicture();
    void missingProgramRefusesAndRecovers();
    void realProgramIsKeptForTheRun();
    void batchReadsEachAsAlone();
    void misbehavingProgramInABatchCostsItsPicture();
    void processorTimeRenewedPerPicture();
    void processorTimeBoundedWhileNoPictureIsOut();
    void workBetweenPicturesBounded_data();
    void workBetweenPicturesBounded();
    void threadsBoundedByTheFilter();
    void endedFromOutsideIsTriedOnceMore();
    void warningsFloodingGoToTheLogBounded();
    void warningWithoutLineEndBounded();
    void missingProgramSaidOnce();
    void decodingProgramCannotOpenFilesOrConnections_data();
    void decodingProgramCannotOpenFilesOrConnections();
    void realProgramsRunUnderTheirFilter();
    void programWithoutItsFilterGetsNoPicture_data();
    void programWithoutItsFilterGetsNoPicture();
    void slowFirstStartIsTriedAgain();
    void greetingWithinItsTimeIsNoLateStart_data();
    void greetingWithinItsTimeIsNoLateStart();
    void lateStartsCountOverTheRun();
    void hangingProgramIsGivenUp_data();
    void hangingProgramIsGivenUp();
    void slowProgramOnABusyMachineIsNotHanging();
    void slowPastItsTimeIsNotReadThisTime();
    void slowPictureHasThreePeriods_data();
    void slowPictureHasThreePeriods();
    void heldBackPastItsPeriodsIsNotReadThisTime_data();
    void heldBackPastItsPeriodsIsNotReadThisTime();
    void everydayPicturesNeedNoToolkitProgram_data();
    void everydayPicturesNeedNoToolkitProgram();
    void otherPicturesGoToTheToolkitProgram_data();
    void otherPicturesGoToTheToolkitProgram();
    void missingToolkitProgramSaidOnce();
    void toolkitProgramHandingOnIsOutOfOrder();
    void toolkitProgramKeepsTheRules();
    void damagedPictureCarriesNoneOfTheOneBefore();
    void pictureIsDecodedOncePerRun();
    void digestDecidesBetweenPicturesSharingTheirEnds();
    void storedValueIsUnpackedByTheDecodingProgram_data();
    void storedValueIsUnpackedByTheDecodingProgram();
    void storedTextIsUndoneAsTheToolkitUndoesIt_data();
    void storedTextIsUndoneAsTheToolkitUndoesIt();
    void storedTextBoundedByItsLength();

private:
    QString m_realProgram;
};

namespace test_picturedecoder {

const char* const what = "test picture";

QString faultyProgram()
{
    return testsupport::siblingProgram(QStringLiteral("faultydecoder"));
}

QByteArray ordinaryPng()
{
    return craftedpictures::filledPng(QSize(24, 16), 0xff1478dcu);
}


QImage photo()
{
    QImage image(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 7, (x * y) & 0xff));
    return image;
}

QString missingToolkitProgram()
{
    return testsupport::homePath() + QStringLiteral("/no-such-toolkit-decoder");
}

// A thread joined when the test leaves, also at a failed check.
class JoinedThread
{
public:
    explicit JoinedThread(std::thread& thread) : m_thread(thread) {}
    ~JoinedThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;

private:
    std::thread& m_thread;
};

// The faulty decoding program under another name (its name tells it how
// to misbehave), next to the tests' files.
QString faultyProgramNamed(const QString& name)
{
    const QString program = testsupport::homePath() + QLatin1Char('/') + name;
    QFile::remove(program);
    return QFile::link(faultyProgram(), program) ? program : QString();
}

// The process id a stand-in tells in its picture's pixel (0, 0).
qint64 toldProcess(const QImage& told)
{
    const QRgb pixel = told.pixel(0, 0);
    return (qint64(qRed(pixel)) << 16) | (qGreen(pixel) << 8) | qBlue(pixel);
}

// The process's processor-time limits as the system holds them (soft,
// hard; -1 for none), from the line "Max cpu time" of its limits.
QPair<qint64, qint64> processorTimeLimits(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {-2, -2};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Max cpu time")) {
            const QList<QByteArray> fields = line.mid(12).simplified().split(' ');
            const auto value = [](const QByteArray& field) {
                return field == "unlimited" ? qint64(-1) : field.toLongLong();
            };
            return {value(fields.value(0)), value(fields.value(1))};
        }
    return {-2, -2};
}

// The calling thread without the right to raise a hard limit, as any
// ordinary user's program is, while it lives (the tests may run with it).
class WithoutRaisingHardLimits
{
public:
    WithoutRaisingHardLimits()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_read = ::syscall(SYS_capget, &m_header, m_held) == 0;
        if (!m_read)
            return;
        __user_cap_data_struct lowered[2] = {m_held[0], m_held[1]};
        lowered[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective &= ~CAP_TO_MASK(CAP_SYS_RESOURCE);
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutRaisingHardLimits()
    {
        if (m_read)
            ::syscall(SYS_capset, &m_header, m_held);
    }
    bool lowered() const { return m_lowered; }
    WithoutRaisingHardLimits(const WithoutRaisingHardLimits&) = delete;
    WithoutRaisingHardLimits& operator=(const WithoutRaisingHardLimits&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_held[2]{};
    bool m_read = false;
    bool m_lowered = false;
};

// A picture's wall-clock time for the rows of slow and hanging programs:
// short (a fresh program's greeting costs the picture none of it).
int shortWallMs()
{
    return testsupport::sanitizedBuild() ? 4000 : 1000;
}

// The limits of those rows: that wall-clock time, and a fresh program's
// greeting awaited as long as a busy machine may take, so that a late start
// is never what the row sees.
PictureDecoder::TestLimits shortWallLimits(int wallMilliseconds = shortWallMs())
{
    PictureDecoder::TestLimits limits;
    limits.wallMilliseconds = wallMilliseconds;
    limits.greetingMilliseconds = testsupport::machineWaitMs;
    return limits;
}

} // namespace test_picturedecoder

void TestPictureDecoder::init()
{
    m_realProgram = PictureDecoder::instance().program();
    PictureDecoder::instance().forgetRefusals();
}

void TestPictureDecoder::cleanup()
{
    PictureDecoder::instance().setRetryClockForTest({});
    PictureDecoder::instance().setLimitsForTest({});
    PictureDecoder::instance().setToolkitProgram(QString());
    PictureDecoder::instance().setProgram(m_realProgram);
    PictureDecoder::instance().forgetRefusals();
}

void TestPictureDecoder::misbehavingProgramCostsOnePicture_data()
{
    QTest::addColumn<QByteArray>("fault");
    // The limits of the row (0: the program's own), scaled down.
    QTest::addColumn<int>("wallMilliseconds");
    QTest::addColumn<int>("cpuMilliseconds");
    QTest::addColumn<QString>("reason");

    const QString failed = QStringLiteral("decoding failed: the decoding program ended");
    const QString outOfOrder = QStringLiteral("the decoding program answered out of order");
    QTest::newRow("crash") << QByteArray("crash") << 0 << 0 << failed;
    const QString processorTime = QStringLiteral("decoding beyond its processor-time limit");
    QTest::newRow("works without end") << QByteArray("spin") << 0 << 150 << processorTime;
    // The system's signal at the limit is not what ends it.
    QTest::newRow("works without end, its signal blocked")
        << QByteArray("spin blocked") << 0 << 150 << processorTime;
    QTest::newRow("works without end on four threads, its signal blocked")
        << QByteArray("spin threads") << 0 << 150 << processorTime;
    QTest::newRow("waits without end")
        << QByteArray("hang") << 1000 << 0 << QStringLiteral("decoding beyond its wall-clock limit");
    // The address-space limit (the sanitizer's limits in that build) makes
    // it fail; without a limit it answers a picture.
    QTest::newRow("asks for 4 GB") << QByteArray("memory") << 0 << 0 << failed;
    QTest::newRow("answers no answer") << QByteArray("garbage") << 0 << 0 << outOfOrder;
    QTest::newRow("answers larger than asked") << QByteArray("oversized") << 0 << 0 << outOfOrder;
    QTest::newRow("answers half a picture") << QByteArray("cut") << 0 << 0 << outOfOrder;
    // Judged before anything is made for it: the reason it then sends is
    // never taken for the refusal's.
    QTest::newRow("answers a reason past its bound") << QByteArray("reason") << 0 << 0 << outOfOrder;
}

void TestPictureDecoder::misbehavingProgramCostsOnePicture()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, wallMilliseconds);
    QFETCH(int, cpuMilliseconds);
    QFETCH(QString, reason);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setProgram(faultyProgram());

    QCOMPARE(PictureReader::readShown(QByteArray("ordinary"), what, 16).image.size(), QSize(2, 2));
    const int started = decoder.startedPrograms();
    {
        LogCapture log;
        decoder.setLimitsForTest({wallMilliseconds, cpuMilliseconds});
        const PictureReader::Picture picture = PictureReader::readShown(fault, what, 16);
        decoder.setLimitsForTest({});
        QVERIFY(picture.image.isNull());
        QVERIFY(picture.outcome != PictureReader::Outcome::Read);
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral("picture refused (test picture): ") + reason));
    }
    // The decoding program that misbehaved is gone.
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::childProcesses("faultydecoder").isEmpty(),
                             testsupport::machineWaitMs);
    // The program goes on with a fresh decoding program (another picture:
    // the first is not decoded again).
    const PictureReader::Picture next = PictureReader::readShown(QByteArray("next ordinary"), what, 16);
    QCOMPARE(next.image.size(), QSize(2, 2));
    QCOMPARE(next.image.pixel(1, 1), qRgb(255, 0, 0));
    QCOMPARE(decoder.startedPrograms(), started + 1);

    // Shown again, the picture is refused at once, with the same line,
    // and the decoding program is not asked: it is still the same one.
    {
        LogCapture log;
        QVERIFY(PictureReader::readShown(fault, what, 16).image.isNull());
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral("picture refused (test picture): ") + reason));
    }
    QCOMPARE(PictureReader::readShown(QByteArray("third ordinary"), what, 16).image.size(), QSize(2, 2));
    QCOMPARE(decoder.startedPrograms(), started + 1);
}

void TestPictureDecoder::missingProgramRefusesAndRecovers()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    const QByteArray png = ordinaryPng();
    decoder.setProgram(testsupport::homePath() + QStringLiteral("/no-such-decoder"));
    {
        LogCapture log;
        QVERIFY(PictureReader::read(png, what).image.isNull());
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral("picture refused (test picture): no decoding program")));
    }
    // Not the picture's fault: it is not remembered as refused.
    decoder.setProgram(m_realProgram);
    const QImage image = PictureReader::read(png, what).image;
    QCOMPARE(image.size(), QSize(24, 16));
    QCOMPARE(image.pixel(5, 5), qRgb(20, 120, 220));
}

void TestPictureDecoder::realProgramIsKeptForTheRun()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    const QByteArray png = ordinaryPng();
    QVERIFY(!PictureReader::read(png, what).image.isNull());
    const int started = decoder.startedPrograms();
    for (int i = 0; i < 20; ++i)
        QCOMPARE(PictureReader::readShown(png, what, 8).image.size(), QSize(8, 5));
    // A refusal of the picture's own (no known format) keeps the program.
    QVERIFY(PictureReader::read(QByteArray("no picture at all"), what).image.isNull());
    QVERIFY(!PictureReader::read(png, what).image.isNull());
    QCOMPARE(decoder.startedPrograms(), started);
}

// A listing's pictures, read side by side, come back as each reads alone,
// in their order, each refusal with its line.
void TestPictureDecoder::batchReadsEachAsAlone()
{
    using namespace test_picturedecoder;
    QVector<QByteArray> pictures;
    for (int i = 0; i < 9; ++i) {
        QImage image(30 + i, 20, QImage::Format_RGB32);
        image.fill(qRgb(20 * i, 120, 220 - 20 * i));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, i % 2 ? "JPEG" : "PNG");
        pictures << bytes;
    }
    pictures.insert(3, QByteArray());
    pictures.insert(5, QByteArray("no picture at all"));
    pictures.insert(7, QByteArray(int(PictureReader::maxBytes) + 1, 'x'));
    QVector<PictureReader::Picture> alone;
    for (const QByteArray& bytes : qAsConst(pictures))
        alone << PictureReader::readShown(bytes, what, 16);
    LogCapture log;
    const QVector<PictureReader::Picture> together = PictureReader::readAllShown(pictures, what, 16);
    QCOMPARE(together.size(), pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        QCOMPARE(int(together.at(i).outcome), int(alone.at(i).outcome));
        QCOMPARE(together.at(i).image, alone.at(i).image);
    }
    QStringList refusals = log.containing(QStringLiteral("picture refused"));
    refusals.sort();
    QCOMPARE(refusals,
             QStringList({QStringLiteral("picture refused (test picture): more bytes than a picture may have"),
                          QStringLiteral("picture refused (test picture): no known picture format")}));
}

void TestPictureDecoder::misbehavingProgramInABatchCostsItsPicture()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setProgram(faultyProgram());
    const QVector<QByteArray> pictures{"first", "crash", "third", "garbage", "fifth", "cut", "seventh"};
    LogCapture log;
    const QVector<PictureReader::Picture> read = PictureReader::readAllShown(pictures, what, 16);
    QCOMPARE(read.size(), pictures.size());
    for (int i = 0; i < read.size(); ++i)
        QCOMPARE(read.at(i).image.isNull(), i % 2 == 1);
    QCOMPARE(log.containing(QStringLiteral("picture refused")).size(), 3);
    QVERIFY(log.contains(QStringLiteral("picture refused (test picture): decoding failed: the decoding program ended")));
    // The program goes on.
    QCOMPARE(PictureReader::readShown(QByteArray("again"), what, 16).image.size(), QSize(2, 2));
}

// Read once, a picture is taken from what the decoding program handed back:
// also where no decoding program could run now. Another shown size is
// decoded anew.
void TestPictureDecoder::pictureIsDecodedOncePerRun()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    const QByteArray png = ordinaryPng();
    const RecordPicture stored = RecordPicture::fromStoredText(compressToBase64(png));
    const QImage first = PictureReader::readShown(png, what, 8).image;
    const QImage firstStored = PictureReader::readShown(stored, what, 8).image;
    QCOMPARE(first.size(), QSize(8, 5));
    QCOMPARE(firstStored, first);
    decoder.setProgram(testsupport::homePath() + QStringLiteral("/no-such-decoder"));
    LogCapture log;
    QCOMPARE(PictureReader::readShown(png, what, 8).image, first);
    QCOMPARE(PictureReader::readAllShown(QVector<RecordPicture>{stored, png}, what, 8).at(0).image, first);
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    QVERIFY(PictureReader::readShown(png, what, 12).image.isNull());
}

// A picture refused, then a sound one of the same length with the same
// first and last bytes (the quick key of both): the sound one is read.
void TestPictureDecoder::digestDecidesBetweenPicturesSharingTheirEnds()
{
    using namespace test_picturedecoder;
    QImage noise(200, 200, QImage::Format_RGB32);
    QRandomGenerator random(64);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray sound;
    QBuffer buffer(&sound);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(noise.save(&buffer, "PNG", 0));
    QVERIFY(sound.size() > 4 * DecodedPictures::quickKeyEndBytes);
    QByteArray damaged = sound;
    damaged[damaged.size() / 2] = char(~damaged.at(damaged.size() / 2));
    QVERIFY(PictureReader::read(damaged, what).image.isNull());
    QCOMPARE(PictureReader::read(sound, what).image.size(), QSize(200, 200));
}

// A stored value goes packed to the decoding program, which unpacks it
// within the bound of a picture's bytes; the stated length is judged, and
// a value unpacking beyond it or the bound is refused.
void TestPictureDecoder::storedValueIsUnpackedByTheDecodingProgram_data()
{
    using namespace test_picturedecoder;
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("refusal");
    const QByteArray png = ordinaryPng();
    QTest::newRow("as the program stores it") << qCompress(png) << true << QString();
    QTest::newRow("zeros after the stream")
        << QByteArray::fromBase64(craftedpictures::storedPictureText(png, 4000).toLatin1()) << true << QString();
    QByteArray cut = qCompress(png);
    cut.chop(8);
    QTest::newRow("cut") << cut << false << "stored value damaged";
    QTest::newRow("shorter than its length") << QByteArray("\0\0", 2) << false << "stored value damaged";
    QByteArray understated = qCompress(png);
    understated[3] = char(understated.at(3) - 1);
    QTest::newRow("unpacking beyond its stated length")
        << understated << false << "stored value unpacking beyond its stated length";
    // Exactly the bound: unpacked, then judged as a picture (zeros are none).
    QTest::newRow("exactly a picture's bytes")
        << qCompress(QByteArray(int(PictureReader::maxBytes), '\0')) << false << "no known picture format";
    QByteArray beyond = qCompress(QByteArray(1000, '\0'));
    const quint32 stated = quint32(PictureReader::maxBytes) + 1;
    for (int i = 0; i < 4; ++i)
        beyond[i] = char((stated >> (24 - 8 * i)) & 0xff);
    QTest::newRow("stating one byte beyond") << beyond << false << "stored value unpacking beyond a picture's bytes";
}

void TestPictureDecoder::storedValueIsUnpackedByTheDecodingProgram()
{
    using namespace test_picturedecoder;
    QFETCH(QByteArray, packed);
    QFETCH(bool, read);
    QFETCH(QString, refusal);
    // Both forms: the value with its Base64 undone here, and its text as
    // read from the column, whose Base64 the decoding program undoes.
    const QString text = QString::fromLatin1(packed.toBase64());
    const RecordPicture settled = RecordPicture::fromStoredText(text);
    QCOMPARE(int(settled.packing()), int(RecordPicture::Packing::Stored));
    const RecordPicture asRead = RecordPicture::fromStoredColumn(text.toLatin1());
    QCOMPARE(int(asRead.sentPacking()), int(RecordPicture::Packing::StoredText));
    for (const RecordPicture& stored : {settled, asRead}) {
        PictureDecoder::instance().forgetRefusals();
        LogCapture log;
        const QImage image = PictureReader::readShown(stored, what, 0).image;
        QCOMPARE(!image.isNull(), read);
        if (read) {
            QCOMPARE(image.size(), QSize(24, 16));
            QCOMPARE(image.pixel(5, 5), qRgb(20, 120, 220));
            continue;
        }
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral("picture refused (test picture): ") + refusal));
    }
}

// A stored text goes to the decoding program as read; its Base64 is undone
// there as the toolkit undoes it (what the program did before): whatever
// the text, the picture read is the one of its value undone here.
void TestPictureDecoder::storedTextIsUndoneAsTheToolkitUndoesIt_data()
{
    using namespace test_picturedecoder;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    const QByteArray plain = qCompress(ordinaryPng()).toBase64();
    QVERIFY(plain.endsWith('='));
    QByteArray broken;
    for (int at = 0; at < plain.size(); at += 76)
        broken += plain.mid(at, 76) + "\r\n";
    QTest::newRow("plain") << plain << true;
    QTest::newRow("line breaks") << broken << true;
    QByteArray unpadded = plain;
    while (unpadded.endsWith('='))
        unpadded.chop(1);
    QTest::newRow("padding missing") << unpadded << true;
    QByteArray padded = plain;
    padded.insert(40, "==");
    QTest::newRow("padding inside") << padded << true;
    QByteArray foreign = plain;
    foreign.insert(12, " *?\x01\xfe-_");
    QTest::newRow("foreign characters") << foreign << true;
    QByteArray odd = plain;
    odd.insert(100, 'Q');
    QTest::newRow("one character too many") << odd << false;
    // Stating a length of 0: no picture, as before.
    QTest::newRow("stating no picture") << QByteArray("AAAAAA==") << false;
    QTest::newRow("nothing of the alphabet") << QByteArray("=== \n") << false;
}

void TestPictureDecoder::storedTextIsUndoneAsTheToolkitUndoesIt()
{
    using namespace test_picturedecoder;
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    PictureDecoder::instance().forgetRefusals();
    LogCapture log;
    const PictureReader::Picture undoneHere
        = PictureReader::readShown(RecordPicture::fromStoredText(QString::fromLatin1(text)), what, 0);
    const QStringList loggedHere = log.containing(QStringLiteral("picture refused"));
    PictureDecoder::instance().forgetRefusals();
    LogCapture logThere;
    const PictureReader::Picture undoneThere = PictureReader::readShown(RecordPicture::fromStoredColumn(text), what, 0);
    QCOMPARE(!undoneThere.image.isNull(), read);
    QCOMPARE(undoneThere.outcome, undoneHere.outcome);
    QCOMPARE(undoneThere.image, undoneHere.image);
    QCOMPARE(logThere.containing(QStringLiteral("picture refused")), loggedHere);
}

// The longest stored text a picture can have goes to the decoding program;
// one character more is refused before any is started.
void TestPictureDecoder::storedTextBoundedByItsLength()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.forgetRefusals();
    // All 'A': a value of zeros, which states no picture.
    QByteArray text(int(decodingexchange::maxStoredTextBytes), 'A');
    LogCapture log;
    const PictureReader::Picture atTheBound = PictureReader::readShown(RecordPicture::fromStoredColumn(text), what, 0);
    QCOMPARE(atTheBound.outcome, PictureReader::Outcome::Empty);
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    const int started = decoder.startedPrograms();
    text += 'A';
    const PictureReader::Picture beyond = PictureReader::readShown(RecordPicture::fromStoredColumn(text), what, 0);
    QCOMPARE(beyond.outcome, PictureReader::Outcome::TooLarge);
    QCOMPARE(log.containing(QStringLiteral("picture refused")),
             QStringList(QStringLiteral("picture refused (test picture): stored value longer than a picture may have")));
    QCOMPARE(decoder.startedPrograms(), started);
}

// Each picture gets its processor time anew: two pictures in a row on one
// decoding program, each using 0.45 s of a limit of 0.6 s, are both read (a
// limit set once would end the program during the second). Distinct
// pictures: neither is answered by what the program keeps of pictures
// decoded before. A program's life has two pictures' time (the system
// counts whole seconds: 2 s): both fit. Set as a program without the right
// to raise a hard limit sets it: the system holds each picture's limit
// below the life's, and nothing says it could not be set.
void TestPictureDecoder::processorTimeRenewedPerPicture()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    WithoutRaisingHardLimits ordinaryUser;
    decoder.setLimitsForTest({0, 600});
    decoder.setProgram(faultyProgram());
    LogCapture log;
    const QImage told = PictureReader::readShown(QByteArray("work after answer 0"), what, 16).image;
    QCOMPARE(told.size(), QSize(2, 2));
    const qint64 pid = toldProcess(told);
    QVERIFY(testsupport::childProcesses("faultydecoder").contains(pid));
    // Its start and the first picture took less than 0.4 s: the picture's
    // limit is the next whole second, below the life's.
    QCOMPARE(processorTimeLimits(pid), qMakePair(qint64(1), qint64(2)));
    const int started = decoder.startedPrograms();
    for (int i = 0; i < 2; ++i) {
        const QByteArray busy = "busy 450 " + QByteArray::number(i);
        PictureReader::Picture before;
        QVERIFY(!decoder.known(RecordPicture(busy), what, PictureReader::maxSide, 16, before));
        QCOMPARE(PictureReader::readShown(busy, what, 16).image.size(), QSize(2, 2));
    }
    // The second began past its first second: its limit is the life's.
    QCOMPARE(processorTimeLimits(pid), qMakePair(qint64(2), qint64(2)));
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    QVERIFY(log.containing(QStringLiteral("no processor-time limit")).isEmpty());
    QCOMPARE(decoder.startedPrograms(), started);
}

// A decoding program that works while no picture is out (a decoder taken
// over, on three threads, its signal at the limit blocked) is ended within
// its life's processor time; the next picture goes to a fresh one and is
// read. The limit under test may end the program before the row looks at
// it (a loaded machine, the sanitizers): the row waits for its end and
// never assumes it still runs at a given moment.
void TestPictureDecoder::processorTimeBoundedWhileNoPictureIsOut()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setLimitsForTest({0, 250});
    decoder.setProgram(faultyProgram());
    const QImage told = PictureReader::readShown(QByteArray("spin after answer"), what, 16).image;
    QCOMPARE(told.size(), QSize(2, 2));
    const qint64 pid = toldProcess(told);
    // The picture told a process of this test's: its child, running or
    // ended (a zombie, or already waited for and gone).
    QVERIFY(pid > 0 && pid != ::getpid());
    char state = 0;
    qint64 parent = 0;
    if (testsupport::processState(pid, state, parent))
        QCOMPARE(parent, qint64(::getpid()));
    const int started = decoder.startedPrograms();
    QTRY_VERIFY_WITH_TIMEOUT(!testsupport::processRuns(pid), testsupport::machineWaitMs);
    LogCapture log;
    // A picture of its own (none read before), which tells its reader.
    const QImage next = PictureReader::readShown(QByteArray("work after answer 0, after the spin"), what, 16).image;
    QCOMPARE(next.size(), QSize(2, 2));
    // A fresh program read it.
    QVERIFY(toldProcess(next) != pid);
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    QCOMPARE(decoder.startedPrograms(), started + 1);
}

// A decoding program that works after its answer beyond the processor
// time allowed between pictures (a decoder taken over) is replaced at the
// next picture; one that works less (freeing what the picture took) is
// kept. Scaled down: 0.2 s allowed.
void TestPictureDecoder::workBetweenPicturesBounded_data()
{
    QTest::addColumn<int>("workMilliseconds");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("half the time allowed") << 100 << false;
    QTest::newRow("one and a half times the time allowed") << 300 << true;
}

void TestPictureDecoder::workBetweenPicturesBounded()
{
    QFETCH(int, workMilliseconds);
    QFETCH(bool, replaced);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setLimitsForTest({0, 0, 200});
    decoder.setProgram(faultyProgram());
    const QImage told
        = PictureReader::readShown("work after answer " + QByteArray::number(workMilliseconds), what, 16).image;
    QCOMPARE(told.size(), QSize(2, 2));
    const qint64 pid = toldProcess(told);
    const int started = decoder.startedPrograms();
    // Its work done, it waits for the next request.
    // (Its processor time comes slowly on a loaded machine.)
    QTRY_VERIFY_WITH_TIMEOUT([pid] {
        char state = 0;
        qint64 parent = 0;
        return testsupport::processState(pid, state, parent) && state == 'S';
    }(), testsupport::machineWaitMs);
    LogCapture log;
    const QImage next = PictureReader::readShown(QByteArray("work after answer 0"), what, 16).image;
    QCOMPARE(next.size(), QSize(2, 2));
    QCOMPARE(toldProcess(next) != pid, replaced);
    QCOMPARE(decoder.startedPrograms(), started + (replaced ? 1 : 0));
    QCOMPARE(log.containing(QStringLiteral("worked while it had no picture")).size(), replaced ? 1 : 0);
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    QCOMPARE(testsupport::processRuns(pid), !replaced);
}

// A decoding program under the toolkit's program's filter starts no thread
// (its threads run before the filter): a decoder taken over that starts
// 3,000 sleeping threads gets none, and is kept through the next pictures
// with the one it had.
void TestPictureDecoder::threadsBoundedByTheFilter()
{
    if (testsupport::sanitizedBuild())
        QSKIP("the sanitizer build keeps the decoding program's rights (tools/picturedecoder/sandbox.cpp)");
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setProgram(faultyProgram());
    const QImage told = PictureReader::readShown(QByteArray("threads"), what, 16).image;
    QCOMPARE(told.size(), QSize(2, 2));
    // None started, under the filter.
    QCOMPARE(told.pixel(1, 1), qRgb(0, 0, 255));
    const qint64 pid = toldProcess(told);
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    QCOMPARE(QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    const int started = decoder.startedPrograms();
    for (const QByteArray& next : {QByteArray("after the threads"), QByteArray("after the threads again")})
        QCOMPARE(PictureReader::readShown(next, what, 16).image.size(), QSize(2, 2));
    QCOMPARE(decoder.startedPrograms(), started);
    QCOMPARE(QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// A decoding program ended by a signal its limits did not send (the
// kernel's memory killer) costs no picture: it is tried once more; a
// second end refuses it.
void TestPictureDecoder::endedFromOutsideIsTriedOnceMore()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setProgram(faultyProgram());
    QCOMPARE(PictureReader::readShown(QByteArray("ordinary"), what, 16).image.size(), QSize(2, 2));
    const int started = decoder.startedPrograms();
    const QByteArray marker = QFile::encodeName(testsupport::homePath() + QStringLiteral("/killed-once"));
    QFile::remove(QString::fromLocal8Bit(marker));
    {
        LogCapture log;
        const PictureReader::Picture picture = PictureReader::readShown("killed once " + marker, what, 16);
        QCOMPARE(picture.image.size(), QSize(2, 2));
        QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
        QCOMPARE(log.containing(QStringLiteral("tried once more")).size(), 1);
    }
    QCOMPARE(decoder.startedPrograms(), started + 1);
    {
        LogCapture log;
        QVERIFY(PictureReader::readShown(QByteArray("killed"), what, 16).image.isNull());
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral(
                     "picture refused (test picture): decoding failed: the decoding program was ended from outside")));
    }
    // Another picture (one read before is not decoded again).
    QCOMPARE(PictureReader::readShown(QByteArray("ordinary after the kill"), what, 16).image.size(), QSize(2, 2));
    QCOMPARE(decoder.startedPrograms(), started + 3);
}

// The decoding program's error output goes to the log, bounded, never to
// the program's own: here a pipe nobody empties, which a decoding program
// writing to it would wait on until its wall-clock limit.
void TestPictureDecoder::warningsFloodingGoToTheLogBounded()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setProgram(faultyProgram());
    int full[2];
    QCOMPARE(::pipe2(full, O_CLOEXEC), 0);
    ::fcntl(full[1], F_SETPIPE_SZ, 4096);
    const int ownErrors = ::dup(2);
    QVERIFY(ownErrors >= 0);
    ::dup2(full[1], 2);
    // The program's own log goes elsewhere while the test captures it.
    PictureReader::Picture picture;
    QStringList said;
    {
        LogCapture log;
        decoder.setLimitsForTest({20 * 1000});
        picture = PictureReader::readShown(QByteArray("flood"), what, 16);
        said = log.containing(QStringLiteral("the decoding program says"));
        decoder.setLimitsForTest({});
    }
    ::dup2(ownErrors, 2);
    ::close(ownErrors);
    ::close(full[0]);
    ::close(full[1]);
    QCOMPARE(picture.image.size(), QSize(2, 2));
    QCOMPARE(said.size(), DecodingProgram::maxLoggedLinesPerPicture + 1);
    QVERIFY(said.first().endsWith(QString(99, QLatin1Char('w'))));
    QVERIFY(said.last().endsWith(QStringLiteral("more; left out")));
}

// A warning of 4 MB without a line end is logged with the picture, cut to
// a line's bound; no more of it is kept.
void TestPictureDecoder::warningWithoutLineEndBounded()
{
    using namespace test_picturedecoder;
    PictureDecoder::instance().setProgram(faultyProgram());
    LogCapture log;
    QCOMPARE(PictureReader::readShown(QByteArray("long line"), what, 16).image.size(), QSize(2, 2));
    const QStringList said = log.containing(QStringLiteral("the decoding program says"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().endsWith(QStringLiteral("says: ") + QString(DecodingProgram::maxLoggedLineLength, 'w')),
             qPrintable(QString::number(said.first().size())));
    QCOMPARE(PictureReader::readShown(QByteArray("after the long line"), what, 16).image.size(), QSize(2, 2));
    QCOMPARE(log.containing(QStringLiteral("the decoding program says")).size(), 1);
}

// Without a decoding program no picture shows: said once to the user and
// once in the log, not once a picture (each has its refusal's line).
void TestPictureDecoder::missingProgramSaidOnce()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    // What earlier tests had said.
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    const QByteArray png = ordinaryPng();
    LogCapture log;
    for (const QString& missing : {testsupport::homePath() + QStringLiteral("/no-such-decoder"),
                                   // There, but not a program the system can run.
                                   [] {
                                       const QString path = testsupport::homePath() + QStringLiteral("/not-a-decoder");
                                       QFile file(path);
                                       file.open(QIODevice::WriteOnly);
                                       file.write("not a program\n");
                                       file.close();
                                       file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
                                       return path;
                                   }()}) {
        decoder.setProgram(missing);
        prompt.clearSeen();
        const int lines = log.containing(QStringLiteral("PictureDecoder")).size();
        QVERIFY(PictureReader::read(png, what).image.isNull());
        QVERIFY(PictureReader::readShown(ordinaryPng(), what, 8).image.isNull());
        const QVector<PictureReader::Picture> listed =
            PictureReader::readAllShown(QVector<QByteArray>{png, craftedpictures::filledPng(QSize(8, 8), 0xff00ff00u)}, what, 16);
        QVERIFY(listed.at(0).image.isNull() && listed.at(1).image.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(prompt.seen().size(), 1, testsupport::machineWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(prompt.seen().size(), 1);
        QVERIFY(prompt.seen().first().contains(QStringLiteral("tesk_picturedecoder")));
        QCOMPARE(log.containing(QStringLiteral("PictureDecoder")).size(), lines + 1);
    }
    UserPrompt::install(previous);
    // Not the pictures' fault: with the program back they are read.
    decoder.setProgram(m_realProgram);
    QCOMPARE(PictureReader::read(png, what).image.size(), QSize(24, 16));
}

// Once it has loaded its decoders the decoding program gives up its rights:
// the stand-in gives them up as the decoding program does, then tries.
void TestPictureDecoder::decodingProgramCannotOpenFilesOrConnections_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("the toolkit's program") << QByteArray("escape");
    QTest::newRow("the lean program") << QByteArray("escape lean");
}

void TestPictureDecoder::decodingProgramCannotOpenFilesOrConnections()
{
    QFETCH(QByteArray, request);
    if (testsupport::sanitizedBuild())
        QSKIP("the sanitizer build keeps the decoding program's rights (tools/picturedecoder/sandbox.cpp)");
    using namespace test_picturedecoder;
    PictureDecoder::instance().setProgram(faultyProgram());
    const QImage told = PictureReader::readShown(request, what, 16).image;
    QCOMPARE(told.size(), QSize(2, 2));
    // No file opened, no socket made, the filter set; no executable
    // memory, no shared mapping.
    QCOMPARE(told.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(told.pixel(1, 1), qRgb(0, 0, 0));
}

// The decoding programs the program starts run under their filter, every
// thread of them, as the system tells it.
void TestPictureDecoder::realProgramsRunUnderTheirFilter()
{
    if (testsupport::sanitizedBuild())
        QSKIP("the sanitizer build keeps the decoding program's rights (tools/picturedecoder/sandbox.cpp)");
    using namespace test_picturedecoder;
    QCOMPARE(PictureReader::read(ordinaryPng(), what).image.size(), QSize(24, 16));
    QVERIFY(!PictureReader::read(craftedpictures::animatedGif(), what).image.isNull());
    // Its colours converted on the toolkit's threads.
    const QByteArray widePrimaries = craftedpictures::withPngChunks(
        picturebombs::encoded(photo().scaled(600, 400), "PNG"),
        craftedpictures::pngChunk("gAMA", QByteArray::fromHex("0000b18f"))
            + craftedpictures::pngChunk("cHRM", QByteArray::fromHex("00007a26000080840000fa00000080e8"
                                                                     "0000520800011558000013880000176f")));
    QCOMPARE(PictureReader::read(widePrimaries, what).image.size(), QSize(600, 400));
    for (const char* name : {PictureDecoder::programName, PictureDecoder::toolkitProgramName}) {
        const QVector<qint64> running = testsupport::childProcesses(name);
        QVERIFY2(!running.isEmpty(), name);
        for (qint64 pid : running) {
            const QString folder = QStringLiteral("/proc/%1").arg(pid);
            QCOMPARE(testsupport::statusField(folder + QStringLiteral("/status"), "Seccomp"), QByteArray("2"));
            const QStringList threads = QDir(folder + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QVERIFY(!threads.isEmpty());
            for (const QString& thread : threads)
                QCOMPARE(testsupport::statusField(folder + QStringLiteral("/task/") + thread + QStringLiteral("/status"),
                                                  "Seccomp"),
                         QByteArray("2"));
            // The lean program runs none of its own; the toolkit's program
            // its threads for colours, started before its filter.
            QVERIFY(threads.size() <= (name == PictureDecoder::programName ? 1 : 1 + sandbox::conversionThreads));
        }
    }
}

// A decoding program whose filter did not load answers nothing: the
// program gives it no picture, starts none of its kind again, and says so
// once to the user and once in the log, as for a missing one. Also one that
// says it gave up its rights where the system says it did not (also after
// setting no-new-privileges, which a filter needs but is none), one held in
// seccomp's strict mode (told as such), and one that never greets (within
// its time, scaled down for that row alone: a stand-in of the sanitizer
// build on a loaded machine takes longer to say its filter did not load).
void TestPictureDecoder::programWithoutItsFilterGetsNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toolkit");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("refusal");
    // The time to the greeting (0: the program's own).
    QTest::addColumn<int>("greetingMilliseconds");
    // What the user is told happened.
    QTest::addColumn<QString>("told");
    const QString missing = QStringLiteral("fehlt neben Tesk oder lässt sich nicht starten");
    const QString strictMode = QStringLiteral("im strikten Modus (seccomp)");
    const QString keptSaid = QStringLiteral("could not give up its rights (its filter is not in place); it is given no picture");
    const QString kept = QStringLiteral("the decoding program could not give up its rights");
    QTest::newRow("filter not loaded") << QStringLiteral("faulty-nofilter") << false << keptSaid << kept << 0 << missing;
    QTest::newRow("toolkit's, filter not loaded") << QStringLiteral("faulty-nofilter-toolkit") << true << keptSaid << kept << 0 << missing;
    QTest::newRow("says it has a filter it has not") << QStringLiteral("faulty-unfiltered") << false << keptSaid << kept << 0 << missing;
    QTest::newRow("sets no-new-privileges without a filter")
        << QStringLiteral("faulty-nonewprivs") << false << keptSaid << kept << 0 << missing;
    const QString strictSaid = QStringLiteral("is held in seccomp's strict mode, where it cannot decode; it is given no picture");
    const QString strict = QStringLiteral("the decoding program is held in seccomp's strict mode");
    QTest::newRow("greets from strict mode") << QStringLiteral("faulty-strict") << false << strictSaid << strict << 0 << strictMode;
    QTest::newRow("ended in strict mode before its greeting")
        << QStringLiteral("faulty-strictended") << false << strictSaid << strict << 0 << strictMode;
    QTest::newRow("toolkit's, in strict mode") << QStringLiteral("faulty-strict-toolkit") << true << strictSaid << strict << 0 << strictMode;
    QTest::newRow("never greets") << QStringLiteral("faulty-silent") << false
                                  << QStringLiteral("did not greet within 500 ms of its start; it is given no picture")
                                  << QStringLiteral("the decoding program did not greet in time") << 500
                                  << QStringLiteral("nicht rechtzeitig gestartet");
}

void TestPictureDecoder::programWithoutItsFilterGetsNoPicture()
{
    QFETCH(QString, name);
    QFETCH(bool, toolkit);
    QFETCH(QString, said);
    QFETCH(QString, refusal);
    QFETCH(int, greetingMilliseconds);
    QFETCH(QString, told);
    if (testsupport::sanitizedBuild() && (name.contains(QStringLiteral("unfiltered")) || name.contains(QStringLiteral("nonewprivs"))))
        QSKIP("the sanitizer build sets no filter: the program does not look for one");
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setLimitsForTest({0, 0, 0, greetingMilliseconds});
    const QString program = faultyProgramNamed(name);
    QVERIFY(!program.isEmpty());
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    decoder.setProgram(toolkit ? faultyProgram() : program);
    if (toolkit)
        decoder.setToolkitProgram(program);
    const QByteArray prefix = toolkit ? "fortoolkit " : "";
    const auto startedOfItsKind = [&decoder, toolkit] {
        return toolkit ? decoder.startedToolkitPrograms() : decoder.startedPrograms();
    };
    const int started = startedOfItsKind();
    LogCapture log;
    // Read on a thread of their own, so that the test sees them refused
    // within the greeting's time, long before a picture's wall-clock limit
    // (30 s) would end the wait.
    QVector<PictureReader::Picture> read;
    std::atomic<bool> done{false};
    std::thread reading([&] {
        read << PictureReader::readShown(prefix + "first", what, 16)
             << PictureReader::readShown(prefix + "second", what, 16)
             << PictureReader::readAllShown(QVector<QByteArray>{prefix + "third", prefix + "fourth"}, what, 16);
        done = true;
    });
    const test_picturedecoder::JoinedThread joined(reading);
    QTRY_VERIFY_WITH_TIMEOUT(done, testsupport::machineWaitMs);
    QCOMPARE(read.size(), 4);
    for (const PictureReader::Picture& picture : qAsConst(read))
        QVERIFY(picture.image.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(prompt.seen().size(), 1, testsupport::machineWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.seen().first().contains(toolkit ? QStringLiteral("tesk_picturedecoder_toolkit")
                                                   : QStringLiteral("tesk_picturedecoder")));
    QVERIFY2(prompt.seen().first().contains(told), qPrintable(prompt.seen().first()));
    const QStringList saidOnce = log.containing(QStringLiteral("it is given no picture"));
    QCOMPARE(saidOnce.size(), 1);
    QVERIFY2(saidOnce.first().contains(program + QLatin1Char(' ') + said), qPrintable(saidOnce.first()));
    // Each picture has its line, naming why.
    const QStringList refused = log.containing(QStringLiteral("picture refused"));
    QCOMPARE(refused.size(), 4);
    for (const QString& line : refused)
        QCOMPARE(line, QStringLiteral("picture refused (test picture): ") + refusal);
    // Not started again for the later pictures.
    QCOMPARE(startedOfItsKind(), started + 1);
    UserPrompt::install(previous);
}

// A decoding program whose first start does not greet in time (a cold
// disk, a busy machine) costs the pictures asked for meanwhile, is told
// as late, not as missing, and is started again for a picture asked for
// after the wait: that start greets and the picture is shown, in the same
// run. Times scaled down: 500 ms to the greeting, 300 ms before a start
// again.
void TestPictureDecoder::slowFirstStartIsTriedAgain()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    // The greeting's own bound (scaled for the sanitizers): a later start on
    // a busy machine must not be taken for a second late one.
    decoder.setLimitsForTest({0, 0, 0, 0, 300});
    const QString program = faultyProgramNamed(QStringLiteral("faulty-slowfirst"));
    QVERIFY(!program.isEmpty());
    QFile::remove(program + QStringLiteral(".started"));
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    LogCapture log;
    decoder.setProgram(program);
    const int started = decoder.startedPrograms();
    const PictureReader::Picture first = PictureReader::readShown(QByteArray("first"), what, 16);
    QVERIFY(first.image.isNull());
    QCOMPARE(first.outcome, PictureReader::Outcome::NoDecodingProgram);
    QVERIFY(QFile::exists(program + QStringLiteral(".started")));
    QTRY_COMPARE_WITH_TIMEOUT(prompt.seen().size(), 1, testsupport::machineWaitMs);
    QVERIFY2(prompt.seen().first().contains(QStringLiteral("nicht rechtzeitig gestartet")), qPrintable(prompt.seen().first()));
    QVERIFY(!prompt.seen().first().contains(QStringLiteral("fehlt")));
    // A later picture, once the wait is over, is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!PictureReader::readShown(QByteArray("later"), what, 16).image.isNull(),
                             testsupport::machineWaitMs);
    QCOMPARE(decoder.startedPrograms(), started + 2);
    QVERIFY(log.contains(QStringLiteral("greeted after 1 starts that did not")));
    // And the first picture too, asked for again.
    QVERIFY(!PictureReader::readShown(QByteArray("first"), what, 16).image.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(prompt.seen().size(), 1);
    UserPrompt::install(previous);
    QFile::remove(program + QStringLiteral(".started"));
}

// A fresh program's greeting has its own time, and a start still working
// at that time (a busy machine holds it back) is given it again, as a slow
// picture is: a program that greets after more than a picture's wall-clock
// time, or in its greeting's second period while it works, is no late
// start, and its picture is read, in its whole time from then. Also where
// the machine held this program back past the end of the greeting's
// second period while the decoding program worked: the time is given again
// from the look that comes late, not judged on the moment left of it.
void TestPictureDecoder::greetingWithinItsTimeIsNoLateStart_data()
{
    QTest::addColumn<QString>("name");
    // The limits of the row, scaled down: a picture's wall-clock time and
    // the greeting's.
    QTest::addColumn<int>("wallMilliseconds");
    QTest::addColumn<int>("greetingMilliseconds");
    QTest::addColumn<bool>("inTime");
    QTest::newRow("asleep for 1.5 s, past the picture's time")
        << "faulty-slowgreeting" << 1000 << testsupport::machineWaitMs << true;
    QTest::newRow("working for 1.5 s, past its greeting's time") << "faulty-busystart" << 0 << 1000 << true;
    QTest::newRow("half a greeting, then working past its greeting's time")
        << "faulty-splitgreeting" << 0 << 1000 << true;
    QTest::newRow("holding this program back past two periods of its greeting, then greeting")
        << "faulty-heldstart" << 0 << 1000 << true;
    // Three periods of its greeting, not four, whatever the picture's time:
    // working for 1.5 s is past three periods of 0.4 s, within four. The
    // 0.3 s past the third are room for its last look, which a busy machine
    // may hold back until the greeting is there (and then takes it).
    QTest::newRow("working for 1.5 s, past three periods of its greeting")
        << "faulty-busystart" << 10000 << 400 << false;
}

void TestPictureDecoder::greetingWithinItsTimeIsNoLateStart()
{
    QFETCH(QString, name);
    QFETCH(int, wallMilliseconds);
    QFETCH(int, greetingMilliseconds);
    QFETCH(bool, inTime);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCOMPARE(PictureDecoder::maxSlowWallPeriods, 3);
    decoder.setLimitsForTest({wallMilliseconds, 0, 0, greetingMilliseconds});
    const QString program = faultyProgramNamed(name);
    QVERIFY(!program.isEmpty());
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    const auto restore = qScopeGuard([previous] {
        QCoreApplication::processEvents();
        UserPrompt::install(previous);
    });
    LogCapture log;
    decoder.setProgram(program);
    const PictureReader::Picture picture = PictureReader::readShown(QByteArray("ordinary"), what, 16);
    const QString said = log.containing(QStringLiteral("PictureDecoder")).join(QLatin1Char('\n'));
    if (!inTime) {
        QVERIFY2(picture.outcome == PictureReader::Outcome::NoDecodingProgram, qPrintable(said));
        QVERIFY(!log.containing(QStringLiteral("did not greet")).isEmpty());
        return;
    }
    QVERIFY2(picture.image.size() == QSize(2, 2), qPrintable(said));
    QVERIFY(log.containing(QStringLiteral("did not greet")).isEmpty());
}

// Late starts count over the whole run, whatever greets between them: a
// decoding program late at every other start is started again after 30 s,
// then after 2 min, and after its third late start not again in the run;
// the user is told at the first late start and once more at the last. The
// waits on a clock of the test's own, to the millisecond.
void TestPictureDecoder::lateStartsCountOverTheRun()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCOMPARE(PictureDecoder::maxSilentStarts, 3);
    // A start in time greets at once; a late one costs this wait.
    const int greeting = testsupport::sanitizedBuild() ? 8000 : 2000;
    decoder.setLimitsForTest({0, 0, 0, greeting});
    qint64 now = 1000;
    decoder.setRetryClockForTest([&now] { return now; });
    const QString program = faultyProgramNamed(QStringLiteral("faulty-alternating"));
    QVERIFY(!program.isEmpty());
    QFile::remove(program + QStringLiteral(".starts"));
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    LogCapture log;
    decoder.setProgram(program);
    const int started = decoder.startedPrograms();
    int picture = 0;
    const auto shown = [&] {
        return !PictureReader::readShown(QByteArray("picture ") + QByteArray::number(++picture), what, 16).image.isNull();
    };
    // The program in time ends by a picture that crashes it: the next
    // picture starts it anew.
    const auto crash = [&] {
        decoder.forgetRefusals();
        return PictureReader::readShown(QByteArray("crash"), what, 16).image.isNull();
    };
    // Late, then each wait to the millisecond: one before it no start.
    QVERIFY(!shown());
    QCOMPARE(decoder.startedPrograms(), started + 1);
    const qint64 waits[] = {30 * 1000, 2 * 60 * 1000};
    for (int late = 0; late < 2; ++late) {
        now += waits[late] - 1;
        QVERIFY(!shown());
        QCOMPARE(decoder.startedPrograms(), started + 1 + 2 * late);
        now += 1;
        QVERIFY(shown());
        QVERIFY(crash());
        QVERIFY(!shown());
        QCOMPARE(decoder.startedPrograms(), started + 3 + 2 * late);
    }
    QCOMPARE(log.containing(QStringLiteral("greeted after")).size(), 2);
    // The third late start was the last.
    now += 24 * 60 * 60 * 1000;
    QVERIFY(!shown());
    QCOMPARE(decoder.startedPrograms(), started + 5);
    QTRY_COMPARE_WITH_TIMEOUT(prompt.seen().size(), 2, testsupport::machineWaitMs);
    QVERIFY2(prompt.seen().first().contains(QStringLiteral("später noch einmal versucht")), qPrintable(prompt.seen().first()));
    QVERIFY2(prompt.seen().last().contains(QStringLiteral("nicht mehr angezeigt, bis Tesk neu gestartet wird")),
             qPrintable(prompt.seen().last()));
    QCoreApplication::processEvents();
    QCOMPARE(prompt.seen().size(), 2);
    QCOMPARE(log.containing(QStringLiteral("is not started again in this run")).size(), 1);
    UserPrompt::install(previous);
    decoder.setRetryClockForTest({});
    decoder.setLimitsForTest({});
    QFile::remove(program + QStringLiteral(".starts"));
}

// A decoding program that overruns the wall-clock time on three pictures
// in a row (it hangs on every picture: asleep, its processor time still)
// is not started again in the run, said once: a listing of hundreds of
// logos does not wait for each. A picture answered in time between the
// overruns starts the count anew. One that worked a little before it fell
// asleep hangs as well, and so does one asleep in a read of its input that
// ends when its input closes (judged before it is closed).
void TestPictureDecoder::hangingProgramIsGivenUp_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::newRow("asleep from the start") << QByteArray("hang");
    QTest::newRow("asleep after some work") << QByteArray("work then hang");
    QTest::newRow("asleep in a read of its input") << QByteArray("hang reading");
}

void TestPictureDecoder::hangingProgramIsGivenUp()
{
    QFETCH(QByteArray, fault);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCOMPARE(PictureDecoder::maxOverrunsInRow, 3);
    decoder.setLimitsForTest(shortWallLimits());
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    LogCapture log;
    decoder.setProgram(faultyProgram());
    // Whether the picture was refused as one whose program hangs. A machine
    // too busy to tell a slow program from one that hangs (one that works a
    // little first) leaves it not read this time, which counts neither way:
    // it is asked again.
    QString notHung;
    const auto hangs = [&] {
        PictureReader::Picture picture;
        for (int asked = 0; asked < 10; ++asked) {
            decoder.forgetRefusals();
            picture = PictureReader::readShown(fault, what, 16);
            if (picture.outcome != PictureReader::Outcome::NotReadThisTime)
                break;
        }
        const QStringList refused = log.containing(QStringLiteral("picture refused"));
        const bool hung = picture.outcome == PictureReader::Outcome::Overworked && !refused.isEmpty()
            && refused.last().endsWith(QLatin1String("decoding beyond its wall-clock limit"));
        notHung = QStringLiteral("outcome %1: %2").arg(int(picture.outcome)).arg(refused.value(refused.size() - 1));
        return hung;
    };
    int picture = 0;
    const auto shown = [&] {
        return !PictureReader::readShown(QByteArray("picture ") + QByteArray::number(++picture), what, 16).image.isNull();
    };
    QVERIFY2(hangs(), qPrintable(notHung));
    QVERIFY2(hangs(), qPrintable(notHung));
    QVERIFY(shown());
    QVERIFY2(hangs(), qPrintable(notHung));
    QVERIFY2(hangs(), qPrintable(notHung));
    QVERIFY(prompt.seen().isEmpty());
    // The third in a row.
    QVERIFY2(hangs(), qPrintable(notHung));
    const int started = decoder.startedPrograms();
    const PictureReader::Picture later = PictureReader::readShown(QByteArray("later"), what, 16);
    QVERIFY(later.image.isNull());
    QCOMPARE(later.outcome, PictureReader::Outcome::NoDecodingProgram);
    // No fourth start.
    QCOMPARE(decoder.startedPrograms(), started);
    QTRY_COMPARE_WITH_TIMEOUT(prompt.seen().size(), 1, testsupport::machineWaitMs);
    QVERIFY2(prompt.seen().first().contains(QStringLiteral("nicht geantwortet")), qPrintable(prompt.seen().first()));
    QCOMPARE(log.containing(QStringLiteral("pictures in a row within their wall-clock time")).size(), 1);
    UserPrompt::install(previous);
}

// Heavy legal pictures that take the decoding programs longer than the
// wall-clock time, working all along (a stand-in that works with short
// pauses; on a busy machine it mostly waits for the processor): they are
// shown late, and the ordinary pictures of the listing with them; their
// kind is not given up, nothing is said.
void TestPictureDecoder::slowProgramOnABusyMachineIsNotHanging()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    const int wall = shortWallMs();
    decoder.setLimitsForTest(shortWallLimits(wall));
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    LogCapture log;
    decoder.setProgram(faultyProgram());
    // Each takes one and a half times its wall-clock time, more than three
    // in a row.
    QVector<QByteArray> pictures;
    for (int i = 0; i < 4; ++i)
        pictures << "starved " + QByteArray::number(wall * 3 / 2) + ' ' + QByteArray::number(i);
    for (int i = 0; i < 6; ++i)
        pictures << "ordinary " + QByteArray::number(i);
    const QVector<PictureReader::Picture> read = PictureReader::readAllShown(pictures, what, 16);
    for (int i = 0; i < read.size(); ++i)
        QVERIFY2(read.at(i).image.size() == QSize(2, 2), pictures.at(i).constData());
    QVERIFY2(log.containing(QStringLiteral("picture refused")).isEmpty(),
             qPrintable(log.containing(QStringLiteral("picture refused")).join(QLatin1Char('\n'))));
    QCoreApplication::processEvents();
    QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    UserPrompt::install(previous);
}

// A picture whose decoding program still works, slowly, after three times
// its wall-clock time is not read this time: said in the log, remembered
// neither way (asked again it is decoded again), and the kind stays, also
// after three such pictures in a row.
void TestPictureDecoder::slowPastItsTimeIsNotReadThisTime()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCOMPARE(PictureDecoder::maxSlowWallPeriods, 3);
    // Each picture is tried by a fresh program, whose greeting is awaited.
    decoder.setLimitsForTest(shortWallLimits());
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    LogCapture log;
    decoder.setProgram(faultyProgram());
    for (int i = 0; i < PictureDecoder::maxOverrunsInRow; ++i) {
        const int started = decoder.startedPrograms();
        const PictureReader::Picture picture = PictureReader::readShown(QByteArray("starved"), what, 16);
        QVERIFY(picture.image.isNull());
        QVERIFY2(picture.outcome == PictureReader::Outcome::NotReadThisTime,
                 qPrintable(log.containing(QString()).join(QLatin1Char('\n'))));
        // Tried by a program of its own each time.
        QCOMPARE(decoder.startedPrograms(), started + 1);
    }
    QCOMPARE(log.containing(QStringLiteral("picture refused (test picture): not read this time")).size(),
             int(PictureDecoder::maxOverrunsInRow));
    QCOMPARE(PictureReader::readShown(QByteArray("ordinary after"), what, 16).image.size(), QSize(2, 2));
    QCoreApplication::processEvents();
    QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    UserPrompt::install(previous);
}

// A slow picture is given three wall-clock periods, not four: one that
// answers within its third is shown, one still working when its third ends
// is not read this time (a fourth would have shown it). The stand-in
// answers after the time given, by its own clock, working all along. A
// transfer held back the same way (the head and half the pixels sent, the
// rest after the time given) is judged alike: a picture on its way at its
// deadline is slow, not out of order.
void TestPictureDecoder::slowPictureHasThreePeriods_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("quarters");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("answered half-way through its third period") << QByteArray("starved") << 10 << QSize(2, 2) << true;
    QTest::newRow("answering half-way through a fourth") << QByteArray("starved") << 14 << QSize(2, 2) << false;
    QTest::newRow("pixels sent whole half-way through its third period")
        << QByteArray("dribble") << 10 << QSize(64, 64) << true;
    QTest::newRow("pixels on their way half-way through a fourth")
        << QByteArray("dribble") << 14 << QSize(64, 64) << false;
}

void TestPictureDecoder::slowPictureHasThreePeriods()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, quarters);
    QFETCH(QSize, size);
    QFETCH(bool, read);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCOMPARE(PictureDecoder::maxSlowWallPeriods, 3);
    // Half a period either side of the bound: room for a busy machine.
    const int wall = 2000;
    decoder.setLimitsForTest(shortWallLimits(wall));
    decoder.setProgram(faultyProgram());
    LogCapture log;
    const QByteArray bytes = fault + ' ' + QByteArray::number(wall * quarters / 4);
    const PictureReader::Picture picture = PictureReader::readShown(bytes, what, 64);
    const QString refused = log.containing(QStringLiteral("picture refused")).join(QLatin1Char('\n'));
    if (read) {
        QVERIFY2(picture.image.size() == size, qPrintable(refused));
        return;
    }
    QVERIFY(picture.image.isNull());
    QVERIFY2(picture.outcome == PictureReader::Outcome::NotReadThisTime, qPrintable(refused));
    // Not remembered: asked again, the program is asked again (and is
    // still working when the row ends).
    decoder.setLimitsForTest(shortWallLimits(wall / 4));
    const int started = decoder.startedPrograms();
    QCOMPARE(PictureReader::readShown(bytes, what, 64).outcome, PictureReader::Outcome::NotReadThisTime);
    QCOMPARE(decoder.startedPrograms(), started + 1);
}

// A decoding program that works while the machine holds this program back
// past more than one of the picture's periods (its waits all ended when it
// goes on) is slow, not hanging: each period is given from the look that
// gives it, so no look judges the program on a moment. Past its periods the
// picture is not read this time, remembered neither way; with no answer
// yet, and with its pixels on their way.
void TestPictureDecoder::heldBackPastItsPeriodsIsNotReadThisTime_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::newRow("no answer yet") << QByteArray("held 1000");
    QTest::newRow("pixels on their way") << QByteArray("dribble held 1000");
}

void TestPictureDecoder::heldBackPastItsPeriodsIsNotReadThisTime()
{
    QFETCH(QByteArray, fault);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCOMPARE(PictureDecoder::maxSlowWallPeriods, 3);
    // The stand-in holds this program back for more than the three periods.
    decoder.setLimitsForTest(shortWallLimits(300));
    decoder.setProgram(faultyProgram());
    LogCapture log;
    const PictureReader::Picture picture = PictureReader::readShown(fault, what, 64);
    const QStringList refused = log.containing(QStringLiteral("picture refused"));
    QVERIFY(picture.image.isNull());
    QVERIFY2(picture.outcome == PictureReader::Outcome::NotReadThisTime, qPrintable(refused.join(QLatin1Char('\n'))));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QLatin1String("picture refused (test picture): not read this time")),
             qPrintable(refused.first()));
    PictureReader::Picture before;
    QVERIFY(!decoder.known(RecordPicture(fault), what, PictureReader::maxSide, 64, before));
}

// PNGs and JPEGs in sRGB, or of no stated colours, are read by the lean
// decoding program alone: with the toolkit's program missing they are
// still read, at their size and shown, and none is handed on.
void TestPictureDecoder::everydayPicturesNeedNoToolkitProgram_data()
{
    using namespace test_picturedecoder;
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = picturebombs::encoded(photo(), "PNG");
    QTest::newRow("PNG") << png;
    QTest::newRow("PNG with the toolkit's sRGB profile")
        << craftedpictures::withColourProfile(png, QColorSpace(QColorSpace::SRgb).iccProfile());
    QTest::newRow("PNG with alpha") << craftedpictures::filledPng(QSize(48, 32), 0x801478dcu);
    QTest::newRow("JPEG") << picturebombs::encoded(photo(), "JPEG");
    QTest::newRow("JPEG grey") << picturebombs::encoded(photo().convertToFormat(QImage::Format_Grayscale8), "JPEG");
    QTest::newRow("JPEG progressive") << craftedpictures::progressiveJpegWithScans(QSize(48, 32), 10);
    QImage profiled = photo();
    profiled.setColorSpace(QColorSpace::SRgb);
    QTest::newRow("JPEG with the toolkit's sRGB profile") << picturebombs::encoded(profiled, "JPEG");
}

void TestPictureDecoder::everydayPicturesNeedNoToolkitProgram()
{
    QFETCH(QByteArray, bytes);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setToolkitProgram(missingToolkitProgram());
    const int toolkitStarted = decoder.startedToolkitPrograms();
    LogCapture log;
    QCOMPARE(PictureReader::read(bytes, what).image.size(), QSize(48, 32));
    QCOMPARE(PictureReader::readShown(bytes, what, 16).image.size(), QSize(16, 10));
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    QVERIFY(log.containing(QStringLiteral("PictureDecoder")).isEmpty());
    QCOMPARE(decoder.startedToolkitPrograms(), toolkitStarted);
}

// What the lean program hands on is read by the toolkit's program, started
// for it: without that program the picture is not read (and not
// remembered as refused), with it the picture is.
void TestPictureDecoder::otherPicturesGoToTheToolkitProgram_data()
{
    using namespace test_picturedecoder;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::newRow("GIF") << craftedpictures::animatedGif() << QSize();
    QTest::newRow("BMP") << picturebombs::encoded(photo(), "BMP") << QSize(48, 32);
    QTest::newRow("icon") << picturebombs::encoded(photo().scaled(32, 32), "ICO") << QSize(32, 32);
    QTest::newRow("CMYK JPEG") << craftedpictures::cmykJpeg(QSize(48, 32)) << QSize(48, 32);
    QTest::newRow("Adobe RGB PNG") << craftedpictures::withColourProfile(
        picturebombs::encoded(photo(), "PNG"), QColorSpace(QColorSpace::AdobeRgb).iccProfile()) << QSize(48, 32);
    QImage profiled = photo();
    profiled.setColorSpace(QColorSpace::AdobeRgb);
    QTest::newRow("Adobe RGB JPEG") << picturebombs::encoded(profiled, "JPEG") << QSize(48, 32);
    QTest::newRow("PNG of wide primaries") << craftedpictures::withPngChunks(
        picturebombs::encoded(photo(), "PNG"),
        craftedpictures::pngChunk("gAMA", QByteArray::fromHex("0000b18f"))
            + craftedpictures::pngChunk("cHRM", QByteArray::fromHex("00007a26000080840000fa00000080e8"
                                                                     "0000520800011558000013880000176f")))
                                       << QSize(48, 32);
}

void TestPictureDecoder::otherPicturesGoToTheToolkitProgram()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QBuffer probe(&bytes);
    probe.open(QIODevice::ReadOnly);
    const QSize own = size.isValid() ? size : QImageReader(&probe).size();
    decoder.setToolkitProgram(missingToolkitProgram());
    {
        LogCapture log;
        QVERIFY(PictureReader::read(bytes, what).image.isNull());
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral("picture refused (test picture): no decoding program")));
    }
    decoder.setToolkitProgram(QString());
    const int started = decoder.startedPrograms();
    const int toolkitStarted = decoder.startedToolkitPrograms();
    LogCapture log;
    const QImage image = PictureReader::read(bytes, what).image;
    QCOMPARE(image.size(), own);
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    // The toolkit's program was started for it, and kept for the next.
    QCOMPARE(decoder.startedToolkitPrograms(), toolkitStarted + 1);
    QVERIFY(!PictureReader::readShown(bytes, what, 8).image.isNull());
    QCOMPARE(decoder.startedToolkitPrograms(), toolkitStarted + 1);
    QCOMPARE(decoder.startedPrograms(), started + 1);
}

// Without the toolkit's program the lean one still reads its pictures;
// those it hands on are not shown, said once to the user and once in the
// log, naming the missing program; each has its refusal's line.
void TestPictureDecoder::missingToolkitProgramSaidOnce()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    QCoreApplication::processEvents();
    testsupport::RecordingPrompt prompt;
    UserPrompt* previous = UserPrompt::install(&prompt);
    decoder.setToolkitProgram(missingToolkitProgram());
    LogCapture log;
    const QByteArray gif = craftedpictures::animatedGif();
    const QByteArray bmp = picturebombs::encoded(photo(), "BMP");
    QVERIFY(PictureReader::read(gif, what).image.isNull());
    QCOMPARE(PictureReader::read(ordinaryPng(), what).image.size(), QSize(24, 16));
    const QVector<PictureReader::Picture> listed =
        PictureReader::readAllShown(QVector<QByteArray>{bmp, ordinaryPng(), gif}, what, 16);
    QVERIFY(listed.at(0).image.isNull() && listed.at(2).image.isNull());
    QCOMPARE(listed.at(1).image.size(), QSize(16, 10));
    QTRY_COMPARE_WITH_TIMEOUT(prompt.seen().size(), 1, testsupport::machineWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.seen().first().contains(QStringLiteral("tesk_picturedecoder_toolkit")));
    const QStringList said = log.containing(QStringLiteral("PictureDecoder"));
    QCOMPARE(said.size(), 1);
    QVERIFY(said.first().contains(missingToolkitProgram()));
    // Every picture not shown has its line.
    QCOMPARE(log.containing(QStringLiteral("picture refused")).size(), 3);
    UserPrompt::install(previous);
}

// Only the lean program hands pictures on: the toolkit's program answering
// "for the toolkit" is out of order, so no picture goes round without end.
void TestPictureDecoder::toolkitProgramHandingOnIsOutOfOrder()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    decoder.setProgram(faultyProgram());
    decoder.setToolkitProgram(faultyProgram());
    const int toolkitStarted = decoder.startedToolkitPrograms();
    LogCapture log;
    QVERIFY(PictureReader::readShown(QByteArray("fortoolkit"), what, 16).image.isNull());
    QCOMPARE(log.containing(QStringLiteral("picture refused")),
             QStringList(QStringLiteral("picture refused (test picture): the decoding program answered out of order")));
    QCOMPARE(decoder.startedToolkitPrograms(), toolkitStarted + 1);
    // Remembered as refused: not handed on again.
    QVERIFY(PictureReader::readShown(QByteArray("fortoolkit"), what, 16).image.isNull());
    QCOMPARE(decoder.startedToolkitPrograms(), toolkitStarted + 1);
}

// The toolkit's program keeps the lean one's rules: ended from outside, its
// picture is tried once more on a fresh one; a picture it crashes on is
// refused and remembered, and the next picture handed on starts it anew.
void TestPictureDecoder::toolkitProgramKeepsTheRules()
{
    using namespace test_picturedecoder;
    PictureDecoder& decoder = PictureDecoder::instance();
    const QString toolkit = testsupport::homePath() + QStringLiteral("/faulty-toolkit");
    QFile::remove(toolkit);
    QVERIFY(QFile::link(faultyProgram(), toolkit));
    decoder.setProgram(faultyProgram());
    decoder.setToolkitProgram(toolkit);
    const int started = decoder.startedToolkitPrograms();
    QCOMPARE(PictureReader::readShown(QByteArray("fortoolkit ordinary"), what, 16).image.size(), QSize(2, 2));
    QCOMPARE(decoder.startedToolkitPrograms(), started + 1);
    const QByteArray marker = QFile::encodeName(testsupport::homePath() + QStringLiteral("/toolkit-killed-once"));
    QFile::remove(QString::fromLocal8Bit(marker));
    {
        LogCapture log;
        QCOMPARE(PictureReader::readShown("fortoolkit killed once " + marker, what, 16).image.size(), QSize(2, 2));
        QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
        QCOMPARE(log.containing(QStringLiteral("tried once more")).size(), 1);
    }
    QCOMPARE(decoder.startedToolkitPrograms(), started + 2);
    {
        LogCapture log;
        QVERIFY(PictureReader::readShown(QByteArray("fortoolkit crash"), what, 16).image.isNull());
        QCOMPARE(log.containing(QStringLiteral("picture refused")),
                 QStringList(QStringLiteral(
                     "picture refused (test picture): decoding failed: the decoding program ended")));
    }
    {
        LogCapture log;
        QVERIFY(PictureReader::readShown(QByteArray("fortoolkit crash"), what, 16).image.isNull());
        QCOMPARE(log.containing(QStringLiteral("picture refused")).size(), 1);
    }
    QCOMPARE(decoder.startedToolkitPrograms(), started + 2);
    QCOMPARE(PictureReader::readShown(QByteArray("fortoolkit after the crash"), what, 16).image.size(), QSize(2, 2));
    QCOMPARE(decoder.startedToolkitPrograms(), started + 3);
}

// A bitmap cut short leaves rows its reader never reaches: they show no
// pixel of the picture the decoding program decoded before it (the memory
// that picture left), be it read alone or after it.
void TestPictureDecoder::damagedPictureCarriesNoneOfTheOneBefore()
{
    using namespace test_picturedecoder;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(qRgb(250, 10, 10));
    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(qRgb(10, 10, 250));
    const QByteArray filled = picturebombs::encoded(red, "BMP");
    QByteArray damaged = picturebombs::encoded(blue, "BMP");
    damaged.chop(damaged.size() / 2);
    for (int round = 0; round < 3; ++round) {
        PictureDecoder::instance().forgetRefusals();
        QCOMPARE(PictureReader::read(filled, what).image.pixel(5, 5), qRgb(250, 10, 10));
        const QImage image = PictureReader::read(damaged, what).image;
        QCOMPARE(image.size(), QSize(64, 64));
        int carried = 0;
        int own = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                carried += qRed(image.pixel(x, y)) > 200 ? 1 : 0;
                own += qBlue(image.pixel(x, y)) > 200 ? 1 : 0;
            }
        QCOMPARE(carried, 0);
        // Its own rows as they are.
        QVERIFY(own >= 64 * 31);
    }
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestPictureDecoder>(argc, argv);
}

#include "test_picturedecoder.moc"
