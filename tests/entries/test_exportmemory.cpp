// The entry export of clubs whose stored logos unpack to megabytes: the file
// is written as it goes, each logo in pieces, so the program's peak memory
// stays near what the same export of clubs with ordinary logos costs,
// whatever the logos unpack to and however many clubs there are. A stored
// logo the import would not keep is left out with its log line, and the
// user is told which clubs' logos the file lacks.

#include "craftedpictures.h"
#include "entryexportfixture.h"
#include "logcapture.h"
#include "peakmemory.h"
#include "recordingprompt.h"
#include "sanitizedbuild.h"
#include "testmain.h"

#include "db/textformat.h"
#include "pictures/picturereader.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>

namespace test_exportmemory {

// The most the export may take beyond its control.
constexpr qint64 slackKb = 64 * 1024;

enum class Logo {
    // A PNG of 300 x 300, as a club's logo is.
    Ordinary,
    // 32 MB of zeros: no picture.
    Zeros,
    // Legal PNGs whose files are just within the import's bound of 4 MB,
    // 6 MB and 32 MB.
    Png4,
    Png6,
    Png32,
};

QByteArray logoPicture(Logo logo)
{
    switch (logo) {
    case Logo::Ordinary: return craftedpictures::filledPng(QSize(300, 300), 0xff206020u);
    case Logo::Zeros: return QByteArray(int(PictureReader::maxBytes), '\0');
    case Logo::Png4: return craftedpictures::storedPng(QSize(1000, 1397));
    case Logo::Png6: return craftedpictures::storedPng(QSize(1000, 2000));
    case Logo::Png32: return craftedpictures::storedPng(QSize(4000, 2790));
    }
    return QByteArray();
}

// A database of clubs clubs, all with the same picture as their stored logo.
entryexport::Fixture clubsWithLogo(const QString& name, int clubs, const QByteArray& picture)
{
    const QString stored = compressToBase64(picture);
    return entryexport::makeFixture(name, clubs, [&stored](int) { return stored; });
}

} // namespace test_exportmemory

Q_DECLARE_METATYPE(test_exportmemory::Logo)

class TestExportMemory : public QObject
{
    Q_OBJECT

    // The peak's growth over the export of the fixture, in kilobytes (-1
    // where it cannot be measured); written tells whether the file is.
    qint64 exportGrowth(const entryexport::Fixture& f, const QString& file, bool& written)
    {
        QFile::remove(file);
        testsupport::PeakMemory peak;
        peak.reset();
        written = entryexport::exportTo(f, file);
        return peak.growthKb();
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Where a logo would be unpacked whole for each club, the export
        // ends here (an allocation refused) instead of taking the machine.
        if (!testsupport::sanitizedBuild()) {
            rlimit limit {};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(4) * 1024 * 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
        }
    }

    void exportStaysNearTheControl_data()
    {
        using test_exportmemory::Logo;
        QTest::addColumn<int>("clubs");
        QTest::addColumn<Logo>("logo");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("icons");
        QTest::newRow("300 clubs, logos of 32 MB of zeros: left out") << 300 << Logo::Zeros << true << 0;
        QTest::newRow("5 clubs, PNG logos within the import's 4 MB: written") << 5 << Logo::Png4 << true << 5;
        QTest::newRow("3 clubs, PNG logos of 6 MB: beyond the import, left out") << 3 << Logo::Png6 << true << 0;
        QTest::newRow("300 clubs, PNG logos of 32 MB: beyond the import, left out")
            << 300 << Logo::Png32 << true << 0;
    }

    void exportStaysNearTheControl()
    {
        using test_exportmemory::Logo;
        QFETCH(int, clubs);
        QFETCH(Logo, logo);
        QFETCH(bool, written);
        QFETCH(int, icons);
        testsupport::RecordingPrompt prompt;
        const QString folder = testsupport::homePath();
        const QString controlFile = QDir(folder).filePath(QStringLiteral("control.xml"));
        const QString file = QDir(folder).filePath(QStringLiteral("logos.xml"));

        qint64 control = 0;
        {
            const entryexport::Fixture f = test_exportmemory::clubsWithLogo(
                QStringLiteral("control"), clubs, test_exportmemory::logoPicture(Logo::Ordinary));
            QVERIFY(f.db);
            bool controlWritten = false;
            control = exportGrowth(f, controlFile, controlWritten);
            QVERIFY(controlWritten);
            QCOMPARE(readAll(controlFile).count("<icon>"), clubs);
        }

        const QByteArray picture = test_exportmemory::logoPicture(logo);
        const entryexport::Fixture f = test_exportmemory::clubsWithLogo(QStringLiteral("logos"), clubs, picture);
        QVERIFY(f.db);
        bool fileWritten = false;
        qint64 growth = 0;
        int logoLines = 0;
        {
            LogCapture log;
            growth = exportGrowth(f, file, fileWritten);
            logoLines = log.containing(QStringLiteral("club logo")).size();
        }
        QCOMPARE(fileWritten, written);
        const QByteArray content = readAll(file);
        QCOMPARE(content.count("<icon>"), icons);
        QCOMPARE(content.count("<club>\n"), clubs);
        // Each logo written is the picture's own bytes, whole.
        const QByteArray text = picture.toBase64();
        for (int at = content.indexOf("<icon>"); at >= 0; at = content.indexOf("<icon>", at + 1)) {
            const int start = at + 6;
            QCOMPARE(content.indexOf("</icon>", start) - start, text.size());
            QVERIFY(content.mid(start, text.size()) == text);
        }
        if (icons == clubs) {
            QVERIFY(prompt.seen().isEmpty());
        } else {
            // Each logo left out says why, once a club, in the log; the
            // user is told of every club in one closing message.
            QCOMPARE(logoLines, clubs);
            QCOMPARE(prompt.levels(), QList<UserPrompt::Level> {UserPrompt::Warning});
            const QString told = prompt.lastText();
            for (int i = 0; i < clubs; ++i)
                QVERIFY2(told.contains(QStringLiteral("RV Ort %1: ").arg(i)), qPrintable(told.left(400)));
        }
        if (control < 0 || growth < 0 || testsupport::sanitizedBuild())
            QSKIP("the peak memory cannot be measured here");
        qInfo("peak growth %lld MB, the control's %lld MB", growth / 1024, control / 1024);
        QVERIFY2(growth <= control + test_exportmemory::slackKb,
                 qPrintable(QStringLiteral("peak grew by %1 MB, the control's by %2 MB")
                                .arg(growth / 1024)
                                .arg(control / 1024)));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestExportMemory>(argc, argv); }
#include "test_exportmemory.moc"
