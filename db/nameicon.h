#pragma once
// A row of one of the small name/icon tables ("Leagues", "Federations",
// "Nations"): short name, long name and icon. The entry knows its table, so
// one set of operations serves all three.

#include "db/gemodblist.h"
#include "db/storedpicturepart.h"
#include "pictures/recordpicture.h"

#include <QMetaType>
#include <QString>
#include <QVariantList>

class GemoDB;

class NameIcon
{
public:
    NameIcon();
    NameIcon(const NameIcon& other) = default;
    NameIcon& operator=(const NameIcon& other) = default;
    virtual ~NameIcon();

    // Empties the data; table and last statement stay.
    virtual void clear();
    virtual bool isValid() const;
    // Creates the entry's table; subclasses also fill it.
    virtual bool createTable(GemoDB* db);
    // The statement that creates the table.
    QString tableDefinition() const;
    bool ensureTable(GemoDB* db);

    void setName(const QString& text);
    void setLongName(const QString& text);
    bool isEqual(const NameIcon& other) const;
    bool differs(const NameIcon& other) const { return !isEqual(other); }
    bool sameTable(const NameIcon& other) const { return table == other.table; }

    const QString& insertSql();
    int insert(GemoDB* db);
    bool update(GemoDB* db);
    bool remove(GemoDB* db);

    // The rows; their icons (packed as stored) only for a caller that shows
    // them. A row read without its icon keeps the stored one on a store.
    bool getList(GemoDB* db, GemoDBList<NameIcon>& out, const NameIcon* filter,
                 PictureColumn icons = PictureColumn::Skipped) const;
    // The row of that id, with its icon unless it is skipped.
    bool read(GemoDB* db, NameIcon& out, int id, PictureColumn iconColumn = PictureColumn::Read) const;
    // Where the icon of the row of that id is stored, for a reader that
    // takes it in parts.
    StoredPictureCell iconCell(int id) const;
    // The id of the first row with this short name, read without its icon;
    // 0 when there is none.
    int idOfName(GemoDB* db, const QString& shortName) const;
    // A store of this entry leaves the stored icon as it is (see update).
    bool keepsStoredIcon() const { return (iconWithheld || !iconRead) && icon.isEmpty(); }

    // As stored (packed, never unpacked here) or as given (a new icon).
    RecordPicture icon;
    // The stored icon was longer than any picture the reader reads and was
    // left in the file unread: while no new icon is given, a store keeps the
    // stored one instead of erasing it.
    bool iconWithheld = false;
    // The icon column was read (see getList).
    bool iconRead = true;
    QString table;
    int id = 0;
    QString sql;
    QString name;
    QString longName;

protected:
    // Creates the table and inserts the built-in rows, each with the icon
    // file logoFolder + code + ".png" when it exists.
    bool createFilledTable(GemoDB* db, const char* const (*rows)[2], int count,
                           const QString& logoFolder);
    // Loads the first row with this short name (all rows' first for an
    // empty name); a cleared entry when there is none.
    void loadByName(GemoDB* db, const QString& shortName);

private:
    QVariantList rowValues() const;
};

Q_DECLARE_METATYPE(NameIcon)
