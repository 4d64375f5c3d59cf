// The entry file's writer: a logo's Base64 text, written piece by piece
// straight into the file's gathered bytes, is the text of the whole
// picture, whatever its length (padding at its end only), and blocks
// handed to the file keep their order; the document read back keeps the
// element empty.

#include "testmain.h"

#include "entries/entryfilewriter.h"
#include "entries/teskxmlconverter.h"
#include "pictures/storedpicturestream.h"

#include <QBuffer>
#include <QDomDocument>
#include <QtTest>

#include <algorithm>

class TestEntryFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void iconTextIsTheWholePicturesBase64_data()
    {
        QTest::addColumn<int>("bytes");
        const int piece = StoredPictureStream::pieceBytes;
        QTest::newRow("one byte") << 1;
        QTest::newRow("two bytes") << 2;
        QTest::newRow("three bytes") << 3;
        QTest::newRow("four bytes") << 4;
        QTest::newRow("one piece less one") << piece - 1;
        QTest::newRow("one piece") << piece;
        QTest::newRow("one piece and one") << piece + 1;
        // Past the block handed to the file at a time, several times.
        QTest::newRow("seven pieces and two") << 7 * piece + 2;
    }

    // The bytes reckoned for a club with its logo (its record, the icon
    // element and its text), inside the clubs as the export writes them,
    // and for the file's end are the bytes written, for logos of every
    // size class; a line break within a text counts as one byte.
    void reckonedBytesAreWrittenBytes_data() { iconTextIsTheWholePicturesBase64_data(); }

    void reckonedBytesAreWrittenBytes()
    {
        QFETCH(int, bytes);
        const QByteArray picture(bytes, 'x');
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        EntryFileWriter writer(&file);
        writer.begin();
        const int clubsLevel = 1;
        const int clubLevel = 2;
        writer.startElement(KEY_CLUBS);
        QDomDocument records;
        QDomElement club = records.createElement(QLatin1String(KEY_CLUB));
        QDomElement name = records.createElement(QStringLiteral("name"));
        name.appendChild(records.createTextNode(QStringLiteral("RV\nNord")));
        club.appendChild(name);
        QDomElement venue = records.createElement(QLatin1String(KEY_VENUE));
        QDomElement city = records.createElement(QStringLiteral("city"));
        city.appendChild(records.createTextNode(QStringLiteral("Nord")));
        venue.appendChild(city);
        club.appendChild(venue);
        // Two clubs: the first after the clubs' start tag, the second after
        // a club.
        for (int i = 0; i < 2; ++i) {
            const qint64 before = writer.fileBytes();
            QVERIFY(writer.writeClub(club, [&writer, &picture]() {
                for (int at = 0; at < picture.size(); at += StoredPictureStream::pieceBytes)
                    writer.writeIconPiece(picture.constData() + at,
                                          std::min(StoredPictureStream::pieceBytes, picture.size() - at));
                return true;
            }));
            QCOMPARE(writer.fileBytes() - before, EntryFileWriter::recordBytes(club, clubLevel)
                                                       + EntryFileWriter::iconElementBytes(clubLevel)
                                                       + EntryFileWriter::iconCharacters(bytes));
        }
        const qint64 beforeEnd = writer.fileBytes();
        writer.endElement();
        QVERIFY(writer.end());
        QCOMPARE(writer.fileBytes() - beforeEnd,
                 EntryFileWriter::endTagBytes(KEY_CLUBS, clubsLevel) + EntryFileWriter::endBytes());
        QCOMPARE(writer.fileBytes(), qint64(file.data().size()));
    }

    void iconTextIsTheWholePicturesBase64()
    {
        QFETCH(int, bytes);
        QByteArray picture(bytes, Qt::Uninitialized);
        for (int i = 0; i < bytes; ++i)
            picture[i] = char((i * 131 + i / 7) & 0xff);
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        EntryFileWriter writer(&file);
        writer.begin();
        QDomDocument records;
        QDomElement club = records.createElement(QLatin1String(KEY_CLUB));
        QDomElement name = records.createElement(QStringLiteral("name"));
        name.appendChild(records.createTextNode(QStringLiteral("RV Nord")));
        club.appendChild(name);
        const bool written = writer.writeClub(club, [&writer, &picture]() {
            for (int at = 0; at < picture.size(); at += StoredPictureStream::pieceBytes)
                writer.writeIconPiece(picture.constData() + at,
                                      std::min(StoredPictureStream::pieceBytes, picture.size() - at));
            return true;
        });
        QVERIFY(written);
        QVERIFY(writer.end());
        QCOMPARE(writer.fileBytes(), qint64(file.data().size()));

        QDomDocument document;
        QVERIFY(document.setContent(file.data()));
        const QDomNodeList icons = document.elementsByTagName(QLatin1String(KEY_ICON));
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.at(0).toElement().text().toLatin1(), picture.toBase64());
        QCOMPARE(icons.at(0).parentNode().toElement().firstChildElement(QStringLiteral("name")).text(),
                 QStringLiteral("RV Nord"));
        QDomDocument skeleton;
        QVERIFY(skeleton.setContent(writer.skeleton()));
        QCOMPARE(skeleton.elementsByTagName(QLatin1String(KEY_ICON)).size(), 1);
        QVERIFY(skeleton.elementsByTagName(QLatin1String(KEY_ICON)).at(0).toElement().text().isEmpty());
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestEntryFileWriter>(argc, argv);
}

#include "test_entryfilewriter.moc"
