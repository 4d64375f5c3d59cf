#include "matchday/ui/clocksound.h"

#include "matchday/ui/systemclocksound.h"

#include <QCoreApplication>
#include <QPointer>

namespace clocksound {
ClockSound* g_installed = nullptr;
} // namespace clocksound

ClockSound* ClockSound::install(ClockSound* sound)
{
    ClockSound* previous = clocksound::g_installed;
    clocksound::g_installed = sound;
    return previous;
}

ClockSound* ClockSound::current()
{
    if (clocksound::g_installed)
        return clocksound::g_installed;
    // Owned by the application, so its sound effects go before the
    // multimedia back end does.
    static QPointer<SystemClockSound> system;
    if (!system)
        system = new SystemClockSound(QCoreApplication::instance());
    return system;
}
