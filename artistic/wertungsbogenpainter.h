#pragma once
// Paints one page of a scoring sheet: header, athletes, exercise table and
// evaluation box. It reads everything through the sheet, which stays the
// owner of the data and of the printing walk over the jury list.

class QPainter;
class Wertungsbogen;
struct JurySheet;
struct WertungsbogenEvaluation;

class WertungsbogenPainter
{
public:
    explicit WertungsbogenPainter(Wertungsbogen& scoringSheet)
        : m_scoringSheet(scoringSheet)
    {
    }

    void paintPage(QPainter* painter, int left, int top, int right, int bottom);
    void paintTeam(QPainter* painter, int w, int h);
    void paintHeaderBox(QPainter* painter, int w, int h);
    void paintEvaluation(QPainter* painter, int w, int h);

private:
    struct EvaluationBox;

    void paintEvaluationSignatures(QPainter* painter, const EvaluationBox& box, const JurySheet* jury1);
    void paintEvaluationPoints(QPainter* painter, const EvaluationBox& box, const JurySheet* jury1,
                               const WertungsbogenEvaluation& figures);
    void paintEvaluationDeductions(QPainter* painter, const EvaluationBox& box, const JurySheet* jury1,
                                   const WertungsbogenEvaluation& figures);

    Wertungsbogen& m_scoringSheet;
};
