#include "durabilitywriter.h"

#include "durabilityplan.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchgroup.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"

#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

DurabilityWriter::DurabilityWriter(TeskCompetition* competition, TeskMatchGroupEdit* panel,
                                   bool wholeCompetition, int reportChannel)
    : competition(competition), panel(panel), wholeCompetition(wholeCompetition),
      reportChannel(reportChannel)
{
    // Back to back: the kill should find the file in the middle of a write.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, &DurabilityWriter::writeNext);
    if (!wholeCompetition)
        connect(panel, &TeskMatchGroupEdit::forwardResult, this, &DurabilityWriter::stored);
}

void DurabilityWriter::start()
{
    timer.start();
}

void DurabilityWriter::writeNext()
{
    // A message box of a failed store runs its own event loop; the test
    // must hear of it instead of waiting for a report that never comes.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        fail(box ? box->text() : modal->windowTitle());
    }
    if (writing)
        return;
    writing = true;
    const int row = step % durability::matchCount;
    if (wholeCompetition)
        saveTypedResult(row);
    else
        storeFromEditor(row);
    ++step;
    writing = false;
}

void DurabilityWriter::storeFromEditor(int row)
{
    panel->requestEditor(row);
    TeskMatchEditBase* editor = panel->openEditor();
    if (!editor)
        fail(QStringLiteral("no editor for row %1").arg(row));
    if (editor->match.m_number != durability::matchNumberOfStep(step))
        fail(QStringLiteral("match %1 is not in row %2").arg(durability::matchNumberOfStep(step)).arg(row));
    editor->match.setResult(durability::resultOfStep(step), TeskMatch::EndRegular);
    // The panel stores the match and passes it on only when that worked.
    editor->save();
    editor->close();
}

void DurabilityWriter::saveTypedResult(int row)
{
    panel->resultInput(row, durability::resultOfStep(step));
    const TeskMatchGroup typed = panel->group();
    competition->m_matchDays[0].m_groups[0] = typed;
    if (!competition->save())
        fail(competition->lastError);
    stored(typed.m_matchList.value(row));
}

void DurabilityWriter::stored(const TeskMatch& match)
{
    report(QStringLiteral("%1 %2 %3:%4")
               .arg(durability::reportWord(wholeCompetition))
               .arg(match.m_number)
               .arg(match.goals1(TeskMatch::EndRegular, false))
               .arg(match.goals2(TeskMatch::EndRegular, false)));
}

void DurabilityWriter::report(const QString& line) const
{
    // Written straight to the descriptor: nothing waits in a buffer when
    // the kill comes, and a line this short arrives whole or not at all.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(reportChannel, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            std::_Exit(EXIT_FAILURE);
        done += written;
    }
}

void DurabilityWriter::fail(const QString& reason) const
{
    report(QStringLiteral("FAILED ") + QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    std::_Exit(EXIT_FAILURE);
}
