// The exercise table of the scoring sheet: one jury's marks beside the
// exercise lines on the full sheet, four juries side by side with their
// summary rows on the training sheet.

#include "artistic/wertungsbogentablepainter.h"

#include "artistic/wertungsbogen.h"
#include "artistic/wertungsbogenevaluator.h"
#include "artistic/wertungsbogenpaintkit.h"
#include "db/textformat.h"

#include <QDebug>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

// The measures, pens and juries every step of one painting of the table shares.
struct WertungsbogenTablePainter::Table
{
    // The columns of the exercise table, left to right.
    struct Columns
    {
        int number = 0;      // running number
        int exercise = 0;    // exercise number
        int text = 0;        // exercise text
        int tactical = -1;   // tactical points; -1 under old rules
        int value = 0;       // exercise value
        int groups = 0;      // first jury group
        int numberWidth = 0, exerciseWidth = 0, textWidth = 0, unitWidth = 0;
        int groupWidth = 0, marksWidth = 0, percentWidth = 0;

        // Each jury group is a percent column, a points column and the marks block, left to right.
        // groupWidth is their sum because percentWidth equals numberWidth.
        int groupLeft(int g) const { return groups + g * groupWidth; }
        int pointsLeft(int g) const { return groupLeft(g) + percentWidth; }
        int marksLeft(int g) const { return pointsLeft(g) + unitWidth; }
        // Integer division spreads the marks block over the kinds: with marksWidth 130 and four
        // kinds, the sub-columns start at 0, 32, 65 and 97 past marksLeft.
        int subLeft(int g, int kind) const { return marksLeft(g) + kind * marksWidth / JurySheet::markKinds; }
        // Ends one pixel before the next kind begins, so the sub-columns tile without gaps and the
        // last one ends at the group's right edge.
        int subRight(int g, int kind) const { return subLeft(g, kind + 1) - 1; }
    };

    // The pens come from the painter's pen as it is at layout time.
    explicit Table(const QPainter* painter)
        : pens(painter)
    {
    }

    wertungsbogenpaint::Pens pens;
    int p = 0;         // inset of texts from lines
    int V = 0;         // width of the whole table
    int G = 1;         // jury groups side by side: 4 on the training sheet
    // firstRow and lastRow are the first and last row numbers painted.
    int firstRow = 0;
    int lastRow = 0;
    int q = 0;         // row height
    int hh = 0;        // head row height
    int body = 0;      // bottom of the exercise rows
    int rowPoints = 0; // font size of the rows
    Columns col;
    // One entry per group; an entry can be null, and every painting step checks for that.
    QList<const JurySheet*> juries;
};

void WertungsbogenTablePainter::paint(QPainter* painter, int w, int h, int fullWidth)
{
    using namespace wertungsbogenpaint;
    // The layout is done once, then the steps run in order: shading under everything, then lines,
    // head texts, rows and, on the training sheet, the summary.
    const Table table = layOut(painter, w, h, fullWidth);
    const Table::Columns& col = table.col;
    const int hh = table.hh;

    paintShading(painter, table);
    paintHeadRow(painter, table);
    paintColumnBorders(painter, table);

    WertungsbogenHeader header;
    m_scoringSheet.fillHeader(header, nullptr);
    QList<Uebung> rows;
    m_scoringSheet.exerciseRows(rows);
    qDebug("print, got %d Uebungen", rows.size());
    // The checksum stands at the right of the text column's head, two spaces from the edge, and
    // only when there are exercises.
    if (!rows.isEmpty())
        painter->drawText(span(col.text, col.text + col.textWidth - 1, 0, hh - 1), alignTopRight,
                          header.text(WertungsbogenHeader::Checksum) + QStringLiteral("  "));

    paintJuryHeads(painter, table);
    for (int r = table.firstRow; r <= table.lastRow; ++r)
        paintRow(painter, table, rows, r);

    // Only the training sheet has summary rows below body.
    if (table.G != 4)
        return;
    paintSummaryRows(painter, table);
}

