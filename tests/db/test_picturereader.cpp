// The one reader of pictures from outside: the stated size is judged before
// anything is decoded, only raster formats are read, and a file is read only
// when it is a regular file.

#include <QtTest>

#include "localfilebait.h"
#include "picturebombs.h"
#include "db/encodedpicture.h"
#include "db/picturereader.h"
#include "testmain.h"

class TestPictureReader : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatItCannotReadWithinBounds_data();
    void refusesWhatItCannotReadWithinBounds();
    void readsRealPictures_data();
    void readsRealPictures();
    void boundsAreInclusive_data();
    void boundsAreInclusive();
    void readsOnlyRegularFiles();
    void tighterSideBound();
    void encodedPictures_data();
    void encodedPictures();
};

void TestPictureReader::refusesWhatItCannotReadWithinBounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    using picturebombs::hugeSide;
    const auto tooLarge = int(PictureReader::Outcome::TooLarge);
    QTest::newRow("jpeg claiming 20000 x 20000") << picturebombs::jpegClaiming() << tooLarge;
    QTest::newRow("png claiming 20000 x 20000") << picturebombs::pngClaiming() << tooLarge;
    QTest::newRow("gif claiming 20000 x 20000") << picturebombs::gifClaiming() << tooLarge;
    QTest::newRow("jpeg one side too long") << picturebombs::jpegClaiming(PictureReader::maxSide + 1, 1)
                                            << tooLarge;
    QTest::newRow("png too many pixels") << picturebombs::pngClaiming(9000, 9000) << tooLarge;
    QTest::newRow("gif zero sides") << picturebombs::gifClaiming(0, 0) << tooLarge;
    QTest::newRow("svg naming a file")
        << picturebombs::svgNaming(QStringLiteral("/dev/zero")) << int(PictureReader::Outcome::NotRaster);
    QTest::newRow("no picture") << QByteArray("just words, no picture") << int(PictureReader::Outcome::Unreadable);
    QTest::newRow("empty") << QByteArray() << int(PictureReader::Outcome::Empty);
    QTest::newRow("more bytes than allowed")
        << (picturebombs::encoded(picturebombs::smallPicture(), "PNG")
            + QByteArray(int(PictureReader::maxBytes), '\0'))
        << tooLarge;
}

void TestPictureReader::refusesWhatItCannotReadWithinBounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    const PictureReader::Picture picture = PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), outcome);
    QVERIFY(picture.image.isNull());
}

void TestPictureReader::readsRealPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    const QImage small = picturebombs::smallPicture(12);
    QTest::newRow("png") << picturebombs::encoded(small, "PNG") << QByteArray("png");
    QTest::newRow("jpeg") << picturebombs::encoded(small, "JPEG") << QByteArray("jpeg");
    QTest::newRow("bmp") << picturebombs::encoded(small, "BMP") << QByteArray("bmp");
    QTest::newRow("gif") << picturebombs::gifClaiming(1, 1) << QByteArray("gif");
}

void TestPictureReader::readsRealPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    const PictureReader::Picture picture = PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    QVERIFY(!picture.image.isNull());
    QCOMPARE(picture.format, format);
    QCOMPARE(picture.image.size(), picture.statedSize);
}

void TestPictureReader::boundsAreInclusive_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("within");
    const int side = PictureReader::maxSide;
    const int fitting = int(PictureReader::maxPixels / side);
    QTest::newRow("longest side") << QSize(side, 1) << true;
    QTest::newRow("one past the side") << QSize(1, side + 1) << false;
    QTest::newRow("most pixels") << QSize(side, fitting) << true;
    QTest::newRow("one row past the pixels") << QSize(side, fitting + 1) << false;
    QTest::newRow("no pixel") << QSize(0, 5) << false;
}

void TestPictureReader::boundsAreInclusive()
{
    QFETCH(QSize, size);
    QFETCH(bool, within);
    QCOMPARE(PictureReader::withinBounds(size), within);
    // A real picture at the longest side is read, one pixel more is not.
    if (size.height() == 1) {
        const QByteArray png = picturebombs::encoded(QImage(size, QImage::Format_Mono), "PNG");
        QCOMPARE(!PictureReader::image(png, "test picture").isNull(), within);
    }
}

