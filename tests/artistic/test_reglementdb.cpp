// The rulebook database on files the tests make: its type check and locks,
// the rule year, the built-in fallbacks, the statements it runs (outside
// values bound, LIKE patterns taken literally) and how it survives files
// that are damaged, incomplete or of another kind.

#include "artistic/reglementdb.h"
#include "db/textformat.h"
#include "logcapture.h"
#include "recordingprompt.h"
#include "rulebookfixture.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::RulebookFixture;

namespace {

// A statement as printf-style text with the values written in, turned into
// the form that carries them as bound values: every quoted value place
// becomes "?", a LIKE prefix pattern "? ESCAPE '\'"; %s then is the table.
QString bound(QString text, const QString& table = QString())
{
    // The order matters: the quoted patterns go first and the bare %s last, so '%s' becomes a
    // bound value and not the table name in quotes. "SELECT * FROM %s WHERE Nr LIKE '%c%%'; " with
    // Standdrehungen gives "SELECT * FROM Standdrehungen WHERE Nr LIKE ? ESCAPE '\'; ".
    text.replace(QStringLiteral("'%c%%'"), QStringLiteral("? ESCAPE '\\'"));
    // '%1%%' is the form the exercise statements use for their prefix conditions.
    text.replace(QStringLiteral("'%1%%'"), QStringLiteral("? ESCAPE '\\'"));
    text.replace(QStringLiteral("\"%c\""), QStringLiteral("?"));
    text.replace(QStringLiteral("'%s'"), QStringLiteral("?"));
    // Number places, as in the value filters, become bound values too.
    text.replace(QStringLiteral("%5.2f"), QStringLiteral("?"));
    text.replace(QStringLiteral("%s"), table);
    return text;
}

// Dereferences each stored pointer, keeping the list's order.
QStringList codeTexts(const ItemList<QString>& codes)
{
    QStringList texts;
    for (const QString* code : codes)
        texts << *code;
    return texts;
}

QStringList numbers(const QList<Uebung>& exercises)
{
    QStringList list;
    for (const Uebung& e : exercises)
        list << e.number;
    return list;
}

QList<int> ageClassList(const ItemList<ReglementDB::Altersklasse>& records)
{
    QList<int> list;
    for (const ReglementDB::Altersklasse* r : records)
        list << r->ageClass;
    return list;
}

// Each record becomes number, space, name, the same form as builtInDisciplines.
QStringList disciplineTexts(const QList<ReglementDB::Disziplin*>& list)
{
    QStringList texts;
    for (const ReglementDB::Disziplin* d : list)
        texts << QStringLiteral("%1 %2").arg(d->number).arg(QString::fromUtf8(d->name));
    return texts;
}

// The list expected whenever a rulebook gives no readable Disziplinen table: an old file, one
// without the table or art column, or one that did not open.
const QStringList builtInDisciplines{
    QStringLiteral("1 1er Kunst"),  QStringLiteral("2 2er Kunst"), QStringLiteral("4 4er Kunst"),
    QStringLiteral("5 4er Einrad"), QStringLiteral("6 6er Kunst"), QStringLiteral("7 6er Einrad")};

// The category list of the rulebook file, as "text=key"; false when the
// file does not open or the list does not own its entries.
bool listedCategories(const QString& path, QStringList& got)
{
    ReglementDB rulebook;
    if (!rulebook.open(path, true))
        return false;
    ItemList<GemoDBString> entries;
    rulebook.categoryList(entries);
    for (const GemoDBString* e : entries)
        got << QStringLiteral("%1=%2").arg(e->text).arg(e->id);
    // got is filled before this return, so it holds the entries even when the result is false.
    return entries.isOwning();
}

} // namespace

class TestReglementDB : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Never reset, so file names keep rising through the whole run although each test gets a new
    // directory.
    int m_fileCount = 0;

    // Pre-increment: the first file is Reglement1.ldb.
    QString nextPath() { return m_dir->filePath(QStringLiteral("Reglement%1.ldb").arg(++m_fileCount)); }

    // A rulebook with the standard tables, opened read-only in rulebook.
    void openStandard(ReglementDB& rulebook, const QString& version = QStringLiteral("01.01.2017"))
    {
        // A QVERIFY failing here returns from this helper only; the calling test goes on running.
        RulebookFixture file(nextPath(), version);
        QVERIFY(file.standardTables());
        file.close();
        // Opened read-only; the default version 01.01.2017 makes it a rulebook of the rules from
        // 2008.
        QVERIFY(rulebook.open(file.path(), true));
    }

