/*
 * Builds a copy's starting name from the translated prefix and the name.
 */
#include "db/ui/copyname.h"

#include <QCoreApplication>

namespace CopyName {

QString of(const QString& name)
{
    return QCoreApplication::translate("CopyName", "Kopie: ") + name;
}

} // namespace CopyName
