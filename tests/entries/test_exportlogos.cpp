// Which stored logos the entry export writes: exactly those the import
// keeps, judged from the pictures' headers without a decoding program, the
// clubs whose logos were left out named to the user; a full disk said as
// such; a cancelled export leaving the older file as it was.

#include "craftedpictures.h"
#include "entryexportfixture.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "db/textformat.h"
#include "entries/logorule.h"
#include "entries/teskmeldeexport.h"
#include "entries/teskxmlconverter.h"
#include "pictures/picturedecoder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace test_exportlogos {

// A PNG of 300 x 300 (kept by the import byte for byte) made exactly bytes
// long by a chunk of no meaning to a reader.
QByteArray pngOfBytes(qint64 bytes)
{
    const QByteArray png = craftedpictures::filledPng(QSize(300, 300), 0xff204080u);
    const qint64 padding = bytes - png.size() - 12;
    return craftedpictures::withPngChunks(png, craftedpictures::pngChunk("prVt", QByteArray(int(padding), 'p')));
}

// One club a picture, each with one player, two players a team.
entryexport::Fixture makeFixture(const QString& name, const QList<QByteArray>& pictures)
{
    return entryexport::makeFixture(name, pictures.size(),
                                    [&pictures](int club) { return compressToBase64(pictures.at(club)); });
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of the file's logos, in order.
QList<QByteArray> iconTexts(const QByteArray& content)
{
    QList<QByteArray> texts;
    for (int at = content.indexOf("<icon>"); at >= 0; at = content.indexOf("<icon>", at + 1)) {
        const int start = at + 6;
        texts << content.mid(start, content.indexOf("</icon>", start) - start);
    }
    return texts;
}

// The decoding programs missing for as long as it lives.
class NoDecodingPrograms
{
public:
    NoDecodingPrograms()
        : m_program(PictureDecoder::instance().program())
    {
        const QString missing = QDir(testsupport::homePath()).filePath(QStringLiteral("no-such-decoder"));
        PictureDecoder::instance().setProgram(missing);
        PictureDecoder::instance().setToolkitProgram(missing);
        PictureDecoder::instance().forgetRefusals();
    }
    ~NoDecodingPrograms()
    {
        PictureDecoder::instance().setProgram(m_program);
        // The default: next to the decoding program.
        PictureDecoder::instance().setToolkitProgram(QString());
        PictureDecoder::instance().forgetRefusals();
    }
    NoDecodingPrograms(const NoDecodingPrograms&) = delete;
    NoDecodingPrograms& operator=(const NoDecodingPrograms&) = delete;

private:
    QString m_program;
};

} // namespace test_exportlogos

