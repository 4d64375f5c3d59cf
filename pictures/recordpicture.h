#pragma once
// A picture as a record (a club's logo, a nation's icon) holds it: the
// bytes of a picture given to the record (a file the user picked, an
// import), or the value read from its column as stored there (packed:
// what compressToBase64 wrote, after its Base64). A stored value is never
// unpacked in the program's process: it goes to the decoding program as
// it is, and that program unpacks it within its limits. A value that
// unpacks to gigabytes then costs the program no more than its stored
// length, and the decoding program refuses it.

#include <QByteArray>
#include <QString>

// Whether a record's picture column is read: only where the picture is
// shown (or written out); a list that shows no picture reads none.
enum class PictureColumn { Skipped, Read };

class RecordPicture
{
public:
    // How the bytes are held; the number travels to the decoding program
    // (StoredText only as sent: a stored text held, see sentPacking).
    enum class Packing : quint8 { AsGiven = 0, Stored = 1, StoredText = 2 };

    RecordPicture() = default;
    // A picture's bytes as given.
    RecordPicture(const QByteArray& given) // NOLINT: a given picture is its bytes
        : m_bytes(given)
    {
    }
    RecordPicture(const char* given) // NOLINT
        : m_bytes(given)
    {
    }
    // The value of a picture column as read (Base64 of the packed bytes);
    // the packed form of no picture is none.
    static RecordPicture fromStoredText(const QString& text);
    // The same value as the file holds it, kept as that text: its Base64
    // is undone only when its bytes are first wanted (settle), so a road
    // that reads megabytes of stored logos on the window's thread leaves
    // that work to the picture loader's threads. Until then it counts as a
    // picture even where its packed form is none.
    static RecordPicture fromStoredColumn(const QByteArray& text);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { *this = RecordPicture(); }
    Packing packing() const
    {
        if (m_storedText)
            settle();
        return m_packing;
    }
    // The bytes as held: a picture's, or the stored packed ones. Where the
    // stored text is held, this and packing() settle it first: const calls
    // that change the object, so one object is not used from two threads
    // at once (copies are separate).
    const QByteArray& bytes() const
    {
        if (m_storedText)
            settle();
        return m_bytes;
    }
    // Whether the stored text is held, its Base64 not yet undone.
    bool holdsStoredText() const { return m_storedText; }
    // The picture as it goes to the decoding program, without settling: a
    // stored text held goes as that text (the decoding program undoes its
    // Base64 within its limits, which spares the program a copy of every
    // stored logo), anything else as held. Also the key it is remembered by.
    Packing sentPacking() const { return m_storedText ? Packing::StoredText : m_packing; }
    const QByteArray& sentBytes() const { return m_bytes; }
    // Undoes the Base64 of a stored text held (no unpacking).
    void settle() const;
    // The column's text: a stored value as it was read, a given picture
    // packed as the program stores it.
    QString storedText() const;
    // The picture's own bytes, unpacked here where the value is stored:
    // only for a road that writes the picture out whole (an export), one
    // picture at a time; at most PictureReader::maxBytes, nothing (logged)
    // for a damaged value or one unpacking beyond that.
    QByteArray unpacked(const char* what) const;

    // The same picture: the same bytes as held, or a given picture whose
    // packed form is the stored value (a value another build packed
    // differently counts as another picture: a store then rewrites it).
    friend bool operator==(const RecordPicture& one, const RecordPicture& other);
    friend bool operator!=(const RecordPicture& one, const RecordPicture& other) { return !(one == other); }

private:
    // The stored text while m_storedText, else the bytes as held.
    mutable QByteArray m_bytes;
    mutable Packing m_packing = Packing::AsGiven;
    mutable bool m_storedText = false;
};
