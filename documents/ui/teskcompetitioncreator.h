#pragma once
// The match plan of a competition: the general sections (teams, overall
// ranking, rules text), then one page per chosen match group. The document
// layout decides what a group page is: a schedule page with teams, matches
// and ranking ("swiss-iuc"), or the match-report sheet the officials fill in
// by hand ("BDR").

#include "documents/ui/teskdoccreator.h"

#include <QList>

class QCheckBox;
class QComboBox;
class TeskMatchGroup;
class TeskRankingList;

// A document layout of the competition documents, as the main window's
// layout menu and the match plan offer it.
struct DocumentLayout
{
    int id;
    const char* name;
};

enum DocumentLayoutId { SwissIucLayout = 0, BdrLayout = 1 };

// Every layout, in the order the menus offer them.
QList<DocumentLayout> documentLayoutList();

class TeskCompetitionCreator : public TeskDocCreator
{
    Q_OBJECT
public:
    // Group choices besides the flat index of one group.
    enum GroupChoice { NoGroup = -2, AllGroups = -1 };

    TeskCompetitionCreator(TeskDB* db, int competitionId);
    TeskCompetitionCreator(TeskDB* db, const TeskCompetition& competition);
    ~TeskCompetitionCreator() override;

    QString title() const override;
    QWidget* optionsWidget(QWidget* parent) override;
    void createDocument() override;

    // The chosen layout; the stored layout setting before the panel exists.
    int layout() const;
    bool withTeams() const;
    bool withRanking() const;
    // A GroupChoice or a flat group index; all groups without a choice.
    int selectedGroup() const;

    // The panel's controls; null until it is built (the group choice also
    // when the competition has a single group).
    QComboBox* layoutBox() const { return m_layoutBox; }
    QComboBox* groupBox() const { return m_groupBox; }
    QCheckBox* teamsBox() const { return m_teamsBox; }
    QCheckBox* rankingBox() const { return m_rankingBox; }

protected:
    // Appends the schedule pages of the chosen groups.
    void matchPlanHtml();
    // Puts the sheet heading into the page header and appends one
    // match-report sheet per chosen group.
    void matchReportHtml();
    // Appends the table of a group's teams with their players and results.
    void teamSheetHtml(const TeskMatchGroup& group);
    // Appends the ranking with each team's players.
    void rankingTeamsHtml(const TeskRankingList& ranking);

private:
    // The groups the choice covers, in day order and group order, with
    // their day and their position within it.
    struct ChosenGroup
    {
        const TeskMatchGroup* group;
        int day;
        int groupInDay;
    };
    QList<ChosenGroup> chosenGroups() const;
    void generalSectionsHtml();
    void matchReportSheetHtml(const ChosenGroup& chosen);
    // The display names of a team's regular players that can be read.
    QStringList playerNames(int teamId) const;

    QComboBox* m_layoutBox = nullptr;
    QComboBox* m_groupBox = nullptr;
    QCheckBox* m_teamsBox = nullptr;
    QCheckBox* m_rankingBox = nullptr;
};
