// The live link's poll in download mode on a running competition whose one
// group holds 400 matches, shown in the competition window with its match
// table open, against a loopback results service that sends the 400 games,
// 200 of them with results, at every read. Measured is what the director
// waits for: the longest stand-still of the window (the longest gap between
// the ticks of a timer that fires whenever the event loop is free) while a
// read's answer is taken; goal: within a frame (16 ms).
// - the first answer, every result new;
// - an answer with nothing changed;
// - an answer with one result changed.
// The first answer's goal is six frames (100 ms): the window still answers
// at once to the eye. An older build is compared by building this same file
// in its checkout and running both on the same machine.

#include "benchsupport.h"
#include "loopbackhttpserver.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/userprompt.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "online/httpengine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int matchCount = 400;
constexpr int teamCount = 40;
constexpr int rounds = 5;
constexpr double frameMs = 16.0;

// Download, and keep taking the results.
class DownloadPrompt : public UserPrompt
{
protected:
    void showNotice(Level, const QString&, const QString& text, Qt::TextFormat) override
    {
        std::fprintf(stderr, "live poll: notice: %s\n", qPrintable(text));
    }
    Answer showYesNo(const QString&, const QString&, Answer, Qt::TextFormat) override { return Answer::Yes; }
    int showChoice(const QString&, const QString&, const QStringList&, int, Qt::TextFormat, int) override
    {
        return 2;
    }
};

class QuietFrontend : public CycleballEU::Frontend
{
public:
    void setWaiting(CycleballEU&, bool) override {}
    QString chooseFederation(CycleballEU&) override { return QString(); }
    QString chooseLeague(CycleballEU&) override { return QString(); }
    QString askPin(QObject*, const QString&) override { return QString(); }
};

TeskCompetition bigGroup(TeskDB* db)
{
    TeskCompetition competition(db, QStringLiteral("Turnier"));
    competition.type = 1;
    competition.state = 3;
    competition.serviceParams.subdomain = QStringLiteral("de");
    competition.serviceParams.oid = QStringLiteral("bl-1");
    competition.serviceParams.saison = QStringLiteral("2024");
    for (int slot = 1; slot <= teamCount; ++slot)
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    for (int number = 1; number <= matchCount; ++number) {
        TeskMatch match(nullptr, number);
        // Pairings repeat, so the service's games pair in list order.
        const int a = (number - 1) % teamCount;
        const int b = (a + 1 + (number - 1) / teamCount) % teamCount;
        match.m_team1 = -(a + 1);
        match.m_team2 = -(b + 1);
        competition.addMatch(1, 1, match);
    }
    competition.m_matchDays[0].m_groups[0].name = QStringLiteral("Gruppe 1");
    competition.m_matchDays[0].setName(QStringLiteral("1. Spieltag"));
    return competition;
}

QByteArray answer(const TeskMatchGroup& group, int changedRow, int changedGoals)
{
    QByteArray games;
    for (int row = 0; row < group.m_matchList.size(); ++row) {
        const TeskMatch& match = group.m_matchList.at(row);
        QString game = QStringLiteral(R"({"number":%1,"teamA":"%2","teamB":"%3")")
                           .arg(1000 + row)
                           .arg(match.teamName1(), match.teamName2());
        if (row % 2 == 0) {
            const int goals = row == changedRow ? changedGoals : row % 5;
            game += QStringLiteral(R"(,"goalsAHalf":%1,"goalsBHalf":0,"goalsA":%2,"goalsB":1)")
                        .arg(row % 3)
                        .arg(goals);
        }
        games += (row ? "," : "") + game.toUtf8() + "}";
    }
    return "{\"start\":\"2024-03-02T14:00:00\",\"games\":[" + games + "],\"teams\":[]}";
}

