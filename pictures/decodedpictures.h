#pragma once
// What the decoding program handed back this run, by the picture's content
// and the size it was asked at: a listing shown again, the score board, the
// next document's header pictures take the pixels from here instead of
// decoding the same bytes again. A refusal is kept the same way (without
// the size it was shown at: a picture refused is refused at every size),
// so a crafted picture costs its limits once a run.
//
// A picture is found by a quick key of its length and its first and last
// bytes; only where that key is known is the strong digest (SHA-256 of the
// whole picture) made, and the digest decides: two pictures that share
// their ends are not taken for each other.

#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"

#include <QByteArray>
#include <QMultiHash>
#include <QMutex>

class DecodedPictures
{
public:
    // The pixels kept, at most: a listing's 300 logos at 64 px take 4.8 MB
    // (16 KB each in 32 bits), the score board's two team logos at 400 px
    // 1.3 MB, a document's two header pictures at a page's 2000 px 6.4 MB
    // (2000 x 800) - a run's listings, boards and headers several times
    // over. Past it, the pictures used longest ago are forgotten first.
    static constexpr qint64 maxBytes = qint64(64) * 1024 * 1024;
    // The bytes of each picture the quick key is made of, at each end.
    static constexpr int quickKeyEndBytes = 4096;

    // A kept outcome: the picture read, or why it was refused.
    struct Outcome
    {
        PictureReader::Picture picture;
        QByteArray refusal;
    };

    // What was kept for these bytes read within longestSide and shown at
    // shownSide (a refusal whatever the size); false when nothing.
    bool find(const RecordPicture& bytes, int longestSide, int shownSide, Outcome& found);
    // Keeps the outcome of these bytes (a picture read, or a refusal).
    void keep(const RecordPicture& bytes, int longestSide, int shownSide, const Outcome& outcome);
    void clear();
    // The bytes the kept outcomes take.
    qint64 heldBytes() const;

private:
    struct Entry
    {
        QByteArray digest;
        int longestSide = 0;
        // -1 for a refusal (at every size).
        int shownSide = 0;
        Outcome outcome;
        qint64 bytes = 0;
        quint64 lastUse = 0;
    };
    static quint64 quickKey(const RecordPicture& bytes, int longestSide);
    static QByteArray digest(const RecordPicture& bytes);
    void makeRoom(qint64 needed);

    mutable QMutex m_mutex;
    QMultiHash<quint64, Entry> m_entries;
    qint64 m_held = 0;
    quint64 m_uses = 0;
};
