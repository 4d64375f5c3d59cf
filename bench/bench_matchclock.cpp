// The match clock on its real timer for 10 seconds, against an independent
// monotonic clock: the moment each new second is counted, and the moment
// the display shows it.

#include "benchsupport.h"
#include "quietlog.h"

#include "matchday/ui/clocksound.h"
#include "matchday/ui/olvinclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int runSeconds = 10;
constexpr qint64 driftGoalMs = 50;
// One refresh interval plus the coarse timer's allowance of 5 %, and a
// little for the sampling.
constexpr qint64 displayGoalMs = 600;
// The clock counts a new second 100 ms before it is full.
constexpr qint64 earlyCountMs = 100;

class SilentSound : public ClockSound
{
public:
    void playFile(const QString&) override {}
    void beep() override {}
};

} // namespace

int main(int argc, char** argv)
{
    testsupport::installQuietLog();
    QApplication app(argc, argv);
    SilentSound silent;
    ClockSound::install(&silent);

    OlvinClock clock(nullptr, true, OlvinClock::FullControls);
    clock.setMaxTime(5);
    QElapsedTimer reference;
    reference.start();
    clock.start();

    qint64 worstDrift = 0;
    qint64 worstDisplay = 0;
    unsigned int counted = 0;
    QString lastText = clock.text();
    int shownSecond = 0;

    QEventLoop loop;
    QTimer sample;
    sample.setTimerType(Qt::PreciseTimer);
    sample.setInterval(1);
    QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
        const qint64 now = reference.elapsed();
        const unsigned int seconds = clock.seconds();
        if (seconds != counted) {
            counted = seconds;
            const qint64 due = qint64(seconds) * 1000 - earlyCountMs;
            worstDrift = std::max(worstDrift, std::abs(now - due));
        }
        const QString text = clock.text();
        if (text != lastText) {
            lastText = text;
            const int second = text.mid(text.size() - 2).toInt() + 60 * text.left(text.size() - 3).toInt();
            if (second != shownSecond) {
                shownSecond = second;
                const qint64 due = qint64(second) * 1000 - earlyCountMs;
                worstDisplay = std::max(worstDisplay, now - due);
            }
        }
        if (now >= runSeconds * 1000 + 200)
            loop.quit();
    });
    sample.start();
    loop.exec();
    clock.stop();

    const qint64 end = reference.elapsed();
    const qint64 expected = (end + earlyCountMs) / 1000;
    std::printf("match clock: drift of the counted seconds against the monotonic clock over %d s: "
                "%lld ms (goal under %lld ms)\n",
                runSeconds, static_cast<long long>(worstDrift), static_cast<long long>(driftGoalMs));
    std::printf("match clock: latest display of a new second after it was due: %lld ms "
                "(goal under %lld ms)\n",
                static_cast<long long>(worstDisplay), static_cast<long long>(displayGoalMs));
    bench::recordUnder(QStringLiteral("match clock: drift of the counted seconds over %1 s").arg(runSeconds),
                       worstDrift, driftGoalMs, "ms", 0);
    bench::recordUnder(QStringLiteral("match clock: latest display of a new second after it was due"), worstDisplay,
                       displayGoalMs, "ms", 0);
    std::printf("match clock: stopped at %u s, monotonic clock %lld s\n", clock.seconds(),
                static_cast<long long>(expected));
    ClockSound::install(nullptr);
    return 0;
}
