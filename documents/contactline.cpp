#include "documents/contactline.h"

#include "db/athlete.h"

namespace {

QString link(const QString& scheme, const QString& value)
{
    const QString text = value.toHtmlEscaped();
    return QStringLiteral(", <a  href=\"%1:%2\">%2</a>").arg(scheme, text);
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
