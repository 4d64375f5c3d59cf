// Reading a file's definitions as the engine does, in the program's plain
// shapes only: what the program writes is read with its columns and index
// parts; every other clause of the engine's grammar, in any letter case,
// behind comments or odd quoting, makes the text unreadable.

#include "testmain.h"

#include "db/sqldefinition.h"

// Table-driven test: kind_data pairs each statement with the Kind that SqlDefinition::read must
// return, and parts checks what a successful read fills in.
class TestSqlDefinition : public QObject
{
    Q_OBJECT
private slots:
    void kind_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<int>("kind");
        // Kinds are kept as plain ints, so the data column needs no registered enum type; kind()
        // casts read's result the same way before comparing.
        const int unreadable = int(SqlDefinition::Kind::Unreadable);
        const int table = int(SqlDefinition::Kind::Table);
        const int index = int(SqlDefinition::Kind::Index);
        QTest::newRow("the program's table") << QByteArray("CREATE TABLE t ( ID INTEGER PRIMARY KEY,Name VARCHAR(32) )") << table;
        // Lower-case keywords, a doubled blank, a blank before the size's parenthesis and a
        // closing semicolon are all still read as the same table shape.
        QTest::newRow("as the statement ran") << QByteArray("create table t ( a  VARCHAR (4), b BLOB ) ;") << table;
        // Double quotes, brackets and backquotes are all accepted, a bracketed keyword such as
        // check is read as a column name and not as a constraint, and a doubled quote stays inside
        // the name.
        QTest::newRow("quoted names") << QByteArray("CREATE TABLE \"t\" ( [check] INTEGER, `x` TEXT, \"a\"\"b\" )") << table;
        // Only literal defaults pass here: a signed number, a string with a doubled quote, a blob
        // literal and NULL; the refused list has a parenthesised expression and a bare word as
        // defaults.
        QTest::newRow("literal defaults, NOT NULL") << QByteArray("CREATE TABLE t ( a INTEGER NOT NULL DEFAULT -5, b DEFAULT 'it''s', c DEFAULT X'00', d DEFAULT NULL )") << table;
        QTest::newRow("the program's index") << QByteArray("CREATE INDEX t_key ON t (competition, match)") << index;
        // Each entry differs from an accepted shape by a single clause or quirk, so each row shows
        // that this one difference alone makes the text Unreadable; the empty text closes the
        // list.
        const char* const refused[] = {
            "CREATE TABLE t ( a CHECK (a > 0) )",
            "CREATE TABLE t ( a, ChEcK(a) )",
            "CREATE TABLE t ( a, CONSTRAINT c CHECK(a) )",
            "CREATE TABLE t ( a UNIQUE )",
            "CREATE TABLE t ( a TEXT unique )",
            "CREATE TABLE t ( a, UNIQUE (a) ON CONFLICT IGNORE )",
            "CREATE TABLE t ( a PRIMARY KEY DESC )",
            "CREATE TABLE t ( a INTEGER PRIMARY KEY AUTOINCREMENT )",
            "CREATE TABLE t ( a INTEGER PRIMARY KEY ON CONFLICT REPLACE )",
            "CREATE TABLE t ( a, PRIMARY KEY (a) )",
            "CREATE TABLE t ( a NOT NULL ON CONFLICT IGNORE )",
            "CREATE TABLE t ( a DEFAULT (1) )",
            "CREATE TABLE t ( a DEFAULT abc )",
            "CREATE TABLE t ( a TEXT COLLATE nocase )",
            "CREATE TABLE t ( a REFERENCES u (b) )",
            "CREATE TABLE t ( a, FOREIGN KEY (a) REFERENCES u )",
            "CREATE TABLE t ( a GENERATED ALWAYS AS (1) STORED )",
            "CREATE TABLE t ( a AS (1) )",
            "CREATE TABLE t ( a ) WITHOUT ROWID",
            "CREATE TABLE t ( a INTEGER ) STRICT",
            "CREATE TABLE t AS SELECT 1",
            "CREATE TEMP TABLE t ( a )",
            "CREATE TABLE IF NOT EXISTS t ( a )",
            "CREATE TABLE main.t ( a )",
            "CREATE TABLE t ( a /* ) */ )",
            "CREATE TABLE t ( a -- \n )",
            "CREATE TABLE t ( a \"INTEGER\" )",
            "CREATE TABLE t ( a VARCHAR(32)CHECK(a) )",
            "CREATE TABLE t ( a DEFAULT 'x )",
            "CREATE TABLE t ( a ); DROP TABLE u",
            "CREATE UNIQUE INDEX i ON t (a)",
            "CREATE INDEX i ON t (a) WHERE a > 0",
            "CREATE INDEX i ON t (a + 1)",
            "CREATE INDEX i ON t (length(a))",
            "CREATE INDEX i ON t (a COLLATE nocase)",
            "CREATE INDEX i ON t (a DESC)",
            "CREATE INDEX IF NOT EXISTS i ON t (a)",
            "CREATE TRIGGER g AFTER INSERT ON t BEGIN DELETE FROM u; END",
            "CREATE VIEW v AS SELECT 1",
            "CREATE VIRTUAL TABLE v USING fts5(x)",
            "",
        };
        // The statement itself is the row name, so a failing row names the text that was misread.
        for (const char* sql : refused)
            QTest::newRow(sql) << QByteArray(sql) << unreadable;
    }

    void kind()
    {
        QFETCH(QByteArray, sql);
        QFETCH(int, kind);
        // read takes both outputs whatever the text holds; this test looks only at the returned
        // kind.
        SqlDefinition::Table table;
        SqlDefinition::Index index;
        QCOMPARE(int(SqlDefinition::read(sql, table, index)), kind);
    }

    // What a read gives: names without quotes, types in one spelling.
    void parts()
    {
        SqlDefinition::Table table;
        SqlDefinition::Index index;
        // One statement covers several normalisations at once: a bracket-quoted table name, a
        // doubled double quote in a column name, a lower-case type with a blank before its size,
        // and a default with a blank after its sign.
        QCOMPARE(SqlDefinition::read("CREATE TABLE [Tab] ( ID INTEGER PRIMARY KEY, \"Na\"\"me\" varchar (4), "
                                     "n NOT NULL DEFAULT + 1.5e3 )",
                                     table, index),
                 SqlDefinition::Kind::Table);
        QCOMPARE(table.name, QByteArray("Tab"));
        QCOMPARE(table.columns.size(), size_t(3));
        QVERIFY(table.columns[0].primaryKey);
        QCOMPARE(table.columns[0].type, QByteArray("INTEGER"));
        // The doubled quote inside the quoted name collapses to one.
        QCOMPARE(table.columns[1].name, QByteArray("Na\"me"));
        // The type keyword comes back upper-cased, with the blank before its parenthesis dropped.
        QCOMPARE(table.columns[1].type, QByteArray("VARCHAR(4)"));
        QVERIFY(table.columns[2].notNull);
        // A column written without a type gets an empty type.
        QCOMPARE(table.columns[2].type, QByteArray());
        // Sign and number are joined: "+ 1.5e3" comes back as "+1.5e3".
        QCOMPARE(table.columns[2].defaultValue, QByteArray("+1.5e3"));
        // The same Table and Index objects are reused; the index read gives the table name without
        // its quotes and the column names in their written order, brackets removed.
        QCOMPARE(SqlDefinition::read("CREATE INDEX k ON \"Tab\" ( a , [b] )", table, index), SqlDefinition::Kind::Index);
        QCOMPARE(index.table, QByteArray("Tab"));
        QCOMPARE(index.columns, (QList<QByteArray>{"a", "b"}));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestSqlDefinition>(argc, argv); }

#include "test_sqldefinition.moc"
