#pragma once
// The panel of one match day inside the competition editor: a header with a
// show/hide switch, the freeze button, the day's name and a summary, and one
// match-group panel per group side by side. It keeps its own copy of the
// day (name and frozen flag); the groups as edited live in the group panels.
//
// Freezing protects a finished day: after the user confirmed it against the
// day's ranking, the day is marked frozen, the competition is stored and the
// group panels stop taking results. A store that fails leaves the day open.

#include "competition/teskmatchday.h"
#include "competition/teskrankinglist.h"

#include <QList>
#include <QWidget>

class DetailToggleButton;
class QLabel;
class QLineEdit;
class QToolButton;
class TeskCompetition;
class TeskMatchGroupEdit;

class TeskMatchDayEdit : public QWidget
{
    Q_OBJECT

public:
    // A tournament shows its groups without the day's header.
    enum { TournamentType = 2 };

    TeskMatchDayEdit(QWidget* parent, const TeskMatchDay& day, int type, int state);
    ~TeskMatchDayEdit() override;

    // The day as edited: name and frozen flag of this panel, the groups of
    // the group panels in order.
    TeskMatchDay matchDay() const;
    // Adds the edited day's ranking into out.
    void ranking(TeskRankingList& out) const;
    // Offers an updated day to the group panels; true when any took something.
    bool applyUpdate(const TeskMatchDay& update);
    // The competition the group panels resolve names and numbers against.
    void setCompetition(TeskCompetition* competition);
    bool isFrozen() const { return m_day.frozen; }

    // For the owner and tests.
    const QList<TeskMatchGroupEdit*>& groupEditors() const { return groupEdits; }
    QToolButton* freezeButton() const { return freezeToggle; }
    DetailToggleButton* detailsButton() const { return detailsToggle; }
    QLabel* summaryLabel() const { return infoLabel; }
    QLineEdit* nameField() const { return nameEdit; }
    QWidget* detailsWidget() const { return details; }

signals:
    void matchesChanged();
    void frozen();
    void newCompetitionRanking(const TeskRankingList& ranking);

public slots:
    void updateMatches();
    void toggleDetails();
    void updateAll();
    void freeze();
    void slotName(const QString& text);

private:
    void showUnfrozen();
    // The line of group, team and match counts.
    void refreshInfo();

    TeskMatchDay m_day;
    int type = 0;
    int state = 0;
    QLineEdit* nameEdit = nullptr;
    QLabel* infoLabel = nullptr;
    DetailToggleButton* detailsToggle = nullptr;
    QToolButton* freezeToggle = nullptr;
    QWidget* details = nullptr;
    // Owned by the Qt parent chain.
    QList<TeskMatchGroupEdit*> groupEdits;
};
