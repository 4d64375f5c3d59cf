/*
 * Counts match time from a start instant taken from ClockTimeSource and re-arms its timer after
 * each refresh, so the display stays in step with the counted seconds. Each refresh turns the
 * elapsed seconds into the shown m:ss, counting up or down from maxSeconds, plays a tone and emits
 * minute at full minutes, emits Achtung at the warning, and stops the clock once the maximum is
 * passed. While stopped, lastSeconds holds the position; while running, it marks the last second
 * already handled. A timerId of -1 means stopped, and start, follow and reset set startTime before
 * run or refresh read it.
 */
#include "matchday/ui/olvinclock.h"

#include "matchday/ui/clocksound.h"
#include "matchday/ui/clocktimesource.h"
#include "matchday/ui/labelbutton.h"
#include "matchday/ui/olvinclockconfig.h"

#include "widgets/gemoicon.h"
#include "widgets/retexter.h"
#include "db/gemoprops.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QToolButton>

namespace {

// The display refreshes twice a second: once when a new second is counted
// (it shows the blank of the blinking colon) and once halfway to the next.
constexpr qint64 refreshInterval = 500;
// A second is counted this much before it is full.
constexpr qint64 earlyTickMs = 100;
// The warning before the end of the time.
constexpr unsigned int warningSeconds = 15;
// setMaxTime takes values below this as minutes.
constexpr unsigned int minutesBelow = 60;
// Below minutesBelow, so setMaxTime reads it as 5 minutes, 300 seconds.
constexpr unsigned int initialMaxMinutes = 5;

} // namespace

OlvinClock::OlvinClock(QWidget* parent, bool withControls, int mode)
    : QWidget(parent)
    , withControls(withControls)
{
    auto* grid = new QGridLayout(this);
    // A nonzero setting makes playTone use sound files instead of the beep, but only for a clock
    // with soundChoice.
    useWav = GemoProps::instance()->getInt("ClockUseWav", 0) != 0;
    display = new LabelButton(this);
    display->setObjectName(QStringLiteral("display"));
    grid->addWidget(display, 0, 1, Qt::AlignHCenter);
    // Only the display that starts and stops the clock keeps a button's raised look.
    display->setFlat(!(withControls && mode == DisplayButton));

    if (!withControls) {
        grid->setContentsMargins(0, 0, 0, 0);
        // A clock without controls plays nothing: refresh also checks withControls before any
        // tone.
        soundOn = false;
    } else if (mode == DisplayButton) {
        displayStartsStop = true;
        connect(display, &QPushButton::pressed, this, &OlvinClock::startStop);
        connect(display, &LabelButton::doubleClicked, this, &OlvinClock::config);
    } else {
        grid->setContentsMargins(5, 5, 5, 5);
        // The width of a short time text, which caps the side buttons.
        const int narrow = fontMetrics().horizontalAdvance(QStringLiteral(" 0:00 "));

        auto* configButton = new QPushButton(this);
        configButton->setObjectName(QStringLiteral("config"));
        configButton->setIcon(gemoIcon(IconClockSetup));
        configButton->setFocusPolicy(Qt::NoFocus);
        configButton->setMaximumWidth(narrow);
        grid->addWidget(configButton, 0, 2);
        connect(configButton, &QPushButton::clicked, this, &OlvinClock::config);

        auto* row = new QHBoxLayout;
        grid->addLayout(row, 1, 1);
        startStopButton = new QPushButton(this);
        startStopButton->setObjectName(QStringLiteral("startStop"));
        startStopButton->setFocusPolicy(Qt::NoFocus);
        connect(startStopButton, &QPushButton::pressed, this, &OlvinClock::startStop);
        row->addWidget(startStopButton);
        row->addStretch(10);

        directionToggle = new QToolButton(this);
        directionToggle->setObjectName(QStringLiteral("directionToggle"));
        directionToggle->setCheckable(true);
        directionToggle->setFocusPolicy(Qt::NoFocus);
        const int side = directionToggle->sizeHint().height();
        QIcon direction;
        direction.addPixmap(gemoIcon(IconUp).pixmap(side, side), QIcon::Normal, QIcon::Off);
        direction.addPixmap(gemoIcon(IconDown).pixmap(side, side), QIcon::Normal, QIcon::On);
        directionToggle->setIcon(direction);
        directionToggle->setIconSize(QSize(side, side));
        Retexter::add(directionToggle,
                      [this] { directionToggle->setToolTip(tr("Umschalten Uhr hoch-/herunter zählen")); });
        // The first connection sets the direction; the second passes the change on as countDown.
        // setCountDown checking the toggle again does not loop, since its state is already the
        // same.
        connect(directionToggle, &QToolButton::toggled, this, &OlvinClock::setCountDown);
        connect(directionToggle, &QToolButton::toggled, this, &OlvinClock::countDown);
        row->addWidget(directionToggle);

        resetButton = new QPushButton(QStringLiteral("0:00"), this);
        resetButton->setObjectName(QStringLiteral("reset"));
        resetButton->setFocusPolicy(Qt::NoFocus);
        resetButton->setMaximumWidth(narrow);
        grid->addWidget(resetButton, 1, 2);
        connect(resetButton, &QPushButton::clicked, this, &OlvinClock::resetClock);

        // Only this layout may play sound files; the other clocks always beep.
        soundChoice = true;
        soundOn = GemoProps::instance()->getBool("ClockSoundOn", false);
        // Sets the first captions of the start/stop and reset buttons.
        languageChanged();
    }
    // The maximum is set before reset, whose refresh shows the first text.
    setMaxTime(initialMaxMinutes);
    reset();
}

