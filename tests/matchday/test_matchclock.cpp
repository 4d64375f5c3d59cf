// The match clock under simulated time: whole matches run in milliseconds,
// the sounds are recorded instead of played.

#include "clockfakes.h"
#include "logcapture.h"
#include "testmain.h"

#include "matchday/ui/labelbutton.h"
#include "matchday/ui/olvinclock.h"
#include "matchday/ui/olvinclockconfig.h"

#include <QAudioDeviceInfo>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <memory>

using matchday::RecordingClockSound;
using matchday::SimulatedClockTime;

namespace {

// ClockKind picks the constructor for sixMinuteCountDown: DisplayOnly builds the clock from a
// QLabel alone, FullControls from nullptr, true and OlvinClock::FullControls.
enum class ClockKind { FullControls, DisplayOnly };

// Milliseconds in a second, the unit of SimulatedClockTime; for example 360 * second + 500 is
// 360,500 ms.
constexpr qint64 second = 1000;

// The shown text with the blinking separator as a colon.
QString shown(const OlvinClock& clock)
{
    // A blank in the text is the colon in its off phase, so "4 29" and "4:29" both compare as
    // "4:29" and checks do not depend on where the blink stands.
    return clock.text().replace(QLatin1Char(' '), QLatin1Char(':'));
}

// The clock's signals in order, each with the text shown when it came.
void recordSignals(OlvinClock* clock, QStringList* events)
{
    // The lambdas capture the clock and list pointers, and the clock is the connection context, so
    // the connections end with the clock; the list must stay valid for as long as the clock can
    // emit.
    QObject::connect(clock, &OlvinClock::minute, clock, [=](int m) {
        *events << QStringLiteral("minute %1 @ %2").arg(m).arg(shown(*clock));
    });
    QObject::connect(clock, &OlvinClock::Achtung, clock, [=] {
        *events << QStringLiteral("Achtung @ ") + shown(*clock);
    });
    QObject::connect(clock, &OlvinClock::stopped, clock, [=] {
        *events << QStringLiteral("stopped @ ") + shown(*clock);
    });
}

// The elapsed seconds a count-up clock shows, from its text.
int shownSeconds(const OlvinClock& clock)
{
    // For example "4 29" becomes "4:29" and gives 4 * 60 + 29 = 269; a missing part reads as 0
    // through value() and toInt().
    const QStringList parts = shown(clock).split(QLatin1Char(':'));
    return parts.value(0).toInt() * 60 + parts.value(1).toInt();
}

// Not yet counted, a second is due this long before it is full.
constexpr qint64 countedEarly = 100;
// A new second must be on screen within this after it is due.
constexpr qint64 allowedLag = 20;

QPushButton* startStopButton(const OlvinClock& clock)
{
    // Looked up by object name; the result is null when the clock has no such button, as in
    // DisplayButton mode, which a later test checks.
    return clock.findChild<QPushButton*>(QStringLiteral("startStop"));
}

QPushButton* resetButton(const OlvinClock& clock)
{
    // Same lookup by object name as startStopButton, for the button the tests expect to read
    // "Start" or the maximum time.
    return clock.findChild<QPushButton*>(QStringLiteral("reset"));
}

} // namespace

// Registers ClockKind with the meta-type system so QTest::addColumn<ClockKind> and QFETCH can
// carry it through the data table.
Q_DECLARE_METATYPE(ClockKind)

class TestMatchClock : public QObject
{
    Q_OBJECT

private slots:
    // Creates or truncates schluss.wav in the working directory before any test runs; the
    // end-sound rows and endSoundOnlyAnExistingFile rely on this file existing there.
    void initTestCase()
    {
        QFile end(QDir::current().filePath(QStringLiteral("schluss.wav")));
        QVERIFY(end.open(QIODevice::WriteOnly));
        end.write("RIFF");
    }

