#pragma once
// What the painters of the scoring sheet share: label ids, alignments,
// millimetres in device pixels, fonts, pens and number texts.

#include "artistic/wertungsbogen.h"
#include "db/gemoprops.h"
#include "db/pointstext.h"
#include "documents/previewpaintengine.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

namespace wertungsbogenpaint {

constexpr double mmPerInch = 25.4;
constexpr int boldWeight = 75;
constexpr int normalWeight = 50;

// Label ids of Wertungsbogen::text.
enum Label {
    LabelSheet = 0,
    LabelTraining = 1,
    LabelSubtitle = 3,
    LabelUciId = 4,
    LabelCompetitor = 5,
    LabelPersonalBest = 6,
    LabelPoints = 7,
    LabelOn = 8,
    LabelFederation = 10,
    LabelClub = 11,
    LabelCompetition = 12,
    LabelDatePlace = 13,
    LabelOrganizer = 14,
    LabelCategory = 15,
    LabelStartNumber = 16,
    LabelRunningNumber = 17,
    LabelExerciseNumber = 18,
    LabelExerciseText = 19,
    LabelValue = 20,
    LabelTactical = 21,
    LabelDifficulty = 22,
    LabelExecutionMarks = 23,
    LabelExecution = 24,
    LabelCheckedBy = 25,
    LabelSignature = 26,
    LabelAnnouncer = 27,
    LabelScribe = 28,
    LabelChief = 29,
    LabelDifficultyPoints = 30,
    LabelPlusTactical = 31,
    LabelTotalPoints = 32,
    LabelResult = 33,
    LabelPlusJury2 = 34,
    LabelPlusJury3 = 35,
    LabelJurySum = 36,
    LabelExecutionDeduction = 37,
    LabelDifficultyDeduction = 38,
    LabelRidden = 39,
    LabelTotalDeduction = 40,
    LabelMean = 41,
    LabelPointsWord = 42
};

// The "Jahrgang" label of the entry database's table.
constexpr int birthYearText = 15;

inline const char* const markSigns[JurySheet::markKinds] = { "X", "~", "|", "O" };
inline const char* const markFactorTexts[JurySheet::markKinds] = { "X x 0,2 =", "~ x 0,5 =", "| x 1,0 =",
                                                            "O x 2,0 =" };

constexpr int alignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int alignRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int alignCentre = Qt::AlignCenter;
constexpr int alignTopLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr int alignTopRight = Qt::AlignRight | Qt::AlignTop;
constexpr int alignBottomLeft = Qt::AlignLeft | Qt::AlignBottom;

inline QString label(int id)
{
    return Wertungsbogen::text(id);
}

// Millimetres in device pixels, and the small inset texts keep from lines.
struct Units
{
    explicit Units(const QPainter* painter)
    {
        const QPaintDevice* device = painter->device();
        const int dpiX = device ? device->logicalDpiX() : 96;
        const int dpiY = device ? device->logicalDpiY() : 96;
        mmX = dpiX / mmPerInch;
        mmY = dpiY / mmPerInch;
        inset = int(dpiY * 1.5 / mmPerInch);
    }
    double mmX = 0.0;
    double mmY = 0.0;
    int inset = 0;
};

// The rectangle [x1..x2] x [y1..y2], both edges included.
inline QRect span(int x1, int x2, int y1, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

inline void useFont(QPainter* painter, int points, bool bold = false, bool underline = false)
{
    QFont font = painter->font();
    font.setPointSize(points);
    font.setWeight(bold ? boldWeight : normalWeight);
    font.setUnderline(underline);
    painter->setFont(font);
}

// Recorded pages are scaled when shown, so their pens keep what they have.
inline bool recordsPictures(const QPainter* painter)
{
    const QPaintEngine* engine = painter->paintEngine();
    return engine
        && (engine->type() == QPaintEngine::Picture
            || dynamic_cast<const PreviewPaintEngine*>(engine) != nullptr);
}

// The thin pen is the painter's pen as found; the thick one twice as wide.
struct Pens
{
    explicit Pens(const QPainter* painter)
        : thin(painter->pen())
        , thick(painter->pen())
    {
        if (!recordsPictures(painter)) {
            thick.setWidth(thin.width() * 2);
            thick.setStyle(Qt::SolidLine);
        }
    }
    QPen thin;
    QPen thick;
};

inline QString withSeparator(QString text)
{
    const char separator = decimalSeparator();
    if (separator)
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

inline QString points(int hundredths)
{
    return QString::fromLatin1(pointsToText(hundredths));
}

inline QString fixedText(const char* text, int length)
{
    return QString::fromUtf8(text, int(qstrnlen(text, uint(length))));
}

} // namespace wertungsbogenpaint
