// A stored picture value unpacked in pieces: the pieces, joined, are the
// bytes the whole unpacking gives (and their Base64 the Base64 of those
// bytes), for texts with line breaks and without padding as for plain
// ones; a damaged value, one that states 0 or more than the bound, or one
// that unpacks beyond its stated length yields no picture's bytes.

#include "testmain.h"

#include "db/textformat.h"
#include "pictures/storedpicturestream.h"

namespace test_storedpicturestream {

constexpr qint64 bound = 1024 * 1024;

// Bytes no packing shrinks much, so the text spans many parts.
QByteArray mixed(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    quint32 state = 0x9e3779b9u;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(i % 7 == 0 ? 0 : state & 0xff);
    }
    return bytes;
}

QByteArray packedText(const QByteArray& packed)
{
    return packed.toBase64();
}

// A packed value that states one length and holds another.
QByteArray statingLength(quint32 stated, const QByteArray& bytes)
{
    QByteArray packed = qCompress(bytes);
    packed[0] = char(stated >> 24);
    packed[1] = char(stated >> 16);
    packed[2] = char(stated >> 8);
    packed[3] = char(stated);
    return packed;
}

} // namespace test_storedpicturestream

Q_DECLARE_METATYPE(StoredPictureStream::Outcome)

class TestStoredPictureStream : public QObject
{
    Q_OBJECT

private slots:
    void piecesMakeTheWhole_data()
    {
        using namespace test_storedpicturestream;
        using Outcome = StoredPictureStream::Outcome;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Outcome>("outcome");
        const QByteArray picture = mixed(300 * 1000);
        const QByteArray text = packedText(qCompress(picture));
        QByteArray broken = text;
        for (int at = 76; at < broken.size(); at += 77)
            broken.insert(at, '\n');
        QByteArray unpadded = packedText(qCompress(mixed(1000 * 1000 + 1)));
        while (unpadded.endsWith('='))
            unpadded.chop(1);
        QTest::newRow("a picture over many pieces") << text << Outcome::Whole;
        QTest::newRow("line breaks inside") << broken << Outcome::Whole;
        QTest::newRow("padding left out") << unpadded << Outcome::Whole;
        QTest::newRow("one byte") << packedText(qCompress(QByteArray(1, 'x'))) << Outcome::Whole;
        QTest::newRow("exactly the bound")
            << packedText(qCompress(QByteArray(int(bound), '\1'))) << Outcome::Whole;
        QTest::newRow("stream ending before its stated length")
            << packedText(statingLength(2000, QByteArray(1000, 'a'))) << Outcome::Whole;
        QTest::newRow("bytes after the stream's end")
            << packedText(qCompress(QByteArray(5000, 'b')) + "trailing") << Outcome::Whole;
        QTest::newRow("empty text") << QByteArray() << Outcome::NoPicture;
        QTest::newRow("packed nothing") << packedText(qCompress(QByteArray())) << Outcome::NoPicture;
        QTest::newRow("shorter than its stated length's four bytes") << QByteArray("AAE=") << Outcome::Damaged;
        QTest::newRow("one byte beyond the bound")
            << packedText(qCompress(QByteArray(int(bound) + 1, '\1'))) << Outcome::Damaged;
        QTest::newRow("unpacking beyond its stated length")
            << packedText(statingLength(999, QByteArray(1000, 'a'))) << Outcome::Damaged;
        QTest::newRow("cut short") << text.left(text.size() / 2) << Outcome::Damaged;
        QTest::newRow("not a stream") << packedText(QByteArray("\0\0\0\x10garbage garbage", 20)) << Outcome::Damaged;
    }

    // Also with a short first piece (a reader that judges the picture's
    // start first): that piece as long as asked, the others whole pieces.
    void piecesMakeTheWhole()
    {
        QFETCH(QByteArray, text);
        QFETCH(StoredPictureStream::Outcome, outcome);
        for (const bool shortHead : {false, true}) {
            QByteArray joined;
            QByteArray base64;
            int shortPieces = 0;
            int pieces = 0;
            const StoredPictureStream::Outcome got = StoredPictureStream::unpack(
                text, test_storedpicturestream::bound,
                [&](const char* piece, int length) {
                    const int full = shortHead && pieces == 0 ? StoredPictureStream::headPieceBytes
                                                              : StoredPictureStream::pieceBytes;
                    ++pieces;
                    if (length > full || length <= 0)
                        return false;
                    if (length < full)
                        ++shortPieces;
                    joined.append(piece, length);
                    base64 += QByteArray::fromRawData(piece, length).toBase64();
                    return true;
                },
                shortHead);
            QCOMPARE(got, outcome);
            QVERIFY(StoredPictureStream::pieceBytes % 3 == 0 && StoredPictureStream::headPieceBytes % 3 == 0);
            // As the whole unpacking gives it, the Base64 of the pieces included.
            const QByteArray whole = uncompressFromBase64(QString::fromLatin1(text), test_storedpicturestream::bound);
            if (outcome == StoredPictureStream::Outcome::Whole) {
                QVERIFY(joined == whole);
                QVERIFY(base64 == whole.toBase64());
                QVERIFY(shortPieces <= 1);
            } else {
                QVERIFY(whole.isEmpty());
            }
        }
    }

    void takeStopsTheUnpacking()
    {
        const QByteArray text = qCompress(QByteArray(10 * StoredPictureStream::pieceBytes, 'c')).toBase64();
        int pieces = 0;
        QCOMPARE(StoredPictureStream::unpack(text, test_storedpicturestream::bound,
                                             [&pieces](const char*, int) { return ++pieces < 2; }),
                 StoredPictureStream::Outcome::Stopped);
        QCOMPARE(pieces, 2);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestStoredPictureStream>(argc, argv); }
#include "test_storedpicturestream.moc"
