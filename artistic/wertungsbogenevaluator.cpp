// The points arithmetic of the scoring sheet and the comparison of the
// juries' marks. Points are integer hundredths throughout.

#include "artistic/wertungsbogenevaluator.h"

#include "artistic/wertungsbogen.h"

#include "db/gemoprops.h"

#include <QDebug>
#include <cmath>

// Entry and exit rows have their own arrays. Any other row is taken as one-based into marks, so it
// reads marks[row - 1].
const quint8* JurySheet::rowMarks(int row) const
{
    if (row == entryRow)
        return entryMarks;
    if (row == exitRow)
        return exitMarks;
    return marks[row - 1];
}

// Delegates to the const overload so both overloads keep the same row mapping. Casting the
// constness away is sound here because this object is itself non-const.
quint8* JurySheet::rowMarks(int row)
{
    return const_cast<quint8*>(static_cast<const JurySheet*>(this)->rowMarks(row));
}

WertungsbogenEvaluator::WertungsbogenEvaluator(const Wertungsbogen& scoringSheet)
    : m_scoringSheet(scoringSheet)
{
}

// Adds every entry, zero ones included. A zero entry adds nothing.
int WertungsbogenEvaluator::tacticalPoints(const JurySheet& jury)
{
    int sum = 0;
    for (const JurySheet::Tactical& entry : jury.tactical)
        sum += entry.points;
    return sum;
}

// Entries with zero points are skipped, so an empty entry that carries the row number cannot hide
// a later filled one. The first non-zero match wins, and any further matches for the same row are
// ignored.
int WertungsbogenEvaluator::tacticalPointsOfRow(const JurySheet& jury, int row)
{
    for (const JurySheet::Tactical& entry : jury.tactical) {
        if (entry.points != 0 && entry.row == row)
            return entry.points;
    }
    return 0;
}

int WertungsbogenEvaluator::totalDeduction(const JurySheet& jury)
{
    return jury.difficultyDeduction + jury.executionDeduction;
}

// Walks every row from entryRow to exitRow, so the entry and exit marks are summed along with the
// exercise rows. Each kind is a column of the row's mark array.
std::array<int, JurySheet::markKinds> WertungsbogenEvaluator::markSums(const JurySheet& jury)
{
    std::array<int, JurySheet::markKinds> sums{};
    for (int row = JurySheet::entryRow; row <= JurySheet::exitRow; ++row) {
        const quint8* marks = jury.rowMarks(row);
        for (int kind = 0; kind < JurySheet::markKinds; ++kind)
            sums[kind] += marks[kind];
    }
    return sums;
}

// Out-of-range kinds weigh 0, so a bad index adds nothing instead of reading past the table. For
// example, 3 marks of kind 1 give 3 × 50 = 150 hundredths, which is 1.50 points.
int WertungsbogenEvaluator::markWeight(int kind)
{
    static constexpr int weights[JurySheet::markKinds] = {20, 50, 100, 200};
    return kind >= 0 && kind < JurySheet::markKinds ? weights[kind] : 0;
}

// Example: difficulty 25000, tactical 300, deductions 1250. Under new rules this gives 24050, as
// it does for any further jury. Under old rules the first jury gets 23750.
int WertungsbogenEvaluator::juryResult(const JurySheet& jury, bool firstJury) const
{
    // The old rules had no tactical points: the first jury's are left out
    // there. The further juries' results have always added theirs.
    const int tactical = (firstJury && !m_scoringSheet.newRules()) ? 0 : tacticalPoints(jury);
    return m_scoringSheet.sheet()->difficultyPoints + tactical - totalDeduction(jury);
}

