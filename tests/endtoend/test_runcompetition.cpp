// One competition run through the program's own windows, the way a
// tournament director works: the competition administration builds it from
// the shipped preliminary-and-final definition, the competition editor gets
// its teams, moves it to "current", takes typed results, a moved match, a
// match decided in over time, protects the preliminary round, resolves and
// plays the final and moves it to "finished". The file then holds exactly
// what the windows showed.

#include "appdbfixture.h"
#include "competitionwindows.h"
#include "dialoganswerer.h"
#include "testmain.h"

#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include "testpaths.h"

using testsupport::DialogAnswerer;

namespace test_runcompetition {

const char definitionFile[] = "Vorrunde 2x3 mit Finale.tesk";
constexpr int teamCount = 6;

} // namespace test_runcompetition

class TestRunCompetition : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<DialogAnswerer> answerer;
    QStringList teamNames;
    QList<int> teamIds;
    int ageClass = 0;
    // Cycle polo: the imported competition has no discipline yet, the user
    // chooses it in the options.
    const int discipline = 2;

    std::unique_ptr<competitionwindows::Steps> steps;

    competitionwindows::TeamSet teams() const
    {
        return competitionwindows::TeamSet { discipline, ageClass, teamNames, teamIds };
    }
    // Step by step; each leaves the test failed when something is off.
    void createFromDefinition(TeskCompetitionAdmin& admin);
    void playPreliminaryRound(TeskCompetitionEdit* editor);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void runCompetitionFromAdministrationToFinished();
};

void TestRunCompetition::initTestCase()
{
    db = std::make_unique<TeskDB>();
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("runcompetition.ldb"));
    QFile::remove(path);
    QVERIFY(db->open(path, false));
    answerer = std::make_unique<DialogAnswerer>();
    // The modal editor of the new competition stays with its handler while
    // all six teams are picked.
    answerer->setHandlerGrace(60000);
    steps = std::make_unique<competitionwindows::Steps>(db.get(), answerer.get());

    // Teams of one discipline and age class, the way the team administration
    // leaves them; the editor offers exactly these once the competition has
    // the same discipline and age class.
    QList<GemoDBString> ages;
    TeskDB::ageClassList(ages, discipline);
    QVERIFY(ages.size() >= 2);
    ageClass = ages.last().id;
    teamNames = QStringList { QStringLiteral("RV Aldingen"),   QStringLiteral("RSV Bechhofen"),
                              QStringLiteral("RC Cronheim"),   QStringLiteral("RV Dürkheim"),
                              QStringLiteral("RSG Ebersbach"), QStringLiteral("RV Frohnhausen") };
    const int club = appdb::addClub(*db, QStringLiteral("RV Kreis Mitte"));
    for (int i = 0; i < test_runcompetition::teamCount; ++i) {
        const int first =
            appdb::addAthlete(*db, QStringLiteral("Anna%1").arg(i), QStringLiteral("Berg"), club);
        const int second =
            appdb::addAthlete(*db, QStringLiteral("Bert%1").arg(i), QStringLiteral("Dorn"), club);
        TeskTeamData team = appdb::makeTeam(teamNames.at(i), discipline, { first, second }, {}, ageClass);
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        teamIds << id;
    }
}

void TestRunCompetition::cleanupTestCase()
{
    steps.reset();
    answerer.reset();
    db.reset();
}

