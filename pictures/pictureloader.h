#pragma once
// Reads pictures away from the thread of the windows, so that no window
// waits for them: a listing shows its rows at once and fills in each logo
// as it is read, the score board its team logos, an editor its logo field.
// The pictures go through PictureReader on threads of the loaders' own
// pool, a few at a time (as many as decoding programs run side by side),
// and each comes back to the loader's thread, queued, under the key it was
// asked with. A picture decoded before in this run comes back before load
// returns (a second showing costs nothing), as many as a frame's worth of
// looking up allows; the rest come from the pool.
//
// A loader that is gone, or cancelled, gets nothing more: its outstanding
// pictures are dropped (those under way are still read, then forgotten).
// A key asked again hands back only its latest picture.
//
// Model code that needs all its pictures before it goes on (a document's)
// reads them with readAll, which waits for them off the calling thread and
// lets the caller show progress and stop.

#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class PictureLoader : public QObject
{
    Q_OBJECT
public:
    // The bytes looked up among the pictures decoded before while load
    // waits (their digest is made): about a frame's worth of hashing.
    static constexpr qint64 knownLookupBytes = qint64(4) * 1024 * 1024;

    // what names the pictures in the log lines ("club logo"); shownSide as
    // PictureReader::readShown takes it (0: at the picture's own size).
    PictureLoader(const char* what, int shownSide, QObject* parent = nullptr);
    ~PictureLoader() override;

    struct Item
    {
        int key = 0;
        RecordPicture picture;
    };
    // Reads each picture; each comes back as pictureRead (an empty one at
    // once, as nothing).
    void load(const QVector<Item>& items);
    void load(int key, const RecordPicture& picture);
    // Reads the picture of a regular file (see PictureReader::readFile);
    // missing: who tells the user of a missing decoding program.
    void loadFile(int key, const QString& path,
                  PictureReader::MissingProgram missing = PictureReader::MissingProgram::Notice);
    // Drops every picture not yet handed back.
    void cancel();
    // How many pictures are yet to come back.
    int pending() const { return m_latest.size(); }

    // Each of pictures as readShown reads it, read off the calling thread;
    // waiting(done, total) is called every few hundredths of a second until
    // all are read. Once it returns false the reading stops (after the
    // pictures under way) and false comes back with nothing in read.
    // longestSide: a tighter bound on each side, as PictureReader::read
    // takes it.
    static bool readAll(const QVector<RecordPicture>& pictures, const char* what, int shownSide,
                        QVector<PictureReader::Picture>& read, const std::function<bool(int, int)>& waiting,
                        int longestSide = PictureReader::maxSide);
    // A picture read together with others: a record's, or (file not
    // empty) a regular file's, its bytes read on the pool's thread as
    // PictureReader::readFile reads them.
    struct Source
    {
        RecordPicture picture;
        QString file;
    };
    static bool readAll(const QVector<Source>& sources, const char* what, int shownSide,
                        QVector<PictureReader::Picture>& read, const std::function<bool(int, int)>& waiting,
                        int longestSide = PictureReader::maxSide);

signals:
    // A picture read (a null image where there is none or it was refused).
    void pictureRead(int key, const PictureReader::Picture& picture);

public:
    struct Batch;

private:
    // Starts reading a batch on the pool.
    void start(const std::shared_ptr<Batch>& batch);
    // On this object's thread: hands back what is still wanted.
    void deliver(const QVector<int>& keys, const QVector<quint64>& serials,
                 const QVector<PictureReader::Picture>& pictures);
    // Whether the key's latest request has this serial (and forgets it).
    bool takeLatest(int key, quint64 serial);

    const char* m_what;
    const int m_shownSide;
    // The serial of each key's latest request not yet handed back.
    QHash<int, quint64> m_latest;
    quint64 m_serial = 0;
    std::vector<std::shared_ptr<Batch>> m_batches;
};
