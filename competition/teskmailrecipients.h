#pragma once
// The recipients of the competition file: the organiser contacts of the
// groups' venues and the responsible person. Addresses end up in a
// "mailto:" link, so only plain mail addresses are taken: an address
// cannot add recipients, headers or attachments.

#include <QString>
#include <QStringList>

class TeskCompetition;

class TeskMailRecipients
{
public:
    // One plain address "local@domain.tld" (letters of any language); no
    // separators, spaces or query characters. The one rule for a mail
    // address the program offers as a link.
    static bool isMailAddress(const QString& text);
    // The addresses in order, each once, without empty or invalid ones.
    // skipped receives the refused non-empty entries.
    static QStringList collect(const TeskCompetition& competition, QStringList* skipped = nullptr);
    // The addresses percent-encoded for a "mailto:" link.
    static QStringList encoded(const QStringList& addresses);
};
