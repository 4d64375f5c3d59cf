/*
 * The public ask and inform calls clamp their arguments and pass them to protected show hooks,
 * which a subclass replaces. The built-in LogPrompt answers its hooks by logging and returning the
 * default. install swaps the process-wide prompt atomically, and current falls back to LogPrompt
 * while none is installed. SpeakingFor sets the single speaker slot for its lifetime and restores
 * the former one, so nested scopes unwind in order.
 */
#include "db/userprompt.h"

#include <QDebug>
#include <atomic>

namespace {

// The prompt of a program without a user interface (and of the time before
// one is installed): the text goes to the log, questions get their default.
class LogPrompt : public UserPrompt
{
protected:
    void showNotice(Level level, const QString& title, const QString& text,
                    Qt::TextFormat) override
    {
        // The level is logged as its number.
        qDebug().noquote() << "UserPrompt" << int(level) << title << ':' << text;
    }

    Answer showYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                     Qt::TextFormat) override
    {
        qDebug().noquote() << "UserPrompt question" << title << ':' << text << "-> default"
                           << (defaultAnswer == Answer::Yes ? "Yes" : "No");
        // askYesNo turns the default into true only for Answer::Yes.
        return defaultAnswer;
    }

    int showChoice(const QString& title, const QString& text, const QStringList& buttons,
                   int defaultIndex, Qt::TextFormat, int) override
    {
        qDebug().noquote() << "UserPrompt choice" << title << ':' << text << buttons
                           << "-> default" << defaultIndex;
        // defaultIndex may be -1 here, and askChoice then returns the cancel index.
        return defaultIndex;
    }
};

std::atomic<UserPrompt*> g_installed { nullptr };

} // namespace

void UserPrompt::inform(Level level, const QString& title, const QString& text,
                        Qt::TextFormat format)
{
    showNotice(level, title, text, format);
}

bool UserPrompt::askYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                          Qt::TextFormat format)
{
    return showYesNo(title, text, defaultAnswer, format) == Answer::Yes;
}

bool UserPrompt::askReplaceFile(const QString& title, const QString& fileName)
{
    // No is the default, so LogPrompt never agrees to replace a file.
    return askYesNo(title, replaceFileQuestion(fileName), Answer::No, Qt::PlainText);
}

QString UserPrompt::replaceFileQuestion(const QString& fileName) const
{
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName);
}

int UserPrompt::askChoice(const QString& title, const QString& text, const QStringList& buttons,
                          int defaultIndex, Qt::TextFormat format, int cancelIndex)
{
    // Indexes outside the buttons become -1, meaning none: defaultIndex 3 with two buttons becomes
    // -1.
    if (defaultIndex < -1 || defaultIndex >= buttons.size())
        defaultIndex = -1;
    if (cancelIndex < -1 || cancelIndex >= buttons.size())
        cancelIndex = -1;
    const int chosen = showChoice(title, text, buttons, defaultIndex, format, cancelIndex);
    // An answer outside the buttons, such as -1, falls back to cancelIndex, which may itself be
    // -1.
    return chosen >= 0 && chosen < buttons.size() ? chosen : cancelIndex;
}

int UserPrompt::askChoiceOrAbort(const QString& title, const QString& text,
                                 const QStringList& buttons, int abortIndex, Qt::TextFormat format)
{
    // Without a valid abort index, the question becomes a plain choice with no default button.
    if (abortIndex < 0 || abortIndex >= buttons.size())
        return askChoice(title, text, buttons, -1, format);
    const int chosen = showChoiceOrAbort(title, text, buttons, abortIndex, format);
    // Any answer outside the buttons counts as the abort.
    return chosen >= 0 && chosen < buttons.size() ? chosen : abortIndex;
}

std::unique_ptr<UserPrompt::Progress> UserPrompt::beginProgress(const QString& title, const QString& text)
{
    return showProgress(title, text);
}

std::unique_ptr<UserPrompt::Progress> UserPrompt::showProgress(const QString& title, const QString& text)
{
    class GoesOn : public Progress
    {
    public:
        // The stub never reports a cancel, so the work always runs to its end.
        bool step(int, int) override { return true; }
    };
    qDebug().noquote() << "UserPrompt progress" << title << ':' << text;
    return std::make_unique<GoesOn>();
}

namespace {

// Asked only on the thread that shows windows.
QPointer<QObject>& speakerSlot()
{
    // A QPointer, so a deleted speaker reads as nullptr instead of dangling.
    static QPointer<QObject> speaker;
    return speaker;
}

} // namespace

UserPrompt::SpeakingFor::SpeakingFor(QObject* owner)
    : m_previous(speakerSlot())
{
    speakerSlot() = owner;
}

UserPrompt::SpeakingFor::~SpeakingFor()
{
    speakerSlot() = m_previous;
}

QObject* UserPrompt::speaker()
{
    return speakerSlot().data();
}

UserPrompt* UserPrompt::install(UserPrompt* prompt)
{
    // exchange hands back the prompt installed before; nothing here deletes either prompt.
    return g_installed.exchange(prompt);
}

UserPrompt* UserPrompt::current()
{
    // Built on the first call to current and kept for the rest of the run.
    static LogPrompt logPrompt;
    UserPrompt* installed = g_installed.load();
    return installed ? installed : &logPrompt;
}
