#pragma once
// The points arithmetic of a scoring sheet and the comparison of its
// juries' marks. Points are integer hundredths throughout; it only reads
// the sheet and its jury list.

#include "artistic/uebung.h"
#include "artistic/wertungsbogendata.h"

#include <QList>
#include <QString>
#include <array>

class Wertungsbogen;

class WertungsbogenEvaluator
{
public:
    explicit WertungsbogenEvaluator(const Wertungsbogen& scoringSheet);

    // The sum of a jury sheet's tactical points (hundredths).
    static int tacticalPoints(const JurySheet& jury);
    // The first tactical points the jury assigned to the row, else 0.
    static int tacticalPointsOfRow(const JurySheet& jury, int row);
    // Difficulty plus execution deduction.
    static int totalDeduction(const JurySheet& jury);
    // The execution marks per kind over the exercise, entry and exit rows.
    static std::array<int, JurySheet::markKinds> markSums(const JurySheet& jury);
    // The deduction each mark kind stands for, in hundredths.
    static int markWeight(int kind);
    // A jury's result: difficulty + tactical points - deductions. The first
    // jury's tactical points count only under new rules.
    int juryResult(const JurySheet& jury, bool firstJury) const;
    // The figures of the evaluation box for the jury list as it is.
    WertungsbogenEvaluation evaluate() const;
    // The difficulty without the base score, as the evaluation box shows
    // it; empty when the sheet has no difficulty points.
    QString shownDifficulty() const;
    // The points a jury awarded for an exercise row: false when they are not
    // shown (a code of four characters or less, or no percentage).
    static bool awardedPoints(const Uebung& exercise, const JurySheet& jury, int row,
                              double* points);
    // Two decimals with the decimal separator of the settings.
    static QString decimalText(double value);

    // One record per pair of jury sheets, in pair order.
    void correlate(QList<JuryCorrelation>& out) const;
    // How closely two series agree, 0 to 1 (see the .cpp).
    static double correlation(const double* x, const double* y, int n);

private:
    const Wertungsbogen& m_scoringSheet;
};
