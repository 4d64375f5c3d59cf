// The decoded pictures kept for the run: within their bound, the picture
// used longest ago leaves first; a use (found, or kept again) makes a
// picture the newest.

#include "testmain.h"

#include "pictures/decodedpictures.h"

#include <QSet>

#include <algorithm>

namespace test_decodedpictures {

// The n-th picture's bytes.
RecordPicture picture(int n)
{
    return RecordPicture(QByteArray("picture ") + QByteArray::number(n));
}

// An outcome that takes exactly a quarter of the bound (its reason's
// bytes and an entry's own share).
DecodedPictures::Outcome quarter()
{
    static const QByteArray reason(int(DecodedPictures::maxBytes / 4 - 256), 'r');
    DecodedPictures::Outcome outcome;
    outcome.refusal = reason;
    return outcome;
}

} // namespace test_decodedpictures

class TestDecodedPictures : public QObject
{
    Q_OBJECT
private slots:
    void oldestUsedLeavesFirst_data();
    void oldestUsedLeavesFirst();
};

void TestDecodedPictures::oldestUsedLeavesFirst_data()
{
    // Steps: "k3" keeps picture 3, "u3" finds it (a use); then the pictures
    // still found, and whether the bound is filled exactly.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("kept");
    QTest::newRow("at the bound nothing leaves") << "k1 k2 k3 k4" << "1 2 3 4";
    QTest::newRow("one past the bound: the first kept leaves") << "k1 k2 k3 k4 k5" << "2 3 4 5";
    QTest::newRow("the newest stays") << "k1 k2 k3 k4 k5 k6" << "3 4 5 6";
    QTest::newRow("a use keeps the first") << "k1 k2 k3 k4 u1 k5" << "1 3 4 5";
    QTest::newRow("uses in another order") << "k1 k2 k3 k4 u3 u1 u2 k5" << "1 2 3 5";
    QTest::newRow("used before the newest was kept") << "k1 k2 k3 u1 u2 u3 k4 k5" << "2 3 4 5";
    QTest::newRow("kept again is a use") << "k1 k2 k3 k4 k1 k5" << "1 3 4 5";
    QTest::newRow("a picture not kept is no use") << "k1 k2 k3 k4 u9 k5" << "2 3 4 5";
}

void TestDecodedPictures::oldestUsedLeavesFirst()
{
    QFETCH(QString, steps);
    QFETCH(QString, kept);
    DecodedPictures decoded;
    QSet<int> asked;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        const int n = step.mid(1).toInt();
        asked << n;
        DecodedPictures::Outcome found;
        if (step.startsWith(QLatin1Char('k')))
            decoded.keep(test_decodedpictures::picture(n), 100, 64, test_decodedpictures::quarter());
        else
            decoded.find(test_decodedpictures::picture(n), 100, 64, found);
        QVERIFY(decoded.heldBytes() <= DecodedPictures::maxBytes);
    }
    QCOMPARE(decoded.heldBytes(), DecodedPictures::maxBytes);
    QStringList found;
    for (int n : asked) {
        DecodedPictures::Outcome outcome;
        if (decoded.find(test_decodedpictures::picture(n), 100, 64, outcome)) {
            QCOMPARE(outcome.refusal, test_decodedpictures::quarter().refusal);
            found << QString::number(n);
        }
    }
    std::sort(found.begin(), found.end());
    QCOMPARE(found.join(QLatin1Char(' ')), kept);
}

int main(int argc, char** argv) { return testsupport::runTest<TestDecodedPictures>(argc, argv); }
#include "test_decodedpictures.moc"
