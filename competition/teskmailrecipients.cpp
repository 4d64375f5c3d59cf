#include "competition/teskmailrecipients.h"

#include "competition/teskcompetition.h"

#include <QRegularExpression>
#include <QUrl>

bool TeskMailRecipients::isMailAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(
        "\\A[A-Za-z0-9._+\\-]+@[A-Za-z0-9](?:[A-Za-z0-9\\-]*[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9\\-]*[A-Za-z0-9])?)*\\.[A-Za-z]{2,}\\z"));
    return address.match(text).hasMatch();
}

QStringList TeskMailRecipients::collect(const TeskCompetition& competition, QStringList* skipped)
{
    QStringList candidates;
    for (const Athlete& contact : competition.organizerContacts())
        candidates.append(contact.email);
    Athlete responsible;
    if (competition.getResponsible(responsible))
        candidates.append(responsible.email);

    QStringList out;
    for (const QString& raw : candidates) {
        const QString address = raw.trimmed();
        if (address.isEmpty())
            continue;
        if (!isMailAddress(address)) {
            if (skipped)
                skipped->append(address);
            continue;
        }
        if (!out.contains(address, Qt::CaseInsensitive))
            out.append(address);
    }
    return out;
}

QStringList TeskMailRecipients::encoded(const QStringList& addresses)
{
    QStringList out;
    for (const QString& address : addresses)
        out.append(QString::fromLatin1(QUrl::toPercentEncoding(address, "@.+-_")));
    return out;
}