// Administration, "Neu", import of the shipped definition through the file
// dialog; the new competition opens modally in the editor, gets its teams
// and is saved on closing.
void TestRunCompetition::createFromDefinition(TeskCompetitionAdmin& admin)
{
    const QString file = QDir(testsupport::templateDir()).absoluteFilePath(QLatin1String(test_runcompetition::definitionFile));
    QVERIFY2(QFile::exists(file), qPrintable(file));

    answerer->handleNext([](QWidget* widget) {
        auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
        QVERIFY(dialog);
        dialog->choiceButton(TeskCompetitionAdmin_DialogNew::ImportChoice)->click();
        QPushButton* ok = competitionwindows::buttonWithText(dialog, QStringLiteral("Ok"));
        QVERIFY(ok);
        ok->click();
    });
    answerer->handleNext([file](QWidget* widget) {
        QVERIFY(qobject_cast<QFileDialog*>(widget));
        DialogAnswerer::chooseFile(widget, file);
    });
    bool editorSeen = false;
    bool modal = false;
    int openedId = -1;
    int openedState = -1;
    QString openedName;
    answerer->handleNext([&](QWidget* widget) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        QVERIFY(editor);
        editorSeen = true;
        modal = editor->windowModality() != Qt::NonModal;
        openedId = editor->id();
        openedState = editor->competition().state;
        openedName = editor->competition().name;
        steps->assignTeams(editor, teams());
        // Closing asks what to do with the new competition: save it.
        answerer->answer(QMessageBox::Save);
        editor->close();
    });
    admin.newButton()->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(editorSeen);
    QVERIFY(modal);
    QCOMPARE(openedId, 0);
    QCOMPARE(openedState, int(TeskCompetitionListing::Preparation));
    QCOMPARE(openedName, QStringLiteral("Vorbereitung: Vorrunde 2x3 mit Finale"));
}

