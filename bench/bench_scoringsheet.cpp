// The scoring sheets of a competition day: the rule tests of 1,000 sheets
// (athletes, age class, exercises, transitions, standing turns, single
// exercises) against an entry database and a rulebook of 600 exercises, and
// the evaluation with the judges' correlation of the same 1,000 sheets, each
// with three juries.
// Goals: the rule tests of all sheets < 2000 ms, a tournament director
// checks a whole day's entries at once; the evaluation < 100 ms, it runs on
// every repaint of a preview.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"
#include "tests/artistic/rulebookfixture.h"

#include "artistic/reglementdb.h"
#include "artistic/wertungsbogen.h"
#include "artistic/wertungsbogenevaluator.h"
#include "artistic/wertungsbogendata.h"
#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/gemoprops.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int sheetCount = 1000;
const int athleteCount = 400;
const int clubCount = 20;
// Both the exercise lines of each sheet and the mark rows of each jury use this count.
const int linesPerSheet = 24;
const int rounds = 3;
const double rulesGoalMs = 2000;
const double evaluationGoalMs = 100;

// The verdict of bench::report is dropped here, so a missed goal is only printed and does not
// change main's exit status.
void report(const char* what, double ms, double goalMs)
{
    bench::report(QStringLiteral("scoring sheet: %1").arg(QLatin1String(what)), ms, goalMs);
}

// Exercises 1101 to 1400 and 2101 to 2400 in variants a and b; one-bike pair
// exercises from 2261 on. Standing turns, single exercises, followers and
// limits for both disciplines.
bool writeRulebook(const QString& path)
{
    testsupport::RulebookFixture file(path);
    testsupport::RulebookFixture::Rows exercises;
    // These 600 rows hold numbers 1101 to 1250 and 2101 to 2250, each in variants a and b. The
    // third column is a decimal-comma string: for n = 101 it is 1 + 2 and 1 * 25, so "3,25"; for n
    // = 104 it is "6,00".
    for (int discipline = 1; discipline <= 2; ++discipline)
        for (int n = 101; n <= 250; ++n)
            for (const char* variant : {"a", "b"})
                exercises << QVariantList{QStringLiteral("%1%2").arg(discipline * 1000 + n).arg(QLatin1String(variant)),
                                          QStringLiteral("Figur %1").arg(n),
                                          QStringLiteral("%1,%2").arg(1 + n % 9).arg(n % 4 * 25, 2, 10, QLatin1Char('0'))};
    // These 140 more rows, 2261a to 2400a, lie past the 2250 where the first loop stops. 2261
    // gives "2,50", since 2261 % 7 is 0.
    for (int n = 2261; n <= 2400; ++n)
        exercises << QVariantList{QStringLiteral("%1a").arg(n), QStringLiteral("Steiger %1").arg(n),
                                  QStringLiteral("%1,50").arg(2 + n % 7)};
    testsupport::RulebookFixture::Rows followers;
    // n takes 101, 111, ... 241, fifteen values per discipline, so 30 rows in all; 1101a, for one,
    // is followed by 1102 and 1103.
    for (int n = 101; n < 250; n += 10)
        for (int discipline = 1; discipline <= 2; ++discipline)
            followers << QVariantList{QStringLiteral("%1a").arg(discipline * 1000 + n),
                                      discipline * 1000 + n + 1, discipline * 1000 + n + 2, 0, 0, 0, 0};
    file.disciplines({{"1", "1er Kunst"}, {"2", "2er Kunst"}});
    file.figures({{"1", "6", 30, 0, 0, 0}, {"2", "6", 25, 0, 4, 12}});
    file.standdrehungen({{"13"}, {"1120"}, {"1121"}, {"23"}, {"2120"}});
    file.einzeln({{"12"}, {"1130"}, {"22"}, {"2130"}});
    file.folgeuebungen(followers);
    file.altersklassen({{"5", 15, 18, 0, 0, "Junioren", "Juniorinnen", "0"},
                        {"6", 19, 70, 0, 0, QStringLiteral("Männer"), "Frauen", "0"}});
    file.uebungen(exercises);
    const bool ok = file.ok();
    file.close();
    return ok;
}