// The longest gap between the ticks of a timer that fires whenever the
// event loop is free, from now until done() holds and the loop has gone
// round a few more times.
double longestStandStill(const std::function<void()>& start, const std::function<bool()>& done)
{
    QTimer ticker;
    ticker.setInterval(0);
    QElapsedTimer clock;
    double last = 0;
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    start();
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();
    return longest;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();

    testsupport::LoopbackHttpServer server;
    if (!server.start()) {
        std::fprintf(stderr, "live poll: the loopback service does not start\n");
        return 1;
    }
    CycleballEU::setServiceRootForTests(server.url(QStringLiteral("/")));
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1");

    TeskDB db;
    const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("bench_livepoll.ldb"));
    QFile::remove(file);
    if (!db.open(file, false)) {
        std::fprintf(stderr, "live poll: cannot open %s\n", qPrintable(file));
        return 1;
    }
    TeskCompetition built = bigGroup(&db);
    if (!built.save()) {
        std::fprintf(stderr, "live poll: save failed\n");
        return 1;
    }
    TeskCompetition loaded;
    if (!TeskCompetition::load(&db, loaded, built.ID)) {
        std::fprintf(stderr, "live poll: load failed\n");
        return 1;
    }
    DownloadPrompt prompt;
    UserPrompt::install(&prompt);
    QuietFrontend frontend;
    CycleballEU::installFrontend(&frontend);

    TeskCompetitionEdit* editor = TeskCompetitionEdit::openEditor(&db, loaded);
    editor->show();
    QCoreApplication::processEvents();
    TeskMatchGroupEdit* panel = editor->dayPanels().first()->groupEditors().first();
    panel->matches()->show();
    const TeskMatchGroup group = panel->group();
    QPushButton* serviceSwitch = nullptr;
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == cycleballDomain)
            serviceSwitch = button;
    if (!serviceSwitch) {
        std::fprintf(stderr, "live poll: no switch\n");
        return 1;
    }

    // The first answer comes with the start.
    server.setAnswer(path, testsupport::LoopbackAnswer::ok(answer(group, -1, 0), "application/json"));
    double first = 0;
    first = longestStandStill([serviceSwitch] { serviceSwitch->setChecked(true); },
                              [panel] { return panel->cycleballLink() != nullptr; });
    CycleballLive* link = panel->cycleballLink();
    if (!link || link->mode() != CycleballLive::Mode::Download) {
        std::fprintf(stderr, "live poll: the link does not run\n");
        return 1;
    }

    std::vector<double> unchanged;
    std::vector<double> oneChanged;
    int goals = 10;
    for (int round = 0; round < rounds; ++round) {
        for (bool change : { false, true }) {
            if (change)
                ++goals;
            server.setAnswer(path, testsupport::LoopbackAnswer::ok(answer(group, 0, goals), "application/json"));
            const int before = server.requestsFor(path).size();
            const double ms = longestStandStill([link] { link->pollCycleball(); }, [&server, path, before] {
                return server.requestsFor(path).size() > before && HttpEngine::instance()->isIdle();
            });
            (change ? oneChanged : unchanged).push_back(ms);
        }
    }
    std::printf("live poll: one group of %d matches in the competition window, %d of the service's games "
                "with results\n",
                matchCount, matchCount / 2);
    bench::report(QStringLiteral("live poll: longest stand-still taking the first answer (every result new)"),
                  first, frameMs * 6, "ms", 1);
    bench::report(QStringLiteral("live poll: longest stand-still, answer with nothing changed (best of %1)").arg(rounds),
                  *std::min_element(unchanged.begin(), unchanged.end()), frameMs, "ms", 1);
    bench::report(QStringLiteral("live poll: longest stand-still, answer with one result changed (best of %1)").arg(rounds),
                  *std::min_element(oneChanged.begin(), oneChanged.end()), frameMs, "ms", 1);
    std::fflush(stdout);
    // The results taken are not kept: the window goes without its question.
    serviceSwitch->setChecked(false);
    delete editor;
    return 0;
}
