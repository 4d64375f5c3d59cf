// Painting of the scoring sheet: the full sheet on portrait pages (one jury
// per page), the training sheet on landscape pages (four juries side by
// side). Painting only reads the jury list as the sheet shows it for the
// page being painted.

#include "artistic/wertungsbogenpainter.h"

#include "artistic/wertungsbogen.h"
#include "artistic/wertungsbogenevaluator.h"

#include "db/addressdb.h"
#include "db/expandedathlete.h"
#include "db/gemoprops.h"
#include "db/pointstext.h"
#include "db/textformat.h"
#include "documents/previewpaintengine.h"

#include <QDate>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>

namespace {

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

const char* const markSigns[JurySheet::markKinds] = { "X", "~", "|", "O" };
const char* const markFactorTexts[JurySheet::markKinds] = { "X x 0,2 =", "~ x 0,5 =", "| x 1,0 =",
                                                            "O x 2,0 =" };

const int alignLeft = Qt::AlignLeft | Qt::AlignVCenter;
const int alignRight = Qt::AlignRight | Qt::AlignVCenter;
const int alignCentre = Qt::AlignCenter;
const int alignTopLeft = Qt::AlignLeft | Qt::AlignTop;
const int alignTopRight = Qt::AlignRight | Qt::AlignTop;
const int alignBottomLeft = Qt::AlignLeft | Qt::AlignBottom;

QString label(int id)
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
QRect span(int x1, int x2, int y1, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

void useFont(QPainter* painter, int points, bool bold = false, bool underline = false)
{
    QFont font = painter->font();
    font.setPointSize(points);
    font.setWeight(bold ? boldWeight : normalWeight);
    font.setUnderline(underline);
    painter->setFont(font);
}

// Recorded pages are scaled when shown, so their pens keep what they have.
bool recordsPictures(const QPainter* painter)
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

QString withSeparator(QString text)
{
    const char separator = decimalSeparator();
    if (separator)
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

QString points(int hundredths)
{
    return QString::fromLatin1(pointsToText(hundredths));
}

QString fixedText(const char* text, int length)
{
    return QString::fromUtf8(text, int(qstrnlen(text, uint(length))));
}

// Runs a box painter with the painter moved to the box's corner.
template <typename Paint>
void inBox(QPainter* painter, int x, int y, Paint paint)
{
    painter->save();
    painter->translate(x, y);
    paint();
    painter->restore();
}

// The columns of the exercise table, left to right.
struct TableColumns
{
    int number = 0;      // running number
    int exercise = 0;    // exercise number
    int text = 0;        // exercise text
    int tactical = -1;   // tactical points; -1 under old rules
    int value = 0;       // exercise value
    int groups = 0;      // first jury group
    int numberWidth = 0, exerciseWidth = 0, textWidth = 0, unitWidth = 0;
    int groupWidth = 0, marksWidth = 0, percentWidth = 0;

    int groupLeft(int g) const { return groups + g * groupWidth; }
    int pointsLeft(int g) const { return groupLeft(g) + percentWidth; }
    int marksLeft(int g) const { return pointsLeft(g) + unitWidth; }
    int subLeft(int g, int kind) const { return marksLeft(g) + kind * marksWidth / JurySheet::markKinds; }
    int subRight(int g, int kind) const { return subLeft(g, kind + 1) - 1; }
};

} // namespace


void WertungsbogenPainter::paintPage(QPainter* painter, int left, int top, int right, int bottom)
{
    const Units units(painter);
    const int x = left;
    const int y = top;
    const int W = right - x + 1;
    const int F = int(units.mmX * 3.2);
    const int H = (bottom - y) - F + 1;

    painter->save();
    if (!recordsPictures(painter)) {
        QPen pen = painter->pen();
        pen.setWidth(std::max(1, int(units.mmX * 0.2)));
        painter->setPen(pen);
    }
    const Pens pens(painter);
    useFont(painter, 8);

    if (right - x < bottom - y) {
        painter->setPen(pens.thick);
        painter->drawRect(span(x, x + W - 1, y, y + H - 1));

        const int T = int(units.mmY * 8);
        useFont(painter, 18);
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
        inBox(painter, x, y + T, [&] { paintTeam(painter, W / 2, B - T); });
        inBox(painter, x + W / 2, y + T, [&] { paintHeaderBox(painter, W / 2, B - T); });

        const int E = int(units.mmY * 179);
        inBox(painter, x, y + B, [&] { paintExerciseTable(painter, W, E, 0); });
        inBox(painter, x, y + B + E, [&] { paintEvaluation(painter, W, H - (B + E)); });
    } else {
        useFont(painter, 18);
        painter->setPen(pens.thin);
        const int L = int(1.5 * painter->fontMetrics().height());
        painter->drawText(span(x, x + W / 2 - 1, y, y + L - 1), alignLeft, label(LabelTraining).toUpper());

        useFont(painter, 10);
        const QRect nameRect = span(x + W / 2, x + W - 1, y, y + L - 1);
        WertungsbogenHeader header;
        m_scoringSheet.fillHeader(header, nullptr);
        painter->drawText(nameRect, alignLeft, header.text(WertungsbogenHeader::SheetName));
        painter->drawText(nameRect, alignRight, header.text(WertungsbogenHeader::Difficulty));

        inBox(painter, x, y + L, [&] { paintExerciseTable(painter, H - L, H - L, W); });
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
    const Units units(painter);
    const int p = units.inset;
    const int R = h / 7;
    const int head = h - 6 * R;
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
    for (int i = 0; i < WertungsbogenData::athleteSlots; ++i) {
        const int t = head + i * R;
        if (i < athletes.size()) {
            const ExpandedAthlete& athlete = athletes.at(i);
            painter->drawText(span(0, c1 - 1, t, t + R - 1), alignCentre, athlete.uciId.text());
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
    const Units units(painter);
    const Pens pens(painter);
    const int p = units.inset;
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

    static const int caseLabels[] = { LabelCategory, LabelPersonalBest, LabelFederation, LabelClub,
                                      LabelCompetition, LabelDatePlace, LabelOrganizer,
                                      LabelCategory };
    for (int k = 1; k <= 7; ++k) {
        const int rowTop = k == 1 ? 0 : R0 + (k - 2) * R;
        const int rowBottom = R0 + (k - 1) * R - 1;
        const int which = m_scoringSheet.newRules() ? k - 1 : k;
        useFont(painter, 8);
        painter->drawText(span(0, a - 1, rowTop, rowBottom), alignRight, label(caseLabels[which]));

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
            if (m_scoringSheet.sheet() && m_scoringSheet.sheet()->ageClass != 0)
                value = header.text(WertungsbogenHeader::Category);
            break;
        case 2: value = header.text(WertungsbogenHeader::Federation); break;
        case 3: value = header.text(WertungsbogenHeader::Club); break;
        case 4: value = competition.name; break;
        case 5:
            if (competition.date.isValid() || !competition.place.isEmpty())
                value = competition.date.toString(QLocale::system().dateFormat(QLocale::ShortFormat))
                        + QStringLiteral(" / ") + competition.place;
            break;
        case 6: value = competition.organizer; break;
        default: break;
        }
        useFont(painter, which == 0 ? 8 : 10);
        const int valueRight = k <= 3 ? numberArea - 1 : w - 1;
        painter->drawText(span(a + p, valueRight, rowTop, rowBottom), alignLeft, value);
    }

    for (int k = 1; k <= 6; ++k) {
        const int under = R0 + (k - 1) * R;
        painter->drawLine(0, under, k <= 2 ? numberArea : w, under);
    }

    useFont(painter, 8);
    painter->drawText(span(numberArea, w - 1, 0, R - 1), alignCentre, label(LabelStartNumber));
    const int number = m_scoringSheet.startNumber();
    if (number != 0) {
        useFont(painter, 18);
        painter->drawText(span(numberArea, w - 1, 0, R0 + 2 * R - 1), alignCentre,
                          QString::number(number));
    }
    painter->setPen(pens.thick);
    painter->drawLine(numberArea, 0, numberArea, R0 + 2 * R);
    painter->drawLine(numberArea, R0 + 2 * R, w, R0 + 2 * R);
    painter->setPen(pens.thin);
}

void WertungsbogenPainter::paintExerciseTable(QPainter* painter, int w, int h, int fullWidth)
{
    const Units units(painter);
    const Pens pens(painter);
    const int p = units.inset;
    int V = fullWidth;
    const int G = w < V ? 4 : 1;
    if (G == 1)
        V = w;

    const int firstRow = m_scoringSheet.newRules() ? JurySheet::entryRow : 1;
    const int lastRow = m_scoringSheet.newRules() ? JurySheet::exitRow : 28;
    int S = m_scoringSheet.newRules() ? 33 : 29;
    if (G == 4)
        S += 4;
    const int q = h / S;
    const int hh = h - S * q + q;
    const int body = G == 4 ? h - 4 * q : h;

    TableColumns col;
    col.numberWidth = w / 25;
    col.exerciseWidth = w * 7 / 100;
    const int t = w * 57 / 100;
    col.unitWidth = w / 20;
    col.marksWidth = w - 2 * col.numberWidth - col.exerciseWidth - t - 3 * col.unitWidth;
    col.percentWidth = col.numberWidth;
    col.groupWidth = col.numberWidth + col.unitWidth + col.marksWidth;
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
    col.groups = col.value + col.unitWidth;

    const QList<const JurySheet*> juries = [&] {
        QList<const JurySheet*> list;
        for (int g = 0; g < G; ++g)
            list << m_scoringSheet.jury(g);
        return list;
    }();

    // Shading first, so that lines and texts stay on top of it.
    for (int g = 0; g < G && G == 4; ++g) {
        const JurySheet* sheet = juries.at(g);
        if (!sheet || sheet->ridingTime == 0)
            continue;
        for (int i = 0; i < JurySheet::shadedRowCount && sheet->shadedRows[i] != 0; ++i) {
            const int k = sheet->shadedRows[i];
            painter->fillRect(span(col.groupLeft(g), col.groupLeft(g) + col.groupWidth - 1,
                                   hh + 1 + (k - 1) * q, hh + k * q - 1),
                              QColor(208, 208, 208));
        }
    }

    // Head row.
    useFont(painter, 8);
    painter->drawText(span(col.number, col.exercise - 1, 0, hh - 1), alignCentre, label(LabelRunningNumber));
    painter->drawText(span(col.exercise, col.text - 1, 0, hh - 1), alignCentre, label(LabelExerciseNumber));
    painter->drawText(span(col.text, col.text + col.textWidth - 1, 0, hh - 1), alignCentre,
                      label(LabelExerciseText));
    if (m_scoringSheet.newRules()) {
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
        useFont(painter, 8);
    } else {
        painter->drawText(span(col.value, col.groups - 1, 0, hh - 1), alignCentre, label(LabelValue));
    }

    // Column borders.
    QList<int> borders { 0, col.exercise, col.text, col.value, col.groups };
    if (m_scoringSheet.newRules())
        borders << col.tactical;
    for (int g = 0; g < G; ++g)
        borders << col.pointsLeft(g) << col.marksLeft(g);
    borders << V;
    for (int x : borders)
        painter->drawLine(x, 0, x, body);
    painter->setPen(pens.thick);
    for (int g = 1; g < G; ++g)
        painter->drawLine(col.groupLeft(g), 0, col.groupLeft(g), body);
    painter->drawLine(0, hh, V, hh);
    painter->setPen(pens.thin);

    WertungsbogenHeader header;
    m_scoringSheet.fillHeader(header, nullptr);
    QList<Uebung> rows;
    m_scoringSheet.exerciseRows(rows);
    qDebug("print, got %d Uebungen", rows.size());
    if (!rows.isEmpty())
        painter->drawText(span(col.text, col.text + col.textWidth - 1, 0, hh - 1), alignTopRight,
                          header.text(WertungsbogenHeader::Checksum) + QStringLiteral("  "));

    // The head of each jury group.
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
        painter->drawText(span(X, col.marksLeft(g) - 1, 0, half - 1), alignCentre,
                          G == 1 || !sheet ? label(LabelDifficulty) : dateText);
        painter->drawText(span(X, col.pointsLeft(g) - 1, half, hh - 1), alignCentre, QStringLiteral("%"));
        painter->drawText(span(col.pointsLeft(g), col.marksLeft(g) - 1, half, hh - 1), alignCentre,
                          label(LabelPoints));
        painter->drawLine(X, half, col.marksLeft(g), half);
        if (sheet) {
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

    // The rows.
    const int rowPoints = G == 4 ? 9 : 10;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int top = hh + (r - firstRow) * q;
        const int bottom = top + q - 1;
        const int lineY = m_scoringSheet.newRules() ? top : top + q;
        const bool lastLine = !m_scoringSheet.newRules() && r == lastRow;
        painter->setPen(lastLine ? pens.thick : pens.thin);
        painter->drawLine(0, lineY, V, lineY);
        if (m_scoringSheet.newRules() && r == lastRow) {
            painter->setPen(pens.thick);
            painter->drawLine(0, top + q, V, top + q);
        }
        painter->setPen(pens.thin);

        const int index = r - 1;
        const Uebung exercise =
            index >= 0 && index < rows.size() ? rows.at(index) : Uebung();
        const bool valid = exercise.isValid();
        qDebug() << QString::asprintf("i=%d idx=%d valid=%d", r, index, int(valid))
                 << exercise.number << exercise.text << exercise.value;

        if (r >= 1 && r <= WertungsbogenData::exerciseLines) {
            useFont(painter, rowPoints, true);
            painter->drawText(span(col.number, col.exercise - 1, top, bottom), alignCentre,
                              QString::asprintf(" %d ", r));
        }
        if (!(r == JurySheet::entryRow || r == 30 || r == JurySheet::exitRow || valid))
            continue;

        useFont(painter, rowPoints);
        if (valid) {
            painter->drawText(span(col.exercise, col.text - 1, top, bottom), alignCentre, exercise.number);
            const int room = col.textWidth - p;
            int size = rowPoints;
            while (size > rowPoints - 3 && painter->fontMetrics().horizontalAdvance(exercise.text) > room)
                useFont(painter, --size);
            painter->drawText(span(col.text + p, col.text + col.textWidth - 1, top, bottom), alignLeft,
                              exercise.text);
            useFont(painter, rowPoints);
            painter->drawText(span(col.value, col.groups - 1, top, bottom), alignCentre,
                              withSeparator(QString::asprintf("%.1f", exercise.value)));
        }
        for (int g = 0; g < G; ++g) {
            const JurySheet* sheet = juries.at(g);
            if (!sheet)
                continue;
            const quint8* marks = sheet->rowMarks(r);
            if (m_scoringSheet.newRules() && g == 0) {
                const int tactical = WertungsbogenEvaluator::tacticalPointsOfRow(*sheet, r);
                if (tactical != 0)
                    painter->drawText(span(col.tactical, col.value - 1, top, bottom), alignCentre,
                                      points(tactical));
            }
            if (marks[JurySheet::MarkPercent] != 0) {
                painter->drawText(span(col.groupLeft(g), col.pointsLeft(g) - 1, top, bottom), alignCentre,
                                  QString::number(marks[JurySheet::MarkPercent]));
                double awarded = 0.0;
                if (valid && WertungsbogenEvaluator::awardedPoints(exercise, *sheet, r, &awarded))
                    painter->drawText(span(col.pointsLeft(g), col.marksLeft(g) - 1, top, bottom),
                                      alignCentre, WertungsbogenEvaluator::decimalText(awarded));
            }
            for (int kind = 0; kind < JurySheet::markKinds; ++kind)
                if (marks[kind] != 0)
                    painter->drawText(span(col.subLeft(g, kind), col.subRight(g, kind), top, bottom),
                                      alignCentre, QString::number(marks[kind]));
        }
    }

    if (G != 4)
        return;

    // The summary rows of the training sheet.
    useFont(painter, rowPoints);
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
        if (!sheet) {
            for (int s = 1; s <= 3; ++s)
                painter->drawLine(marksLeft, body + (s + 1) * q, marksRight, body + (s + 1) * q);
            continue;
        }
        const auto sums = WertungsbogenEvaluator::markSums(*sheet);
        for (int kind = 0; kind < JurySheet::markKinds; ++kind)
            if (sums[size_t(kind)] != 0)
                painter->drawText(span(col.subLeft(g, kind), col.subRight(g, kind), body, body + q - 1),
                                  alignCentre, QString::number(sums[size_t(kind)]));
        auto summary = [&](int s) { return span(marksLeft, marksRight, body + s * q, body + (s + 1) * q - 1); };
        painter->drawText(summary(1), alignTopRight, points(sheet->executionDeduction));
        const int tactical = WertungsbogenEvaluator::tacticalPoints(*sheet);
        if (tactical != 0)
            painter->drawText(summary(2), alignTopLeft, points(tactical));
        painter->drawText(summary(2), alignTopRight, points(sheet->difficultyDeduction));
        const int result = WertungsbogenEvaluator(m_scoringSheet).juryResult(*sheet, g == 0);
        painter->drawText(summary(3), alignTopRight, points(result));
        const int timeLeft = std::max(col.groupLeft(g), marksLeft - col.marksWidth / JurySheet::markKinds);
        painter->drawText(span(timeLeft, marksRight, body + 3 * q, body + 4 * q - 1), alignTopLeft,
                          QString::fromLatin1(secondsToText(sheet->ridingTime)));
    }
}

void WertungsbogenPainter::paintEvaluation(QPainter* painter, int w, int h)
{
    const Pens pens(painter);
    const int o = h / 8;
    const int J = w * 34 / 100;
    const int M = J + w * 44 / 100;
    auto row = [&](int k) { return k == 7 ? std::make_pair(7 * o, h - 1) : std::make_pair(k * o, (k + 1) * o - 1); };
    auto cell = [&](int x1, int x2, int k) { return span(x1, x2, row(k).first, row(k).second); };

    const JurySheet* jury1 = m_scoringSheet.jury(0);
    const WertungsbogenEvaluation figures = WertungsbogenEvaluator(m_scoringSheet).evaluate();

    painter->drawLine(J, 0, J, h);
    painter->drawLine(M, 0, M, h);

    // Left column: who checked the sheet and who worked at the jury table.
    useFont(painter, 8, false, true);
    painter->drawText(cell(0, J - 1, 0), alignCentre, label(LabelCheckedBy));
    painter->setPen(pens.thick);
    painter->drawLine(0, 3 * o, J, 3 * o);
    painter->setPen(pens.thin);
    painter->drawLine(int(J * 0.05), int(3 * o * 0.93), int(J * 0.95), int(3 * o * 0.93));
    painter->drawText(cell(int(J * 0.3), int(J * 0.95) - 1, 3), alignCentre, label(LabelSignature));
    useFont(painter, 8);
    const int roles[] = { LabelAnnouncer, LabelScribe, LabelChief };
    for (int i = 0; i < 3; ++i) {
        painter->drawText(cell(0, J - 1, 4 + i), alignBottomLeft, QLatin1Char(' ') + label(roles[i]));
        painter->drawLine(int(J * 0.3), (5 + i) * o, int(J * 0.95), (5 + i) * o);
    }
    if (jury1) {
        const char* names[] = { jury1->announcer, jury1->scribe, jury1->chief };
        for (int i = 0; i < 3; ++i)
            painter->drawText(cell(int(J * 0.3), J - 1, 4 + i), alignBottomLeft,
                              fixedText(names[i], int(sizeof jury1->announcer)));
    }

    // Middle column: the points.
    const int valueRight = J + w * 44 / 100 - 6;
    auto middleLabel = [&](int k, const QString& text, bool bold) {
        useFont(painter, 8, bold);
        painter->drawText(cell(J, M - 1, k), alignLeft, text);
    };
    auto middleValue = [&](int k, const QString& text, bool bold, int align = alignRight) {
        useFont(painter, 10, bold);
        painter->drawText(cell(J, valueRight, k), align, text);
    };
    middleLabel(0, QLatin1Char(' ') + label(LabelDifficultyPoints), true);
    middleValue(0, WertungsbogenEvaluator(m_scoringSheet).shownDifficulty(), true);
    if (m_scoringSheet.newRules()) {
        middleLabel(1, QLatin1Char(' ') + label(LabelPlusTactical), false);
        if (jury1)
            middleValue(1, points(figures.tactical1), false);
    } else {
        middleLabel(1, QLatin1Char(' ') + Wertungsbogen::tr("+ Grundpunktzahl:"), false);
        middleValue(1, QStringLiteral("200,00"), false);
    }
    middleLabel(2, QLatin1Char(' ') + label(LabelTotalPoints), true);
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
    for (int j = 1; j < WertungsbogenEvaluation::maxJuries; ++j)
        if (figures.counts[size_t(j)])
            middleValue(4 + j, points(figures.result[size_t(j)]), false);
    if (figures.juryCount != 1)
        middleValue(7, points(figures.sum), true);
    for (int k = 0; k < 7; ++k) {
        painter->setPen(k == 2 || k == 4 ? pens.thick : pens.thin);
        painter->drawLine(J, (k + 1) * o, M, (k + 1) * o);
    }
    painter->setPen(pens.thin);

    // Right column: the deductions.
    const int t3 = (w - M) / 3;
    const int A = int(w * 0.92);
    const int Z = w - int((w - A) * 0.8);
    const int sumLeft = M + int(t3 * 0.2);
    const int sumRight = M + int(t3 * 0.8);
    auto rightLabel = [&](int k, const QString& text, bool bold) {
        useFont(painter, 8, bold);
        painter->drawText(cell(M, w - 1, k), alignLeft, QLatin1Char(' ') + text);
    };
    auto deduction = [&](int k, int hundredths) {
        useFont(painter, 8);
        painter->drawText(cell(A, w - 6, k), alignRight, points(hundredths));
    };

    rightLabel(0, label(LabelDifficultyDeduction), false);
    if (jury1) {
        deduction(0, jury1->difficultyDeduction);
    } else {
        painter->setPen(pens.thick);
        painter->drawLine(A, o, w, o);
        painter->setPen(pens.thin);
    }
    for (int kind = 0; kind < JurySheet::markKinds; ++kind) {
        const int k = 1 + kind;
        useFont(painter, 8);
        painter->drawText(cell(M, w - 1, k), alignCentre, QString::fromLatin1(markFactorTexts[kind]));
        if (jury1) {
            painter->drawText(cell(sumLeft, sumRight - 1, k), alignCentre,
                              QString::number(figures.markSums[size_t(kind)]));
            painter->drawText(cell(Z, w - 1, k), alignCentre, points(figures.markProducts[size_t(kind)]));
        } else {
            const int under = row(k).second + 1;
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
    if (figures.juryCount != 1) {
        useFont(painter, 10, true);
        painter->drawText(cell(M, w - 1, 7), alignCentre, points(figures.mean));
    }
    useFont(painter, 8, true);
    painter->drawText(cell(M, w - 1, 7), alignRight, label(LabelPointsWord) + QLatin1Char(' '));
    painter->drawLine(M, 7 * o, w, 7 * o);
}
