#include "db/ui/messageboxprompt.h"

#include "widgets/saferichtext.h"
#include "widgets/gemobasetext.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

bool canShowBoxes()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance())
        && QGuiApplication::primaryScreen();
}

QMessageBox::Icon iconOf(UserPrompt::Level level)
{
    switch (level) {
    case UserPrompt::Warning: return QMessageBox::Warning;
    case UserPrompt::Critical: return QMessageBox::Critical;
    case UserPrompt::Information: break;
    }
    return QMessageBox::Information;
}

} // namespace

void MessageBoxPrompt::showNotice(Level level, const QString& title, const QString& text,
                                  Qt::TextFormat format)
{
    if (!canShowBoxes()) {
        qDebug() << text;
        return;
    }
    QMessageBox box(iconOf(level), title, SafeRichText::forDisplay(text, format), QMessageBox::Ok,
                    QApplication::activeWindow(),
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

UserPrompt::Answer MessageBoxPrompt::showYesNo(const QString& title, const QString& text,
                                               Answer defaultAnswer, Qt::TextFormat format)
{
    if (!canShowBoxes()) {
        qDebug() << title << text;
        return defaultAnswer;
    }
    QMessageBox box(QMessageBox::Question, title, SafeRichText::forDisplay(text, format),
                    QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(format);
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

int MessageBoxPrompt::showChoice(const QString& title, const QString& text,
                                 const QStringList& buttons, int defaultIndex,
                                 Qt::TextFormat format)
{
    if (!canShowBoxes()) {
        qDebug() << title << text << buttons;
        return defaultIndex;
    }
    QMessageBox box(QMessageBox::Question, title, SafeRichText::forDisplay(text, format),
                    QMessageBox::NoButton,
                    QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(format);
    QList<QAbstractButton*> added;
    for (const QString& label : buttons)
        added << box.addButton(label, QMessageBox::ActionRole);
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(added.at(defaultIndex)));
    box.exec();
    return added.indexOf(box.clickedButton());
}

int MessageBoxPrompt::showChoiceOrAbort(const QString& title, const QString& text,
                                        const QStringList& buttons, int abortIndex,
                                        Qt::TextFormat format)
{
    if (!canShowBoxes()) {
        qDebug() << title << text << buttons;
        return abortIndex;
    }
    QMessageBox box(QMessageBox::Question, title, SafeRichText::forDisplay(text, format),
                    QMessageBox::NoButton,
                    QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(format);
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        if (i == abortIndex) {
            QPushButton* abort = box.addButton(QMessageBox::Abort);
            box.setDefaultButton(abort);
            box.setEscapeButton(abort);
            added << abort;
        } else {
            added << box.addButton(buttons.at(i), QMessageBox::ActionRole);
        }
    }
    box.exec();
    const int chosen = added.indexOf(box.clickedButton());
    return chosen >= 0 ? chosen : abortIndex;
}

QString MessageBoxPrompt::replaceFileQuestion(const QString& fileName) const
{
    return GemoBaseText::text(GemoBaseText::ReplaceFileQuestion).arg(fileName);
}
