// Reading a file's table definitions as the engine does: a CHECK constraint
// is found wherever the engine would see one and nowhere else, and only
// literal column defaults pass as such.

#include "testmain.h"

#include "db/sqldefinition.h"

class TestSqlDefinition : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain table") << QByteArray("CREATE TABLE t ( ID INTEGER PRIMARY KEY,Name VARCHAR(32) )") << false;
        QTest::newRow("table constraint") << QByteArray("CREATE TABLE t ( a, CHECK (a > 0) )") << true;
        QTest::newRow("column constraint, lower case") << QByteArray("CREATE TABLE t ( a check(a>0) )") << true;
        QTest::newRow("named, mixed case") << QByteArray("CREATE TABLE t ( a, CONSTRAINT c ChEcK(a) )") << true;
        QTest::newRow("behind a block comment") << QByteArray("CREATE TABLE t ( a /* ) */, CHECK(a) )") << true;
        QTest::newRow("behind a line comment") << QByteArray("CREATE TABLE t ( a -- )\n, CHECK(a) )") << true;
        QTest::newRow("right behind digits") << QByteArray("CREATE TABLE t ( a VARCHAR(32)CHECK(a) )") << true;
        QTest::newRow("behind a quote with a doubled quote") << QByteArray("CREATE TABLE t ( a DEFAULT 'it''s', CHECK(a) )") << true;
        QTest::newRow("in a text") << QByteArray("CREATE TABLE t ( a DEFAULT 'CHECK' )") << false;
        QTest::newRow("quoted names") << QByteArray("CREATE TABLE t ( \"check\" INTEGER, [CHECK] TEXT, `Check` TEXT )") << false;
        QTest::newRow("in a comment") << QByteArray("CREATE TABLE t ( a /* CHECK (a) */ ) -- check") << false;
        QTest::newRow("part of a name") << QByteArray("CREATE TABLE t ( checked INTEGER, rechecK TEXT )") << false;
        QTest::newRow("a text without end") << QByteArray("CREATE TABLE t ( a DEFAULT 'x )") << true;
    }

    void check()
    {
        QFETCH(QByteArray, sql);
        QFETCH(bool, found);
        QCOMPARE(SqlDefinition::hasCheck(sql), found);
    }

    void literalDefault_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("literal");
        for (const char* value : {"0", "-5", "+2.5", ".5e3", "0x1F", "'text'", "'it''s'", "''", "X'00ff'",
                                  "NULL", "null", "TRUE", "false", "CURRENT_TIMESTAMP", "current_date"})
            QTest::newRow(value) << QByteArray(value) << true;
        for (const char* value : {"1+2", "length(hex(zeroblob(250000000)))", "(1)", "'a' || 'b'",
                                  "'a''", "random()", "abc", "- 5", "X'0g'"})
            QTest::newRow(value) << QByteArray(value) << false;
    }

    void literalDefault()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, literal);
        QCOMPARE(SqlDefinition::isLiteralDefault(value), literal);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestSqlDefinition>(argc, argv); }

#include "test_sqldefinition.moc"
