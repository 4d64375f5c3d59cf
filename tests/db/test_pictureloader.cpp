// The picture loader hands back only the latest picture asked for under a
// key: an older load of the key that finishes after a newer one was asked,
// before or after the newer one came back, is dropped.

#include "helddecoding.h"
#include "testmain.h"

#include "pictures/picturedecoder.h"
#include "pictures/pictureloader.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QVector>

namespace test_pictureloader {

// A wait that may include the start of a decoding program: under the
// sanitizers on a busy machine that alone can take several seconds.
constexpr int programStartMs = 60000;

// What came back under a key, in order: whether it was a picture (the
// stand-in decoding program answers every picture with one) or nothing.
struct Received
{
    int key = 0;
    bool picture = false;
};

// Bytes no earlier load of the run asked for: they are decoded, not found
// among the pictures decoded before.
RecordPicture fresh(const char* what)
{
    static int made = 0;
    return RecordPicture(QByteArray("fresh ") + what + ' ' + QByteArray::number(++made));
}

// Waits, without letting the loader's thread take anything handed back,
// until the decoding program has read the picture (it is then found among
// those decoded before).
bool decoded(const RecordPicture& picture)
{
    QDeadlineTimer deadline(120000);
    PictureReader::Picture found;
    while (!PictureDecoder::instance().known(picture, "club logo", PictureReader::maxSide, 64, found)) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

enum class Order { OlderFirst, NewerAtOnceOlderAfter, NewerKnownOlderAfter };

} // namespace test_pictureloader

Q_DECLARE_METATYPE(test_pictureloader::Order)

class TestPictureLoader : public QObject
{
    Q_OBJECT
private slots:
    void newerLoadOfAKeyWins_data();
    void newerLoadOfAKeyWins();
};

void TestPictureLoader::newerLoadOfAKeyWins_data()
{
    using test_pictureloader::Order;
    QTest::addColumn<Order>("order");
    QTest::newRow("the older comes back while the newer is out") << Order::OlderFirst;
    QTest::newRow("the older comes back after the newer, which came at once") << Order::NewerAtOnceOlderAfter;
    QTest::newRow("the older comes back after the newer, found among those decoded before")
        << Order::NewerKnownOlderAfter;
}

// Key 1 is asked for twice; key 2 (and 3) come back with the older (the
// newer) load of key 1, in the same hand-back, so that once they are here
// the loader has seen that load of key 1.
void TestPictureLoader::newerLoadOfAKeyWins()
{
    using test_pictureloader::Order;
    QFETCH(Order, order);
    testsupport::HeldDecoding held;
    PictureLoader loader("club logo", 64);
    QVector<test_pictureloader::Received> received;
    connect(&loader, &PictureLoader::pictureRead, this, [&received](int key, const PictureReader::Picture& read) {
        received.append({key, !read.image.isNull()});
    });
    const auto cameBack = [&received](int key) {
        int count = 0;
        for (const auto& one : qAsConst(received))
            count += one.key == key ? 1 : 0;
        return count;
    };
    switch (order) {
    case Order::OlderFirst:
    {
        // The older is decoded at once; it comes back to the loader's
        // thread only after the newer (held) was asked for.
        const RecordPicture mate = test_pictureloader::fresh("older's mate");
        loader.load({{1, test_pictureloader::fresh("older")}, {2, mate}});
        QVERIFY(test_pictureloader::decoded(mate));
        QCOMPARE(received.size(), 0);
        loader.load(1, held.picture(1));
        QTRY_COMPARE_WITH_TIMEOUT(cameBack(2), 1, test_pictureloader::programStartMs);
        QCOMPARE(cameBack(1), 0);
        QCOMPARE(loader.pending(), 1);
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(cameBack(1), 1, test_pictureloader::programStartMs);
        break;
    }
    case Order::NewerAtOnceOlderAfter:
        loader.load({{1, held.picture(1)}, {2, held.picture(2)}});
        // The logo removed: nothing, at once.
        loader.load(1, RecordPicture());
        QCOMPARE(cameBack(1), 1);
        QVERIFY(!received.last().picture);
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(cameBack(2), 1, test_pictureloader::programStartMs);
        break;
    case Order::NewerKnownOlderAfter: {
        // Stored texts, decoded once before: the pool finds them while the
        // decoding programs wait with the older.
        const RecordPicture newer = RecordPicture::fromStoredColumn("bmV3ZXI=");
        const RecordPicture mate = RecordPicture::fromStoredColumn("bWF0ZQ==");
        QVERIFY(newer.holdsStoredText());
        loader.load({{8, newer}, {9, mate}});
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, test_pictureloader::programStartMs);
        received.clear();
        loader.load({{1, held.picture(1)}, {2, held.picture(2)}});
        loader.load({{1, newer}, {3, mate}});
        QTRY_COMPARE_WITH_TIMEOUT(cameBack(3), 1, test_pictureloader::programStartMs);
        QCOMPARE(cameBack(1), 1);
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(cameBack(2), 1, test_pictureloader::programStartMs);
        break;
    }
    }
    // Key 1 came back once, with the newer load's picture.
    QCOMPARE(cameBack(1), 1);
    QCOMPARE(loader.pending(), 0);
}

int main(int argc, char** argv) { return testsupport::runTest<TestPictureLoader>(argc, argv); }
#include "test_pictureloader.moc"