WertungsbogenTablePainter::Table WertungsbogenTablePainter::layOut(QPainter* painter, int w, int h,
                                                                   int fullWidth)
{
    Table table(painter);
    const wertungsbogenpaint::Units units(painter);
    table.p = units.inset;
    int V = fullWidth;
    // A width below fullWidth means the training sheet, with four groups spread over the full
    // width V; otherwise there is one group and V is w.
    const int G = w < V ? 4 : 1;
    if (G == 1)
        V = w;

    const int firstRow = m_scoringSheet.newRules() ? JurySheet::entryRow : 1;
    const int lastRow = m_scoringSheet.newRules() ? JurySheet::exitRow : 28;
    // Row slots are the head plus the exercise rows, 29 or 33 by the rules, plus four summary rows
    // on the training sheet.
    int S = m_scoringSheet.newRules() ? 33 : 29;
    if (G == 4)
        S += 4;
    const int q = h / S;
    // The head row takes the remainder of the division: h 1000 and 33 slots give q 30 and hh 1000
    // - 990 + 30 = 40.
    const int hh = h - S * q + q;
    // Four row heights stay free at the bottom for the summary rows.
    const int body = G == 4 ? h - 4 * q : h;

    Table::Columns col;
    // Widths are shares of w. With w 1000 they are 40, 70, 570 and 50, and the marks get 1000 - 80
    // - 70 - 570 - 150 = 130, so a group is 40 + 50 + 130 = 220 wide.
    col.numberWidth = w / 25;
    col.exerciseWidth = w * 7 / 100;
    const int t = w * 57 / 100;
    col.unitWidth = w / 20;
    col.marksWidth = w - 2 * col.numberWidth - col.exerciseWidth - t - 3 * col.unitWidth;
    col.percentWidth = col.numberWidth;
    col.groupWidth = col.numberWidth + col.unitWidth + col.marksWidth;
    // Under the old rules the text column also takes the tactical column's width, so the groups
    // start at the same x.
    col.textWidth = m_scoringSheet.newRules() ? t : t + col.unitWidth;
    if (G == 4)
        col.textWidth += V - (4 * w - 3 * (col.numberWidth + col.exerciseWidth + t + 2 * col.unitWidth));
    col.number = 0;
    col.exercise = col.numberWidth;
    col.text = col.exercise + col.exerciseWidth;
    if (m_scoringSheet.newRules()) {
        col.tactical = col.text + col.textWidth;
        col.value = col.tactical + col.unitWidth;
    } else {
        col.value = col.text + col.textWidth;
    }
    // With w 1000, either rule set puts the groups at 780, and a single group ends at 1000.
    col.groups = col.value + col.unitWidth;

    const QList<const JurySheet*> juries = [&] {
        QList<const JurySheet*> list;
        for (int g = 0; g < G; ++g)
            list << m_scoringSheet.jury(g);
        return list;
    }();

    table.V = V;
    table.G = G;
    table.firstRow = firstRow;
    table.lastRow = lastRow;
    table.q = q;
    table.hh = hh;
    table.body = body;
    // Rows are one point smaller on the crowded training sheet.
    table.rowPoints = G == 4 ? 9 : 10;
    table.col = col;
    table.juries = juries;
    return table;
}

void WertungsbogenTablePainter::paintShading(QPainter* painter, const Table& table)
{
    using namespace wertungsbogenpaint;
    const Table::Columns& col = table.col;
    const QList<const JurySheet*>& juries = table.juries;
    const int G = table.G, q = table.q, hh = table.hh;

    // Shading first, so that lines and texts stay on top of it.
    for (int g = 0; g < G && G == 4; ++g) {
        const JurySheet* sheet = juries.at(g);
        if (!sheet || sheet->ridingTime == 0)
            continue;
        // The shaded row list ends at the first 0 or after shadedRowCount entries.
        for (int i = 0; i < JurySheet::shadedRowCount && sheet->shadedRows[i] != 0; ++i) {
            const int k = sheet->shadedRows[i];
            // Row k counts from 1 below the head, and the fill stays one pixel inside the lines
            // above and below it.
            painter->fillRect(span(col.groupLeft(g), col.groupLeft(g) + col.groupWidth - 1,
                                   hh + 1 + (k - 1) * q, hh + k * q - 1),
                              QColor(208, 208, 208));
        }
    }
}

