// The scoring sheet's arithmetic: jury results, sums and mean of up to three
// juries, mark sums, the difficulty shown, awarded points per exercise, and
// how closely the juries' marks agree.

#include "logcapture.h"
#include "rulebookfixture.h"
#include "testmain.h"

#include "artistic/wertungsbogen.h"
#include "artistic/wertungsbogenevaluator.h"

#include <QDir>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

using testsupport::RulebookFixture;

// One jury sheet of a table row: judge number, start id, competition id,
// tactical points, difficulty deduction, execution deduction.
struct Jury
{
    int judge;
    int start;
    int competition;
    int tactical;
    int difficultyDeduction;
    int executionDeduction;
};

JurySheet makeJury(const Jury& j)
{
    JurySheet sheet;
    sheet.judgeNumber = j.judge;
    sheet.startId = j.start;
    sheet.competitionId = j.competition;
    // Spread over two entries: the whole sum counts.
    sheet.tactical[0].points = j.tactical / 2;
    sheet.tactical[0].row = 3;
    // Taking the rest rather than a second half keeps odd sums whole: 105 gives 52 in the first
    // entry and 53 in this one.
    sheet.tactical[5].points = j.tactical - j.tactical / 2;
    // The two entries sit on different rows, 3 and 7, so the jury's tactical points are spread
    // over rows as well as over entries.
    sheet.tactical[5].row = 7;
    sheet.difficultyDeduction = j.difficultyDeduction;
    sheet.executionDeduction = j.executionDeduction;
    return sheet;
}

} // namespace

// Registers QList<Jury> with Qt's meta-type system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(QList<Jury>)

class TestEvaluation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void evaluate_data();
    void evaluate();
    void markSumsAndProducts();
    void shownDifficulty_data();
    void shownDifficulty();
    void awardedPoints_data();
    void awardedPoints();

    void correlation_data();
    void correlation();
    void correlatePairs();
    void correlateWithoutExercises();

private:
    // Both rulebooks stay open for every test; the old one is dated 15.03.2005, under which
    // evaluate expects 200 base points.
    std::unique_ptr<ReglementDB> m_newRules;
    std::unique_ptr<ReglementDB> m_oldRules;
};

void TestEvaluation::initTestCase()
{
    // Both rulebook files go into the current directory; the braces end both fixtures before
    // ReglementDB opens the files read-only, and a failed check here fails initTestCase, after
    // which QTest runs none of the tests.
    const QDir here = QDir::current();
    {
        RulebookFixture file(here.absoluteFilePath(QStringLiteral("new.ldb")));
        QVERIFY(file.standardTables());
        RulebookFixture old(here.absoluteFilePath(QStringLiteral("old.ldb")),
                            QStringLiteral("15.03.2005"));
        QVERIFY(old.standardTables());
    }
    m_newRules = std::make_unique<ReglementDB>();
    QVERIFY(m_newRules->open(here.absoluteFilePath(QStringLiteral("new.ldb")), true));
    m_oldRules = std::make_unique<ReglementDB>();
    QVERIFY(m_oldRules->open(here.absoluteFilePath(QStringLiteral("old.ldb")), true));
}

