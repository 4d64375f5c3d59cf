#pragma once
// A club of the table "vereine": name, federation and nation codes, club
// number, logo and a contact person who also carries the club's address.

#include "db/athlete.h"
#include "db/gemodblist.h"
#include "db/storedpicturepart.h"
#include "pictures/recordpicture.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>


class GemoDB;
class TableDescription;

class Club
{
public:
    Club();

    // The statement that creates the club table (older files gain its last
    // columns through the upgrade).
    static QString tableDefinition();

    // Empties the data (the contact keeps its contact-person bit); the last
    // statement stays.
    void clear();
    void setName(const QString& text);
    // Takes the cells of a stored row as they are, without tidying them;
    // bit i of nullCells marks cell i as NULL. A later store writes each
    // cell whose value is unchanged since exactly as it was read, so
    // showing and saving a club rewrites nothing, whatever name order or
    // program wrote the row.
    // logoWithheld: the stored logo was too long to be read (see
    // logoWithheld()). logoColumn: whether the row holds the logo; a club
    // read without it keeps its stored logo on a store (see logoRead()).
    void readRow(const QStringList& row, quint32 nullCells, bool logoWithheld = false,
                 PictureColumn logoColumn = PictureColumn::Read);
    // The stored logo was longer than any picture the reader reads and was
    // left in the file unread: while no new logo is given, a store keeps
    // the stored one instead of erasing it.
    bool logoWithheld() const { return m_logoWithheld; }
    // The stored logo was read (a club of a list that shows no logo is read
    // without it): while it was not and no new logo is given, a store keeps
    // the stored one.
    bool logoRead() const { return m_logoRead; }
    // A store leaves the file's logo as it is: the stored one was not read
    // (or withheld) and no new one was given.
    bool storeKeepsLogo() const;
    // The layout of the clubs' table.
    static const TableDescription& table();
    // The values the last successful insert or update bound, the id
    // included (empty before); where the store kept the file's logo, its
    // logo cell is not what the file holds.
    const QVariantList& writtenRow() const { return m_written; }
    // The logo of a written row (none for an empty cell).
    static RecordPicture writtenLogo(const QVariantList& written);
    // The club as a read of db's file without its logo gives it back from a
    // row written with these values; false where that is not known without
    // reading it (GemoDB::writtenRowReadBack).
    static bool fromWrittenRow(GemoDB* db, const QVariantList& written, Club& out);
    // The stored logo of a club read without it, read afterwards (in
    // parts): from now on the club is as if read with it.
    void takeStoredLogo(const RecordPicture& stored);
    // A logo the user gave (none: the logo removed): a store writes it,
    // whether or not the stored one was read.
    void giveLogo(const RecordPicture& given);

    bool isEqual(const Club& other) const;
    bool differs(const Club& other) const { return !isEqual(other); }
    bool isSame(const Club& other) const;
    bool isSimilar(const Club& other) const;
    // Takes over the other club's values (all of them with overwrite, else
    // only into empty fields) and reports the rest as HTML lines. True when
    // anything of this club, its contact included, changed.
    bool merge(const Club& other, bool overwrite, QString* report);

    const QString& insertSql();
    int insert(GemoDB* db);
    bool update(GemoDB* db);

    static const QSize& logoSize();

    QString federation;
    QString nation;
    QString number;
    Athlete contact;
    // As stored (packed, never unpacked here) or as given (a new logo).
    RecordPicture logo;
    int lastError = 0;
    int id = 0;
    QString name;
    QString sql;
    // Comparison key of the name; empty until a comparison needs it.
    mutable QString nameKey;

private:
    QVariantList rowValues() const;
    // True when the value of that column is still the one read into it.
    bool keepsReadCell(int column) const;
    void buildKey() const;
    // The digit groups of the name, which the key leaves out.
    mutable QStringList m_nameNumbers;
    // The cells as read (NULL as an invalid QVariant); empty for a club
    // not read from a row.
    QVariantList m_readRow;
    // The logo as read.
    RecordPicture m_readLogo;
    bool m_logoWithheld = false;
    bool m_logoRead = true;
    QVariantList m_written;
};

const char* duplicateWord(const Club& club);
QString duplicateName(const Club& club);

bool createVereineTable(GemoDB* db);
bool upgradeVereineTable(GemoDB* db);
// The clubs of the table; their logos only where the caller shows them.
bool getClubs(GemoDB* db, GemoDBList<Club>& out, const Club* filter, int order,
              PictureColumn logos = PictureColumn::Skipped);
// How many clubs the table holds.
int countClubs(GemoDB* db);
// The club of that id, with its logo unless it is skipped.
bool getClub(GemoDB* db, Club& out, int id, PictureColumn logo = PictureColumn::Read);
// Where a club's logo is stored.
StoredPictureCell clubLogoCell(int id);
// A part of a club's stored logo as the file holds it (see
// readStoredPicturePart).
LogoPart readClubLogoPart(GemoDB* db, int id, int maxBytes, StoredPictureText& text);
bool deleteVerein(GemoDB* db, int id);
bool deleteAllVereine(GemoDB* db);