private slots:
    void init()
    {
        // Each test gets a directory of its own, removed with all its files in cleanup.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // --- type check and locks ------------------------------------------------

    void typeCheck_data()
    {
        // Of the two type numbers only 640925 is taken as a rulebook, whether the open asks for
        // read-only or for writing.
        QTest::addColumn<int>("typeNumber");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("opens");
        QTest::newRow("rulebook read-only") << 640925 << true << true;
        QTest::newRow("rulebook asked writable") << 640925 << false << true;
        QTest::newRow("another type") << 940829 << true << false;
        QTest::newRow("another type asked writable") << 940829 << false << false;
    }
    void typeCheck()
    {
        QFETCH(int, typeNumber);
        QFETCH(bool, readOnly);
        QFETCH(bool, opens);
        RulebookFixture file(nextPath(), QStringLiteral("01.01.2017"), typeNumber);
        QVERIFY(file.standardTables());
        file.close();

        testsupport::RecordingPrompt prompt;
        LogCapture log;
        ReglementDB rulebook;
        QCOMPARE(rulebook.open(file.path(), readOnly), opens);
        // The refusal message appears exactly when the open fails.
        QCOMPARE(log.contains(QStringLiteral("This is not a Reglement-DB")), !opens);
        if (opens) {
            // Reading works, writing is locked even when asked for.
            QVERIFY(rulebook.writeProtected());
            QVERIFY(!rulebook.exec("CREATE TABLE extra ( a INTEGER );"));
            QVERIFY(!rulebook.tables().contains(QStringLiteral("extra")));
            QList<Uebung> exercises;
            QVERIFY(rulebook.getUebungen(exercises, nullptr));
            QVERIFY(!exercises.isEmpty());
        } else {
            // A refused file is read-protected: a query fails and leaves the result without rows.
            QVERIFY(rulebook.readProtected());
            GemoDBResult result;
            QVERIFY(!rulebook.query("SELECT * FROM uebungen;", &result));
            QVERIFY(result.rows.isEmpty());
        }
    }

    // --- rule year -----------------------------------------------------------

    void ruleYear_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("from2008");
        QTest::addColumn<int>("validYears");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<int>("basePoints");
        // The validity runs to 31.12 of the start year plus validYears minus 1: 2017 + 3 - 1 =
        // 2019, 2020 + 2 - 1 = 2021, 2005 + 1 - 1 = 2005; the start is repeated as written.
        QTest::newRow("2017") << "01.01.2017" << true << 3 << "01.01.2017 - 31.12.2019" << 0;
        QTest::newRow("2020") << "1.3.2020" << true << 2 << "1.3.2020 - 31.12.2021" << 0;
        QTest::newRow("2005") << "15.03.2005" << false << 1 << "15.03.2005 - 31.12.2005" << 200;
        // The change lies between 31.12.2007 and 01.01.2008; old rules carry 200 base points, the
        // rules from 2008 none.
        QTest::newRow("last old year") << "31.12.2007" << false << 1 << "31.12.2007 - 31.12.2007" << 200;
        QTest::newRow("first new year") << "01.01.2008" << true << 1 << "01.01.2008 - 31.12.2008" << 0;
        // A year-first date is read as well and still ends on 31.12.2018.
        QTest::newRow("year first") << "2018-05-01" << true << 1 << "2018-05-01 - 31.12.2018" << 0;
        // Without a readable year the year is 0: old rules, one valid year, and the end shown as
        // 31.12.0.
        QTest::newRow("no date") << "Regeln" << false << 1 << "Regeln - 31.12.0" << 200;
        QTest::newRow("empty") << "" << false << 1 << " - 31.12.0" << 200;
    }
    void ruleYear()
    {
        QFETCH(QString, version);
        QFETCH(bool, from2008);
        QFETCH(int, validYears);
        QFETCH(QString, validity);
        QFETCH(int, basePoints);
        ReglementDB rulebook;
        openStandard(rulebook, version);
        QCOMPARE(rulebook.isFrom2008(), from2008);
        QCOMPARE(rulebook.validYears(), validYears);
        QCOMPARE(rulebook.validityText(), validity);
        QCOMPARE(ReglementDB::basePoints(&rulebook), basePoints);
    }

    // No rulebook gives 0 base points, as the rules from 2008 do.
    void basePointsWithoutRulebook() { QCOMPARE(ReglementDB::basePoints(nullptr), 0); }

    // A second open reads the year and the disciplines of the new file.
    void reopenReadsTheNewFile()
    {
        // The first file, dated 2005, gets no disciplines of its own, so it yields the built-in
        // list.
        RulebookFixture old(nextPath(), QStringLiteral("15.03.2005"));
        QVERIFY(old.uebungen({}));
        old.close();
        RulebookFixture current(nextPath(), QStringLiteral("01.01.2017"));
        QVERIFY(current.disciplines({{"1", "Einer"}, {"2", "Zweier"}}));
        current.close();

        ReglementDB rulebook;
        QVERIFY(rulebook.open(old.path(), true));
        QVERIFY(!rulebook.isFrom2008());
        QCOMPARE(disciplineTexts(rulebook.getDisziplinen()), builtInDisciplines);
        // Reopening the same object must drop what the first file gave: its year and its built-in
        // list are replaced by the 2017 year, three valid years and the file's two disciplines.
        QVERIFY(rulebook.open(current.path(), true));
        QVERIFY(rulebook.isFrom2008());
        QCOMPARE(rulebook.validYears(), 3);
        QCOMPARE(disciplineTexts(rulebook.getDisziplinen()),
                 QStringList({QStringLiteral("1 Einer"), QStringLiteral("2 Zweier")}));
    }

    void athleteCount_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("count");
        // Discipline number to athlete count: the 4er and 6er disciplines give 4 and 6 for both of
        // theirs (4, 5 and 6, 7); 3, 0, 8 and -1 give 0.
        const int table[][2] = {{1, 1}, {2, 2}, {3, 0}, {4, 4}, {5, 4}, {6, 6}, {7, 6}, {0, 0}, {8, 0}, {-1, 0}};
        for (const auto& row : table)
            QTest::addRow("discipline %d", row[0]) << row[0] << row[1];
    }
    void athleteCount()
    {
        QFETCH(int, discipline);
        QFETCH(int, count);
        QCOMPARE(ReglementDB::athleteCount(discipline), count);
    }

    // --- disciplines ---------------------------------------------------------

    void disciplinesFromFile()
    {
        // A 70-character name comes back cut to 62 characters, and the rows, written as 2, 1, 7,
        // come back ordered by number.
        const QString longName = QString(70, QLatin1Char('x'));
        RulebookFixture file(nextPath());
        QVERIFY(file.disciplines({{"2", QStringLiteral("Zweier Kunstfahren")}, {"1", QStringLiteral("Einer Kunstfahren")},
                                  {"7", longName}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        LogCapture log;
        const QList<ReglementDB::Disziplin*>& list = rulebook.getDisziplinen();
        QCOMPARE(disciplineTexts(list),
                 QStringList({QStringLiteral("1 Einer Kunstfahren"), QStringLiteral("2 Zweier Kunstfahren"),
                              QStringLiteral("7 ") + QString(62, QLatin1Char('x'))}));
        // This log line shows the name was read from the file and not from the built-in list.
        QVERIFY(log.contains(QStringLiteral("got'1' = 'Einer Kunstfahren' from DB")));
        // Read once per open: the same records come back.
        const ReglementDB::Disziplin* first = list.first();
        QCOMPARE(rulebook.getDisziplinen().first(), first);
    }

    // A table that cannot be read gives the built-in list; a damaged row
    // gives what can be read of it.
    void disciplinesFallback_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no table") << QString() << builtInDisciplines;
        QTest::newRow("no art column") << "CREATE TABLE Disziplinen ( nr TEXT, name TEXT );" << builtInDisciplines;
        // With only the art column each name is empty, leaving "2 ".
        QTest::newRow("one column") << "CREATE TABLE Disziplinen ( art TEXT ); INSERT INTO Disziplinen VALUES ('2');"
                                    << QStringList({QStringLiteral("2 ")});
        // A NULL code and a code that is no number both read as 0.
        QTest::newRow("empty and bad codes")
            << "CREATE TABLE Disziplinen ( art TEXT, name TEXT ); "
               "INSERT INTO Disziplinen VALUES (NULL, 'ohne'); INSERT INTO Disziplinen VALUES ('x', 'falsch');"
            << QStringList({QStringLiteral("0 ohne"), QStringLiteral("0 falsch")});
    }
    void disciplinesFallback()
    {
        QFETCH(QString, create);
        QFETCH(QStringList, expected);
        RulebookFixture file(nextPath());
        // Each statement runs on its own, split at ';' with the ';' put back; no value in these
        // rows holds a semicolon. An empty create runs nothing and leaves a file without the
        // table.
        for (const QString& statement : create.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                QVERIFY2(file.exec(statement + QLatin1Char(';')), qPrintable(file.lastError()));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        QCOMPARE(disciplineTexts(rulebook.getDisziplinen()), expected);
    }

    // --- exercise limits -----------------------------------------------------

    void builtInFigures_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("ageClass");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("maxOneBike");
        QTest::addColumn<int>("minOneBike");
        const QString now = QStringLiteral("01.01.2017");
        const QString old = QStringLiteral("01.01.2005");
        // Under the rules from 2008 discipline 1 allows 30 above age class 5 and 25 at class 5;
        // only discipline 2 has one-bike figures, 15 and 8 for older classes, 12 and 4 at classes
        // 3 and 5.
        QTest::newRow("new 1 older") << now << 1 << 6 << 30 << 0 << 0;
        QTest::newRow("new 1 age class 5") << now << 1 << 5 << 25 << 0 << 0;
        QTest::newRow("new 2 older") << now << 2 << 6 << 25 << 15 << 8;
        QTest::newRow("new 2 age class 3") << now << 2 << 3 << 20 << 12 << 4;
        QTest::newRow("new 2 age class 5") << now << 2 << 5 << 20 << 12 << 4;
        QTest::newRow("new 4 older") << now << 4 << 7 << 25 << 0 << 0;
        QTest::newRow("new 7 young") << now << 7 << 1 << 25 << 0 << 0;
        // Disciplines without figures (3, 0, 8) give -1 and set both one-bike values to 0.
        QTest::newRow("new 3") << now << 3 << 6 << -1 << 0 << 0;
        QTest::newRow("new 0") << now << 0 << 6 << -1 << 0 << 0;
        QTest::newRow("new 8") << now << 8 << 6 << -1 << 0 << 0;
        // The old rules' figures differ: 28 and 22 for discipline 1, and 22 with 13 and 11 or 18
        // with 11 and 9 for discipline 2.
        QTest::newRow("old 1 older") << old << 1 << 6 << 28 << 0 << 0;
        QTest::newRow("old 1 age class 5") << old << 1 << 5 << 22 << 0 << 0;
        QTest::newRow("old 2 older") << old << 2 << 6 << 22 << 13 << 11;
        QTest::newRow("old 2 age class 5") << old << 2 << 5 << 18 << 11 << 9;
        QTest::newRow("old 5 older") << old << 5 << 6 << 25 << 0 << 0;
        QTest::newRow("old 6 age class 5") << old << 6 << 5 << 22 << 0 << 0;
        QTest::newRow("old 3") << old << 3 << 2 << -1 << 0 << 0;
    }
    void builtInFigures()
    {
        QFETCH(QString, version);
        QFETCH(int, discipline);
        QFETCH(int, ageClass);
        QFETCH(int, limit);
        QFETCH(int, maxOneBike);
        QFETCH(int, minOneBike);
        // An empty table and a missing one alike.
        RulebookFixture file(nextPath(), version);
        QVERIFY(file.figures({}));
        file.close();
        RulebookFixture bare(nextPath(), version);
        bare.close();
        for (const QString& path : {file.path(), bare.path()}) {
            ReglementDB rulebook;
            QVERIFY(rulebook.open(path, true));
            // -7 shows that both outputs are written, also when their value is 0.
            int maxOne = -7;
            int minOne = -7;
            QCOMPARE(rulebook.getFigures(discipline, ageClass, &maxOne, &minOne), limit);
            QCOMPARE(maxOne, maxOneBike);
            QCOMPARE(minOne, minOneBike);
            // Null output pointers are allowed and leave the limit unchanged.
            QCOMPARE(rulebook.getFigures(discipline, ageClass, nullptr, nullptr), limit);
        }
    }

    void figuresFromFile_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("maxOneBike");
        QTest::addColumn<int>("minOneBike");
        // anzahl carries the limit, maxE and minE the one-bike maximum and minimum; frei plays no
        // part in the expected values.
        const QStringList full{"diszi TEXT", "ak TEXT", "anzahl INTEGER", "frei INTEGER", "minE INTEGER", "maxE INTEGER"};
        QTest::newRow("full row") << full << QVariantList{"2", "6", 27, 0, 7, 14} << 27 << 14 << 7;
        // Without the one-bike columns they are 0, not the built-in 15 and 8, while the file's
        // limit 27 still counts.
        QTest::newRow("no one-bike columns") << QStringList(full.mid(0, 3)) << QVariantList{"2", "6", 27} << 27 << 0 << 0;
        // Without the limit column the built-in limits of 2017 apply.
        QTest::newRow("no limit column") << QStringList(full.mid(0, 2)) << QVariantList{"2", "6"} << 25 << 15 << 8;
        // A row for age class 5 does not match the query for class 6, so the built-in figures
        // apply.
        QTest::newRow("other age class") << full << QVariantList{"2", "5", 27, 0, 7, 14} << 25 << 15 << 8;
    }
    void figuresFromFile()
    {
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, row);
        QFETCH(int, limit);
        QFETCH(int, maxOneBike);
        QFETCH(int, minOneBike);
        RulebookFixture file(nextPath());
        QVERIFY(file.addTable(QStringLiteral("Figures"), columns, {row}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        int maxOne = -7;
        int minOne = -7;
        // Every row asks for discipline 2, age class 6.
        QCOMPARE(rulebook.getFigures(2, 6, &maxOne, &minOne), limit);
        QCOMPARE(maxOne, maxOneBike);
        QCOMPARE(minOne, minOneBike);
    }

    // --- standing turns, single exercises, followers, tactical values --------

    void codeTables_data()
    {
        QTest::addColumn<bool>("einzeln");
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("codes");
        // From the standard tables: discipline 1 has two standing turns and limit 3; discipline 4
        // has none and gives 0 with an empty list.
        QTest::newRow("turns 1") << false << 1 << 3 << QStringList{"1101", "1102"};
        QTest::newRow("turns 2") << false << 2 << 2 << QStringList{"2101"};
        QTest::newRow("turns 4") << false << 4 << 0 << QStringList();
        QTest::newRow("single 1") << true << 1 << 1 << QStringList{"1201"};
        QTest::newRow("single 2") << true << 2 << 2 << QStringList{"2201", "2202"};
        // Discipline 0 gives 0 and no single exercises.
        QTest::newRow("single 0") << true << 0 << 0 << QStringList();
    }
    void codeTables()
    {
        QFETCH(bool, einzeln);
        QFETCH(int, discipline);
        QFETCH(int, limit);
        QFETCH(QStringList, codes);
        ReglementDB rulebook;
        openStandard(rulebook);
        // Whatever the list held before goes; it owns what it gets.
        QString foreign(QStringLiteral("9999"));
        ItemList<QString> list;
        list.append(&foreign);
        // Both calls take the same arguments, so one column picks the table.
        const int result = einzeln ? rulebook.getEinzeln(list, discipline)
                                   : rulebook.getStanddrehungen(list, discipline);
        QCOMPARE(result, limit);
        QCOMPARE(codeTexts(list), codes);
        QVERIFY(list.isOwning());
    }

    void codeTableDetails()
    {
        RulebookFixture file(nextPath());
        // The last limit row counts; codes are cut to seven bytes.
        QVERIFY(file.standdrehungen({{"14"}, {"110123456"}, {"17"}, {"2101"}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        ItemList<QString> codes;
        // Of the three rows starting with 1, only the long one becomes a code; the two short ones
        // give none, and the limit 7 comes from the later one. 2101 does not match the prefix 1.
        QCOMPARE(rulebook.getStanddrehungen(codes, 1), 7);
        QCOMPARE(codeTexts(codes), QStringList{"1101234"});

        LogCapture log;
        // A missing table gives -1 and still empties the list the call before filled.
        QCOMPARE(rulebook.getEinzeln(codes, 1), -1);
        QVERIFY(codes.isEmpty());
        ItemList<ReglementDB::Folgeuebung> followers;
        QVERIFY(!rulebook.getUebergaenge(followers, 1));
        QVERIFY(log.contains(QStringLiteral("no such table: einzeln")));
        QVERIFY(log.contains(QStringLiteral("getUebergänge failed: no such table: Folgeuebungen")));
    }

    void standingTurnsMissing()
    {
        RulebookFixture file(nextPath());
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        LogCapture log;
        ItemList<QString> codes;
        // A file without the Standdrehungen table gives -1 and logs the engine's message.
        QCOMPARE(rulebook.getStanddrehungen(codes, 1), -1);
        QVERIFY(log.contains(QStringLiteral("getStanddrehungen failed: no such table: Standdrehungen")));
    }

    void followers()
    {
        ReglementDB rulebook;
        openStandard(rulebook);
        ItemList<ReglementDB::Folgeuebung> records;
        // The standard table holds one follower record for discipline 1, code 1101, with followers
        // 1, 2, 3 and the other three slots 0.
        QVERIFY(rulebook.getUebergaenge(records, 1));
        QCOMPARE(records.size(), 1);
        QCOMPARE(QByteArray(records.first()->code), QByteArray("1101"));
        const qint16* f = records.first()->followers;
        QCOMPARE(QList<int>({f[0], f[1], f[2], f[3], f[4], f[5]}), QList<int>({1, 2, 3, 0, 0, 0}));
        QVERIFY(records.isOwning());
    }

    // A row with fewer columns fills what it has; the rest stays 0.
    void followersShortRow()
    {
        RulebookFixture file(nextPath());
        QVERIFY(file.addTable(QStringLiteral("Folgeuebungen"), {"Nr TEXT", "f1 INTEGER", "f2 INTEGER"},
                              {{"1105", 4, -2}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        ItemList<ReglementDB::Folgeuebung> records;
        QVERIFY(rulebook.getUebergaenge(records, 1));
        QCOMPARE(records.size(), 1);
        const qint16* f = records.first()->followers;
        // The negative value is kept as written.
        QCOMPARE(QList<int>({f[0], f[1], f[2], f[3], f[4], f[5]}), QList<int>({4, -2, 0, 0, 0, 0}));
    }

    void tacticalValues_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("known") << QByteArray("1101") << QStringList{"1101 1 100", "1101 2 250", "1101 3 400"};
        QTest::newRow("unknown") << QByteArray("1102") << QStringList();
        // The code is bound as one value, so the quote and the OR compare as plain text and match
        // nothing.
        QTest::newRow("quote") << QByteArray("1101' OR '1'='1") << QStringList();
        // A null code is passed as nullptr; the call still succeeds and gives no entries.
        QTest::newRow("null") << QByteArray() << QStringList();
    }
    void tacticalValues()
    {
        QFETCH(QByteArray, code);
        QFETCH(QStringList, expected);
        ReglementDB rulebook;
        openStandard(rulebook);
        ItemList<ReglementDB::TaktikEintrag> records;
        QVERIFY(rulebook.getTaktisch(records, code.isNull() ? nullptr : code.constData()));
        QStringList got;
        for (const ReglementDB::TaktikEintrag* t : records)
            got << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(t->code)).arg(t->count).arg(t->value);
        QCOMPARE(got, expected);
    }

    // --- age classes and category names --------------------------------------

    void ageClasses_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("ageClass");
        QTest::addColumn<QList<int>>("expected");
        // In the standard table discipline 1 has age classes 3, 5 and 6, discipline 2 only 3 and
        // 6; a class filter narrows that to the one class or to none.
        QTest::newRow("discipline 1") << 1 << 0 << QList<int>{3, 5, 6};
        QTest::newRow("discipline 2") << 2 << 0 << QList<int>{3, 6};
        QTest::newRow("discipline 1 class 5") << 1 << 5 << QList<int>{5};
        QTest::newRow("discipline 2 class 5") << 2 << 5 << QList<int>();
        QTest::newRow("no discipline") << 0 << 0 << QList<int>{3};
        QTest::newRow("class only") << 0 << 6 << QList<int>{6};
    }
    void ageClasses()
    {
        QFETCH(int, discipline);
        QFETCH(int, ageClass);
        QFETCH(QList<int>, expected);
        ReglementDB rulebook;
        openStandard(rulebook);
        ItemList<ReglementDB::Altersklasse> records;
        rulebook.getAltersklassen(records, discipline, ageClass);
        QCOMPARE(ageClassList(records), expected);
        QVERIFY(records.isOwning());
    }

    void ageClassFields()
    {
        ReglementDB rulebook;
        openStandard(rulebook);
        ItemList<ReglementDB::Altersklasse> records;
        // Age class 6 of discipline 4 in the standard table.
        rulebook.getAltersklassen(records, 4, 6);
        QCOMPARE(records.size(), 1);
        const ReglementDB::Altersklasse* r = records.first();
        QCOMPARE(r->minAge, 19);
        QCOMPARE(r->maxAge, 99);
        QCOMPARE(r->quota, 2);
        QCOMPARE(QString::fromUtf8(r->nameGender1), QStringLiteral("Männer"));
        QCOMPARE(QString::fromUtf8(r->nameOther), QStringLiteral("Frauen"));

        // A short row leaves the missing fields empty; a missing table
        // leaves the list empty.
        RulebookFixture file(nextPath());
        QVERIFY(file.addTable(QStringLiteral("Altersklassen"), {"Ak TEXT", "von INTEGER", "diszi TEXT"},
                              {{"4", 11, "1"}}));
        file.close();
        // The same object now opens another file; the list holds only that file's one row
        // afterwards, not the record from before.
        QVERIFY(rulebook.open(file.path(), true));
        rulebook.getAltersklassen(records, 1, 0);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first()->ageClass, 4);
        QCOMPARE(records.first()->minAge, 11);
        QCOMPARE(records.first()->quota, 0);
        QCOMPARE(QByteArray(records.first()->nameGender1), QByteArray());
        QCOMPARE(QByteArray(records.first()->nameOther), QByteArray());

        RulebookFixture bare(nextPath());
        bare.close();
        // The last file has no age class table, and the list from before is emptied.
        QVERIFY(rulebook.open(bare.path(), true));
        rulebook.getAltersklassen(records, 1, 0);
        QVERIFY(records.isEmpty());
    }

    void categoryNames_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("gender");
        QTest::addColumn<int>("ageClass");
        QTest::addColumn<QString>("name");
        // The name is the discipline name, a space, then the age class name for gender 1 or for
        // gender 2.
        QTest::newRow("men") << 1 << 1 << 6 << QStringLiteral("1er Kunst Männer");
        QTest::newRow("women") << 1 << 2 << 6 << QStringLiteral("1er Kunst Frauen");
        QTest::newRow("girls") << 2 << 2 << 3 << QStringLiteral("2er Kunst Schülerinnen");
        // An unknown discipline or age class leaves its part empty but keeps the space.
        QTest::newRow("no such discipline") << 3 << 1 << 6 << QStringLiteral(" Männer");
        QTest::newRow("no such age class") << 1 << 1 << 4 << QStringLiteral("1er Kunst ");
    }
    void categoryNames()
    {
        QFETCH(int, discipline);
        QFETCH(int, gender);
        QFETCH(int, ageClass);
        QFETCH(QString, name);
        ReglementDB rulebook;
        openStandard(rulebook);
        QCOMPARE(rulebook.categoryName(discipline, gender, ageClass), name);
        // The same name must come back through the key built from the three numbers.
        QCOMPARE(rulebook.categoryNameFromKey(categoryKey(discipline, gender, ageClass)), name);
    }

    void categoryListing()
    {
        RulebookFixture file(nextPath());
        QVERIFY(file.disciplines({{"1", "1er Kunst"}, {"5", "4er Einrad"}}));
        // A repeated age class and one numbered 0 are left out.
        QVERIFY(file.altersklassen({{"0", 0, 0, 0, 0, "keine", "keine", "0"},
                                    {"3", 8, 12, 0, 4, QStringLiteral("Schüler"), QStringLiteral("Schülerinnen"), "0"},
                                    {"3", 8, 12, 0, 4, QStringLiteral("Schüler B"), QStringLiteral("Schülerinnen B"), "1"},
                                    {"6", 19, 99, 0, 2, QStringLiteral("Männer"), "Frauen", "1"}}));
        file.close();
        QStringList got;
        QVERIFY(listedCategories(file.path(), got));
        // Disciplines in order, within each its age classes, and within each class gender 2 before
        // gender 1. The class 3 row with diszi 0 serves discipline 5 too, the class 6 row with
        // diszi 1 only discipline 1.
        const QStringList expected{
            QStringLiteral("1er Kunst Schülerinnen=%1").arg(categoryKey(1, 2, 3)),
            QStringLiteral("1er Kunst Schüler=%1").arg(categoryKey(1, 1, 3)),
            QStringLiteral("1er Kunst Frauen=%1").arg(categoryKey(1, 2, 6)),
            QStringLiteral("1er Kunst Männer=%1").arg(categoryKey(1, 1, 6)),
            QStringLiteral("4er Einrad Schülerinnen=%1").arg(categoryKey(5, 2, 3)),
            QStringLiteral("4er Einrad Schüler=%1").arg(categoryKey(5, 1, 3)),
        };
        QCOMPARE(got, expected);
    }

    // The list is each discipline's age classes, as getAltersklassen gives
    // them, for files shaped in every way the list has to follow.
    void categoryListShapes_data()
    {
        using Rows = RulebookFixture::Rows;
        QTest::addColumn<Rows>("disciplines");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("ageClasses");
        QTest::addColumn<QStringList>("expected");
        const QStringList text{"Ak TEXT", "von INTEGER", "bis INTEGER", "frei INTEGER",
                               "quote INTEGER", "name1 TEXT", "name2 TEXT", "diszi TEXT"};
        // Seven columns from text plus a diszi column declared as given, to see how the declared
        // type changes the matching.
        const auto withDiszi = [&text](const QString& declaration) {
            return QStringList(text.mid(0, 7)) << declaration;
        };
        // Builds the expected "name=key" text from a name and the key's three numbers.
        const auto entry = [](const char* name, int discipline, int gender, int ageClass) {
            return QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(categoryKey(discipline, gender, ageClass));
        };
        const Rows oneTwo{{"1", "Einer"}, {"2", "Zweier"}};
        // Rows with diszi 0 join every discipline, rows with a number only theirs: Einer gets
        // classes 3 and 6, Zweier 3 and 5.
        QTest::newRow("every discipline and its own")
            << oneTwo << text
            << Rows{{"3", 8, 12, 0, 0, "S", "Si", "0"}, {"5", 15, 18, 0, 0, "J", "Ji", "2"},
                    {"6", 19, 99, 0, 0, "M", "F", "1"}}
            << QStringList{entry("Einer Si", 1, 2, 3), entry("Einer S", 1, 1, 3), entry("Einer F", 1, 2, 6),
                           entry("Einer M", 1, 1, 6), entry("Zweier Si", 2, 2, 3), entry("Zweier S", 2, 1, 3),
                           entry("Zweier Ji", 2, 2, 5), entry("Zweier J", 2, 1, 5)};
        // Only a repetition in a row counts once.
        QTest::newRow("a class again, in a row and apart")
            << oneTwo << text
            << Rows{{"3", 8, 12, 0, 0, "S", "Si", "1"}, {"3", 8, 12, 0, 0, "S2", "Si2", "1"},
                    {"6", 19, 99, 0, 0, "M", "F", "2"}, {"3", 8, 12, 0, 0, "S3", "Si3", "0"}}
            << QStringList{entry("Einer Si", 1, 2, 3), entry("Einer S", 1, 1, 3), entry("Zweier F", 2, 2, 6),
                           entry("Zweier M", 2, 1, 6), entry("Zweier Si3", 2, 2, 3), entry("Zweier S3", 2, 1, 3)};
        // Each Disziplinen row gets its own entries, under its own name but with the same key.
        QTest::newRow("a discipline twice")
            << Rows{{"1", "Einer"}, {"1", "Einer B"}} << text << Rows{{"6", 19, 99, 0, 0, "M", "F", "1"}}
            << QStringList{entry("Einer F", 1, 2, 6), entry("Einer M", 1, 1, 6), entry("Einer B F", 1, 2, 6),
                           entry("Einer B M", 1, 1, 6)};
        // A discipline code the program does not know reads as 0, which
        // takes the first row of the table, whatever discipline it names.
        QTest::newRow("unknown discipline code")
            << Rows{{"1", "Einer"}, {"x", "Fehler"}} << text
            << Rows{{"3", 8, 12, 0, 0, "S", "Si", "2"}, {"6", 19, 99, 0, 0, "M", "F", "1"}}
            << QStringList{entry("Einer F", 1, 2, 6), entry("Einer M", 1, 1, 6), entry("Fehler Si", 0, 2, 3),
                           entry("Fehler S", 0, 1, 3)};
        // Without a diszi column Einer gets no class at all, while the code read as 0 gets the
        // first row.
        QTest::newRow("no diszi column")
            << Rows{{"1", "Einer"}, {"x", "Fehler"}} << QStringList(text.mid(0, 7))
            << Rows{{"3", 8, 12, 0, 0, "S", "Si"}, {"6", 19, 99, 0, 0, "M", "F"}}
            << QStringList{entry("Fehler Si", 0, 2, 3), entry("Fehler S", 0, 1, 3)};
        // Without an age class table the list is empty, and it must still count as owning.
        QTest::newRow("no age class table") << oneTwo << QStringList() << Rows() << QStringList();
        // The engine compares as the column's type says: a number column
        // matches the code's text, a column without a type only text.
        QTest::newRow("number column")
            << oneTwo << withDiszi(QStringLiteral("diszi INTEGER"))
            << Rows{{"6", 19, 99, 0, 0, "M", "F", 1}, {"3", 8, 12, 0, 0, "S", "Si", 0}}
            << QStringList{entry("Einer F", 1, 2, 6), entry("Einer M", 1, 1, 6), entry("Einer Si", 1, 2, 3),
                           entry("Einer S", 1, 1, 3), entry("Zweier Si", 2, 2, 3), entry("Zweier S", 2, 1, 3)};
        QTest::newRow("column without a type")
            << oneTwo << withDiszi(QStringLiteral("diszi"))
            << Rows{{"6", 19, 99, 0, 0, "M", "F", 1}, {"3", 8, 12, 0, 0, "S", "Si", "2"}}
            << QStringList{entry("Zweier Si", 2, 2, 3), entry("Zweier S", 2, 1, 3)};
        // Both names are cut to 31 bytes, so a 40-byte name and a 32-byte one each end up 31
        // characters long.
        QTest::newRow("names cut to 31 bytes")
            << Rows{{"1", "Einer"}} << text
            << Rows{{"6", 19, 99, 0, 0, QString(40, QLatin1Char('m')), QString(31, QLatin1Char('f')) + "F", "1"}}
            << QStringList{QStringLiteral("Einer %1=%2").arg(QString(31, QLatin1Char('f'))).arg(categoryKey(1, 2, 6)),
                           QStringLiteral("Einer %1=%2").arg(QString(31, QLatin1Char('m'))).arg(categoryKey(1, 1, 6))};
    }
    void categoryListShapes()
    {
        using Rows = RulebookFixture::Rows;
        QFETCH(Rows, disciplines);
        QFETCH(QStringList, columns);
        QFETCH(Rows, ageClasses);
        QFETCH(QStringList, expected);
        RulebookFixture file(nextPath());
        QVERIFY(file.disciplines(disciplines));
        // An empty column list means no Altersklassen table at all.
        if (!columns.isEmpty())
            QVERIFY2(file.addTable(QStringLiteral("Altersklassen"), columns, ageClasses), qPrintable(file.lastError()));
        file.close();
        QStringList got;
        QVERIFY(listedCategories(file.path(), got));
        QCOMPARE(got, expected);
    }

    // However many disciplines the rulebook holds, the list reads the
    // disciplines and the age classes once each (one read per discipline
    // froze the program on a large rulebook).
    void categoryListReadsEachTableOnce()
    {
        RulebookFixture file(nextPath());
        RulebookFixture::Rows disciplines;
        // Codes cycle from 1 to 7, so code 1 falls on i = 0, 7, …, 63: ten rows.
        for (int i = 0; i < 70; ++i)
            disciplines << QVariantList{QString::number(1 + i % 7), QStringLiteral("D%1").arg(i)};
        QVERIFY(file.disciplines(disciplines));
        QVERIFY(file.altersklassen({{"3", 8, 12, 0, 0, "S", "Si", "0"}, {"6", 19, 99, 0, 0, "M", "F", "1"}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        QStringList seen;
        // The hook sees every statement the rulebook runs; it holds seen by reference and is
        // removed before seen ends.
        rulebook.setStatementHook([&seen](const QString& sql) { seen << sql; });
        ItemList<GemoDBString> entries;
        rulebook.categoryList(entries);
        rulebook.setStatementHook(nullptr);
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen.at(0).contains(QStringLiteral("FROM Disziplinen")), qPrintable(seen.at(0)));
        QVERIFY2(seen.at(1).contains(QStringLiteral("FROM Altersklassen")), qPrintable(seen.at(1)));
        // Class 3 for all 70, class 6 for the ten of discipline 1.
        QCOMPARE(entries.size(), 2 * (70 + 10));
    }

    // --- exercises -----------------------------------------------------------

    void exercises_data()
    {
        QTest::addColumn<QString>("numberPrefix");
        QTest::addColumn<int>("discipline");
        QTest::addColumn<QString>("textPrefix");
        QTest::addColumn<QStringList>("expected");
        // Discipline 1 matches every code starting with 1; 9 counts as 0 here and gives nothing.
        QTest::newRow("discipline 1") << "" << 1 << "" << QStringList{"1101a", "1102a", "1201a"};
        QTest::newRow("discipline 2") << "" << 2 << "" << QStringList{"2101a", "2201a"};
        QTest::newRow("discipline 9 is 0") << "" << 9 << "" << QStringList();
        QTest::newRow("number prefix") << "11" << 0 << "" << QStringList{"1101a", "1102a"};
        // Given a number prefix, the discipline plays no part.
        QTest::newRow("number prefix wins") << "11" << 2 << "" << QStringList{"1101a", "1102a"};
        QTest::newRow("text prefix") << "" << 2 << "Reit" << QStringList{"2101a"};
        // The text prefix applies within the discipline: the same prefix finds 2101a for 2 and
        // 1101a for 1.
        QTest::newRow("text prefix, other discipline") << "" << 1 << "Reit" << QStringList{"1101a"};
    }
    void exercises()
    {
        QFETCH(QString, numberPrefix);
        QFETCH(int, discipline);
        QFETCH(QString, textPrefix);
        QFETCH(QStringList, expected);
        ReglementDB rulebook;
        openStandard(rulebook);
        UebungFilter filter;
        filter.numberPrefix = numberPrefix;
        filter.discipline = discipline;
        filter.textPrefix = textPrefix;
        // The stale entry must be gone afterwards: the list is replaced, not extended.
        QList<Uebung> out{Uebung(QStringLiteral("9999x"), QStringLiteral("alt"), 1.0)};
        QVERIFY(rulebook.getUebungen(out, &filter));
        QCOMPARE(numbers(out), expected);
    }

    void exerciseValuesAndTexts()
    {
        RulebookFixture file(nextPath());
        // Values are written as text, with a comma or a point, and one as NULL.
        QVERIFY(file.uebungen({{"1102a", QStringLiteral("Standdrehung rückwärts"), "12,50"},
                               {"1103a", "Sattelstand", "0,05"},
                               {"1104a", "", "3.4"},
                               {"1105a", "Kaputt", QVariant()}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        LogCapture log;
        QList<Uebung> out;
        QVERIFY(rulebook.getUebungen(out, nullptr));
        QCOMPARE(out.size(), 4);
        QCOMPARE(out.at(0).text, QStringLiteral("Standdrehung rückwärts"));
        QCOMPARE(out.at(0).value, 12.5);
        QCOMPARE(out.at(1).value, 0.05);
        QCOMPARE(out.at(2).value, 3.4);
        // A NULL value reads as 0.
        QCOMPARE(out.at(3).value, 0.0);
        // The log names 1104a, the row with an empty text, yet its value is still read.
        QVERIFY(log.contains(QStringLiteral("1104a no data")));
    }

    // Filter values go in as numbers rounded to two decimals.
    void exerciseValueFilters_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("exact");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("exact") << 0.0 << 0.0 << 12.5 << QStringList{"1102a"};
        // 12.499 rounds to 12.50 and so matches 1102a exactly.
        QTest::newRow("exact rounded") << 0.0 << 0.0 << 12.499 << QStringList{"1102a"};
        // An exact value overrides both bounds.
        QTest::newRow("exact wins") << 1.0 << 2.0 << 12.5 << QStringList{"1102a"};
        // Bounds 4.2 and 12.0 take 1103a and 1104a, both lying on a bound.
        QTest::newRow("between, bounds included") << 4.2 << 12.0 << 0.0 << QStringList{"1103a", "1104a"};
        QTest::newRow("minimum") << 12.0 << 0.0 << 0.0 << QStringList{"1102a", "1104a"};
        QTest::newRow("maximum") << 0.0 << 4.2 << 0.0 << QStringList{"1101a", "1103a"};
        // A value of 0 leaves a bound unset; all four rows come back.
        QTest::newRow("none") << 0.0 << 0.0 << 0.0 << QStringList{"1101a", "1102a", "1103a", "1104a"};
    }
    void exerciseValueFilters()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, exact);
        QFETCH(QStringList, expected);
        RulebookFixture file(nextPath());
        QVERIFY(file.addTable(QStringLiteral("uebungen"), {"Nr TEXT", "Text TEXT", "Ziffer REAL"},
                              {{"1101a", "a", 1.5}, {"1102a", "b", 12.5}, {"1103a", "c", 4.2}, {"1104a", "d", 12.0}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        UebungFilter filter;
        // Discipline 1 keeps every row here, since all codes start with 1.
        filter.discipline = 1;
        filter.minValue = minimum;
        filter.maxValue = maximum;
        filter.exactValue = exact;
        QList<Uebung> out;
        QVERIFY(rulebook.getUebungen(out, &filter));
        QCOMPARE(numbers(out), expected);
    }

    // Prefixes are matched as they are written: "%" and "_" are no
    // wildcards, quotes and backslashes no syntax.
    void exercisePrefixesAreLiteral_data()
    {
        QTest::addColumn<QString>("numberPrefix");
        QTest::addColumn<QString>("textPrefix");
        QTest::addColumn<QStringList>("expected");
        // "1%" matches only 1%01a, not 1101a as a wildcard would.
        QTest::newRow("percent") << "1%" << "" << QStringList{"1%01a"};
        QTest::newRow("underscore") << "1_" << "" << QStringList{"1_01a"};
        QTest::newRow("backslash") << "1\\" << "" << QStringList{"1\\01a"};
        // "50%" matches "50% Drehung", not "500 Drehung".
        QTest::newRow("text percent") << "1" << "50%" << QStringList{"1%01a"};
        // "_" matches "_Sprung" only, not "Sprung".
        QTest::newRow("text underscore") << "1" << "_" << QStringList{"1_01a"};
        // The quote in "O'N" is part of the value and finds "O'Neil Sprung".
        QTest::newRow("text quote") << "1" << "O'N" << QStringList{"1x01a"};
    }
    void exercisePrefixesAreLiteral()
    {
        QFETCH(QString, numberPrefix);
        QFETCH(QString, textPrefix);
        QFETCH(QStringList, expected);
        RulebookFixture file(nextPath());
        QVERIFY(file.uebungen({{"1%01a", "50% Drehung", "1,00"},
                               {"1101a", "500 Drehung", "1,00"},
                               {"1_01a", "_Sprung", "1,00"},
                               {"1\\01a", "Sprung", "1,00"},
                               {"1x01a", "O'Neil Sprung", "1,00"}}));
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        UebungFilter filter;
        filter.numberPrefix = numberPrefix;
        filter.textPrefix = textPrefix;
        QList<Uebung> out;
        QVERIFY(rulebook.getUebungen(out, &filter));
        QCOMPARE(numbers(out), expected);
    }

    void exercisesMissing()
    {
        RulebookFixture file(nextPath());
        file.close();
        ReglementDB rulebook;
        QVERIFY(rulebook.open(file.path(), true));
        LogCapture log;
        QList<Uebung> out{Uebung(QStringLiteral("9999x"), QStringLiteral("alt"), 1.0)};
        // On failure the list is still emptied.
        QVERIFY(!rulebook.getUebungen(out, nullptr));
        QVERIFY(out.isEmpty());
        QVERIFY(log.contains(QStringLiteral("getUebungen failed: no such table: uebungen")));
    }

    void exerciseRecord()
    {
        Uebung e(QStringLiteral("1101a"), QStringLiteral("Reitsitz"), 1.5);
        QVERIFY(e.isValid());
        // An exercise numbered 1101, with no text and value 0, is not valid.
        QVERIFY(!Uebung(QStringLiteral("1101"), QString(), 0).isValid());
        e.clear();
        QVERIFY(e.number.isEmpty() && e.text.isEmpty());
        QCOMPARE(e.value, 0.0);
        QVERIFY(!e.isValid());
        // A default filter sets nothing: empty prefixes and 0 for the discipline and all three
        // values.
        const UebungFilter filter;
        QVERIFY(filter.numberPrefix.isEmpty() && filter.textPrefix.isEmpty());
        QCOMPARE(filter.discipline, 0);
        QCOMPARE(filter.minValue + filter.maxValue + filter.exactValue, 0.0);
    }

    // --- the statements ------------------------------------------------------

    void statements()
    {
        ReglementDB rulebook;
        openStandard(rulebook);
        QStringList seen;
        rulebook.setStatementHook([&seen](const QString& sql) { seen << sql; });

        // Returns the statements of one call only, since seen is cleared before it.
        auto run = [&](const std::function<void()>& call) {
            seen.clear();
            call();
            return seen;
        };
        ItemList<QString> codes;
        ItemList<ReglementDB::Folgeuebung> followers;
        ItemList<ReglementDB::TaktikEintrag> tactics;
        ItemList<ReglementDB::Altersklasse> classes;
        QList<Uebung> exercises;
        UebungFilter filter;

        // Each call runs exactly one statement, with its outside values bound.
        QCOMPARE(run([&] { rulebook.getDisziplinen(); }),
                 QStringList{bound("SELECT * FROM %s ORDER BY art;", "Disziplinen")});
        // Discipline and age class are both bound values.
        QCOMPARE(run([&] { rulebook.getFigures(2, 3, nullptr, nullptr); }),
                 QStringList{bound("SELECT * FROM %s WHERE diszi = \"%c\" AND ak = \"%c\";", "Figures")});
        // The trailing space after the semicolon is part of the expected text.
        const char* codeStatement = "SELECT * FROM %s WHERE Nr LIKE '%c%%'; ";
        QCOMPARE(run([&] { rulebook.getStanddrehungen(codes, 1); }),
                 QStringList{bound(codeStatement, "Standdrehungen")});
        QCOMPARE(run([&] { rulebook.getEinzeln(codes, 1); }), QStringList{bound(codeStatement, "einzeln")});
        QCOMPARE(run([&] { rulebook.getUebergaenge(followers, 1); }),
                 QStringList{bound(codeStatement, "Folgeuebungen")});
        QCOMPARE(run([&] { rulebook.getTaktisch(tactics, "1101"); }),
                 QStringList{bound("SELECT anzahl, Ziffer FROM %s WHERE Nr='%s' ORDER BY anzahl;", "taktisch")});

        const QString ageClassStart = bound("SELECT * FROM %s ", "Altersklassen");
        // Two values for diszi; in categoryListShapes rows with diszi 0 join every discipline's
        // list.
        const QString disciplineCondition = bound("( diszi = \"%c\" OR diszi = \"%c\" ) ");
        const QString ageClassCondition = bound(" Ak = \"%c\"");
        // With neither filter there is no WHERE at all; with one, only its own condition follows.
        QCOMPARE(run([&] { rulebook.getAltersklassen(classes, 0, 0); }), QStringList{ageClassStart + ";"});
        QCOMPARE(run([&] { rulebook.getAltersklassen(classes, 1, 0); }),
                 QStringList{ageClassStart + " WHERE " + disciplineCondition + ";"});
        QCOMPARE(run([&] { rulebook.getAltersklassen(classes, 1, 6); }),
                 QStringList{ageClassStart + " WHERE " + disciplineCondition + " AND " + ageClassCondition + ";"});
        QCOMPARE(run([&] { rulebook.getAltersklassen(classes, 0, 6); }),
                 QStringList{ageClassStart + " WHERE " + ageClassCondition + ";"});

        const QString exerciseStart = QStringLiteral("SELECT Nr, Text, Ziffer FROM ") + "uebungen";
        // Even a filter holding only a discipline adds this prefix condition.
        const QString numberCondition = " WHERE Nr LIKE " + bound("'%1%%' ");
        QCOMPARE(run([&] { rulebook.getUebungen(exercises, nullptr); }),
                 QStringList{exerciseStart + " ORDER BY Nr;"});
        filter.discipline = 2;
        const QStringList disciplineOnly = run([&] { rulebook.getUebungen(exercises, &filter); });
        QCOMPARE(disciplineOnly, QStringList{exerciseStart + numberCondition + " ORDER BY Nr;"});
        // The escape clause and the space after it come right before ORDER BY.
        QVERIFY(disciplineOnly.first().endsWith(QStringLiteral("'\\'  ORDER BY Nr;")));

        filter.textPrefix = QStringLiteral("Reit");
        filter.minValue = 1.0;
        filter.maxValue = 2.0;
        LogCapture log;
        QCOMPARE(run([&] { rulebook.getUebungen(exercises, &filter); }),
                 QStringList{exerciseStart + numberCondition + bound("AND Text LIKE '%1%%' ")
                             + bound("AND Ziffer BETWEEN %5.2f and %5.2f ") + " ORDER BY Nr;"});
        // A text prefix is also logged, with the statement as far as the text condition.
        QVERIFY(log.contains(QStringLiteral("Querytext=Reit->") + exerciseStart + numberCondition
                             + bound("AND Text LIKE '%1%%' ")));
        filter.textPrefix.clear();
        filter.maxValue = 0;
        // Only a minimum set gives >=.
        QCOMPARE(run([&] { rulebook.getUebungen(exercises, &filter); }),
                 QStringList{exerciseStart + numberCondition + bound("AND Ziffer >= %5.2f ") + " ORDER BY Nr;"});
        filter.minValue = 0;
        filter.maxValue = 2.0;
        // Only a maximum set gives <=.
        QCOMPARE(run([&] { rulebook.getUebungen(exercises, &filter); }),
                 QStringList{exerciseStart + numberCondition + bound("AND Ziffer <= %5.2f ") + " ORDER BY Nr;"});
        // With an exact value only the = condition is written, although the maximum 2.0 is still
        // set.
        filter.exactValue = 1.5;
        QCOMPARE(run([&] { rulebook.getUebungen(exercises, &filter); }),
                 QStringList{exerciseStart + numberCondition + bound("AND Ziffer = %5.2f ") + " ORDER BY Nr;"});
        // Removed before seen, which the hook refers to, goes out of scope.
        rulebook.setStatementHook(nullptr);
    }

    // --- files that are no usable rulebook -----------------------------------

    // Every query gives its failure value or the built-in one; nothing
    // crashes.
    void failureValues_data()
    {
        QTest::addColumn<QString>("kind");
        // Each kind leaves the rulebook in another state; the checks after the branches are the
        // same for all.
        QTest::newRow("never opened") << "none";
        QTest::newRow("not a database") << "text";
        QTest::newRow("another type") << "other";
        QTest::newRow("no Descriptor") << "nodescriptor";
        QTest::newRow("no tables") << "empty";
    }
    void failureValues()
    {
        QFETCH(QString, kind);
        testsupport::RecordingPrompt prompt;
        ReglementDB rulebook;
        const QString path = nextPath();
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Plain text, which the open must refuse.
            file.write("Nr;Text;Ziffer\n1101a;Reitsitz;1,50\n");
            file.close();
            QVERIFY(!rulebook.open(path, true));
        } else if (kind == QLatin1String("other")) {
            RulebookFixture file(path, QStringLiteral("01.01.2017"), 940829);
            QVERIFY(file.standardTables());
            file.close();
            QVERIFY(!rulebook.open(path, true));
        } else if (kind == QLatin1String("nodescriptor")) {
            RulebookFixture file(path);
            QVERIFY(file.standardTables());
            // The standard tables without Descriptor are refused.
            QVERIFY(file.exec(QStringLiteral("DROP TABLE Descriptor;")));
            file.close();
            QVERIFY(!rulebook.open(path, true));
        } else if (kind == QLatin1String("empty")) {
            // A file with no tables still opens, and every query on it then fails.
            RulebookFixture file(path, QStringLiteral("15.03.2005"));
            file.close();
            QVERIFY(rulebook.open(path, true));
        }

        // Every kind behaves as old rules: 200 base points, one valid year and the built-in
        // disciplines.
        QVERIFY(!rulebook.isFrom2008());
        QCOMPARE(ReglementDB::basePoints(&rulebook), 200);
        QCOMPARE(rulebook.validYears(), 1);
        QCOMPARE(disciplineTexts(rulebook.getDisziplinen()), builtInDisciplines);
        int maxOne = -7;
        int minOne = -7;
        // The old built-in figures for discipline 2, age class 6, as in builtInFigures.
        QCOMPARE(rulebook.getFigures(2, 6, &maxOne, &minOne), 22);
        QCOMPARE(maxOne, 13);
        QCOMPARE(minOne, 11);
        ItemList<QString> codes;
        QCOMPARE(rulebook.getStanddrehungen(codes, 1), -1);
        QCOMPARE(rulebook.getEinzeln(codes, 1), -1);
        QVERIFY(codes.isEmpty());
        ItemList<ReglementDB::Folgeuebung> followers;
        QVERIFY(!rulebook.getUebergaenge(followers, 1));
        ItemList<ReglementDB::TaktikEintrag> tactics;
        QVERIFY(!rulebook.getTaktisch(tactics, "1101"));
        ItemList<ReglementDB::Altersklasse> classes;
        rulebook.getAltersklassen(classes, 1, 0);
        QVERIFY(classes.isEmpty());
        // The built-in discipline name followed by an empty age class part.
        QCOMPARE(rulebook.categoryName(1, 1, 6), QStringLiteral("1er Kunst "));
        ItemList<GemoDBString> entries;
        rulebook.categoryList(entries);
        QVERIFY(entries.isEmpty());
        QList<Uebung> exercises;
        QVERIFY(!rulebook.getUebungen(exercises, nullptr));
        QVERIFY(exercises.isEmpty());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestReglementDB>(argc, argv); }

#include "test_reglementdb.moc"