// All clubs and athletes are inserted in one transaction, and any id below 1 returns false before
// the commit. athleteIds keeps the new ids in insertion order for makeSheet.
bool fillEntries(AddressDB& db, std::vector<int>& athleteIds)
{
    TransactionGuard guard(&db);
    std::vector<int> clubIds;
    for (int c = 0; c < clubCount; ++c) {
        Club club;
        club.setName(QStringLiteral("RV Verein %1").arg(c));
        const int id = db.insertVerein(club);
        if (id < 1)
            return false;
        clubIds.push_back(id);
    }
    for (int i = 0; i < athleteCount; ++i) {
        Athlete athlete;
        athlete.setFirstName(QStringLiteral("Vorname%1").arg(i));
        athlete.setLastName(QStringLiteral("Nachname%1").arg(i % 37));
        athlete.gender = 1 + i % 2;
        athlete.birthDate = QDate(1980 + i % 30, 1 + i % 12, 1 + i % 28);
        // Two consecutive athletes share a club, and the clubs repeat every 40 athletes: 0 and 1
        // go to club 0, 2 and 3 to club 1, and 40 and 41 to club 0 again.
        athlete.clubId = clubIds.at(i / 2 % clubCount);
        athlete.attributes = Athlete::RoleAthlete;
        const int id = db.insertAthlete(athlete);
        if (id < 1)
            return false;
        athleteIds.push_back(id);
    }
    return guard.commit();
}

// Singles and pairs in turn; a few sheets carry errors (a gap, a repeated
// group) so that the tests also write findings.
void makeSheet(WertungsbogenData& sheet, int i, const std::vector<int>& athleteIds)
{
    // Even sheets are discipline 1 with one athlete, and odd sheets are discipline 2 with two. The
    // athlete index is (2 * i) % 400, so sheets i and i + 200 share an athlete; sheet 3 takes
    // athletes 6 and 8.
    const int discipline = 1 + i % 2;
    sheet.discipline = discipline;
    sheet.ageClass = 6;
    sheet.startNumber = 100 + i;
    sheet.athleteIds[0] = athleteIds.at((2 * i) % athleteCount);
    if (discipline == 2)
        sheet.athleteIds[1] = athleteIds.at((2 * i + 2) % athleteCount);
    int line = 0;
    const int twoBikeLines = discipline == 2 ? 16 : linesPerSheet;
    for (; line < twoBikeLines; ++line) {
        const int number = discipline * 1000 + 101 + (i + line * 5) % 150;
        sheet.setExercise(line, QStringLiteral("%1%2").arg(number).arg(line % 2 ? 'b' : 'a').toLatin1().constData());
    }
    for (; line < linesPerSheet; ++line)
        sheet.setExercise(line, QByteArray::number(2261 + (i + line) % 140).append('a').constData());
    if (i % 10 == 0)
        sheet.setExercise(linesPerSheet + 1, "1101a");
}