void WertungsbogenTablePainter::paintHeadRow(QPainter* painter, const Table& table)
{
    using namespace wertungsbogenpaint;
    const Table::Columns& col = table.col;
    const int hh = table.hh;

    useFont(painter, 8);
    painter->drawText(span(col.number, col.exercise - 1, 0, hh - 1), alignCentre, label(LabelRunningNumber));
    painter->drawText(span(col.exercise, col.text - 1, 0, hh - 1), alignCentre, label(LabelExerciseNumber));
    painter->drawText(span(col.text, col.text + col.textWidth - 1, 0, hh - 1), alignCentre,
                      label(LabelExerciseText));
    if (m_scoringSheet.newRules()) {
        // Under the new rules both narrow labels are measured line by line, since either may hold
        // a line break. If any line is wider than the column, both labels drop to 7 points.
        const QString tactical = label(LabelTactical);
        const QString value = label(LabelValue);
        const QFontMetrics metrics = painter->fontMetrics();
        bool tooWide = false;
        for (const QString& line : (tactical + QLatin1Char('\n') + value).split(QLatin1Char('\n')))
            tooWide = tooWide || metrics.horizontalAdvance(line) > col.unitWidth;
        if (tooWide)
            useFont(painter, 7);
        painter->drawText(span(col.tactical, col.value - 1, 0, hh - 1), alignCentre, tactical);
        painter->drawText(span(col.value, col.groups - 1, 0, hh - 1), alignCentre, value);
        // Restores the head font for the painters that follow.
        useFont(painter, 8);
    } else {
        painter->drawText(span(col.value, col.groups - 1, 0, hh - 1), alignCentre, label(LabelValue));
    }
}

void WertungsbogenTablePainter::paintColumnBorders(QPainter* painter, const Table& table)
{
    const Table::Columns& col = table.col;
    const int G = table.G, V = table.V, hh = table.hh, body = table.body;

    // Thin vertical lines go at each column start, at each group's points and marks start, and at
    // the right edge, all down to body.
    QList<int> borders { 0, col.exercise, col.text, col.value, col.groups };
    if (m_scoringSheet.newRules())
        borders << col.tactical;
    for (int g = 0; g < G; ++g)
        borders << col.pointsLeft(g) << col.marksLeft(g);
    borders << V;
    for (int x : borders)
        painter->drawLine(x, 0, x, body);
    // Group boundaries after the first are redrawn thick on top, as is the line under the head.
    // The thin pen is restored for later steps.
    painter->setPen(table.pens.thick);
    for (int g = 1; g < G; ++g)
        painter->drawLine(col.groupLeft(g), 0, col.groupLeft(g), body);
    painter->drawLine(0, hh, V, hh);
    painter->setPen(table.pens.thin);
}

// The head of each jury group.
void WertungsbogenTablePainter::paintJuryHeads(QPainter* painter, const Table& table)
{
    using namespace wertungsbogenpaint;
    const Table::Columns& col = table.col;
    const QList<const JurySheet*>& juries = table.juries;
    const int G = table.G, hh = table.hh, body = table.body;

    // The head is split at half its height: group titles above, column names below.
    const int half = hh / 2;
    for (int g = 0; g < G; ++g) {
        const JurySheet* sheet = juries.at(g);
        const int X = col.groupLeft(g);
        QString dateText;
        QString nameText;
        if (sheet) {
            WertungsbogenHeader juryHeader;
            m_scoringSheet.fillHeader(juryHeader, sheet);
            const Competition& competition = juryHeader.competition;
            // A training has no event record behind it: its time stands where
            // an event's date would, its date where the event's name would.
            if (competition.id > 0) {
                dateText = competition.date.toString(QStringLiteral("dd/MM/yy"));
                nameText = competition.name;
            } else {
                dateText = competition.place;
                nameText = competition.date.toString(QStringLiteral("yyyy-MM-dd"));
            }
        }
        // Above the percent and points columns goes the difficulty label on the full sheet or for
        // a missing jury, and the event or training date on the training sheet.
        painter->drawText(span(X, col.marksLeft(g) - 1, 0, half - 1), alignCentre,
                          G == 1 || !sheet ? label(LabelDifficulty) : dateText);
        painter->drawText(span(X, col.pointsLeft(g) - 1, half, hh - 1), alignCentre, QStringLiteral("%"));
        painter->drawText(span(col.pointsLeft(g), col.marksLeft(g) - 1, half, hh - 1), alignCentre,
                          label(LabelPoints));
        painter->drawLine(X, half, col.marksLeft(g), half);
        if (sheet) {
            // Only groups with a jury get the mark signs and the sub-column lines, which run from
            // mid-head down to body. A missing jury gets one label across the full head height
            // instead.
            painter->drawText(span(col.marksLeft(g), X + col.groupWidth - 1, 0, half - 1), alignCentre,
                              G == 1 ? label(LabelExecution) : nameText);
            for (int kind = 0; kind < JurySheet::markKinds; ++kind) {
                painter->drawText(span(col.subLeft(g, kind), col.subRight(g, kind), half, hh - 1),
                                  alignCentre, QString::fromLatin1(markSigns[kind]));
                if (kind > 0)
                    painter->drawLine(col.subLeft(g, kind), half, col.subLeft(g, kind), body);
            }
            painter->drawLine(col.marksLeft(g), half, X + col.groupWidth, half);
        } else {
            painter->drawText(span(col.marksLeft(g), X + col.groupWidth - 1, 0, hh - 1), alignCentre,
                              label(LabelExecutionMarks));
        }
    }
}

