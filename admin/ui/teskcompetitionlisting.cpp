#include "admin/ui/teskcompetitionlisting.h"

#include "matchday/ui/teskcompetitionedit.h"

#include "competition/teskcompetition.h"
#include "competition/teskcompetitionheader.h"
#include "competition/teskdb.h"
#include "db/ui/batchedids.h"
#include "db/ui/copyname.h"
#include "db/ui/heldfill.h"
#include "db/ui/sortedrowchange.h"

#include <QHeaderView>
#include <QList>
#include <QMessageBox>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace teskcompetitionlisting {

enum Column { NameColumn = 0, TypeColumn = 1 };

// What a row keeps of its competition's type, to say it in another
// language.
constexpr int TypeRole = Qt::UserRole + 1;

} // namespace teskcompetitionlisting

TeskCompetitionListing::TeskCompetitionListing(QWidget* parent, TeskDB* db, int state)
    : GemoDBListing(parent, db)
    , m_db(db)
    , m_state(state)
    , m_batched(new BatchedIds(db, this, [this](const QList<int>& ids) { renewHeld(ids); }))
{
    tree->setRootIsDecorated(false);
    reload();
    fitColumns();
    connect(m_db, &TeskDB::signalCompetitionChanged, this, &TeskCompetitionListing::updateItem);
    connect(m_db, &TeskDB::signalCompetitionRemoved, this, &TeskCompetitionListing::removeItem);
}

TeskCompetitionListing::~TeskCompetitionListing() = default;

QString TeskCompetitionListing::title() const
{
    return TeskCompetition::stateText(m_state);
}

QIcon TeskCompetitionListing::icon() const
{
    const QImage image = TeskCompetition::stateIcon(m_state);
    if (image.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(image));
}

void TeskCompetitionListing::reload()
{
    setHeader();
    fillList();
    GemoDBListing::reload();
}

void TeskCompetitionListing::retext()
{
    // Names as stored; the type is the program's text.
    setHeader();
    const HeldFill held(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        row->setText(teskcompetitionlisting::TypeColumn,
                     TeskCompetition::typeText(row->data(teskcompetitionlisting::TypeColumn,
                                                         teskcompetitionlisting::TypeRole)
                                                   .toInt()));
    }
    GemoDBListing::reload();
}

QList<int> TeskCompetitionListing::retextedColumns() const
{
    return { teskcompetitionlisting::TypeColumn };
}

void TeskCompetitionListing::setHeader()
{
    tree->setHeaderLabels({ tr("Name"), tr("Type") });
}

void TeskCompetitionListing::fillList()
{
    const HeldFill held(tree);
    tree->clear();
    QList<TeskCompetitionHeader> headers;
    m_db->getCompetitionsByState(headers, m_state);
    for (const TeskCompetitionHeader& header : qAsConst(headers)) {
        if (QTreeWidgetItem* row = addItem(header))
            tree->addTopLevelItem(row);
    }
}

QTreeWidgetItem* TeskCompetitionListing::addItem(const TeskCompetitionHeader& header)
{
    if (header.state != m_state)
        return nullptr;
    // Its id is written before it goes into the tree: the row index takes
    // it in then, and needs no walk over the rows.
    auto* item = new QTreeWidgetItem(QStringList{ header.name, TeskCompetition::typeText(header.type) });
    item->setCheckState(teskcompetitionlisting::NameColumn, Qt::Unchecked);
    item->setData(teskcompetitionlisting::NameColumn, Qt::UserRole, header.ID);
    item->setData(teskcompetitionlisting::TypeColumn, teskcompetitionlisting::TypeRole, header.type);
    return item;
}

void TeskCompetitionListing::updateItem(const TeskCompetitionHeader& item)
{
    if (m_batched->hold(item.ID)) {
        m_held.insert(item.ID, item);
        return;
    }
    renewRow(item.ID, &item);
    // The count of ticked rows may have changed with the row.
    itemClicked();
}

void TeskCompetitionListing::removeItem(int ID)
{
    if (m_batched->hold(ID)) {
        m_held.remove(ID);
        return;
    }
    renewRow(ID, nullptr);
    itemClicked();
}

void TeskCompetitionListing::renewRow(int id, const TeskCompetitionHeader* header)
{
    QTreeWidgetItem* old = findItem(id);
    // The renewed row goes to its sorted place; the others stay.
    SortedRowChange change(tree);
    QTreeWidgetItem* added = header ? addItem(*header) : nullptr;
    if (old || added)
        change.renew(old, added);
}

void TeskCompetitionListing::renewHeld(const QList<int>& ids)
{
    // A batch of many comes in parts: each takes its own held headers.
    for (int id : ids) {
        const auto held = m_held.find(id);
        if (held == m_held.end()) {
            renewRow(id, nullptr);
            continue;
        }
        renewRow(id, &held.value());
        m_held.erase(held);
    }
    itemClicked();
}

bool TeskCompetitionListing::openEditor(int id, bool copy)
{
    TeskCompetition competition(nullptr, QString());
    if (!TeskCompetition::load(m_db, competition, id))
        return false;
    if (copy) {
        competition.resetId();
        competition.setName(CopyName::of(competition.name));
    }
    return showInEditor(competition);
}

bool TeskCompetitionListing::showInEditor(const TeskCompetition& competition)
{
    return TeskCompetitionEdit::openEditor(m_db, competition) != nullptr;
}

bool TeskCompetitionListing::removeRecord(int id)
{
    // The row goes when the database announces the removal.
    return m_db->removeCompetition(id);
}

void TeskCompetitionListing::tellRefusal(int, const QString&)
{
    // A failed removal leaves the row, which is all the user needs to see.
}

void TeskCompetitionListing::neu()
{
    QMessageBox box(QMessageBox::Information, windowTitle(),
                    tr("Das Erstellen neuer %1 ist z.Z. noch nicht implementiert!<br>Bitte verwenden "
                       "Sie den Import.")
                        .arg(title()),
                    QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
