#include "db/webaddress.h"

QUrl WebAddress::parse(const QString& text)
{
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return QUrl();
    // The toolkit keeps the scheme in lower case, whatever the text wrote.
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QUrl();
    return address;
}
