#include "db/ui/gemodblisting.h"

#include "db/changebatch.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"
#include "db/ui/checkedrows.h"
#include "db/ui/listingtree.h"
#include "db/ui/rowsbyid.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/retexter.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The row's record id; 0 when column 0 carries no number.
int itemId(const QTreeWidgetItem* item, bool* ok = nullptr)
{
    return item->data(0, Qt::UserRole).toInt(ok);
}

bool hasCheckBox(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::CheckStateRole).isValid();
}


// Where the user is in a listing, by record ids: its ticked rows, its
// highlighted row (a child row by its place under its record) and its
// scroll place. A refill that rebuilds the rows (a switch of language)
// puts the user back there.
struct ListingPlace
{
    QList<int> ticked;
    int current = -1;
    int child = -1;
    int scroll = 0;

    void take(GemoDBListing* listing, QTreeWidget* tree)
    {
        listing->selectedIds(ticked, true);
        if (QTreeWidgetItem* item = tree->currentItem()) {
            QTreeWidgetItem* top = item->parent() ? item->parent() : item;
            bool ok = false;
            const int id = itemId(top, &ok);
            current = ok ? id : -1;
            child = item->parent() ? top->indexOfChild(item) : -1;
        }
        scroll = tree->verticalScrollBar()->value();
    }

    void restore(GemoDBListing* listing, QTreeWidget* tree) const
    {
        listing->checkIds(ticked);
        if (QTreeWidgetItem* top = current >= 0 ? listing->findItem(current) : nullptr) {
            QTreeWidgetItem* item = child >= 0 && child < top->childCount() ? top->child(child) : top;
            tree->setCurrentItem(item);
        }
        tree->verticalScrollBar()->setValue(scroll);
    }
};

} // namespace

GemoDBListing::GemoDBListing(QWidget* parent, AddressDB* db)
    : QFrame(parent)
    , db(db)
    , tree(nullptr)
    , menu(this)
    , selectionLabel(nullptr)
    , filterLabel(nullptr)
    , searchEdit(nullptr)
    , rowsById(nullptr)
    , checkedRows(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);

    auto* listingTree = new ListingTree(this);
    tree = listingTree;
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listingTree->setRowsSorted(true);
    tree->setRootIsDecorated(false);
    layout->addWidget(tree);
    rowsById = new RowsById(tree);
    checkedRows = new CheckedRows(tree);

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    selectionLabel = new QLabel(this);
    row->addWidget(selectionLabel);
    row->addStretch();

    auto* searchBox = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchEdit = new QLineEdit(searchBox);
    Retexter::add(this, [this, searchBox] {
        searchBox->setToolTip(tr("Volltextsuche in der Liste"));
        searchEdit->setPlaceholderText(tr("Suchtext"));
    });
    connect(searchEdit, SIGNAL(returnPressed()), this, SLOT(searchDown()));
    auto* up = new QPushButton(gemoIcon(IconUp), QString(), searchBox);
    connect(up, SIGNAL(clicked()), this, SLOT(searchUp()));
    auto* down = new QPushButton(gemoIcon(IconDown), QString(), searchBox);
    connect(down, SIGNAL(clicked()), this, SLOT(searchDown()));
    searchLayout->addWidget(searchEdit);
    searchLayout->addWidget(up);
    searchLayout->addWidget(down);
    row->addWidget(searchBox);
    row->addStretch();

    filterLabel = new QLabel(this);
    row->addWidget(filterLabel);
    row->addSpacing(10);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    auto* minus = new QPushButton(QStringLiteral("-"), this);
    // Square buttons.
    plus->setMaximumWidth(plus->sizeHint().height());
    minus->setMaximumWidth(minus->sizeHint().height());
    connect(plus, SIGNAL(clicked()), this, SLOT(selectAll()));
    connect(minus, SIGNAL(clicked()), this, SLOT(resetAll()));
    row->addWidget(plus);
    row->addWidget(minus);

    connect(tree, SIGNAL(itemDoubleClicked(QTreeWidgetItem*, int)), this,
            SLOT(itemDoubleClicked(QTreeWidgetItem*, int)));
    connect(tree, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this, SLOT(itemClicked()));
    connect(tree->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::DecorationRole)
                    || roles.contains(Qt::FontRole) || roles.contains(Qt::SizeHintRole))
                    fitWritten(topLeft, bottomRight);
            });
    connect(tree->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& under, int first, int last) {
        const QAbstractItemModel* rows = tree->model();
        fitWritten(rows->index(first, 0, under), rows->index(last, rows->columnCount(under) - 1, under));
    });
    // Ticks by the Space key or by the program count as well as clicks.
    connect(checkedRows, &CheckedRows::countChanged, this, [this] {
        if (m_countPending)
            return;
        m_countPending = true;
        QTimer::singleShot(0, this, [this] {
            m_countPending = false;
            itemClicked();
        });
    });

    // The subclass is not built yet; each subclass fills its list itself.
    GemoDBListing::reload();
}

