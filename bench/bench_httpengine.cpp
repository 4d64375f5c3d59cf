// 200 sequential https requests through the HTTP engine to a server on
// 127.0.0.1, as sending a match day's results does: a small JSON answer
// each, one after another, the engine's pause between requests set to
// nothing so that the transfer alone counts. The server runs in a thread
// of its own, as a server elsewhere would, so that its work does not wait
// for the client's thread nor the client's for it. Measured: the wall time
// of the 200 requests (the median of five rounds, each on a fresh engine),
// the client's processor time in that time (the process's without the
// server's thread) and how many connections the server accepted.
//
// The same source builds against earlier versions of the engine: run it
// there, and pass that version's median as TESK_HTTP_BASELINE_MS to have
// this one's compared (goal: no slower).
//
// Then a name lookup that takes longer than the silence time (a stand-in
// resolver: each lookup of the held name takes lookupMs), at a tenth of
// the program's times (silence 1 s against its 10 s, the whole request
// 6 s against 60 s, the lookup 2.5 s against the 25 s of the report):
// the event loop's longest turn while the request runs (goal: under
// 100 ms, a frame or so), the request's time from queueing to its answer
// against its whole time, and how long Quit takes with a lookup under
// way (goal: under a second).

#include "heldlookup.h"
#include "loopbackhttpserver.h"
#include "quietlog.h"

#include "online/httpengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <pthread.h>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int requestCount = 200;
constexpr int rounds = 5;
constexpr int lookupMs = 2500;

class Counter : public QObject
{
    Q_OBJECT
public:
    int answered = 0;
    int failed = 0;

public slots:
    void onReply(QNetworkReply* reply)
    {
        reply->readAll();
        ++answered;
        if (reply->error() != QNetworkReply::NoError)
            ++failed;
    }
};

double cpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest time between two turns of the event loop, as a timer of a
// frame's length sees it.
class TurnWatch
{
public:
    TurnWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestMs = std::max(m_longestMs, double(m_since.nsecsElapsed()) / 1e6);
            m_since.restart();
        });
        m_since.start();
        m_timer.start(16);
    }
    double longestMs() const { return std::max(m_longestMs, double(m_since.nsecsElapsed()) / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longestMs = 0;
};

// A request to a name whose lookup takes lookupMs, on the engine's timing
// at a tenth of the program's.
void slowLookup()
{
    HttpEngine::Timing timing;
    timing.timeoutMs /= 10;
    timing.retryDelayMs /= 10;
    timing.totalMs /= 10;
    HttpEngine::setTiming(timing);
    heldlookup::hold(lookupMs);
    QUrl url(QStringLiteral("http://127.0.0.1:9/page"));
    url.setHost(QString::fromLatin1(heldlookup::name));
    Counter counter;
    double requestMs = 0;
    double longestMs = 0;
    {
        TurnWatch turns;
        QElapsedTimer clock;
        clock.start();
        HttpEngine::instance()->get(url, &counter, SLOT(onReply(QNetworkReply *)));
        while (counter.answered < 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        requestMs = double(clock.nsecsElapsed()) / 1e6;
        longestMs = turns.longestMs();
    }
    std::printf("a lookup of %d ms against a silence of %d ms: longest event-loop turn %.0f ms (goal: under "
                "100 ms)%s; the request ended after %.0f ms (its whole time %d ms)%s\n",
                lookupMs, timing.timeoutMs, longestMs, longestMs < 100 ? "" : "  MISSED", requestMs,
                timing.totalMs, requestMs <= timing.totalMs ? "" : "  MISSED");
    // Quit while the next lookup runs.
    const int before = heldlookup::started();
    HttpEngine::instance()->get(url, &counter, SLOT(onReply(QNetworkReply *)));
    while (heldlookup::started() == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer quitting;
    quitting.start();
    HttpEngine::instance()->quit();
    const double quitMs = double(quitting.nsecsElapsed()) / 1e6;
    std::printf("Quit with a lookup under way: %.0f ms (goal: under 1000 ms)%s\n", quitMs,
                quitMs < 1000 ? "" : "  MISSED");
    heldlookup::release();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();
    QTemporaryDir folder;
    const testsupport::TestCertificate certificate =
        testsupport::makeTestCertificate(folder.path(), QStringLiteral("bench"));
    if (!certificate.isValid()) {
        std::fprintf(stderr, "bench_httpengine: no test certificate (openssl tool)\n");
        return 1;
    }
    qputenv(HttpEngine::trustedCaVariable, certificate.certificateFile.toLocal8Bit());
    HttpEngine::Timing timing;
    timing.nextDelayMs = 0;
    HttpEngine::setTiming(timing);

    std::vector<double> wall;
    std::vector<double> processor;
    int connections = 0;
    QThread serverThread;
    serverThread.start();
    clockid_t serverClock {};
    auto* keeper = new QObject;
    keeper->moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        keeper, [&serverClock] { pthread_getcpuclockid(pthread_self(), &serverClock); },
        Qt::BlockingQueuedConnection);
    for (int round = 0; round < rounds; ++round) {
        auto* server = new testsupport::LoopbackHttpServer;
        server->useTls(certificate.certificate, certificate.key);
        server->setAnswer(QStringLiteral("/games"),
                          testsupport::LoopbackAnswer::ok("{\"goals\":3}", "application/json"));
        server->moveToThread(&serverThread);
        bool listening = false;
        QMetaObject::invokeMethod(
            server, [server, &listening] { listening = server->start(); }, Qt::BlockingQueuedConnection);
        if (!listening)
            return 1;
        Counter counter;
        QElapsedTimer clock;
        const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double serverStart = cpuMs(serverClock);
        clock.start();
        for (int i = 0; i < requestCount; ++i)
            HttpEngine::instance()->get(server->url(QStringLiteral("/games?n=%1").arg(i)), &counter,
                                        SLOT(onReply(QNetworkReply *)));
        while (counter.answered < requestCount)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
        processor.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart - (cpuMs(serverClock) - serverStart));
        QMetaObject::invokeMethod(
            server, [server, &connections] { connections = server->connections(); delete server; },
            Qt::BlockingQueuedConnection);
        if (counter.failed > 0) {
            std::fprintf(stderr, "bench_httpengine: %d requests failed\n", counter.failed);
            return 1;
        }
        // A fresh engine for the next round: no connection of this one is kept.
        HttpEngine::instance()->quit();
    }
    QMetaObject::invokeMethod(keeper, [keeper] { delete keeper; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    const double wallMs = median(wall);
    std::printf("%d sequential https requests: %.0f ms (median of %d rounds), client processor time %.0f ms, "
                "%d connection(s)\n",
                requestCount, wallMs, rounds, median(processor), connections);
    const double baseline = qEnvironmentVariable("TESK_HTTP_BASELINE_MS").toDouble();
    if (baseline > 0)
        std::printf("against the earlier version's %.0f ms: %.2f times (goal: at most 1.00)%s\n", baseline,
                    wallMs / baseline, wallMs <= baseline ? "" : "  MISSED");
    slowLookup();
    return 0;
}

#include "bench_httpengine.moc"
