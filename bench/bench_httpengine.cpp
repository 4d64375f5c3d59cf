// 200 sequential https requests through the HTTP engine to a server on
// 127.0.0.1, as sending a match day's results does: a small JSON answer
// each, one after another, the engine's pause between requests set to
// nothing so that the transfer alone counts. Measured: the wall time of
// the 200 requests (the median of five rounds, each on a fresh engine)
// and the processor time of the process in that time (client and the
// server in this process alike; the server's part is the same for every
// engine), and how many connections the server accepted.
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
#include <algorithm>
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

double processMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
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
    for (int round = 0; round < rounds; ++round) {
        testsupport::LoopbackHttpServer server;
        server.useTls(certificate.certificate, certificate.key);
        if (!server.start())
            return 1;
        server.setAnswer(QStringLiteral("/games"),
                         testsupport::LoopbackAnswer::ok("{\"goals\":3}", "application/json"));
        Counter counter;
        QElapsedTimer clock;
        const double processStart = processMs();
        clock.start();
        for (int i = 0; i < requestCount; ++i)
            HttpEngine::instance()->get(server.url(QStringLiteral("/games?n=%1").arg(i)), &counter,
                                        SLOT(onReply(QNetworkReply *)));
        while (counter.answered < requestCount)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
        processor.push_back(processMs() - processStart);
        connections = server.connections();
        if (counter.failed > 0) {
            std::fprintf(stderr, "bench_httpengine: %d requests failed\n", counter.failed);
            return 1;
        }
        // A fresh engine for the next round: no connection of this one is kept.
        HttpEngine::instance()->quit();
    }
    const double wallMs = median(wall);
    std::printf("%d sequential https requests: %.0f ms (median of %d rounds), process time %.0f ms, "
                "%d connection(s)\n",
                requestCount, wallMs, rounds, median(processor), connections);
    const double baseline = qEnvironmentVariable("TESK_HTTP_BASELINE_MS").toDouble();
    if (baseline > 0)
        std::printf("against the earlier version's %.0f ms: %.2f times (goal: at most 1.00)%s\n", baseline,
                    wallMs / baseline, wallMs <= baseline ? "" : "  MISSED");
    return 0;
}

#include "bench_httpengine.moc"
