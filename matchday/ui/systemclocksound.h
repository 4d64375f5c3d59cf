#pragma once
// Real playback of the clock's sounds: WAV files through QSoundEffect, the
// system beep for a file that does not exist or cannot be played. A
// computer without an audio output (a hall laptop with the sound card
// switched off) must still run the clock: it writes one log line and beeps
// instead, never a message box. A file that fails to load after it was
// asked for (the sound output reports that later) is also replaced by the
// beep, so the end of a period never passes in silence.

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
    // Whether the file may be handed to the sound output; virtual so that a
    // test can hand it a file the output then fails on.
    virtual bool isPlayable(const QString& file);

private:
    struct LoadedSound {
        QPointer<QSoundEffect> effect;
        // Asked to play while still loading: the effect plays it once
        // loaded, or the beep sounds if the load fails.
        bool playAwaited = false;
    };

    LoadedSound& soundFor(const QString& file);
    void statusChanged(const QString& file);

    enum class Output { Unknown, Present, Missing };
    Output m_output = Output::Unknown;
    // Loaded once per file: a minute file is played again in every match.
    QHash<QString, LoadedSound> m_sounds;
    // Files already reported as unplayable (one log line each).
    QSet<QString> m_unplayable;
};
