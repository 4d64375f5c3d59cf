// Live results to the results service: 1,000 results of a running group
// sent by the live link in upload mode, as the group editor forwards them,
// to a loopback service the benchmark starts. Each latency runs from the
// forward to the service's answer reaching the link; the next result is
// forwarded once the engine is idle again, so that no result waits behind
// another.

#include "benchsupport.h"
#include "loopbackhttpserver.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "db/userprompt.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "online/httpengine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

// Times how long the live link takes to get each forwarded result answered by a loopback HTTP
// service that the program runs itself. The service answers every PUT with an empty JSON object
// and serves the group's match day, with one game for each match. Stub prompts and a stub frontend
// let the link start without anyone at the keyboard. For each result, the loop waits until the
// engine is idle, then sets a score, sends it and stops the clock when sendStateChanged fires and
// no match is left unsent. The median and the 99th percentile are printed and recorded, and the
// median is checked against the goal.
const int resultCount = 1000;
const double goalMedianMs = 20;
const char* const pin = "4711";

// Answers the start's questions: upload, and keep the results updated.
class UploadPrompt : public UserPrompt
{
protected:
    void showNotice(Level, const QString&, const QString& text, Qt::TextFormat) override
    {
        std::fprintf(stderr, "live: notice: %s\n", qPrintable(text));
    }
    Answer showYesNo(const QString&, const QString&, Answer, Qt::TextFormat) override
    {
        return Answer::Yes;
    }
    // Returns 1 for every choice, whatever options are offered.
    int showChoice(const QString&, const QString&, const QStringList&, int, Qt::TextFormat, int) override
    {
        return 1;
    }
};

// Ignores the waiting state, chooses no federation or league (empty strings) and gives the fixed
// pin whenever one is asked for.
class PinFrontend : public CycleballEU::Frontend
{
public:
    void setWaiting(CycleballEU&, bool) override {}
    QString chooseFederation(CycleballEU&) override { return QString(); }
    QString chooseLeague(CycleballEU&) override { return QString(); }
    QString askPin(QObject*, const QString&) override { return QString::fromLatin1(pin); }
};

// Runs the event loop until done() holds or the limit has passed.
bool waitFor(const std::function<bool()>& done, int limitMs)
{
    // done() is checked before any waiting, so the function returns true at once if it already
    // holds; the limit is checked only between passes.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        // Each pass blocks for at most 5 ms, so the limit is checked again within about 5 ms even
        // when no events arrive.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();

    testsupport::LoopbackHttpServer server;
    if (!server.start()) {
        std::fprintf(stderr, "live: the loopback service does not start\n");
        return 1;
    }
    CycleballEU::setServiceRootForTests(server.url(QStringLiteral("/")));
    // Every PUT path is given an ok answer with an empty JSON body, so an upload to any path
    // succeeds.
    server.onRequest = [&server](const testsupport::LoopbackRequest& request) {
        if (request.method == "PUT")
            server.setAnswer(request.path(), testsupport::LoopbackAnswer::ok("{}", "application/json"));
    };

    // The benchmark league's first group, which is match day 1 on the service.
    TeskCompetition competition = bench::league(nullptr, false);
    competition.serviceParams.subdomain = QStringLiteral("de");
    competition.serviceParams.oid = QStringLiteral("bl-1");
    competition.serviceParams.saison = QStringLiteral("2024");
    // Points each match back at this local competition before the group is copied below, so the
    // copy's matches refer to it.
    for (TeskMatchDay& day : competition.m_matchDays)
        for (TeskMatchGroup& group : day.m_groups)
            for (TeskMatch& match : group.m_matchList)
                match.setCompetition(&competition);
    TeskMatchGroup group = competition.m_matchDays.at(0).m_groups.at(0);
    QByteArray games;
    // Game numbers start at 100: the first match is game 100, the second game 101, and so on, each
    // with the match's two team names.
    for (int i = 0; i < group.m_matchList.size(); ++i) {
        const TeskMatch& match = group.m_matchList.at(i);
        games += (i ? "," : "") + QStringLiteral(R"({"number":%1,"teamA":"%2","teamB":"%3"})")
                                      .arg(100 + i)
                                      .arg(match.teamName1(), match.teamName2())
                                      .toUtf8();
    }
    server.setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1"),
                     testsupport::LoopbackAnswer::ok(
                         "{\"start\":\"2024-03-02T14:00:00\",\"games\":[" + games + "],\"teams\":[]}",
                         "application/json"));

    // Both stubs are installed before start(), because starting asks the upload questions and the
    // pin.
    UploadPrompt prompt;
    UserPrompt::install(&prompt);
    PinFrontend frontend;
    CycleballEU::installFrontend(&frontend);

    CycleballLive link(nullptr);
    if (!link.start(group)) {
        std::fprintf(stderr, "live: the link does not start\n");
        return 1;
    }

    bool answered = false;
    QObject::connect(&link, &CycleballLive::sendStateChanged, &link, [&answered] { answered = true; });
    std::vector<double> latencies;
    latencies.reserve(resultCount);
    for (int i = 0; i < resultCount; ++i) {
        // Waiting for an idle engine keeps the previous exchange out of this result's latency.
        if (!waitFor([] { return HttpEngine::instance()->isIdle(); }, 10000)) {
            std::fprintf(stderr, "live: the engine stays busy\n");
            return 1;
        }
        // Cycles through the group's matches; with 9 matches, result 10 goes to the first match
        // again.
        TeskMatch& match = group.m_matchList[i % group.m_matchList.size()];
        // Score is i%7 : i%5, so i = 12 gives "5:2".
        match.setResult(QStringLiteral("%1:%2").arg(i % 7).arg(i % 5), TeskMatch::EndRegular);
        QElapsedTimer timer;
        timer.start();
        if (!link.sendResult(match)) {
            std::fprintf(stderr, "live: result %d was not sent\n", i + 1);
            return 1;
        }
        answered = false;
        // Fails when no sendStateChanged arrives within 10 s, or when any match is still listed as
        // unsent after it.
        if (!waitFor([&link, &answered] { return answered; }, 10000)
            || !link.unsentMatches().isEmpty()) {
            std::fprintf(stderr, "live: result %d got no answer or failed\n", i + 1);
            return 1;
        }
        // Converts nanoseconds to milliseconds with fractions kept.
        latencies.push_back(timer.nsecsElapsed() / 1e6);
    }

    const double median = bench::percentile(latencies, 0.5);
    const double p99 = bench::percentile(latencies, 0.99);
    std::printf("live: %d results sent to the loopback service: median %.2f ms, 99th percentile "
                "%.2f ms (goal median < %.0f ms)%s\n",
                resultCount, median, p99, goalMedianMs, median < goalMedianMs ? "" : "  OVER GOAL");
    bench::recordUnder(QStringLiteral("live: %1 results sent to the loopback service, median").arg(resultCount),
                       median, goalMedianMs, "ms", 2);
    bench::recordFree(QStringLiteral("live: %1 results sent to the loopback service, 99th percentile").arg(resultCount),
                      p99, "ms", 2);

    // Removes the stubs and clears the test service root after the run.
    CycleballEU::installFrontend(nullptr);
    UserPrompt::install(nullptr);
    CycleballEU::setServiceRootForTests(QUrl());
    return 0;
}