class TestExportLogos : public QObject
{
    Q_OBJECT

private slots:
    // The import's bounds exactly and one past them: a logo at the bound
    // is written and read back whole, one past it left out and the club
    // named with the reason.
    void logosAtTheImportsBounds_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("reason");
        const QString tooManyBytes = LogoRule::reason(LogoRule::Verdict::TooManyBytes);
        const QString tooLarge = LogoRule::reason(LogoRule::Verdict::TooLarge);
        QTest::newRow("bytes at the bound") << test_exportlogos::pngOfBytes(LogoRule::maxBytes) << true << QString();
        QTest::newRow("one byte past the bound")
            << test_exportlogos::pngOfBytes(LogoRule::maxBytes + 1) << false << tooManyBytes;
        QTest::newRow("width at the bound")
            << craftedpictures::legalPng(QSize(LogoRule::maxSide, 2)) << true << QString();
        QTest::newRow("width one past the bound")
            << craftedpictures::legalPng(QSize(LogoRule::maxSide + 1, 2)) << false << tooLarge;
        QTest::newRow("JPEG height at the bound")
            << craftedpictures::legalJpeg(QSize(8, LogoRule::maxSide)) << true << QString();
        QTest::newRow("JPEG height one past the bound")
            << craftedpictures::legalJpeg(QSize(8, LogoRule::maxSide + 1)) << false << tooLarge;
        QTest::newRow("10,000 x 4,000 PNG") << craftedpictures::legalPng(QSize(10000, 4000)) << false << tooLarge;
        QTest::newRow("no picture")
            << QByteArray("not a picture at all") << false << LogoRule::reason(LogoRule::Verdict::NoPictureFormat);
    }

    void logosAtTheImportsBounds()
    {
        QFETCH(QByteArray, picture);
        QFETCH(bool, kept);
        QFETCH(QString, reason);
        testsupport::RecordingPrompt prompt;
        const QByteArray ordinary = craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
        const entryexport::Fixture f =
            test_exportlogos::makeFixture(QStringLiteral("bounds"), {ordinary, picture});
        QVERIFY(f.db);
        const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("bounds.xml"));
        QFile::remove(file);
        QVERIFY(entryexport::exportTo(f, file));

        const QList<QByteArray> icons = test_exportlogos::iconTexts(test_exportlogos::readAll(file));
        QCOMPARE(icons.size(), kept ? 2 : 1);
        QCOMPARE(icons.first(), ordinary.toBase64());
        if (kept) {
            QVERIFY(prompt.seen().isEmpty());
            QVERIFY(icons.last() == picture.toBase64());
            // The import keeps it.
            const QByteArray read = TeskXmlConverter::logoFromBase64(QString::fromLatin1(icons.last()));
            QVERIFY(!read.isEmpty());
            if (picture.size() == LogoRule::maxBytes)
                QVERIFY(read == picture);
        } else {
            // The closing message names the club and why.
            QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
            QVERIFY2(prompt.lastText().contains(QStringLiteral("RV Ort 1: ") + reason.toHtmlEscaped()),
                     qPrintable(prompt.lastText()));
            QVERIFY(!prompt.lastText().contains(QStringLiteral("RV Ort 0")));
            // And the import would not have kept it either.
            QVERIFY(TeskXmlConverter::logoFromBase64(QString::fromLatin1(picture.toBase64())).isEmpty());
        }
    }

    // Without any decoding program the file is the same, byte for byte:
    // the export decodes no logo.
    void noDecodingProgramChangesNothing()
    {
        testsupport::RecordingPrompt prompt;
        const entryexport::Fixture f = test_exportlogos::makeFixture(
            QStringLiteral("formats"),
            {craftedpictures::filledPng(QSize(300, 300), 0xff206020u), craftedpictures::cmykJpeg(QSize(64, 48)),
             craftedpictures::animatedGif(), craftedpictures::bmpTopDown(QSize(40, 30)),
             craftedpictures::legalPng(QSize(12000, 200))});
        QVERIFY(f.db);
        const QString folder = testsupport::homePath();
        const QString withPrograms = QDir(folder).filePath(QStringLiteral("with.xml"));
        const QString without = QDir(folder).filePath(QStringLiteral("without.xml"));
        QFile::remove(withPrograms);
        QFile::remove(without);
        QVERIFY(entryexport::exportTo(f, withPrograms));
        const QStringList told = prompt.seen();
        {
            const test_exportlogos::NoDecodingPrograms missing;
            QVERIFY(entryexport::exportTo(f, without));
        }
        const QByteArray content = test_exportlogos::readAll(withPrograms);
        QCOMPARE(test_exportlogos::iconTexts(content).size(), 4);
        QVERIFY(content == test_exportlogos::readAll(without));
        // The same one club told both times: the PNG beyond the bound.
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(QStringLiteral("RV Ort 4")));
        QCOMPARE(prompt.seen(), told + told);
    }

    // Cancel at a step of an export of several clubs (0 and less: counted
    // from the last): the older file stays as it was, no notice, no file
    // beside it.
    void cancelLeavesTheOlderFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("first step") << 1;
        QTest::newRow("among the clubs") << 6;
        QTest::newRow("last step, after the import's reading") << 0;
    }

    void cancelLeavesTheOlderFile()
    {
        QFETCH(int, step);
        testsupport::RecordingPrompt prompt;
        QList<QByteArray> pictures;
        for (int i = 0; i < 4; ++i)
            pictures << craftedpictures::filledPng(QSize(300, 300), 0xff000000u | quint32(i * 40));
        const entryexport::Fixture f = test_exportlogos::makeFixture(QStringLiteral("cancel"), pictures);
        QVERIFY(f.db);
        const QString folder = QDir(testsupport::homePath()).filePath(QStringLiteral("cancel"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("entry.xml"));
        // The steps of the whole export: at least one a club.
        QVERIFY(entryexport::exportTo(f, file));
        const int steps = prompt.progressSteps();
        QVERIFY2(steps > pictures.size(), qPrintable(QString::number(steps)));
        QVERIFY(prompt.progressInOrder());

        const QByteArray older("<older/>\n");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(older), qint64(older.size()));
        }
        testsupport::RecordingPrompt cancelling;
        cancelling.answerYes(); // replace the existing file
        cancelling.cancelProgressAtStep(step > 0 ? step : steps + step);
        QVERIFY(!entryexport::exportTo(f, file));
        QCOMPARE(test_exportlogos::readAll(file), older);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("entry.xml")});
        QCOMPARE(cancelling.levels(), QList<UserPrompt::Level> {});
    }

    // A full disk is said as such, not as an unknown error.
    void fullDiskIsSaid()
    {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full here");
        const QByteArray block(64 * 1024, 'x');
        // Written at once or through the buffer: it fails either way.
        const bool written = full.write(block) == block.size() && full.flush();
        QVERIFY(!written);
        const QString said = TeskMeldeExport::writeFailure(full);
        QVERIFY2(said.contains(QStringLiteral("kein Platz mehr")), qPrintable(said));
        // Any other failure keeps the toolkit's text.
        QFile missing(QDir(testsupport::homePath()).filePath(QStringLiteral("no/such/folder/file.xml")));
        QVERIFY(!missing.open(QIODevice::WriteOnly));
        QCOMPARE(TeskMeldeExport::writeFailure(missing), missing.errorString());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestExportLogos>(argc, argv); }
#include "test_exportlogos.moc"
