// The windows of a director's everyday file (10,000 persons, 300 clubs,
// 2,000 teams): the club-data window opened, a switch of language with
// the 18 windows of the language test open (administration windows,
// editors, the competition window, live input and score board), and a
// person saved with the club-data window open, and with those 18 windows
// open, against one saved with no window. The window and the switch are
// judged by wall-clock time, the processor time beside it; the saves by
// processor time (on a shared machine their wall-clock time swings with
// the machine's other work), the wall-clock time beside it. The figure of
// the version before (e2e2d57, measured with this bench on the same
// machine, wall-clock; see before) is printed beside each.
// Goals: the window opens and the switch ends within half a second; a save
// with the window open, or with the 18, costs at most 1.5 times a save with
// none.
//
// The listings alone, with 2,000 and 10,000 rows each: their fill and a
// switch of language (bench_listingfill).

#include "benchsupport.h"
#include "everydayfile.h"
#include "quietlog.h"
#include "sidebyside.h"
#include "testmain.h"
#include "testpaths.h"

#include "address/ui/sportleredit.h"
#include "address/ui/vereinedit.h"
#include "admin/ui/teskcardreasonadmin.h"
#include "admin/ui/teskcardreasonedit.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "admin/ui/tesklocationadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/tesknationfederationadmin.h"
#include "admin/ui/teskrankingpointsadmin.h"
#include "admin/ui/teskrankingpointsedit.h"
#include "admin/ui/teskteamedit.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/athlete.h"
#include "db/gemoprops.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchedit.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTranslator>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const double windowGoalMs = 500;
const double saveRatioGoal = 1.5;
const int rounds = 3;
const int saves = 40;

// The figures of the version before (e2e2d57), wall-clock ms, measured
// with this bench on this machine (8 cores, at load 14 from other builds;
// the processor time was the wall-clock time within 0.3 %). At load 40 the
// same build took 37.8 s to open the window and 40.2 s for the switch.
struct Before
{
    double clubDataWindow;
    double languageSwitch;
    double saveWithWindow;
    double saveWithout;
};
const Before before{6176.3, 14805.2, 30.14, 1.66};

struct Measured
{
    double wall = 1e12;
    double processor = 1e12;
};

Measured bestOf(int count, const std::function<void()>& work)
{
    Measured best;
    for (int i = 0; i < count; ++i) {
        const bench::ProcessorTime start = bench::ProcessorTime::now();
        QElapsedTimer clock;
        clock.start();
        work();
        best.wall = std::min(best.wall, clock.nsecsElapsed() / 1e6);
        best.processor = std::min(best.processor, bench::ProcessorTime::now().all - start.all);
    }
    return best;
}

