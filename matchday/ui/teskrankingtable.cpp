/*
 * A four-column table that shows a ranking list, with a team picker in the team column. setRanking
 * refills the rows from a TeskRankingList. setTeams loads the pickable teams into the shared
 * choices list and installs the combo box delegate. edit opens the picker only in the team column,
 * and selected turns the chosen combo index into a map signal. In planning mode the context menu
 * sends the selected 1-based rows out as signals.
 */
#include "matchday/ui/teskrankingtable.h"

#include "widgets/gemoicon.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/comboboxdelegate.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>

namespace teskrankingtable {

constexpr int centred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int leftAligned = Qt::AlignLeft | Qt::AlignVCenter;
// The edit icon of the icon table.
constexpr int editIconKey = 8;

} // namespace teskrankingtable

// Only the team column stretches; the numeric columns take their contents' width. Editing stays
// off until setTeams supplies teams.
TeskRankingTable::TeskRankingTable(QWidget* parent, int rows)
    : BaseTable(rows, 4, true, parent)
{
    verticalHeader()->setSectionsMovable(false);
    verticalHeader()->setSectionsClickable(false);
    QHeaderView* header = horizontalHeader();
    header->hide();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(TeamColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MatchesColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(PointsColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(GoalsColumn, QHeaderView::ResizeToContents);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TeskRankingTable::~TeskRankingTable()
{
    // The view must not reach the delegate while it goes.
    setItemDelegate(nullptr);
    // The delegate is deleted here, once the view has let go of it.
    delete delegate;
}

void TeskRankingTable::setPlanning(bool planning)
{
    this->planning = planning;
}

void TeskRankingTable::setTeams(const GemoDBList<TeskTeamData>& teams)
{
    // Guards against the call that passes this table's own list, which setRanking's caller may
    // hold.
    if (&teams != &this->teams)
        this->teams = teams;
    // The delegate holds a pointer to choices, so its single list is rebuilt in place rather than
    // the delegate being replaced. With no teams, editing is switched off again.
    choices = QVector<QStringList>(1);
    if (this->teams.isEmpty()) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        return;
    }
    if (!delegate) {
        delegate = new ComboBoxDelegate(&choices, this);
        setItemDelegate(delegate);
        connect(delegate, &ComboBoxDelegate::valueChanged, this, &TeskRankingTable::selected);
    }
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    QStringList& names = choices[0];
    // The empty first entry lets combo index 0 mean "no team". Index i from 1 on stands for
    // teams.at(i - 1), as selected() reads it.
    names.append(QString());
    for (const TeskTeamData& team : this->teams)
        names.append(team.name);
}

void TeskRankingTable::setRanking(const TeskRankingList& list)
{
    const int rowsBefore = rowCount();
    for (int i = 0; i < list.size(); ++i) {
        const TeskRanking& e = list.at(i);
        // The row must exist before its header item can be set.
        setText(i, TeamColumn, e.name, teskrankingtable::leftAligned);
        // A team that has played no match shows no rank in the row header.
        const QString rankText = e.played() > 0 ? QString::number(e.rank) : QString();
        if (QTableWidgetItem* head = verticalHeaderItem(i))
            head->setData(Qt::DisplayRole, rankText);
        else
            setVerticalHeaderItem(i, new QTableWidgetItem(rankText));

        setIcon(i, TeamColumn, QIcon(QPixmap::fromImage(e.logo)));
        // Planning shows the scheduled match count with blank points. A running competition blanks
        // both columns for a team that has not played yet.
        if (planning) {
            setText(i, MatchesColumn, QString::number(e.matches), teskrankingtable::centred);
            setText(i, PointsColumn, QString(), teskrankingtable::centred);
        } else if (e.played() == 0) {
            setText(i, MatchesColumn, QString(), teskrankingtable::centred);
            setText(i, PointsColumn, QString(), teskrankingtable::centred);
        } else {
            setText(i, MatchesColumn, QString::number(e.played()), teskrankingtable::centred);
            setText(i, PointsColumn, QString::number(e.points()), teskrankingtable::centred);
        }
        setText(i, GoalsColumn, e.goalsText(), teskrankingtable::centred);
    }
    // Rows left over from a longer earlier list are dropped.
    if (list.size() < rowCount())
        setRowCount(list.size());
    // Height policy is Fixed, so the layout is asked to recompute only when the row count actually
    // changed.
    if (rowCount() != rowsBefore)
        updateGeometry();
}

bool TeskRankingTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only the team column is editable, and only once teams are set; every other cell refuses to
    // edit.
    if (!index.isValid() || index.column() != TeamColumn || teams.isEmpty())
        return false;
    QTableWidgetItem* it = cell(index.row(), TeamColumn);
    // The cell is made editable right before the base edit, since the cells otherwise carry no
    // edit flag.
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    if (event && event->type() == QEvent::KeyPress) {
        // The typed letter starts the picker's completion.
        const QString keyText = static_cast<QKeyEvent*>(event)->text();
        if (!keyText.isEmpty())
            it->setData(Qt::DisplayRole, keyText);
    }
    // The key's text is already in the cell, so the base edit receives no event.
    return BaseTable::edit(index, trigger, nullptr);
}

void TeskRankingTable::selected(int row, int col, int index)
{
    QTableWidgetItem* it = cell(row, col);
    // Example: combo index 2 maps the row to teams.at(1).id. Index 0 (the empty entry) or an index
    // past the list falls through below.
    if (index >= 1 && index <= teams.size()) {
        emit map(row, teams.at(index - 1).id);
        return;
    }
    // A slot without a team shows its number.
    if (it)
        it->setData(Qt::DisplayRole, QString::number(row + 1));
    emit map(row, 0);
}

QList<int> TeskRankingTable::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows.append(r + 1);
    return rows;
}

