#pragma once
// Real playback of the clock's sounds: WAV files through QSoundEffect, the
// system beep for a file that does not exist or cannot be played. A
// computer without an audio output (a hall laptop with the sound card
// switched off) must still run the clock: it writes one log line and beeps
// instead, never a message box.

#include "matchday/ui/clocksound.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QSoundEffect;

class SystemClockSound : public QObject, public ClockSound
{
    Q_OBJECT
public:
    explicit SystemClockSound(QObject* parent = nullptr);

    void playFile(const QString& file) override;
    void beep() override;

protected:
    // Whether the computer has an audio output (asked once); virtual so that
    // a test can stand in for a computer with sound.
    virtual bool hasOutput();

private:
    QSoundEffect* effectFor(const QString& file);

    enum class Output { Unknown, Present, Missing };
    Output m_output = Output::Unknown;
    // Loaded once per file: a minute file is played again in every match.
    QHash<QString, QPointer<QSoundEffect>> m_effects;
    // Files already reported as unplayable (one log line each).
    QSet<QString> m_unplayable;
};
