/*
 * Holds a record's picture in one of three forms: the bytes as given, a stored packed value, or a
 * stored column's text whose Base64 is undone lazily by settle. fromStoredText settles at once,
 * while fromStoredColumn defers it. storedText, unpacked and operator== work from whichever form
 * is current, and settle first where they need the packed bytes.
 */
#include "pictures/recordpicture.h"

#include "pictures/encodedpicture.h"
#include "db/textformat.h"

RecordPicture RecordPicture::fromStoredText(const QString& text)
{
    RecordPicture picture = fromStoredColumn(text.toLatin1());
    picture.settle();
    return picture;
}

RecordPicture RecordPicture::fromStoredColumn(const QByteArray& text)
{
    RecordPicture picture;
    if (text.isEmpty())
        return picture;
    picture.m_bytes = text;
    picture.m_packing = Packing::Stored;
    picture.m_storedText = true;
    return picture;
}

void RecordPicture::settle() const
{
    if (!m_storedText)
        return;
    m_storedText = false;
    QByteArray packed = fromBase64Text(m_bytes);
    // The first four bytes state the unpacked length: 0 is no picture (a
    // shorter value is a damaged one, which the decoding program refuses).
    if (packed.isEmpty() || packed.startsWith(QByteArray(4, '\0'))) {
        // A value of no picture becomes an empty given picture, so isEmpty holds and packing
        // reports AsGiven.
        m_bytes.clear();
        m_packing = Packing::AsGiven;
        return;
    }
    m_bytes = std::move(packed);
}

QString RecordPicture::storedText() const
{
    // A stored text held is that text again, without undoing its Base64.
    if (m_storedText)
        return QString::fromLatin1(m_bytes);
    if (m_packing == Packing::Stored)
        return QString::fromLatin1(m_bytes.toBase64());
    return compressToBase64(m_bytes);
}

QByteArray RecordPicture::unpacked(const char* what) const
{
    if (m_packing == Packing::AsGiven)
        return m_bytes;
    return EncodedPicture::unpackStored(storedText(), what);
}

bool operator==(const RecordPicture& one, const RecordPicture& other)
{
    one.settle();
    other.settle();
    // In the same form the bytes compare directly, so two stored values are equal only byte for
    // byte.
    if (one.m_packing == other.m_packing)
        return one.m_bytes == other.m_bytes;
    if (one.isEmpty() || other.isEmpty())
        return false;
    using Packing = RecordPicture::Packing;
    const RecordPicture& given = one.m_packing == Packing::AsGiven ? one : other;
    const RecordPicture& stored = one.m_packing == Packing::Stored ? one : other;
    // qCompress writes the 4-byte length ahead of its data, which is the layout settle checks. For
    // example, 10 given bytes equal only a stored value that is exactly their qCompress output.
    return qCompress(given.m_bytes) == stored.m_bytes;
}
