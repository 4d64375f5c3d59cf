#pragma once
// The match clock: minutes and seconds counting up from zero or down from
// a maximum time, a tone or spoken file at each new minute, a warning 15
// seconds before the end, and a stop one second after it. The live match
// editor runs three with full controls; a score board runs one without
// controls that writes into its label and follows the play clock.
//
// Time comes from ClockTimeSource (monotonic), sound goes to ClockSound;
// tests install their own of both.

#include <QString>
#include <QWidget>

class LabelButton;
class OlvinClockConfig;
class QLabel;
class QPushButton;
class QToolButton;

class OlvinClock : public QWidget
{
    Q_OBJECT
public:
    // The mode argument of the widget constructor.
    enum ControlMode {
        FullControls = 0,   // display, set-up button, start/stop, reset, direction
        DisplayButton = 1   // pressing the display starts and stops the clock
    };

    OlvinClock(QWidget* parent, bool withControls, int mode);
    // Display only, without own widgets: the text goes into label.
    explicit OlvinClock(QLabel* label);
    ~OlvinClock() override;

    // Takes file as the sound at the end of the time, when such a file
    // exists (relative to the current folder); otherwise keeps the old one.
    void setEndSound(const QString& file);
    QString endSoundFile() const { return endSound; }

    bool isRunning() const { return timerId != -1; }
    // The elapsed seconds: measured while running, the position when stopped.
    unsigned int seconds() const;
    unsigned int maximumSeconds() const { return maxSeconds; }
    bool isCountingDown() const { return countingDown; }
    // What the display (or the label) shows.
    QString text() const;

    // Runs (or stands) in step with leader: its position and, while it
    // runs, its start instant, so both show each new second together.
    void follow(const OlvinClock& leader);

    bool isSoundOn() const { return soundOn; }
    void setSoundOn(bool on) { soundOn = on; }
    bool usesWav() const { return useWav; }
    void setUseWav(bool wav) { useWav = wav; }
    bool hasSoundChoice() const { return soundChoice; }

signals:
    void started(int sec);
    void stopped();
    void reseted();
    void minute(int minute);
    void countDown(bool);
    void maxTime(unsigned int time);
    void Achtung();

public slots:
    void languageChanged();
    void start(int sec);
    void start();
    void stop();
    void startStop();
    void resetClock();
    void config();
    void setCountDown(bool down);
    void hideToggle(bool hide);
    void hideToggle();
    void setMaxTime(unsigned int time);
    void goOn();
    void reset();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void refresh();
    void showText(const QString& text);
    // Runs from startTime; sec is what started() reports.
    void run(int sec);
    // Arms the timer for the next half-second step of the count.
    void scheduleRefresh();
    void stopTimer();
    void playTone(int shownMinutes, unsigned int elapsed);
    void setResetCaption();

    bool soundOn = false;
    bool useWav = false;
    bool withControls = false;
    bool displayStartsStop = false;
    qint64 startTime = 0;
    QLabel* label = nullptr;
    LabelButton* display = nullptr;
    int timerId = -1;
    bool stopping = false;
    unsigned int lastSeconds = 0;
    bool countingDown = false;
    bool soundChoice = false;
    QPushButton* startStopButton = nullptr;
    QPushButton* resetButton = nullptr;
    QToolButton* directionToggle = nullptr;
    OlvinClockConfig* configDialog = nullptr;
    unsigned int maxSeconds = 0;
    QString endSound;
};
