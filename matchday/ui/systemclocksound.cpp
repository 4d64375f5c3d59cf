/*
 * Plays a sound file or falls back to the system beep, keeping one QSoundEffect per file in
 * m_sounds. playFile checks in order that the file exists, that an output device exists and that
 * the file passes isPlayable, and beeps when any check fails. An effect that is still loading is
 * told to play and flagged; statusChanged later beeps for it if the load ends in an error.
 */
#include "matchday/ui/systemclocksound.h"

#include "db/wavefile.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

SystemClockSound::SystemClockSound(QObject* parent)
    : QObject(parent)
{
}

void SystemClockSound::playFile(const QString& file)
{
    if (!QFileInfo::exists(file) || !hasOutput()) {
        beep();
        return;
    }
    // A file the output cannot load is never handed to it: a load that
    // waits for bytes the file lacks would hold the program at exit.
    if (!isPlayable(file)) {
        // The set limits the warning to one per file, while the beep still sounds every time.
        if (!m_unplayable.contains(file)) {
            m_unplayable.insert(file);
            qWarning("Clock sound: %s is no playable WAVE file, the beep replaces it",
                     qPrintable(file));
        }
        beep();
        return;
    }
    LoadedSound& sound = soundFor(file);
    switch (sound.effect->status()) {
    case QSoundEffect::Error:
        beep();
        break;
    case QSoundEffect::Ready:
        sound.effect->play();
        break;
    default:
        // Flagged so that a later Error status beeps in place of the lost play.
        sound.playAwaited = true;
        sound.effect->play();
        break;
    }
}

void SystemClockSound::beep()
{
    QApplication::beep();
}

bool SystemClockSound::hasOutput()
{
    if (m_output == Output::Unknown) {
        // The device is asked for once; the answer stays in m_output for every later call.
        const bool present = !QAudioDeviceInfo::defaultOutputDevice().isNull();
        m_output = present ? Output::Present : Output::Missing;
        if (!present)
            qWarning("Clock sound: no audio output device, sound files are replaced by the beep");
    }
    return m_output == Output::Present;
}

bool SystemClockSound::isPlayable(const QString& file)
{
    return isPlayableWaveFile(file);
}

SystemClockSound::LoadedSound& SystemClockSound::soundFor(const QString& file)
{
    // operator[] inserts an empty entry on first use, so a null effect marks a file not yet
    // loaded.
    LoadedSound& sound = m_sounds[file];
    if (!sound.effect) {
        sound.effect = new QSoundEffect(this);
        sound.playAwaited = false;
        // Connected before setSource so that no status change of the load is missed; the lambda
        // keeps its own copy of the file name.
        connect(sound.effect, &QSoundEffect::statusChanged, this,
                [this, file] { statusChanged(file); });
        sound.effect->setSource(QUrl::fromLocalFile(file));
    }
    return sound;
}

void SystemClockSound::statusChanged(const QString& file)
{
    const auto found = m_sounds.find(file);
    // The QPointer turns null once its effect has been deleted.
    if (found == m_sounds.end() || !found->effect)
        return;
    LoadedSound& sound = *found;
    switch (sound.effect->status()) {
    case QSoundEffect::Error:
        // Reported once, when the file fails to load; the clock goes on.
        qWarning("Clock sound: cannot play %s, the beep replaces it", qPrintable(file));
        if (sound.playAwaited)
            beep();
        sound.playAwaited = false;
        break;
    case QSoundEffect::Ready:
        sound.playAwaited = false;
        break;
    default:
        break;
    }
}
