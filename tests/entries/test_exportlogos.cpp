// Which stored logos the entry export writes: exactly those the import
// keeps, judged from the pictures' headers without a decoding program, the
// clubs whose logos were left out named to the user; a full disk said as
// such; a cancelled export leaving the older file as it was.

#include "craftedpictures.h"
#include "entryexportfixture.h"
#include "filesizelimit.h"
#include "machinewait.h"
#include "recordingprompt.h"
#include "smalldisk.h"
#include "testmain.h"

#include "db/textformat.h"
#include "entries/logorule.h"
#include "entries/teskmeldeexport.h"
#include "entries/teskxmlconverter.h"
#include "entries/teskxmlimport.h"
#include "entries/xmlinputcheck.h"
#include "pictures/encodedpicture.h"
#include "pictures/picturedecoder.h"
#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"
#include "pictures/storedpicturestream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_exportlogos {

// A PNG of 300 x 300 (kept by the import byte for byte) made exactly bytes
// long by a chunk of no meaning to a reader.
QByteArray pngOfBytes(qint64 bytes)
{
    const QByteArray png = craftedpictures::filledPng(QSize(300, 300), 0xff204080u);
    const qint64 padding = bytes - png.size() - 12;
    return craftedpictures::withPngChunks(png, craftedpictures::pngChunk("prVt", QByteArray(int(padding), 'p')));
}

// One club a picture, each with one player, two players a team.
entryexport::Fixture makeFixture(const QString& name, const QList<QByteArray>& pictures)
{
    return entryexport::makeFixture(name, pictures.size(),
                                    [&pictures](int club) { return compressToBase64(pictures.at(club)); });
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of the file's logos, in order.
QList<QByteArray> iconTexts(const QByteArray& content)
{
    QList<QByteArray> texts;
    for (int at = content.indexOf("<icon>"); at >= 0; at = content.indexOf("<icon>", at + 1)) {
        const int start = at + 6;
        texts << content.mid(start, content.indexOf("</icon>", start) - start);
    }
    return texts;
}

// The decoding programs missing for as long as it lives.
class NoDecodingPrograms
{
public:
    NoDecodingPrograms()
        : m_program(PictureDecoder::instance().program())
    {
        const QString missing = QDir(testsupport::homePath()).filePath(QStringLiteral("no-such-decoder"));
        PictureDecoder::instance().setProgram(missing);
        PictureDecoder::instance().setToolkitProgram(missing);
        PictureDecoder::instance().forgetRefusals();
    }
    ~NoDecodingPrograms()
    {
        PictureDecoder::instance().setProgram(m_program);
        // The default: next to the decoding program.
        PictureDecoder::instance().setToolkitProgram(QString());
        PictureDecoder::instance().forgetRefusals();
    }
    NoDecodingPrograms(const NoDecodingPrograms&) = delete;
    NoDecodingPrograms& operator=(const NoDecodingPrograms&) = delete;

private:
    QString m_program;
};

// A logo of bytes that no packing shrinks (the import keeps it: a PNG of
// 300 x 300 with bytes after its end).
QByteArray unpackableLogo(int bytes, quint32 seed)
{
    const QByteArray png = craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
    return craftedpictures::withUnpackableTail(png, bytes - png.size(), seed);
}

// A grey picture of 2 x 2 behind a comment that makes it bytes long (a
// PGM, whose comment packs to almost nothing when stored).
QByteArray pgmBehindComment(int bytes)
{
    const QByteArray head("P5\n#");
    const QByteArray tail("\n2 2\n255\n\x10\x20\x30\x40");
    return head + QByteArray(bytes - head.size() - tail.size(), 'c') + tail;
}

// The file's logos are exactly those of the clubs not left out, whole
// and in their order: -1, or the first club whose logo is not.
int firstWrongLogo(const QString& file, int clubs, const std::function<bool(int)>& leftOut,
                   const std::function<QByteArray(int)>& picture)
{
    const QList<QByteArray> icons = iconTexts(readAll(file));
    int icon = 0;
    for (int club = 0; club < clubs; ++club) {
        if (leftOut(club))
            continue;
        if (icon >= icons.size() || icons.at(icon++) != picture(club).toBase64())
            return club;
    }
    return icon == icons.size() ? -1 : clubs;
}

// The fixture exported to name.xml in the tests' home, made anew: its
// path, or empty where the export failed (told to the prompt in place) or
// the file passes the import's bound.
QString exportedWithinBound(const entryexport::Fixture& f, const QString& name)
{
    const QString file = QDir(testsupport::homePath()).filePath(name + QStringLiteral(".xml"));
    QFile::remove(file);
    return entryexport::exportTo(f, file) && QFileInfo(file).size() <= XmlInputCheck::maxFileBytes ? file : QString();
}

// Four ordinary logos of side x side, each of its own colour.
QList<QByteArray> fourLogos(int side)
{
    QList<QByteArray> pictures;
    for (int i = 0; i < 4; ++i)
        pictures << craftedpictures::filledPng(QSize(side, side), 0xff000000u | quint32(i * 40));
    return pictures;
}

// An empty folder of that name in the tests' home (empty where it could
// not be made).
QString emptyFolder(const QString& name)
{
    const QString folder = QDir(testsupport::homePath()).filePath(name);
    QDir(folder).removeRecursively();
    return QDir().mkpath(folder) ? folder : QString();
}

// A PNG stating that size, made bytes long by bytes no packing shrinks.
QByteArray pngStatingOfBytes(QSize size, int bytes, quint32 seed)
{
    const QByteArray png = craftedpictures::legalPng(size);
    return craftedpictures::withUnpackableTail(png, bytes - png.size(), seed);
}

// A PNG stating 10,000 x 10,000 pixels (beyond the import's bound of a
// side), made bytes long by bytes no packing shrinks.
QByteArray widePngOfBytes(int bytes, quint32 seed)
{
    return pngStatingOfBytes(QSize(10000, 10000), bytes, seed);
}

// The stored value of bytes no packing shrinks, as the program stores it,
// packed without trying to shrink them (as long as the program's packing
// makes it, in a tenth of the time).
QString storedUnpackable(const QByteArray& picture)
{
    return QString::fromLatin1(qCompress(picture, 0).toBase64());
}

// The stored value of the picture (unpackable: of bytes no packing
// shrinks), cut in half: its stated length and the start of its picture
// stand, its stream ends early.
QString storedCutInHalf(const QByteArray& picture, bool unpackable)
{
    const QString stored = unpackable ? storedUnpackable(picture) : compressToBase64(picture);
    return stored.left(stored.size() / 2);
}

// The pictures' lengths of logos of every size class, the largest first
// (checked first as the file is written):
// each remainder of their Base64 (3 bytes to 4 characters), a piece less
// one, one piece and one more, several pieces, and six of about 4 MB that
// bring the file near the import's bound.
QList<int> everySizeClass()
{
    const int piece = StoredPictureStream::pieceBytes;
    return {4000003, 100, 101, 102, piece - 1, piece, piece + 1, 2 * piece + 2,
            3999997, 3999998, 3999999, 4000000, 4000001};
}

// A club's logo of 300 x 300, as the import keeps it.
QByteArray ordinaryLogo()
{
    return craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
}

// The stored value of bytes whose packed bytes state length instead.
QString storedStating(const QByteArray& bytes, quint32 length)
{
    QByteArray packed = qCompress(bytes);
    for (int i = 0; i < 4; ++i)
        packed[i] = char(length >> (24 - 8 * i));
    return QString::fromLatin1(packed.toBase64());
}

// The bytes of the files the process holds open in folder, other than
// name: the export's temporary file (which may have no name in the folder
// until it is saved).
qint64 openFilesBytes(const QString& folder, const QString& name)
{
    qint64 bytes = 0;
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    for (const QFileInfo& open : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString target = open.symLinkTarget();
        if (target.startsWith(prefix) && target != prefix + name)
            bytes += open.size();
    }
    return bytes;
}

// Work held on a thread other than the window's until the window turned
// (the export's progress steps call turned()).
class HeldUntilTurn
{
public:
    // A turn of the window; true when it came while the work was held.
    bool turned()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_held)
            m_turnedWhileHeld = true;
        m_changed.notify_all();
        return m_held;
    }
    bool turnedWhileHeld() const { return m_turnedWhileHeld; }
    // Holds the calling thread until the window turned (bounded).
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.wait_for(lock, std::chrono::milliseconds(testsupport::machineWaitMs),
                           [this] { return m_turnedWhileHeld.load(); });
        m_held = false;
    }
    static bool onWindowThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    std::atomic<bool> m_turnedWhileHeld {false};
};

