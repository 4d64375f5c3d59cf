#pragma once
// Condition and cards of one team of a match: two exclusive condition
// toggles, three buttons that add a yellow, yellow-red or red card, and the
// list of the team's cards. What is shown reaches a match through writeTo.

#include "competition/teskmatch.h"

#include <QWidget>

class QAbstractButton;
class QToolButton;
class QVBoxLayout;
class TeskCardInput;

class TeskMatchConditionEdit : public QWidget
{
    Q_OBJECT
public:
    TeskMatchConditionEdit(QWidget* parent, const TeskMatch& match, bool firstTeam);

    void setMatch(const TeskMatch& match);
    // Stores this team's condition and cards into match.
    void writeTo(TeskMatch& match) const;
    // The card inputs in card order.
    QList<TeskCardInput*> cards() const;

    TeskMatch match;
    bool firstTeam = true;
    QVBoxLayout* cardLayout = nullptr;
    QToolButton* conditionButton1 = nullptr;
    QToolButton* conditionButton2 = nullptr;

signals:
    void changed();

public slots:
    TeskCardInput* addCard();
    void removeCard();
    void toggled();

private:
    TeskCardInput* addCardOfType(int type);
    QToolButton* makeConditionButton(int code);
    QToolButton* makeCardButton(int code);
    QStringList persons() const;
};
