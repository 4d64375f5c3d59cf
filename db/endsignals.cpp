/*
 * Reads and writes the sound files of the three end signals, each under its own key in the shared
 * GemoProps store. A read passes the program's own end tone as the fallback: ENDE.wav in the WAVE
 * folder of the directory that was current at the first read.
 */
#include "db/endsignals.h"

#include "db/gemoprops.h"

#include <QByteArray>
#include <QDir>

namespace {

QString defaultSoundFile()
{
    // The program folder, as main made it the current directory; taken once.
    static const QString path = QDir::currentPath() + QStringLiteral("/WAVE/ENDE.wav");
    return path;
}

QString soundSetting(const char* key)
{
    // The bytes are kept in a local so that constData() stays valid for the whole get() call.
    const QByteArray fallback = defaultSoundFile().toUtf8();
    return GemoProps::instance()->get(key, fallback.constData());
}

} // namespace

QString endSignalFile() { return soundSetting("EndSignal"); }
QString injuryEndSignalFile() { return soundSetting("InjuryEndSignal"); }
QString pauseEndSignalFile() { return soundSetting("PauseEndSignal"); }

bool setEndSignalFile(const QString& file)
{
    return GemoProps::instance()->set("EndSignal", file);
}

bool setInjuryEndSignalFile(const QString& file)
{
    return GemoProps::instance()->set("InjuryEndSignal", file);
}

bool setPauseEndSignalFile(const QString& file)
{
    return GemoProps::instance()->set("PauseEndSignal", file);
}
