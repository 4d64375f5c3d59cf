// The entry export of clubs with large logos: 300 clubs with grey PNG logos
// of 10,000 x 4,000, 20 clubs with 16-bit interlaced colour PNG logos of
// 10,000 x 4,000, 300 clubs with ordinary logos of 300 x 300, and clubs with
// logos of 3.5 MB and 1 MB that together pass the import's bound of a file,
// each by
// processor time (the program's and its decoding programs') and by the
// window's longest wait: the longest time between two turns of its event
// loop (the export's progress steps, where it has them) from the export's
// start to its end. Goal: the window never waits more than 100 ms; the
// times are shown beside the figures of the version before (bench notes).

#include "benchsupport.h"
#include "craftedpictures.h"
#include "entryexportfixture.h"
#include "quietlog.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "db/competition.h"
#include "db/textformat.h"
#include "entries/teskmeldeexport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const double longestWaitGoalMs = 100;

// A prompt that notes the longest time between the progress steps of the
// export (the times its window turns), counted from a clock the bench
// starts and stops around the export.
class WaitPrompt : public testsupport::RecordingPrompt
{
public:
    QElapsedTimer clock;
    double lastTurnMs = 0;
    double longestMs = 0;

    void turn()
    {
        const double now = clock.nsecsElapsed() / 1e6;
        longestMs = std::max(longestMs, now - lastTurnMs);
        lastTurnMs = now;
    }

protected:
    std::unique_ptr<Progress> showProgress(const QString&, const QString&) override
    {
        class Turns : public Progress
        {
        public:
            explicit Turns(WaitPrompt& prompt)
                : m_prompt(prompt)
            {
            }
            bool step(int, int) override
            {
                m_prompt.turn();
                return true;
            }

        private:
            WaitPrompt& m_prompt;
        };
        return std::make_unique<Turns>(*this);
    }
};

// The bytes an interlaced picture's rows inflate to (Adam7's seven passes).
qint64 interlacedRowBytes(QSize size, int bitsPerPixel)
{
    static const int startX[] = {0, 4, 0, 2, 0, 1, 0};
    static const int startY[] = {0, 0, 4, 0, 2, 0, 1};
    static const int stepX[] = {8, 8, 4, 4, 2, 2, 1};
    static const int stepY[] = {8, 8, 8, 4, 4, 2, 2};
    qint64 bytes = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const qint64 width = (size.width() - startX[pass] + stepX[pass] - 1) / stepX[pass];
        const qint64 height = (size.height() - startY[pass] + stepY[pass] - 1) / stepY[pass];
        if (width > 0 && height > 0)
            bytes += height * (1 + (width * bitsPerPixel + 7) / 8);
    }
    return bytes;
}

// Each club's logo differs from the others by a text of its own (a reader
// remembering the pictures it decoded finds none among them).
QByteArray clubsPicture(const QByteArray& png, int club)
{
    return craftedpictures::withPngChunks(
        png, craftedpictures::pngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray::number(club)));
}

// clubs clubs, each with the picture made its own as its stored logo.
entryexport::Fixture makeFixture(const QString& name, int clubs, const QByteArray& picture)
{
    return entryexport::makeFixture(name, clubs,
                                    [&picture](int club) { return compressToBase64(clubsPicture(picture, club)); });
}

bool measure(const char* what, int clubs, const QByteArray& picture)
{
    const entryexport::Fixture f = makeFixture(QStringLiteral("export"), clubs, picture);
    if (!f.db) {
        std::fprintf(stderr, "entry export: no database for %s\n", what);
        return false;
    }
    const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("export.xml"));
    QFile::remove(file);
    WaitPrompt prompt;
    const Competition event = entryexport::tournament();
    TeskMeldeExport exporter(f.db.get(), [file](const QString&, const QString&) { return file; });
    const double before = bench::processorSeconds();
    prompt.clock.start();
    const bool written = exporter.exportTournament(f.teams, f.own, event);
    prompt.turn();
    const double wallMs = prompt.clock.nsecsElapsed() / 1e6;
    const double cpu = bench::processorSeconds() - before;
    QFile out(file);
    const qint64 bytes = out.size();
    std::printf("entry export, %s: %s, %.1f MB, %d notices, wall %.0f ms\n", what,
                written ? "written" : "not written", bytes / 1e6, int(prompt.seen().size()), wallMs);
    const QString figure = QStringLiteral("entry export, %1").arg(QLatin1String(what));
    bench::recordFree(figure + QStringLiteral(": processor time"), cpu, "s", 2);
    std::printf("%s: processor time %.2f s\n", qPrintable(figure), cpu);
    bench::report(figure + QStringLiteral(": the window's longest wait"), prompt.longestMs, longestWaitGoalMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const int large = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int deep = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const QSize side(10000, 4000);
    bool ok = true;
    ok = measure(qPrintable(QStringLiteral("%1 clubs, ordinary 300 x 300 logos").arg(large)), large,
                 craftedpictures::filledPng(QSize(300, 300), 0xff206020u))
        && ok;
    ok = measure(qPrintable(QStringLiteral("%1 clubs, grey 10,000 x 4,000 PNG logos").arg(large)), large,
                 craftedpictures::pngOfZeros(side, 8, 0, false, qint64(side.height()) * (1 + side.width())))
        && ok;
    ok = measure(qPrintable(QStringLiteral("%1 clubs, 16-bit interlaced 10,000 x 4,000 PNG logos").arg(deep)), deep,
                 craftedpictures::pngOfZeros(side, 16, 2, true, interlacedRowBytes(side, 48)))
        && ok;
    // Within the import's bounds, and as large as a stored value gets.
    const QByteArray ordinary = craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
    const int bigLogoBytes = 3584 * 1024;
    ok = measure("3 clubs, 3.5 MB logos", 3,
                 craftedpictures::withUnpackableTail(ordinary, bigLogoBytes - ordinary.size(), 0x2545f491u))
        && ok;
    // Together past the import's bound of a file: the largest left out
    // until the rest fits (the version before wrote no file).
    ok = measure("10 clubs, 3.5 MB logos", 10,
                 craftedpictures::withUnpackableTail(ordinary, bigLogoBytes - ordinary.size(), 0x2545f491u))
        && ok;
    ok = measure("30 clubs, 1 MB logos", 30,
                 craftedpictures::withUnpackableTail(ordinary, 1024 * 1024 - ordinary.size(), 0x2545f491u))
        && ok;
    return ok ? 0 : 1;
}