void TestEvaluation::evaluate_data()
{
    QTest::addColumn<bool>("newRules");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<QList<Jury>>("juries");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("results");  // of the sheets present
    QTest::addColumn<QList<bool>>("counting");
    QTest::addColumn<int>("sum");
    QTest::addColumn<int>("mean"); // only shown with more than one jury

    // A result is the difficulty plus the jury's own tactical points minus both deductions: 4550 +
    // 120 - 30 - 250 = 4390. The total adds only the first jury's tactical points: 4670.
    QTest::newRow("one jury, new rules")
        << true << 4550 << QList<Jury>{{1, 5, 9, 120, 30, 250}} << 4670 << QList<int>{4390}
        << QList<bool>{true} << 4390 << 0;
    // The old rules had no tactical points for the first jury.
    QTest::newRow("one jury, old rules")
        << false << 4550 << QList<Jury>{{1, 5, 9, 120, 30, 250}} << 4550 << QList<int>{4270}
        << QList<bool>{true} << 4270 << 0;
    // Each jury's result uses its own tactical points: 4550 + 100 - 240 = 4410 and 4550 + 105 -
    // 250 = 4405, while the total keeps jury 1's 120. The sum 13205 over three is 4401.67,
    // expected as 4402.
    QTest::newRow("three juries")
        << true << 4550
        << QList<Jury>{{1, 5, 9, 120, 30, 250}, {2, 5, 9, 100, 40, 200}, {3, 5, 9, 105, 0, 250}}
        << 4670 << QList<int>{4390, 4410, 4405} << QList<bool>{true, true, true} << 13205
        << 4402;
    // The sum 9099 over two is 4549.5, which must come out as 4550.
    QTest::newRow("two juries, mean rounds up")
        << true << 4550 << QList<Jury>{{1, 5, 9, 0, 0, 0}, {2, 5, 9, 0, 0, 1}} << 4550
        << QList<int>{4550, 4549} << QList<bool>{true, true} << 9099 << 4550;
    // Juries are matched by place in the list.
    QTest::newRow("judge 3 in second place")
        << true << 4550 << QList<Jury>{{1, 5, 9, 0, 0, 0}, {3, 5, 9, 0, 0, 0}} << 4550
        << QList<int>{4550, 4550} << QList<bool>{true, false} << 4550 << 0;
    // The third sheet counts as judge 3 although the second sheet, also numbered 3, does not; the
    // mean is 7990 / 2 = 3995.
    QTest::newRow("jury 3 counts without jury 2")
        << true << 4000 << QList<Jury>{{1, 5, 9, 0, 0, 0}, {3, 5, 9, 0, 0, 0}, {3, 5, 9, 0, 0, 10}}
        << 4000 << QList<int>{4000, 4000, 3990} << QList<bool>{true, false, true} << 7990
        << 3995;
    // With the first sheet on start 5 and competition 9, a sheet for start 6 or competition 8 does
    // not count, yet it still gets its own result.
    QTest::newRow("another start")
        << true << 4000 << QList<Jury>{{1, 5, 9, 0, 0, 0}, {2, 6, 9, 0, 0, 0}, {3, 5, 8, 0, 0, 0}}
        << 4000 << QList<int>{4000, 4000, 4000} << QList<bool>{true, false, false} << 4000 << 0;
    // The first sheet counts although it carries judge 2, while the second sheet with judge 2 does
    // not.
    QTest::newRow("first sheet not judge 1")
        << true << 4000 << QList<Jury>{{2, 5, 9, 0, 0, 0}, {2, 5, 9, 0, 0, 0}} << 4000
        << QList<int>{4000, 4000} << QList<bool>{true, false} << 4000 << 0;
    // With no sheets nothing counts, the total is the bare difficulty, and evaluate still expects
    // a jury count of 1.
    QTest::newRow("no jury") << true << 4550 << QList<Jury>{} << 4550 << QList<int>{}
                             << QList<bool>{} << 0 << 0;
    // The old rules' 200 points take the difficulty past 655,35 points.
    QTest::newRow("difficulty above 16 bits")
        << false << 70012 << QList<Jury>{{1, 5, 9, 0, 12, 1000}, {2, 5, 9, 300, 0, 0}} << 70012
        << QList<int>{69000, 70312} << QList<bool>{true, true} << 139312 << 69656;
}