OlvinClock::OlvinClock(QLabel* label)
    : QWidget(nullptr)
    , label(label)
{
    // withControls stays false here, so this clock emits no reseted and plays no tone.
    useWav = GemoProps::instance()->getInt("ClockUseWav", 0) != 0;
    soundOn = false;
    setMaxTime(initialMaxMinutes);
    reset();
}

OlvinClock::~OlvinClock()
{
    // Lets a simulated source drop the timer of a clock that goes away.
    if (isRunning())
        ClockTimeSource::current()->timerStopped(this);
}

void OlvinClock::setEndSound(const QString& file)
{
    // A missing file leaves the previous end sound, which may be empty.
    if (QFileInfo::exists(file))
        endSound = file;
}

unsigned int OlvinClock::seconds() const
{
    if (!isRunning())
        return lastSeconds;
    const qint64 elapsed = ClockTimeSource::current()->now() - startTime;
    // The count goes 100 ms early: e.g. 1900 ms elapsed gives (1900 + 100) / 1000 = 2 seconds.
    return unsigned((elapsed + earlyTickMs) / 1000);
}

QString OlvinClock::text() const
{
    if (label)
        return label->text();
    return display ? display->text() : QString();
}

void OlvinClock::timerEvent(QTimerEvent* event)
{
    // Only the current refresh timer counts; any other timer goes to QWidget.
    if (event->timerId() == timerId && timerId != -1) {
        refresh();
        // The refresh may have stopped the clock past its maximum.
        if (isRunning())
            scheduleRefresh();
    } else {
        QWidget::timerEvent(event);
    }
}

void OlvinClock::scheduleRefresh()
{
    // Each refresh is due at a half-second step of the clock's own start,
    // so a new second shows the moment it is counted. A repeating timer
    // would run out of phase with the count by up to a whole interval.
    ClockTimeSource* source = ClockTimeSource::current();
    const qint64 now = source->now();
    const qint64 counted = now - startTime + earlyTickMs;
    // E.g. startTime 0 and now 1450: counted 1550, 1550 / 500 = 3, (3 + 1) * 500 - 100 = 1900,
    // where seconds() turns to 2. From 1900 the next due time is 2400, the half step.
    const qint64 due = startTime + (counted / refreshInterval + 1) * refreshInterval - earlyTickMs;
    if (timerId != -1)
        killTimer(timerId);
    // Precise: a coarse timer may fire a little early and miss the step.
    timerId = startTimer(int(due - now), Qt::PreciseTimer);
    // Gives the source the due instant, so a simulated one can deliver the event itself.
    source->timerStarted(this, timerId, due);
}

