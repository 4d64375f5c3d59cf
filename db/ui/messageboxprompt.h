#pragma once
// The program's prompt: each notice and question becomes a modal message
// box over the active window. Without a screen (no widget application, or
// none on the platform) it falls back to the debug log and the defaults.
// A text whose markup would load a file is shown as its words only.

#include "db/userprompt.h"

#include <QPointer>

class QWidget;

class MessageBoxPrompt : public UserPrompt
{
public:
    // How long work runs before its progress window shows (ms).
    void setProgressDelay(int ms) { m_progressDelay = ms; }
    int progressDelay() const { return m_progressDelay; }
    // A window that only shows (a score board on the hall's screen, the
    // help) carries no box: a box while it is active goes over director,
    // the window the user works in, while that is shown.
    static void setBoxesGoTo(QWidget* display, QWidget* director);

protected:
    // A progress window with a Cancel button (Escape and its close cancel
    // as well; Return does nothing), shown once the work has run
    // for the delay, unless its bar says that it ends within moments (the
    // window would only flash); the user's events are handled at each
    // step. From the beginning to the end of the work only this window
    // and what opens during the work take the user's input; a close
    // request to another window is the work's Cancel.
    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override;
    void showNotice(Level level, const QString& title, const QString& text,
                    Qt::TextFormat format) override;
    Answer showYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                     Qt::TextFormat format) override;
    int showChoice(const QString& title, const QString& text, const QStringList& buttons,
                   int defaultIndex, Qt::TextFormat format, int cancelIndex) override;
    int showChoiceOrAbort(const QString& title, const QString& text, const QStringList& buttons,
                          int abortIndex, Qt::TextFormat format) override;
    // The standard question in the user's language (GemoBaseText).
    QString replaceFileQuestion(const QString& fileName) const override;

private:
    // The window a box goes over: the window the prompt speaks for, else
    // the active one, else the modal one, else the one the last box went
    // over while it is still shown; for a window that only shows, the
    // window of its director.
    QWidget* boxParent();

    int m_progressDelay = 500;
    QPointer<QWidget> m_lastParent;
};