void TeskRankingTable::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu exists only in planning mode and only with a selection.
    if (!planning)
        return;
    const QList<int> rows = selectedRowNumbers();
    if (rows.isEmpty())
        return;
    bool allNamed = true;
    QString lastText;
    // A cell showing a plain number is a slot without a team name, as selected() writes it; one
    // such row hides the out-of-competition and naming entries. lastText ends as the last row's
    // text, which is used only when a single row is selected.
    for (int n : rows) {
        QTableWidgetItem* it = cell(n - 1, TeamColumn);
        lastText = it ? it->data(Qt::DisplayRole).toString() : QString();
        bool isNumber = false;
        lastText.toInt(&isNumber);
        if (isNumber)
            allNamed = false;
    }

    QMenu menu(this);
    QAction* oocAction = allNamed ? menu.addAction(tr("Außer Konkurrenz")) : nullptr;
    QAction* regularAction = menu.addAction(tr("reguläres Team"));
    // Naming is offered for exactly one selected row.
    QAction* nameAction = (allNamed && rows.size() == 1)
        ? menu.addAction(gemoIcon(teskrankingtable::editIconKey, true), tr("Teamname"))
        : nullptr;
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    if (chosen == oocAction)
        emit markOOC(rows);
    else if (chosen == nameAction)
        askTeamName(rows.first(), lastText);
    else if (chosen == regularAction)
        emit unmarkOOC(rows);
}

void TeskRankingTable::askTeamName(int row, const QString& shownText)
{
    bool ok = false;
    // The slot's current text is shown in bold inside the prompt.
    const QString name = QInputDialog::getText(
        this, QString(), tr("Teamname für") + QStringLiteral("  <b>") + shownText + QStringLiteral("</b>"),
        QLineEdit::Normal, QString(), &ok);
    // Cancelling keeps the slot's name as it is.
    if (!ok)
        return;
    // The row is 1-based, as taken from selectedRowNumbers.
    emit teamName(row, name);
}
