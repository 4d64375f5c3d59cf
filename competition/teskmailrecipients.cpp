/*
 * Gathers a competition's mail addresses for a mailto link. collect takes the organiser contacts,
 * then the responsible person, trims each and drops empty ones. It tests the rest with
 * isMailAddress and keeps the first spelling among addresses equal ignoring case. encoded then
 * percent-encodes each.
 */
#include "competition/teskmailrecipients.h"

#include "competition/teskcompetition.h"

#include <QRegularExpression>
#include <QUrl>

bool TeskMailRecipients::isMailAddress(const QString& text)
{
    // Letters of any language (a German club's domain may be spelt with
    // umlauts), each domain name starting and ending with a letter or digit.
    static const QRegularExpression address(
        QStringLiteral("\\A[\\w.+\\-]+@[^\\W_](?:[\\w\\-]*[^\\W_])?"
                       "(?:\\.[^\\W_](?:[\\w\\-]*[^\\W_])?)*\\.[^\\W\\d_]{2,}\\z"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The longest address the mail standards allow.
    constexpr int maxLength = 254;
    return text.size() <= maxLength && address.match(text).hasMatch();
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
        // Compared ignoring case, so the spelling met first is the one kept.
        if (!out.contains(address, Qt::CaseInsensitive))
            out.append(address);
    }
    return out;
}

QStringList TeskMailRecipients::encoded(const QStringList& addresses)
{
    QStringList out;
    // ASCII letters, digits, "-._~" and the listed @ and + stay; anything else, non-ASCII letters
    // included, becomes UTF-8 percent escapes.
    for (const QString& address : addresses)
        out.append(QString::fromLatin1(QUrl::toPercentEncoding(address, "@.+-_")));
    return out;
}
