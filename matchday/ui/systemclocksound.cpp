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
    if (!isPlayableWaveFile(file)) {
        if (!m_unplayable.contains(file)) {
            m_unplayable.insert(file);
            qWarning("Clock sound: %s is no playable WAVE file, the beep replaces it",
                     qPrintable(file));
        }
        beep();
        return;
    }
    effectFor(file)->play();
}

void SystemClockSound::beep()
{
    QApplication::beep();
}

bool SystemClockSound::hasOutput()
{
    if (m_output == Output::Unknown) {
        const bool present = !QAudioDeviceInfo::defaultOutputDevice().isNull();
        m_output = present ? Output::Present : Output::Missing;
        if (!present)
            qWarning("Clock sound: no audio output device, sound files are replaced by the beep");
    }
    return m_output == Output::Present;
}

QSoundEffect* SystemClockSound::effectFor(const QString& file)
{
    QPointer<QSoundEffect>& effect = m_effects[file];
    if (!effect) {
        effect = new QSoundEffect(this);
        QSoundEffect* created = effect;
        // A file the back end cannot play is reported once, when it fails
        // to load; the clock goes on.
        connect(created, &QSoundEffect::statusChanged, this, [created, file] {
            if (created->status() == QSoundEffect::Error)
                qWarning("Clock sound: cannot play %s", qPrintable(file));
        });
        created->setSource(QUrl::fromLocalFile(file));
    }
    return effect;
}
