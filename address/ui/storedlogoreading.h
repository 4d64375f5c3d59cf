#pragma once
// Reads one club's stored logo from the file a little at each turn of the
// event loop, as the club listing reads its logos: an editor shows its
// record at once, read without its logo, and fills the logo in when the
// stored value is whole. The value is taken as the file holds it (its text
// is neither converted nor unpacked here; the picture loader's threads do
// that).

#include "pictures/recordpicture.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "db/addressdb.h"

class QTimer;

class StoredLogoReading : public QObject
{
    Q_OBJECT
public:
    explicit StoredLogoReading(QObject* parent = nullptr);
    ~StoredLogoReading() override;

    // Starts reading that club's logo; one read before is dropped.
    void start(AddressDB* db, int clubId);
    void stop();
    bool reading() const;
    int clubId() const { return m_clubId; }

signals:
    // The club's stored logo (empty: the club has none). Not sent for a
    // value too long for a picture or a file that cannot be read: the
    // record then stays read without its logo and keeps the stored one.
    void logoRead(int clubId, const RecordPicture& logo);

private:
    void readPart();

    QPointer<AddressDB> m_db;
    int m_clubId = 0;
    QByteArray m_text;
    QTimer* m_turns;
};
