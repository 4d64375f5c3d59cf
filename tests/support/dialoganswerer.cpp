#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QtTest>
#include <algorithm>

namespace testsupport {

namespace {
const int pollIntervalMs = 10;
}

QString describeDialog(QWidget* dialog)
{
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        text = box->text();
    } else {
        QStringList labels;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                labels << label->text();
        text = labels.join(QLatin1Char(' '));
    }
    return dialog->windowTitle() + QLatin1Char('|') + text;
}

DialogAnswerer::DialogAnswerer()
{
    schedulePoll();
}

DialogAnswerer::~DialogAnswerer()
{
    for (const Handed& handed : m_handed)
        if (handed.dialog)
            handed.dialog->removeEventFilter(this);
}

void DialogAnswerer::answer(QMessageBox::StandardButton button)
{
    handleNext([button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->button(button))
            box->button(button)->click();
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    });
}

void DialogAnswerer::answerWithText(const QString& buttonText)
{
    handleNext([buttonText](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box) {
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == buttonText) {
                    b->click();
                    return;
                }
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    });
}

void DialogAnswerer::handleNext(Handler handler)
{
    m_handlers << handler;
}

void DialogAnswerer::handleNextProgress(Handler handler)
{
    m_progressHandlers << handler;
}

void DialogAnswerer::chooseFile(QWidget* fileDialog, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
    if (!dialog)
        return;
    dialog->setDirectory(QFileInfo(path).absolutePath());
    dialog->selectFile(path);
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    // Through the slot: the file dialog's own accept() is protected.
    QMetaObject::invokeMethod(dialog, "accept");
}

QString DialogAnswerer::lastText() const
{
    return m_seen.isEmpty() ? QString() : m_seen.last();
}

// Each poll is a timer of its own: a repeating timer does not fire again
// while its slot is still running, so a handler whose dialog opens the next
// dialog would leave that one unanswered for good.
void DialogAnswerer::schedulePoll()
{
    QTimer::singleShot(pollIntervalMs, this, &DialogAnswerer::poll);
}

void DialogAnswerer::poll()
{
    schedulePoll();
    // The program's progress window is not modal: the work holds the
    // user's input itself.
    if (!m_progressHandlers.isEmpty()) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(window) && window->isVisible()
                && !handedEntry(window)) {
                hand(window, m_progressHandlers.takeFirst());
                return;
            }
        }
    }
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    // A dialog given to its handler is the handler's until it is hidden.
    if (Handed* handed = handedEntry(w)) {
        if (handed->since.elapsed() > m_handlerGraceMs)
            closeUnanswered(w, "left open by its handler");
        return;
    }
    // A progress window runs inside its work, an upgrade's transaction
    // among them, and closes with it; whether it shows at all depends on the
    // machine's speed. An answer queued for a box is never its.
    if (qobject_cast<QProgressDialog*>(w)) {
        if (!m_progressHandlers.isEmpty())
            hand(w, m_progressHandlers.takeFirst());
        return;
    }
    if (qobject_cast<QMessageBox*>(w))
        m_seen << describeDialog(w);
    // Seen for the first time here; it runs inside whatever was open when it
    // was started.
    const QStringList locked = GemoDB::filesInTransaction();
    if (!locked.isEmpty()) {
        const QString description = describeDialog(w);
        m_insideTransaction << description;
        const QString message = QStringLiteral("Modal %1 shown inside a transaction on %2: %3")
                                    .arg(QString::fromLatin1(w->metaObject()->className()),
                                         locked.join(QStringLiteral(", ")), description);
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(message));
    }
    if (m_handlers.isEmpty()) {
        closeUnanswered(w, "shown with no answer queued");
        return;
    }
    hand(w, m_handlers.takeFirst());
}

void DialogAnswerer::hand(QWidget* dialog, Handler handler)
{
    Handed handed;
    handed.dialog = dialog;
    handed.since.start();
    m_handed.push_back(handed);
    dialog->installEventFilter(this);
    handler(dialog);
}

bool DialogAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        // Shown again later, it is a new dialog for the next handler.
        forget(watched);
    }
    return false;
}

void DialogAnswerer::forget(QObject* dialog)
{
    m_handed.erase(std::remove_if(m_handed.begin(), m_handed.end(),
                                  [dialog](const Handed& h) {
                                      return !h.dialog || h.dialog == dialog;
                                  }),
                   m_handed.end());
    dialog->removeEventFilter(this);
}

DialogAnswerer::Handed* DialogAnswerer::handedEntry(QWidget* dialog)
{
    for (Handed& handed : m_handed)
        if (handed.dialog == dialog)
            return &handed;
    return nullptr;
}

void DialogAnswerer::closeUnanswered(QWidget* dialog, const char* why)
{
    const QString description = describeDialog(dialog);
    m_unanswered << description;
    const QString message = QStringLiteral("Modal %1 %2, closed by the test: %3")
                                .arg(QString::fromLatin1(dialog->metaObject()->className()),
                                     QString::fromLatin1(why), description);
    // Reported before closing: closing may run code that opens the next
    // dialog, and this one is the cause.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
    forget(dialog);
    QPointer<QWidget> guard(dialog);
    if (auto* modal = qobject_cast<QDialog*>(dialog))
        modal->reject();
    else
        dialog->close();
    if (guard && guard->isVisible())
        guard->hide();
}

} // namespace testsupport
