// The XML entry import of a file of 300 clubs, each with a logo of its own:
// ordinary logos (300 x 300, as the program writes them), legal heavy
// ones (4,096 x 4,096 PNGs, the largest the import takes, in grey) and
// heavy colour ones (4,096 x 4,096 in colour, some 72 KB each: a file of
// about 29 MB, near the file's bound, whose parsing alone takes tenths of
// a second). Measured: the processor time of the program and of its decoding
// programs, the peak memory of both, the wall-clock time and the longest
// time the window did not turn (a timer of 5 ms, the program's own prompt
// and its progress window). Goals: a heavy logo under 0.1 s of the
// program's processor time and 20 MB of its memory, the heavy file in
// minutes, the window never still for 0.5 s or more.
//
//   bench_logoimport [COUNT]   COUNT logos a file instead of 300

#include "benchsupport.h"
#include "craftedpictures.h"
#include "quietlog.h"
#include "testmain.h"

#include "db/ui/messageboxprompt.h"
#include "db/club.h"
#include "entries/teskxmlimport.h"
#include "pictures/picturedecoder.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double usedSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The largest resident size of the process since the last reset (MB).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).simplified().split(' ').first().toDouble() / 1024;
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The largest resident size of any ended decoding program (MB).
double childrenPeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// An ordinary logo: 300 x 300, colours of its own.
QByteArray ordinaryLogo(int i)
{
    QImage image(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + i) & 0xff, (y * 3 + i * 7) & 0xff, ((x ^ y) + i) & 0xff));
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

// A legal heavy logo, each with a text of its own (no two are the same
// picture to the decoder).
QByteArray heavyLogo(int i)
{
    // Black in 8-bit grey, as the toolkit packs it at its most: some
    // 20 KB, so that 300 of them stay well within the file's 32 MB.
    static const QByteArray base = [] {
        QImage black(4096, 4096, QImage::Format_Grayscale8);
        black.fill(0);
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        black.save(&out, "PNG", 0);
        return png;
    }();
    return craftedpictures::withPngChunks(
        base, craftedpictures::pngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray::number(i)));
}

// A legal heavy logo in colour: bands of colours crossed by a diagonal
// (which makes each row a row of its own to the packer), each with a text
// of its own as the grey ones.
QByteArray colourLogo(int i)
{
    static const QByteArray base = [] {
        QImage image(4096, 4096, QImage::Format_RGB32);
        QPainter painter(&image);
        const int bands = 8;
        for (int b = 0; b < bands; ++b)
            painter.fillRect(0, b * image.height() / bands, image.width(), image.height() / bands + 1,
                             QColor::fromHsv(b * 37 % 360, 200, 230));
        painter.setPen(QPen(QColor(20, 40, 200), 24));
        painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
        painter.end();
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG", 0);
        return png;
    }();
    return craftedpictures::withPngChunks(
        base, craftedpictures::pngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray::number(i)));
}

