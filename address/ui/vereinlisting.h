#pragma once
// All clubs as rows of a listing: name, nation, federation and logo, the
// club id as row key, a check box per row. Rows open the club editor;
// deleting a row deletes the club unless persons still belong to it. The
// rows follow every store and removal of a club; a changed club's row
// keeps its check mark. The rows show at once; each logo is filled in as
// it is read (PictureLoader).

#include "db/storedpicturepart.h"
#include "db/ui/gemodblisting.h"
#include "pictures/picturereader.h"


class BatchedIds;
class Club;
class PictureLoader;
class QTimer;
class QTreeWidgetItem;

class VereinListing : public GemoDBListing
{
    Q_OBJECT
public:
    VereinListing(QWidget* parent, AddressDB* db);
    ~VereinListing() override;

    QString title() const override;
    QIcon icon() const override;
    void reload() override;
    void retext() override;
    // The rows show what the file holds.
    QList<int> retextedColumns() const override { return {}; }
    bool openEditor(int id, bool copy) override;
    bool removeRecord(int id) override;
    // Names a home club of the settings among them, which becomes none.
    QString removalNote(const QList<int>& ids) override;

    // Builds and appends the row of that club.
    virtual QTreeWidgetItem* addItem(const Club& club);
    // How many logos are still being read.
    int logosToCome() const;
    // How many of them are still to be read from the file.
    int logosToReadFromFile() const { return m_logosToRead.size(); }
    // How much of the first one's stored logo is read so far.
    int logoTextRead() const { return m_logoText.text.size(); }

private:
    void setHeader();
    // The row without its logo, not yet in the tree.
    QTreeWidgetItem* makeRow(const Club& club);
    // The cells that show the club; a cell that keeps its text tells the
    // tree nothing.
    void writeRow(QTreeWidgetItem* item, const Club& club);
    // The logo of a club's row renewed by its change: as its store left
    // it where the change is a store (nothing where the store kept it and
    // the row has it), else read again from the file.
    void takeLogoOf(int id, bool rowHasIt);
    // The logo of the club's row read (again) from the file, with the
    // others still to come.
    void readLogoOf(int id);
    // The logo read for the club's row, if the row is still there.
    void showLogo(int id, const PictureReader::Picture& logo);
    // Reads the next stored logos from the file for a moment and hands them
    // to the loader.
    void readLogos();
    // The club's latest row while the tree holds it.
    QTreeWidgetItem* rowOf(int id) const;
    // The rows of these clubs as the database holds them.
    void renewRows(const QList<int>& ids);

    PictureLoader* m_logos;
    // The clubs whose logos are still to be read from the file, in order.
    QList<int> m_logosToRead;
    // What is read so far of the first one's stored logo.
    StoredPictureText m_logoText;
    QTimer* m_logoReading;
    BatchedIds* m_batched;

public slots:
    void neu() override;
    // Replaces, adds or drops the row of that club as the database holds
    // it; in a batch of changes, once, as the batch ends.
    void updateItem(int id);
};
