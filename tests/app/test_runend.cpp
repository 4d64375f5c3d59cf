// What the program does after its event loop, before main returns: the
// decoding programs it started are ended there, not left to the exit
// handlers.

#include "childprocesses.h"
#include "craftedpictures.h"
#include "machinewait.h"
#include "testmain.h"

#include "app/runend.h"
#include "pictures/picturedecoder.h"
#include "pictures/picturereader.h"

#include <QPointer>
#include <QWidget>

class TestRunEnd : public QObject
{
    Q_OBJECT

private slots:
    // Both kinds run (the lean one from the start, the toolkit's for a GIF):
    // when the run's end returns, the window is gone and no decoding program
    // is left.
    void decodingProgramsEndWithTheRun()
    {
        PictureDecoder& decoder = PictureDecoder::instance();
        decoder.startInBackground();
        QVERIFY(!PictureReader::readShown(craftedpictures::animatedGif(), "test picture", 16).image.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::childProcesses(PictureDecoder::programName).isEmpty(),
                                 testsupport::machineWaitMs);
        QVERIFY(!testsupport::childProcesses(PictureDecoder::toolkitProgramName).isEmpty());
        QPointer<QWidget> window = new QWidget;
        endRun(window);
        QVERIFY(window.isNull());
        QCOMPARE(testsupport::childProcesses(PictureDecoder::programName), QVector<qint64>());
        QCOMPARE(testsupport::childProcesses(PictureDecoder::toolkitProgramName), QVector<qint64>());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestRunEnd>(argc, argv); }
#include "test_runend.moc"