void TestEvaluation::evaluate()
{
    QFETCH(bool, newRules);
    QFETCH(int, difficulty);
    QFETCH(QList<Jury>, juries);
    QFETCH(int, total);
    QFETCH(QList<int>, results);
    QFETCH(QList<bool>, counting);
    QFETCH(int, sum);
    QFETCH(int, mean);

    WertungsbogenData sheet;
    sheet.difficultyPoints = difficulty;
    std::vector<JurySheet> sheets;
    for (const Jury& j : juries)
        sheets.push_back(makeJury(j));
    // Pointers are taken only after the last push_back, since a growing vector may move its
    // elements and leave earlier pointers dangling.
    QList<JurySheet*> pointers;
    for (JurySheet& s : sheets)
        pointers << &s;

    Wertungsbogen wb(nullptr, &sheet, newRules ? m_newRules.get() : m_oldRules.get(), nullptr);
    wb.setJurySheets(pointers);
    const WertungsbogenEvaluation e = WertungsbogenEvaluator(wb).evaluate();
    QCOMPARE(e.newRules, newRules);
    // Old rules carry 200 base points, the rules from 2008 none.
    QCOMPARE(e.basePoints, newRules ? 0 : 200);
    QCOMPARE(e.difficulty, difficulty);
    // hasJury1 only follows whether any sheet exists, as the row with judge 2 first shows.
    QCOMPARE(e.hasJury1, !juries.isEmpty());
    QCOMPARE(e.total, total);
    for (int i = 0; i < results.size(); ++i) {
        QCOMPARE(e.result[size_t(i)], results.at(i));
        QCOMPARE(e.counts[size_t(i)], counting.at(i));
        // The deduction is reported for every sheet present, whether it counts or not.
        QCOMPARE(e.totalDeduction[size_t(i)],
                 juries.at(i).difficultyDeduction + juries.at(i).executionDeduction);
    }
    const int counted = int(std::count(counting.begin(), counting.end(), true));
    // juryCount is the number of counting sheets but never below 1, so the row without juries
    // expects 1.
    QCOMPARE(e.juryCount, qMax(1, counted));
    QCOMPARE(e.sum, sum);
    // The mean is compared only when more than one sheet counts; the rows hold 0 there otherwise.
    if (e.juryCount > 1)
        QCOMPARE(e.mean, mean);
}

void TestEvaluation::markSumsAndProducts()
{
    WertungsbogenData sheet;
    JurySheet jury;
    jury.entryMarks[JurySheet::MarkX] = 1;
    jury.exitMarks[JurySheet::MarkO] = 1;
    jury.marks[0][JurySheet::MarkX] = 2;
    jury.marks[0][JurySheet::MarkWave] = 1;
    jury.marks[29][JurySheet::MarkBar] = 3;
    jury.marks[29][JurySheet::MarkWave] = 4;
    jury.marks[14][JurySheet::MarkPercent] = 90; // not a mark kind
    jury.executionDeduction = 12345;

    const std::array<int, 4> sums{3, 5, 3, 1};
    QCOMPARE(WertungsbogenEvaluator::markSums(jury), sums);

    Wertungsbogen wb(nullptr, &sheet, m_newRules.get(), nullptr);
    wb.setJurySheets({&jury});
    const WertungsbogenEvaluation e = WertungsbogenEvaluator(wb).evaluate();
    QCOMPARE(e.markSums, sums);
    // Each product is its sum times a fixed factor: 3 × 20, 5 × 50, 3 × 100 and 1 × 200.
    const std::array<int, 4> products{60, 250, 300, 200};
    QCOMPARE(e.markProducts, products);
    // The deduction is the jury's own figure, not derived from the marks.
    QCOMPARE(e.totalDeduction[0], 12345);
}

void TestEvaluation::shownDifficulty_data()
{
    QTest::addColumn<int>("rules"); // 0 none, 1 new, 2 old
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<QString>("shown");

    QTest::newRow("new rules") << 1 << 4550 << "45,50";
    // Under the old rules 20000 hundredths, the 200 base points, come off before showing: 24550
    // gives 45,50 and 90001 gives 700,01.
    QTest::newRow("old rules lose the base") << 2 << 24550 << "45,50";
    QTest::newRow("old rules above 16 bits") << 2 << 90001 << "700,01";
    // A difficulty of 0 shows as an empty text, not as 0,00.
    QTest::newRow("nothing") << 1 << 0 << "";
    QTest::newRow("one hundredth") << 1 << 1 << "0,01";
    // Without a rulebook nothing is subtracted.
    QTest::newRow("no rulebook") << 0 << 4550 << "45,50";
}

void TestEvaluation::shownDifficulty()
{
    QFETCH(int, rules);
    QFETCH(int, difficulty);
    // Indexed by the rules column, so 0 passes no rulebook at all.
    ReglementDB* books[] = {nullptr, m_newRules.get(), m_oldRules.get()};
    WertungsbogenData sheet;
    sheet.difficultyPoints = difficulty;
    Wertungsbogen wb(nullptr, &sheet, books[rules], nullptr);
    QTEST(WertungsbogenEvaluator(wb).shownDifficulty(), "shown");
}

