#include "admin/ui/nameiconlisting.h"

#include "admin/ui/nameiconedit.h"
#include "address/ui/storedlogoreading.h"
#include "db/addressdb.h"
#include "pictures/pictureloader.h"
#include "db/userprompt.h"
#include "db/ui/copyname.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>

NameIconListing::NameIconListing(QWidget* parent, AddressDB* db, std::function<QString()> title, int flags)
    : GemoRecordListing(parent, db)
    , m_title(std::move(title))
    , m_flags(flags)
    , m_iconReading(new StoredLogoReading(this))
    , m_icons(new PictureLoader("icon", rowPictureSide, this))
{
    connect(m_iconReading, &StoredLogoReading::logoRead, this, &NameIconListing::storedIconRead);
    connect(m_icons, &PictureLoader::pictureRead, this, &NameIconListing::showIcon);
    tree->setRootIsDecorated(false);
    NameIconListing::reload();
    if (db) {
        connect(db, &AddressDB::signalNameIconChanged, this, &NameIconListing::updateItem);
        connect(db, &AddressDB::signalNameIconRemoved, this, &NameIconListing::dropItem);
    }
}

NameIconListing::~NameIconListing() = default;

void NameIconListing::start(const NameIcon& prototype)
{
    m_prototype = prototype;
    m_prototype.clear();
    tree->sortByColumn(0, Qt::AscendingOrder);
    reload();
    fitColumns();
}

QString NameIconListing::title() const
{
    const QString text = m_title ? m_title() : QString();
    return text.isEmpty() ? QStringLiteral("NameIconListing") : text;
}

QStringList NameIconListing::headerLabels() const
{
    QStringList labels;
    if (m_flags & NameIconEdit::ShortName) {
        labels << title();
        if (m_flags & NameIconEdit::LongName)
            labels << tr("lange Bezeichnung");
    } else if (m_flags & NameIconEdit::LongName) {
        labels << title();
    }
    if (m_flags & NameIconEdit::Icon)
        labels << tr("Icon");
    return labels;
}

void NameIconListing::getItems(GemoDBList<NameIcon>& out, int id) const
{
    out.clear();
    if (id == 0) {
        out.QList<NameIcon>::append(m_prototype);
        return;
    }
    // Without the icons: they are read in parts (storedIconRead).
    if (id < 0) {
        m_prototype.getList(db, out, nullptr, PictureColumn::Skipped);
        return;
    }
    NameIcon row = m_prototype;
    if (!m_prototype.read(db, row, id, PictureColumn::Skipped))
        row = m_prototype;
    out.QList<NameIcon>::append(row);
}

void NameIconListing::fillRows()
{
    m_iconReading->stop();
    m_icons->cancel();
    if (m_prototype.table.isEmpty())
        return;
    GemoDBList<NameIcon> rows;
    getItems(rows, -1);
    // The rows at once; each icon as it is read from the file and decoded.
    for (const NameIcon& row : qAsConst(rows)) {
        tree->addTopLevelItem(addRow(row));
        if (m_flags & NameIconEdit::Icon)
            m_iconReading->enqueue(db, m_prototype.iconCell(row.id));
    }
}

QTreeWidgetItem* NameIconListing::addItem(const NameIcon& item)
{
    QTreeWidgetItem* row = addRow(item);
    if (m_flags & NameIconEdit::Icon)
        m_iconReading->enqueue(db, m_prototype.iconCell(item.id));
    return row;
}

void NameIconListing::storedIconRead(int id, const RecordPicture& icon)
{
    // Only for a row still listed.
    if (findItem(id))
        m_icons->load(id, icon);
}

void NameIconListing::showIcon(int id, const PictureReader::Picture& icon)
{
    if (icon.image.isNull())
        return;
    // Every row of the entry: a changed entry's new row is added before its
    // old one goes, and an icon read before comes while it is added.
    // After the chosen name columns, as addRow lays them out.
    const int iconColumn = ((m_flags & NameIconEdit::ShortName) ? 1 : 0) + ((m_flags & NameIconEdit::LongName) ? 1 : 0);
    const QIcon shown(QPixmap::fromImage(icon.image));
    for (QTreeWidgetItem* row : findItems(id)) {
        row->setText(iconColumn, QString());
        row->setIcon(iconColumn, shown);
    }
}

int NameIconListing::iconsToCome() const
{
    return m_iconReading->toRead() + m_icons->pending();
}

QTreeWidgetItem* NameIconListing::addRow(const NameIcon& item)
{
    QStringList texts;
    if (m_flags & NameIconEdit::ShortName)
        texts << item.name;
    if (m_flags & NameIconEdit::LongName)
        texts << item.longName;
    // Its id is written before it goes into the tree: the row index takes
    // it in then, and needs no walk over the rows.
    auto* row = new QTreeWidgetItem(texts);
    row->setData(0, Qt::UserRole, item.id);
    if (m_flags & NameIconEdit::Icon) {
        // The column exists before its icon is read, and without one.
        row->setText(texts.size(), QStringLiteral(" "));
    }
    return row;
}

void NameIconListing::updateItem(const NameIcon& item)
{
    if (item.sameTable(m_prototype))
        updateRow(item.id);
}

void NameIconListing::dropItem(const NameIcon& item)
{
    if (item.sameTable(m_prototype))
        dropRow(item.id);
}

QTreeWidgetItem* NameIconListing::addStoredRow(int id)
{
    GemoDBList<NameIcon> rows;
    getItems(rows, id);
    if (rows.isEmpty() || rows.first().id == 0)
        return nullptr;
    return addItem(rows.first());
}

void NameIconListing::neu()
{
    NameIconEdit::openEditor(db, m_prototype, m_flags, title());
}

NameIconEdit* NameIconListing::openItem(const NameIcon& item)
{
    return NameIconEdit::openEditor(db, item, m_flags, title());
}

bool NameIconListing::openEditor(int id, bool copy)
{
    GemoDBList<NameIcon> rows;
    getItems(rows, id);
    if (rows.isEmpty())
        return false;
    if (!copy)
        return openItem(rows.first()) != nullptr;
    const NameIcon& original = rows.first();
    NameIcon duplicate = m_prototype;
    // The prefix goes only into a name the editor shows, where the user sees
    // it and can change it; a hidden name is copied as it is.
    duplicate.setName((m_flags & NameIconEdit::ShortName) ? CopyName::of(original.name) : original.name);
    duplicate.setLongName((m_flags & NameIconEdit::LongName) ? CopyName::of(original.longName)
                                                             : original.longName);
    return openItem(duplicate) != nullptr;
}

void NameIconListing::tellRefusal(int, const QString& reason)
{
    // Reported under the listing's title: the listing is a tab, not a window.
    UserPrompt::current()->inform(UserPrompt::Warning, title(), tr("Löschen nicht möglich:\n") + reason);
}

bool NameIconListing::removeRecord(int id)
{
    GemoDBList<NameIcon> rows;
    getItems(rows, id);
    // An entry that cannot be read is not there to remove.
    if (rows.isEmpty())
        return true;
    NameIcon row = rows.first();
    // The row goes when the database announces the removal.
    return db->removeNameIcon(row);
}
