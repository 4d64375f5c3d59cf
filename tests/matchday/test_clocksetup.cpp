// The set-up dialog of the match clock: presets, set and start, and the
// two stored sound choices.

#include "clockfakes.h"
#include "matchdaydb.h"
#include "testmain.h"

#include "db/gemoprops.h"
#include "matchday/ui/olvinclock.h"
#include "matchday/ui/olvinclockconfig.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

using matchday::SimulatedClockTime;

namespace {

// config() creates or raises the set-up dialog as a child of the clock; findChild then finds it,
// or returns null if none was made.
OlvinClockConfig* openSetup(OlvinClock& clock)
{
    clock.config();
    return clock.findChild<OlvinClockConfig*>();
}

// Item texts of the preset box in their shown order, so the comparison checks both content and
// order.
QStringList presets(OlvinClockConfig* setup)
{
    auto* box = setup->findChild<QComboBox*>(QStringLiteral("presetBox"));
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The edit text is set directly, so texts that are not among the presets, such as "x:15", reach
// the parser too.
void choosePreset(OlvinClockConfig* setup, const QString& text)
{
    setup->findChild<QComboBox*>(QStringLiteral("presetBox"))->setEditText(text);
}

void press(OlvinClockConfig* setup, const char* name)
{
    setup->findChild<QPushButton*>(QLatin1String(name))->click();
}

// Null when no radio button carries that exact text.
QRadioButton* toneRadio(OlvinClockConfig* setup, const QString& text)
{
    for (QRadioButton* radio : setup->findChildren<QRadioButton*>())
        if (radio->text() == text)
            return radio;
    return nullptr;
}

} // namespace

class TestClockSetup : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function; the singleton drops its database pointer before m_db is
    // destroyed.
    void cleanup()
    {
        // Also after a failed check: no later clock reads a closed database.
        GemoProps::instance()->setDB(nullptr);
        m_db.reset();
    }