// Holds the import's reading of the export's file at its first log line
// until the window turned, where it reads on a thread other than the
// window's (on the window's thread it would wait for itself).
class HeldReading : public HeldUntilTurn
{
public:
    HeldReading()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&HeldReading::handler);
    }
    ~HeldReading()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    HeldReading(const HeldReading&) = delete;
    HeldReading& operator=(const HeldReading&) = delete;

    bool readAside() const { return m_readAside; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        HeldReading* const self = s_current;
        if (self && message.startsWith(QLatin1String("after importClubs()")) && !onWindowThread()) {
            self->m_readAside = true;
            self->hold();
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    static inline HeldReading* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::atomic<bool> m_readAside {false};
};

// Holds the export's writing through to the disk (fdatasync on a file in
// folder) at its first call until the window turned, where it is called on
// a thread other than the window's; the other calls go through at once.
class HeldFlush : public HeldUntilTurn
{
public:
    explicit HeldFlush(const QString& folder)
        : m_folder(QFileInfo(folder).canonicalFilePath() + QLatin1Char('/'))
    {
        s_current = this;
    }
    ~HeldFlush() { s_current = nullptr; }
    HeldFlush(const HeldFlush&) = delete;
    HeldFlush& operator=(const HeldFlush&) = delete;

    bool called() const { return m_called; }
    bool firstOnWindowThread() const { return m_firstOnWindowThread; }

    static void flushing(int handle)
    {
        HeldFlush* const self = s_current;
        if (!self)
            return;
        const QString target = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(handle)).symLinkTarget();
        if (!target.startsWith(self->m_folder) || self->m_called.exchange(true))
            return;
        if (onWindowThread())
            self->m_firstOnWindowThread = true;
        else
            self->hold();
    }

private:
    static inline std::atomic<HeldFlush*> s_current {nullptr};
    const QString m_folder;
    std::atomic<bool> m_called {false};
    std::atomic<bool> m_firstOnWindowThread {false};
};

// What a Cancel of the export to the file named name says, with an older
// file of that name and without one.
QString cancelNotice(const QString& name, bool older)
{
    return QStringLiteral("Export|Der Export wurde abgebrochen. Die Datei „%1“ ").arg(name)
        + (older ? QStringLiteral("wurde nicht geschrieben, die ältere Datei dieses Namens bleibt, wie sie war.")
                 : QStringLiteral("wurde nicht angelegt."));
}

} // namespace test_exportlogos

// The system's call, seen by the test first (the export's and the
// toolkit's calls come here), then made.
extern "C" int fdatasync(int handle)
{
    test_exportlogos::HeldFlush::flushing(handle);
    return int(::syscall(SYS_fdatasync, handle));
}

class TestExportLogos : public QObject
{
    Q_OBJECT

    // The fixture of the rows at the file's bound, made once, and its file's
    // length with a federation of one character.
    entryexport::Fixture m_bound;
    qint64 m_boundFileBytes = 0;

    // The second club's logo stored as damaged: left out and named as
    // damaged, the first club's written; the listing shows none either.
    void damagedIsNamed(const QString& damaged)
    {
        const entryexport::Fixture f = entryexport::makeFixture(QStringLiteral("damaged"), 2, [&](int club) {
            return club == 0 ? compressToBase64(test_exportlogos::ordinaryLogo()) : damaged;
        });
        QVERIFY(f.db);
        secondLogoNamedDamaged(f);
        QVERIFY(PictureReader::readShown(RecordPicture::fromStoredColumn(damaged.toLatin1()), "club logo", 16)
                    .image.isNull());
    }

    // The fixture's two clubs exported: the first one's logo written, the
    // second one's left out and named as damaged.
    void secondLogoNamedDamaged(const entryexport::Fixture& f)
    {
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("damaged.xml"));
        QFile::remove(file);
        testsupport::RecordingPrompt prompt;
        QVERIFY(entryexport::exportTo(f, file));
        const QList<QByteArray> icons = test_exportlogos::iconTexts(test_exportlogos::readAll(file));
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.first(), test_exportlogos::ordinaryLogo().toBase64());
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
        QVERIFY2(prompt.lastText().contains(QStringLiteral("RV Ort 1: gespeicherter Wert beschädigt")),
                 qPrintable(prompt.lastText()));
        QVERIFY(!prompt.lastText().contains(QStringLiteral("RV Ort 0")));
    }

