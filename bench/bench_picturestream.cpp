// Pictures decoded at their shown size as they stream, side by side with
// an older build (the same source builds there: it names only the
// reader's API): the legal 16-bit PNG of 10,000 x 4,000 with alpha shown
// as a listing's icon (64 pixels), the club listing of 300 everyday logos
// (300 x 300, PNG with the sRGB profile as the toolkit writes it, and
// JPEG), and the first picture once the decoding program was started in
// the background. Each case runs in a process of its own; the figures are
// its processor time (user and system) and peak resident memory, its own
// and its decoding programs' (where it has them). Goals: the 16-bit PNG
// under 1.5 s of processor time and 64 MB in the decoding program; the
// listing within 1.0 x the older build's processor time (program and
// decoding programs) and within +40 MiB of its resident memory (given as
// TESK_BENCH_BASELINE="cpu-ms resident-MiB", else only shown); the first
// picture within 30 ms.

#include "benchsupport.h"
#include "childprocesses.h"
#include "everydaylogos.h"
#include "testmain.h"

#include "address/ui/vereinlisting.h"
#include "db/addressdb.h"
#include "db/club.h"
#include "db/transactionguard.h"
#if __has_include("pictures/picturereader.h")
#include "pictures/picturedecoder.h"
#include "pictures/picturereader.h"
#define TESK_BENCH_DECODING_PROGRAM 1
#if __has_include("pictures/pictureloader.h")
#define TESK_BENCH_LISTING_FILLS_IN 1
#endif
#else
#include "db/picturereader.h"
#endif

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <unistd.h>

namespace {

const int logoCount = 300;

QString homeFile(const char* name)
{
    return QDir(testsupport::homePath()).absoluteFilePath(QLatin1String(name));
}


// The legal 16-bit PNG of 10,000 x 4,000 with alpha, smooth enough to stay
// within a picture's 32 MB.
bool writeLargePng(const QString& path)
{
    const QSize size(10000, 4000);
    QImage image(size, QImage::Format_RGBA64);
    if (image.isNull())
        return false;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = QRgba64::fromRgba64(quint16(x * 6), quint16(y * 16), quint16((x + y) * 4),
                                          quint16(65535 - x * 3));
    }
    QImageWriter writer(path, "png");
    writer.setQuality(50);
    return writer.write(image) && QFileInfo(path).size() <= PictureReader::maxBytes;
}

// Processor time in milliseconds and peak resident kilobytes of a process.
struct Usage
{
    double cpuMs = 0;
    qint64 peakKilobytes = 0;
};

Usage usageOf(const QString& pid)
{
    Usage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Past the name in parentheses: utime and stime are fields 14, 15.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = double(::sysconf(_SC_CLK_TCK));
        usage.cpuMs = (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000 / ticks;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                usage.peakKilobytes = line.mid(6).trimmed().split(' ').first().toLongLong();
    return usage;
}

// The decoding programs' (this process's children) together, and the
// largest peak among them.
Usage childrenUsage(qint64* largestPeak)
{
    Usage together;
    *largestPeak = 0;
    for (const QByteArray& id : bench::childProcessIds()) {
        const Usage child = usageOf(QString::fromLatin1(id));
        together.cpuMs += child.cpuMs;
        together.peakKilobytes += child.peakKilobytes;
        *largestPeak = qMax(*largestPeak, child.peakKilobytes);
    }
    return together;
}

// With TESK_BENCH_PERF_CONTROL naming the control pipe of a profiler
// started disabled ("perf record -D -1 --control fifo:<pipe>"), the
// profile covers the case only, not the making of its database.
void profileFromHere()
{
    const QByteArray control = qgetenv("TESK_BENCH_PERF_CONTROL");
    if (control.isEmpty())
        return;
    QFile pipe(QFile::decodeName(control));
    if (pipe.open(QIODevice::WriteOnly))
        pipe.write("enable\n");
}

// One case in this process; prints "wall-ms own-cpu-ms own-peak-kB
// children-cpu-ms children-peak-kB largest-child-peak-kB".
int runCase(const QString& name)
{
    QElapsedTimer timer;
    // The program's own processor time from the case's start on (not the
    // making of its database).
    double ownBefore = 0;
    bool ok = true;
    if (name == QLatin1String("large")) {
        QFile file(QString::fromLocal8Bit(qgetenv("TESK_BENCH_LARGE_PNG")));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray png = file.readAll();
        ownBefore = usageOf(QStringLiteral("self")).cpuMs;
        timer.start();
        const QImage image = PictureReader::imageShown(png, "bench picture", 64);
        ok = image.size() == QSize(64, 25);
    } else if (name == QLatin1String("listing")) {
        AddressDB db;
        if (!db.open(homeFile("bench_picturestream.ldb"), false))
            return 1;
        TransactionGuard guard(&db);
        for (int i = 0; i < logoCount; ++i) {
            Club club;
            club.setName(QStringLiteral("RV Logo %1").arg(i));
            club.logo = bench::ordinaryLogo(i);
            if (db.insertVerein(club) < 1)
                return 1;
        }
        if (!guard.commit())
            return 1;
        ownBefore = usageOf(QStringLiteral("self")).cpuMs;
        profileFromHere();
        timer.start();
        VereinListing listing(nullptr, &db);
        ok = listing.findChild<QTreeWidget*>()->topLevelItemCount() == logoCount;
#ifdef TESK_BENCH_LISTING_FILLS_IN
        // The listing shows its rows at once and fills in its logos as they
        // are read: the figures are taken once every logo is in.
        // The event loop waits as the program's does (a loop of
        // processEvents would spin and count its own turns).
        QEventLoop loop;
        QTimer look;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (listing.logosToCome() == 0 || waited.elapsed() > 600 * 1000)
                loop.quit();
        });
        look.start(5);
        if (listing.logosToCome() > 0)
            loop.exec();
        ok = ok && listing.logosToCome() == 0;
#endif
    } else {
        const QByteArray logo = bench::ordinaryLogo(0);
#ifdef TESK_BENCH_DECODING_PROGRAM
        // As the program does once its window shows; the window's first
        // painting takes longer than this wait.
        PictureDecoder::instance().startInBackground();
        QThread::msleep(300);
#endif
        ownBefore = usageOf(QStringLiteral("self")).cpuMs;
        timer.start();
        ok = !PictureReader::imageShown(logo, "bench logo", 64).isNull();
    }
    const qint64 wall = timer.elapsed();
    Usage own = usageOf(QStringLiteral("self"));
    own.cpuMs -= ownBefore;
    qint64 largest = 0;
    const Usage children = childrenUsage(&largest);
    std::printf("%lld %.0f %lld %.0f %lld %lld\n", wall, own.cpuMs, own.peakKilobytes, children.cpuMs,
                children.peakKilobytes, largest);
    return ok ? 0 : 1;
}

