// Pictures that state little and cost much, through the picture reader and
// as club logos in the club listing: a PNG of one pixel with ten chunks of
// compressed text, an icon of 16 x 16 holding a PNG of 20,000 x 20,000, a
// GIF frame of 65,535 x 65,535 in a 16 x 16 screen, a progressive JPEG of
// 10,000 x 4,000 with 1,000 scans, an icon whose 65,535 entries name one
// bitmap of 1 MB, a PNG of 1 x 1 whose pixel data go on for 4.3 GB, JPEGs
// of 10,000 x 4,000 whose scans follow a comment of length 0 (20,001) or
// hide behind FF 00 (10,000), a GIF of 1,000 x 1,000 whose 2.9 MB of codes
// make billions of pixels, ten legal logos of 10,000 x 4,000 (JPEG and PNG)
// in one listing, and a legal BMP of 10,000 x 4,000. Each case runs in a
// process of its own, so its peak memory is its own (the decoding
// program's, where pictures are decoded in one, shown beside it); goals:
// back within a second, peak memory near that of a listing with one
// ordinary logo. The listing shows its rows at once and fills in its logos
// as they are read; its figure is the time to its last logo.
//
// Then the club listing of 40 different legal 16-bit PNG logos of 10,000 x
// 4,000 with alpha (the largest legal picture the toolkit decodes slowest):
// painted with its rows within a few frames, every logo read, and the
// longest the window did not answer meanwhile, also while the stored logos
// are read from the file. Then the listing of 40 logos of noise whose stored
// text is 2.7 MB each: the longest the window waited while they were read,
// and the window's share of one such logo: read with its club record (as
// the listing read them before), and a turn's megabyte of it read as stored
// (as it reads them now); and the club editor of such a club: shown with
// its club, its logo filled in afterwards.

#include "benchsupport.h"
#include "childprocesses.h"
#include "craftedpictures.h"
#include "quietlog.h"
#include "peakmemory.h"
#include "testmain.h"

#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "address/ui/vereinview.h"
#include "widgets/logoinput.h"
#include "listinglogos.h"
#include "db/addressdb.h"
#include "db/club.h"
#include "pictures/picturereader.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

const double goalMs = 1000;
// Above the peak of the listing with one ordinary logo.
const double goalExtraMegabytes = 150;
const int childTimeoutMs = 180 * 1000;

// The listing of 40 large logos.
const int largeLogoCount = 40;
const double largeRowsGoalMs = 100;
const double largeLongestWaitGoalMs = 100;
// Reading the stored logos (2.7 MB of text each) from the file: a frame.
const double largeReadingWaitGoalMs = 25;
// Every logo read: 40 decoded side by side by the decoding programs, each
// within its processor-time limit.
const double largeLastLogoGoalMs = 40.0 * 8 * 1000 / 4;
const int largeTimeoutMs = 900 * 1000;

// The n-th of the large logos: the same picture with its own comment.
QByteArray largeLogo(int n)
{
    static const QByteArray png = craftedpictures::pngOfZeros(QSize(10000, 4000), 16, 6, false,
                                                              qint64(4000) * (1 + 10000 * 8));
    return craftedpictures::withPngChunks(
        png, craftedpictures::pngChunk("tEXt", QByteArray("Comment", 8) + QByteArray::number(n)));
}

qint64 peakKilobytes();
qint64 childrenPeakKilobytes();

