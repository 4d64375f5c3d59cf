#pragma once
// The dialog in which the result of one match is entered after the match:
// the goals of each result stage, each team's condition and cards. Every
// edit of a stage field goes into the working copy at once; conditions and
// cards are written into it before saving and before the unsaved-changes
// question.

#include "matchday/ui/teskmatcheditbase.h"

class QLabel;
class QLineEdit;
class TeskMatchConditionEdit;

class TeskMatchEdit : public TeskMatchEditBase
{
    Q_OBJECT
public:
    TeskMatchEdit(QWidget* parent, const TeskMatch& match);

    void setMatch(const TeskMatch& match) override;
    bool confirmClose() override;

    QLabel* team1Label = nullptr;
    QLabel* team2Label = nullptr;
    QLineEdit* halfTimeEdit = nullptr;
    QLineEdit* endRegularEdit = nullptr;
    QLineEdit* overTimeEdit = nullptr;
    QLineEdit* penaltyEdit = nullptr;
    TeskMatchConditionEdit* conditionEdit1 = nullptr;
    TeskMatchConditionEdit* conditionEdit2 = nullptr;

public slots:
    void save() override;
    void halfTimeEntered(const QString& text);
    void endRegularEntered(const QString& text);
    void overTimeEntered(const QString& text);
    void penaltyEntered(const QString& text);

private:
    QLineEdit* stageEdit(TeskMatch::resultType stage) const;
    void writeConditions();
};
