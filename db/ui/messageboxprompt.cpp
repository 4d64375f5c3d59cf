#include "db/ui/messageboxprompt.h"

#include "widgets/saferichtext.h"
#include "widgets/gemobasetext.h"
#include "widgets/workinputhold.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <limits>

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

namespace messageboxprompt {

// The dynamic property of a display window that names its director.
const char* const directorProperty = "boxesGoTo";

QWidget* directorOf(QWidget* window)
{
    if (!window)
        return nullptr;
    const QPointer<QWidget> director = window->property(directorProperty).value<QPointer<QWidget>>();
    return director && director->isVisible() ? director->window() : window;
}

} // namespace messageboxprompt

void MessageBoxPrompt::setBoxesGoTo(QWidget* display, QWidget* director)
{
    if (display)
        display->setProperty(messageboxprompt::directorProperty,
                             QVariant::fromValue(QPointer<QWidget>(director)));
}

QWidget* MessageBoxPrompt::boxParent()
{
    if (auto* part = qobject_cast<QWidget*>(UserPrompt::speaker())) {
        QWidget* window = part->window();
        if (window->isVisible()) {
            m_lastParent = window;
            return window;
        }
    }
    QWidget* active = messageboxprompt::directorOf(QApplication::activeWindow());
    if (active && active->isVisible()) {
        m_lastParent = active;
        return active;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible())
        return modal;
    // Just after an earlier box closed, the window under it is not active
    // again yet; a box over no window may lie under that window, out of
    // the user's reach.
    if (m_lastParent && m_lastParent->isVisible())
        return m_lastParent;
    return nullptr;
}

void MessageBoxPrompt::showNotice(Level level, const QString& title, const QString& text,
                                  Qt::TextFormat format)
{
    if (!canShowBoxes()) {
        qDebug() << text;
        return;
    }
    QMessageBox box(iconOf(level), title, SafeRichText::forDisplay(text, format), QMessageBox::Ok,
                    boxParent(),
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
                    boxParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(format);
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

int MessageBoxPrompt::showChoice(const QString& title, const QString& text,
                                 const QStringList& buttons, int defaultIndex,
                                 Qt::TextFormat format, int cancelIndex)
{
    if (!canShowBoxes()) {
        qDebug() << title << text << buttons;
        return defaultIndex;
    }
    QMessageBox box(QMessageBox::Question, title, SafeRichText::forDisplay(text, format),
                    QMessageBox::NoButton,
                    boxParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(format);
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons.at(i), i == cancelIndex ? QMessageBox::RejectRole
                                                               : QMessageBox::ActionRole);
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(added.at(defaultIndex)));
    // Escape, and closing the box, answer with the question's Cancel.
    if (cancelIndex >= 0 && cancelIndex < added.size())
        box.setEscapeButton(added.at(cancelIndex));
    box.exec();
    const int chosen = added.indexOf(box.clickedButton());
    return chosen >= 0 ? chosen : cancelIndex;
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
                    boxParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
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

// A window that would show for less than this before the work ends only
// flashes: while the bar says so, the window waits, for no longer than
// the second figure (a bar that says so for long is not believed).
constexpr qint64 shortestShownMs = 100;
constexpr qint64 longestHeldBackMs = 250;

// While the window is held back, how often it asks again whether to show.
constexpr int heldBackPollMs = 20;

// The window of one piece of work. Its steps come from the work itself, on
// the thread that shows windows: the user's events (Cancel among them) are
// handled there, a few times a second at most. The window shows from a
// timer started with the work, not from a step: a work whose first steps
// come late or seldom still shows its window at the delay.
//
// From the work's beginning to its end the user's input reaches only this
// window and what opens during the work (WorkInputHold), also before the
// window shows; a close request to another window is the work's Cancel.
// The window itself is not modal: a modal one would have the toolkit drop
// the close requests of the windows under it unseen.
class ProgressWindow : public UserPrompt::Progress
{
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& text, int delay)
        : m_dialog(new QProgressDialog(parent))
        , m_delay(delay)
    {
        m_hold.setOwnWindow(m_dialog);
        m_hold.setCancel([this] {
            if (m_dialog)
                m_dialog->cancel();
        });
        m_showTimer.setSingleShot(true);
        QObject::connect(&m_showTimer, &QTimer::timeout, [this] { showWhenDue(); });
        // The toolkit's own Cancel button, in the user's language.
        m_dialog->setLabelText(text);
        m_dialog->setRange(0, 1000);
        m_dialog->setWindowTitle(title);
        m_dialog->setWindowModality(Qt::NonModal);
        // Escape only hides a dialog; here it is the work's Cancel.
        QObject::connect(m_dialog.data(), &QDialog::rejected, m_dialog.data(), &QProgressDialog::cancel);
        // Return is no Cancel: the dialog would make its only button, the
        // Cancel, the default one, and a Return meant for a window before
        // it would stop the work.
        for (QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        // Shown by step, never by the toolkit's timer, which shows it at
        // the delay even when the work ends a moment later.
        m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
        m_since.start();
        m_showTimer.start(delay);
    }

    // The window it stands over may have gone with its window meanwhile.
    ~ProgressWindow() override { delete m_dialog.data(); }

    bool step(int done, int total) override
    {
        // The window it stood over went, and the window with it: the work
        // goes on unshown.
        if (!m_dialog)
            return true;
        // A cancelled window stays closed: a new value would show it again.
        if (m_dialog->wasCanceled())
            return false;
        if (total > 0) {
            if (m_dialog->maximum() == 0)
                m_dialog->setRange(0, 1000);
            const int value = int(qBound<qint64>(0, qint64(done) * 1000 / total, 999));
            if (value != m_dialog->value())
                m_dialog->setValue(value);
        } else if (m_dialog->maximum() != 0) {
            // A wait of unknown length: a busy bar, not one that stays at 0 %.
            m_dialog->setRange(0, 0);
        }
        if (!m_events.isValid() || m_events.elapsed() >= 40) {
            m_events.start();
            QCoreApplication::processEvents();
        }
        return !m_dialog || !m_dialog->wasCanceled();
    }

private:
    void showWhenDue()
    {
        if (!m_dialog || m_dialog->wasCanceled() || m_dialog->isVisible())
            return;
        if (due())
            m_dialog->show();
        else
            m_showTimer.start(heldBackPollMs);
    }

    // Whether the window shows now: once the work ran for the delay,
    // unless its bar says that it ends within moments.
    bool due() const
    {
        const qint64 elapsed = m_since.elapsed();
        const qint64 value = m_dialog->value();
        if (elapsed < m_delay)
            return false;
        if (value <= 0 || elapsed >= m_delay + longestHeldBackMs)
            return true;
        return elapsed * (1000 - value) / value >= shortestShownMs;
    }

    // Placed over the active window, which owns it as well.
    QPointer<QProgressDialog> m_dialog;
    WorkInputHold m_hold;
    const int m_delay;
    QElapsedTimer m_since;
    QElapsedTimer m_events;
    QTimer m_showTimer;
};

} // namespace messageboxprompt

std::unique_ptr<UserPrompt::Progress> MessageBoxPrompt::showProgress(const QString& title,
                                                                     const QString& text)
{
    // Windows only on the thread that shows them.
    if (!canShowBoxes() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return UserPrompt::showProgress(title, text);
    return std::make_unique<messageboxprompt::ProgressWindow>(boxParent(), title, text, m_progressDelay);
}
