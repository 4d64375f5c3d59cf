#include "documents/contactline.h"

#include "db/athlete.h"

#include <QUrl>

namespace {

// The target is percent-encoded (a blank or quote cannot end it or add
// parameters), the shown text escaped.
QString link(const QString& scheme, const QString& value)
{
    const QString target = QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed(), "+@"));
    return QStringLiteral(", <a  href=\"%1:%2\">%3</a>").arg(scheme, target.toHtmlEscaped(), value.toHtmlEscaped());
}

} // namespace

QString contactLine(const Athlete& person)
{
    QString line = person.displayName().toHtmlEscaped();
    if (!person.street.isEmpty())
        line += QStringLiteral(", ") + person.street.toHtmlEscaped();
    if (!person.city.isEmpty())
        line += QStringLiteral(", ") + person.postcode.toHtmlEscaped() + QLatin1Char(' ')
                + person.city.toHtmlEscaped();
    if (!person.phone.isEmpty())
        line += link(QStringLiteral("tel"), person.phone);
    if (!person.email.isEmpty())
        line += link(QStringLiteral("mailto"), person.email);
    return line;
}