void TestPictureReader::readsOnlyRegularFiles()
{
    testsupport::LocalFileBait bait;
    if (!bait.valid())
        QSKIP("no named pipe here");
    bait.reset();
    QVERIFY(PictureReader::imageFile(bait.pipe(), "test picture").isNull());
    QVERIFY(PictureReader::imageFile(testsupport::LocalFileBait::zeroDevice(), "test picture").isNull());
    // A link to the pipe is no file either.
    const QString link = bait.pipe() + QStringLiteral(".png");
    QVERIFY(QFile::link(bait.pipe(), link));
    QVERIFY(PictureReader::imageFile(link, "test picture").isNull());
    QVERIFY2(!bait.pipeOpened(), "the named pipe was opened");

    const QString real = QFileInfo(bait.readableFile()).absolutePath() + QStringLiteral("/logo.png");
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(picturebombs::encoded(picturebombs::smallPicture(), "PNG"));
    file.close();
    QCOMPARE(PictureReader::imageFile(real, "test picture").size(), QSize(8, 8));
    QVERIFY(PictureReader::imageFile(real + QStringLiteral(".missing"), "test picture").isNull());
}

void TestPictureReader::tighterSideBound()
{
    const QByteArray wide = picturebombs::encoded(QImage(QSize(300, 1), QImage::Format_Mono), "PNG");
    QCOMPARE(PictureReader::read(wide, "test picture", 300).image.size(), QSize(300, 1));
    QCOMPARE(int(PictureReader::read(wide, "test picture", 299).outcome), int(PictureReader::Outcome::TooLarge));
}

void TestPictureReader::encodedPictures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("outcome");
    const QByteArray png = picturebombs::encoded(picturebombs::smallPicture(), "PNG");
    const int read = int(PictureReader::Outcome::Read);
    const int unreadable = int(PictureReader::Outcome::Unreadable);
    QTest::newRow("inline PNG") << picturebombs::dataAddress(png, "image/png") << read;
    const QString base64 = QString::fromLatin1(png.toBase64());
    QTest::newRow("scheme in capitals") << QStringLiteral("DATA:image/png;base64,") + base64 << read;
    // The toolkit reads the raw bytes behind the percent escapes.
    QTest::newRow("percent escapes, no Base64")
        << QStringLiteral("data:image/png,") + QString::fromLatin1(png.toPercentEncoding()) << read;
    // This toolkit reads ";BASE64" as raw bytes, others as Base64.
    QTest::newRow("coding in capitals") << QStringLiteral("data:image/png;BASE64,") + base64 << unreadable;
    QTest::newRow("with a host") << QStringLiteral("data://host/image/png;base64,") + base64 << unreadable;
    QTest::newRow("without data") << QStringLiteral("data:image/png;base64") << unreadable;
    QTest::newRow("a file name") << QStringLiteral("/tmp/data:image/png;base64,AAAA") << unreadable;
    QTest::newRow("inline JPEG claiming 20000 x 20000")
        << picturebombs::dataAddress(picturebombs::jpegClaiming(), "image/jpeg")
        << int(PictureReader::Outcome::TooLarge);
    QTest::newRow("inline SVG")
        << picturebombs::dataAddress(picturebombs::svgNaming(QStringLiteral("/dev/zero")), "image/svg+xml")
        << int(PictureReader::Outcome::NotRaster);
    // One character more than the longest address: refused by its length.
    QString longest = QStringLiteral("data:image/png;base64,");
    longest += QString(int(EncodedPicture::maxAddressLength) + 1 - longest.size(), QLatin1Char('A'));
    QTest::newRow("one past the longest address") << longest << int(PictureReader::Outcome::TooLarge);
}

void TestPictureReader::encodedPictures()
{
    QFETCH(QString, address);
    QFETCH(int, outcome);
    const PictureReader::Picture picture = EncodedPicture::fromDataAddress(address, "test picture");
    QCOMPARE(int(picture.outcome), outcome);
    QCOMPARE(picture.image.isNull(), outcome != int(PictureReader::Outcome::Read));
    if (outcome == int(PictureReader::Outcome::Read))
        QCOMPARE(picture.image.size(), QSize(8, 8));
    // The same picture as Base64 text, as a setting holds it.
    const int comma = address.indexOf(QLatin1Char(','));
    if (address.startsWith(QLatin1String("data:image/png;base64,")) && comma > 0)
        QCOMPARE(int(EncodedPicture::fromBase64(address.mid(comma + 1), "test picture").outcome), outcome);
}

int main(int argc, char** argv) { return testsupport::runTest<TestPictureReader>(argc, argv); }
#include "test_picturereader.moc"