GemoDBListing::~GemoDBListing()
{
    // The tree goes with the frame's children, after this part of the
    // listing: what it tells on its way (its rows emptied) finds no one.
    disconnect(checkedRows, nullptr, this, nullptr);
    disconnect(tree->model(), nullptr, this, nullptr);
}

QString GemoDBListing::title() const
{
    return QStringLiteral("???");
}

QIcon GemoDBListing::icon() const
{
    return QIcon();
}

QString GemoDBListing::childName() const
{
    return tr("child(ren)");
}

void GemoDBListing::itemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    bool ok = false;
    const int id = itemId(item, &ok);
    if (ok)
        openEditor(id, false);
}

void GemoDBListing::neu()
{
}

void GemoDBListing::reload()
{
    menu.clear();
    menu.addAction(GemoBaseText::text(GemoBaseText::Edit))->setData(1);
    menu.addAction(GemoBaseText::text(GemoBaseText::Duplicate))->setData(2);
    menu.addAction(GemoBaseText::text(GemoBaseText::Delete))->setData(3);
    itemClicked();
    filterLabel->setText(tr("alle"));
}

void GemoDBListing::retext()
{
    reload();
}

bool GemoDBListing::openEditor(int, bool)
{
    return false;
}

void GemoDBListing::removeEntry(int id)
{
    if (!removeRecord(id))
        tellRefusal(id, lastError());
}

QString GemoDBListing::lastError() const
{
    return db ? db->lastError() : QString();
}

bool GemoDBListing::removeRecord(int)
{
    return true;
}

void GemoDBListing::tellRefusal(int, const QString& reason)
{
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(), tr("Löschen nicht möglich:\n") + reason);
}

void GemoDBListing::itemClicked()
{
    // Kept as the rows change: a change of one row walks no other.
    const int rows = checkedRows->rows();
    const int children = checkedRows->children();
    const QString name = title();
    QString text = QString::number(rows) + QLatin1Char(' ') + (name.isEmpty() ? tr("Zeilen") : name);
    if (children > 0)
        text += QStringLiteral(", %1 %2").arg(children).arg(childName());
    text += QLatin1Char(' ') + tr("ausgewählt");
    selectionLabel->setText(text);
}

void GemoDBListing::selectAll(bool state)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (hasCheckBox(*it))
            (*it)->setCheckState(0, state ? Qt::Checked : Qt::Unchecked);
    }
    itemClicked();
}

void GemoDBListing::resetAll()
{
    selectAll(false);
}

void GemoDBListing::selectedIds(QList<int>& ids, bool checkedOnly)
{
    ids.clear();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!CheckedRows::isTicked(*it))
            continue;
        bool ok = false;
        const int id = itemId(*it, &ok);
        if (ok)
            ids.append(id);
    }
    if (ids.isEmpty() && !checkedOnly && tree->currentItem())
        ids.append(itemId(tree->currentItem()));
}

QTreeWidgetItem* GemoDBListing::findItem(int id) const
{
    return rowsById->row(id);
}

