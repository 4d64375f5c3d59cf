#pragma once
// The panel of one match group inside the match-day editor: the group's
// ranking and matches, its date, time, host, venue and officials, and the
// hub every result of the group passes through (typed into the match table,
// saved by a match editor or the live editor). It keeps its own copy of the
// group; the day editor reads it back with group(). The slots of the date,
// time, host, venue and officials (toggleOptions to setLocation) forward to
// its options panel, TeskMatchGroupOptions, which edits the group in place.
//
// What the panel offers depends on the competition state it is created with
// (1 template, 2 preparation, 3 current, 4 finished).

#include "competition/teskmatch.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class CycleballLive;
class DetailToggleButton;
class GemoDBString;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TeskCompetition;
class TeskMatchEditBase;
class TeskMatchGroupOptions;
class TeskMatchTable;
class TeskRankingTable;

class TeskMatchGroupEdit : public QWidget
{
    Q_OBJECT

public:
    enum CompetitionState { Template = 1, Preparation = 2, Current = 3, Finished = 4 };

    TeskMatchGroupEdit(QWidget* parent, const TeskMatchGroup& group, int competitionType,
                       int competitionState);
    ~TeskMatchGroupEdit() override;

    void updateAll();
    // Offers the differences of an updated group; true when they were taken.
    bool applyUpdate(const TeskMatchGroup& update);
    int matchCount() const;
    int teamCount() const;
    // A copy of the edited group.
    TeskMatchGroup group() const;
    // A group at club from's address plays at club to's after a merge.
    void replaceClub(int from, int to);

    // The competition new matches belong to while the group has none of its
    // own (a group without matches does not know its competition).
    void setCompetition(TeskCompetition* competition);

    // For the owner and tests.
    TeskMatchTable* matches() const { return matchTable; }
    TeskRankingTable* ranking() const { return rankingTable; }
    TeskMatchEditBase* openEditor() const { return editor; }
    // The live link to the results service while the switch is on, else null.
    CycleballLive* cycleballLink() const { return m_cycleball.get(); }

signals:
    void matchesChanged();
    void forwardResult(TeskMatch match);
    void newGroupRanking(TeskRankingList ranking);
    void newCompetitionRanking(TeskRankingList ranking);

public slots:
    void updateMatches();
    void rankingRequest();
    void freeze();
    void toggleTeams();
    void toggleMatches();
    void toggleOptions(bool open);
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setChief(const QString& text);
    void setJury();
    void setAllLocations(int checkState);
    void setClub(const GemoDBString* entry);
    void setLocation(const GemoDBString* entry);
    void resultInput(int row, const QString& text, TeskMatch::resultType type);
    void resultInput(int row, const QString& text);
    void resultInput(const TeskMatch& data);
    void stepMatch(bool next);
    void requestEditor(int row);
    void bothLost(int row);
    void live();
    void editorClosed();
    void toggleCycleball();
    void updateTeams();
    void editSubstitudes();

private:
    // The parts of the panel, built top to bottom in this order.
    void addOptionsRow(QVBoxLayout* layout);
    void addTeamsRows(QVBoxLayout* layout);
    void addMatchesRow(QVBoxLayout* layout, const TeskMatchGroup& group);
    void addLiveControls(QHBoxLayout* matchesRow, const TeskMatchGroup& group);
    // A hidden notice of unsent results (in colour) and the hidden button
    // that resends them.
    void addUnsentNotice(QHBoxLayout* row, QLabel*& label, QPushButton*& button, const QString& colour,
                         const std::function<void()>& resend);
    void addMatchTable(QVBoxLayout* layout);
    QLabel* headerLabel(const QString& word, int count);
    void refreshCounts(int teams);
    void refreshSubstitutesLabel();
    void openEditor(TeskMatchEditBase* created);
    bool validRow(int row) const;
    void showSpecialTeams(const QString& text);
    // The panel's matches as values, in table order.
    QList<TeskMatch> matchValues() const;
    // Replaces the panel's matches (the table's list) by copies of these.
    void setMatchValues(const QList<TeskMatch>& values);
    TeskDB* database() const;
    TeskCompetition* competition() const;
    // The group ranking, or the plain team list while a group with special
    // rules has no results.
    TeskRankingList shownRanking() const;
    // Shows what the live link could not send, or nothing.
    void refreshUnsent();

    // Results the service brought (download mode). What the user types
    // stays the user's: a result for the row being typed in waits until the
    // user leaves the row, and one that would open the match editor waits
    // until no result is being typed. A result the match holds already
    // passes nothing on; the ranking is counted again once per answer.
    void serviceResult(int row, const QString& text, TeskMatch::resultType type);
    void serviceBothLost(int row);
    void serviceResultsHandedOn();
    bool serviceResultWaits(int row) const;
    bool needsMatchEditor(int row) const;
    void takeServiceResult(int row, const QString& result, TeskMatch::resultType type);
    void takeServiceBothLost(int row);
    void takeWaitingResults(int row);
    // Recounts once the link has handed on its whole answer.
    void serviceResultsTaken();

    // The group without its matches: those live in matchList, which the
    // match table edits in place.
    TeskMatchGroup m_group;
    QList<TeskMatch*> matchList;
    TeskCompetition* m_competition = nullptr;
    int competitionType = 0;
    int competitionState = 0;

    DetailToggleButton* teamsToggle = nullptr;
    DetailToggleButton* matchesToggle = nullptr;
    TeskRankingTable* rankingTable = nullptr;
    TeskMatchTable* matchTable = nullptr;
    QLabel* teamsLabel = nullptr;
    QLabel* matchesLabel = nullptr;
    // Date, time, host, venue and officials; null for a template.
    TeskMatchGroupOptions* m_options = nullptr;
    QPointer<TeskMatchEditBase> editor;
    QPushButton* liveButton = nullptr;
    QPushButton* updateTeamsButton = nullptr;
    QToolButton* substitutesButton = nullptr;
    QLabel* substitutesLabel = nullptr;
    // The results-service switch (state 3 only), with the notice of results
    // that did not reach the service and the button that sends them again,
    // and apart from them the results that may have arrived (to be looked
    // up on the service) with their own button.
    QPushButton* serviceButton = nullptr;
    QLabel* unsentLabel = nullptr;
    QPushButton* resendButton = nullptr;
    QLabel* maybeLabel = nullptr;
    QPushButton* resendMaybeButton = nullptr;
    std::unique_ptr<CycleballLive> m_cycleball;
    // While the link starts it waits for the service and the user; the
    // switch stays where it is until the start has decided.
    bool startingCycleball = false;
    // The service's results waiting for the user to leave their row, by
    // row: the stages' results and whether both teams lost.
    struct WaitingResult
    {
        QMap<int, QString> stages;
        bool bothLost = false;
    };
    QMap<int, WaitingResult> m_waitingResults;
    // A result of the service was taken since the ranking was last counted.
    bool m_serviceChanged = false;
};
