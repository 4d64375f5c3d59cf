#pragma once
// Makes rulebook database files for the tests: a Descriptor row with a type
// number and a version text (the rulebook's date), and whatever tables a
// test needs. standardTables() writes a small but complete rulebook whose
// contents are listed there, so tests can rely on them.
//
//   RulebookFixture file(dir.filePath("Reglement.ldb"));   // dated 01.01.2017
//   file.standardTables();
//   file.close();
//   ReglementDB rulebook;
//   rulebook.open(file.path(), true);

#include "artistic/reglementdb.h"
#include "db/gemodb.h"
#include "db/transactionguard.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace testsupport {

class RulebookFixture
{
public:
    using Rows = QList<QVariantList>;

    // Replaces any file at path. typeNumber 940829 (or any other) makes a
    // file of another kind.
    explicit RulebookFixture(const QString& path,
                             const QString& version = QStringLiteral("01.01.2017"),
                             int typeNumber = ReglementDB::typeNumber)
        : m_path(path)
    {
        QFile::remove(path);
        m_ok = m_db->open(path, false)
            && m_db->exec(GemoDB::Descriptor::tableDefinition())
            && m_db->exec(QStringLiteral("INSERT INTO Descriptor VALUES ( ?, ?, '', '' );"),
                          {typeNumber, version});
    }
    ~RulebookFixture() { close(); }
    RulebookFixture(const RulebookFixture&) = delete;
    RulebookFixture& operator=(const RulebookFixture&) = delete;

    // False as soon as one step failed.
    bool ok() const { return m_ok; }
    const QString& path() const { return m_path; }
    QString lastError() const { return m_db ? m_db->lastError() : QString(); }

