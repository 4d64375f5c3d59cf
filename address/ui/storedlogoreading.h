#pragma once
// Reads stored pictures from the file a little at each turn of the event
// loop, as the club listing reads its logos: an editor or a listing shows
// its records at once, read without their pictures, and fills each picture
// in when its stored value is whole. A value is taken as the file holds it
// (its text is neither converted nor unpacked here; the picture loader's
// threads do that). Club logos, nation and federation icons alike: the
// caller names the table, column and row (StoredPictureCell).

#include "pictures/recordpicture.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVector>

#include "db/gemodb.h"
#include "db/storedpicturepart.h"

class AddressDB;
class QTimer;

class StoredLogoReading : public QObject
{
    Q_OBJECT
public:
    explicit StoredLogoReading(QObject* parent = nullptr);
    ~StoredLogoReading() override;

    // Starts reading that cell; all read or queued before is dropped.
    void start(GemoDB* db, const StoredPictureCell& cell);
    // That club's logo.
    void start(AddressDB* db, int clubId);
    // Reads that cell after those queued (all of db; a cell of another
    // file drops them). A row queued again is read anew, in its new place.
    void enqueue(GemoDB* db, const StoredPictureCell& cell);
    void stop();
    bool reading() const;
    // The row being read (0: none).
    int rowId() const { return m_queue.isEmpty() ? 0 : m_queue.first().id; }
    // Kept for the club editor: the club whose logo is read.
    int clubId() const { return rowId(); }
    // How many pictures are still to be read.
    int toRead() const { return m_queue.size(); }

signals:
    // The row's stored picture (empty: it has none). Not sent for a value
    // too long for a picture or a file that cannot be read: the record then
    // stays read without its picture and keeps the stored one.
    void logoRead(int id, const RecordPicture& logo);

private:
    void readPart();

    QPointer<GemoDB> m_db;
    QVector<StoredPictureCell> m_queue;
    // What was read of the first cell's value.
    StoredPictureText m_text;
    QTimer* m_turns;
};