// The n-th of the logos whose stored text is large: 820 x 820 pixels of
// noise (no packing shrinks them), 2.7 MB of stored text each.
QByteArray noisyLogo(int n)
{
    QImage noise(820, 820, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(n);
    for (int y = 0; y < noise.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[x] = 0xff000000u | (state & 0xffffffu);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG", 0);
    return png;
}

// The listing of the large logos in this process: rows, last logo, longest
// wait (ms), whether every logo came, peak memory (KB); with stored, the
// logos whose stored text is large.
int runLargeListing(bool stored = false)
{
    AddressDB db;
    if (!db.open(QDir(testsupport::homePath()).absoluteFilePath(QStringLiteral("bench_largelogos.ldb")), false))
        return 1;
    TransactionGuard guard(&db);
    for (int i = 0; i < largeLogoCount; ++i) {
        Club club;
        club.setName(QStringLiteral("RV Groß %1").arg(i));
        club.logo = stored ? noisyLogo(i) : largeLogo(i);
        if (db.insertVerein(club) < 1)
            return 1;
    }
    if (!guard.commit())
        return 1;
    const bench::ListingTimes times = bench::showListing(&db, largeLogoCount, largeLogoCount, largeTimeoutMs);
    // The window's share of one stored logo, the longest of the 40: read
    // with its club record (the text made of it, its Base64 undone), as
    // the listing read it before, and as it reads it now.
    double recordMs = 0;
    double storedMs = 0;
    GemoDBList<Club> clubs;
    db.getVereine(clubs, nullptr, 0);
    for (const Club& listed : qAsConst(clubs)) {
        QElapsedTimer one;
        one.start();
        Club club;
        db.getVerein(club, listed.id);
        const RecordPicture withRecord = club.logo;
        recordMs = std::max(recordMs, one.nsecsElapsed() / 1e6);
        one.restart();
        // A turn's part of it: the listing reads up to a megabyte a turn.
        StoredPictureText text;
        db.readVereinLogoPart(listed.id, 1024 * 1024, text);
        storedMs = std::max(storedMs, one.nsecsElapsed() / 1e6);
        while (db.readVereinLogoPart(listed.id, 1024 * 1024, text) == LogoPart::More) {
        }
        const RecordPicture asStored = RecordPicture::fromStoredColumn(text.text);
        if (withRecord.isEmpty() || asStored.isEmpty())
            return 1;
    }
    // The club editor of each: shown (laid out and painted) with its club,
    // the logo filled in afterwards; the longest of the 40.
    double editorShownMs = 0;
    double editorLogoMs = 0;
    if (stored) {
        for (const Club& listed : qAsConst(clubs)) {
            QElapsedTimer one;
            one.start();
            VereinEdit editor(&db, 0, listed.id, false);
            editor.grab();
            editorShownMs = std::max(editorShownMs, one.nsecsElapsed() / 1e6);
            while (editor.readingLogo() && one.elapsed() < largeTimeoutMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (editor.vereinView()->logoInput()->logo().isNull())
                return 1;
            editorLogoMs = std::max(editorLogoMs, one.nsecsElapsed() / 1e6);
        }
    }
    std::printf("%.1f %.1f %.1f %d %lld %lld %.1f %.1f %.1f %.1f %.1f\n", times.rowsMs, times.lastLogoMs,
                times.longestWaitMs, times.ok ? 1 : 0, peakKilobytes(), childrenPeakKilobytes(),
                times.longestReadingWaitMs, recordMs, storedMs, editorShownMs, editorLogoMs);
    return 0;
}

struct Case
{
    const char* name;
    int logos;
    QByteArray (*picture)();
    // The listing's goal: ten legal PNGs of this size need 1.2 GB of rows
    // inflated, whatever size they are shown at.
    double goalMs;
};

QByteArray ordinaryLogo() { return craftedpictures::legalJpeg(QSize(300, 120)); }
QByteArray pngWithText() { return craftedpictures::pngWithTextChunks(10, 7900 * 1000); }
QByteArray iconWithHugePng() { return craftedpictures::icoWithPng(QSize(16, 16), QSize(20000, 20000)); }
QByteArray gifFrame() { return craftedpictures::gifFrameBeyondScreen(QSize(16, 16), QSize(65535, 65535)); }
QByteArray jpegScans() { return craftedpictures::progressiveJpegWithScans(QSize(10000, 4000), 1000); }
QByteArray largeJpeg() { return craftedpictures::legalJpeg(QSize(10000, 4000)); }
QByteArray largePng() { return craftedpictures::legalPng(QSize(10000, 4000)); }
QByteArray iconRepeating() { return craftedpictures::icoRepeating(65535, QSize(256, 256), 1024 * 1024); }
QByteArray pngDataGoingOn()
{
    return craftedpictures::pngOfZeros(QSize(1, 1), 8, 2, false, qint64(4300) * 1000 * 1000,
                                       craftedpictures::Packing::Densest);
}
QByteArray jpegEmptyComment()
{
    return craftedpictures::jpegWithAfterStart(QSize(10000, 4000), 20001, QByteArray("\xff\xfe\x00\x00", 4));
}
QByteArray jpegHiddenScans() { return craftedpictures::jpegHidingScans(QSize(10000, 4000), '\0', 10001); }
QByteArray gifCodes()
{
    return craftedpictures::gifRun(QSize(1000, 1000), qint64(8000) * 1000 * 1000, 0, 2900 * 1000);
}
QByteArray largeBmp() { return craftedpictures::bmpRunLengthFilled(QSize(10000, 4000), 0xff2060a0u); }

const Case cases[] = {
    {"one ordinary logo (control)", 1, ordinaryLogo, goalMs},
    {"PNG 1 x 1 with ten text chunks of 7.9 MB", 1, pngWithText, goalMs},
    {"icon 16 x 16 holding a PNG of 20,000 x 20,000", 1, iconWithHugePng, goalMs},
    {"GIF screen 16 x 16, frame 65,535 x 65,535", 1, gifFrame, goalMs},
    {"progressive JPEG 10,000 x 4,000, 1,000 scans", 1, jpegScans, goalMs},
    {"ten legal JPEG logos of 10,000 x 4,000", 10, largeJpeg, goalMs},
    {"ten legal PNG logos of 10,000 x 4,000", 10, largePng, 3 * goalMs},
    {"icon of 65,535 entries naming one bitmap of 1 MB", 1, iconRepeating, goalMs},
    {"PNG 1 x 1 whose pixel data inflate to 4.3 GB", 1, pngDataGoingOn, goalMs},
    {"JPEG 10,000 x 4,000, comment of length 0, 20,001 scans", 1, jpegEmptyComment, goalMs},
    {"JPEG 10,000 x 4,000, FF 00 before 10,000 hidden scans", 1, jpegHiddenScans, goalMs},
    {"GIF 1,000 x 1,000 with 2.9 MB of codes", 1, gifCodes, goalMs},
    {"legal RLE8 BMP of 10,000 x 4,000", 1, largeBmp, goalMs},
};

qint64 peakKilobytes()
{
    return testsupport::PeakMemory::peakKb();
}

// The largest peak memory among this process's children (the decoding
// program), 0 without a child.
qint64 childrenPeakKilobytes()
{
    qint64 peak = 0;
    for (const QByteArray& id : bench::childProcessIds()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(id)));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peak = qMax(peak, line.mid(6).trimmed().split(' ').first().toLongLong());
    }
    return peak;
}

// One case in this process: "reader" decodes the picture once, "listing"
// shows the clubs with it as logo.
int runCase(const QString& road, int index)
{
    const Case& c = cases[index];
    const QByteArray picture = c.picture();
    QElapsedTimer timer;
    if (road == QLatin1String("reader")) {
        timer.start();
        PictureReader::read(picture, "bench picture");
    } else {
        AddressDB db;
        if (!db.open(QDir(testsupport::homePath()).absoluteFilePath(QStringLiteral("bench_picturelogos.ldb")),
                     false))
            return 1;
        TransactionGuard guard(&db);
        for (int i = 0; i < c.logos; ++i) {
            Club club;
            club.setName(QStringLiteral("RV Logo %1").arg(i));
            club.logo = picture;
            if (db.insertVerein(club) < 1)
                return 1;
        }
        if (!guard.commit())
            return 1;
        const bench::ListingTimes times = bench::showListing(&db, c.logos, -1, childTimeoutMs);
        if (!times.ok)
            return 1;
        std::printf("%.0f %lld %lld\n", times.lastLogoMs, peakKilobytes(), childrenPeakKilobytes());
        return 0;
    }
    std::printf("%lld %lld %lld\n", timer.elapsed(), peakKilobytes(), childrenPeakKilobytes());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    if (argc == 4 && QByteArray(argv[1]) == "--case")
        return runCase(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 2 && QByteArray(argv[1]) == "--large-listing")
        return runLargeListing();
    if (argc == 2 && QByteArray(argv[1]) == "--stored-listing")
        return runLargeListing(true);

    bool ok = true;
    // Only the listing of the large logos: --large-only.
    const bool largeOnly = argc == 2 && QByteArray(argv[1]) == "--large-only";
    for (const char* road : {"reader", "listing"}) {
        if (largeOnly)
            break;
        double controlMegabytes = -1;
        for (int index = 0; index < int(sizeof cases / sizeof *cases); ++index) {
            // The reader decodes a legal picture whole, as asked.
            if (road[0] == 'r' && cases[index].logos > 1)
                continue;
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--case"), QString::fromLatin1(road), QString::number(index)});
            const QString figure = QStringLiteral("pictures: %1 through the %2")
                                       .arg(QLatin1String(cases[index].name),
                                            QLatin1String(road[0] == 'r' ? "picture reader" : "club listing"));
            if (!child.waitForFinished(childTimeoutMs) || child.exitCode() != 0) {
                child.kill();
                child.waitForFinished();
                std::printf("%s: no answer within %d s or failed\n", qPrintable(figure), childTimeoutMs / 1000);
                bench::recordUnder(figure, childTimeoutMs, cases[index].goalMs);
                ok = false;
                continue;
            }
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            const double ms = figures.value(0).toDouble();
            const double megabytes = figures.value(1).toDouble() / 1024;
            if (controlMegabytes < 0)
                controlMegabytes = megabytes;
            ok = bench::report(figure, ms, cases[index].goalMs) == bench::Verdict::Within && ok;
            ok = bench::report(figure + QStringLiteral(", peak memory"), megabytes,
                               controlMegabytes + goalExtraMegabytes, "MB", 0)
                    == bench::Verdict::Within
                && ok;
            const double decoderMegabytes = figures.value(2).toDouble() / 1024;
            if (decoderMegabytes > 0) {
                const QString decoder = figure + QStringLiteral(", decoding program's peak memory");
                std::printf("%s: %.0f MB\n", qPrintable(decoder), decoderMegabytes);
                bench::recordFree(decoder, decoderMegabytes, "MB", 0);
            }
        }
    }
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--large-listing")});
    const QString figure = QStringLiteral("pictures: club listing of 40 different legal 16-bit PNG logos of 10,000 x 4,000");
    if (!child.waitForFinished(largeTimeoutMs + 60 * 1000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        std::printf("%s: no answer or failed\n", qPrintable(figure));
        return 1;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    ok = bench::report(figure + QStringLiteral(", painted with its rows"), figures.value(0).toDouble(),
                       largeRowsGoalMs) == bench::Verdict::Within && ok;
    ok = bench::report(figure + QStringLiteral(", every logo read"), figures.value(1).toDouble(),
                       largeLastLogoGoalMs) == bench::Verdict::Within && ok;
    ok = bench::report(figure + QStringLiteral(", longest the window waited"), figures.value(2).toDouble(),
                       largeLongestWaitGoalMs) == bench::Verdict::Within && ok;
    ok = bench::report(figure + QStringLiteral(", longest the window waited while the stored logos were read"),
                       figures.value(6).toDouble(), largeReadingWaitGoalMs) == bench::Verdict::Within && ok;
    const bool everyLogo = figures.value(3) == "1";
    std::printf("%s: every logo shown: %s\n", qPrintable(figure), everyLogo ? "yes" : "NO");
    bench::record(figure + QStringLiteral(", every logo shown"), QStringLiteral("all 40"),
                  everyLogo ? QStringLiteral("all 40") : QStringLiteral("not all"),
                  everyLogo ? bench::Verdict::Within : bench::Verdict::Missed);
    ok = ok && everyLogo;
    std::printf("%s: peak memory %.0f MB, decoding program's %.0f MB\n", qPrintable(figure),
                figures.value(4).toDouble() / 1024, figures.value(5).toDouble() / 1024);

    // The same listing with 40 logos of 2.7 MB of stored text each.
    QProcess stored;
    stored.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stored-listing")});
    const QString storedFigure = QStringLiteral("pictures: club listing of 40 logos of 2.7 MB of stored text");
    if (!stored.waitForFinished(largeTimeoutMs) || stored.exitCode() != 0) {
        stored.kill();
        stored.waitForFinished();
        std::printf("%s: no answer or failed\n", qPrintable(storedFigure));
        return 1;
    }
    const QList<QByteArray> storedFigures = stored.readAllStandardOutput().trimmed().split(' ');
    ok = bench::report(storedFigure + QStringLiteral(", longest the window waited while the stored logos were read"),
                       storedFigures.value(6).toDouble(), largeReadingWaitGoalMs) == bench::Verdict::Within && ok;
    ok = bench::report(storedFigure + QStringLiteral(", longest the window waited"), storedFigures.value(2).toDouble(),
                       largeReadingWaitGoalMs) == bench::Verdict::Within && ok;
    std::printf("%s: every logo read after %.0f ms, every logo shown: %s\n", qPrintable(storedFigure),
                storedFigures.value(1).toDouble(), storedFigures.value(3) == "1" ? "yes" : "NO");
    std::printf("%s: the window's share of one stored logo, the longest of 40: %.1f ms read with its club record "
                "(as the listing read it before), %.1f ms for a turn's megabyte of it read as stored (now)\n",
                qPrintable(storedFigure), storedFigures.value(7).toDouble(), storedFigures.value(8).toDouble());
    bench::recordFree(storedFigure + QStringLiteral(", one stored logo read with its club record"),
                      storedFigures.value(7).toDouble(), "ms", 1);
    bench::recordFree(storedFigure + QStringLiteral(", a turn's megabyte of a stored logo read as stored"),
                      storedFigures.value(8).toDouble(), "ms", 1);
    // The editor reads its club without the logo and the logo in parts
    // afterwards; before, it read the club with its logo (the record figure
    // above) before it showed.
    std::printf("%s: the club editor of one such club, the longest of 40: shown after %.1f ms, its logo filled in "
                "after %.1f ms\n",
                qPrintable(storedFigure), storedFigures.value(9).toDouble(), storedFigures.value(10).toDouble());
    bench::recordFree(storedFigure + QStringLiteral(", the club editor shown"), storedFigures.value(9).toDouble(),
                      "ms", 1);
    bench::recordFree(storedFigure + QStringLiteral(", the club editor's logo filled in"),
                      storedFigures.value(10).toDouble(), "ms", 1);
    ok = ok && storedFigures.value(3) == "1";
    return ok ? 0 : 1;
}
