/*
 * Writes a name as a Base64 encoded word when it holds a separator or already starts with the
 * prefix, and decodes such words back; every other text is left as it is.
 */
#include "db/portablename.h"

#include <QByteArray>

namespace portablename {

const char* const prefix = "=?UTF-8?B?";
const char* const suffix = "?=";
// The separators of the portable texts that a comma does not already
// handle (a comma inside a name is written doubled).
const char* const separators = "|~";

} // namespace portablename

QString PortableName::written(const QString& name)
{
    using namespace portablename;
    // A name that already starts with the prefix is encoded too, or read would take it for an
    // encoded word.
    bool encode = name.startsWith(QLatin1String(prefix));
    for (const char* s = separators; *s && !encode; ++s)
        encode = name.contains(QLatin1Char(*s));
    if (!encode)
        return name;
    return QLatin1String(prefix) + QString::fromLatin1(name.toUtf8().toBase64()) + QLatin1String(suffix);
}

QString PortableName::read(const QString& part)
{
    using namespace portablename;
    const QString word = part.trimmed();
    const int head = int(qstrlen(prefix));
    const int tail = int(qstrlen(suffix));
    if (word.size() < head + tail || !word.startsWith(QLatin1String(prefix))
        || !word.endsWith(QLatin1String(suffix)))
        return part;
    const QByteArray base64 = word.mid(head, word.size() - head - tail).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // Invalid Base64 leaves the part as given, untrimmed, like any plain name.
    if (!decoded)
        return part;
    return QString::fromUtf8(*decoded);
}
