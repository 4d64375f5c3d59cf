// Everyday logos through the decoding program: the club listing of 300
// ordinary logos of 300 x 300 (PNG with a colour profile, JPEG), the live
// editor's score board with two club logos, the reader alone (one picture
// after the other) and the first picture's wait for the start of the
// decoding program. Goals: within 1.2 times the figures of the reader that
// decoded in the program's own process, measured side by side on the same
// machine (listing 375 ms, score board 5 ms, on 2 and on 8 cores); the
// first picture within 100 ms. The listing and the board show at once and
// fill in their logos as they are read: the listing painted with its rows
// within a few frames, every logo within the listing's goal, the window
// never waiting longer than a frame and a half meanwhile; shown again, the
// logos decoded before come with the rows.

#include "benchsupport.h"
#include "everydaylogos.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "address/ui/vereinlisting.h"
#include "listinglogos.h"
#include "pictures/picturedecoder.h"
#include "db/athlete.h"
#include "db/club.h"
#include "pictures/picturereader.h"
#include "db/transactionguard.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"
#include "widgets/resizelabel.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QToolButton>
#include <QRandomGenerator>
#include <QTreeWidget>
#include <cstdio>

namespace {

const double listingGoalMs = 1.2 * 375;
const double rowsGoalMs = 100;
// Shown again nothing is decoded; what is left is reading the stored logos
// from the file (about 180 ms for these 10 MB here, as before): faster than
// the first showing of the listing that decoded in the window's wait.
const double shownAgainGoalMs = 0.6 * listingGoalMs;
const double longestWaitGoalMs = 25;
const double scoreBoardGoalMs = 1.2 * 5;
const double firstPictureGoalMs = 100;
const int logoCount = 300;


bool openDb(TeskDB& db, const char* name)
{
    return db.open(QDir(testsupport::homePath()).absoluteFilePath(QLatin1String(name)), false);
}

double firstPicture(double* second)
{
    const QByteArray logo = bench::ordinaryLogo(0);
    QElapsedTimer timer;
    timer.start();
    PictureReader::imageShown(logo, "bench logo", 64);
    const double first = timer.nsecsElapsed() / 1e6;
    timer.restart();
    PictureReader::imageShown(bench::ordinaryLogo(1), "bench logo", 64);
    *second = timer.nsecsElapsed() / 1e6;
    return first;
}

// The listing shown first (nothing decoded before) and shown again.
void listing(bool* ok, bench::ListingTimes* first, bench::ListingTimes* again)
{
    TeskDB db;
    if (!openDb(db, "bench_everydaylogos_listing.ldb")) {
        *ok = false;
        return;
    }
    TransactionGuard guard(&db);
    for (int i = 0; i < logoCount; ++i) {
        Club club;
        club.setName(QStringLiteral("RV Logo %1").arg(i));
        club.logo = bench::ordinaryLogo(i);
        if (db.insertVerein(club) < 1)
            *ok = false;
    }
    if (!guard.commit())
        *ok = false;
    // The best of three rounds, each figure on its own.
    const auto best = [](bench::ListingTimes& kept, const bench::ListingTimes& round, bool firstRound) {
        if (firstRound) {
            kept = round;
            return;
        }
        kept.rowsMs = std::min(kept.rowsMs, round.rowsMs);
        kept.lastLogoMs = std::min(kept.lastLogoMs, round.lastLogoMs);
        kept.longestWaitMs = std::min(kept.longestWaitMs, round.longestWaitMs);
        kept.ok = kept.ok && round.ok;
    };
    for (int round = 0; round < 3; ++round) {
        PictureDecoder::instance().forgetRefusals();
        best(*first, bench::showListing(&db, logoCount, logoCount, 60 * 1000), round == 0);
        best(*again, bench::showListing(&db, logoCount, logoCount, 60 * 1000), round == 0);
    }
    *ok = *ok && first->ok && again->ok;
}

// The reader alone, as the listing asks it: each logo at the listing's side.
double readerAlone(bool* ok)
{
    QList<QByteArray> logos;
    for (int i = 0; i < logoCount; ++i)
        logos << bench::ordinaryLogo(i);
    return bench::bestOf(3, [&] {
        for (const QByteArray& logo : logos)
            if (PictureReader::imageShown(logo, "bench logo", 64).isNull())
                return false;
        return true;
    }, ok);
}

double scoreBoard(bool* ok)
{
    TeskDB db;
    if (!openDb(db, "bench_everydaylogos_board.ldb")) {
        *ok = false;
        return 0;
    }
    int teams[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        Club club;
        club.setName(QStringLiteral("RV Seite %1").arg(side));
        club.logo = bench::ordinaryLogo(side);
        Athlete athlete;
        athlete.setFirstName(QStringLiteral("Anna"));
        athlete.setLastName(QStringLiteral("Seite %1").arg(side));
        athlete.clubId = db.insertVerein(club);
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = QDate(1990, 1, 1);
        TeskTeamData team;
        team.setName(QStringLiteral("Team %1").arg(side));
        team.discipline = 2;
        team.ageClass = 6;
        team.regulars = {db.insertAthlete(athlete)};
        teams[side] = db.insertTeam(team);
        if (teams[side] < 1)
            *ok = false;
    }
    TeskCompetition competition(&db, QStringLiteral("Cup"));
    competition.logoType = TeskCompetitionSettings::ClubLogo;
    for (int side = 0; side < 2; ++side) {
        competition.setTeamId(side + 1, teams[side]);
        competition.setTeamName(side + 1, QStringLiteral("Team %1").arg(side));
    }
    TeskMatch match(&competition, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    return bench::bestOf(3, [&] {
        // Each round reads the logos anew.
        PictureDecoder::instance().forgetRefusals();
        TeskMatchLiveEdit editor(nullptr, match);
        editor.show();
        editor.boardToggles[0]->click();
        TeskScoreBoard* board = editor.board(0);
        if (!board)
            return false;
        board->grab();
        QElapsedTimer waited;
        waited.start();
        for (const char* name : {"logo1Label", "logo2Label"}) {
            auto* logo = board->findChild<ResizeLabel*>(QLatin1String(name));
            if (!logo)
                return false;
            while (logo->shownImage().isNull() && waited.elapsed() < 10 * 1000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (logo->shownImage().isNull())
                return false;
        }
        board->close();
        editor.close();
        return true;
    }, ok);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    bool ok = true;
    double second = 0;
    const double first = firstPicture(&second);
    bench::report(QStringLiteral("everyday logos: first picture, the decoding program starting"), first,
                  firstPictureGoalMs);
    bench::recordFree(QStringLiteral("everyday logos: the next picture"), second);
    std::printf("everyday logos: the next picture: %.1f ms\n", second);
    const double alone = readerAlone(&ok);
    bench::recordFree(QStringLiteral("everyday logos: the reader alone, 300 logos"), alone);
    std::printf("everyday logos: the reader alone, 300 logos: %.1f ms\n", alone);
    bench::ListingTimes shown;
    bench::ListingTimes again;
    listing(&ok, &shown, &again);
    bench::report(QStringLiteral("everyday logos: club listing of 300 logos of 300 x 300, painted with its rows"),
                  shown.rowsMs, rowsGoalMs);
    bench::report(QStringLiteral("everyday logos: club listing of 300 logos of 300 x 300, every logo read"),
                  shown.lastLogoMs, listingGoalMs);
    bench::report(QStringLiteral("everyday logos: club listing of 300 logos, longest the window waited"),
                  shown.longestWaitMs, longestWaitGoalMs);
    bench::report(QStringLiteral("everyday logos: club listing of 300 logos shown again, every logo"),
                  again.lastLogoMs, shownAgainGoalMs);
    const double board = scoreBoard(&ok);
    bench::report(QStringLiteral("everyday logos: live editor and score board with two logos"), board,
                  scoreBoardGoalMs);
    return ok ? 0 : 1;
}