QList<double> runChild(const char* name)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), QLatin1String(name)});
    if (!child.waitForFinished(600 * 1000) || child.exitCode() != 0) {
        std::printf("picture stream: the case %s failed\n", name);
        child.kill();
        child.waitForFinished();
        return {};
    }
    QList<double> figures;
    for (const QByteArray& figure : child.readAllStandardOutput().trimmed().split('\n').last().split(' '))
        figures << figure.toDouble();
    return figures.size() == 6 ? figures : QList<double>();
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--case")
        return runCase(QString::fromLocal8Bit(argv[2]));

    // Beside the bench: each case's process has a test home of its own.
    const QString largePng = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_picturestream_large.png");
    bool ok = writeLargePng(largePng);
    qputenv("TESK_BENCH_LARGE_PNG", QFile::encodeName(largePng));
    if (!ok)
        std::printf("picture stream: the large PNG could not be written\n");

    // The best of three runs of each case, by processor time.
    const auto best = [](const char* name) {
        QList<double> kept;
        for (int run = 0; run < 3; ++run) {
            const QList<double> figures = runChild(name);
            if (!figures.isEmpty() && (kept.isEmpty() || figures[1] + figures[3] < kept[1] + kept[3]))
                kept = figures;
        }
        return kept;
    };
    const QList<double> large = best("large");
    QFile::remove(largePng);
    const QList<double> listing = best("listing");
    const QList<double> first = best("first");
    if (large.isEmpty() || listing.isEmpty() || first.isEmpty()) {
        std::printf("picture stream: a case failed\n");
        return 1;
    }
    const auto line = [](const char* name, const QList<double>& f) {
        std::printf("picture stream: %s: %.0f ms wall; program %.0f ms cpu, %.1f MiB peak; decoding programs %.0f ms "
                    "cpu, %.1f MiB peak together (largest %.1f MiB); total %.0f ms cpu, %.1f MiB\n",
                    name, f[0], f[1], f[2] / 1024, f[3], f[4] / 1024, f[5] / 1024, f[1] + f[3],
                    (f[2] + f[4]) / 1024);
    };
    line("16-bit PNG 10,000 x 4,000 at 64 px", large);
    line("club listing of 300 everyday logos", listing);
    line("first picture", first);

#ifdef TESK_BENCH_DECODING_PROGRAM
    // The decoding program's own figures (the program's process only asks).
    ok = bench::report(QStringLiteral("picture stream: 16-bit PNG 10,000 x 4,000 at 64 px, decoding program's "
                                      "processor time"),
                       large[3], 1500)
            == bench::Verdict::Within
        && ok;
    ok = bench::report(QStringLiteral("picture stream: 16-bit PNG 10,000 x 4,000 at 64 px, decoding program's peak"),
                       large[5] / 1024, 64, "MiB", 1)
            == bench::Verdict::Within
        && ok;
#endif
    ok = bench::report(QStringLiteral("picture stream: first picture"), first[0], 30) == bench::Verdict::Within && ok;
    const QList<QByteArray> baseline = qgetenv("TESK_BENCH_BASELINE").split(' ');
    if (baseline.size() == 2) {
        ok = bench::report(QStringLiteral("picture stream: club listing of 300 logos, processor time (program and "
                                          "decoding programs)"),
                           listing[1] + listing[3], baseline[0].toDouble())
                == bench::Verdict::Within
            && ok;
        ok = bench::report(QStringLiteral("picture stream: club listing of 300 logos, resident memory (program and "
                                          "decoding programs)"),
                           (listing[2] + listing[4]) / 1024, baseline[1].toDouble() + 40, "MiB", 1)
                == bench::Verdict::Within
            && ok;
    } else {
        bench::recordFree(QStringLiteral("picture stream: club listing of 300 logos, processor time"),
                          listing[1] + listing[3]);
        bench::recordFree(QStringLiteral("picture stream: club listing of 300 logos, resident memory"),
                          (listing[2] + listing[4]) / 1024, "MiB", 1);
    }
    return ok ? 0 : 1;
}