// Without a first jury sheet, the result holds only the rule flag, base points, difficulty as
// total and a jury count of 1. hasJury1 stays unset and every per-jury field keeps its default.
WertungsbogenEvaluation WertungsbogenEvaluator::evaluate() const
{
    WertungsbogenEvaluation e;
    e.newRules = m_scoringSheet.newRules();
    e.basePoints = ReglementDB::basePoints(m_scoringSheet.reglement());
    e.difficulty = m_scoringSheet.sheet()->difficultyPoints;
    e.total = e.difficulty;
    e.juryCount = 1;

    const JurySheet* first = m_scoringSheet.jury(0);
    if (!first)
        return e;
    e.hasJury1 = true;
    // Under old rules the tactical points stay 0, which matches juryResult leaving them out for
    // the first jury.
    e.tactical1 = m_scoringSheet.newRules() ? tacticalPoints(*first) : 0;
    e.total = e.difficulty + e.tactical1;
    e.counts[0] = true;
    e.totalDeduction[0] = totalDeduction(*first);
    e.result[0] = juryResult(*first, true);
    e.sum = e.result[0];

    // Further juries are matched by place: the second sheet must be judge 2
    // and the third judge 3 of the same start.
    for (int i = 1; i < WertungsbogenEvaluation::maxJuries; ++i) {
        const JurySheet* other = m_scoringSheet.jury(i);
        if (!other)
            break;
        // Deduction and result are stored for every sheet that is present. Only counts decides
        // whether a result enters sum and juryCount.
        e.totalDeduction[i] = totalDeduction(*other);
        e.result[i] = juryResult(*other, false);
        // If the first sheet is not judge 1, no further sheet counts. The loop stops at the first
        // missing sheet, so later slots keep their defaults.
        e.counts[i] = first->judgeNumber == 1 && other->judgeNumber == i + 1
                      && other->startId == first->startId
                      && other->competitionId == first->competitionId;
        if (e.counts[i]) {
            ++e.juryCount;
            e.sum += e.result[i];
        }
    }
    // Integer division after adding 1 rounds halves up for two juries: 48001 → 48002 / 2 = 24001.
    // For three juries it rounds a remainder of 2 up: 72002 → 72003 / 3 = 24001, while 72001 →
    // 24000.
    e.mean = (e.sum + 1) / e.juryCount;

    // Mark sums and their weighted products are taken from the first jury only. For example, a sum
    // of 4 for kind 2 becomes a product of 400.
    e.markSums = markSums(*first);
    for (int kind = 0; kind < JurySheet::markKinds; ++kind)
        e.markProducts[kind] = e.markSums[kind] * markWeight(kind);
    return e;
}

QString WertungsbogenEvaluator::decimalText(double value)
{
    // asprintf writes a point as the decimal mark, and that point is then swapped for the
    // configured separator. For example, 1234.5 becomes "1234.50", or "1234,50" with a comma
    // setting.
    return QString::asprintf("%.2f", value).replace(QLatin1Char('.'),
                                                    QLatin1Char(decimalSeparator()));
}

QString WertungsbogenEvaluator::shownDifficulty() const
{
    const int difficulty = m_scoringSheet.sheet()->difficultyPoints;
    // Zero and negative difficulty both give an empty text.
    if (difficulty < 1)
        return QString();
    // Difficulty is stored in hundredths while base points are subtracted as whole points. For
    // example, 25000 with base 200 gives 250.00 − 200 = 50.00.
    return decimalText(difficulty / 100.0 - ReglementDB::basePoints(m_scoringSheet.reglement()));
}

bool WertungsbogenEvaluator::awardedPoints(const Uebung& exercise, const JurySheet& jury, int row,
                                           double* points)
{
    if (!exercise.isValid())
        return false;
    // The row's percentage mark decides visibility. A zero percentage means the row awards nothing
    // shown.
    const int percent = jury.rowMarks(row)[JurySheet::MarkPercent];
    if (percent == 0)
        return false;
    const double tactical = tacticalPointsOfRow(jury, row) / 100.0;
    // points may be null; the call then only reports whether a value exists. Example: value 3.0,
    // tactical 50 hundredths and 80 % give (3.0 + 0.5) × 0.8 = 2.80.
    if (points)
        *points = (exercise.value + tactical) * percent / 100.0;
    return true;
}