QString writeEntry(const QString& name, int count, const std::function<QByteArray(int)>& logo, qint64* bytes)
{
    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cycleball_notification><version>1</version>"
                         "<clubs>\n";
    for (int i = 0; i < count; ++i)
        content += "<club><name>RV Logo " + QByteArray::number(i) + "</name><nation>GER</nation><icon>"
            + logo(i).toBase64() + "</icon></club>\n";
    content += "</clubs><athlete><firstname>Anna</firstname><familyname>Ahrens</familyname>"
               "<birthday>2000-05-01</birthday><gender>female</gender><nation>GER</nation>"
               "<club>RV Logo 0</club></athlete></cycleball_notification>\n";
    const QString path = QDir(testsupport::homePath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    *bytes = content.size();
    return path;
}

struct Figures
{
    bool ok = false;
    double programSeconds = 0;
    double decodingSeconds = 0;
    double programPeakMb = 0;
    double programGrowthMb = 0;
    double decodingPeakMb = 0;
    double wallSeconds = 0;
    double stillMs = 0;
    // Of the wall-clock time, the file's reading and parsing.
    double parseSeconds = 0;
};

Figures import(const QString& path, int count)
{
    Figures figures;
    // The decoding programs of an earlier file are counted there, and
    // nothing is known as decoded before.
    PictureDecoder::instance().stopPrograms();
    PictureDecoder::instance().forgetRefusals();
    const double childrenBefore = usedSeconds(RUSAGE_CHILDREN);
    resetPeak();
    const double before = peakMegabytes();
    QElapsedTimer turn;
    double still = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        still = std::max(still, double(turn.nsecsElapsed()) / 1e6);
        turn.start();
    });
    timer.start();
    const double self = usedSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    turn.start();
    TeskXmlImport importer(path);
    figures.parseSeconds = double(wall.nsecsElapsed()) / 1e9;
    figures.ok = importer.import() && importer.logosNotTaken().isEmpty();
    still = std::max(still, double(turn.nsecsElapsed()) / 1e6);
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    figures.programSeconds = usedSeconds(RUSAGE_SELF) - self;
    timer.stop();
    figures.programPeakMb = peakMegabytes();
    figures.programGrowthMb = figures.programPeakMb - before;
    int kept = 0;
    for (const Club& club : importer.clubs()) {
        const QImage logo = QImage::fromData(club.logo.bytes(), "PNG");
        if (!logo.isNull() && logo.width() <= Club::logoSize().width() && logo.height() <= Club::logoSize().height())
            ++kept;
    }
    figures.ok = figures.ok && kept == count;
    PictureDecoder::instance().stopPrograms();
    figures.decodingSeconds = usedSeconds(RUSAGE_CHILDREN) - childrenBefore;
    figures.decodingPeakMb = childrenPeakMegabytes();
    figures.stillMs = still;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    MessageBoxPrompt prompt;
    UserPrompt::install(&prompt);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 300;
    PictureDecoder::instance().startInBackground();
    bool ok = true;
    struct Row
    {
        const char* what;
        std::function<QByteArray(int)> logo;
        bool heavy;
    };
    const Row rows[] = {{"ordinary logos (300 x 300)", ordinaryLogo, false},
                        {"heavy logos (4,096 x 4,096)", heavyLogo, true},
                        {"heavy colour logos (4,096 x 4,096)", colourLogo, true}};
    for (const Row& row : rows) {
        qint64 bytes = 0;
        const QString path = writeEntry(QStringLiteral("logos.xml"), count, row.logo, &bytes);
        if (path.isEmpty()) {
            std::printf("%s: the file could not be written\n", row.what);
            ok = false;
            continue;
        }
        const Figures f = import(path, count);
        const QString name = QStringLiteral("import of %1 %2").arg(count).arg(QString::fromLatin1(row.what));
        std::printf("%s, file %.1f MB%s\n", qPrintable(name), double(bytes) / 1024 / 1024,
                    f.ok ? "" : "  FAILED: not every logo kept at the kept size");
        ok = ok && f.ok;
        std::printf("  wall-clock time: %.1f s (%.2f s of it the file's parsing)\n", f.wallSeconds, f.parseSeconds);
        bench::recordFree(name + QStringLiteral(": wall-clock time"), f.wallSeconds, "s", 1);
        std::printf("  processor time of the decoding programs: %.2f s (%.1f ms a logo)\n", f.decodingSeconds,
                    f.decodingSeconds * 1000 / count);
        bench::recordFree(name + QStringLiteral(": decoding programs' processor time"), f.decodingSeconds, "s", 2);
        std::printf("  peak memory of a decoding program: %.0f MB\n", f.decodingPeakMb);
        bench::recordFree(name + QStringLiteral(": decoding program's peak memory"), f.decodingPeakMb, "MB", 0);
        std::printf("  program's processor time: %.2f s; peak memory %.0f MB (%.1f MB over its start)\n",
                    f.programSeconds, f.programPeakMb, f.programGrowthMb);
        if (row.heavy) {
            // A file of one such logo: what a heavy logo costs the program.
            qint64 oneBytes = 0;
            const QString one = writeEntry(QStringLiteral("logo.xml"), 1, [&row, count](int) { return row.logo(count); },
                                           &oneBytes);
            const Figures single = one.isEmpty() ? Figures() : import(one, 1);
            ok = ok && single.ok;
            ok = bench::report(QStringLiteral("import of one heavy logo: program's processor time"),
                               single.programSeconds * 1000, 100, "ms", 1)
                    == bench::Verdict::Within
                && ok;
            ok = bench::report(QStringLiteral("import of one heavy logo: program's memory over its start"),
                               single.programGrowthMb, 20, "MB", 1)
                    == bench::Verdict::Within
                && ok;
            std::printf("  one heavy logo: decoding program's processor time %.2f s, its peak memory %.0f MB\n",
                        single.decodingSeconds, single.decodingPeakMb);
            ok = bench::report(name + QStringLiteral(": program's processor time a logo"),
                               f.programSeconds * 1000 / count, 100, "ms", 1)
                    == bench::Verdict::Within
                && ok;
            ok = bench::report(name + QStringLiteral(": wall-clock time"), f.wallSeconds / 60, 10, "min", 2)
                    == bench::Verdict::Within
                && ok;
        }
        ok = bench::report(name + QStringLiteral(": longest time the window did not turn"), f.stillMs, 500, "ms", 0)
                == bench::Verdict::Within
            && ok;
    }
    UserPrompt::install(nullptr);
    return ok ? 0 : 1;
}
