#include "matchday/ui/clocksound.h"

#include "matchday/ui/systemclocksound.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
ClockSound* g_installed = nullptr;
}

ClockSound* ClockSound::install(ClockSound* sound)
{
    ClockSound* previous = g_installed;
    g_installed = sound;
    return previous;
}

ClockSound* ClockSound::current()
{
    if (g_installed)
        return g_installed;
    // Owned by the application, so its sound effects go before the
    // multimedia back end does.
    static QPointer<SystemClockSound> system;
    if (!system)
        system = new SystemClockSound(QCoreApplication::instance());
    return system;
}