// Row r: its line, its running number, its exercise and the juries' marks.
void WertungsbogenTablePainter::paintRow(QPainter* painter, const Table& table, const QList<Uebung>& rows,
                                         int r)
{
    using namespace wertungsbogenpaint;
    const Table::Columns& col = table.col;
    const int V = table.V, q = table.q, hh = table.hh, p = table.p;
    const int firstRow = table.firstRow, lastRow = table.lastRow, rowPoints = table.rowPoints;

    // Rows count from firstRow directly under the head.
    const int top = hh + (r - firstRow) * q;
    const int bottom = top + q - 1;
    // Under the new rules each row draws the line above it; under the old rules it draws the line
    // below. The last row's bottom line is thick in both.
    const int lineY = m_scoringSheet.newRules() ? top : top + q;
    const bool lastLine = !m_scoringSheet.newRules() && r == lastRow;
    painter->setPen(lastLine ? table.pens.thick : table.pens.thin);
    painter->drawLine(0, lineY, V, lineY);
    if (m_scoringSheet.newRules() && r == lastRow) {
        painter->setPen(table.pens.thick);
        painter->drawLine(0, top + q, V, top + q);
    }
    painter->setPen(table.pens.thin);

    // Row r shows the exercise at index r - 1; outside the list it gets a default Uebung, which is
    // not valid.
    const int index = r - 1;
    const Uebung exercise =
        index >= 0 && index < rows.size() ? rows.at(index) : Uebung();
    const bool valid = exercise.isValid();
    qDebug() << QString::asprintf("i=%d idx=%d valid=%d", r, index, int(valid))
             << exercise.number << exercise.text << exercise.value;

    // Only rows within the sheet's exercise lines get a running number.
    if (r >= 1 && r <= WertungsbogenData::exerciseLines) {
        useFont(painter, rowPoints, true);
        painter->drawText(span(col.number, col.exercise - 1, top, bottom), alignCentre,
                          QString::asprintf(" %d ", r));
    }
    // Rows without a valid exercise get no marks, except entryRow, exitRow and row 30.
    if (!(r == JurySheet::entryRow || r == 30 || r == JurySheet::exitRow || valid))
        return;

    useFont(painter, rowPoints);
    if (valid) {
        painter->drawText(span(col.exercise, col.text - 1, top, bottom), alignCentre, exercise.number);
        // The text may shrink by at most three points to fit the column less the inset. At 10
        // points it tries 9, 8 and 7, then draws even if the text is still too wide.
        const int room = col.textWidth - p;
        int size = rowPoints;
        while (size > rowPoints - 3 && painter->fontMetrics().horizontalAdvance(exercise.text) > room)
            useFont(painter, --size);
        painter->drawText(span(col.text + p, col.text + col.textWidth - 1, top, bottom), alignLeft,
                          exercise.text);
        // The value is printed with one decimal and the local decimal separator.
        useFont(painter, rowPoints);
        painter->drawText(span(col.value, col.groups - 1, top, bottom), alignCentre,
                          withSeparator(QString::asprintf("%.1f", exercise.value)));
    }
    paintRowMarks(painter, table, exercise, r, top);
}

