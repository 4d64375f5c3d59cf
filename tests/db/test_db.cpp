/*
 * Holds a single placeholder slot that always passes, run through testsupport::runTest.
 */
#include "testmain.h"

class TestDb : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};

int main(int argc, char** argv) { return testsupport::runTest<TestDb>(argc, argv); }
#include "test_db.moc"
