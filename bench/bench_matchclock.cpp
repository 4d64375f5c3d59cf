// The play clock and a score board following it, on their real timers for
// 10 minutes, against an independent monotonic clock: the moment each new
// second is shown on either, after the moment it was due. Figures: the
// median and 99th percentile of that lag over the first minute, and the
// drift over the 10 minutes (how far the median lag of the last minute moved
// from that of the first). TESK_BENCH_CLOCK_SECONDS shortens the run for a
// quick look (at least 120 s); the figures then name the shorter time.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "matchday/ui/clocksound.h"
#include "matchday/ui/olvinclock.h"
#include "matchday/ui/teskscoreboard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int defaultRunSeconds = 600;
constexpr int lagWindowSeconds = 60;
int runSeconds = defaultRunSeconds;
constexpr unsigned int maxSeconds = 700;
constexpr double lagGoalMs = 20;
constexpr double driftGoalMs = 50;
// The clock counts a new second 100 ms before it is full.
constexpr qint64 earlyCountMs = 100;

class SilentSound : public ClockSound
{
public:
    void playFile(const QString&) override {}
    void beep() override {}
};

// The elapsed seconds a clock's text stands for ("M:SS" or "M SS").
int elapsedShown(const QString& text, bool countingDown)
{
    const int minutes = text.left(text.size() - 3).toInt();
    const int shown = minutes * 60 + text.mid(text.size() - 2).toInt();
    return countingDown ? int(maxSeconds) - shown : shown;
}

// When each new second showed on one display, after it was due.
struct LagSeries
{
    int shownSecond = 0;
    std::vector<double> first;
    std::vector<double> last;
    double worst = 0;

    void sample(const QString& text, bool countingDown, qint64 now, qint64 start)
    {
        const int second = elapsedShown(text, countingDown);
        if (second == shownSecond)
            return;
        shownSecond = second;
        const double lag = double(now - (start + qint64(second) * 1000 - earlyCountMs));
        worst = std::max(worst, lag);
        if (second <= lagWindowSeconds)
            first.push_back(lag);
        if (second > runSeconds - lagWindowSeconds)
            last.push_back(lag);
    }
};

void reportSeries(const char* what, const LagSeries& series)
{
    if (series.first.empty() || series.last.empty()) {
        std::fprintf(stderr, "match clock: %s showed no second\n", what);
        return;
    }
    const double median = bench::percentile(series.first, 0.5);
    const double p99 = bench::percentile(series.first, 0.99);
    const double drift = std::abs(bench::percentile(series.last, 0.5) - median);
    bench::report(QStringLiteral("match clock: %1, new second shown after it was due, median over %2 s")
                      .arg(QLatin1String(what))
                      .arg(lagWindowSeconds),
                  median, lagGoalMs, "ms", 0);
    bench::report(QStringLiteral("match clock: %1, new second shown after it was due, 99th percentile over %2 s")
                      .arg(QLatin1String(what))
                      .arg(lagWindowSeconds),
                  p99, lagGoalMs, "ms", 0);
    bench::report(QStringLiteral("match clock: %1, drift over %2 s").arg(QLatin1String(what)).arg(runSeconds),
                  drift, driftGoalMs, "ms", 0);
    std::printf("match clock: %s, latest new second over %d s: %.0f ms after it was due\n", what, runSeconds,
                series.worst);
}

} // namespace

int main(int argc, char** argv)
{
    const int asked = qEnvironmentVariableIntValue("TESK_BENCH_CLOCK_SECONDS");
    if (asked >= 2 * lagWindowSeconds)
        runSeconds = asked;
    testsupport::TestHome home;
    testsupport::installQuietLog();
    QApplication app(argc, argv);
    SilentSound silent;
    ClockSound::install(&silent);

    OlvinClock clock(nullptr, true, OlvinClock::FullControls);
    clock.setMaxTime(maxSeconds);
    // The board as the live editor connects it: it follows the play clock.
    TeskScoreBoard board(0);
    QObject::connect(&clock, &OlvinClock::started, &board, &TeskScoreBoard::startClock);
    QObject::connect(&clock, &OlvinClock::stopped, &board, &TeskScoreBoard::stopClock);
    QObject::connect(&clock, &OlvinClock::maxTime, &board, &TeskScoreBoard::setMaxTime);
    board.setMaxTime(maxSeconds);

    QElapsedTimer reference;
    reference.start();
    const qint64 start = reference.elapsed();
    clock.start();

    LagSeries play;
    LagSeries shownOnBoard;
    QEventLoop loop;
    QTimer sample;
    sample.setTimerType(Qt::PreciseTimer);
    sample.setInterval(1);
    QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
        const qint64 now = reference.elapsed();
        play.sample(clock.text(), false, now, start);
        shownOnBoard.sample(board.boardClock()->text(), true, now, start);
        if (now >= runSeconds * 1000 + 200)
            loop.quit();
    });
    sample.start();
    loop.exec();
    clock.stop();

    const qint64 end = reference.elapsed();
    reportSeries("play clock", play);
    reportSeries("score board", shownOnBoard);
    std::printf("match clock: stopped at %u s, monotonic clock %lld s\n", clock.seconds(),
                static_cast<long long>((end - start + earlyCountMs) / 1000));
    ClockSound::install(nullptr);
    const bool complete = !play.first.empty() && !play.last.empty() && !shownOnBoard.first.empty()
        && !shownOnBoard.last.empty();
    return complete ? 0 : 1;
}
