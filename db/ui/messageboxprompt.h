#pragma once
// The program's prompt: each notice and question becomes a modal message
// box over the active window. Without a screen (no widget application, or
// none on the platform) it falls back to the debug log and the defaults.
// A text whose markup would load a file is shown as its words only.

#include "db/userprompt.h"

class MessageBoxPrompt : public UserPrompt
{
protected:
    void showNotice(Level level, const QString& title, const QString& text,
                    Qt::TextFormat format) override;
    Answer showYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                     Qt::TextFormat format) override;
    int showChoice(const QString& title, const QString& text, const QStringList& buttons,
                   int defaultIndex, Qt::TextFormat format) override;
    int showChoiceOrAbort(const QString& title, const QString& text, const QStringList& buttons,
                          int abortIndex, Qt::TextFormat format) override;
    // The standard question in the user's language (GemoBaseText).
    QString replaceFileQuestion(const QString& fileName) const override;
};
