#include "admin/ui/teskcardreasonlisting.h"

#include "admin/ui/teskcardreasonedit.h"
#include "competition/teskcardreason.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "db/gemodblist.h"
#include "db/userprompt.h"

#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

enum Column { TextColumn = 0 };

// The match's card codes start at 3 for the yellow card.
constexpr int firstMatchCardCode = 3;

bool isCardType(int type)
{
    return type >= 1 && type <= 3;
}

} // namespace

TeskCardReasonListing::TeskCardReasonListing(QWidget* parent, TeskDB* db, int type)
    : GemoDBListing(parent, db)
    , m_db(db)
    , m_type(type)
{
    tree->setRootIsDecorated(false);
    reload();
    connect(m_db, &TeskDB::signalCardReasonChanged, this, &TeskCardReasonListing::updateItem);
    connect(m_db, &TeskDB::signalCardReasonRemoved, this, &TeskCardReasonListing::removeItem);
}

TeskCardReasonListing::~TeskCardReasonListing() = default;

QString TeskCardReasonListing::title() const
{
    TeskCardReason reason(m_type);
    return reason.typeName();
}

QIcon TeskCardReasonListing::icon() const
{
    if (!isCardType(m_type))
        return QIcon();
    return QIcon(QPixmap::fromImage(TeskMatch::cardIcon(m_type - 1 + firstMatchCardCode)));
}

void TeskCardReasonListing::neu()
{
    openEditor(0, false);
}

void TeskCardReasonListing::reload()
{
    tree->setHeaderLabels({ tr("Karten Ursache") });
    GemoDBListing::reload();
    fillList();
}

void TeskCardReasonListing::fillList()
{
    tree->clear();
    GemoDBList<TeskCardReason> reasons;
    m_db->getCardReasonsByType(reasons, m_type);
    for (const TeskCardReason& reason : qAsConst(reasons))
        addItem(reason);
    itemClicked();
}

QTreeWidgetItem* TeskCardReasonListing::addItem(const TeskCardReason& reason)
{
    auto* item = new QTreeWidgetItem(tree, { reason.text });
    item->setCheckState(TextColumn, Qt::Unchecked);
    item->setData(TextColumn, Qt::UserRole, reason.id);
    return item;
}

void TeskCardReasonListing::updateItem(const TeskCardReason& item)
{
    delete findItem(item.id);
    if (item.type == m_type)
        addItem(item);
    itemClicked();
}

void TeskCardReasonListing::removeItem(int ID)
{
    // The database hands the highest free id out again: an editor that
    // stored its reason anew on hearing of the removal, before this
    // listing did, may have brought the id back already.
    TeskCardReason stored;
    if (m_db->getCardReason(stored, ID)) {
        updateItem(stored);
        return;
    }
    delete findItem(ID);
    itemClicked();
}

bool TeskCardReasonListing::openEditor(int id, bool copy)
{
    TeskCardReason reason(m_type);
    if (id != 0) {
        TeskCardReason stored;
        if (!m_db->getCardReason(stored, id))
            return false;
        if (copy)
            reason.setText(tr("Kopie:") + stored.text);
        else
            reason = stored;
    }
    return TeskCardReasonEdit::openEditor(m_db, &reason) != nullptr;
}

void TeskCardReasonListing::removeEntry(int id)
{
    // The row goes when the database announces the removal.
    if (m_db->removeCardReason(id))
        return;
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                  tr("Löschen nicht möglich:\n") + m_db->lastError());
}