void TestEvaluation::awardedPoints_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("points");

    // Value 1,50; the jury gave 2,50 tactical points to row 3, 1,00 to row 4.
    QTest::newRow("with tactical points") << "1101a" << 3 << 80 << true << "3,20";
    // Row 4 holds 1,00 and then 9,00; only the first is added: (1,50 + 1,00) × 100% = 2,50. Row 3
    // works the same way: (1,50 + 2,50) × 80% = 3,20.
    QTest::newRow("first entry of the row") << "1101a" << 4 << 100 << true << "2,50";
    // Without an entry on the row the value alone is scaled: 1,50 × 50% = 0,75.
    QTest::newRow("without tactical points") << "1101a" << 5 << 50 << true << "0,75";
    // A percentage of 0 shows nothing, and so does a code without its letter.
    QTest::newRow("no percentage") << "1101a" << 3 << 0 << false << "";
    QTest::newRow("number without letter") << "1101" << 3 << 80 << false << "";
}

void TestEvaluation::awardedPoints()
{
    QFETCH(QString, code);
    QFETCH(int, row);
    QFETCH(int, percent);
    QFETCH(bool, shown);
    QFETCH(QString, points);

    JurySheet jury;
    // Each entry is points in the same units as the value's hundredths, then the row; the third
    // part stays empty.
    jury.tactical[1] = {250, 3, {}};
    jury.tactical[2] = {0, 4, {}}; // no points: not an entry
    jury.tactical[3] = {100, 4, {}};
    jury.tactical[4] = {900, 4, {}};
    // The percentage goes on the row under test only; every other row keeps none.
    jury.rowMarks(row)[JurySheet::MarkPercent] = quint8(percent);
    const Uebung exercise(code, QStringLiteral("Reitsitz"), 1.5);
    // The -1 shows whether awardedPoints wrote the value; it is read only when points are shown.
    double value = -1;
    QCOMPARE(WertungsbogenEvaluator::awardedPoints(exercise, jury, row, &value), shown);
    if (shown)
        QCOMPARE(WertungsbogenEvaluator::decimalText(value), points);
}

void TestEvaluation::correlation_data()
{
    QTest::addColumn<QList<double>>("x");
    QTest::addColumn<QList<double>>("y");
    QTest::addColumn<double>("expected");

    QTest::newRow("identical") << QList<double>{0, 2, 1, 3} << QList<double>{0, 2, 1, 3} << 1.0;
    // Reversed marks also give 1, so the sign of the coefficient does not count.
    QTest::newRow("opposite") << QList<double>{1, 2, 3} << QList<double>{3, 2, 1} << 1.0;
    // Means 2 and 2, deviations (-1, 0, 1) and (-1, 1, 0): covariance 1 over the root of 2 × 2
    // gives 0.5.
    QTest::newRow("partly") << QList<double>{1, 2, 3} << QList<double>{1, 3, 2} << 0.5;
    // Series of nothing but zeros count as full agreement.
    QTest::newRow("no marks at all") << QList<double>{0, 0, 0} << QList<double>{0, 0, 0} << 1.0;
    // Where a series is constant the rows expect 1 minus the gap between the means, not below 0:
    // 0.5, 0, 1, 0 and, for one value each, 0.75.
    QTest::newRow("constant against mean 0.5")
        << QList<double>{0, 0, 0, 0} << QList<double>{1, 0, 1, 0} << 0.5;
    QTest::newRow("constant against mean 1") << QList<double>{0, 0} << QList<double>{2, 0} << 0.0;
    QTest::newRow("equal constants") << QList<double>{90, 90} << QList<double>{90, 90} << 1.0;
    QTest::newRow("constants apart") << QList<double>{90, 90} << QList<double>{80, 80} << 0.0;
    QTest::newRow("single value") << QList<double>{1} << QList<double>{1.25} << 0.75;
}

void TestEvaluation::correlation()
{
    QFETCH(QList<double>, x);
    QFETCH(QList<double>, y);
    QFETCH(double, expected);
    // correlation takes raw arrays and a count, so the QLists are copied into vectors first.
    const std::vector<double> xs(x.begin(), x.end());
    const std::vector<double> ys(y.begin(), y.end());
    const double r = Wertungsbogen::correlation(xs.data(), ys.data(), int(xs.size()));
    // Compared within 1e-9; a failure prints r with 12 significant digits.
    QVERIFY2(qAbs(r - expected) < 1e-9, qPrintable(QString::number(r, 'g', 12)));
}

