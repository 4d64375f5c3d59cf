// A picture's format and stated size read from its header, without
// decoding: the size is the one the toolkit's readers state (a bitmap
// stored top-down as shown), and a header cut short states none.

#include <QtTest>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "craftedpictures.h"
#include "pictures/pictureheader.h"
#include "testmain.h"

#include <string_view>

namespace test_pictureheader {

PictureHeader headerOf(const QByteArray& bytes)
{
    return PictureHeader::read(std::string_view(bytes.constData(), size_t(bytes.size())));
}

QByteArray saved(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose frame comes after a large segment of its own (an Exif
// block of a camera, say).
QByteArray jpegAfterSegment(QSize size)
{
    const QByteArray jpeg = craftedpictures::legalJpeg(size);
    QByteArray segment("\xff\xe1", 2);
    const int length = 60000;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += QByteArray(length - 2, 'e');
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The header of bytes that lie before others, each 0x7f: a reader that
// reads past the bytes' end finds sides there, not the end of the text.
PictureHeader headerOfCut(const QByteArray& bytes)
{
    const QByteArray guarded = bytes + QByteArray(16, '\x7f');
    return PictureHeader::read(std::string_view(guarded.constData(), size_t(bytes.size())));
}

// A PPM whose comment runs far beyond its first kilobytes.
QByteArray ppmWithLongComment(int commentBytes)
{
    const QByteArray ppm = saved(QSize(9, 4), "ppm");
    return ppm.left(3) + "# " + QByteArray(commentBytes, 'c') + "\n" + ppm.mid(3);
}

// An XPM whose first string comes after a long comment.
QByteArray xpmAfterLongComment(int commentBytes)
{
    const QByteArray xpm = saved(QSize(11, 6), "xpm");
    const int line = xpm.indexOf('\n') + 1;
    return xpm.left(line) + "/* " + QByteArray(commentBytes, 'c') + " */\n" + xpm.mid(line);
}

} // namespace test_pictureheader

class TestPictureHeader : public QObject
{
    Q_OBJECT

private slots:
    void statesTheToolkitsSize_data()
    {
        using namespace test_pictureheader;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << craftedpictures::legalPng(QSize(4097, 3)) << QByteArray("png");
        QTest::newRow("png interlaced 16 bits")
            << craftedpictures::pngOfZeros(QSize(600, 9), 16, 0, true, 600 * 9 * 2 + 9 * 8) << QByteArray("png");
        QTest::newRow("jpeg") << craftedpictures::legalJpeg(QSize(24, 4100)) << QByteArray("jpeg");
        QTest::newRow("jpeg after a segment") << jpegAfterSegment(QSize(300, 17)) << QByteArray("jpeg");
        QTest::newRow("jpeg progressive")
            << craftedpictures::progressiveJpegWithScans(QSize(40, 30), 3) << QByteArray("jpeg");
        QTest::newRow("jpeg cmyk") << craftedpictures::cmykJpeg(QSize(64, 48)) << QByteArray("jpeg");
        QTest::newRow("gif animated") << craftedpictures::animatedGif() << QByteArray("gif");
        QTest::newRow("bmp top-down") << craftedpictures::bmpTopDown(QSize(40, 30)) << QByteArray("bmp");
        QTest::newRow("bmp") << saved(QSize(7, 5), "bmp") << QByteArray("bmp");
        QTest::newRow("ico") << saved(QSize(48, 32), "ico") << QByteArray("ico");
        QTest::newRow("ppm") << saved(QSize(9, 4), "ppm") << QByteArray("ppm");
        QTest::newRow("pgm") << saved(QSize(9, 4), "pgm") << QByteArray("pgm");
        QTest::newRow("pbm as text with a comment")
            << QByteArray("P1\n# a comment\n2 1\n0 1\n") << QByteArray("pbm");
        QTest::newRow("xpm") << saved(QSize(11, 6), "xpm") << QByteArray("xpm");
        // As far as the decoders read: a comment past the first 4 KB, a
        // first string after 64 KB of comment.
        QTest::newRow("ppm with a comment of 5,000 bytes")
            << test_pictureheader::ppmWithLongComment(5000) << QByteArray("ppm");
        QTest::newRow("ppm with a comment of 3 MB")
            << test_pictureheader::ppmWithLongComment(3 * 1024 * 1024) << QByteArray("ppm");
        QTest::newRow("xpm after 70,000 bytes of comment")
            << test_pictureheader::xpmAfterLongComment(70000) << QByteArray("xpm");
        QTest::newRow("xpm after 3 MB of comment")
            << test_pictureheader::xpmAfterLongComment(3 * 1024 * 1024) << QByteArray("xpm");
    }

    void statesTheToolkitsSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        const PictureHeader header = test_pictureheader::headerOf(bytes);
        QCOMPARE(QByteArray::fromStdString(header.format), format);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, format);
        QSize stated = reader.size();
        stated.setHeight(qAbs(stated.height()));
        QVERIFY(stated.isValid());
        QCOMPARE(QSize(header.width, header.height), stated);
    }

    // Cut anywhere in its header, a picture states no size.
    void cutHeaderStatesNone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = craftedpictures::legalPng(QSize(30, 20));
        const QByteArray jpeg = craftedpictures::legalJpeg(QSize(30, 20));
        const QByteArray bmp = craftedpictures::bmpTopDown(QSize(30, 20));
        QTest::newRow("png before its sides") << png.left(16);
        // Cut inside a side: its bytes past the cut are not there.
        for (int cut = 17; cut < 24; ++cut)
            QTest::newRow(qPrintable(QStringLiteral("png cut within its %1 at %2")
                                         .arg(cut < 20 ? QStringLiteral("width") : QStringLiteral("height"))
                                         .arg(cut)))
                << png.left(cut);
        QTest::newRow("jpeg marks only") << jpeg.left(2);
        const int frame = jpeg.indexOf("\xff\xc0");
        QTest::newRow("jpeg before its frame's height") << jpeg.left(frame + 5);
        QTest::newRow("jpeg cut within its height") << jpeg.left(frame + 6);
        QTest::newRow("jpeg cut before its width") << jpeg.left(frame + 7);
        QTest::newRow("jpeg cut within its width") << jpeg.left(frame + 8);
        QTest::newRow("bmp before its sides") << bmp.left(20);
        QTest::newRow("gif before its screen") << QByteArray("GIF89a\x01", 7);
        QTest::newRow("ppm without sides") << QByteArray("P6\n");
        QTest::newRow("no picture") << QByteArray("no picture at all");
    }

    void cutHeaderStatesNone()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!test_pictureheader::headerOfCut(bytes).statesSize());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestPictureHeader>(argc, argv); }
#include "test_pictureheader.moc"
