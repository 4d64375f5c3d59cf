#pragma once
// The listing of one name/icon table (leagues, federations or nations): one
// row per entry with the parts its flags choose (short name, long name,
// icon; the bits of NameIconEdit::Part). The subclasses name the table.
// Rows follow every store and removal of the table, wherever it happens.
// The rows show at once, read without their icons; each icon is read from
// the file in parts and filled in as it is decoded.

#include "db/gemodblist.h"
#include "db/nameicon.h"
#include "db/ui/gemorecordlisting.h"

#include <functional>
#include "pictures/picturereader.h"

class NameIconEdit;
class PictureLoader;
class StoredLogoReading;

class NameIconListing : public GemoRecordListing
{
    Q_OBJECT
public:
    // title gives the listing's name in the current language (asked again
    // after a switch of language).
    NameIconListing(QWidget* parent, AddressDB* db, std::function<QString()> title, int flags);
    ~NameIconListing() override;

    QString title() const override;
    bool openEditor(int id, bool copy) override;
    // A removal the database refuses is reported with its error text.
    void tellRefusal(int id, const QString& reason) override;

    int flags() const { return m_flags; }
    const NameIcon& prototype() const { return m_prototype; }
    // How many icons are still being read (from the file or decoded).
    int iconsToCome() const;

public slots:
    // An editor for a new row of the table.
    void neu() override;
    // Replaces or adds the row of a stored entry of the listed table, and
    // drops the row of a removed one.
    void updateItem(const NameIcon& item);
    void dropItem(const NameIcon& item);

protected:
    // Run by each subclass once it is built: the table its rows come from,
    // then the rows.
    void start(const NameIcon& prototype);

private:
    // Id 0: a new entry of the table; below 0: all rows; otherwise the row
    // of that id (a new entry when it cannot be read).
    void getItems(GemoDBList<NameIcon>& out, int id) const;
    // The header labels of the chosen columns.
    QStringList headerLabels() const override;
    // Nothing before start() named the table.
    void fillRows() override;
    QTreeWidgetItem* addStoredRow(int id) override;
    bool removeRecord(int id) override;
    // The row, its icon asked for; not yet in the tree.
    QTreeWidgetItem* addItem(const NameIcon& item);
    // The stored icon of a row, read in parts: to the decoding.
    void storedIconRead(int id, const RecordPicture& icon);
    // The row without its icon, not yet in the tree.
    QTreeWidgetItem* addRow(const NameIcon& item);
    // The icon read for the entry's rows, if they are still there.
    void showIcon(int id, const PictureReader::Picture& icon);
    NameIconEdit* openItem(const NameIcon& item);

    NameIcon m_prototype;
    std::function<QString()> m_title;
    int m_flags;
    StoredLogoReading* m_iconReading;
    PictureLoader* m_icons;
};