void TestRunCompetition::playPreliminaryRound(TeskCompetitionEdit* editor)
{
    const QList<TeskMatchDayEdit*>& days = editor->dayPanels();
    QCOMPARE(days.size(), 2);
    TeskMatchDayEdit* preliminary = days.at(0);
    QCOMPARE(preliminary->groupEditors().size(), 2);
    steps->unfoldGroups(preliminary);
    if (QTest::currentTestFailed())
        return;
    TeskMatchGroupEdit* groupA = preliminary->groupEditors().at(0);
    TeskMatchGroupEdit* groupB = preliminary->groupEditors().at(1);
    TeskMatchTable* tableA = groupA->matches();
    TeskMatchTable* tableB = groupB->matches();
    QCOMPARE(competitionwindows::shownNumbers(tableA), (QList<int> { 1, 3, 5 }));
    QCOMPARE(competitionwindows::shownNumbers(tableB), (QList<int> { 2, 4, 6 }));

    // Results typed into both groups stay in the window until it stores.
    steps->typeResult(tableA, 1, QStringLiteral("5:1"));
    steps->typeResult(tableA, 3, QStringLiteral("2:1"));
    steps->typeResult(tableA, 5, QStringLiteral("1:1"));
    steps->typeResult(tableB, 2, QStringLiteral("3:0"));
    steps->typeResult(tableB, 4, QStringLiteral("4:2"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(editor->isModified());
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
        QCOMPARE(competitionwindows::regularResult(stored, 1), competitionwindows::noResult());
        QCOMPARE(competitionwindows::regularResult(stored, 2), competitionwindows::noResult());
    }

    // Match 5, with its typed draw, moves to group B while both groups hold
    // typed results that were never stored.
    steps->dragMatch(tableA, 5, tableB, 2);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(competitionwindows::shownNumbers(tableA), (QList<int> { 1, 3 }));
    QTRY_COMPARE(competitionwindows::shownNumbers(tableB), (QList<int> { 5, 2, 4, 6 }));
    QCOMPARE(competitionwindows::cellText(tableA, competitionwindows::rowOfMatch(tableA, 1),
                                          competitionwindows::resultColumn),
             QStringLiteral("5 : 1"));
    QCOMPARE(competitionwindows::cellText(tableA, competitionwindows::rowOfMatch(tableA, 3),
                                          competitionwindows::resultColumn),
             QStringLiteral("2 : 1"));
    QCOMPARE(competitionwindows::cellText(tableB, competitionwindows::rowOfMatch(tableB, 5),
                                          competitionwindows::resultColumn),
             QStringLiteral("1 : 1"));
    QCOMPARE(competitionwindows::cellText(tableB, competitionwindows::rowOfMatch(tableB, 2),
                                          competitionwindows::resultColumn),
             QStringLiteral("3 : 0"));
    QCOMPARE(competitionwindows::cellText(tableB, competitionwindows::rowOfMatch(tableB, 4),
                                          competitionwindows::resultColumn),
             QStringLiteral("4 : 2"));
    {
        const TeskCompetition shown = editor->competition();
        QCOMPARE(competitionwindows::findMatch(shown, 5).group, 1);
        QCOMPARE(competitionwindows::regularResult(shown, 5), QStringLiteral("1 : 1"));
        QCOMPARE(competitionwindows::regularResult(shown, 1), QStringLiteral("5 : 1"));
        QCOMPARE(competitionwindows::regularResult(shown, 2), QStringLiteral("3 : 0"));
    }

    // The match editor stores its result at once; the typed ones still wait.
    steps->decideInOverTime(groupB, 6);
    if (QTest::currentTestFailed())
        return;
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
        const competitionwindows::Place overTime = competitionwindows::findMatch(stored, 6);
        QVERIFY(overTime.match);
        QCOMPARE(overTime.match->resultText(TeskMatch::EndRegular), QStringLiteral("2 : 2"));
        QCOMPARE(overTime.match->resultText(TeskMatch::OverTime), QStringLiteral("3 : 2"));
        QCOMPARE(competitionwindows::regularResult(stored, 1), competitionwindows::noResult());
        QCOMPARE(competitionwindows::findMatch(stored, 5).group, 0);
    }

    // Every preliminary match is played, but the day is not protected yet:
    // the final's team update says that this is what is missing.
    TeskMatchDayEdit* finalDay = days.at(1);
    steps->unfoldGroups(finalDay);
    if (QTest::currentTestFailed())
        return;
    QPushButton* update = competitionwindows::buttonWithText(
        editor, competitionwindows::programText("TeskMatchGroupEdit", "Teams aktualisieren"));
    QVERIFY(update && finalDay->isAncestorOf(update));
    QVERIFY(update->isVisible() && update->isEnabled());
    answerer->answer(QMessageBox::Ok);
    update->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY2(answerer->lastText().startsWith(
                 QStringLiteral("update teams|")
                 + competitionwindows::programText(
                     "TeskMatchGroupEdit",
                     "Alle Vorrundenspiele sind beendet, aber die <b>Vorrunde ist noch nicht "
                     "geschützt</b>.<br>Bitte schützen Sie zuerst die Vorrunde.")),
             qPrintable(answerer->lastText()));
    QCOMPARE(competitionwindows::findMatch(editor->competition(), 7).match->m_team1, -3001);
    finalDay->detailsButton()->click();
    QTRY_VERIFY(!finalDay->detailsButton()->isChecked());

    // Protecting the day stores the competition and closes its groups.
    steps->protectDay(editor, 0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!tableA->isEnabled());
    QVERIFY(!tableB->isEnabled());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
    QCOMPARE(competitionwindows::regularResult(stored, 1), QStringLiteral("5 : 1"));
    QCOMPARE(competitionwindows::regularResult(stored, 5), QStringLiteral("1 : 1"));
    QCOMPARE(competitionwindows::findMatch(stored, 5).group, 1);
}

