#include "db/gemodblist.h"

#include "db/athlete.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace gemodblist {

void warnExists(const char* word, const QString& name)
{
    // The name is outside text; shown as plain text it cannot turn into markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("findSame"),
                    QCoreApplication::translate("GemoDBList", "%1 '%2' existiert bereits!")
                            .arg(QString::fromUtf8(word), name)
                        + QLatin1Char('\n'),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool confirmSimilar(const char* word, const QString& given, const QString& element)
{
    const QString kind = QString::fromUtf8(word);
    QMessageBox box(QMessageBox::Question, QStringLiteral("findSimilar"),
                    QCoreApplication::translate(
                        "GemoDBList",
                        "Die %1 <b>%2</b> und <b>%3</b> sind sehr ähnlich.<p>Handelt es sich um den gleichen %1 ?")
                        .arg(kind, given.toHtmlEscaped(), element.toHtmlEscaped()),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::RichText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace gemodblist

const char* duplicateWord(const Athlete&)
{
    return "Sportler";
}

QString duplicateName(const Athlete& athlete)
{
    return athlete.displayName();
}
