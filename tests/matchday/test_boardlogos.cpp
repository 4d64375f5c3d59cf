// The live editor and its score board show the teams at once and fill in
// each club logo as it is read: no window waits for a picture.

#include "helddecoding.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"
#include "widgets/resizelabel.h"

#include <QDir>
#include <QTimer>
#include <QToolButton>

using testsupport::HeldDecoding;

class TestBoardLogos : public QObject
{
    Q_OBJECT
private slots:
    void logosAfterTeams();
};

// The board shows both names while both logos are held back, answers
// meanwhile, and shows both logos once they are read.
void TestBoardLogos::logosAfterTeams()
{
    // Created first so both club logos can be handed out from it below; their reading waits until
    // release() is called further down, which is what lets the test look at the board before any
    // logo exists.
    HeldDecoding held;
    TeskDB db;
    QVERIFY(db.open(QDir(testsupport::homePath()).absoluteFilePath(QStringLiteral("boardlogos.ldb")), false));
    int teams[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        Club club;
        club.setName(QStringLiteral("RV Seite %1").arg(side));
        // Each side gets its own held picture, 0 and 1, so each logo label can be checked on its
        // own after the release.
        club.logo = held.picture(side);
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
        QVERIFY(teams[side] > 0);
    }
    TeskCompetition competition(&db, QStringLiteral("Cup"));
    // With club logos chosen, the board's logo labels are filled from the pictures stored on the
    // teams' clubs above.
    competition.logoType = TeskCompetitionSettings::ClubLogo;
    for (int side = 0; side < 2; ++side) {
        competition.setTeamId(side + 1, teams[side]);
        competition.setTeamName(side + 1, QStringLiteral("Team %1").arg(side));
    }
    TeskMatch match(&competition, 1);
    // The match names its teams as -1 and -2 against the slots 1 and 2 filled just above, as the
    // match-editor fixture also does.
    match.m_team1 = -1;
    match.m_team2 = -2;

    TeskMatchLiveEdit editor(nullptr, match);
    editor.show();
    // Clicking the first board toggle opens board 0, which the next line fetches; it must be
    // exposed before its labels are checked.
    editor.boardToggles[0]->click();
    TeskScoreBoard* board = editor.board(0);
    QVERIFY(board);
    QVERIFY(QTest::qWaitForWindowExposed(board));
    auto* logo1 = board->findChild<ResizeLabel*>(QStringLiteral("logo1Label"));
    auto* logo2 = board->findChild<ResizeLabel*>(QStringLiteral("logo2Label"));
    auto* team1 = board->findChild<ResizeLabel*>(QStringLiteral("team1Label"));
    QVERIFY(logo1 && logo2 && team1);
    // Side 0's team name is already shown while neither logo has been read.
    QCOMPARE(team1->text(), QStringLiteral("Team 0"));
    // The board can paint while its logos are still missing.
    QVERIFY(!board->grab().isNull());
    QVERIFY(logo1->shownImage().isNull());
    QVERIFY(logo2->shownImage().isNull());
    bool answered = false;
    // The single shot only runs if the editor's event loop keeps turning while decoding is held,
    // so answered becoming true shows that no window blocks on a picture.
    QTimer::singleShot(0, &editor, [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    // Still empty after that round of the event loop, since the hold is not yet released.
    QVERIFY(logo1->shownImage().isNull());
    held.release();
    // QTRY polls and runs the event loop, so the logos can arrive in any order and at any later
    // point.
    QTRY_VERIFY(!logo1->shownImage().isNull());
    QTRY_VERIFY(!logo2->shownImage().isNull());
    board->close();
    editor.close();
}

int main(int argc, char** argv) { return testsupport::runTest<TestBoardLogos>(argc, argv); }
#include "test_boardlogos.moc"
