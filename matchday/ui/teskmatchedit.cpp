/*
 * Lays out the match result dialog and moves values between its fields and the working copy held
 * by TeskMatchEditBase. Team names and two condition panels, one per team, sit in a three-column
 * grid. The four stage fields follow in the order of the stages array, which also drives how they
 * are filled. Stage fields write into the working copy on every user edit, while the condition
 * panels are read only by writeConditions, which save and confirmClose run before handing over to
 * the base class.
 */
#include "matchday/ui/teskmatchedit.h"

#include "widgets/retexter.h"

#include "matchday/ui/teskmatchconditionedit.h"
#include "widgets/saferichtextfilter.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace teskmatchedit {

// Grid columns of the team row.
enum Column { Team1Column = 0, SeparatorColumn = 1, Team2Column = 2 };

// The result stages in the order their rows appear and are filled; stageEdit maps each stage to
// its field.
const TeskMatch::resultType stages[] = {TeskMatch::HalfTime, TeskMatch::EndRegular,
                                        TeskMatch::OverTime, TeskMatch::Penalty};

} // namespace teskmatchedit

TeskMatchEdit::TeskMatchEdit(QWidget* parent, const TeskMatch& m)
    : TeskMatchEditBase(parent, m)
{
    setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(teskmatchedit::Team1Column, 10);
    grid->setColumnMinimumWidth(teskmatchedit::SeparatorColumn, 50);
    grid->setColumnStretch(teskmatchedit::Team2Column, 10);
    team1Label = new QLabel(this);
    team1Label->setTextFormat(Qt::AutoText);
    team2Label = new QLabel(this);
    team2Label->setTextFormat(Qt::AutoText);
    grid->addWidget(team1Label, 0, teskmatchedit::Team1Column, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral(":"), this), 0, teskmatchedit::SeparatorColumn,
                    Qt::AlignCenter);
    grid->addWidget(team2Label, 0, teskmatchedit::Team2Column, Qt::AlignCenter);
    // Both panels start from the working copy; true marks the first team's panel.
    conditionEdit1 = new TeskMatchConditionEdit(this, match, true);
    conditionEdit2 = new TeskMatchConditionEdit(this, match, false);
    grid->addWidget(conditionEdit1, 1, teskmatchedit::Team1Column);
    grid->addWidget(conditionEdit2, 1, teskmatchedit::Team2Column);
    layout->addLayout(grid);
    layout->addSpacing(20);

    auto* resultRow = new QHBoxLayout;
    resultRow->addStretch(10);
    auto* form = new QFormLayout;
    // Each field gets about 10/7 of the width of "88 : 88" in the dialog's font, in whole pixels:
    // a text 42 pixels wide gives 42*10/7 = 60.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("88 : 88")) * 10 / 7;
    halfTimeEdit = new QLineEdit(this);
    endRegularEdit = new QLineEdit(this);
    overTimeEdit = new QLineEdit(this);
    penaltyEdit = new QLineEdit(this);
    // Each row's label is built through Retexter from the stage's name, so the label text comes
    // from TeskMatch::resultTypeName.
    for (TeskMatch::resultType stage : teskmatchedit::stages) {
        QLineEdit* edit = stageEdit(stage);
        edit->setFixedWidth(width);
        form->addRow(Retexter::label(this, [stage] {
            return TeskMatch::resultTypeName(stage) + QStringLiteral(":");
        }),
                     edit);
    }
    resultRow->addLayout(form);
    resultRow->addStretch(10);
    layout->addLayout(resultRow);
    layout->addSpacing(20);
    layout->addWidget(buttonRow());

    connect(halfTimeEdit, &QLineEdit::textEdited, this, &TeskMatchEdit::halfTimeEntered);
    connect(endRegularEdit, &QLineEdit::textEdited, this, &TeskMatchEdit::endRegularEntered);
    connect(overTimeEdit, &QLineEdit::textEdited, this, &TeskMatchEdit::overTimeEntered);
    connect(penaltyEdit, &QLineEdit::textEdited, this, &TeskMatchEdit::penaltyEntered);

    // Called last because it fills the labels, condition panels and stage fields, which must all
    // exist by then.
    TeskMatchEdit::setMatch(m);
    // The title is read from the working copy, so after stepping it names the match now loaded.
    Retexter::add(this, [this] { setWindowTitle(tr("Ergebnis Spiel: ") + QString::number(match.m_number)); });
}

// Returns null for any stage other than the four; the callers here pass only entries of stages.
QLineEdit* TeskMatchEdit::stageEdit(TeskMatch::resultType stage) const
{
    switch (stage) {
    case TeskMatch::HalfTime:
        return halfTimeEdit;
    case TeskMatch::EndRegular:
        return endRegularEdit;
    case TeskMatch::OverTime:
        return overTimeEdit;
    case TeskMatch::Penalty:
        return penaltyEdit;
    default:
        return nullptr;
    }
}

void TeskMatchEdit::setMatch(const TeskMatch& m)
{
    // The base resets both copies first, so the widgets below are filled from a match with nothing
    // unsaved.
    TeskMatchEditBase::setMatch(m);
    setWindowTitle(tr("Ergebnis Spiel: ") + QString::number(m.m_number));
    // The next match of the group arrives while the editor is shown.
    SafeRichTextFilter::setLabelText(team1Label,
                                     QStringLiteral("<b>") + match.teamName1().toHtmlEscaped());
    SafeRichTextFilter::setLabelText(team2Label,
                                     QStringLiteral("<b>") + match.teamName2().toHtmlEscaped());
    // Both condition panels get the new match too; otherwise their cards would belong to the
    // previous one.
    conditionEdit1->setMatch(m);
    conditionEdit2->setMatch(m);
    // setText does not fire textEdited, so loading changes nothing.
    for (TeskMatch::resultType stage : teskmatchedit::stages)
        stageEdit(stage)->setText(match.resultText(stage));
}

void TeskMatchEdit::writeConditions()
{
    conditionEdit1->writeTo(match);
    conditionEdit2->writeTo(match);
}

void TeskMatchEdit::save()
{
    // Conditions go into the working copy before the base emits it, so the handed-over result
    // includes the cards.
    writeConditions();
    TeskMatchEditBase::save();
}

bool TeskMatchEdit::confirmClose()
{
    // Written first so that the comparison with the saved state sees changed conditions and cards,
    // not only stage edits.
    writeConditions();
    return TeskMatchEditBase::confirmClose();
}

void TeskMatchEdit::halfTimeEntered(const QString& text)
{
    // Each edit passes the field's whole current text; TeskMatch::setResult decides what becomes
    // of incomplete text.
    match.setResult(text, TeskMatch::HalfTime);
}

void TeskMatchEdit::endRegularEntered(const QString& text)
{
    match.setResult(text, TeskMatch::EndRegular);
}

void TeskMatchEdit::overTimeEntered(const QString& text)
{
    match.setResult(text, TeskMatch::OverTime);
}

void TeskMatchEdit::penaltyEntered(const QString& text)
{
    match.setResult(text, TeskMatch::Penalty);
}
