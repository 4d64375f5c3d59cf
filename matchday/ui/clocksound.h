#pragma once
// What a match clock plays: a sound file (minute announcement or end
// signal) or the system beep. The clock only says what to play; the
// program plays it through Qt Multimedia, tests install a recording
// implementation.

#include <QString>

class ClockSound
{
public:
    ClockSound() = default;
    virtual ~ClockSound() = default;
    ClockSound(const ClockSound&) = delete;
    ClockSound& operator=(const ClockSound&) = delete;

    // Starts playing the file and returns at once.
    virtual void playFile(const QString& file) = 0;
    virtual void beep() = 0;

    // Makes sound the process-wide one (nullptr: back to real playback) and
    // returns the one installed before. Not owned.
    static ClockSound* install(ClockSound* sound);
    // The installed sound, or real playback.
    static ClockSound* current();
};
