#pragma once
// The set-up dialog of a match clock: a preset time to set or start at,
// the minute tone on or off, and beep or spoken file as the tone. The two
// choices are kept in the settings table for the next clock.

#include <QDialog>

class OlvinClock;
class QComboBox;
class QGroupBox;

class OlvinClockConfig : public QDialog
{
    Q_OBJECT
public:
    explicit OlvinClockConfig(OlvinClock* clock);

public slots:
    void soundToggled(bool on);
    void setClock();
    void startClock();
    void setMode(int id);

private:
    OlvinClock* clock;
    QComboBox* presetBox = nullptr;
    QGroupBox* toneBox = nullptr;
};
