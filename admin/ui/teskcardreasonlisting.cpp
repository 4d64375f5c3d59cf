#include "admin/ui/teskcardreasonlisting.h"

#include "admin/ui/teskcardreasonedit.h"
#include "competition/teskcardreason.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "db/gemodblist.h"
#include "db/ui/copyname.h"

#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace teskcardreasonlisting {

enum Column { TextColumn = 0 };

bool isCardType(int type)
{
    return type >= TeskCardReason::YellowCard && type <= TeskCardReason::RedCard;
}

} // namespace teskcardreasonlisting

TeskCardReasonListing::TeskCardReasonListing(QWidget* parent, TeskDB* db, int type)
    : GemoRecordListing(parent, db)
    , m_db(db)
    , m_type(type)
{
    tree->setRootIsDecorated(false);
    reload();
    connect(m_db, &TeskDB::signalCardReasonChanged, this,
            [this](const TeskCardReason& reason) { updateRow(reason.id); });
    // The database hands the highest free id out again: an editor that
    // stored its reason anew on hearing of the removal, before this
    // listing did, may have brought the id back already; the row follows
    // what is stored.
    connect(m_db, &TeskDB::signalCardReasonRemoved, this, &TeskCardReasonListing::dropRow);
}

TeskCardReasonListing::~TeskCardReasonListing() = default;

QString TeskCardReasonListing::title() const
{
    TeskCardReason reason(m_type);
    return reason.typeName();
}

QIcon TeskCardReasonListing::icon() const
{
    if (!teskcardreasonlisting::isCardType(m_type))
        return QIcon();
    const int cardCode = m_type - TeskCardReason::YellowCard + TeskMatchCard::YellowCard;
    return QIcon(QPixmap::fromImage(TeskMatch::cardIcon(cardCode)));
}

QStringList TeskCardReasonListing::headerLabels() const
{
    return { tr("Karten Ursache") };
}

void TeskCardReasonListing::fillRows()
{
    GemoDBList<TeskCardReason> reasons;
    m_db->getCardReasonsByType(reasons, m_type);
    for (const TeskCardReason& reason : qAsConst(reasons))
        tree->addTopLevelItem(addItem(reason));
}

QTreeWidgetItem* TeskCardReasonListing::addItem(const TeskCardReason& reason)
{
    // Its id is written before it goes into the tree: the row index takes
    // it in then, and needs no walk over the rows.
    auto* item = new QTreeWidgetItem(QStringList{ reason.text });
    item->setCheckState(teskcardreasonlisting::TextColumn, Qt::Unchecked);
    item->setData(teskcardreasonlisting::TextColumn, Qt::UserRole, reason.id);
    return item;
}

QTreeWidgetItem* TeskCardReasonListing::addStoredRow(int id)
{
    TeskCardReason stored;
    if (!m_db->getCardReason(stored, id) || stored.type != m_type)
        return nullptr;
    return addItem(stored);
}

bool TeskCardReasonListing::openEditor(int id, bool copy)
{
    TeskCardReason reason(m_type);
    if (id != 0) {
        TeskCardReason stored;
        if (!m_db->getCardReason(stored, id))
            return false;
        if (copy)
            reason.setText(CopyName::of(stored.text));
        else
            reason = stored;
    }
    return TeskCardReasonEdit::openEditor(m_db, &reason) != nullptr;
}

bool TeskCardReasonListing::removeRecord(int id)
{
    return m_db->removeCardReason(id);
}
