// Large stored icons and team logos and the window's wait: a nation whose
// stored icon is 2.7 MB of text, opened from the nations listing (the
// listing built, then the editor; the window waits for both calls), and a
// competition of 20 teams with club logos of that size, asked for its team
// logos (the wait until the progress is first asked, which shows it after
// half a second with Cancel). Goals: the listing and the editor each within
// a frame (16 ms), and no turn of the event loop longer than a frame while
// the icon is read and filled in; the progress asked within 100 ms. Best of
// three rounds.

#include "appdbfixture.h"
#include "benchsupport.h"
#include "quietlog.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "admin/ui/nameiconedit.h"
#include "admin/ui/nationslisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskcompetitionsettings.h"
#include "competition/teskdb.h"
#include "competition/teskteamnamecache.h"
#include "db/club.h"
#include "db/nations.h"
#include "widgets/logoinput.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const double frameGoalMs = 16;
const double progressGoalMs = 100;
const int teamCount = 20;

// A PNG of noise, which does not pack: about 2 MB, 2.7 MB as stored text.
QByteArray largeLogo(quint32 seed)
{
    QImage image(820, 820, QImage::Format_RGB32);
    QRandomGenerator noise(seed);
    for (int y = 0; y < image.height(); ++y)
        noise.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.width());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool openDb(TeskDB& db, const char* name)
{
    const QString path = QDir(testsupport::homePath()).absoluteFilePath(QLatin1String(name));
    QFile::remove(path);
    return db.open(path, false);
}

struct EditorTimes
{
    double listingMs = 0;
    double editorMs = 0;
    // The longest turn of the event loop until the icon is in both.
    double longestTurnMs = 0;
};

// Turns the event loop until done() holds; the longest turn.
double longestTurn(const std::function<bool()>& done)
{
    QElapsedTimer turn;
    turn.start();
    double longest = 0;
    QElapsedTimer overall;
    overall.start();
    while (!done() && overall.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = qMax(longest, turn.nsecsElapsed() / 1e6);
        turn.restart();
    }
    return longest;
}

EditorTimes nationEditor(bool* ok, int* storedLength)
{
    EditorTimes best { 1e9, 1e9 };
    TeskDB db;
    if (!openDb(db, "bench_storedicons_nation.ldb")) {
        *ok = false;
        return best;
    }
    NameIcon germany = Nations(&db, QStringLiteral("GER"));
    germany.icon = largeLogo(1);
    *storedLength = germany.icon.storedText().size();
    if (germany.id < 1 || !db.updateNameIcon(germany)) {
        *ok = false;
        return best;
    }
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        auto listing = std::make_unique<NationsListing>(nullptr, &db);
        const double listingMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        *ok = listing->openEditor(germany.id, false) && *ok;
        const double editorMs = timer.nsecsElapsed() / 1e6;
        best.listingMs = qMin(best.listingMs, listingMs);
        best.editorMs = qMin(best.editorMs, editorMs);
        NameIconEdit* editor = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<NameIconEdit*>(window))
                editor = open;
        if (!editor) {
            *ok = false;
            return best;
        }
        // Picture decoding runs off the window's thread; what the turns
        // hold is the reading in parts and the filling in.
        const double turn = longestTurn(
            [&] { return listing->iconsToCome() == 0 && !editor->logoInput()->readingLogo() && !editor->logoInput()->logo().isNull(); });
        best.longestTurnMs = round == 0 ? turn : qMin(best.longestTurnMs, turn);
        *ok = !editor->logoInput()->logo().isNull() && *ok;
        delete editor;
    }
    return best;
}

double teamLogosProgress(bool* ok)
{
    TeskDB db;
    if (!openDb(db, "bench_storedicons_teams.ldb")) {
        *ok = false;
        return 0;
    }
    TeskCompetition competition(&db, QStringLiteral("Liga"));
    for (int i = 0; i < teamCount; ++i) {
        Club club;
        club.setName(QStringLiteral("RV %1").arg(i));
        club.logo = largeLogo(100 + i);
        const int clubId = db.insertVerein(club);
        TeskTeamData team = appdb::makeTeam(
            QStringLiteral("Team %1").arg(i), 1,
            { appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("A%1").arg(i), clubId),
              appdb::addAthlete(db, QStringLiteral("Berta"), QStringLiteral("B%1").arg(i), clubId) });
        const int id = db.insertTeam(team);
        *ok = clubId > 0 && id > 0 && *ok;
        competition.setTeamId(i + 1, id);
    }
    competition.logoType = TeskCompetitionSettings::ClubLogo;
    testsupport::RecordingPrompt prompt;
    QElapsedTimer timer;
    double firstStepMs = -1;
    prompt.onProgressStep([&] {
        if (firstStepMs < 0)
            firstStepMs = timer.nsecsElapsed() / 1e6;
    });
    // Stopped at its first step: the wait before it is the figure.
    prompt.cancelProgressAtStep(1);
    TeskTeamNameCache::of(&db)->fill();
    timer.start();
    competition.teamLogo(-1);
    if (firstStepMs < 0)
        *ok = false;
    return firstStepMs;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    bool ok = true;
    int storedLength = 0;
    const EditorTimes editor = nationEditor(&ok, &storedLength);
    std::printf("stored icons: the nation's icon as stored: %.2f MB\n", storedLength / 1e6);
    bench::report(QStringLiteral("stored icons: nations listing with a 2.7 MB icon, the window's wait"),
                  editor.listingMs, frameGoalMs);
    bench::report(QStringLiteral("stored icons: nation editor with a 2.7 MB icon, the window's wait"),
                  editor.editorMs, frameGoalMs);
    bench::report(QStringLiteral("stored icons: listing and editor filling in the icon, longest turn"),
                  editor.longestTurnMs, frameGoalMs);
    bench::report(QStringLiteral("stored icons: 20 teams with 2.7 MB club logos, wait until the progress"),
                  teamLogosProgress(&ok), progressGoalMs);
    return ok ? 0 : 1;
}