QVector<QTreeWidgetItem*> GemoDBListing::findItems(int id) const
{
    return rowsById->rows(id);
}

void GemoDBListing::checkIds(const QList<int>& ids)
{
    for (int id : ids) {
        if (QTreeWidgetItem* item = findItem(id))
            item->setCheckState(0, Qt::Checked);
    }
    itemClicked();
}

void GemoDBListing::openSelected(bool copy)
{
    QList<int> ids;
    selectedIds(ids, false);
    for (int id : ids)
        openEditor(id, copy);
}

void GemoDBListing::dupSelected()
{
    openSelected(true);
}

void GemoDBListing::delSelected()
{
    QList<int> ids;
    selectedIds(ids, false);
    if (!askRemoval(tr("Sollen die ausgewählten Einträge gelöscht werden ?"), ids))
        return;
    // The progress and the refusals stand over this listing's window.
    const UserPrompt::SpeakingFor speaking(this);
    QList<QPair<int, QString>> refused;
    bool stopped = false;
    {
        // The windows take the removals together, as the batch ends.
        const ChangeBatch batch(db);
        // The removals that go through are stored together, so that the
        // file waits for the disk once, not once a record; a refused one
        // takes back only its own part. The progress handles events inside
        // the transaction: while it runs, the user's input reaches only its
        // window, and a close request stops it.
        std::optional<TransactionGuard> transaction;
        if (db)
            transaction.emplace(db);
        std::unique_ptr<UserPrompt::Progress> progress;
        if (ids.size() > 1)
            progress = UserPrompt::current()->beginProgress(title(), tr("Die ausgewählten Einträge werden gelöscht."));
        for (int i = 0; i < ids.size() && !stopped; ++i) {
            stopped = progress && !progress->step(i, ids.size());
            if (!stopped && !removeRecord(ids.at(i)))
                refused.append({ids.at(i), lastError()});
        }
        progress.reset();
        if (stopped && transaction) {
            // A stop keeps nothing: the listing shows what it showed before.
            transaction->rollback();
            refused.clear();
        } else if (transaction && !transaction->commit()) {
            // Nothing was removed: one refusal for all.
            refused = {{0, lastError()}};
        }
    }
    // Told once the file is free again.
    if (stopped && db) {
        UserPrompt::current()->inform(UserPrompt::Information, windowTitle(),
                                      tr("Das Löschen wurde abgebrochen. Es wurde nichts gelöscht."));
        return;
    }
    for (const auto& refusal : qAsConst(refused))
        tellRefusal(refusal.first, refusal.second);
}

QString GemoDBListing::removalNote(const QList<int>&)
{
    return QString();
}

bool GemoDBListing::askRemoval(const QString& question, const QList<int>& ids)
{
    const QString note = removalNote(ids);
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    note.isEmpty() ? question : QStringLiteral("<html>") + note + QStringLiteral("<br>")
                            + question.toHtmlEscaped(),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void GemoDBListing::contextMenuEvent(QContextMenuEvent*)
{
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    const int id = itemId(item);
    if (id < 0)
        return;
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case 1:
        openEditor(id, false);
        break;
    case 2:
        openEditor(id, true);
        break;
    case 3: {
        if (askRemoval(tr("Soll dieser Eintrag gelöscht werden ?"), {id}))
            removeEntry(id);
        break;
    }
    default:
        break;
    }
}

void GemoDBListing::searchUp()
{
    search(true);
}

void GemoDBListing::searchDown()
{
    search(false);
}

void GemoDBListing::search(bool up)
{
    qDebug("search up=%d", up ? 1 : 0);
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.append(*it);

    int index = 0;
    if (QTreeWidgetItem* current = tree->currentItem()) {
        index = items.indexOf(current);
        if (index < 0)
            return;
        index += up ? -1 : 1;
    }
    const QString text = searchEdit->text();
    const int step = up ? -1 : 1;
    // No wrap-around: the search ends at either end of the list.
    for (; index >= 0 && index < items.size(); index += step) {
        QTreeWidgetItem* item = items.at(index);
        for (int column = 0; column < tree->columnCount(); ++column) {
            if (item->text(column).contains(text, Qt::CaseInsensitive)) {
                tree->setCurrentItem(item);
                return;
            }
        }
    }
}

