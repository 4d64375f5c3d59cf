#include "db/sendmail.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

namespace {

// The characters that would end a value, start a fragment or another query,
// or be read as an escape; they are percent-encoded so that a name or path
// cannot add recipients or parameters to the link.
QString encodeSpecials(QString text, bool ampersand)
{
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('#'), QStringLiteral("%23"));
    text.replace(QLatin1Char('?'), QStringLiteral("%3F"));
    if (ampersand)
        text.replace(QLatin1Char('&'), QStringLiteral("%26"));
    return text;
}

// Keeps "&" and the double quote out of the query values.
QString mailValue(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1Char('+'));
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return encodeSpecials(text, false);
}

} // namespace

QString mailLink(const QStringList& to, const QString& subject, const QString& body,
                 const QStringList& attachments)
{
    QStringList recipients;
    for (const QString& address : to)
        recipients << encodeSpecials(address, true).replace(QLatin1Char(','), QStringLiteral("%2C"));
    QString link = QStringLiteral("mailto:") + recipients.join(QLatin1Char(','));
    link += QStringLiteral("?subject=") + mailValue(subject);
    link += QStringLiteral("&body=") + mailValue(body);
    for (const QString& file : attachments)
        link += QStringLiteral("&attach=") + encodeSpecials(file, true);
    return link;
}

void sendMail(const QStringList& to, const QString& subject, const QString& body,
              const QStringList& attachments)
{
    const QString link = mailLink(to, subject, body, attachments);
    qDebug() << link;
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}