    // Twelve presets each way: 15-second steps for the first minute of play, then 30-second steps;
    // count-down lists them as time left from 5:00, count-up as time passed from 0:00.
    void presetsFollowTheDirection_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count-down: remaining times")
            << true << QStringLiteral("5:00,4:45,4:30,4:15,4:00,3:30,3:00,2:30,2:00,1:30,1:00,0:30");
        QTest::newRow("count-up: elapsed times")
            << false << QStringLiteral("0:00,0:15,0:30,0:45,1:00,1:30,2:00,2:30,3:00,3:30,4:00,4:30");
    }
    void presetsFollowTheDirection()
    {
        QFETCH(bool, down);
        QFETCH(QString, expected);
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setCountDown(down);
        OlvinClockConfig* setup = openSetup(clock);
        QVERIFY(setup);
        QVERIFY(setup->isVisible());
        QCOMPARE(setup->windowTitle(), QStringLiteral("Olvin Qt - ClockSetup"));
        QCOMPARE(presets(setup), expected.split(QLatin1Char(',')));
        // Opened again, it is the same dialog.
        clock.config();
        QCOMPARE(clock.findChildren<OlvinClockConfig*>().size(), 1);
    }

    // maxTime is in minutes and elapsed in seconds: counting down, 4:30 left of 6:00 gives 360 -
    // 270 = 90; counting up, the preset itself is the elapsed time, and "12" with no colon becomes
    // 12 × 60 = 720.
    void setAndStartBeginsAtThePreset_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<unsigned int>("maxTime");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("remaining 4:30 of 6:00") << true << 6u << QStringLiteral("4:30") << 90 << QStringLiteral("4:30");
        QTest::newRow("remaining 5:00 of 5:00") << true << 5u << QStringLiteral("5:00") << 0 << QStringLiteral("5:00");
        QTest::newRow("elapsed 1:30") << false << 5u << QStringLiteral("1:30") << 90 << QStringLiteral("1:30");
        QTest::newRow("no colon means minutes") << false << 59u << QStringLiteral("12") << 720 << QStringLiteral("12:00");
        QTest::newRow("no number counts 0") << false << 5u << QStringLiteral("x:15") << 15 << QStringLiteral("0:15");
        QTest::newRow("empty minutes") << false << 5u << QStringLiteral(":45") << 45 << QStringLiteral("0:45");
        QTest::newRow("empty seconds") << false << 5u << QStringLiteral("2:") << 120 << QStringLiteral("2:00");
    }
    void setAndStartBeginsAtThePreset()
    {
        QFETCH(bool, down);
        QFETCH(unsigned int, maxTime);
        QFETCH(QString, preset);
        QFETCH(int, elapsed);
        QFETCH(QString, shown);
        // Declared before the clock, so it is installed when the clock starts its timer and is
        // still installed when the clock stops it on destruction.
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setCountDown(down);
        clock.setMaxTime(maxTime);
        OlvinClockConfig* setup = openSetup(clock);
        // The spy is made after opening the dialog, so only the start caused by setStart is
        // counted.
        QSignalSpy started(&clock, &OlvinClock::started);
        choosePreset(setup, preset);
        press(setup, "setStart");

        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), elapsed);
        QVERIFY(clock.isRunning());
        QVERIFY(!setup->isVisible());
        // Half a second is less than one tick of the shown time, so the text must still equal the
        // preset in both directions.
        time.advance(500);
        QCOMPARE(clock.text(), shown);
    }

    void setStandsAtThePreset()
    {
        SimulatedClockTime time;
        OlvinClock clock(nullptr, true, OlvinClock::FullControls);
        clock.setCountDown(true);
        clock.setMaxTime(6);
        OlvinClockConfig* setup = openSetup(clock);
        QSignalSpy stopped(&clock, &OlvinClock::stopped);
        choosePreset(setup, QStringLiteral("4:30"));
        press(setup, "set");

        QVERIFY(!clock.isRunning());
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(clock.text(), QStringLiteral("4:30"));
        // seconds() counts time passed, not time left: 6:00 - 4:30 gives 90.
        QCOMPARE(clock.seconds(), 90u);
        QCOMPARE(clock.findChild<QPushButton*>(QStringLiteral("startStop"))->text(),
                 QStringLiteral("Weiter"));
        QVERIFY(!setup->isVisible());
        // A stopped clock ignores passing time, so the text stays at 4:30.
        time.advance(10'000);
        QCOMPARE(clock.text(), QStringLiteral("4:30"));
        // Continuing counts on from the preset.
        clock.startStop();
        time.advance(1000);
        // One second after continuing, 90 becomes 91.
        QCOMPARE(clock.seconds(), 91u);
    }

    // A fresh database starts with both choices off; reading the keys with -1 as the default shows
    // that they were written and not just missing.
    void soundChoicesAreStoredForTheNextClock()
    {
        m_db = matchday::openFreshDb();
        QVERIFY(m_db);
        GemoProps* props = GemoProps::instance();
        props->setDB(m_db.get());
        QVERIFY(props->createTable());

        {
            OlvinClock first(nullptr, true, OlvinClock::FullControls);
            QVERIFY(!first.isSoundOn());
            QVERIFY(!first.usesWav());
            OlvinClockConfig* setup = openSetup(first);
            auto* toneBox = setup->findChild<QGroupBox*>(QStringLiteral("toneBox"));
            QVERIFY(toneBox);
            QCOMPARE(toneBox->title(), QStringLiteral("Minutenton"));
            // The tone group stays disabled until the sound is switched on.
            QVERIFY(!toneBox->isEnabled());
            QVERIFY(toneRadio(setup, QStringLiteral("Beep"))->isChecked());

            setup->findChild<QToolButton*>(QStringLiteral("soundButton"))->click();
            QVERIFY(first.isSoundOn());
            QVERIFY(toneBox->isEnabled());
            QCOMPARE(props->getInt("ClockSoundOn", -1), 1);
            toneRadio(setup, QStringLiteral(".wav"))->click();
            QVERIFY(first.usesWav());
            QCOMPARE(props->getInt("ClockUseWav", -1), 1);
        }
        {
            // Constructed after the first clock is gone, so its state can only come from the
            // stored keys.
            OlvinClock second(nullptr, true, OlvinClock::FullControls);
            QVERIFY(second.isSoundOn());
            QVERIFY(second.usesWav());
            OlvinClockConfig* setup = openSetup(second);
            auto* soundButton = setup->findChild<QToolButton*>(QStringLiteral("soundButton"));
            QVERIFY(soundButton->isChecked());
            QVERIFY(toneRadio(setup, QStringLiteral(".wav"))->isChecked());

            toneRadio(setup, QStringLiteral("Beep"))->click();
            QVERIFY(!second.usesWav());
            QCOMPARE(props->getInt("ClockUseWav", -1), 0);
            soundButton->click();
            QVERIFY(!second.isSoundOn());
            QCOMPARE(props->getInt("ClockSoundOn", -1), 0);
            QVERIFY(!setup->findChild<QGroupBox*>(QStringLiteral("toneBox"))->isEnabled());
        }
        {
            // A display-only clock reads the file choice but never the tone.
            props->setInt("ClockSoundOn", 1);
            props->setInt("ClockUseWav", 1);
            // False makes a display-only clock; with both keys set to 1 it still takes the .wav
            // choice but leaves the sound off.
            OlvinClock display(nullptr, false, OlvinClock::FullControls);
            QVERIFY(!display.isSoundOn());
            QVERIFY(display.usesWav());
        }
    }

    void noToneChoiceWithoutFullControls()
    {
        // DisplayButton controls give a sound switch but no tone group.
        OlvinClock clock(nullptr, true, OlvinClock::DisplayButton);
        OlvinClockConfig* setup = openSetup(clock);
        QVERIFY(setup);
        QVERIFY(!setup->findChild<QGroupBox*>(QStringLiteral("toneBox")));
        QVERIFY(setup->findChild<QToolButton*>(QStringLiteral("soundButton")));
    }

private:
    // Kept as a member so that cleanup() releases it even when a failed check leaves the test
    // function early.
    std::unique_ptr<TeskDB> m_db;
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestClockSetup>(argc, argv);
}

#include "test_clocksetup.moc"