void OlvinClock::refresh()
{
    const unsigned int elapsed = seconds();
    // Minutes of elapsed time, not of the shown time, so minute() reports the played minutes even
    // when the clock counts down.
    const int minutes = int((elapsed / 60) % 60);
    // Counting down from 300, elapsed 70 shows 230, that is 3:50.
    const int shown = countingDown ? int(maxSeconds) - int(elapsed) : int(elapsed);
    // The colon blinks: a blank on the first refresh of a new second.
    const char separator = (elapsed != 0 && elapsed != lastSeconds) ? ' ' : ':';
    const int shownSeconds = shown % 60;
    const QString text = QString::asprintf("%d%c%02d", (shown / 60) % 60, separator,
                                           shownSeconds < 0 ? 0 : shownSeconds);
    showText(text);

    // This second was already handled; only the colon changed.
    if (elapsed == lastSeconds)
        return;
    // Shown seconds and played minutes together: counting down from 5:00, elapsed 60 shows 4:00
    // with minutes 1, which counts as a full minute; elapsed 0 never does.
    const bool fullMinuteShown = shownSeconds == 0 && minutes != 0;
    // With sound off, the tone still plays at a full minute that equals the maximum, e.g. elapsed
    // 300 of 300.
    if (withControls && (soundOn || elapsed == maxSeconds) && fullMinuteShown)
        playTone((shown / 60) % 60, elapsed);

    // The stop comes one second past the maximum. lastSeconds is set first, so the refreshes
    // inside stop see this second as handled and do not reach stop again.
    if (elapsed > maxSeconds) {
        lastSeconds = elapsed;
        stop();
    } else if (fullMinuteShown) {
        emit minute(minutes);
    } else if (elapsed + warningSeconds == maxSeconds) {
        emit Achtung();
    }
    lastSeconds = elapsed;
}

void OlvinClock::showText(const QString& text)
{
    if (label)
        label->setText(text);
    else if (display)
        display->setText(text);
}

void OlvinClock::playTone(int shownMinutes, unsigned int elapsed)
{
    // The file is WAVE/<shown minute>.wav under the current folder, e.g. WAVE/4.wav while 4:00
    // shows.
    if (soundChoice && useWav) {
        QString file = QDir::currentPath()
            + QString::asprintf("/%s/%d.wav", "WAVE", shownMinutes);
        // At the maximum, a set end sound replaces the minute file.
        if (!endSound.isEmpty() && elapsed == maxSeconds)
            file = endSound;
        qDebug().noquote() << "Soundfile=" + file;
        ClockSound::current()->playFile(file);
    } else {
        qDebug("QApplication::beep()");
        ClockSound::current()->beep();
    }
}

void OlvinClock::stopTimer()
{
    // timerId stays set during the two refreshes, so seconds() still measures the running time
    // instead of returning the old position.
    if (isRunning() && !stopping) {
        // The last refresh may pass the maximum and stop the clock itself.
        stopping = true;
        killTimer(timerId);
        ClockTimeSource::current()->timerStopped(this);
        // Twice: the first takes the last second, the second shows the colon.
        refresh();
        refresh();
        stopping = false;
    }
    // Cleared after the refreshes; from here isRunning is false and seconds() returns lastSeconds.
    timerId = -1;
    languageChanged();
}