// The marks the juries gave in row r, with the points they award.
void WertungsbogenTablePainter::paintRowMarks(QPainter* painter, const Table& table, const Uebung& exercise,
                                              int r, int top)
{
    using namespace wertungsbogenpaint;
    const Table::Columns& col = table.col;
    const QList<const JurySheet*>& juries = table.juries;
    const int G = table.G;
    const int bottom = top + table.q - 1;
    const bool valid = exercise.isValid();

    for (int g = 0; g < G; ++g) {
        const JurySheet* sheet = juries.at(g);
        if (!sheet)
            continue;
        const quint8* marks = sheet->rowMarks(r);
        // Tactical points come only from the first jury and go in the shared tactical column.
        if (m_scoringSheet.newRules() && g == 0) {
            const int tactical = WertungsbogenEvaluator::tacticalPointsOfRow(*sheet, r);
            if (tactical != 0)
                painter->drawText(span(col.tactical, col.value - 1, top, bottom), alignCentre,
                                  points(tactical));
        }
        // Percent and awarded points appear only when a percent was entered; the points also need
        // a valid exercise and a successful evaluator call.
        if (marks[JurySheet::MarkPercent] != 0) {
            painter->drawText(span(col.groupLeft(g), col.pointsLeft(g) - 1, top, bottom), alignCentre,
                              QString::number(marks[JurySheet::MarkPercent]));
            double awarded = 0.0;
            if (valid && WertungsbogenEvaluator::awardedPoints(exercise, *sheet, r, &awarded))
                painter->drawText(span(col.pointsLeft(g), col.marksLeft(g) - 1, top, bottom),
                                  alignCentre, WertungsbogenEvaluator::decimalText(awarded));
        }
        // Marks of zero are left blank.
        for (int kind = 0; kind < JurySheet::markKinds; ++kind)
            if (marks[kind] != 0)
                painter->drawText(span(col.subLeft(g, kind), col.subRight(g, kind), top, bottom),
                                  alignCentre, QString::number(marks[kind]));
    }
}

// The summary rows of the training sheet.
void WertungsbogenTablePainter::paintSummaryRows(QPainter* painter, const Table& table)
{
    using namespace wertungsbogenpaint;
    const Table::Columns& col = table.col;
    const QList<const JurySheet*>& juries = table.juries;
    const int G = table.G, q = table.q, body = table.body;

    useFont(painter, table.rowPoints);
    // Labels for summary rows 1 to 3 below body, right-aligned in the text column.
    static const int summaryLabels[] = { LabelExecutionDeduction, LabelDifficultyDeduction,
                                         LabelRidden };
    for (int s = 1; s <= 3; ++s)
        painter->drawText(span(col.text, col.text + col.textWidth - 1, body + s * q,
                               body + (s + 1) * q - 1),
                          alignRight, label(summaryLabels[s - 1]));
    for (int g = 0; g < G; ++g) {
        const JurySheet* sheet = juries.at(g);
        const int marksLeft = col.marksLeft(g);
        const int marksRight = col.groupLeft(g) + col.groupWidth - 1;
        // A missing jury gets blank lines to write on in each summary row.
        if (!sheet) {
            for (int s = 1; s <= 3; ++s)
                painter->drawLine(marksLeft, body + (s + 1) * q, marksRight, body + (s + 1) * q);
            continue;
        }
        // The row just below body holds each mark kind's sum, left blank when the sum is 0.
        const auto sums = WertungsbogenEvaluator::markSums(*sheet);
        for (int kind = 0; kind < JurySheet::markKinds; ++kind)
            if (sums[size_t(kind)] != 0)
                painter->drawText(span(col.subLeft(g, kind), col.subRight(g, kind), body, body + q - 1),
                                  alignCentre, QString::number(sums[size_t(kind)]));
        // Summary row s spans from body + s q to one pixel above body + (s + 1) q.
        auto summary = [&](int s) { return span(marksLeft, marksRight, body + s * q, body + (s + 1) * q - 1); };
        // Row 1 holds the execution deduction; row 2 the tactical points at the left and the
        // difficulty deduction at the right; row 3 the jury's result, with g == 0 telling the
        // evaluator this is the first jury.
        painter->drawText(summary(1), alignTopRight, points(sheet->executionDeduction));
        const int tactical = WertungsbogenEvaluator::tacticalPoints(*sheet);
        if (tactical != 0)
            painter->drawText(summary(2), alignTopLeft, points(tactical));
        painter->drawText(summary(2), alignTopRight, points(sheet->difficultyDeduction));
        const int result = WertungsbogenEvaluator(m_scoringSheet).juryResult(*sheet, g == 0);
        painter->drawText(summary(3), alignTopRight, points(result));
        // The riding time starts one sub-column left of the marks, but never left of the group.
        // With marksWidth 130 that is 32 pixels back, inside a points column 50 wide.
        const int timeLeft = std::max(col.groupLeft(g), marksLeft - col.marksWidth / JurySheet::markKinds);
        painter->drawText(span(timeLeft, marksRight, body + 3 * q, body + 4 * q - 1), alignTopLeft,
                          QString::fromLatin1(secondsToText(sheet->ridingTime)));
    }
}
