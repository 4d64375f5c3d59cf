/*
 * Shows a list of matches as a three-column table: the two team names, each with its condition
 * icon, and the final result, with the match number, or "D" for a decision, in the row header. The
 * list is held by pointer and changed in place: update copies its entries into rows, removeMatches
 * deletes entries, and drops and new matches insert entries. Drag and drop moves matches between
 * the tables of one window, either as in-memory copies carried in TeskMatchMimeData or as stored
 * matches loaded by number. Changes to the list end with updateRequired, and finished edits end
 * with editingEnded.
 */
#include "matchday/ui/teskmatchtable.h"

#include "widgets/gemoaction.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "competition/teskmatch.h"
#include "competition/teskmatchmimedata.h"
#include "matchday/ui/resultinput.h"
#include "matchday/ui/tesknewmatch.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QtMath>

#include <memory>

namespace {

// Column indices: the result column is the only one made editable by setEditable.
constexpr int teamColumn1 = 0;
constexpr int teamColumn2 = 1;
constexpr int resultColumn = 2;
constexpr int leftAlignment = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int centreAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
// Condition codes 0 (none) to 5 (red card).
constexpr int conditionCodes = 6;

} // namespace

TeskMatchTable::TeskMatchTable(QList<TeskMatch*>* matches, QWidget* parent)
    : BaseTable(0, 3, false, parent)
    , matches(matches)
{
    // The minimum section width fits a two-digit result with some padding.
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QStringLiteral(" 88 : 88 ")));
    verticalHeader()->setSectionsMovable(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(teamColumn1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(teamColumn2, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(resultColumn, QHeaderView::ResizeToContents);
    // The height is fixed, so the table's size hint sets it, and update refreshes the geometry
    // when the row count changes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setAcceptDrops(true);
}

TeskMatchTable::~TeskMatchTable()
{
    // The delegate is a child of the table; the view must not use it while
    // the children go.
    setItemDelegate(nullptr);
}

// The delegate is made the first time editing is enabled and then kept, even when editing is
// switched off again; only the edit triggers and the result column's editability follow the flag.
void TeskMatchTable::setEditable(bool editable)
{
    this->editable = editable;
    if (!editable) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        if (!resultDelegate) {
            resultDelegate = new ResultInput(this);
            // Signal to signal: each result typed in the delegate leaves the table as its own
            // resultInput.
            connect(resultDelegate, &ResultInput::resultInput, this, &TeskMatchTable::resultInput);
            setItemDelegate(resultDelegate);
        }
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    }
    setColumnEditable(resultColumn, editable);
}

void TeskMatchTable::setCompetition(TeskCompetition* competition)
{
    m_competition = competition;
}

// A competition set explicitly comes first; otherwise the first match in the list that has one is
// used, and the result is null for an empty list or when no match has one.
TeskCompetition* TeskMatchTable::competition() const
{
    if (m_competition)
        return m_competition;
    for (const TeskMatch* match : qAsConst(*matches)) {
        if (match->m_competition)
            return match->m_competition;
    }
    return nullptr;
}

// Codes 0 to 5 are built into a cache on the first call and served from it afterwards; any other
// code builds its icon on every call and is never cached. A null card image gives an empty icon.
QIcon TeskMatchTable::conditionIcon(int condition)
{
    if (condition < 0 || condition >= conditionCodes) {
        const QImage image = TeskMatch::cardIcon(condition);
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    }
    if (m_conditionIcons.isEmpty()) {
        for (int code = 0; code < conditionCodes; ++code) {
            const QImage image = TeskMatch::cardIcon(code);
            m_conditionIcons.append(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
        }
    }
    return m_conditionIcons.at(condition);
}

// A row of 0 or more refreshes only that row (row 3 gives start 3, end 4), and a negative row
// refreshes every match. The loop also stops at the list's end, so a row past the list changes no
// cell.
void TeskMatchTable::update(int row)
{
    const int before = rowCount();
    const int start = row >= 0 ? row : 0;
    const int end = row >= 0 ? row + 1 : matches->size();
    qDebug("TeskMatchTable::update row/start/end %d %d %d", row, start, end);
    // Rows fit their contents, but a header in that mode measures all rows
    // again for every changed cell: a full refill measures them once, at the
    // end.
    const bool wholeTable = row < 0;
    if (wholeTable)
        verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int i = start; i < end && i < matches->size(); ++i) {
        const TeskMatch* match = matches->at(i);
        cell(i, teamColumn1);
        const QString header = match->m_decision ? QStringLiteral("D") : QString::number(match->m_number);
        if (QTableWidgetItem* item = verticalHeaderItem(i))
            item->setData(Qt::DisplayRole, header);
        else
            setVerticalHeaderItem(i, new QTableWidgetItem(header));
        setText(i, teamColumn1, match->teamName1(), leftAlignment);
        setIcon(i, teamColumn1, conditionIcon(match->condition1()));
        setText(i, teamColumn2, match->teamName2(), leftAlignment);
        setIcon(i, teamColumn2, conditionIcon(match->condition2()));
        setText(i, resultColumn, match->resultText(TeskMatch::Final), centreAlignment);
    }
    // Rows left over after the list shrank are dropped, and a remembered editing row that no
    // longer exists is forgotten.
    if (matches->size() < rowCount()) {
        setRowCount(matches->size());
        if (m_editingRow >= rowCount())
            m_editingRow = -1;
    }
    if (wholeTable)
        verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (rowCount() != before)
        updateGeometry();
}

// Returns the first row whose match has this number, or -1 if none has.
int TeskMatchTable::indexOfNumber(int number) const
{
    for (int i = 0; i < matches->size(); ++i) {
        if (matches->at(i)->m_number == number)
            return i;
    }
    return -1;
}

// Collects copies of the matches in the selected rows, in range order, skipping rows outside the
// list. The caller owns the returned object.
QMimeData* TeskMatchTable::selectionMimeData() const
{
    QList<TeskMatch> selected;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    for (const QTableWidgetSelectionRange& range : ranges) {
        qDebug("selected rows: %d -> %d", range.topRow(), range.bottomRow());
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            if (row >= 0 && row < matches->size())
                selected.append(*matches->at(row));
        }
    }
    return new TeskMatchMimeData(selected, const_cast<TeskMatchTable*>(this));
}