void OlvinClock::languageChanged()
{
    // Only the full-controls layout has these buttons.
    if (!withControls || displayStartsStop || !startStopButton)
        return;
    // Hidden once the position reaches the maximum.
    startStopButton->setVisible(lastSeconds < maxSeconds);
    if (isRunning()) {
        resetButton->hide();
        startStopButton->setText(tr("Stop"));
    } else if (lastSeconds != 0) {
        resetButton->show();
        startStopButton->setText(tr("Weiter"));
    } else {
        startStopButton->setText(tr("Start"));
        resetButton->hide();
    }
}

void OlvinClock::start(int sec)
{
    // A running clock is stopped first, without emitting stopped.
    stopTimer();
    // sec seconds are set back, so seconds() goes on from sec: e.g. start(65) at now 10000 gives
    // startTime -55000.
    startTime = ClockTimeSource::current()->now();
    if (sec > 0)
        startTime -= qint64(sec) * 1000;
    run(sec);
}

void OlvinClock::run(int sec)
{
    // Armed before the refresh, so isRunning is already true and the refresh measures from
    // startTime.
    scheduleRefresh();
    refresh();
    emit started(sec);
    languageChanged();
}

void OlvinClock::start()
{
    start(0);
}

void OlvinClock::stop()
{
    stopTimer();
    emit stopped();
}

void OlvinClock::startStop()
{
    if (!isRunning()) {
        // Goes on from the kept position.
        start(int(lastSeconds));
    } else {
        stopTimer();
        emit stopped();
    }
    languageChanged();
}

void OlvinClock::resetClock()
{
    // A running clock is not reset by this slot.
    if (!isRunning())
        reset();
}

void OlvinClock::config()
{
    // Made on first use and kept for later openings.
    if (!configDialog)
        configDialog = new OlvinClockConfig(this);
    configDialog->show();
    configDialog->raise();
    configDialog->activateWindow();
}

void OlvinClock::setCountDown(bool down)
{
    countingDown = down;
    qDebug("OlvinClock::setCountDown %p", static_cast<void*>(this));
    if (directionToggle)
        directionToggle->setChecked(down);
    // Refreshes at once, so the display switches direction even while stopped.
    refresh();
    setResetCaption();
}

void OlvinClock::hideToggle(bool hide)
{
    if (directionToggle)
        directionToggle->setHidden(hide);
}

void OlvinClock::hideToggle()
{
    hideToggle(true);
}

void OlvinClock::setMaxTime(unsigned int time)
{
    // E.g. 5 becomes 300 seconds, while 90 stays 90 seconds.
    if (time < minutesBelow)
        time *= 60;
    maxSeconds = time;
    qDebug("maxTime=%d", int(maxSeconds));
    emit maxTime(maxSeconds);
    // Only counting down changes the reset caption; counting up it is always 0:00.
    if (countingDown)
        setResetCaption();
}

void OlvinClock::follow(const OlvinClock& leader)
{
    // A stopped leader: start then stop takes over its position, emitting started and stopped.
    if (!leader.isRunning()) {
        start(int(leader.seconds()));
        stop();
        return;
    }
    // The leader's start instant, not its whole seconds: both clocks then
    // show each new second at the same moment.
    stopTimer();
    startTime = leader.startTime;
    // lastSeconds too, so the first refresh does not handle the leader's current second a second
    // time.
    lastSeconds = leader.lastSeconds;
    run(int(leader.seconds()));
    // The blinking colon too, until the next refresh of both.
    showText(leader.text());
}

void OlvinClock::goOn()
{
    // Continues from the kept position, as startStop does on a stopped clock.
    start(int(lastSeconds));
}

void OlvinClock::reset()
{
    // Works on a running clock too: startTime is set first, so the refresh here and the ones in
    // stopTimer measure from about zero, and the clock stops without emitting stopped.
    startTime = ClockTimeSource::current()->now();
    lastSeconds = 0;
    refresh();
    stopTimer();
    if (withControls)
        emit reseted();
}

void OlvinClock::setResetCaption()
{
    // The reset button shows the value the clock returns to.
    if (resetButton)
        resetButton->setText(QString::asprintf("%d:00", countingDown ? int(maxSeconds / 60) : 0));
}
