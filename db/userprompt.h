#pragma once
// How data, storage, import and online code speak to the user: a notice or
// a question, never a widget. The program installs a prompt that shows
// message boxes; tests install one that records and answers from a script.
// Without an installed prompt the text goes to the debug log and every
// question gets its default answer, so nothing ever blocks.
//
// Never ask while a transaction is open: the question would hold the
// write lock for as long as the user thinks. Collect, commit or roll back,
// then ask (GemoDB::notify runs a notice after the outermost commit).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>

class UserPrompt
{
public:
    // The same numbers as the message box icons, so that callers of
    // showMessage() that pass an icon keep working.
    enum Level { Information = 1, Warning = 2, Critical = 3 };
    enum class Answer { No, Yes };

    UserPrompt() = default;
    virtual ~UserPrompt() = default;
    UserPrompt(const UserPrompt&) = delete;
    UserPrompt& operator=(const UserPrompt&) = delete;

    // A notice with an OK button.
    void inform(Level level, const QString& title, const QString& text,
                Qt::TextFormat format = Qt::AutoText);
    // A question with Yes and No; true on Yes.
    bool askYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                  Qt::TextFormat format = Qt::AutoText);
    // A question with one button per label; the index of the chosen one, or
    // -1 when the question was closed without a choice. The label at
    // cancelIndex, where there is one, is the question's Cancel: Escape and
    // closing the question choose it.
    int askChoice(const QString& title, const QString& text, const QStringList& buttons,
                  int defaultIndex, Qt::TextFormat format = Qt::AutoText, int cancelIndex = -1);
    // The same with the label at abortIndex shown as the platform's standard
    // Abort button, the default; closing the question also aborts. The index
    // of the chosen label, abortIndex for Abort.
    int askChoiceOrAbort(const QString& title, const QString& text, const QStringList& buttons,
                         int abortIndex, Qt::TextFormat format = Qt::AutoText);

    // Whether to replace the existing file fileName (a name without folder);
    // No is the default. The wording is the prompt's: the program's prompt
    // uses its standard question in the user's language.
    bool askReplaceFile(const QString& title, const QString& fileName);

    // The progress of work the user waits on, with a way to stop it. The
    // prompt decides whether and when it shows (the program's after about
    // half a second); it ends with the object. Without a user interface
    // the work is never stopped.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        // done of total is done; false once the user asked to stop. Called
        // often (every few hundredths of a second) while the work runs. A
        // total of 0 says that the length is unknown: a busy bar.
        virtual bool step(int done, int total) = 0;
    };
    std::unique_ptr<Progress> beginProgress(const QString& title, const QString& text);

    // While it lives, the notices, questions and progress asked for speak
    // for the window of owner (an object of that window, the window
    // itself or a part of it), whichever window happens to be active then:
    // a wait that closed may leave another window active. Scopes nest.
    class SpeakingFor
    {
    public:
        explicit SpeakingFor(QObject* owner);
        ~SpeakingFor();
        SpeakingFor(const SpeakingFor&) = delete;
        SpeakingFor& operator=(const SpeakingFor&) = delete;

    private:
        QPointer<QObject> m_previous;
    };
    // The object whose window the prompt speaks for now; null when none is
    // named (or it is gone).
    static QObject* speaker();

    // Makes prompt the process-wide one (nullptr: back to the debug log) and
    // returns the one installed before. The prompt is not owned.
    static UserPrompt* install(UserPrompt* prompt);
    // The installed prompt, or the one that writes to the debug log.
    static UserPrompt* current();

protected:
    virtual void showNotice(Level level, const QString& title, const QString& text,
                            Qt::TextFormat format) = 0;
    virtual Answer showYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                             Qt::TextFormat format) = 0;
    // cancelIndex is -1 or a valid index.
    virtual int showChoice(const QString& title, const QString& text, const QStringList& buttons,
                           int defaultIndex, Qt::TextFormat format, int cancelIndex) = 0;
    // Prompts without a window of progress go on to the end (the log notes
    // the beginning).
    virtual std::unique_ptr<Progress> showProgress(const QString& title, const QString& text);
    // Prompts without a standard wording ask the untranslated question.
    virtual QString replaceFileQuestion(const QString& fileName) const;
    // Prompts without standard buttons offer the abort label like any other.
    virtual int showChoiceOrAbort(const QString& title, const QString& text,
                                  const QStringList& buttons, int abortIndex,
                                  Qt::TextFormat format)
    {
        return showChoice(title, text, buttons, abortIndex, format, abortIndex);
    }
};
