/*
 * Shows the update checker's dialogs: a blocking notice whose clicked button and check box become
 * the answer, and a download progress window made at the first call and afterwards only hidden.
 */
#include "online/ui/updatefrontend.h"

#include "online/ui/progresswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

UpdateFrontend::UpdateFrontend() = default;

UpdateFrontend::~UpdateFrontend() = default;

HttpUpdateChecker::Frontend::NoticeAnswer UpdateFrontend::askNewVersion(const QString& title,
                                                                        const QString& text,
                                                                        const QString& checkBoxText,
                                                                        bool offerInstall)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, nullptr);
    box.setTextFormat(Qt::RichText);
    if (offerInstall) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    auto* checkBox = new QCheckBox(checkBoxText, &box);
    box.setCheckBox(checkBox);
    box.exec();

    // A box closed without any button (rejected from outside) leaves the
    // answer undecided.
    NoticeAnswer answer;
    if (QAbstractButton* clicked = box.clickedButton()) {
        const QMessageBox::StandardButton button = box.standardButton(clicked);
        // Only the Yes button gives Yes; No, and Ok where no install is offered, both count as No.
        answer.answer = button == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    // The check box is read whether or not a button was clicked.
    answer.checkBoxTicked = checkBox->isChecked();
    return answer;
}

void UpdateFrontend::showProgress(qint64 value, qint64 maximum)
{
    if (!m_progressWindow)
        m_progressWindow = std::make_unique<ProgressWindow>();
    // The maximum is set before the value, so the value is scaled by this maximum's divisor; a
    // maximum below 1 keeps the bar busy.
    m_progressWindow->setMaximum(maximum);
    m_progressWindow->setValue(value);
    m_progressWindow->show();
}

void UpdateFrontend::hideProgress()
{
    // Hidden rather than destroyed, so a later download reuses the same window.
    if (m_progressWindow)
        m_progressWindow->hide();
}

void UpdateFrontend::closeAllWindows()
{
    QApplication::closeAllWindows();
}
