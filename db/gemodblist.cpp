/*
 * Supplies the shared half of GemoDBList's duplicate checks: the translated refusal text, the
 * warning and the yes/no question, both shown through the current UserPrompt, plus the kind word
 * and shown name that the template finds for Athlete by argument-dependent lookup.
 */
#include "db/gemodblist.h"

#include "db/athlete.h"
#include "db/userprompt.h"

#include <QCoreApplication>

namespace gemodblist {

QString existsText(const char* word, const QString& name)
{
    // The word goes in as given, untranslated; only the sentence around it passes through the
    // translator.
    return QCoreApplication::translate("GemoDBList", "%1 '%2' existiert bereits!").arg(QString::fromUtf8(word), name);
}

void warnExists(const char* word, const QString& name)
{
    // The name is outside text; shown as plain text it cannot turn into markup.
    UserPrompt::current()->inform(UserPrompt::Critical, QStringLiteral("findSame"),
                                  existsText(word, name) + QLatin1Char('\n'), Qt::PlainText);
}

bool confirmSimilar(const char* word, const QString& given, const QString& element)
{
    const QString kind = QString::fromUtf8(word);
    // Shown as rich text, so both names are HTML-escaped; %1 occurs twice and takes the kind each
    // time.
    return UserPrompt::current()->askYesNo(
        QStringLiteral("findSimilar"),
        QCoreApplication::translate(
            "GemoDBList",
            "Die %1 <b>%2</b> und <b>%3</b> sind sehr ähnlich.<p>Handelt es sich um den gleichen %1 ?")
            .arg(kind, given.toHtmlEscaped(), element.toHtmlEscaped()),
        UserPrompt::Answer::No, Qt::RichText);
}

} // namespace gemodblist

// The same kind word for every athlete, whatever the record holds.
const char* duplicateWord(const Athlete&)
{
    return "Sportler";
}

QString duplicateName(const Athlete& athlete)
{
    return athlete.displayName();
}
