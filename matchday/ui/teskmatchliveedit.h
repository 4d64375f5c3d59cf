#pragma once
// The dialog used while a match is played: both teams, the running score of
// the current period, the results of all periods, the play, injury and break
// clocks, conditions and cards, and up to two score boards for the hall.
// Goals are counted with buttons or F5/F9; S or T starts and stops the play
// clock. Every change goes to the owner at once (resultInput), so tables
// and rankings follow the match live; the dialog never asks to save.
//
// The score boards are windows of their own (they go full screen on a
// projector) but belong to this dialog: closing the dialog closes them and
// destroying it destroys them, so no board stays on the wall with a stale
// score.

#include "pictures/recordpicture.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskmatcheditbase.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class OlvinClock;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QToolButton;
class TeskMatchConditionEdit;
class TeskScoreBoard;

class TeskMatchLiveEdit : public TeskMatchEditBase
{
    Q_OBJECT
public:
    static constexpr int boardCount = 2;
    static constexpr int periodCount = 5;

    TeskMatchLiveEdit(QWidget* parent, const TeskMatch& match);
    ~TeskMatchLiveEdit() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void setMatch(const TeskMatch& match) override;
    // Writes conditions and cards into the working copy and hands it over;
    // the dialog may always close.
    bool confirmClose() override;

    // The checked period (a TeskMatch::resultType).
    int currentPeriod() const;
    bool isSwapped() const { return mirrored; }
    // Null until the board's toggle was first clicked.
    TeskScoreBoard* board(int index) const;
    // Visible and not minimised.
    static bool isShown(const QWidget* board);

    QGridLayout* grid = nullptr;
    QLabel* team1Label = nullptr;
    QLabel* team2Label = nullptr;
    QLabel* periodTitle = nullptr;
    QLabel* goals1Label = nullptr;
    QLabel* goals2Label = nullptr;
    QButtonGroup* periodGroup = nullptr;
    OlvinClock* playClock = nullptr;
    OlvinClock* injuryClock = nullptr;
    OlvinClock* breakClock = nullptr;
    std::array<QLabel*, periodCount> periodScores{};
    QToolButton* swapButton = nullptr;
    TeskMatchConditionEdit* condition1 = nullptr;
    TeskMatchConditionEdit* condition2 = nullptr;
    std::array<QToolButton*, boardCount> boardToggles{};

signals:
    void editSubstitutes();
    void requestRanking();
    void newResult(int goals1, int goals2);
    // The logos undecoded: the board reads them off its thread.
    void newTeams(QString team1, QString team2, const RecordPicture& logo1, const RecordPicture& logo2);
    void newHalf(QString name);
    void swapped(bool on);
    void newRanking(QString html, int count);
    void newMatchname(const QString& name);

public slots:
    void newGroupRanking(TeskRankingList ranking);
    void newCompetitionRanking(TeskRankingList ranking);
    void save() override;
    void swap();
    void newHalf(int which);
    void incrementGoals1();
    void decrementGoals1();
    void incrementGoals2();
    void decrementGoals2();
    void updateConditions();
    void toggleScoreboard();
    void updateToggle();
    void displayGoals();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPeriod(int which, bool seedScore);
    QWidget* goalButtons(void (TeskMatchLiveEdit::*increment)(), void (TeskMatchLiveEdit::*decrement)());
    QLayout* clockColumn();
    QLayout* periodRow();
    OlvinClock* makeClock(const QString& endSignal);
    // Stores the running score of the current period with one team's goals
    // changed by delta (never below 0) and hands the match over.
    void changeGoals(bool firstTeam, int delta);
    // Rankings arrive several times per goal and laying one out on a board
    // takes far longer than showing the score: the latest one goes to the
    // boards once the goal is shown, in the next turn of the event loop.
    void forwardRanking(const TeskRankingList& ranking);
    void sendRanking();
    void connectBoard(TeskScoreBoard* board);
    void closeBoards();
    void mirrorRow(int row);
    void setToggleState(QToolButton* button, bool on);

    bool mirrored = false;
    QTimer toggleTimer;
    QTimer rankingTimer;
    TeskRankingList pendingRanking;
    // Owned here although each is a window without parent.
    std::array<std::unique_ptr<TeskScoreBoard>, boardCount> boards;
    QSize plainIconSize;
};
