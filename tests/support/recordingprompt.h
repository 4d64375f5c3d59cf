#pragma once
// The prompt of model-level tests: records every notice and question as
// "title|text" and answers questions from a queue the test fills. A
// question with no answer queued, or with an answer of the other kind,
// fails the running test function and gets the default.
//
// It installs itself for its lifetime and puts the prompt before it back.
// Each prompt also fails the running test while any database of the
// process has a transaction open: nobody may be asked while the write lock
// is held.

#include "db/gemodb.h"
#include "db/userprompt.h"

#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>

namespace testsupport {

class RecordingPrompt : public UserPrompt
{
public:
    RecordingPrompt() : m_previous(UserPrompt::install(this)) {}
    ~RecordingPrompt() override { UserPrompt::install(m_previous); }

    void answerYes() { m_answers.append({ Scripted::YesNo, 1 }); }
    void answerNo() { m_answers.append({ Scripted::YesNo, 0 }); }
    void answerChoice(int index) { m_answers.append({ Scripted::Choice, index }); }

    // Called with each notice as it comes, for tests that look at more than
    // "title|text".
    using NoticeObserver = std::function<void(Level, const QString& title, const QString& text)>;
    void onNotice(NoticeObserver observer) { m_noticeObserver = std::move(observer); }

    // "title|text" of each progress begun (not among seen()), in order.
    const QStringList& progressSeen() const { return m_progress; }
    // The steps all progresses reported, and whether each one's done grew
    // steadily and stayed within its total.
    int progressSteps() const { return m_steps; }
    bool progressInOrder() const { return m_progressInOrder; }
    // Whether each progress's share done (done of total) never fell.
    bool progressNeverBack() const { return m_progressNeverBack; }
    // The progress asks to stop at its step-th step (from 1) and after.
    void cancelProgressAtStep(int step) { m_cancelAtStep = step; }
    // The progress asks to stop at the first step for which stop(done,
    // total) is true, and after.
    void cancelProgressWhen(std::function<bool(int done, int total)> stop) { m_cancelWhen = std::move(stop); }
    // Called at each step of a progress, before its answer.
    void onProgressStep(std::function<void()> observer) { m_stepObserver = std::move(observer); }

    // "title|text" of each notice and question, in order.
    const QStringList& seen() const { return m_seen; }
    QString lastText() const { return m_seen.isEmpty() ? QString() : m_seen.last(); }
    // The level of each notice (questions are not listed).
    const QList<Level>& levels() const { return m_levels; }
    // The Cancel (the answer of Escape) of each choice asked, -1 for none.
    const QList<int>& cancelIndices() const { return m_cancelIndices; }
    // Scripted answers not used yet.
    int pending() const { return m_answers.size(); }
    void clearSeen()
    {
        m_seen.clear();
        m_levels.clear();
    }

protected:
    void showNotice(Level level, const QString& title, const QString& text,
                    Qt::TextFormat) override
    {
        record(title, text);
        m_levels.append(level);
        if (m_noticeObserver)
            m_noticeObserver(level, title, text);
    }

    Answer showYesNo(const QString& title, const QString& text, Answer defaultAnswer,
                     Qt::TextFormat) override
    {
        record(title, text);
        int value = defaultAnswer == Answer::Yes ? 1 : 0;
        take(Scripted::YesNo, title, text, &value);
        return value != 0 ? Answer::Yes : Answer::No;
    }

    int showChoice(const QString& title, const QString& text, const QStringList&,
                   int defaultIndex, Qt::TextFormat, int cancelIndex) override
    {
        record(title, text);
        m_cancelIndices.append(cancelIndex);
        int value = defaultIndex;
        take(Scripted::Choice, title, text, &value);
        return value;
    }

    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override
    {
        m_progress.append(title + QLatin1Char('|') + text);
        class Recorded : public Progress
        {
        public:
            explicit Recorded(RecordingPrompt& prompt)
                : m_prompt(prompt)
            {
            }
            bool step(int done, int total) override
            {
                if (done < m_lastDone || done > total || total <= 0)
                    m_prompt.m_progressInOrder = false;
                if (m_lastTotal > 0 && total > 0 && qint64(done) * m_lastTotal < qint64(m_lastDone) * total)
                    m_prompt.m_progressNeverBack = false;
                m_lastDone = done;
                m_lastTotal = total;
                ++m_prompt.m_steps;
                if (m_prompt.m_stepObserver)
                    m_prompt.m_stepObserver();
                if (m_prompt.m_cancelWhen && !m_prompt.m_cancelled)
                    m_prompt.m_cancelled = m_prompt.m_cancelWhen(done, total);
                return !m_prompt.m_cancelled
                    && (m_prompt.m_cancelAtStep <= 0 || m_prompt.m_steps < m_prompt.m_cancelAtStep);
            }

        private:
            RecordingPrompt& m_prompt;
            int m_lastDone = 0;
            int m_lastTotal = 0;
        };
        return std::make_unique<Recorded>(*this);
    }

private:
    struct Scripted
    {
        enum Kind { YesNo, Choice } kind;
        int value;
    };

    void record(const QString& title, const QString& text)
    {
        m_seen.append(title + QLatin1Char('|') + text);
        const QStringList locked = GemoDB::filesInTransaction();
        if (!locked.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("asked inside a transaction on %1: %2")
                                        .arg(locked.join(QStringLiteral(", ")), m_seen.last())),
                         __FILE__, __LINE__);
    }

    void take(Scripted::Kind kind, const QString& title, const QString& text, int* value)
    {
        if (m_answers.isEmpty() || m_answers.first().kind != kind) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + title
                                    + QLatin1Char('|') + text),
                         __FILE__, __LINE__);
            return;
        }
        *value = m_answers.takeFirst().value;
    }

    UserPrompt* m_previous;
    QList<Scripted> m_answers;
    QStringList m_seen;
    QList<Level> m_levels;
    QList<int> m_cancelIndices;
    NoticeObserver m_noticeObserver;
    QStringList m_progress;
    int m_steps = 0;
    bool m_progressInOrder = true;
    bool m_progressNeverBack = true;
    int m_cancelAtStep = 0;
    std::function<void()> m_stepObserver;
    std::function<bool(int, int)> m_cancelWhen;
    bool m_cancelled = false;
};

} // namespace testsupport