void makeJuries(std::vector<JurySheet>& juries, int i)
{
    // Each sheet gets three juries whose figures differ by k: difficulty deductions of 0, 10 and
    // 20, and execution deductions of 200, 205 and 210.
    for (int k = 0; k < 3; ++k) {
        JurySheet& jury = juries[k];
        jury.startId = i;
        jury.competitionId = 1;
        jury.startNumber = 100 + i;
        jury.judgeNumber = k + 1;
        jury.difficultyDeduction = 10 * k;
        jury.executionDeduction = 200 + 5 * k;
        for (int line = 0; line < linesPerSheet; ++line) {
            quint8* marks = jury.marks[line];
            marks[JurySheet::MarkX] = quint8((i + line + k) % 3);
            marks[JurySheet::MarkWave] = quint8((line + k) % 2);
            marks[JurySheet::MarkBar] = quint8(line % 5 == k);
            marks[JurySheet::MarkO] = 0;
            // The percent mark cycles through 100, 90, 80 and 70 as line + k grows. The bar mark
            // is 1 only on lines where line % 5 equals k.
            marks[JurySheet::MarkPercent] = quint8(100 - (line + k) % 4 * 10);
        }
        jury.tactical[0].points = 120;
        jury.tactical[0].row = 3;
    }
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QDir dir(testsupport::homePath());

    const QString rulebookPath = dir.filePath(QStringLiteral("Reglement.ldb"));
    if (!writeRulebook(rulebookPath)) {
        std::fprintf(stderr, "scoring sheet: cannot write the rulebook\n");
        return 1;
    }
    ReglementDB rulebook;
    AddressDB entries;
    std::vector<int> athleteIds;
    if (!rulebook.open(rulebookPath, true)
        || !entries.open(dir.filePath(QStringLiteral("bench_scoringsheet.ldb")), false)
        || !fillEntries(entries, athleteIds)) {
        std::fprintf(stderr, "scoring sheet: cannot set up the databases: %s %s\n",
                     qPrintable(rulebook.lastError()), qPrintable(entries.lastError()));
        return 1;
    }
    // Set here for all the timed work, and cleared again at the end after the last loop.
    GemoProps::instance()->setDB(&entries);
    Competition competition;
    competition.date = QDate(2026, 6, 1);

    // All sheets and juries are built before any timing, so the rounds measure only the tests and
    // the evaluation.
    std::vector<WertungsbogenData> sheets(sheetCount);
    std::vector<std::vector<JurySheet>> juries(sheetCount, std::vector<JurySheet>(3));
    for (int i = 0; i < sheetCount; ++i) {
        makeSheet(sheets[i], i, athleteIds);
        makeJuries(juries[i], i);
    }

    bool ok = true;
    int failedSheets = 0;
    const double rulesMs = bench::bestOf(rounds, [&] {
        // Reset in each round, so the count printed afterwards comes from the last round.
        failedSheets = 0;
        for (WertungsbogenData& data : sheets) {
            // A fresh Wertungsbogen is made for each sheet in each round, working on the shared
            // data. The round returns false as soon as a sheet lacks any of the three lowest
            // tested bits.
            Wertungsbogen sheet(&entries, &data, &rulebook, &competition);
            if (!sheet.testAll(false))
                ++failedSheets;
            // With both databases the athlete, age-class and exercise tests
            // always run.
            if ((data.testedBits & 0x7u) != 0x7u)
                return false;
        }
        return true;
    }, &ok);
    report("rule tests of 1,000 sheets", rulesMs, rulesGoalMs);
    std::printf("scoring sheet: %d of %d sheets with findings\n", failedSheets, sheetCount);

    long long checksum = 0;
    const double evaluationMs = bench::bestOf(rounds, [&] {
        // The checksum is reset each round and sums the means, so the evaluations leave a printed
        // trace.
        checksum = 0;
        for (int i = 0; i < sheetCount; ++i) {
            Wertungsbogen sheet(&entries, &sheets[i], &rulebook, &competition);
            // The pointers go to elements of juries, which is not resized after it is filled, so
            // they stay valid.
            sheet.setJurySheets({&juries[i][0], &juries[i][1], &juries[i][2]});
            const WertungsbogenEvaluation evaluation = WertungsbogenEvaluator(sheet).evaluate();
            QList<JuryCorrelation> correlations;
            sheet.correlate(correlations);
            // Each sheet must report three juries and three correlations, or the round fails.
            if (evaluation.juryCount != 3 || correlations.size() != 3)
                return false;
            checksum += evaluation.mean;
        }
        return true;
    }, &ok);
    report("evaluation and correlation of 1,000 sheets with 3 juries", evaluationMs, evaluationGoalMs);
    std::printf("scoring sheet: sum of the means %lld\n", checksum);

    GemoProps::instance()->setDB(nullptr);
    if (!ok)
        std::fprintf(stderr, "scoring sheet: a round failed\n");
    return ok ? 0 : 1;
}
