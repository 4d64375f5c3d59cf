#pragma once
// Real playback of the clock's sounds: WAV files through QSoundEffect, the
// system beep for a file that does not exist. A computer without an audio
// output (a hall laptop with the sound card switched off) must still run
// the clock: it writes one log line and beeps instead, never a message box.

#include "matchday/ui/clocksound.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QSoundEffect;

class SystemClockSound : public QObject, public ClockSound
{
    Q_OBJECT
public:
    explicit SystemClockSound(QObject* parent = nullptr);

    void playFile(const QString& file) override;
    void beep() override;

private:
    bool hasOutput();
    QSoundEffect* effectFor(const QString& file);

    enum class Output { Unknown, Present, Missing };
    Output m_output = Output::Unknown;
    // Loaded once per file: a minute file is played again in every match.
    QHash<QString, QPointer<QSoundEffect>> m_effects;
};
