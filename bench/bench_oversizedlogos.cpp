// The entry export of 300 clubs whose stored logos are PNGs of 32 MB, which
// the import never keeps: 4,000 x 2,790 pixels (within the bound of a side:
// the length the stored value states tells) and 8,000 x 1,395 pixels
// (beyond it: the picture's header tells). The processor time of the
// program and its decoding programs, the best of five exports. Beside it
// the figures of the version before (6d3975c, measured with this bench on
// the same machine; see before), which judged such logos by their stated
// length alone; the version that unpacked every such logo whole (ffa34c2)
// took 6.1 s for each row. Goal: at most 1.1 times the version before's.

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
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

const int clubs = 300;
const int rounds = 5;

struct Row
{
    const char* what;
    QSize size;
    // 6d3975c with this bench on this machine at load 5 to 7 from other
    // builds and tests, the least of three runs, each the best of five.
    double before;
};

// The best processor time of the export of clubs clubs, all with the
// picture as their stored logo; -1 where it did not write its file or
// kept a logo.
double measure(const QByteArray& picture)
{
    const QString stored = compressToBase64(picture);
    const entryexport::Fixture f =
        entryexport::makeFixture(QStringLiteral("oversized"), clubs, [&stored](int) { return stored; });
    if (!f.db)
        return -1;
    const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("export.xml"));
    double best = 1e12;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(file);
        testsupport::RecordingPrompt prompt;
        const double start = bench::processorSeconds();
        if (!entryexport::exportTo(f, file))
            return -1;
        best = std::min(best, bench::processorSeconds() - start);
        QFile written(file);
        if (!written.open(QIODevice::ReadOnly) || written.readAll().contains("<icon>"))
            return -1;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const Row rows[] = {
        {"4,000 x 2,790 (its stated length tells)", QSize(4000, 2790), 0.061},
        {"8,000 x 1,395 (its header tells)", QSize(8000, 1395), 0.061},
    };
    bool ok = true;
    for (const Row& row : rows) {
        const double seconds = measure(craftedpictures::storedPng(row.size));
        const QString figure =
            QStringLiteral("entry export of %1 clubs with 32 MB PNG logos of %2").arg(clubs).arg(QLatin1String(row.what));
        if (seconds < 0) {
            std::fprintf(stderr, "%s: no file written, or a logo kept\n", qPrintable(figure));
            ok = false;
            continue;
        }
        const double goal = 1.1 * row.before;
        const bench::Verdict verdict =
            bench::recordUnder(figure + QStringLiteral(": processor time"), seconds, goal, "s", 3);
        bench::recordFree(figure + QStringLiteral(": processor time, the version before"), row.before, "s", 3);
        std::printf("%s: processor time %.3f s, the version before %.3f s (goal < %.3f s)%s\n", qPrintable(figure),
                    seconds, row.before, goal, verdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    }
    return ok ? 0 : 1;
}