double WertungsbogenEvaluator::correlation(const double* x, const double* y, int n)
{
    // An empty series gives 0 rather than dividing by zero.
    if (n < 1)
        return 0.0;
    long double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    long double sxx = 0, syy = 0, cov = 0;
    for (int i = 0; i < n; ++i) {
        const long double dx = x[i] - mx;
        const long double dy = y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        cov += dx * dy;
    }
    const long double spread = std::sqrt(sxx) * std::sqrt(syy);
    // The absolute value is returned, so opposite trends count as strong agreement too.
    if (spread >= 0.00001L)
        return double(std::fabs(cov / spread));
    // Without variation Pearson's coefficient is undefined: juries that
    // agree on a constant column agree fully, otherwise by the distance of
    // their means.
    const long double d = std::fabs(mx - my);
    // Example: constant columns with means 3.0 and 3.4 give d = 0.4 and a result of 0.6. Means
    // that are 1.0 or more apart give 0.
    if (d <= 0.00001L)
        return 1.0;
    if (d < 1.0L)
        return double(1.0L - d);
    return 0.0;
}

void WertungsbogenEvaluator::correlate(QList<JuryCorrelation>& out) const
{
    // Earlier records are always dropped, even when no pair can be built.
    out.clear();
    QList<int> lines;
    // Only filled exercise lines take part. Each jury's values are read at the same line indexes,
    // so the two series stay aligned.
    for (int line = 0; line < WertungsbogenData::exerciseLines; ++line) {
        if (m_scoringSheet.sheet()->isFilled(line))
            lines.append(line);
    }
    const int count = m_scoringSheet.jurySheets().size();
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            // With no filled lines, the first pair ends the whole call and out stays empty. With
            // fewer than two jury sheets, the pair loop never runs.
            if (lines.isEmpty()) {
                qDebug("keine Uebungen --> keine Korrelation");
                return;
            }
            const JurySheet* sheets[2] = {m_scoringSheet.jurySheets().at(i), m_scoringSheet.jurySheets().at(j)};
            // Only the first n entries of each column are written and read.
            double values[2][JurySheet::MarkValues][WertungsbogenData::exerciseLines];
            const int n = lines.size();
            for (int s = 0; s < 2; ++s) {
                for (int k = 0; k < n; ++k) {
                    // Here the line index reads marks directly, without the row − 1 mapping that
                    // rowMarks applies.
                    const quint8* marks = sheets[s]->marks[lines.at(k)];
                    for (int column = 0; column < JurySheet::MarkValues; ++column)
                        values[s][column][k] = marks[column];
                }
                // Entry and exit marks belong to the whole routine; they
                // count with its first exercise.
                for (int kind = 0; kind < JurySheet::markKinds; ++kind)
                    values[s][kind][0] += sheets[s]->entryMarks[kind] + sheets[s]->exitMarks[kind];
            }
            double r[JurySheet::MarkValues];
            for (int column = 0; column < JurySheet::MarkValues; ++column)
                r[column] = correlation(values[0][column], values[1][column], n);
            qDebug("Korrelation (%d): X=%.5f  W=%.5f S=%.5f O=%.5f P=%.5f", m_scoringSheet.sheet()->startNumber,
                   r[0], r[1], r[2], r[3], r[4]);
            // One record is appended per pair (i, j) with i < j. For three sheets the order is
            // (0,1), (0,2), (1,2).
            JuryCorrelation c;
            c.x = r[JurySheet::MarkX];
            c.w = r[JurySheet::MarkWave];
            c.s = r[JurySheet::MarkBar];
            c.o = r[JurySheet::MarkO];
            c.p = r[JurySheet::MarkPercent];
            out.append(c);
        }
    }
}
