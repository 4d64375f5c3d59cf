#include "db/ui/messageboxprompt.h"

#include "widgets/saferichtext.h"
#include "widgets/gemobasetext.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>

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

namespace messageboxprompt {

// The window of one piece of work. Its steps come from the work itself, on
// the thread that shows windows: the user's events (Cancel among them) are
// handled there, a few times a second at most.
class ProgressWindow : public UserPrompt::Progress
{
public:
    ProgressWindow(const QString& title, const QString& text, int delay)
        : m_dialog(QApplication::activeWindow())
    {
        // The toolkit's own Cancel button, in the user's language.
        m_dialog.setLabelText(text);
        m_dialog.setRange(0, 1000);
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(delay);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    bool step(int done, int total) override
    {
        // A cancelled window stays closed: a new value would show it again.
        if (m_dialog.wasCanceled())
            return false;
        if (total > 0) {
            const int value = int(qBound<qint64>(0, qint64(done) * 1000 / total, 999));
            if (value != m_dialog.value())
                m_dialog.setValue(value);
        }
        if (!m_events.isValid() || m_events.elapsed() >= 40) {
            m_events.start();
            QCoreApplication::processEvents();
        }
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_events;
};

} // namespace messageboxprompt

std::unique_ptr<UserPrompt::Progress> MessageBoxPrompt::showProgress(const QString& title,
                                                                     const QString& text)
{
    // Windows only on the thread that shows them.
    if (!canShowBoxes() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return UserPrompt::showProgress(title, text);
    return std::make_unique<messageboxprompt::ProgressWindow>(title, text, m_progressDelay);
}
