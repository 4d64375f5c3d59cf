// Painting of the scoring sheet: the full sheet on portrait pages (one jury
// per page), the training sheet on landscape pages (four juries side by
// side; WertungsbogenTablePainter paints the exercise table). Painting only
// reads the jury list as the sheet shows it for the page being painted.

#include "artistic/wertungsbogenpainter.h"

#include "artistic/wertungsbogen.h"
#include "artistic/wertungsbogenevaluator.h"
#include "artistic/wertungsbogenpaintkit.h"
#include "artistic/wertungsbogentablepainter.h"
#include "db/addressdb.h"
#include "db/expandedathlete.h"
#include "db/textformat.h"

#include <QDate>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace wertungsbogenpainter {

// Runs a box painter with the painter moved to the box's corner.
template <typename Paint>
void inBox(QPainter* painter, int x, int y, Paint paint)
{
    // Save and restore keep the translation, and any pen or font changes made inside the box, from
    // reaching the next box.
    painter->save();
    painter->translate(x, y);
    paint();
    painter->restore();
}

} // namespace wertungsbogenpainter

void WertungsbogenPainter::paintPage(QPainter* painter, int left, int top, int right, int bottom)
{
    using namespace wertungsbogenpaint;
    const Units units(painter);
    const int x = left;
    const int y = top;
    // W is the inclusive width. F is a footer band 3.2 mm high. H is the body height above that
    // footer, so the footer starts at y + H.
    const int W = right - x + 1;
    const int F = int(units.mmX * 3.2);
    const int H = (bottom - y) - F + 1;

    painter->save();
    // Unless recordsPictures reports true, the pen width is set to 0.2 mm, and never less than one
    // device unit.
    if (!recordsPictures(painter)) {
        QPen pen = painter->pen();
        pen.setWidth(std::max(1, int(units.mmX * 0.2)));
        painter->setPen(pen);
    }
    const Pens pens(painter);
    useFont(painter, 8);

    // A page narrower than it is tall gets the full sheet. From the top it has a title band of T =
    // 8 mm, a header band down to B = 51.5 mm split into team and header halves, a table E = 179
    // mm high, and the evaluation box in whatever height is left.
    if (right - x < bottom - y) {
        painter->setPen(pens.thick);
        painter->drawRect(span(x, x + W - 1, y, y + H - 1));

        const int T = int(units.mmY * 8);
        useFont(painter, 18);
        // The title is right-aligned in the left half and the subtitle left-aligned in the right
        // half, so both meet at the page centre.
        painter->drawText(span(x, x + W / 2 - 1, y, y + T - 1), alignRight,
                          label(LabelSheet).toUpper() + QStringLiteral("  "));
        useFont(painter, 10);
        painter->drawText(span(x + W / 2, x + W - 1, y, y + T - 1), alignLeft,
                          QStringLiteral("   ") + label(LabelSubtitle));

        const int B = int(units.mmY * 51.5);
        painter->drawLine(x, y + T, x + W, y + T);
        painter->drawLine(x + W / 2, y + T, x + W / 2, y + B);
        painter->drawLine(x, y + B, x + W, y + B);

        painter->setPen(pens.thin);
        wertungsbogenpainter::inBox(painter, x, y + T, [&] { paintTeam(painter, W / 2, B - T); });
        wertungsbogenpainter::inBox(painter, x + W / 2, y + T,
                                    [&] { paintHeaderBox(painter, W / 2, B - T); });

        const int E = int(units.mmY * 179);
        wertungsbogenpainter::inBox(painter, x, y + B, [&] {
            // The full sheet passes the table its width, its height and 0 as the third argument.
            // The training layout passes a different set.
            WertungsbogenTablePainter(m_scoringSheet).paint(painter, W, E, 0);
        });
        wertungsbogenpainter::inBox(painter, x, y + B + E,
                                    [&] { paintEvaluation(painter, W, H - (B + E)); });
    } else {
        useFont(painter, 18);
        painter->setPen(pens.thin);
        // The title line height is measured after switching to the 18-point font, so it follows
        // that size.
        const int L = int(1.5 * painter->fontMetrics().height());
        painter->drawText(span(x, x + W / 2 - 1, y, y + L - 1), alignLeft, label(LabelTraining).toUpper());

        useFont(painter, 10);
        const QRect nameRect = span(x + W / 2, x + W - 1, y, y + L - 1);
        WertungsbogenHeader header;
        // No jury is passed, so the header is filled from the sheet alone. Name and difficulty
        // share one rectangle, aligned to opposite ends.
        m_scoringSheet.fillHeader(header, nullptr);
        painter->drawText(nameRect, alignLeft, header.text(WertungsbogenHeader::SheetName));
        painter->drawText(nameRect, alignRight, header.text(WertungsbogenHeader::Difficulty));

        wertungsbogenpainter::inBox(painter, x, y + L, [&] {
            WertungsbogenTablePainter(m_scoringSheet).paint(painter, H - L, H - L, W);
        });
    }

    useFont(painter, 8);
    painter->setPen(pens.thin);
    const QRect footer = span(x, x + W - 1, y + H, y + H + F - 1);
    const QString rulebookVersion =
        m_scoringSheet.reglement() ? m_scoringSheet.reglement()->version() : QStringLiteral("KEIN Reglement !!!");
    painter->drawText(footer, Qt::AlignLeft | Qt::AlignTop, rulebookVersion);
    painter->drawText(footer, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Tesk " TESK_VERSION));
    painter->drawText(footer, Qt::AlignRight | Qt::AlignTop,
                      QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    painter->restore();
}

void WertungsbogenPainter::paintTeam(QPainter* painter, int w, int h)
{
    using namespace wertungsbogenpaint;
    const Units units(painter);
    const int p = units.inset;
    // The box height is split into seven bands. The top band takes h − 6R, so the rounding
    // remainder lands there. For example, h = 703 gives R = 100 and a 103-unit top band.
    const int R = h / 7;
    const int head = h - 6 * R;
    // The columns take 29 % for the id and 18 % for the birth year, and the name gets the rest, so
    // the three always fill w exactly.
    const int c1 = w * 29 / 100;
    const int c3 = w * 18 / 100;
    const int c2 = w - c1 - c3;

    useFont(painter, 8);
    painter->drawText(span(0, c1 - 1, 0, head - 1), alignCentre, label(LabelUciId));
    painter->drawText(span(c1, c1 + c2 - 1, 0, head - 1), alignCentre, label(LabelCompetitor));
    painter->drawText(span(c1 + c2, c1 + c2 + c3 - 1, 0, head - 1), alignCentre,
                      AddressDB::text(birthYearText));

    useFont(painter, 10);
    QList<ExpandedAthlete> athletes;
    m_scoringSheet.getAthletes(athletes, false);
    // A separator line is drawn above each slot even when no athlete fills it. Athletes beyond
    // athleteSlots are not painted.
    for (int i = 0; i < WertungsbogenData::athleteSlots; ++i) {
        const int t = head + i * R;
        if (i < athletes.size()) {
            const ExpandedAthlete& athlete = athletes.at(i);
            painter->drawText(span(0, c1 - 1, t, t + R - 1), alignCentre, athlete.uciId.text());
            // The name cell is shifted right by the inset so the text keeps clear of the column
            // line.
            painter->drawText(span(c1 + p, c1 + c2 + p - 1, t, t + R - 1), alignLeft,
                              athlete.displayName());
            painter->drawText(span(c1 + c2, c1 + c2 + c3 - 1, t, t + R - 1), alignCentre,
                              athlete.birthDate.toString(QStringLiteral("yyyy")));
        }
        painter->drawLine(0, t, w, t);
    }
    painter->drawLine(c1, 0, c1, h);
    painter->drawLine(c1 + c2, 0, c1 + c2, h);
}

void WertungsbogenPainter::paintHeaderBox(QPainter* painter, int w, int h)
{
    using namespace wertungsbogenpaint;
    const Units units(painter);
    const Pens pens(painter);
    const int p = units.inset;
    // The first row takes the remainder of h / 7. For example, h = 705 gives R = 100 and R0 = 105.
    // The label column takes 19 %, and the columns up to numberArea cover 75 % of w, leaving the
    // start number box on the right.
    const int R = h / 7;
    const int R0 = R + h % 7;
    const int a = w * 19 / 100;
    const int b = w * 18 / 100;
    const int c = w * 13 / 100;
    const int d = w / 4;
    const int numberArea = a + b + c + d;

    WertungsbogenHeader header;
    m_scoringSheet.fillHeader(header, m_scoringSheet.jury(0));
    const Competition& competition = header.competition;

    // Under new rules which runs from 0 to 6, so the category comes first and organizer last.
    // Under old rules it runs from 1 to 7, so personal best comes first and the category, repeated
    // in the last slot, ends the list.
    static const int caseLabels[] = { LabelCategory, LabelPersonalBest, LabelFederation, LabelClub,
                                      LabelCompetition, LabelDatePlace, LabelOrganizer,
                                      LabelCategory };
    for (int k = 1; k <= 7; ++k) {
        const int rowTop = k == 1 ? 0 : R0 + (k - 2) * R;
        const int rowBottom = R0 + (k - 1) * R - 1;
        const int which = m_scoringSheet.newRules() ? k - 1 : k;
        useFont(painter, 8);
        painter->drawText(span(0, a - 1, rowTop, rowBottom), alignRight, label(caseLabels[which]));

        // The personal best row splits its space into value, a "points on" label and the date.
        if (which == 1) {
            useFont(painter, 10);
            painter->drawText(span(a, a + b - 1, rowTop, rowBottom), alignCentre,
                              header.text(WertungsbogenHeader::PersonalBest));
            useFont(painter, 8);
            painter->drawText(span(a + b, a + b + c - 1, rowTop, rowBottom), alignRight,
                              label(LabelPoints) + QLatin1Char(' ') + label(LabelOn));
            useFont(painter, 10);
            painter->drawText(span(a + b + c + p, a + b + c + d - 1, rowTop, rowBottom), alignLeft,
                              header.text(WertungsbogenHeader::PersonalBestDate));
            continue;
        }

        QString value;
        switch (which) {
        case 0:
        case 7:
            // The category is shown only when the sheet exists and its age class is non-zero.
            if (m_scoringSheet.sheet() && m_scoringSheet.sheet()->ageClass != 0)
                value = header.text(WertungsbogenHeader::Category);
            break;
        case 2: value = header.text(WertungsbogenHeader::Federation); break;
        case 3: value = header.text(WertungsbogenHeader::Club); break;
        case 4: value = competition.name; break;
        case 5:
            // Either a date or a place is enough to fill the row. An invalid date formats as an
            // empty string, leaving " / place".
            if (competition.date.isValid() || !competition.place.isEmpty())
                value = competition.date.toString(QLocale::system().dateFormat(QLocale::ShortFormat))
                        + QStringLiteral(" / ") + competition.place;
            break;
        case 6: value = competition.organizer; break;
        default: break;
        }
        useFont(painter, which == 0 ? 8 : 10);
        // The first three rows lie beside the start number box, whose height is R0 + 2R, so they
        // stop at numberArea. Later rows use the full width.
        const int valueRight = k <= 3 ? numberArea - 1 : w - 1;
        painter->drawText(span(a + p, valueRight, rowTop, rowBottom), alignLeft, value);
    }

    for (int k = 1; k <= 6; ++k) {
        const int under = R0 + (k - 1) * R;
        // The lines under the first two rows stop at the number box. The line under the third row
        // forms the box's bottom edge at full width.
        painter->drawLine(0, under, k <= 2 ? numberArea : w, under);
    }

    useFont(painter, 8);
    // The label sits in the top band. The number is centred over the whole box height, and 0
    // leaves the box empty.
    painter->drawText(span(numberArea, w - 1, 0, R - 1), alignCentre, label(LabelStartNumber));
    const int number = m_scoringSheet.startNumber();
    if (number != 0) {
        useFont(painter, 18);
        painter->drawText(span(numberArea, w - 1, 0, R0 + 2 * R - 1), alignCentre,
                          QString::number(number));
    }
    // Thick left and bottom edges frame the number box. The thin pen is then restored for later
    // drawing.
    painter->setPen(pens.thick);
    painter->drawLine(numberArea, 0, numberArea, R0 + 2 * R);
    painter->drawLine(numberArea, R0 + 2 * R, w, R0 + 2 * R);
    painter->setPen(pens.thin);
}

// The evaluation box's three columns in eight rows: their measures and pens.
struct WertungsbogenPainter::EvaluationBox
{
    // The middle column starts at 34 % of the width and the right column at 78 %, leaving it 22 %.
    EvaluationBox(const QPainter* painter, int width, int height)
        : pens(painter)
        , w(width)
        , h(height)
        , o(height / 8)
        , J(width * 34 / 100)
        , M(J + width * 44 / 100)
    {
    }

    // Row k from its top to its bottom; the last row takes what is left.
    std::pair<int, int> row(int k) const
    {
        // For example, with h = 805 and o = 100, rows 0 to 6 are each 100 high and row 7 runs from
        // 700 to 804.
        return k == 7 ? std::make_pair(7 * o, h - 1) : std::make_pair(k * o, (k + 1) * o - 1);
    }
    QRect cell(int x1, int x2, int k) const { return wertungsbogenpaint::span(x1, x2, row(k).first, row(k).second); }

    wertungsbogenpaint::Pens pens;
    int w = 0;
    int h = 0;
    int o = 0; // row height
    int J = 0; // left edge of the middle column
    int M = 0; // left edge of the right column
};

void WertungsbogenPainter::paintEvaluation(QPainter* painter, int w, int h)
{
    const EvaluationBox box(painter, w, h);

    const JurySheet* jury1 = m_scoringSheet.jury(0);
    // The figures are evaluated once and shared by the three column painters. A null jury1 makes
    // them draw blank lines instead of values.
    const WertungsbogenEvaluation figures = WertungsbogenEvaluator(m_scoringSheet).evaluate();

    painter->drawLine(box.J, 0, box.J, h);
    painter->drawLine(box.M, 0, box.M, h);

    paintEvaluationSignatures(painter, box, jury1);
    paintEvaluationPoints(painter, box, jury1, figures);
    paintEvaluationDeductions(painter, box, jury1, figures);
}

// Left column: who checked the sheet and who worked at the jury table.
void WertungsbogenPainter::paintEvaluationSignatures(QPainter* painter, const EvaluationBox& box,
                                                     const JurySheet* jury1)
{
    using namespace wertungsbogenpaint;
    const Pens& pens = box.pens;
    const int o = box.o, J = box.J;

    useFont(painter, 8, false, true);
    painter->drawText(box.cell(0, J - 1, 0), alignCentre, label(LabelCheckedBy));
    painter->setPen(pens.thick);
    // A thick line at 3o closes the checked-by area. The thin signature line sits at 93 % of its
    // height.
    painter->drawLine(0, 3 * o, J, 3 * o);
    painter->setPen(pens.thin);
    painter->drawLine(int(J * 0.05), int(3 * o * 0.93), int(J * 0.95), int(3 * o * 0.93));
    painter->drawText(box.cell(int(J * 0.3), int(J * 0.95) - 1, 3), alignCentre, label(LabelSignature));
    useFont(painter, 8);
    const int roles[] = { LabelAnnouncer, LabelScribe, LabelChief };
    for (int i = 0; i < 3; ++i) {
        painter->drawText(box.cell(0, J - 1, 4 + i), alignBottomLeft, QLatin1Char(' ') + label(roles[i]));
        painter->drawLine(int(J * 0.3), (5 + i) * o, int(J * 0.95), (5 + i) * o);
    }
    if (jury1) {
        const char* names[] = { jury1->announcer, jury1->scribe, jury1->chief };
        for (int i = 0; i < 3; ++i)
            painter->drawText(box.cell(int(J * 0.3), J - 1, 4 + i), alignBottomLeft,
                              fixedText(names[i], int(sizeof jury1->announcer)));
    }
}

// Middle column: the points.
void WertungsbogenPainter::paintEvaluationPoints(QPainter* painter, const EvaluationBox& box,
                                                 const JurySheet* jury1, const WertungsbogenEvaluation& figures)
{
    using namespace wertungsbogenpaint;
    const Pens& pens = box.pens;
    const int o = box.o, J = box.J, M = box.M, w = box.w;

    // M is built from the same integer expression, so values end 6 units before the right column's
    // border.
    const int valueRight = J + w * 44 / 100 - 6;
    auto middleLabel = [&](int k, const QString& text, bool bold) {
        useFont(painter, 8, bold);
        painter->drawText(box.cell(J, M - 1, k), alignLeft, text);
    };
    auto middleValue = [&](int k, const QString& text, bool bold, int align = alignRight) {
        useFont(painter, 10, bold);
        painter->drawText(box.cell(J, valueRight, k), align, text);
    };
    middleLabel(0, QLatin1Char(' ') + label(LabelDifficultyPoints), true);
    middleValue(0, WertungsbogenEvaluator(m_scoringSheet).shownDifficulty(), true);
    // New rules show the first jury's tactical points in row 1. Old rules show the fixed base
    // score text instead.
    if (m_scoringSheet.newRules()) {
        middleLabel(1, QLatin1Char(' ') + label(LabelPlusTactical), false);
        if (jury1)
            middleValue(1, points(figures.tactical1), false);
    } else {
        middleLabel(1, QLatin1Char(' ') + Wertungsbogen::tr("+ Grundpunktzahl:"), false);
        middleValue(1, QStringLiteral("200,00"), false);
    }
    middleLabel(2, QLatin1Char(' ') + label(LabelTotalPoints), true);
    // Under old rules the total comes from the header's difficulty text. Under new rules it comes
    // from the evaluation, and only when a first jury exists.
    if (!m_scoringSheet.newRules()) {
        WertungsbogenHeader header;
        m_scoringSheet.fillHeader(header, nullptr);
        middleValue(2, withSeparator(header.text(WertungsbogenHeader::Difficulty)), true);
    } else if (jury1) {
        middleValue(2, points(figures.total), true);
    }
    middleLabel(3, QStringLiteral("  - ") + label(LabelTotalDeduction), false);
    middleLabel(4, QLatin1Char(' ') + label(LabelResult), true);
    middleLabel(5, QLatin1Char(' ') + label(LabelPlusJury2), false);
    middleLabel(6, QLatin1Char(' ') + label(LabelPlusJury3), false);
    middleLabel(7, QLatin1Char(' ') + label(LabelJurySum), true);
    if (jury1) {
        middleValue(3, points(figures.totalDeduction[0]), false, alignTopRight);
        middleValue(4, points(figures.result[0]), true, alignTopRight);
    }
    // Row 4 + j holds jury j's result, but only when that sheet counts. The sum is shown only when
    // more than one jury counts.
    for (int j = 1; j < WertungsbogenEvaluation::maxJuries; ++j)
        if (figures.counts[size_t(j)])
            middleValue(4 + j, points(figures.result[size_t(j)]), false);
    if (figures.juryCount != 1)
        middleValue(7, points(figures.sum), true);
    for (int k = 0; k < 7; ++k) {
        // Thick lines under the total row (2) and the result row (4) set those figures apart.
        painter->setPen(k == 2 || k == 4 ? pens.thick : pens.thin);
        painter->drawLine(J, (k + 1) * o, M, (k + 1) * o);
    }
    painter->setPen(pens.thin);
}

// Right column: the deductions.
void WertungsbogenPainter::paintEvaluationDeductions(QPainter* painter, const EvaluationBox& box,
                                                     const JurySheet* jury1,
                                                     const WertungsbogenEvaluation& figures)
{
    using namespace wertungsbogenpaint;
    const Pens& pens = box.pens;
    const int o = box.o, M = box.M, w = box.w;

    // Mark counts sit between 20 % and 80 % of the column's first third, and deductions start at
    // A, 92 % of w. Products start at Z, 20 % of the way from A to w. For example, w = 1000 gives
    // A = 920 and Z = 936.
    const int t3 = (w - M) / 3;
    const int A = int(w * 0.92);
    const int Z = w - int((w - A) * 0.8);
    const int sumLeft = M + int(t3 * 0.2);
    const int sumRight = M + int(t3 * 0.8);
    auto rightLabel = [&](int k, const QString& text, bool bold) {
        useFont(painter, 8, bold);
        painter->drawText(box.cell(M, w - 1, k), alignLeft, QLatin1Char(' ') + text);
    };
    auto deduction = [&](int k, int hundredths) {
        useFont(painter, 8);
        painter->drawText(box.cell(A, w - 6, k), alignRight, points(hundredths));
    };

    rightLabel(0, label(LabelDifficultyDeduction), false);
    // Without a jury, a thick line is drawn across the value area of row 0 instead of a number.
    if (jury1) {
        deduction(0, jury1->difficultyDeduction);
    } else {
        painter->setPen(pens.thick);
        painter->drawLine(A, o, w, o);
        painter->setPen(pens.thin);
    }
    // Mark kinds take the rows after row 0, one per kind. Without a jury each gets underlines for
    // its count and product instead of values.
    for (int kind = 0; kind < JurySheet::markKinds; ++kind) {
        const int k = 1 + kind;
        useFont(painter, 8);
        painter->drawText(box.cell(M, w - 1, k), alignCentre, QString::fromLatin1(markFactorTexts[kind]));
        if (jury1) {
            painter->drawText(box.cell(sumLeft, sumRight - 1, k), alignCentre,
                              QString::number(figures.markSums[size_t(kind)]));
            painter->drawText(box.cell(Z, w - 1, k), alignCentre, points(figures.markProducts[size_t(kind)]));
        } else {
            const int under = box.row(k).second + 1;
            painter->drawLine(sumLeft, under, sumRight, under);
            painter->drawLine(Z, under, w, under);
        }
    }
    rightLabel(5, label(LabelExecutionDeduction), false);
    if (jury1) {
        deduction(5, jury1->executionDeduction);
    } else {
        painter->setPen(pens.thick);
        painter->drawLine(A, 6 * o, w, 6 * o);
        painter->setPen(pens.thin);
    }
    rightLabel(6, label(LabelTotalDeduction), true);
    if (jury1)
        deduction(6, figures.totalDeduction[0]);
    rightLabel(7, label(LabelMean), true);
    // The mean is shown only when more than one jury counts. The points word is right-aligned in
    // the same cell, and a line at 7o closes the row above.
    if (figures.juryCount != 1) {
        useFont(painter, 10, true);
        painter->drawText(box.cell(M, w - 1, 7), alignCentre, points(figures.mean));
    }
    useFont(painter, 8, true);
    painter->drawText(box.cell(M, w - 1, 7), alignRight, label(LabelPointsWord) + QLatin1Char(' '));
    painter->drawLine(M, 7 * o, w, 7 * o);
}
