// Reads of the results service at a distance: 20 match days read one after
// another by the client, as the choice dialog and the live link read, from
// an https service on 127.0.0.1 behind a relay of the benchmark's own that
// holds back every piece 25 ms in each direction (and the first bytes of a
// new connection one round trip more, as its TCP handshake would take);
// and straight from the service on the loopback. The service and the
// relay run in threads of their own.
//
// Measured, the median of five rounds (each on a fresh engine): the wall
// time of the 20 reads and of one read, the client's processor time (the
// process's without the service's and the relay's threads) and the
// connections the service accepted. Beside it, the same 20 requests as
// plain GETs of the engine, which keep their connection: what a read costs
// the client with its connection of its own (so that no answer a server
// left on a kept connection is taken for it) against one on a kept
// connection.

#include "benchsupport.h"
#include "loopbackhttpserver.h"
#include "quietlog.h"

#include "online/cycleballeu.h"
#include "online/httpengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <pthread.h>
#include <vector>

namespace {

constexpr int readCount = 20;
constexpr int rounds = 5;
// Each way; 0: straight to the service, without the relay.
constexpr int distances[] = { 0, 25 };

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

// One direction of a relayed connection: what came is written to the
// other side once it has been held back long enough, in order.
class Delayed : public QObject
{
public:
    Delayed(QTcpSocket* from, QTcpSocket* to, int distanceMs, int firstExtraMs)
        : QObject(from)
        , m_from(from)
        , m_to(to)
        , m_distanceMs(distanceMs)
        , m_firstExtraMs(firstExtraMs)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { flush(); });
        connect(from, &QTcpSocket::readyRead, this, [this] { take(); });
        connect(from, &QTcpSocket::disconnected, this, [this] {
            m_ended = true;
            take();
            flush();
        });
        m_clock.start();
    }

private:
    void take()
    {
        if (!m_from || !m_from->isOpen())
            return;
        const QByteArray data = m_from->readAll();
        if (data.isEmpty())
            return;
        const qint64 due = m_clock.elapsed() + m_distanceMs + m_firstExtraMs;
        m_firstExtraMs = 0;
        m_pieces.push_back({ due, data });
        arm();
    }
    void arm()
    {
        if (m_pieces.empty() || m_timer.isActive())
            return;
        m_timer.start(int(std::max<qint64>(0, m_pieces.front().first - m_clock.elapsed())));
    }
    void flush()
    {
        while (!m_pieces.empty() && m_pieces.front().first <= m_clock.elapsed()) {
            if (m_to)
                m_to->write(m_pieces.front().second);
            m_pieces.pop_front();
        }
        if (!m_pieces.empty()) {
            arm();
            return;
        }
        // The end of the connection travels as its last bytes did.
        if (m_ended && m_to)
            m_to->disconnectFromHost();
    }

    QPointer<QTcpSocket> m_from;
    QPointer<QTcpSocket> m_to;
    int m_distanceMs;
    int m_firstExtraMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<std::pair<qint64, QByteArray>> m_pieces;
    bool m_ended = false;
};

// A TCP relay on 127.0.0.1 to the service's port, at the distance above.
class Relay : public QTcpServer
{
public:
    quint16 target = 0;
    int distanceMs = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* client = new QTcpSocket(this);
        client->setSocketDescriptor(descriptor);
        auto* server = new QTcpSocket(client);
        // Small pieces go out at once, as the client and the service send them.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(server, &QTcpSocket::connected, server,
                [server] { server->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        server->connectToHost(QHostAddress::LocalHost, target);
        new Delayed(client, server, distanceMs, 2 * distanceMs);
        new Delayed(server, client, distanceMs, 0);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
};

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

QByteArray matchdayJson(int number)
{
    QByteArray games;
    for (int game = 1; game <= 10; ++game)
        games += QStringLiteral(R"(%1{"number":%2,"teamA":"Team %3","teamB":"Team %4","goalsA":%5,"goalsB":%6})")
                     .arg(game == 1 ? "" : ",")
                     .arg(number * 100 + game)
                     .arg(game)
                     .arg(game + 10)
                     .arg(game % 4)
                     .arg(game % 3)
                     .toUtf8();
    return "{\"start\":\"2024-03-" + QByteArray::number(10 + number % 18) + "T10:00:00\",\"games\":[" + games
        + "],\"teams\":[]}";
}

struct Round
{
    double wallMs = 0;
    double processorMs = 0;
    int connections = 0;
    bool ok = true;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();
    QTemporaryDir folder;
    const testsupport::TestCertificate certificate =
        testsupport::makeTestCertificate(folder.path(), QStringLiteral("bench"));
    if (!certificate.isValid()) {
        std::fprintf(stderr, "bench_cycleballreads: no test certificate (openssl tool)\n");
        return 1;
    }
    qputenv(HttpEngine::trustedCaVariable, certificate.certificateFile.toLocal8Bit());