    // One statement of the test's own (a damaged table, a dropped one ...).
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        const bool done = m_db && m_db->exec(sql, values);
        m_ok = m_ok && done;
        return done;
    }

    // columns: the column declarations, e.g. {"Nr TEXT", "Text TEXT"}; each
    // row binds one value per column.
    bool addTable(const QString& name, const QStringList& columns, const Rows& rows)
    {
        // One transaction: a file per test function stays quick to make.
        TransactionGuard guard(m_db.get());
        if (!exec(QStringLiteral("CREATE TABLE %1 ( %2 );").arg(name, columns.join(QStringLiteral(", ")))))
            return false;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert =
            QStringLiteral("INSERT INTO %1 VALUES ( %2 );").arg(name, marks.join(QStringLiteral(", ")));
        for (const QVariantList& row : rows)
            if (!exec(insert, row))
                return false;
        m_ok = guard.commit() && m_ok;
        return m_ok;
    }

    // The tables of a rulebook, each with the columns at the positions the
    // rulebook reads.
    bool disciplines(const Rows& rows)
    {
        return addTable(QStringLiteral("Disziplinen"), {QStringLiteral("art TEXT"), QStringLiteral("name TEXT")}, rows);
    }
    // diszi, ak, maximum, (unused), minimum on one bike, maximum on one bike
    bool figures(const Rows& rows)
    {
        return addTable(QStringLiteral("Figures"),
                        {QStringLiteral("diszi TEXT"), QStringLiteral("ak TEXT"), QStringLiteral("anzahl INTEGER"),
                         QStringLiteral("frei INTEGER"), QStringLiteral("minEinRad INTEGER"),
                         QStringLiteral("maxEinRad INTEGER")},
                        rows);
    }
    // Nr: a code prefix (above 999) or a limit row (999 or less, limit = Nr % 10)
    bool standdrehungen(const Rows& rows) { return addTable(QStringLiteral("Standdrehungen"), {QStringLiteral("Nr TEXT")}, rows); }
    bool einzeln(const Rows& rows) { return addTable(QStringLiteral("einzeln"), {QStringLiteral("Nr TEXT")}, rows); }
    // Nr, then six follower numbers
    bool folgeuebungen(const Rows& rows)
    {
        QStringList columns{QStringLiteral("Nr TEXT")};
        for (int i = 1; i <= 6; ++i)
            columns << QStringLiteral("f%1 INTEGER").arg(i);
        return addTable(QStringLiteral("Folgeuebungen"), columns, rows);
    }
    // Nr, anzahl, Ziffer ("4,50")
    bool taktisch(const Rows& rows)
    {
        return addTable(QStringLiteral("taktisch"),
                        {QStringLiteral("Nr TEXT"), QStringLiteral("anzahl INTEGER"), QStringLiteral("Ziffer TEXT")}, rows);
    }
    // Ak, minimum age, maximum age, (unused), quota, name for gender 1,
    // name for the other gender, diszi ("0": every discipline)
    bool altersklassen(const Rows& rows)
    {
        return addTable(QStringLiteral("Altersklassen"),
                        {QStringLiteral("Ak TEXT"), QStringLiteral("von INTEGER"), QStringLiteral("bis INTEGER"),
                         QStringLiteral("frei INTEGER"), QStringLiteral("quote INTEGER"), QStringLiteral("name1 TEXT"),
                         QStringLiteral("name2 TEXT"), QStringLiteral("diszi TEXT")},
                        rows);
    }
    // Nr, Text, Ziffer ("12,50")
    bool uebungen(const Rows& rows)
    {
        return addTable(QStringLiteral("uebungen"),
                        {QStringLiteral("Nr TEXT"), QStringLiteral("Text TEXT"), QStringLiteral("Ziffer TEXT")}, rows);
    }

    // A small complete rulebook:
    // - Disziplinen: the six disciplines 1 "1er Kunst", 2 "2er Kunst",
    //   4 "4er Kunst", 5 "4er Einrad", 6 "6er Kunst", 7 "6er Einrad".
    // - Figures: discipline 1 age class 6: 30; age class 3: 25;
    //   discipline 2 age class 6: 25 (one bike 8 to 15), age class 3: 20
    //   (one bike 4 to 12).
    // - Standdrehungen: discipline 1 limit 3, codes 1101 and 1102;
    //   discipline 2 limit 2, code 2101.
    // - einzeln: discipline 1 limit 1, code 1201; discipline 2 limit 2,
    //   codes 2201 and 2202.
    // - Folgeuebungen: 1101 → 1 2 3 0 0 0; 2101 → 4 5 0 0 0 0.
    // - taktisch: 1101: 1 → 1,00, 2 → 2,50, 3 → 4,00.
    // - Altersklassen: 3 "Schüler" / "Schülerinnen" (8-12, every discipline),
    //   6 "Männer" / "Frauen" (19-99, every discipline), 5 "Junioren" /
    //   "Juniorinnen" (15-18, discipline 1 only).
    // - uebungen: 1101a "Reitsitz" 1,50; 1102a "Standdrehung" 12,50;
    //   1201a "Lenkerstand" 4,20; 2101a "Reitsitz zu zweit" 3,00;
    //   2201a "Schulterstand" 9,90.
    bool standardTables()
    {
        return disciplines({{"1", "1er Kunst"}, {"2", "2er Kunst"}, {"4", "4er Kunst"},
                            {"5", "4er Einrad"}, {"6", "6er Kunst"}, {"7", "6er Einrad"}})
            && figures({{"1", "6", 30, 0, 0, 0}, {"1", "3", 25, 0, 0, 0},
                        {"2", "6", 25, 0, 8, 15}, {"2", "3", 20, 0, 4, 12}})
            && standdrehungen({{"13"}, {"1101"}, {"1102"}, {"22"}, {"2101"}})
            && einzeln({{"11"}, {"1201"}, {"22"}, {"2201"}, {"2202"}})
            && folgeuebungen({{"1101", 1, 2, 3, 0, 0, 0}, {"2101", 4, 5, 0, 0, 0, 0}})
            && taktisch({{"1101", 1, "1,00"}, {"1101", 2, "2,50"}, {"1101", 3, "4,00"}})
            && altersklassen({{"3", 8, 12, 0, 4, QStringLiteral("Schüler"), QStringLiteral("Schülerinnen"), "0"},
                              {"5", 15, 18, 0, 2, "Junioren", "Juniorinnen", "1"},
                              {"6", 19, 99, 0, 2, QStringLiteral("Männer"), "Frauen", "0"}})
            && uebungen({{"1101a", "Reitsitz", "1,50"}, {"1102a", "Standdrehung", "12,50"},
                         {"1201a", "Lenkerstand", "4,20"}, {"2101a", "Reitsitz zu zweit", "3,00"},
                         {"2201a", "Schulterstand", "9,90"}});
    }

    // Ends writing; the file can then be opened as a rulebook.
    void close()
    {
        if (m_db)
            m_db->close();
    }

private:
    QString m_path;
    std::unique_ptr<GemoDB> m_db = std::make_unique<GemoDB>();
    bool m_ok = false;
};

} // namespace testsupport
