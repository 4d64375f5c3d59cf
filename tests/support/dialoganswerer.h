#pragma once
// Answers modal dialogs in headless tests. Production code shows its real
// message boxes and dialogs; a test queues one handler per expected dialog
// and the answerer, polling QApplication::activeModalWidget() from a timer,
// hands each modal dialog that appears to the next handler.
//
// A modal dialog that appears with no handler queued is a fault of the code
// or of the test: the answerer closes it and fails the running test function
// with the dialog's title and text, instead of leaving the test hanging until
// its time-out. The same holds for a dialog its handler left open.
//
// A progress window (QProgressDialog, as the program's progress prompt shows
// it) is none of these: it runs inside its work and closes with it, and it
// shows only when the work takes longer than its delay, which a slow or busy
// machine decides. It takes no handler queued for the other dialogs and
// fails nothing; only a handler queued for a progress window gets it.
//
// Every modal dialog also fails the test when it appears while any
// database of the process has a transaction open: nobody may be asked, and
// no editor may run, while the write lock is held.

#include "db/gemodb.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace testsupport {

class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    // A handler closes the dialog it is given (accept, reject, click...),
    // at once or later, e.g. from a timer of its own.
    using Handler = std::function<void(QWidget* dialog)>;

    DialogAnswerer();
    ~DialogAnswerer() override;

    // The next message box is answered with this button.
    void answer(QMessageBox::StandardButton button);
    // The next message box is answered with the button carrying this text.
    void answerWithText(const QString& buttonText);
    // The next modal dialog other than a progress window goes to the handler.
    void handleNext(Handler handler);
    // The next progress window goes to the handler, e.g. to cancel it; the
    // test makes sure that it shows.
    void handleNextProgress(Handler handler);

    // Gives a file dialog the path and accepts it. The name is typed into the
    // dialog's name field: selectFile() alone races with the dialog's
    // background loading of the folder and loses to a focused name field.
    static void chooseFile(QWidget* fileDialog, const QString& path);

    // Texts of the message boxes seen so far ("title|text").
    const QStringList& seen() const { return m_seen; }
    QString lastText() const;
    int pending() const { return m_handlers.size() + m_progressHandlers.size(); }
    // Drops the handlers a failed test left behind, so that they answer
    // nothing of the next test.
    void clearPending()
    {
        m_handlers.clear();
        m_progressHandlers.clear();
    }
    void clearSeen() { m_seen.clear(); }

    // Dialogs closed because nobody answered them ("title|text"); each
    // already failed the test function that was running.
    const QStringList& unanswered() const { return m_unanswered; }

    // "title|text" of the dialogs that appeared inside a transaction.
    const QStringList& insideTransaction() const { return m_insideTransaction; }

    // How long a dialog may stay open after it was handed to its handler.
    void setHandlerGrace(int ms) { m_handlerGraceMs = ms; }

private:
    struct Handed
    {
        QPointer<QWidget> dialog;
        QElapsedTimer since;
    };

    void schedulePoll();
    void poll();
    bool eventFilter(QObject* watched, QEvent* event) override;
    Handed* handedEntry(QWidget* dialog);
    void forget(QObject* dialog);
    void closeUnanswered(QWidget* dialog, const char* why);
    void hand(QWidget* dialog, Handler handler);

    QList<Handler> m_handlers;
    QList<Handler> m_progressHandlers;
    QStringList m_seen;
    QStringList m_unanswered;
    QStringList m_insideTransaction;
    std::vector<Handed> m_handed;
    int m_handlerGraceMs = 15000;
};

// "title|text" of a dialog: a message box's text, otherwise its labels.
QString describeDialog(QWidget* dialog);

} // namespace testsupport