    // A fresh clock counts up, is stopped, shows 0:00 with a 300-second maximum, offers Start and
    // keeps the reset button hidden.
    void constructionStandsAtZeroCountingUpToFiveMinutes()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        QVERIFY(!clock.isRunning());
        QVERIFY(!clock.isCountingDown());
        QCOMPARE(clock.maximumSeconds(), 300u);
        QCOMPARE(clock.text(), QStringLiteral("0:00"));
        QCOMPARE(startStopButton(clock)->text(), QStringLiteral("Start"));
        QVERIFY(resetButton(clock)->isHidden());
    }

    // Values below 60 are minutes, 5 giving 300 s and 59 giving 3540 s; from 60 on they are
    // seconds, so 60 stays 60 and 400 stays 400, and for 400 s the reset caption is expected as
    // 6:00, not 6:40.
    void maxTimeBelowSixtyIsMinutes_data()
    {
        QTest::addColumn<unsigned int>("given");
        QTest::addColumn<unsigned int>("seconds");
        QTest::addColumn<QString>("resetCaption");
        QTest::newRow("5 minutes") << 5u << 300u << QStringLiteral("5:00");
        QTest::newRow("59 minutes") << 59u << 3540u << QStringLiteral("59:00");
        QTest::newRow("60 seconds") << 60u << 60u << QStringLiteral("1:00");
        QTest::newRow("400 seconds") << 400u << 400u << QStringLiteral("6:00");
    }
    void maxTimeBelowSixtyIsMinutes()
    {
        QFETCH(unsigned int, given);
        QFETCH(unsigned int, seconds);
        QFETCH(QString, resetCaption);
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setCountDown(true);
        // The spy is set up just before setMaxTime, so it must see exactly one maxTime emission,
        // and that emission carries the value already converted to seconds.
        QSignalSpy maxTime(&clock, &OlvinClock::maxTime);
        clock.setMaxTime(given);
        QCOMPARE(maxTime.count(), 1);
        QCOMPARE(maxTime.at(0).at(0).toUInt(), seconds);
        QCOMPARE(clock.maximumSeconds(), seconds);
        QCOMPARE(resetButton(clock)->text(), resetCaption);
    }

    // Each row sets tone, WAV use and end sound and lists the sounds expected for a six-minute
    // count-down, each tagged with the time shown when it played.
    void sixMinuteCountDown_data()
    {
        QTest::addColumn<ClockKind>("kind");
        QTest::addColumn<bool>("toneOn");
        QTest::addColumn<bool>("wav");
        QTest::addColumn<bool>("endSound");
        QTest::addColumn<QStringList>("played");

        // The first arg() fills the file number and the second the shown time, so m = 5 gives
        // "<cwd>/WAVE/5.wav @ 5:00".
        const QString wave = QDir::currentPath() + QStringLiteral("/WAVE/%1.wav @ %2");
        const QString end = QStringLiteral("schluss.wav @ 0:00");
        QStringList beeps;
        QStringList files;
        for (int m = 5; m >= 1; --m) {
            beeps << QStringLiteral("beep @ %1:00").arg(m);
            files << wave.arg(m).arg(QStringLiteral("%1:00").arg(m));
        }
        // With tone on and no WAV, a beep marks each remaining whole minute from 5:00 down to 1:00
        // and another marks 0:00.
        QTest::newRow("beep each minute")
            << ClockKind::FullControls << true << false << false
            << (beeps + QStringList{QStringLiteral("beep @ 0:00")});
        // With WAV files but no end sound, the end is played from WAVE/0.wav like an ordinary
        // minute.
        QTest::newRow("files, no end sound")
            << ClockKind::FullControls << true << true << false
            << (files + QStringList{wave.arg(0).arg(QStringLiteral("0:00"))});
        // A set end sound replaces the file for 0:00 but leaves the minute files alone.
        QTest::newRow("files and end sound")
            << ClockKind::FullControls << true << true << true << (files + QStringList{end});
        // With the tone off the minute sounds are skipped, yet the end still sounds.
        QTest::newRow("tone off, beep at the end")
            << ClockKind::FullControls << false << false << false
            << QStringList{QStringLiteral("beep @ 0:00")};
        QTest::newRow("tone off, end sound at the end")
            << ClockKind::FullControls << false << true << true << QStringList{end};
        // The label-based clock plays nothing in any setting, even though all three switches are
        // on.
        QTest::newRow("display only never sounds")
            << ClockKind::DisplayOnly << true << true << true << QStringList();
    }
    void sixMinuteCountDown()
    {
        QFETCH(ClockKind, kind);
        QFETCH(bool, toneOn);
        QFETCH(bool, wav);
        QFETCH(bool, endSound);
        QFETCH(QStringList, played);

        SimulatedClockTime time;
        RecordingClockSound sound;
        QLabel label;
        // The clock lives on the heap because its constructor depends on the data row; label is
        // declared earlier, so it outlives the clock.
        std::unique_ptr<OlvinClock> clock = kind == ClockKind::DisplayOnly
            ? std::make_unique<OlvinClock>(&label)
            : std::make_unique<OlvinClock>(nullptr, true, OlvinClock::FullControls);
        clock->setSoundOn(toneOn);
        clock->setUseWav(wav);
        if (endSound)
            clock->setEndSound(QStringLiteral("schluss.wav"));
        clock->setCountDown(true);
        clock->setMaxTime(6);
        // reset() after setMaxTime makes a count-down clock show its maximum, 6:00, before it
        // starts.
        clock->reset();
        QCOMPARE(clock->text(), QStringLiteral("6:00"));
        // The probe gives each recorded sound the time shown when it plays, which yields entries
        // such as "beep @ 5:00".
        sound.probe = [&] { return shown(*clock); };
        QStringList events;
        recordSignals(clock.get(), &events);
        // The spy is created after the setup reset at 180, so only the reset at the end of the
        // test counts.
        QSignalSpy reseted(clock.get(), &OlvinClock::reseted);

        clock->start();
        // At 360,500 ms all six minutes have passed and 0:00 shows, yet the clock is still
        // running; it stops at 361,000 ms.
        time.advance(360 * second + 500);
        // The end is shown and the clock still runs ...
        QVERIFY(clock->isRunning());
        QCOMPARE(shown(*clock), QStringLiteral("0:00"));
        // ... until one second after the end.
        time.advance(500);
        QVERIFY(!clock->isRunning());
        QCOMPARE(clock->text(), QStringLiteral("0:00"));
        // Five more simulated seconds let any late sound or signal arrive before the lists are
        // compared.
        time.advance(5 * second);

        QCOMPARE(sound.played, played);
        // minute m comes when m minutes have gone, at 6 - m minutes remaining; Achtung comes 15
        // seconds before the end, and minute 6 comes before stopped, both at 0:00.
        QCOMPARE(events, QStringList({
                             QStringLiteral("minute 1 @ 5:00"),
                             QStringLiteral("minute 2 @ 4:00"),
                             QStringLiteral("minute 3 @ 3:00"),
                             QStringLiteral("minute 4 @ 2:00"),
                             QStringLiteral("minute 5 @ 1:00"),
                             QStringLiteral("Achtung @ 0:15"),
                             QStringLiteral("minute 6 @ 0:00"),
                             QStringLiteral("stopped @ 0:00"),
                         }));
        // For the label-based clock the shown time must also reach the label it was built from.
        if (kind == ClockKind::DisplayOnly)
            QCOMPARE(label.text(), QStringLiteral("0:00"));

        clock->reset();
        // Only the clock with controls emits reseted; the label-based clock resets silently, but
        // it still shows 6:00 again.
        QCOMPARE(reseted.count(), kind == ClockKind::DisplayOnly ? 0 : 1);
        QCOMPARE(clock->text(), QStringLiteral("6:00"));
    }

    // With the default 300-second maximum the count-up clock does not stop at 5:00 but at 5:01,
    // the first second past it, well before the 305 s advanced.
    void countUpStopsAtTheFirstSecondPastTheMaximum()
    {
        SimulatedClockTime time;
        RecordingClockSound sound;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setSoundOn(true);
        sound.probe = [&] { return shown(clock); };
        QStringList events;
        recordSignals(&clock, &events);

        clock.start();
        time.advance(305 * second);
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.text(), QStringLiteral("5:01"));
        QCOMPARE(events, QStringList({
                             QStringLiteral("minute 1 @ 1:00"),
                             QStringLiteral("minute 2 @ 2:00"),
                             QStringLiteral("minute 3 @ 3:00"),
                             QStringLiteral("minute 4 @ 4:00"),
                             QStringLiteral("Achtung @ 4:45"),
                             QStringLiteral("minute 5 @ 5:00"),
                             QStringLiteral("stopped @ 5:01"),
                         }));
        // Five sounds, one per minute from 1:00 to 5:00; nothing is recorded for Achtung or for
        // the stop at 5:01.
        QCOMPARE(sound.played.size(), 5);
        QCOMPARE(sound.played.last(), QStringLiteral("beep @ 5:00"));
        // Past the maximum there is nothing left to continue.
        QVERIFY(startStopButton(clock)->isHidden());
        QVERIFY(!resetButton(clock)->isHidden());
    }

    // Trace: at 900 ms the tick, 100 ms early, already shows second 1 with a blank ("0 01"); at
    // 1400 ms the colon returns; at 1900 ms second 2 shows blank.
    void colonBlinksOncePerSecond()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.start();
        QCOMPARE(clock.text(), QStringLiteral("0:00"));
        time.advance(500);
        QCOMPARE(clock.text(), QStringLiteral("0:00"));
        // A tick up to 100 ms early already counts the new second.
        time.advance(400);
        QCOMPARE(clock.text(), QStringLiteral("0 01"));
        time.advance(500);
        QCOMPARE(clock.text(), QStringLiteral("0:01"));
        time.advance(100);
        QCOMPARE(clock.text(), QStringLiteral("0:01"));
        time.advance(400);
        QCOMPARE(clock.text(), QStringLiteral("0 02"));
        // Stopped between two ticks: the second already begun counts, and
        // the colon stays.
        time.moveWithoutTick(1000);
        // The move brings time to 2,900 ms without a tick, which is exactly when second 3 is due,
        // so stop() must take the count from the time source, not from the last tick, to show
        // 0:03.
        clock.stop();
        QCOMPARE(clock.text(), QStringLiteral("0:03"));
        QCOMPARE(clock.seconds(), 3u);
    }

    // How the clock was set going decides the phase of its seconds; every
    // new second must show when it is due, whatever the phase, and not
    // before.
    void newSecondShowsWhenDue_data()
    {
        // startAt is the preset second for start(); a non-negative stoppedAfter stops the clock
        // that many milliseconds in and continues it later; latency goes to setLatency.
        QTest::addColumn<int>("startAt");
        QTest::addColumn<qint64>("stoppedAfter");
        QTest::addColumn<qint64>("latency");
        QTest::newRow("started at zero") << 0 << qint64(-1) << qint64(0);
        QTest::newRow("started at a preset") << 90 << qint64(-1) << qint64(0);
        // Stopped at 4,950 ms, past the 4,900 ms at which second 5 is due, so the clock continues
        // from 5.
        QTest::newRow("continued after a stop late in a second") << 0 << qint64(4950) << qint64(0);
        // Stopped at 2,130 ms, after second 2 came at 1,900 ms, so the clock continues from 2.
        QTest::newRow("continued after a stop early in a second") << 0 << qint64(2130) << qint64(0);
        // A latency of 15 ms stays within allowedLag of 20 ms.
        QTest::newRow("busy event loop") << 0 << qint64(-1) << qint64(15);
    }
    void newSecondShowsWhenDue()
    {
        QFETCH(int, startAt);
        QFETCH(qint64, stoppedAfter);
        QFETCH(qint64, latency);
        SimulatedClockTime time;
        time.setLatency(latency);
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        // Ten minutes, 600 s, leave room for 20 more seconds even from the 90-second preset.
        clock.setMaxTime(10);
        // A preset of 90 starts the count-up at 1:30.
        clock.start(startAt);
        if (stoppedAfter >= 0) {
            time.advance(stoppedAfter);
            clock.stop();
            // A pause of an odd length, so nothing lines up by chance.
            time.advance(3777);
            // The continue point is the count at stop, 5 or 2 for the two stop rows.
            startAt = int(clock.seconds());
            clock.goOn();
        }
        // The count runs from here: second s is due at start + s s - 100 ms.
        const qint64 start = time.now() - qint64(startAt) * second;
        int last = shownSeconds(clock);
        QCOMPARE(last, startAt);
        int changes = 0;
        // Steps one millisecond at a time for 20 s; each change must be exactly one second up and
        // shown 0 to 20 ms after its due time, never before.
        for (qint64 ms = 1; ms <= 20 * second; ++ms) {
            time.advance(1);
            const int now = shownSeconds(clock);
            if (now == last)
                continue;
            QCOMPARE(now, last + 1);
            const qint64 due = start + now * second - countedEarly;
            const qint64 lag = time.now() - due;
            QVERIFY2(lag >= 0 && lag <= allowedLag,
                     qPrintable(QStringLiteral("second %1 shown %2 ms after it was due").arg(now).arg(lag)));
            last = now;
            ++changes;
        }
        // Seconds are due every 1000 ms starting 900 ms after the start point, so 20,000 ms hold
        // exactly 20 changes.
        QCOMPARE(changes, 20);
        // The colon still blinks: the blank shows with the new second, the
        // colon half a second later.
        time.advance(start + (last + 1) * second - countedEarly + latency - time.now());
        QCOMPARE(shownSeconds(clock), last + 1);
        QVERIFY(clock.text().contains(QLatin1Char(' ')));
        time.advance(499);
        QVERIFY(clock.text().contains(QLatin1Char(' ')));
        time.advance(1);
        QVERIFY(clock.text().contains(QLatin1Char(':')));
    }

    // With a 7 ms latency on every tick, errors that built up over 600 s would push second 600
    // past its window.
    void tenMinutesDoNotDrift()
    {
        SimulatedClockTime time;
        time.setLatency(7);
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setMaxTime(700);
        clock.start();
        // 599,899 ms is one millisecond before second 600 is due at 599,900 ms, so 599 must still
        // show.
        time.advance(600 * second - countedEarly - 1);
        QCOMPARE(shownSeconds(clock), 599);
        // Now at 599,920 ms, the last moment allowedLag permits for second 600.
        time.advance(allowedLag + 1);
        QCOMPARE(shownSeconds(clock), 600);
        QCOMPARE(clock.seconds(), 600u);
    }

    // Start becomes Stop while running; once stopped, 90 s into a 6:00 count-down shows 4:30, the
    // button reads Weiter and reset appears labelled with the maximum; reset() returns to Start.
    void captionsFollowTheState()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setCountDown(true);
        clock.setMaxTime(6);
        QPushButton* startStop = startStopButton(clock);
        QPushButton* reset = resetButton(clock);
        QCOMPARE(startStop->text(), QStringLiteral("Start"));
        QVERIFY(reset->isHidden());

        clock.startStop();
        QCOMPARE(startStop->text(), QStringLiteral("Stop"));
        QVERIFY(reset->isHidden());

        time.advance(90 * second);
        clock.startStop();
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.text(), QStringLiteral("4:30"));
        QCOMPARE(startStop->text(), QStringLiteral("Weiter"));
        QVERIFY(!reset->isHidden());
        QCOMPARE(reset->text(), QStringLiteral("6:00"));

        clock.reset();
        QCOMPARE(startStop->text(), QStringLiteral("Start"));
        QVERIFY(reset->isHidden());
        QVERIFY(!startStop->isHidden());
    }

    // Both startStop() while stopped and goOn() continue from the stopped count, and the time
    // spent stopped is never counted.
    void continuingResumesAtTheStoppedPosition()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setCountDown(true);
        clock.setMaxTime(6);
        QSignalSpy started(&clock, &OlvinClock::started);
        clock.startStop();
        time.advance(90 * second);
        clock.startStop();
        // A long interruption does not count.
        time.advance(60 * second);
        QCOMPARE(clock.seconds(), 90u);
        clock.startStop();
        // started carries the second it begins from, here 90, not zero.
        QCOMPARE(started.last().at(0).toInt(), 90);
        time.advance(second);
        QCOMPARE(clock.seconds(), 91u);
        // 360 - 91 = 269 s remaining, shown as 4:29; after goOn and another second, 268 s shows as
        // 4:28.
        QCOMPARE(shown(clock), QStringLiteral("4:29"));

        clock.stop();
        time.advance(10 * second);
        clock.goOn();
        time.advance(second);
        QCOMPARE(shown(clock), QStringLiteral("4:28"));
    }

    // resetClock() does nothing while running and emits no reseted; reset() stops and resets even
    // a running clock.
    void resetClockOnlyWhenStopped()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        QSignalSpy reseted(&clock, &OlvinClock::reseted);
        clock.start();
        time.advance(20 * second);
        clock.resetClock();
        QVERIFY(clock.isRunning());
        QCOMPARE(clock.seconds(), 20u);
        QCOMPARE(reseted.count(), 0);

        // reset() always resets, running or not.
        clock.reset();
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.text(), QStringLiteral("0:00"));
        QCOMPARE(reseted.count(), 1);

        clock.start();
        time.advance(7 * second);
        clock.stop();
        // Stopped at 7 s, resetClock() now clears the count and emits the second reseted.
        clock.resetClock();
        QCOMPARE(clock.seconds(), 0u);
        QCOMPARE(reseted.count(), 2);
        // After a reset, start/stop begins at 0.
        clock.startStop();
        time.advance(second);
        QCOMPARE(shown(clock), QStringLiteral("0:01"));
    }

    // Clicking the toggle flips the direction and emits countDown with the new value; counting
    // down shows the maximum, counting up shows 0:00, and the reset caption follows.
    void directionToggleSwitchesAndReports()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        auto* toggle = clock.findChild<QToolButton*>(QStringLiteral("directionToggle"));
        QVERIFY(toggle);
        QSignalSpy countDown(&clock, &OlvinClock::countDown);

        toggle->click();
        QVERIFY(clock.isCountingDown());
        QCOMPARE(countDown.count(), 1);
        QCOMPARE(countDown.at(0).at(0).toBool(), true);
        QCOMPARE(clock.text(), QStringLiteral("5:00"));
        QCOMPARE(resetButton(clock)->text(), QStringLiteral("5:00"));
        // A new maximum while counting down relabels reset at once, 7 minutes reading 7:00.
        clock.setMaxTime(7);
        QCOMPARE(resetButton(clock)->text(), QStringLiteral("7:00"));

        toggle->click();
        QVERIFY(!clock.isCountingDown());
        QCOMPARE(countDown.at(1).at(0).toBool(), false);
        QCOMPARE(clock.text(), QStringLiteral("0:00"));
        QCOMPARE(resetButton(clock)->text(), QStringLiteral("0:00"));

        // setCountDown(true) sets the toggle's checked state, and hideToggle() without an argument
        // hides it.
        clock.setCountDown(true);
        QVERIFY(toggle->isChecked());
        clock.hideToggle();
        QVERIFY(toggle->isHidden());
        clock.hideToggle(false);
        QVERIFY(!toggle->isHidden());
    }

    // Only an existing file is taken; a missing name leaves the previous choice, empty at first
    // and schluss.wav after it was set, even when given as a full path.
    void endSoundOnlyAnExistingFile()
    {
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setEndSound(QStringLiteral("fehlt.wav"));
        QCOMPARE(clock.endSoundFile(), QString());
        clock.setEndSound(QStringLiteral("schluss.wav"));
        QCOMPARE(clock.endSoundFile(), QStringLiteral("schluss.wav"));
        clock.setEndSound(QDir::current().filePath(QStringLiteral("fehlt.wav")));
        QCOMPARE(clock.endSoundFile(), QStringLiteral("schluss.wav"));
    }

    // In DisplayButton mode there is no start/stop button; the raised display starts and stops on
    // click, and a right click opens a visible OlvinClockConfig while the clock stays stopped.
    void displayButtonStartsStopsAndOpensSetupOnRightClick()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::DisplayButton);
        QVERIFY(!startStopButton(clock));
        auto* display = clock.findChild<LabelButton*>();
        QVERIFY(display);
        QVERIFY(!display->isFlat());

        display->click();
        QVERIFY(clock.isRunning());
        time.advance(3 * second);
        display->click();
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.text(), QStringLiteral("0:03"));

        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(1, 1));
        QApplication::sendEvent(display, &rightClick);
        // The context menu event must be accepted by the display, not passed on to its parent.
        QVERIFY(rightClick.isAccepted());
        auto* setup = clock.findChild<OlvinClockConfig*>();
        QVERIFY(setup);
        QVERIFY(setup->isVisible());
        QVERIFY(!clock.isRunning());
    }

    // Runs only where no default audio output exists; a two-minute count-down with WAV and end
    // sound must still end, logging two Soundfile= lines and the missing device just once.
    void withoutAudioDeviceTheClockRunsWithOneLogLine()
    {
        if (!QAudioDeviceInfo::defaultOutputDevice().isNull())
            QSKIP("this computer has an audio output");
        // An empty WAVE/1.wav gives the one-minute mark a file to name.
        QVERIFY(QDir::current().mkpath(QStringLiteral("WAVE")));
        QFile minuteFile(QDir::current().filePath(QStringLiteral("WAVE/1.wav")));
        QVERIFY(minuteFile.open(QIODevice::WriteOnly));
        minuteFile.close();

        SimulatedClockTime time;
        LogCapture log;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setSoundOn(true);
        clock.setUseWav(true);
        clock.setEndSound(QStringLiteral("schluss.wav"));
        clock.setCountDown(true);
        clock.setMaxTime(2);
        clock.start();
        // 125 s is past the 121 s at which a two-minute count-down stops, one second after 0:00.
        time.advance(125 * 1000);
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.text(), QStringLiteral("0:00"));
        QCOMPARE(log.containing(QStringLiteral("Soundfile=")).size(), 2);
        QCOMPARE(log.containing(QStringLiteral("no audio output")).size(), 1);
    }

    // Point and pixel sizes use -1 for "not set", as QFont reports; 10 points give 22 points, and
    // 15 pixels give 22 pixels.
    void displayIsLargeBoldAndFlatWithoutControls_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("expectedPoints");
        QTest::addColumn<int>("expectedPixels");
        QTest::newRow("points") << 10 << -1 << 22 << -1;
        QTest::newRow("pixels truncated") << -1 << 15 << -1 << 22;
    }
    void displayIsLargeBoldAndFlatWithoutControls()
    {
        QFETCH(int, pointSize);
        QFETCH(int, pixelSize);
        QFETCH(int, expectedPoints);
        QFETCH(int, expectedPixels);
        QWidget parent;
        QFont font = parent.font();
        if (pointSize > 0)
            font.setPointSize(pointSize);
        else
            font.setPixelSize(pixelSize);
        parent.setFont(font);
        // The false argument is what the test name calls "without controls": the checks expect a
        // flat display, no config button, a bold font and no keyboard focus.
        OlvinClock clock(&parent, false, OlvinClock::FullControls);
        auto* display = clock.findChild<LabelButton*>();
        QVERIFY(display);
        QVERIFY(display->isFlat());
        QVERIFY(!clock.findChild<QPushButton*>(QStringLiteral("config")));
        QCOMPARE(display->font().pointSize(), expectedPoints);
        // A font set in pixels reports pointSize() -1 and a font set in points reports pixelSize()
        // -1, so each row checks one real size and one -1.
        QCOMPARE(display->font().pixelSize(), expectedPixels);
        QCOMPARE(display->font().weight(), int(QFont::Bold));
        QCOMPARE(display->focusPolicy(), Qt::NoFocus);
    }
};

// Hands argc and argv to testsupport::runTest together with the test class.
int main(int argc, char** argv)
{
    return testsupport::runTest<TestMatchClock>(argc, argv);
}

#include "test_matchclock.moc"
