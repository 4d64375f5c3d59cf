// A long test split into parts side by side: however many parts, every
// row of every test function is run by exactly one part, and no part is
// left without a function (a row that no part takes would never run, and
// the suite would pass without it).

#include "testmain.h"

#include <QTest>

#include <map>
#include <utility>

class TestTestParts : public QObject
{
    Q_OBJECT
private slots:
    void everyRowOnce_data();
    void everyRowOnce();
};

void TestTestParts::everyRowOnce_data()
{
    QTest::addColumn<int>("functions");
    QTest::addColumn<int>("parts");
    // Fewer parts than functions, as many, one more, twice as many and
    // more, and a count that does not divide.
    QTest::newRow("21 functions, 3 parts") << 21 << 3;
    QTest::newRow("21 functions, 20 parts") << 21 << 20;
    QTest::newRow("21 functions, 21 parts") << 21 << 21;
    QTest::newRow("21 functions, 22 parts") << 21 << 22;
    QTest::newRow("21 functions, 40 parts") << 21 << 40;
    QTest::newRow("21 functions, 42 parts") << 21 << 42;
    QTest::newRow("21 functions, 100 parts") << 21 << 100;
    QTest::newRow("1 function, 2 parts") << 1 << 2;
    QTest::newRow("3 functions, 2 parts") << 3 << 2;
}

void TestTestParts::everyRowOnce()
{
    QFETCH(int, functions);
    QFETCH(int, parts);
    // Each function with more rows than any part count here.
    const int rows = 150;
    QByteArrayList names;
    for (int f = 0; f < functions; ++f)
        names << QByteArray("function") + QByteArray::number(f);

    std::map<std::pair<QByteArray, int>, int> runs;
    for (int mine = 1; mine <= parts; ++mine) {
        const testsupport::PartShare share = testsupport::partShare(mine, parts, names);
        QVERIFY2(!share.functions.isEmpty(), qPrintable(QStringLiteral("part %1 runs nothing").arg(mine)));
        QVERIFY(share.slices >= 1 && share.slice >= 0 && share.slice < share.slices);
        for (const QByteArray& name : share.functions)
            for (int row = 0; row < rows; ++row)
                if (share.takesRow(row))
                    ++runs[{ name, row }];
    }
    for (const QByteArray& name : names)
        for (int row = 0; row < rows; ++row) {
            const auto found = runs.find({ name, row });
            const int times = found == runs.end() ? 0 : found->second;
            QVERIFY2(times == 1, qPrintable(QStringLiteral("%1, row %2: run %3 times")
                                                .arg(QString::fromLatin1(name)).arg(row).arg(times)));
        }
}

int main(int argc, char** argv) { return testsupport::runTest<TestTestParts>(argc, argv); }
#include "test_testparts.moc"