private slots:
    // The import's bounds exactly and one past them: a logo at the bound
    // is written and read back whole, one past it left out and the club
    // named with the reason.
    void logosAtTheImportsBounds_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("reason");
        const QString tooManyBytes = LogoRule::reason(LogoRule::Verdict::TooManyBytes);
        const QString tooLarge = LogoRule::reason(LogoRule::Verdict::TooLarge);
        QTest::newRow("bytes at the bound") << test_exportlogos::pngOfBytes(LogoRule::maxBytes) << true << QString();
        QTest::newRow("one byte past the bound")
            << test_exportlogos::pngOfBytes(LogoRule::maxBytes + 1) << false << tooManyBytes;
        QTest::newRow("width at the bound")
            << craftedpictures::legalPng(QSize(LogoRule::maxSide, 2)) << true << QString();
        QTest::newRow("width one past the bound")
            << craftedpictures::legalPng(QSize(LogoRule::maxSide + 1, 2)) << false << tooLarge;
        QTest::newRow("JPEG height at the bound")
            << craftedpictures::legalJpeg(QSize(8, LogoRule::maxSide)) << true << QString();
        QTest::newRow("JPEG height one past the bound")
            << craftedpictures::legalJpeg(QSize(8, LogoRule::maxSide + 1)) << false << tooLarge;
        QTest::newRow("10,000 x 4,000 PNG") << craftedpictures::legalPng(QSize(10000, 4000)) << false << tooLarge;
        QTest::newRow("no picture")
            << QByteArray("not a picture at all") << false << LogoRule::reason(LogoRule::Verdict::NoPictureFormat);
    }

    void logosAtTheImportsBounds()
    {
        QFETCH(QByteArray, picture);
        QFETCH(bool, kept);
        QFETCH(QString, reason);
        testsupport::RecordingPrompt prompt;
        const QByteArray ordinary = craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
        const entryexport::Fixture f =
            test_exportlogos::makeFixture(QStringLiteral("bounds"), {ordinary, picture});
        QVERIFY(f.db);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("bounds.xml"));
        QFile::remove(file);
        QVERIFY(entryexport::exportTo(f, file));

        const QList<QByteArray> icons = test_exportlogos::iconTexts(test_exportlogos::readAll(file));
        QCOMPARE(icons.size(), kept ? 2 : 1);
        QCOMPARE(icons.first(), ordinary.toBase64());
        if (kept) {
            QVERIFY(prompt.seen().isEmpty());
            QVERIFY(icons.last() == picture.toBase64());
            // The import keeps it.
            const QByteArray read = TeskXmlConverter::logoFromBase64(QString::fromLatin1(icons.last()));
            QVERIFY(!read.isEmpty());
            if (picture.size() == LogoRule::maxBytes)
                QVERIFY(read == picture);
        } else {
            // The closing message names the club and why.
            QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
            QVERIFY2(prompt.lastText().contains(QStringLiteral("RV Ort 1: ") + reason.toHtmlEscaped()),
                     qPrintable(prompt.lastText()));
            QVERIFY(!prompt.lastText().contains(QStringLiteral("RV Ort 0")));
            // And the import would not have kept it either.
            QVERIFY(TeskXmlConverter::logoFromBase64(QString::fromLatin1(picture.toBase64())).isEmpty());
        }
    }

    // Logos the import keeps each, together past its bound of a file: the
    // largest are left out until the file fits, each such club named with
    // that reason; the other logos are written whole and the file is read
    // back within the bound.
    void logosTogetherPastTheFileBound_data()
    {
        QTest::addColumn<QList<int>>("kilobytes");
        QTest::addColumn<bool>("pgm");
        // The clubs left out, by index.
        QTest::addColumn<QList<int>>("leftOut");
        const auto clubs = [](int count, int kilobytes) { return QVector<int>(count, kilobytes).toList(); };
        const auto range = [](int from, int to) {
            QList<int> indexes;
            for (int i = from; i < to; ++i)
                indexes << i;
            return indexes;
        };
        // 4,893,356 characters each: six fit, of equal ones the later go.
        QTest::newRow("ten of 3.5 MB") << clubs(10, 3584) << false << range(6, 10);
        // 1,398,104 characters each: 23 fit.
        QTest::newRow("30 of 1 MB") << clubs(30, 1024) << false << range(23, 30);
        // Two of the large ones make room; four small ones would too, but
        // for more clubs.
        QTest::newRow("the largest first") << clubs(5, 3584) + clubs(10, 1024) << true << QList<int> {3, 4};
        QTest::newRow("57 PGMs behind comments") << clubs(57, 1024) << true << range(23, 57);
    }

    void logosTogetherPastTheFileBound()
    {
        QFETCH(QList<int>, kilobytes);
        QFETCH(bool, pgm);
        QFETCH(QList<int>, leftOut);
        const auto picture = [&](int club) {
            const int bytes = kilobytes.at(club) * 1024;
            return pgm ? test_exportlogos::pgmBehindComment(bytes)
                       : test_exportlogos::unpackableLogo(bytes, quint32(club + 1));
        };
        const entryexport::Fixture f = entryexport::makeFixture(
            QStringLiteral("together"), kilobytes.size(), [&](int club) {
                return pgm ? compressToBase64(picture(club)) : test_exportlogos::storedUnpackable(picture(club));
            });
        QVERIFY(f.db);
        testsupport::RecordingPrompt prompt;
        const QString file = test_exportlogos::exportedWithinBound(f, QStringLiteral("together"));
        QVERIFY2(!file.isEmpty(), qPrintable(prompt.lastText()));
        // Told once, each club left out named with the bound.
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
        const QString told = prompt.lastText();
        QCOMPARE(told.count(QStringLiteral("<li>")), leftOut.size());
        for (int club : qAsConst(leftOut))
            QVERIFY2(told.contains(QStringLiteral("RV Ort %1: mit allen Logos wäre die Datei größer als die 32 MB")
                                       .arg(club)),
                     qPrintable(told));
        // The others' logos whole, in their order.
        QCOMPARE(test_exportlogos::firstWrongLogo(
                     file, kilobytes.size(), [&](int club) { return leftOut.contains(club); }, picture),
                 -1);
        // And the import reads the file.
        const std::unique_ptr<TeskXmlImport> reader = TeskXmlImport::fromContent(test_exportlogos::readAll(file));
        QVERIFY2(reader->isReadable(), qPrintable(reader->errorText()));
    }

    // Logos the export refuses anyway (beyond the import's bound of a side,
    // a damaged stored value) take no room: every legal logo is written,
    // the file within the bound, where the refused ones' stated lengths
    // reckoned in would leave one out. The damaged value is of a legal
    // picture, whose damage only its unpacking finds (one stating a size
    // beyond the bound is refused for that size, whatever follows).
    void refusedLogosTakeNoRoom_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("legal");
        // 4,893,356 characters each: 24.5 MB with five, 29.4 MB with six.
        QTest::newRow("three 10,000 x 10,000 before five legal") << 3 << false << 5;
        QTest::newRow("one 10,000 x 10,000 before six legal") << 1 << false << 6;
        QTest::newRow("one damaged value stating 3.5 MB before six legal") << 1 << true << 6;
    }

    void refusedLogosTakeNoRoom()
    {
        QFETCH(int, refused);
        QFETCH(bool, damaged);
        QFETCH(int, legal);
        const int bytes = 3584 * 1024;
        const auto picture = [&](int club) {
            return club < refused && !damaged ? test_exportlogos::widePngOfBytes(bytes, quint32(club + 1))
                                              : test_exportlogos::unpackableLogo(bytes, quint32(club + 1));
        };
        const entryexport::Fixture f =
            entryexport::makeFixture(QStringLiteral("refused"), refused + legal, [&](int club) {
                const QString stored = test_exportlogos::storedUnpackable(picture(club));
                // Cut in half: its stated length stands, its stream ends early.
                return club < refused && damaged ? stored.left(stored.size() / 2) : stored;
            });
        QVERIFY(f.db);
        testsupport::RecordingPrompt prompt;
        const QString file = test_exportlogos::exportedWithinBound(f, QStringLiteral("refused"));
        QVERIFY2(!file.isEmpty(), qPrintable(prompt.lastText()));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
        const QString told = prompt.lastText();
        QCOMPARE(told.count(QStringLiteral("<li>")), refused);
        const QString reason = damaged ? QStringLiteral("gespeicherter Wert beschädigt")
                                       : LogoRule::reason(LogoRule::Verdict::TooLarge).toHtmlEscaped();
        for (int club = 0; club < refused; ++club)
            QVERIFY2(told.contains(QStringLiteral("RV Ort %1: ").arg(club) + reason), qPrintable(told));
        QCOMPARE(test_exportlogos::firstWrongLogo(
                     file, refused + legal, [&](int club) { return club < refused; }, picture),
                 -1);
    }

    // 300 clubs with long records (their names) and logos of a few hundred
    // kilobytes, each of another length, together far past the file's
    // bound: exactly the largest logos are left out, as few as keep the
    // file within the bound (one more would pass it), the records reckoned
    // with the logos.
    void longRecordsLeaveOutExactlyTheLargest()
    {
        const int clubs = 300;
        // 100 to 399 KB, each length once, in no order.
        const auto kilobytes = [](int club) { return 100 + (club * 7919) % clubs; };
        const auto picture = [&](int club) { return test_exportlogos::pgmBehindComment(kilobytes(club) * 1024); };
        const entryexport::Fixture f = entryexport::makeFixture(
            QStringLiteral("longrecords"), clubs, [&](int club) { return compressToBase64(picture(club)); });
        QVERIFY(f.db);
        // 2,000 characters before each club's name: 600 KB of records, more
        // than the largest logo's text.
        QVERIFY(f.db->exec(QStringLiteral("UPDATE vereine SET Name = ? || Name;"),
                           {QString(2000, QLatin1Char('L'))}));
        testsupport::RecordingPrompt prompt;
        const QString file = test_exportlogos::exportedWithinBound(f, QStringLiteral("longrecords"));
        QVERIFY2(!file.isEmpty(), qPrintable(prompt.lastText()));
        const qint64 fileBytes = QFileInfo(file).size();
        const QString told = prompt.lastText();
        QList<int> leftOut;
        for (int club = 0; club < clubs; ++club)
            if (told.contains(QStringLiteral("RV Ort %1: mit allen Logos wäre die Datei größer").arg(club)))
                leftOut << club;
        QCOMPARE(told.count(QStringLiteral("<li>")), leftOut.size());
        QVERIFY(!leftOut.isEmpty());
        // The largest: every one left out larger than every one written.
        int smallestLeftOut = std::numeric_limits<int>::max();
        for (int club : qAsConst(leftOut))
            smallestLeftOut = qMin(smallestLeftOut, kilobytes(club));
        QCOMPARE(smallestLeftOut, 100 + clubs - leftOut.size());
        // With the smallest of them the file would pass the bound (within
        // the few hundred bytes kept for its end).
        const qint64 withIt = fileBytes + (qint64(smallestLeftOut) * 1024 + 2) / 3 * 4 + 17;
        QVERIFY2(withIt > XmlInputCheck::maxFileBytes - 512,
                 qPrintable(QStringLiteral("%1 bytes with it").arg(withIt)));
        QCOMPARE(test_exportlogos::firstWrongLogo(
                     file, clubs, [&](int club) { return leftOut.contains(club); }, picture),
                 -1);
    }

    // Logos of every size class in a file exactly as long as the import
    // reads, one byte longer and one shorter (a club's federation makes it
    // so): at the bound and under it every logo is written and the file is
    // exactly that long, the room reckoned as the file is written; one byte
    // over, the largest logo alone is left out. A logo stored anew, a few
    // bytes larger, while the file is written is left out alone, its club
    // named, where it would carry the file past the bound.
    void fileAtTheBoundKeepsEveryLogo_data()
    {
        QTest::addColumn<int>("beyond");
        // The club whose logo grows meanwhile; -1: none.
        QTest::addColumn<int>("grown");
        QTest::newRow("one byte under the bound") << -1 << -1;
        QTest::newRow("exactly at the bound") << 0 << -1;
        QTest::newRow("one byte over the bound") << 1 << -1;
        QTest::newRow("at the bound, a logo grown meanwhile") << 0 << 1;
    }

    void fileAtTheBoundKeepsEveryLogo()
    {
        QFETCH(int, beyond);
        QFETCH(int, grown);
        const QList<int> sizes = test_exportlogos::everySizeClass();
        const auto picture = [&sizes](int club) { return test_exportlogos::pgmBehindComment(sizes.at(club)); };
        if (!m_bound.db) {
            m_bound = entryexport::makeFixture(QStringLiteral("bound"), sizes.size(),
                                               [&](int club) { return compressToBase64(picture(club)); });
            QVERIFY(m_bound.db);
            QVERIFY(m_bound.db->exec(QStringLiteral("UPDATE vereine SET Verband = 'F' WHERE Name = 'RV Ort 0';")));
            testsupport::RecordingPrompt prompt;
            const QString file = test_exportlogos::exportedWithinBound(m_bound, QStringLiteral("bound"));
            QVERIFY2(!file.isEmpty() && prompt.seen().isEmpty(), qPrintable(prompt.lastText()));
            m_boundFileBytes = QFileInfo(file).size();
        }
        // The federation's every character is one byte of the file.
        const qint64 wanted = XmlInputCheck::maxFileBytes + beyond;
        QVERIFY(m_boundFileBytes < wanted);
        QVERIFY(m_bound.db->exec(QStringLiteral("UPDATE vereine SET Verband = ? WHERE Name = 'RV Ort 0';"),
                                 {QString(int(wanted - m_boundFileBytes + 1), QLatin1Char('F'))}));
        testsupport::RecordingPrompt prompt;
        // In a folder of its own: the file being written is the one file
        // open there.
        const QString folder = test_exportlogos::emptyFolder(QStringLiteral("bound"));
        QVERIFY(!folder.isEmpty());
        const QString file = QDir(folder).filePath(QStringLiteral("bound.xml"));
        // Stored anew once the file is being written (its first logo is
        // some 5 MB of text), before the club's turn comes.
        const QString grownClub = QStringLiteral("RV Ort %1").arg(grown);
        const auto storeLogo = [&](int bytes) {
            return m_bound.db->exec(QStringLiteral("UPDATE vereine SET Logo = ? WHERE Name = ?;"),
                                    {compressToBase64(test_exportlogos::pgmBehindComment(bytes)), grownClub});
        };
        bool storedAnew = false;
        if (grown >= 0) {
            prompt.onProgressStep([&] {
                if (!storedAnew
                    && test_exportlogos::openFilesBytes(folder, QStringLiteral("bound.xml")) > 1024 * 1024)
                    storedAnew = storeLogo(sizes.at(grown) + 3);
            });
        }
        const bool exported = entryexport::exportTo(m_bound, file);
        if (grown >= 0)
            QVERIFY(storeLogo(sizes.at(grown)));
        QVERIFY2(exported, qPrintable(prompt.lastText()));
        const int largest = 0;
        if (grown >= 0) {
            QVERIFY(storedAnew);
            QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
            QCOMPARE(prompt.lastText().count(QStringLiteral("<li>")), 1);
            QVERIFY2(prompt.lastText().contains(grownClub + QStringLiteral(": mit allen Logos wäre die Datei größer")),
                     qPrintable(prompt.lastText()));
            QVERIFY(QFileInfo(file).size() <= XmlInputCheck::maxFileBytes);
        } else if (beyond <= 0) {
            QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.lastText()));
            QCOMPARE(QFileInfo(file).size(), wanted);
        } else {
            QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
            QCOMPARE(prompt.lastText().count(QStringLiteral("<li>")), 1);
            QVERIFY2(prompt.lastText().contains(
                         QStringLiteral("RV Ort %1: mit allen Logos wäre die Datei größer").arg(largest)),
                     qPrintable(prompt.lastText()));
            QVERIFY(QFileInfo(file).size() <= XmlInputCheck::maxFileBytes);
        }
        QCOMPARE(test_exportlogos::firstWrongLogo(
                     file, sizes.size(),
                     [&](int club) { return club == grown || (beyond > 0 && club == largest); }, picture),
                 -1);
    }

    // A logo whose Base64 a writer broke into lines of 76 characters (with
    // line feeds, or carriage returns and line feeds) is taken by the
    // import up to the bound exactly, and not one byte past it.
    void brokenLinesAtTheBound_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::addColumn<bool>("kept");
        const QByteArray atTheBound = test_exportlogos::pngOfBytes(LogoRule::maxBytes);
        const QByteArray pastTheBound = test_exportlogos::pngOfBytes(LogoRule::maxBytes + 1);
        QTest::newRow("line feeds, at the bound") << atTheBound << QByteArray("\n") << true;
        QTest::newRow("CRLF, at the bound") << atTheBound << QByteArray("\r\n") << true;
        QTest::newRow("CRLF, one byte past the bound") << pastTheBound << QByteArray("\r\n") << false;
    }

    void brokenLinesAtTheBound()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QByteArray, lineBreak);
        QFETCH(bool, kept);
        const QByteArray base64 = picture.toBase64();
        QByteArray text;
        text.reserve(base64.size() + base64.size() / 76 * lineBreak.size() + 8);
        for (int at = 0; at < base64.size(); at += 76)
            text += base64.mid(at, 76) + lineBreak;
        const QByteArray read = TeskXmlConverter::logoFromBase64(QString::fromLatin1(text));
        QCOMPARE(!read.isEmpty(), kept);
        if (kept)
            QVERIFY(read == picture);
    }

    // Without any decoding program the file is the same, byte for byte:
    // the export decodes no logo.
    void noDecodingProgramChangesNothing()
    {
        testsupport::RecordingPrompt prompt;
        const entryexport::Fixture f = test_exportlogos::makeFixture(
            QStringLiteral("formats"),
            {craftedpictures::filledPng(QSize(300, 300), 0xff206020u), craftedpictures::cmykJpeg(QSize(64, 48)),
             craftedpictures::animatedGif(), craftedpictures::bmpTopDown(QSize(40, 30)),
             craftedpictures::legalPng(QSize(12000, 200))});
        QVERIFY(f.db);
        const QString folder = testsupport::homePath();
        const QString withPrograms = QDir(folder).filePath(QStringLiteral("with.xml"));
        const QString without = QDir(folder).filePath(QStringLiteral("without.xml"));
        QFile::remove(withPrograms);
        QFile::remove(without);
        QVERIFY(entryexport::exportTo(f, withPrograms));
        const QStringList told = prompt.seen();
        {
            const test_exportlogos::NoDecodingPrograms missing;
            QVERIFY(entryexport::exportTo(f, without));
        }
        const QByteArray content = test_exportlogos::readAll(withPrograms);
        QCOMPARE(test_exportlogos::iconTexts(content).size(), 4);
        QVERIFY(content == test_exportlogos::readAll(without));
        // The same one club told both times: the PNG beyond the bound.
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(QStringLiteral("RV Ort 4")));
        QCOMPARE(prompt.seen(), told + told);
    }

    // Cancel at a step of an export of several clubs (0 and less: counted
    // from the last): the older file stays as it was (without one, none is
    // made), no file beside it, and one notice says so.
    void cancelLeavesTheOlderFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("older");
        QTest::newRow("first step") << 1 << true;
        QTest::newRow("among the clubs") << 6 << true;
        QTest::newRow("last step, after the import's reading") << 0 << true;
        QTest::newRow("among the clubs, no file before") << 6 << false;
        QTest::newRow("last step, no file before") << 0 << false;
    }

    void cancelLeavesTheOlderFile()
    {
        QFETCH(int, step);
        QFETCH(bool, older);
        testsupport::RecordingPrompt prompt;
        const QList<QByteArray> pictures = test_exportlogos::fourLogos(300);
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("cancel"), pictures);
        QVERIFY(f.db);
        const QString folder = test_exportlogos::emptyFolder(QStringLiteral("cancel"));
        QVERIFY(!folder.isEmpty());
        const QString file = QDir(folder).filePath(QStringLiteral("entry.xml"));
        // The steps of the whole export: at least one a club. The steps
        // once the file is written whole: the one before the import's
        // reading, those while it runs (as many as it takes time), the one
        // after it, those while the file is written through to the disk,
        // the last.
        const QString name = QFileInfo(file).fileName();
        QList<qint64> sizes;
        prompt.onProgressStep([&] { sizes << test_exportlogos::openFilesBytes(folder, name); });
        QVERIFY(entryexport::exportTo(f, file));
        const int steps = prompt.progressSteps();
        QVERIFY2(steps > pictures.size(), qPrintable(QString::number(steps)));
        QVERIFY(prompt.progressInOrder());
        const int whileReading = int(sizes.count(QFileInfo(file).size())) - 3;
        QVERIFY2(whileReading >= 0, qPrintable(QString::number(whileReading)));

        const QByteArray olderContent("<older/>\n");
        QFile::remove(file);
        if (older) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(olderContent), qint64(olderContent.size()));
        }
        testsupport::RecordingPrompt cancelling;
        if (older)
            cancelling.answerYes(); // replace the existing file
        // The last step where the reading and the writing through took no
        // turn; amid them where they take some.
        cancelling.cancelProgressAtStep(step > 0 ? step : steps - whileReading + step);
        QVERIFY(!entryexport::exportTo(f, file));
        QCOMPARE(cancelling.pending(), 0);
        if (older) {
            QCOMPARE(test_exportlogos::readAll(file), olderContent);
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("entry.xml")});
        } else {
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {});
        }
        QCOMPARE(cancelling.lastText(), test_exportlogos::cancelNotice(name, older));
        QCOMPARE(cancelling.levels(), QList<UserPrompt::Level> {UserPrompt::Information});
    }


    // A logo as large as the import keeps is read from the database,
    // unpacked and written in pieces, the window turning between them:
    // counted at the export's progress steps, each seeing the temporary
    // file's size.
    void largeLogoLetsTheWindowTurn()
    {
        const QString folder = test_exportlogos::emptyFolder(QStringLiteral("turns"));
        QVERIFY(!folder.isEmpty());
        const QString name = QStringLiteral("entry.xml");
        const QString file = QDir(folder).filePath(name);
        const QByteArray ordinary = craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
        // The steps before the file's first block is written, and the sizes
        // the temporary file is seen at.
        const auto steps = [&](const QByteArray& logo, int& beforeWriting, QSet<qint64>& sizes) {
            testsupport::RecordingPrompt prompt;
            prompt.answerYes();
            beforeWriting = 0;
            sizes.clear();
            prompt.onProgressStep([&] {
                const qint64 bytes = test_exportlogos::openFilesBytes(folder, name);
                if (bytes == 0)
                    ++beforeWriting;
                sizes << bytes;
            });
            const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("turns"), {ordinary, logo});
            QFile::remove(file);
            return f.db && entryexport::exportTo(f, file) && prompt.seen().isEmpty();
        };
        int small = 0;
        QSet<qint64> smallSizes;
        QVERIFY(steps(ordinary, small, smallSizes));
        int large = 0;
        QSet<qint64> sizes;
        const QByteArray logo = test_exportlogos::unpackableLogo(3584 * 1024, 0x9e3779b9u);
        QVERIFY(steps(logo, large, sizes));
        QVERIFY(test_exportlogos::iconTexts(test_exportlogos::readAll(file)).last() == logo.toBase64());
        // Read in parts of 1 MB of its stored text (4.7 MB), unpacked in
        // pieces of 256 KB.
        QVERIFY2(large - small >= 14, qPrintable(QStringLiteral("%1 steps, %2 without the logo").arg(large).arg(small)));
        // Written in pieces: the file seen growing between the turns.
        sizes.remove(0);
        QVERIFY2(sizes.size() >= 8, qPrintable(QString::number(sizes.size())));

        // Cancel amid the unpacking and amid the writing: the older file
        // stays as it was, and the notice says so.
        const QByteArray older("<older/>\n");
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("turns"), {ordinary, logo});
        QVERIFY(f.db);
        for (const int step : {large - 3, large + 3}) {
            {
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly));
                QCOMPARE(out.write(older), qint64(older.size()));
            }
            testsupport::RecordingPrompt cancelling;
            cancelling.answerYes();
            cancelling.cancelProgressAtStep(step);
            QVERIFY(!entryexport::exportTo(f, file));
            QCOMPARE(cancelling.progressSteps(), step);
            QCOMPARE(test_exportlogos::readAll(file), older);
            QCOMPARE(cancelling.lastText(), test_exportlogos::cancelNotice(name, true));
            QCOMPARE(cancelling.levels(), QList<UserPrompt::Level> {UserPrompt::Information});
            QCOMPARE(test_exportlogos::openFilesBytes(folder, name), qint64(0));
        }
    }

    // The finished file is read back as the import reads it on a thread of
    // its own, the window turning meanwhile: the reading is held at its
    // first log line until the window turned.
    void readBackLetsTheWindowTurn()
    {
        const QList<QByteArray> pictures = test_exportlogos::fourLogos(30);
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("readback"), pictures);
        QVERIFY(f.db);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("readback.xml"));
        QFile::remove(file);
        {
            test_exportlogos::HeldReading held;
            testsupport::RecordingPrompt prompt;
            prompt.onProgressStep([&held] { held.turned(); });
            QVERIFY(entryexport::exportTo(f, file));
            QVERIFY(prompt.seen().isEmpty());
            QVERIFY(held.readAside());
            QVERIFY(held.turnedWhileHeld());
        }
        QCOMPARE(test_exportlogos::iconTexts(test_exportlogos::readAll(file)).size(), pictures.size());

        // Cancelled while it reads: the older file stays, and the notice
        // says so.
        const QByteArray older("<older/>\n");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(older), qint64(older.size()));
        }
        test_exportlogos::HeldReading again;
        testsupport::RecordingPrompt cancelling;
        cancelling.answerYes();
        cancelling.onProgressStep([&again, &cancelling] {
            if (again.turned())
                cancelling.cancelProgressAtStep(cancelling.progressSteps());
        });
        QVERIFY(!entryexport::exportTo(f, file));
        QVERIFY(again.turnedWhileHeld());
        QCOMPARE(test_exportlogos::readAll(file), older);
        QCOMPARE(cancelling.lastText(), test_exportlogos::cancelNotice(QStringLiteral("readback.xml"), true));
        QCOMPARE(cancelling.levels(), QList<UserPrompt::Level> {UserPrompt::Information});
    }

    // The finished file is written through to the disk on a thread of its
    // own, the window turning meanwhile: the first flush of the file is
    // held there until the window turned.
    void flushLetsTheWindowTurn()
    {
        const QList<QByteArray> pictures = test_exportlogos::fourLogos(30);
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("flush"), pictures);
        QVERIFY(f.db);
        const QString folder = test_exportlogos::emptyFolder(QStringLiteral("flush"));
        QVERIFY(!folder.isEmpty());
        const QString file = QDir(folder).filePath(QStringLiteral("entry.xml"));
        test_exportlogos::HeldFlush held(folder);
        testsupport::RecordingPrompt prompt;
        prompt.onProgressStep([&held] { held.turned(); });
        QVERIFY(entryexport::exportTo(f, file));
        QVERIFY(prompt.seen().isEmpty());
        QVERIFY(held.called());
        QVERIFY(!held.firstOnWindowThread());
        QVERIFY(held.turnedWhileHeld());
        QCOMPARE(test_exportlogos::iconTexts(test_exportlogos::readAll(file)).size(), pictures.size());
    }

    // The progress of an entry with more clubs than teams never runs back:
    // its whole is known before its first step (a whole reckoned anew once
    // the clubs are known runs back from seven clubs in four teams on).
    void progressNeverRunsBack_data()
    {
        QTest::addColumn<int>("clubs");
        QTest::newRow("six clubs in three teams") << 6;
        QTest::newRow("seven clubs in four teams") << 7;
        QTest::newRow("40 clubs in 20 teams") << 40;
    }

    void progressNeverRunsBack()
    {
        QFETCH(int, clubs);
        QList<QByteArray> pictures;
        for (int i = 0; i < clubs; ++i)
            pictures << craftedpictures::filledPng(QSize(30, 30), 0xff000000u | quint32(i * 40));
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("progress"), pictures);
        QVERIFY(f.db);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("progress.xml"));
        QFile::remove(file);
        testsupport::RecordingPrompt prompt;
        QVERIFY(entryexport::exportTo(f, file));
        QVERIFY(prompt.progressSteps() > pictures.size());
        QVERIFY(prompt.progressInOrder());
        QVERIFY(prompt.progressNeverBack());
    }

    // A damaged stored logo (its value cut short, no Base64 at all, its
    // stated length missing, zero over a picture or longer than any
    // picture's) is left out and its club named to the user as damaged, as
    // every other left-out logo with its reason.
    void damagedStoredLogoIsNamed_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("stored");
        const QString whole = compressToBase64(craftedpictures::filledPng(QSize(300, 300), 0xff802020u));
        QTest::newRow("cut to one character") << 1 << whole;
        QTest::newRow("cut to three characters") << 3 << whole;
        QTest::newRow("cut within the stated length") << 7 << whole;
        QTest::newRow("cut after the stated length") << 12 << whole;
        QTest::newRow("cut in half") << whole.size() / 2 << whole;
        QTest::newRow("last character cut") << whole.size() - 4 << whole;
        QTest::newRow("no Base64") << -1 << QStringLiteral("!!!!????");
        QTest::newRow("plain words") << -1 << QStringLiteral("Das Vereinslogo kommt noch");
        const QByteArray png = craftedpictures::filledPng(QSize(300, 300), 0xff802020u);
        QTest::newRow("Base64 without its stated length") << -1 << QString::fromLatin1(png.toBase64());
        // The packed picture under another stated length.
        QTest::newRow("stated length of 4 GB") << -1 << test_exportlogos::storedStating(png, 0xffffffffu);
        QTest::newRow("stated length of 0 over a picture") << -1 << test_exportlogos::storedStating(png, 0);
        // Read in several parts: judged at the first.
        QTest::newRow("stated length of 4 GB over 3 MB of packed bytes")
            << -1
            << test_exportlogos::storedStating(test_exportlogos::unpackableLogo(3 * 1024 * 1024, 7), 0xffffffffu);
        // Plain words whose first characters read as a stated length of
        // 5 MB, more than the import keeps.
        QByteArray words;
        while (words.size() < 8 * 1024)
            words += "AFFENSTARK und SUPERTOLL ist dieses Vereinslogo, es kommt bald ";
        QTest::newRow("8 KB of plain words") << -1 << QString::fromLatin1(words.left(8 * 1024));
    }

    void damagedStoredLogoIsNamed()
    {
        QFETCH(int, keep);
        QFETCH(QString, stored);
        damagedIsNamed(keep < 0 ? stored : stored.left(keep));
    }

    // A stored value longer than the longest a picture's may be (never
    // read) is damaged, whatever length it states; one as long as that is
    // judged as any other. Each some 45 MB, made in the database itself.
    void valueBeyondTheLongestIsDamaged_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("beyond");
        const QByteArray statingBeyondAny("\xff\xff\xff\xff\0\0", 6);
        const QByteArray statingOneMegabyte("\0\x10\0\0\0\0", 6);
        QTest::newRow("as long as the longest, stating 4 GB") << statingBeyondAny << 0;
        QTest::newRow("one character longer, stating 4 GB") << statingBeyondAny << 1;
        QTest::newRow("one character longer, stating 1 MB") << statingOneMegabyte << 1;
    }

    void valueBeyondTheLongestIsDamaged()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, beyond);
        const QString start = QString::fromLatin1(head.toBase64());
        const entryexport::Fixture f = entryexport::makeFixture(QStringLiteral("longest"), 2, [&](int club) {
            return club == 0 ? compressToBase64(test_exportlogos::ordinaryLogo()) : start;
        });
        QVERIFY(f.db);
        // Zeros after the head ('A' in Base64), two for each zero byte.
        const qint64 rest = EncodedPicture::maxStoredLength + beyond - start.size();
        QVERIFY(f.db->exec(QStringLiteral("UPDATE vereine SET Logo = Logo || replace(hex(zeroblob(?)), '0', 'A') "
                                          "|| ? WHERE Name = 'RV Ort 1';"),
                           {rest / 2, QString(int(rest % 2), QLatin1Char('A'))}));
        GemoDBResult length;
        QVERIFY(f.db->query(QStringLiteral("SELECT length(Logo) FROM vereine WHERE Name = 'RV Ort 1';"), &length));
        QCOMPARE(length.rows.value(0).value(0).toLongLong(), EncodedPicture::maxStoredLength + beyond);
        secondLogoNamedDamaged(f);
    }

    // A logo's first bytes refuse it only for what its whole is refused
    // for (no format of pixels, a size beyond the bound: a size read from
    // the first bytes is never larger than the whole's), and never a logo
    // the whole keeps (a frame after a long segment, a size whose digits
    // are cut, marks not yet all there), at every length of them.
    void firstBytesRefuseOnlyWhatTheWholeRefuses_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<int>("whole");
        const QByteArray jpeg = craftedpictures::legalJpeg(QSize(300, 17));
        QByteArray segment("\xff\xe1\xea\x60", 4);
        segment += QByteArray(0xea60 - 2, 'e');
        const QByteArray pixels(64, '\x40');
        using Verdict = LogoRule::Verdict;
        QTest::newRow("png as wide as the bound") << craftedpictures::legalPng(QSize(LogoRule::maxSide, 2))
                                                  << int(Verdict::Kept);
        QTest::newRow("png one pixel wider") << craftedpictures::legalPng(QSize(LogoRule::maxSide + 1, 2))
                                             << int(Verdict::TooLarge);
        QTest::newRow("jpeg after a segment of 60 KB") << jpeg.left(2) + segment + jpeg.mid(2) << int(Verdict::Kept);
        QTest::newRow("gif") << craftedpictures::animatedGif() << int(Verdict::Kept);
        QTest::newRow("bmp") << craftedpictures::bmpTopDown(QSize(40, 30)) << int(Verdict::Kept);
        QTest::newRow("pgm as high as the bound") << QByteArray("P5\n40 4096\n255\n") + pixels << int(Verdict::Kept);
        QTest::newRow("pgm one pixel higher") << QByteArray("P5\n40 4097\n255\n") + pixels << int(Verdict::TooLarge);
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">")
                                    + QByteArray(80, ' ') + "</svg>"
                             << int(Verdict::NoPictureFormat);
    }

    void firstBytesRefuseOnlyWhatTheWholeRefuses()
    {
        QFETCH(QByteArray, picture);
        QFETCH(int, whole);
        QCOMPARE(int(LogoRule::judgePicture(picture)), whole);
        for (int length = 0; length <= picture.size(); length += length < 400 ? 1 : 997) {
            const LogoRule::Verdict first = LogoRule::judgeBeginning(picture.left(length));
            if (first != LogoRule::Verdict::Kept)
                QVERIFY2(int(first) == whole, qPrintable(QStringLiteral("%1 bytes: %2").arg(length).arg(int(first))));
        }
        // All of it tells what the whole tells of its format and size.
        QCOMPARE(int(LogoRule::judgeBeginning(picture)), whole);
    }

    // Logos whose stated length, or whose picture's first bytes, already
    // put them beyond what the import keeps are left out for that, without
    // unpacking the rest: each value is cut in half, which only its
    // unpacking would find. At the bounds a legal one is unpacked (and
    // found damaged).
    void oversizedLogoIsJudgedWithoutUnpacking_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("unpackable");
        QTest::addColumn<QString>("reason");
        const QString damaged = QStringLiteral("gespeicherter Wert beschädigt");
        const QString tooManyBytes = LogoRule::reason(LogoRule::Verdict::TooManyBytes);
        const QString tooLarge = LogoRule::reason(LogoRule::Verdict::TooLarge).toHtmlEscaped();
        const int bound = int(LogoRule::maxBytes);
        QTest::newRow("stating the import's bytes") << test_exportlogos::unpackableLogo(bound, 5) << true << damaged;
        QTest::newRow("stating one byte more") << test_exportlogos::unpackableLogo(bound + 1, 5) << true << tooManyBytes;
        QTest::newRow("stating 4.5 MB") << test_exportlogos::unpackableLogo(4608 * 1024, 9) << true << tooManyBytes;
        QTest::newRow("32 MB PNG of 4,000 x 2,790") << craftedpictures::storedPng(QSize(4000, 2790)) << false << tooManyBytes;
        const int bytes = 3584 * 1024;
        QTest::newRow("PNG as wide as the import's bound")
            << test_exportlogos::pngStatingOfBytes(QSize(LogoRule::maxSide, 2), bytes, 3) << true << damaged;
        QTest::newRow("PNG one pixel wider")
            << test_exportlogos::pngStatingOfBytes(QSize(LogoRule::maxSide + 1, 2), bytes, 3) << true << tooLarge;
        QTest::newRow("PNG of 10,000 x 10,000") << test_exportlogos::widePngOfBytes(bytes, 4) << true << tooLarge;
        QTest::newRow("32 MB of zeros")
            << QByteArray(int(PictureReader::maxBytes), '\0') << false
            << LogoRule::reason(LogoRule::Verdict::NoPictureFormat);
    }

    void oversizedLogoIsJudgedWithoutUnpacking()
    {
        QFETCH(QByteArray, picture);
        QFETCH(bool, unpackable);
        QFETCH(QString, reason);
        const QByteArray ordinary = craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
        const QString stored = test_exportlogos::storedCutInHalf(picture, unpackable);
        picture.clear();
        const entryexport::Fixture f = entryexport::makeFixture(QStringLiteral("oversized"), 2, [&](int club) {
            return club == 0 ? compressToBase64(ordinary) : stored;
        });
        QVERIFY(f.db);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("oversized.xml"));
        QFile::remove(file);
        testsupport::RecordingPrompt prompt;
        QVERIFY(entryexport::exportTo(f, file));
        QCOMPARE(test_exportlogos::iconTexts(test_exportlogos::readAll(file)), QList<QByteArray> {ordinary.toBase64()});
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
        QVERIFY2(prompt.lastText().contains(QStringLiteral("RV Ort 1: ") + reason), qPrintable(prompt.lastText()));
        QVERIFY(!prompt.lastText().contains(QStringLiteral("RV Ort 0")));
    }

    // A stored logo that states more bytes than the import keeps over a
    // few packed bytes, which cannot hold them: its picture is judged by its
    // own bytes, as the listing shows it, and written.
    void understatedPictureIsJudgedByItsBytes()
    {
        const QByteArray png = craftedpictures::filledPng(QSize(300, 300), 0xff802020u);
        const QString stored = test_exportlogos::storedStating(png, 5 * 1024 * 1024);
        QVERIFY(!PictureReader::readShown(RecordPicture::fromStoredColumn(stored.toLatin1()), "club logo", 16)
                     .image.isNull());
        const entryexport::Fixture f =
            entryexport::makeFixture(QStringLiteral("understated"), 1, [&](int) { return stored; });
        QVERIFY(f.db);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("understated.xml"));
        QFile::remove(file);
        testsupport::RecordingPrompt prompt;
        QVERIFY(entryexport::exportTo(f, file));
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.lastText()));
        QCOMPARE(test_exportlogos::iconTexts(test_exportlogos::readAll(file)), QList<QByteArray> {png.toBase64()});
    }

    // A disk that fills up during the export, on a file system that really
    // fills (where the machine lets the test mount one): at the first
    // block, amid the logos, within the file's last page. Said as a full
    // disk, the older file kept, no temporary file left.
    void fullDiskOnARealFileSystem_data()
    {
        QTest::addColumn<int>("freeShare");
        QTest::newRow("full from the start") << 0;
        QTest::newRow("full amid the logos") << 50;
        QTest::newRow("full within the file's last page") << 100;
    }

    void fullDiskOnARealFileSystem()
    {
        QFETCH(int, freeShare);
        QList<QByteArray> pictures;
        for (int i = 0; i < 4; ++i)
            pictures << test_exportlogos::unpackableLogo(100 * 1024, quint32(i + 1));
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("fulldisk"), pictures);
        QVERIFY(f.db);
        // The file's size, written where there is room.
        const QString roomy = QDir(testsupport::homePath()).filePath(QStringLiteral("roomy.xml"));
        QFile::remove(roomy);
        {
            testsupport::RecordingPrompt prompt;
            QVERIFY(entryexport::exportTo(f, roomy));
        }
        const qint64 fileBytes = QFileInfo(roomy).size();
        const QString folder = QDir(testsupport::homePath()).filePath(QStringLiteral("smalldisk"));
        QVERIFY(QDir().mkpath(folder));
        const testsupport::SmallDisk disk(folder, 2 * 1024 * 1024);
        if (!disk.mounted())
            QSKIP("no file system of its own can be mounted here (not a privileged user); the stand-ins below run");
        const QString file = QDir(folder).filePath(QStringLiteral("entry.xml"));
        const QByteArray older("<older/>\n");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(older), qint64(older.size()));
        }
        // The last row leaves one page less than the file needs.
        const qint64 page = 4096;
        const qint64 needed = (fileBytes + page - 1) / page * page;
        QVERIFY(disk.leave(freeShare == 100 ? needed - page : needed * freeShare / 100 / page * page));
        testsupport::RecordingPrompt prompt;
        prompt.answerYes();
        QVERIFY(!entryexport::exportTo(f, file));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Critical});
        QVERIFY2(prompt.lastText().contains(QStringLiteral("kein Platz mehr frei")), qPrintable(prompt.lastText()));
        QCOMPARE(test_exportlogos::readAll(file), older);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("entry.xml"), QStringLiteral("filler")}));
    }

    // The nearest stand-in where no file system can be mounted: a limit on
    // the file's size, which takes part of a block and refuses the rest as
    // a full disk does, with its own reason ("File too large"): told with
    // that reason, never as an unknown error, the older file kept.
    void writeCutShortAmidABlockIsToldWithItsReason()
    {
        QList<QByteArray> pictures;
        for (int i = 0; i < 4; ++i)
            pictures << test_exportlogos::unpackableLogo(100 * 1024, quint32(i + 11));
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("limited"), pictures);
        QVERIFY(f.db);
        const QString folder = test_exportlogos::emptyFolder(QStringLiteral("limited"));
        QVERIFY(!folder.isEmpty());
        const QString file = QDir(folder).filePath(QStringLiteral("entry.xml"));
        const QByteArray older("<older/>\n");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(older), qint64(older.size()));
        }
        testsupport::RecordingPrompt prompt;
        prompt.answerYes();
        {
            testsupport::FileSizeLimit limit;
            // Not at a block's bound: the block that meets it is taken in part.
            QVERIFY(limit.set(200 * 1024 + 123));
            QVERIFY(!entryexport::exportTo(f, file));
        }
        // Said whole, in the user's language: not saved, why, the older file
        // kept; not the system's bare phrase.
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Critical});
        const QString told = prompt.lastText();
        QVERIFY2(told.contains(QStringLiteral("Grenze der Dateigröße"))
                     && told.contains(QStringLiteral("nicht gespeichert"))
                     && told.contains(QStringLiteral("ältere Datei dieses Namens bleibt")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(told));
        QCOMPARE(test_exportlogos::readAll(file), older);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("entry.xml")});
    }

    // A full disk is said as such, not as an unknown error.
    void fullDiskIsSaid()
    {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full here");
        const QByteArray block(64 * 1024, 'x');
        // Written at once or through the buffer: it fails either way.
        const bool written = full.write(block) == block.size() && full.flush();
        QVERIFY(!written);
        const QString said = TeskMeldeExport::writeFailure(full);
        QVERIFY2(said.contains(QStringLiteral("kein Platz mehr")), qPrintable(said));
        // A write the toolkit knows no reason of (a disk that took part of
        // a block): the system's reason tells a full disk or quota.
        QFile partly(QDir(testsupport::homePath()).filePath(QStringLiteral("written.xml")));
        QVERIFY(partly.open(QIODevice::WriteOnly));
        for (int reason : {ENOSPC, EDQUOT}) {
            const QString told = TeskMeldeExport::writeFailure(partly, reason);
            QVERIFY2(told.contains(QStringLiteral("kein Platz mehr")), qPrintable(told));
        }
        // Any other reason of the system's in a whole sentence of the
        // user's language, not in the system's words.
        const QString io = TeskMeldeExport::writeFailure(partly, EIO);
        QVERIFY2(io.contains(QStringLiteral("der Datenträger meldet einen Fehler beim Schreiben"))
                     && io.contains(QStringLiteral("nicht gespeichert"))
                     && !io.contains(QString::fromLocal8Bit(std::strerror(EIO))),
                 qPrintable(io));
        // A failure the toolkit names itself is said by the file's place,
        // never in the toolkit's words.
        const QString folder = QDir(testsupport::homePath()).filePath(QStringLiteral("no/such/folder"));
        QFile missing(QDir(folder).filePath(QStringLiteral("file.xml")));
        QVERIFY(!missing.open(QIODevice::WriteOnly));
        QCOMPARE(TeskMeldeExport::writeFailure(missing),
                 QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
                     .arg(missing.fileName(), folder));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestExportLogos>(argc, argv); }
#include "test_exportlogos.moc"