void show(const char* what, const Measured& now, double beforeMs, double goal)
{
    const QString figure = QStringLiteral("everyday file: %1").arg(QLatin1String(what));
    const bench::Verdict verdict = bench::recordUnder(figure, now.wall, goal);
    bench::recordFree(figure + QStringLiteral(", processor time"), now.processor);
    bench::recordFree(figure + QStringLiteral(", the version before"), beforeMs);
    std::printf("%s: %.1f ms (processor %.1f ms), the version before %.1f ms (goal < %.0f ms)%s\n",
                qPrintable(figure), now.wall, now.processor, beforeMs, goal,
                verdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    std::fflush(stdout);
}

// Lets the windows lay themselves out and paint.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A cup of two of the file's teams, stored.
int storeCup(TeskDB* db)
{
    TeskCompetition competition(db, QStringLiteral("Cup"));
    competition.type = 2;
    competition.discipline = 1;
    competition.regularTime = 7;
    competition.setTeamId(1, 1);
    competition.setTeamId(2, 2);
    TeskMatch match(nullptr, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    competition.addMatch(1, 1, match);
    return competition.save() ? competition.ID : 0;
}

// The median ms of saves of one person, each with another first name:
// processor time, and wall-clock time; negative when a save failed.
Measured medianSave(TeskDB& db, int person)
{
    Athlete athlete;
    std::vector<double> walls;
    std::vector<double> processors;
    for (int i = 0; i < saves; ++i) {
        if (!db.getAthlete(athlete, person))
            return {-1, -1};
        athlete.setFirstName(QStringLiteral("Vorname %1").arg(i));
        const bench::ProcessorTime start = bench::ProcessorTime::now();
        QElapsedTimer clock;
        clock.start();
        if (!db.updateAthlete(athlete))
            return {-1, -1};
        settle();
        walls.push_back(clock.nsecsElapsed() / 1e6);
        processors.push_back(bench::ProcessorTime::now().all - start.all);
    }
    return {bench::percentile(walls, 0.5), bench::percentile(processors, 0.5)};
}

// The lower of two medians, each time apart: the machine's other work is
// not the windows'.
Measured lower(const Measured& a, const Measured& b)
{
    return {std::min(a.wall, b.wall), std::min(a.processor, b.processor)};
}

bool failed(const Measured& save)
{
    return save.wall < 0 || save.processor < 0;
}

// A save with windows open against one with none, judged by processor time.
void showSave(const QString& figure, const Measured& with, const Measured& without, const char* beforeText)
{
    const double goal = saveRatioGoal * without.processor;
    const bench::Verdict verdict = bench::recordUnder(figure + QStringLiteral(", processor time"), with.processor,
                                                      goal, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", processor time with no window"), without.processor, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", wall-clock"), with.wall, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", wall-clock with no window"), without.wall, "ms", 2);
    std::printf("%s: processor time %.2f ms, with no window %.2f ms (goal < %.2f ms, 1.5 times that); wall-clock "
                "%.2f against %.2f ms%s (median of %d)%s\n",
                qPrintable(figure), with.processor, without.processor, goal, with.wall, without.wall, beforeText,
                saves, verdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testsupport::installQuietLog();
    const QString path = QDir(home.path()).filePath(QStringLiteral("everyday.ldb"));
    TeskDB db;
    if (!db.open(path, false) || !bench::fillEveryday(db, bench::EverydaySize())) {
        std::fprintf(stderr, "everyday file: cannot make it: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    GemoProps props;
    props.setDB(&db);
    QTranslator english;
    if (!english.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm"))) {
        std::fprintf(stderr, "everyday file: no English catalogue\n");
        return 1;
    }

    // The club-data window opened.
    const Measured opened = bestOf(rounds, [&db] {
        TeskClubDataAdmin window(nullptr, &db);
        window.show();
        settle();
    });
    show("club-data window opened", opened, before.clubDataWindow, windowGoalMs);

    // A person saved with the club-data window open, and with none.
    // The saves with no window before and after those with the window, the
    // lower of the two: the machine's other work is not the window's.
    const int person = 4001;
    const Measured withoutBefore = medianSave(db, person);
    Measured withWindow;
    {
        TeskClubDataAdmin window(nullptr, &db);
        window.show();
        settle();
        withWindow = medianSave(db, person);
    }
    const Measured withoutAfter = medianSave(db, person);
    const Measured without = lower(withoutBefore, withoutAfter);
    if (failed(withoutBefore) || failed(withoutAfter) || failed(withWindow)) {
        std::fprintf(stderr, "everyday file: a save failed: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const QString saved = QStringLiteral("everyday file: a person saved with the club-data window open");
    bench::recordFree(saved + QStringLiteral(", the version before, wall-clock"), before.saveWithWindow);
    const QByteArray beforeText = QStringLiteral("; the version before %1 against %2 ms wall-clock")
                                      .arg(before.saveWithWindow, 0, 'f', 2)
                                      .arg(before.saveWithout, 0, 'f', 2)
                                      .toUtf8();
    showSave(saved, withWindow, without, beforeText.constData());

    // A switch of language with the windows of the language test open.
    const int cup = storeCup(&db);
    TeskCompetition loaded;
    if (cup < 1 || !TeskCompetition::load(&db, loaded, cup)) {
        std::fprintf(stderr, "everyday file: no cup: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    TeskCompetition running = loaded;
    running.ID = 0;
    running.state = TeskCompetitionEdit::Current;
    const TeskMatch match = loaded.m_matchDays.at(0).m_groups.at(0).m_matchList.at(0);
    TeskDB* d = &db;
    const QList<std::function<QWidget*()>> builders{
        [d] { return new TeskCompetitionAdmin(nullptr, d); },
        [d] { return new TeskClubDataAdmin(nullptr, d); },
        [d] { return new TeskLocationAdmin(nullptr, d); },
        [d] { return new TeskCardReasonAdmin(nullptr, d); },
        [d] { return new TeskRankingPointsAdmin(nullptr, d); },
        [d] { return new TeskNationFederationAdmin(nullptr, d); },
        [d] { return new TeskCompetitionTemplateAdmin(nullptr, d); },
        [d] { return new TeskLocationEdit(d, 0, false); },
        [d] { return new TeskRankingPointsEdit(d, 0, false); },
        [d] { return new TeskCardReasonEdit(d, nullptr); },
        [d] { return new TeskTeamEdit(d, 1, false); },
        [d] { return new VereinEdit(d, 0, 1, false); },
        [d] { return new SportlerEdit(d, nullptr, 1, false, 0); },
        [d, loaded] { return new TeskCompetitionEdit(d, loaded); },
        [d, running] { return new TeskCompetitionEdit(d, running); },
        [match] { return new TeskMatchLiveEdit(nullptr, match); },
        [match] { return new TeskMatchEdit(nullptr, match); },
        [] { return new TeskScoreBoard(0); },
    };
    std::vector<std::unique_ptr<QWidget>> open;
    for (const auto& build : builders) {
        open.emplace_back(build());
        open.back()->setAttribute(Qt::WA_DeleteOnClose, false);
        open.back()->show();
    }
    settle();
    bool inEnglish = false;
    const Measured switched = bestOf(rounds, [&] {
        inEnglish = !inEnglish;
        if (inEnglish)
            QCoreApplication::installTranslator(&english);
        else
            QCoreApplication::removeTranslator(&english);
        db.languageChanged();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        settle();
    });
    show(qPrintable(QStringLiteral("a switch of language with %1 windows open").arg(builders.size())), switched,
         before.languageSwitch, windowGoalMs);

    // The same person saved with all these windows open: each follows the
    // records it shows, none reads a table for one person.
    const Measured withAll = medianSave(db, person);
    QCoreApplication::removeTranslator(&english);
    open.clear();
    const Measured withNone = lower(without, medianSave(db, person));
    if (failed(withAll) || failed(withNone)) {
        std::fprintf(stderr, "everyday file: a save failed: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    showSave(QStringLiteral("everyday file: a person saved with %1 windows open").arg(builders.size()), withAll,
             withNone, "");
    return 0;
}