    QThread serverThread;
    QThread relayThread;
    serverThread.start();
    relayThread.start();
    clockid_t serverClock {};
    clockid_t relayClock {};
    auto* serverKeeper = new QObject;
    auto* relayKeeper = new QObject;
    serverKeeper->moveToThread(&serverThread);
    relayKeeper->moveToThread(&relayThread);
    QMetaObject::invokeMethod(
        serverKeeper, [&serverClock] { pthread_getcpuclockid(pthread_self(), &serverClock); },
        Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        relayKeeper, [&relayClock] { pthread_getcpuclockid(pthread_self(), &relayClock); },
        Qt::BlockingQueuedConnection);

    // One round: the service and the relay afresh, a fresh engine, the 20
    // reads by the client (or the 20 plain GETs).
    const auto round = [&](bool client, int distanceMs) {
        Round result;
        auto* server = new testsupport::LoopbackHttpServer;
        server->useTls(certificate.certificate, certificate.key);
        for (int number = 1; number <= readCount; ++number)
            server->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/%1").arg(number),
                              testsupport::LoopbackAnswer::ok(matchdayJson(number), "application/json"));
        server->moveToThread(&serverThread);
        auto* relay = new Relay;
        relay->moveToThread(&relayThread);
        bool listening = false;
        QMetaObject::invokeMethod(
            server, [server, &listening] { listening = server->start(); }, Qt::BlockingQueuedConnection);
        quint16 relayPort = 0;
        QMetaObject::invokeMethod(
            relay,
            [relay, server, distanceMs, &relayPort] {
                relay->target = server->serverPort();
                relay->distanceMs = distanceMs;
                if (relay->listen(QHostAddress::LocalHost, 0))
                    relayPort = relay->serverPort();
            },
            Qt::BlockingQueuedConnection);
        if (!listening || relayPort == 0) {
            result.ok = false;
            return result;
        }
        const QUrl root(
            QStringLiteral("https://127.0.0.1:%1/").arg(distanceMs > 0 ? relayPort : server->serverPort()));
        CycleballEU::setServiceRootForTests(root);
        CycleballEU reader;
        reader.setFederation(QStringLiteral("de"));
        reader.setSelectedLeague(QStringLiteral("bl-1"));
        Counter counter;
        QElapsedTimer clock;
        const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double othersStart = cpuMs(serverClock) + cpuMs(relayClock);
        clock.start();
        for (int number = 1; number <= readCount; ++number) {
            if (client) {
                const CycleballEU::Matchday& day = reader.getMatchday(number, true);
                if (!reader.errorText().isEmpty() || day.games.size() != 10) {
                    std::fprintf(stderr, "bench_cycleballreads: read %d: %s\n", number,
                                 qPrintable(reader.errorText()));
                    result.ok = false;
                }
            } else {
                QUrl url = root;
                url.setPath(QStringLiteral("/api/leagues/bl-1/matchdays/%1").arg(number));
                HttpEngine::instance()->get(url, &counter, SLOT(onReply(QNetworkReply *)));
                while (counter.answered < number)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        result.wallMs = double(clock.nsecsElapsed()) / 1e6;
        result.processorMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart
            - (cpuMs(serverClock) + cpuMs(relayClock) - othersStart);
        if (counter.failed > 0)
            result.ok = false;
        HttpEngine::instance()->quit();
        QMetaObject::invokeMethod(
            server, [server, &result] { result.connections = server->connections(); delete server; },
            Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(relay, [relay] { delete relay; }, Qt::BlockingQueuedConnection);
        CycleballEU::setServiceRootForTests(QUrl());
        return result;
    };

    for (const int distanceMs : distances)
    for (const bool client : { true, false }) {
        std::vector<double> wall;
        std::vector<double> processor;
        int connections = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round result = round(client, distanceMs);
            if (!result.ok)
                return 1;
            wall.push_back(result.wallMs);
            processor.push_back(result.processorMs);
            connections = result.connections;
        }
        const double wallMs = median(wall);
        std::printf("%s, %d one after another, %s: %.0f ms (%.1f ms a read; rounds %.0f-%.0f ms), "
                    "client processor time %.0f ms, %d connection(s)\n",
                    client ? "match days read by the client" : "the same as plain GETs on a kept connection",
                    readCount,
                    distanceMs > 0 ? qPrintable(QStringLiteral("at %1 ms each way").arg(distanceMs)) : "on the loopback",
                    wallMs, wallMs / readCount, *std::min_element(wall.begin(), wall.end()),
                    *std::max_element(wall.begin(), wall.end()), median(processor), connections);
        std::fflush(stdout);
        const QString figure = QStringLiteral("results service: %1, %2, a read")
                                   .arg(client ? QStringLiteral("match days read by the client")
                                               : QStringLiteral("plain GETs on a kept connection"),
                                        distanceMs > 0 ? QStringLiteral("at %1 ms each way").arg(distanceMs)
                                                       : QStringLiteral("on the loopback"));
        bench::recordFree(figure, wallMs / readCount);
        bench::recordFree(figure + QStringLiteral(", client processor time"), median(processor) / readCount);
    }
    QMetaObject::invokeMethod(serverKeeper, [serverKeeper] { delete serverKeeper; }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(relayKeeper, [relayKeeper] { delete relayKeeper; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    relayThread.quit();
    serverThread.wait();
    relayThread.wait();
    return 0;
}

#include "bench_cycleballreads.moc"
