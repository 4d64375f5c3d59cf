#include "pictures/recordpicture.h"

#include "pictures/encodedpicture.h"
#include "db/textformat.h"

RecordPicture RecordPicture::fromStoredText(const QString& text)
{
    RecordPicture picture;
    QByteArray packed = QByteArray::fromBase64(text.toLatin1());
    // The first four bytes state the unpacked length: 0 is no picture (a
    // shorter value is a damaged one, which the decoding program refuses).
    if (packed.isEmpty() || packed.startsWith(QByteArray(4, '\0')))
        return picture;
    picture.m_bytes = std::move(packed);
    picture.m_packing = Packing::Stored;
    return picture;
}

QString RecordPicture::storedText() const
{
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
    if (one.m_packing == other.m_packing)
        return one.m_bytes == other.m_bytes;
    if (one.isEmpty() || other.isEmpty())
        return false;
    using Packing = RecordPicture::Packing;
    const RecordPicture& given = one.m_packing == Packing::AsGiven ? one : other;
    const RecordPicture& stored = one.m_packing == Packing::Stored ? one : other;
    return qCompress(given.m_bytes) == stored.m_bytes;
}
