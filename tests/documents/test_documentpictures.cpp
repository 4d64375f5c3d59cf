// A document of many pictures: they are read together away from the
// calling thread, the progress shows with a way to stop, and a stop leaves
// nothing written and the document as it was.

#include "helddecoding.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "documents/htmlwriter.h"
#include "documents/picturedocument.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

using testsupport::HeldDecoding;
using testsupport::RecordingPrompt;

namespace test_documentpictures {

constexpr int pictures = 10;

// The inline pictures the document names.
int pictureCount(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++count;
    return count;
}

} // namespace test_documentpictures

class TestDocumentPictures : public QObject
{
    Q_OBJECT
private slots:
    void manyPictures_data();
    void manyPictures();
};

void TestDocumentPictures::manyPictures_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("files");
    QTest::newRow("stopped while the pictures are read: nothing written") << true << false;
    QTest::newRow("waited for: every picture in the file") << false << false;
    QTest::newRow("local files, stopped while they are read: nothing written") << true << true;
    QTest::newRow("local files, waited for: every picture in the file") << false << true;
}

void TestDocumentPictures::manyPictures()
{
    QFETCH(bool, stop);
    QFETCH(bool, files);
    using test_documentpictures::pictures;
    HeldDecoding held;
    RecordingPrompt prompt;
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int i = 0; i < pictures; ++i) {
        cursor.insertText(QStringLiteral("Team %1 ").arg(i));
        if (files) {
            // Named as local files: read with the others, not one by one
            // while the document is written.
            const QString path = testsupport::homePath() + QStringLiteral("/team%1.png").arg(i);
            QFile picture(path);
            QVERIFY(picture.open(QIODevice::WriteOnly));
            QCOMPARE(picture.write(held.picture(i)), qint64(held.picture(i).size()));
            picture.close();
            cursor.insertImage(i % 2 ? path : QUrl::fromLocalFile(path).toString());
        } else {
            cursor.insertImage(QStringLiteral("data:image/png;base64,")
                               + QString::fromLatin1(held.picture(i).toBase64()));
        }
        cursor.insertBlock();
    }
    const QString before = document.toHtml();
    if (stop)
        prompt.cancelProgressAtStep(1);
    else
        prompt.onProgressStep([&held] { held.release(); });

    const QString path = testsupport::homePath() + QStringLiteral("/pictures.html");
    // Written by an earlier row.
    QFile::remove(path);
    GemoHtmlWriter writer;
    const bool written = writer.write(path, &document);
    QCOMPARE(prompt.progressSeen(),
             QStringList(QStringLiteral("Dokument erstellen|Die Bilder des Dokuments werden gelesen.")));
    QVERIFY(prompt.progressInOrder());
    if (stop) {
        QVERIFY(!written);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(document.toHtml(), before);
        return;
    }
    QVERIFY(written);
    QCOMPARE(test_documentpictures::pictureCount(document), pictures);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).count(QStringLiteral("<img")), pictures);
}

int main(int argc, char** argv) { return testsupport::runTest<TestDocumentPictures>(argc, argv); }
#include "test_documentpictures.moc"
