#pragma once
// Addresses of the online services: each one is a setting of this computer
// (the program's settings store, group "Online") with the program's default,
// so that an administrator, or a test with a loopback server, can point it
// elsewhere. An empty stored value means the default.

#include <QString>

namespace OnlineSettings {

// The stored text under "Online/" + key, or fallback when none is stored.
QString text(const QString& key, const QString& fallback);

} // namespace OnlineSettings