void TestRunCompetition::runCompetitionFromAdministrationToFinished()
{
    TeskCompetitionAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    TeskCompetitionListing* preparing
        = competitionwindows::listingOf(admin, TeskCompetitionAdmin::PreparationTab);
    TeskCompetitionListing* running
        = competitionwindows::listingOf(admin, TeskCompetitionAdmin::CurrentTab);
    TeskCompetitionListing* finished
        = competitionwindows::listingOf(admin, TeskCompetitionAdmin::FinishedTab);
    QVERIFY(preparing && running && finished);

    // 1 and 2: new from the definition file, teams in their slots, saved.
    createFromDefinition(admin);
    if (QTest::currentTestFailed())
        return;
    QList<TeskCompetitionHeader> headers;
    db->getCompetitions(headers);
    QCOMPARE(headers.size(), 1);
    const int id = headers.first().ID;
    QCOMPARE(headers.first().state, int(TeskCompetitionListing::Preparation));
    QTRY_VERIFY(preparing->findItem(id));
    QCOMPARE(preparing->findItem(id)->text(0), QStringLiteral("Vorbereitung: Vorrunde 2x3 mit Finale"));
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, id));
        QCOMPARE(stored.type, 3);
        for (int slot = 1; slot <= test_runcompetition::teamCount; ++slot)
            QCOMPARE(stored.teamId(-slot), teamIds.at(slot - 1));
    }

    // 3: opened from the listing and moved to "current".
    steps->moveToCurrent(admin, id);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(running->findItem(id));
    QVERIFY(!preparing->findItem(id));

    // 4: the preliminary round and the final, played in the window.
    QPointer<TeskCompetitionEdit> editor;
    steps->openFromListing(admin, TeskCompetitionAdmin::CurrentTab, id, editor);
    if (QTest::currentTestFailed())
        return;
    playPreliminaryRound(editor);
    if (QTest::currentTestFailed())
        return;
    steps->playFinal(editor);
    if (QTest::currentTestFailed())
        return;

    // 5: finished; what the window showed right before it closed is kept.
    TeskCompetition shown;
    QStringList shownRows;
    steps->moveToFinished(admin, editor, id, shown, shownRows);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(editor.isNull());
    QVERIFY(finished->findItem(id));
    QVERIFY(!running->findItem(id));

    // 6: the file holds what the window showed.
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(db.get(), loaded, id));
    QVERIFY(loaded.loadWarnings().isEmpty());
    QCOMPARE(loaded.state, int(TeskCompetitionListing::Finished));
    QCOMPARE(shown.state, int(TeskCompetitionListing::Finished));
    QVERIFY(loaded == shown);
    QVERIFY(loaded.m_matchDays.at(0).frozen);
    QVERIFY(!loaded.m_matchDays.at(1).frozen);
    QCOMPARE(competitionwindows::findMatch(loaded, 5).day, 0);
    QCOMPARE(competitionwindows::findMatch(loaded, 5).group, 1);
    QCOMPARE(competitionwindows::regularResult(loaded, 5), QStringLiteral("1 : 1"));
    QCOMPARE(competitionwindows::regularResult(loaded, 3), QStringLiteral("2 : 1"));
    QCOMPARE(competitionwindows::findMatch(loaded, 6).match->resultText(TeskMatch::OverTime),
             QStringLiteral("3 : 2"));
    QCOMPARE(competitionwindows::regularResult(loaded, 10), QStringLiteral("2 : 1"));
    for (int number = 7; number <= 11; ++number)
        QVERIFY(!competitionwindows::findMatch(loaded, number).match->hasSymbolicTeam());

    // The final ranking of the stored competition is the one the window
    // showed, and the final's winner leads it.
    TeskRankingList ranking;
    loaded.ranking(ranking);
    ranking.sort();
    QCOMPARE(ranking.size(), test_runcompetition::teamCount);
    QCOMPARE(shownRows, competitionwindows::rankingLines(ranking));
    const TeskMatch* final = competitionwindows::findMatch(loaded, 11).match;
    QCOMPARE(ranking.first().teamRef, final->m_team1);
    QCOMPARE(ranking.at(1).teamRef, final->m_team2);
    QCOMPARE(ranking.first().rank, 1);
    QVERIFY(answerer->unanswered().isEmpty());
}

int main(int argc, char** argv) { return testsupport::runTest<TestRunCompetition>(argc, argv); }
#include "test_runcompetition.moc"