QList<int> TeskMatchTable::matchNumbers(const QMimeData* data)
{
    return TeskMatchMimeData::numbers(data);
}

// Builds the full drag data only to read its numbers; the unique_ptr deletes it on return.
QList<int> TeskMatchTable::selectedNumbers() const
{
    const std::unique_ptr<QMimeData> data(selectionMimeData());
    return matchNumbers(data.get());
}

// The table deletes the removed matches. The index advances only when nothing was taken, so
// adjacent matches are each checked.
void TeskMatchTable::removeMatches(const QList<int>& numbers)
{
    for (int i = 0; i < matches->size();) {
        if (numbers.contains(matches->at(i)->m_number))
            delete matches->takeAt(i);
        else
            ++i;
    }
    clearSelection();
}

// The numbers are read before exec, because from setMimeData on the data belongs to the drag; the
// QPointer is there in case the drag object is deleted during exec.
void TeskMatchTable::startDrag(Qt::DropActions)
{
    QMimeData* data = selectionMimeData();
    const QList<int> numbers = matchNumbers(data);
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    dragFinished(action, numbers);
}

// A drop onto this same table removes the matches in dropEvent and does not accept, so the drag
// does not end with MoveAction and nothing is removed twice.
void TeskMatchTable::dragFinished(Qt::DropAction action, const QList<int>& numbers)
{
    if (action != Qt::MoveAction)
        return;
    removeMatches(numbers);
    update(-1);
    emit updateRequired();
}