void GemoDBListing::fitColumns(int padding)
{
    m_columnPadding = padding;
    m_fitted.clear();
    for (int column = 0; column < tree->columnCount(); ++column)
        m_fitted << fitColumn(column, true);
}

GemoDBListing::FittedColumn GemoDBListing::fitColumn(int column, bool measureRows)
{
    // A last column stretched to the view would give its stretched width,
    // and the padding on top would push the tree sideways: it is fitted
    // unstretched and stretched again after.
    QHeaderView* header = tree->header();
    const bool stretched = header->stretchLastSection();
    header->setStretchLastSection(false);
    FittedColumn fitted;
    fitted.head = header->isHidden() ? 0 : header->sectionSizeHint(column);
    if (measureRows) {
        tree->resizeColumnToContents(column);
        fitted.width = tree->columnWidth(column);
    } else {
        const FittedColumn& was = m_fitted.at(column);
        fitted.width = qMax(was.width > was.head ? was.width : 0, fitted.head);
    }
    tree->setColumnWidth(column, fitted.width + m_columnPadding.value_or(0));
    header->setStretchLastSection(stretched);
    return fitted;
}

void GemoDBListing::fitWritten(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Only a listing that fits its columns, and not while a fill holds the
    // tree (its rows are measured as a whole where the listing fits them).
    if (!m_columnPadding || !tree->updatesEnabled() || !topLeft.isValid() || !bottomRight.isValid())
        return;
    const auto* listing = static_cast<const ListingTree*>(tree);
    const int columns = qMin(bottomRight.column(), int(m_fitted.size()) - 1);
    for (int column = qMax(0, topLeft.column()); column <= columns; ++column) {
        if (tree->isColumnHidden(column))
            continue;
        int widest = 0;
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            widest = qMax(widest, listing->cellWidth(topLeft.sibling(row, column)));
        if (widest > m_fitted.at(column).width && widest > tree->columnWidth(column) - *m_columnPadding) {
            m_fitted[column].width = widest;
            m_fitted[column] = fitColumn(column, false);
        }
    }
}

QList<int> GemoDBListing::retextedColumns() const
{
    QList<int> all;
    for (int column = 0; column < tree->columnCount(); ++column)
        all << column;
    return all;
}

void GemoDBListing::refitColumns()
{
    // Walking the rows costs their number (thousands of persons): the rows
    // of a column keep their width unless retext() renamed them, and that
    // width is known where it was wider than the header; below a header
    // that gets narrower the rows are measured again.
    const QList<int> retexted = retextedColumns();
    const QHeaderView* header = tree->header();
    m_fitted.resize(tree->columnCount());
    for (int column = 0; column < tree->columnCount(); ++column) {
        const FittedColumn& was = m_fitted.at(column);
        const int head = header->isHidden() ? 0 : header->sectionSizeHint(column);
        const bool rowsKnown = was.width > was.head || head >= was.head;
        m_fitted[column] = fitColumn(column, retexted.contains(column) || !rowsKnown);
    }
}

QSize GemoDBListing::sizeHint() const
{
    const QSize own = QFrame::sizeHint();
    const QHeaderView* header = tree->header();
    int width = 10;
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        const bool stretched = header->sectionResizeMode(i) == QHeaderView::Stretch
                               || (i == count - 1 && header->stretchLastSection());
        width += stretched ? header->sectionSizeHint(i) : header->sectionSize(i);
    }
    return QSize(qMax(own.width(), width), own.height());
}

void GemoDBListing::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug() << "languageChanged: " << title();
        ListingPlace place;
        place.take(this, tree);
        retext();
        if (m_columnPadding)
            refitColumns();
        place.restore(this, tree);
    }
    QFrame::changeEvent(event);
}
