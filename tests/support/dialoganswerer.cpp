#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace testsupport {

DialogAnswerer::DialogAnswerer()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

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

void DialogAnswerer::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    // Each box is recorded once, even when a later box reuses its address.
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (m_lastSeen != w) {
            m_seen << box->windowTitle() + QLatin1Char('|') + box->text();
            m_lastSeen = w;
        }
    }
    if (m_handlers.isEmpty())
        return;
    Handler handler = m_handlers.takeFirst();
    m_lastSeen = nullptr;
    handler(w);
}

} // namespace testsupport