void TestEvaluation::correlatePairs()
{
    WertungsbogenData sheet;
    // The start number reappears in the logged line checked at the end.
    sheet.startNumber = 417;
    for (int line : {0, 1, 2})
        sheet.setExercise(line, "1101a");
    JurySheet a, b, c;
    // All three sheets get the same marks here; c is changed afterwards.
    for (JurySheet* j : {&a, &b, &c}) {
        j->marks[1][JurySheet::MarkX] = 1;
        j->marks[0][JurySheet::MarkWave] = 2;
        j->marks[2][JurySheet::MarkBar] = 1;
        j->marks[0][JurySheet::MarkPercent] = 50;
        j->marks[1][JurySheet::MarkPercent] = 100;
        j->marks[2][JurySheet::MarkPercent] = 50;
        // An empty line's marks are not part of the comparison.
        j->marks[10][JurySheet::MarkO] = quint8(j == &b ? 5 : 0);
    }
    // c gave an "X" on entering: it counts with the first exercise, which
    // makes its X column [1, 1, 0] against [0, 1, 0] (coefficient 0.5).
    c.entryMarks[JurySheet::MarkX] = 1;
    // c's percentages differ in the same way: [100, 100, 50] against
    // [50, 100, 50]. The entry row adds nothing to percentages.
    c.entryMarks[JurySheet::MarkPercent] = 100;
    // Deviations (16.7, 16.7, -33.3) and (-16.7, 33.3, -16.7) from means 83.3 and 66.7 give a
    // covariance of 833.3 over 1666.7, hence 0.5.
    c.marks[0][JurySheet::MarkPercent] = 100;

    Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
    wb.setJurySheets({&a, &b, &c});
    // The one stale entry must be replaced rather than kept, since exactly three results are
    // expected for three sheets.
    QList<JuryCorrelation> out{JuryCorrelation()};
    LogCapture log;
    wb.correlate(out);

    QCOMPARE(out.size(), 3);
    const double expected[3][5] = {
        {1, 1, 1, 1, 1},       // a, b: same marks on the filled lines
        {0.5, 1, 1, 1, 0.5},   // a, c
        {0.5, 1, 1, 1, 0.5},   // b, c
    };
    // Pairs come in the order (a, b), (a, c), (b, c), and the columns in the order x, w, s, o, p.
    for (int pair = 0; pair < 3; ++pair) {
        const JuryCorrelation& r = out.at(pair);
        const double got[5] = {r.x, r.w, r.s, r.o, r.p};
        for (int column = 0; column < 5; ++column)
            QVERIFY2(qAbs(got[column] - expected[pair][column]) < 1e-9,
                     qPrintable(QStringLiteral("pair %1 column %2: %3")
                                    .arg(pair).arg(column).arg(got[column])));
    }
    // The first logged line holds the (a, b) coefficients, all 1, with five decimals, under the
    // sheet's start number.
    QCOMPARE(log.containing(QStringLiteral("Korrelation (417): ")).value(0),
             QStringLiteral("Korrelation (417): X=1.00000  W=1.00000 S=1.00000 O=1.00000 P=1.00000"));
}

void TestEvaluation::correlateWithoutExercises()
{
    WertungsbogenData sheet;
    JurySheet a, b;
    Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
    QList<JuryCorrelation> out{JuryCorrelation()};

    // With a single sheet there is no pair, so the list is emptied.
    wb.setJurySheets({&a});
    wb.correlate(out);
    QVERIFY(out.isEmpty());

    wb.setJurySheets({&a, &b});
    // Refilled so that the second call has to empty it again.
    out.append(JuryCorrelation());
    LogCapture log;
    wb.correlate(out);
    QVERIFY(out.isEmpty());
    // Two sheets but no exercise on the sheet: an empty list and this log line.
    QVERIFY(log.contains(QStringLiteral("keine Uebungen --> keine Korrelation")));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestEvaluation>(argc, argv);
}

#include "test_evaluation.moc"
