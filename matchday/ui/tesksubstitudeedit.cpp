/*
 * Fills a three-column table from a match group: each team's name and its regular players in
 * order, then the substitute already recorded for each row. A row belongs to the team named at or
 * above it, and the team and player ids sit in the UserRole data of their cells. When a substitute
 * cell opens, loadCandidates replaces the column's choice list with the athletes of the team's
 * clubs and fills candidateIds with their ids in the same order. selected maps the chosen index
 * back to an id and stores it in the group's list.
 */
#include "matchday/ui/tesksubstitudeedit.h"

#include "competition/teambase.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskteamdata.h"
#include "db/persontable.h"

#include <QHeaderView>

namespace tesksubstitudeedit {

constexpr int leftAligned = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace tesksubstitudeedit

TeskSubstitudeEdit::TeskSubstitudeEdit(TeskMatchGroup* group, QWidget* parent)
    : ComboBoxDelegateTable(2, 3, true, parent), group(group)
{
    setHorizontalHeaderLabels({tr("Mannschaft"), tr("Spieler"), tr("Ersatz")});
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->hide();
    setColumnEditable(TeamColumn, false);
    setColumnEditable(PlayerColumn, false);
    setColumnEditable(SubstituteColumn, true);

    // fillTeams must run first: fillSubstitutes reads the team and player ids from the rows it
    // filled.
    fillTeams();
    // A placeholder, so the column counts as one to choose in; the real
    // list is built per team when an editor opens.
    choices[SubstituteColumn] = QStringList{QStringLiteral(" ")};
    fillSubstitutes();

    resizeColumnsToContents();
    resizeRowsToContents();
    // Widened only after the columns are fitted to their contents, so the width follows the
    // longest player name.
    setColumnWidth(SubstituteColumn, 2 * columnWidth(PlayerColumn));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void TeskSubstitudeEdit::fillTeams()
{
    TeskCompetition* competition = group ? group->competition() : nullptr;
    TeskDB* db = group ? group->database() : nullptr;
    if (!competition || !db)
        return;
    QList<TeskGroupTeam> teams;
    group->teamList(teams);
    // Rows are reserved per team from the discipline's minimum, e.g. 4 players times 3 teams gives
    // 12 rows. A team that cannot be read is skipped without rows, so unused rows stay empty at
    // the end.
    const int rows = TeskDB::minPlayers(competition->settings().discipline) * teams.size();
    setRowCount(rows);
    setActiveRows(rows);

    int row = 0;
    for (const TeskGroupTeam& groupTeam : teams) {
        TeskTeamData team;
        if (!db->getTeam(team, groupTeam.id))
            continue;
        // Only a team's first row carries its name and id; teamOfRow finds the team of the later
        // rows by walking up to it.
        setText(row, TeamColumn, team.name, tesksubstitudeedit::leftAligned);
        cell(row, TeamColumn)->setData(Qt::UserRole, team.id);
        const GemoDBList<Athlete> players = TeamBase(db, &team).athletes(TeamBase::Regulars);
        const int firstRow = row;
        for (const Athlete& player : players) {
            setText(row, PlayerColumn, player.displayName(), tesksubstitudeedit::leftAligned);
            cell(row, PlayerColumn)->setData(Qt::UserRole, player.id);
            ++row;
        }
        // A team without players still keeps its name row.
        if (row == firstRow)
            ++row;
    }
}

void TeskSubstitudeEdit::fillSubstitutes()
{
    TeskDB* db = group ? group->database() : nullptr;
    for (int row = 0; row < rowCount(); ++row) {
        const int team = teamOfRow(row);
        const int player = playerOfRow(row);
        QString text;
        if (group) {
            // The first entry for this team and player decides. A substitute id of 0, or an
            // athlete that cannot be read, leaves the cell empty.
            for (const TeskSubstitude& entry : group->substitutes) {
                if (entry.team != team || entry.player != player)
                    continue;
                Athlete substitute;
                if (entry.substitute > 0 && db && db->getAthlete(substitute, entry.substitute))
                    text = substitute.displayName();
                break;
            }
        }
        setText(row, SubstituteColumn, text, tesksubstitudeedit::leftAligned);
    }
}

int TeskSubstitudeEdit::teamOfRow(int row) const
{
    // The row is clamped to the last row, then the walk goes up to the first nonzero team id. With
    // team 7 in rows 0 to 3, row 2 gives 7, and empty rows at the end get the last team's id.
    for (int r = std::min(row, rowCount() - 1); r >= 0; --r) {
        const QTableWidgetItem* it = item(r, TeamColumn);
        const int id = it ? it->data(Qt::UserRole).toInt() : 0;
        if (id != 0)
            return id;
    }
    return 0;
}

int TeskSubstitudeEdit::playerOfRow(int row) const
{
    const QTableWidgetItem* it = item(row, PlayerColumn);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void TeskSubstitudeEdit::loadCandidates(int teamId)
{
    // Choice 0 is an empty entry, so choice i from 1 on belongs to candidateIds[i - 1]. A club
    // listed twice is read only once.
    QStringList names{QString()};
    candidateIds.clear();
    TeskDB* db = group ? group->database() : nullptr;
    TeskTeamData team;
    if (db && teamId != 0 && db->getTeam(team, teamId)) {
        const QList<int> clubs = TeamBase(db, &team).clubIds(TeamBase::AllPlayers);
        QList<int> seen;
        for (int club : clubs) {
            if (seen.contains(club))
                continue;
            seen.append(club);
            Athlete filter;
            filter.clubId = club;
            GemoDBList<Athlete> athletes;
            // The filter sets only the club id.
            db->getAthletes(athletes, &filter, SportlerUnordered);
            for (const Athlete& athlete : athletes) {
                names.append(athlete.displayName());
                candidateIds.append(athlete.id);
            }
        }
    }
    choices[SubstituteColumn] = names;
}

bool TeskSubstitudeEdit::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only a real opening reads the candidates; plain clicks pass here too.
    if (index.isValid() && index.column() == SubstituteColumn && (trigger & editTriggers()))
        loadCandidates(teamOfRow(index.row()));
    return ComboBoxDelegateTable::edit(index, trigger, event);
}

void TeskSubstitudeEdit::selected(int row, int, int index)
{
    if (!group)
        return;
    // The empty choice 0, or an index outside the candidates, records 0 as the substitute.
    const int substitute =
        (index >= 1 && index <= candidateIds.size()) ? candidateIds.at(index - 1) : 0;
    group->substitutes.set(TeskSubstitude(teamOfRow(row), playerOfRow(row), substitute));
}

void TeskSubstitudeEdit::updateRow(int)
{
    // The cell shows the chosen text already.
}

// Calls QTableWidget directly and skips ComboBoxDelegateTable's own key handling.
void TeskSubstitudeEdit::keyPressEvent(QKeyEvent* event)
{
    // The rows belong to the players: Insert and Delete do not move them.
    QTableWidget::keyPressEvent(event);
}
