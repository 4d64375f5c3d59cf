#pragma once
// Answers modal dialogs in headless tests. Production code shows its real
// message boxes and dialogs; a test queues one handler per expected dialog
// and the answerer, polling QApplication::activeModalWidget() from a timer,
// hands each modal dialog that appears to the next handler.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testsupport {

class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    // A handler closes the dialog it is given (accept, reject, click...).
    using Handler = std::function<void(QWidget* dialog)>;

    DialogAnswerer();
    ~DialogAnswerer() override;

    // The next message box is answered with this button.
    void answer(QMessageBox::StandardButton button);
    // The next message box is answered with the button carrying this text.
    void answerWithText(const QString& buttonText);
    // Any next modal dialog goes to the handler.
    void handleNext(Handler handler);

    // Gives a file dialog the path and accepts it. The name is typed into the
    // dialog's name field: selectFile() alone races with the dialog's
    // background loading of the folder and loses to a focused name field.
    static void chooseFile(QWidget* fileDialog, const QString& path);

    // Texts of the message boxes seen so far ("title|text").
    const QStringList& seen() const { return m_seen; }
    QString lastText() const;
    int pending() const { return m_handlers.size(); }
    void clearSeen() { m_seen.clear(); }

private:
    void poll();

    QTimer m_timer;
    QList<Handler> m_handlers;
    QStringList m_seen;
    QPointer<QWidget> m_lastSeen;
};

} // namespace testsupport
