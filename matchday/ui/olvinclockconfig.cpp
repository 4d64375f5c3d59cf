/*
 * Builds the set-up dialog for one OlvinClock and passes each choice straight to that clock. The
 * preset box is filled from the count-down list or the count-up list, depending on the clock's
 * direction. Set and Set + Start both parse the box's text in startClock, and Set stops the clock
 * again right after. The sound switch and the tone choice change the clock at once and store
 * ClockSoundOn and ClockUseWav in GemoProps. The beep/.wav group exists only when the clock offers
 * a sound choice, so toneBox may stay null.
 */
#include "matchday/ui/olvinclockconfig.h"

#include "matchday/ui/olvinclock.h"

#include "widgets/gemoicon.h"
#include "db/gemoprops.h"
#include "db/textformat.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The remaining times a count-down is set to, and the elapsed times of a
// count-up.
const char* const downPresets = "5:00,4:45,4:30,4:15,4:00,3:30,3:00,2:30,2:00,1:30,1:00,0:30";
const char* const upPresets = "0:00,0:15,0:30,0:45,1:00,1:30,2:00,2:30,3:00,3:30,4:00,4:30";

enum ToneId { ToneBeep = 0, ToneWav = 1 };

constexpr int presetMinimumChars = 5;
constexpr int minimumIconSide = 48;

} // namespace

OlvinClockConfig::OlvinClockConfig(OlvinClock* clock)
    : QDialog(clock)
    , clock(clock)
{
    setWindowTitle(QStringLiteral("Olvin Qt - ClockSetup"));
    auto* main = new QVBoxLayout(this);
    auto* firstRow = new QHBoxLayout;
    main->addLayout(firstRow);

    auto* soundButton = new QToolButton(this);
    soundButton->setObjectName(QStringLiteral("soundButton"));
    soundButton->setCheckable(true);
    soundButton->setIcon(gemoIcon(IconMinuteTone));
    // The icon side is twice the global strut but never below 48 pixels: a strut of 10x10 gives
    // 48x48, one of 30x30 gives 60x60.
    const QSize strut = QApplication::globalStrut() * 2;
    soundButton->setIconSize(strut.expandedTo(QSize(minimumIconSide, minimumIconSide)));
    // Set before the connect, so opening the dialog fires no soundToggled here; the call at the
    // end of the constructor does that once toneBox exists.
    soundButton->setChecked(clock->isSoundOn());
    connect(soundButton, &QToolButton::toggled, this, &OlvinClockConfig::soundToggled);
    firstRow->addWidget(soundButton);
    firstRow->addSpacing(30);
    firstRow->addStretch();

    presetBox = new QComboBox(this);
    presetBox->setObjectName(QStringLiteral("presetBox"));
    // Editable so that any m:ss time can be typed besides the presets.
    presetBox->setEditable(true);
    presetBox->setMinimumContentsLength(presetMinimumChars);
    presetBox->addItems(QString::fromLatin1(clock->isCountingDown() ? downPresets : upPresets)
                            .split(QLatin1Char(',')));
    firstRow->addWidget(presetBox);

    auto* buttons = new QVBoxLayout;
    firstRow->addLayout(buttons);
    auto* setButton = new QPushButton(tr("Set"), this);
    setButton->setObjectName(QStringLiteral("set"));
    connect(setButton, &QPushButton::clicked, this, &OlvinClockConfig::setClock);
    buttons->addWidget(setButton);
    auto* startButton = new QPushButton(tr("Set + Start"), this);
    startButton->setObjectName(QStringLiteral("setStart"));
    connect(startButton, &QPushButton::clicked, this, &OlvinClockConfig::startClock);
    buttons->addWidget(startButton);

    if (clock->hasSoundChoice()) {
        toneBox = new QGroupBox(tr("Minutenton"), this);
        toneBox->setObjectName(QStringLiteral("toneBox"));
        auto* toneLayout = new QHBoxLayout(toneBox);
        auto* tones = new QButtonGroup(toneBox);
        tones->setExclusive(true);
        auto* beep = new QRadioButton(tr("Beep"), toneBox);
        auto* wav = new QRadioButton(QStringLiteral(".wav"), toneBox);
        tones->addButton(beep, ToneBeep);
        tones->addButton(wav, ToneWav);
        toneLayout->addWidget(beep);
        toneLayout->addWidget(wav);
        (clock->usesWav() ? wav : beep)->setChecked(true);
        // idClicked passes the button's id, ToneBeep or ToneWav, straight to setMode.
        connect(tones, &QButtonGroup::idClicked, this, &OlvinClockConfig::setMode);
        main->addWidget(toneBox);
    }
    // Runs after toneBox is built, so the tone group starts enabled only when the sound is on; it
    // also writes ClockSoundOn on every opening.
    soundToggled(clock->isSoundOn());
}

void OlvinClockConfig::soundToggled(bool on)
{
    clock->setSoundOn(on);
    GemoProps::instance()->setInt("ClockSoundOn", on ? 1 : 0);
    if (toneBox)
        toneBox->setEnabled(on);
}

void OlvinClockConfig::setClock()
{
    // startClock parses the text, starts the clock and closes the dialog; the stop after it leaves
    // the clock standing at the parsed time.
    startClock();
    // The clock stands at the chosen time.
    clock->stop();
}

void OlvinClockConfig::startClock()
{
    const QStringList parts = presetBox->currentText().split(QLatin1Char(':'));
    if (parts.isEmpty())
        return;
    // Minutes come before the colon and seconds after it: "4:30" gives 4*60 + 30 = 270, and a text
    // without a colon counts as whole minutes.
    int time = textToInt(parts.at(0)) * 60;
    if (parts.size() >= 2)
        time += textToInt(parts.at(1));
    qDebug("time= %d", time);
    // A count-down preset is the remaining time.
    if (clock->isCountingDown())
        time = int(clock->maximumSeconds()) - time;
    qDebug("time= %d", time);
    // With maximumSeconds 300, a count-down preset of 4:30 turns 270 into 300 - 270 = 30 before it
    // reaches start.
    clock->start(time);
    close();
}

void OlvinClockConfig::setMode(int id)
{
    // Any id other than ToneBeep selects the wav file; the id itself, 0 or 1, is what gets stored.
    clock->setUseWav(id != ToneBeep);
    GemoProps::instance()->setInt("ClockUseWav", id);
}
