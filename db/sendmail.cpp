#include "db/sendmail.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

namespace {

// Keeps "&" and the double quote out of the query values.
QString mailValue(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1Char('+'));
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return text;
}

} // namespace

QString mailLink(const QStringList& to, const QString& subject, const QString& body,
                 const QStringList& attachments)
{
    QString link = QStringLiteral("mailto:") + to.join(QLatin1Char(','));
    link += QStringLiteral("?subject=") + mailValue(subject);
    link += QStringLiteral("&body=") + mailValue(body);
    for (const QString& file : attachments)
        link += QStringLiteral("&attach=") + file;
    return link;
}

void sendMail(const QStringList& to, const QString& subject, const QString& body,
              const QStringList& attachments)
{
    const QString link = mailLink(to, subject, body, attachments);
    qDebug() << link;
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}
