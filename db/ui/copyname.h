#pragma once
// The name a copy of a record starts with: the copied name behind the
// prefix "Kopie: ", in the user's language, alike for every kind of record,
// so a copy reads the same in every listing and editor.

#include <QString>

namespace CopyName {

QString of(const QString& name);

} // namespace CopyName
