/*
 * Shows the readers' incomplete-data notice as a modal information box and reports whether its
 * check box was ticked.
 */
#include "online/ui/competitionnoticebox.h"

#include <QCheckBox>
#include <QMessageBox>

bool CompetitionNoticeBox::showIncomplete(const QString& title, const QString& text,
                                          const QString& checkBoxText)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, nullptr);
    box.setTextFormat(Qt::RichText);
    box.setDefaultButton(QMessageBox::Ok);
    auto* dontTellAgain = new QCheckBox(checkBoxText, &box);
    box.setCheckBox(dontTellAgain);
    box.exec();
    // Read after exec returns, while the box that owns the check box still exists.
    return dontTellAgain->isChecked();
}