// Numbers of the match copies inside the data, in the order they are carried.
QList<int> TeskMatchTable::carriedNumbers(const TeskMatchMimeData& data)
{
    QList<int> out;
    for (const TeskMatch& match : data.matches())
        out.append(match.m_number);
    return out;
}

// Uses the drag's own source widget if there is one, else the source recorded in the match data,
// else null.
QWidget* TeskMatchTable::dragSource(const QDropEvent* event) const
{
    if (auto* widget = qobject_cast<QWidget*>(event->source()))
        return widget;
    if (auto* data = qobject_cast<const TeskMatchMimeData*>(event->mimeData()))
        return qobject_cast<QWidget*>(data->source());
    return nullptr;
}

void TeskMatchTable::dragEnterEvent(QDragEnterEvent* event)
{
    // Matches move only between the tables of one competition window.
    QWidget* source = dragSource(event);
    if (source && source->window() == window() && event->mimeData()
        && event->mimeData()->hasFormat(QLatin1String(TeskMatchMimeData::format)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Every move is accepted once the base class has placed the indicator; which drags are taken is
// decided in dragEnterEvent.
void TeskMatchTable::dragMoveEvent(QDragMoveEvent* event)
{
    QTableWidget::dragMoveEvent(event);
    event->accept();
}

void TeskMatchTable::dropEvent(QDropEvent* event)
{
    const QPointF at = event->posF();
    // Rounds the position to the nearest pixel. A drop below the last row gives row -1, and
    // nothing is inserted.
    const QPoint p(qFloor(at.x() + 0.5), qFloor(at.y() + 0.5));
    const int row = indexAt(p).row();
    const QWidget* source = dragSource(event);
    const QList<int> numbers = matchNumbers(event->mimeData());
    qDebug() << "received matches" << numbers;

    // The drop stays ignored unless it comes from another table, which then receives MoveAction.
    event->ignore();
    // The carried matches count only when they are the ones the drag names.
    const auto* data = qobject_cast<const TeskMatchMimeData*>(event->mimeData());
    if (data && (numbers.isEmpty() || carriedNumbers(*data) != numbers))
        data = nullptr;
    // In-memory copies are taken only from this window's own tables.
    const bool fromThisWindow = source && source->window() == window();
    if (!fromThisWindow)
        data = nullptr;
    // Insertion needs a drop onto a listed row whose match is not one of those being moved.
    if (!numbers.isEmpty() && row >= 0 && row < matches->size()
        && !numbers.contains(matches->at(row)->m_number)) {
        const int target = matches->at(row)->m_number;
        QList<TeskMatch> moved;
        if (data) {
            // The matches travel as they are in memory: results typed but not
            // yet saved move with them.
            moved = data->matches();
        } else {
            // Only the numbers came: the matches are taken as stored.
            TeskCompetition* competition = matches->first()->m_competition;
            for (int number : numbers) {
                TeskMatch stored(competition, number);
                stored.load();
                // If any stored match cannot be loaded, the drop is abandoned before the list is
                // touched.
                if (!stored.isValid()) {
                    QMessageBox::information(this, QString(), tr("Speichern Sie die Daten vorher!"),
                                             QMessageBox::Ok);
                    return;
                }
                moved.append(stored);
            }
        }
        if (source == this) {
            // The giving side is this table: it removes them here, so the
            // drag must not count as a move for it.
            removeMatches(numbers);
        } else {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
        // The target is looked up again because removing the dragged matches can shift it. The
        // moved matches go before it: list 1,2,3,4 with 1 and 2 dropped onto 4 gives 3,4, then
        // 3,1,2,4.
        const int pos = qMax(0, indexOfNumber(target));
        for (int k = 0; k < moved.size(); ++k)
            matches->insert(pos + k, new TeskMatch(moved.at(k)));
    }
    update(-1);
    if (event->isAccepted())
        emit updateRequired();
}

// Only an editable table opens editors, and only on rows that exist. A double click opens one in
// any column, while other triggers open one only in the result column.
bool TeskMatchTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!editable || index.row() >= matches->size())
        return false;
    const bool examine = trigger == QAbstractItemView::DoubleClicked
        || (index.column() == resultColumn && trigger != QAbstractItemView::NoEditTriggers);
    if (!examine || index.row() < 0)
        return false;
    if (matches->at(index.row())->hasSymbolicTeam()) {
        QMessageBox::information(
            this, QStringLiteral("special teams"),
            tr("Das Spiel enthält noch <b>symbolische Mannschaften</b> (Gewinner/Verlierer/Platzierung "
               "Vorrunde) und kann nicht gewertet werden!<p>Bitte die Mannschaften aktualisieren."),
            QMessageBox::Ok);
        return false;
    }
    // For a team column the owner is asked to open its editor for that row as well.
    if (index.column() != resultColumn)
        emit requestEditor(index.row());
    const bool opened = QTableWidget::edit(index, trigger, event);
    // The row is remembered only when editing really started, so closeEditor knows which row
    // ended.
    if (opened && state() == EditingState)
        m_editingRow = index.row();
    return opened;
}

// The current index is taken before the base class closes the editor, and the hint is replaced by
// NoHint so the view does not move the focus itself.
void TeskMatchTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    qDebug("TeskMatchTable::closeEditor");
    const QModelIndex current = currentIndex();
    const int edited = m_editingRow;
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // An editor is closed once: a second request for it (its focus went
    // while its result was taken) must not move on another row.
    if (edited < 0)
        return;
    m_editingRow = -1;
    // Results are typed row after row, each ended with Enter.
    const int next = current.isValid() ? current.row() + 1 : rowCount();
    if (next < rowCount())
        setCurrentCell(next, current.column());
    else
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    emit editingEnded(edited);
}

// Returns -1 whenever no editor is open, even if a row is still remembered.
int TeskMatchTable::editingRow() const
{
    return state() == EditingState ? m_editingRow : -1;
}

// The chosen action is recognised by the id it was built with. Delete is disabled when nothing is
// selected, and renaming is offered only for exactly one selected match.
void TeskMatchTable::contextMenuEvent(QContextMenuEvent*)
{
    const QList<int> selected = selectedNumbers();
    QMenu menu;
    auto* remove = new GemoAction(&menu, gemoIcon(IconDelete), GemoBaseText::text(GemoBaseText::Delete),
                                  nullptr, nullptr, QKeySequence(), DeleteId);
    remove->setEnabled(!selected.isEmpty());
    new GemoAction(&menu, gemoIcon(IconNew), tr("neues Spiel"), nullptr, nullptr, QKeySequence(), NewMatchId);
    if (selected.size() == 1)
        new GemoAction(&menu, gemoIcon(IconEdit, true), tr("Spielname"), nullptr, nullptr, QKeySequence(),
                       NameId);
    const QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case DeleteId:
        removeMatches(selected);
        update(-1);
        emit updateRequired();
        break;
    case NewMatchId:
        newMatch();
        break;
    case NameId:
        renameMatch(selected.first());
        break;
    default:
        break;
    }
}

// After the dialog the match is looked up by its number again. If the dialog is cancelled or the
// match is gone, nothing changes.
void TeskMatchTable::renameMatch(int number)
{
    const int index = indexOfNumber(number);
    if (index < 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QString(), tr("Spielname"), QLineEdit::Normal,
                                               matches->at(index)->m_name, &ok);
    // The list may have changed while the dialog was open.
    const int after = indexOfNumber(number);
    if (ok && after >= 0)
        matches->at(after)->m_name = name;
}

void TeskMatchTable::newMatch()
{
    TeskCompetition* current = competition();
    if (!current)
        return;
    // Numbers of this list that the competition does not know yet still
    // count as taken.
    int lowest = 1;
    for (const TeskMatch* match : qAsConst(*matches))
        lowest = qMax(lowest, match->m_number + 1);
    TeskNewMatch dialog(current, lowest, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    matches->append(new TeskMatch(dialog.match()));
    update(-1);
    emit updateRequired();
}
