/*
 * Reads a service address from the settings group "Online", trimmed, with fallback when it is
 * unset or blank.
 */
#include "online/onlinesettings.h"

#include <QSettings>

namespace OnlineSettings {

QString text(const QString& key, const QString& fallback)
{
    const QString stored = QSettings().value(QStringLiteral("Online/") + key).toString().trimmed();
    return stored.isEmpty() ? fallback : stored;
}

} // namespace OnlineSettings
