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

#include "loopbackhttpserver.h"
#include "quietlog.h"

#include "online/httpengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
    return 0;
}

#include "bench_httpengine.moc"
