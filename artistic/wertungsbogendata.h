#pragma once
// The records of one artistic-cycling scoring sheet: the sheet itself with
// its exercise list, one jury's marks, the texts its header shows and the
// figures of its evaluation. Plain records with fixed field widths, owned by
// whoever fills them.

#include "db/competition.h"

#include <QString>
#include <QtGlobal>
#include <array>

// The sheet of one start: athletes, category and exercise list.
struct WertungsbogenData
{
    static constexpr int athleteSlots = 6;
    static constexpr int exerciseLines = 30;
    static constexpr int codeBytes = 8;

    // Exercise codes: "2261a" is the number 2261, variant letter 'a' (the
    // fifth byte) and an optional mark as sixth byte.
    static constexpr int variantByte = 4;
    static constexpr int markByte = 5;

    // Numbers above this are ridden on one bike, the others on two.
    static constexpr int lastTwoBikeNumber = 2260;

    qint32 clubId = 0;        // negative: combined team, first athlete's club
    char name[64] = {};
    qint32 athleteIds[athleteSlots] = {};
    quint32 checksum = 0;
    qint32 personalBestDate = 0; // seconds since 1970 (UTC); 0 = none
    char personalBestNote[32] = {};
    qint32 gender = 0;        // 1 male, 2 female
    qint32 discipline = 0;    // 1 to 7; 0 = not yet known
    qint32 ageClass = 0;      // rulebook id; 0 = none
    quint16 personalBest = 0; // hundredths; 0 = none
    // Hundredths. Old rules add 200 points to the exercise values, so the
    // sum easily passes what 16 bits hold; it must never wrap.
    qint32 difficultyPoints = 0;
    char exercises[exerciseLines][codeBytes] = {};
    quint32 errorBits = 0;  // bit n: rule test n found an error
    quint32 testedBits = 0; // bit n: rule test n could be carried out
    qint32 startNumber = 0; // below 100: none

    // Lines count from 0 here (line 1 of the sheet is index 0).
    bool isFilled(int line) const { return exercises[line][0] != 0; }
    // The leading digits of the line's code, 0 for an empty line.
    int exerciseNumber(int line) const;
    // The code as text (at most 7 bytes).
    QString exerciseCode(int line) const;
    // Stores at most 7 bytes of the code; null or "" empties the line.
    void setExercise(int line, const char* code);
    void setName(const QString& text);
};

// One jury's marks for a start.
struct JurySheet
{
    static constexpr int exerciseLines = WertungsbogenData::exerciseLines;
    static constexpr int tacticalEntries = 7;
    static constexpr int shadedRowCount = 6;
    // Rows of the marks table: 0 the entry row, 1 to 30 the exercise lines,
    // 31 the exit row.
    static constexpr int entryRow = 0;
    static constexpr int exitRow = exerciseLines + 1;

    // The five values of a row of marks, in stored order.
    enum Mark { MarkX, MarkWave, MarkBar, MarkO, MarkPercent, MarkValues };
    // The four execution mark kinds: "X", "~", "|", "O".
    static constexpr int markKinds = 4;

    struct Tactical
    {
        qint32 points = 0; // hundredths; 0 = none
        quint8 row = 0;    // 0 to 31
        quint8 reserved[3] = {};
    };

    qint32 startId = 0;
    qint32 competitionId = 0;
    qint32 startNumber = 0;
    qint32 startTime = 0;   // seconds since 1970 (UTC), shown in local time
    qint32 judgeNumber = 0; // 1, 2 or 3
    char announcer[32] = {};
    char scribe[32] = {};
    char chief[32] = {};
    qint32 difficultyDeduction = 0; // hundredths
    qint32 executionDeduction = 0;  // hundredths
    quint8 marks[exerciseLines][MarkValues] = {};
    quint8 entryMarks[MarkValues] = {};
    quint8 exitMarks[MarkValues] = {};
    Tactical tactical[tacticalEntries];
    quint16 ridingTime = 0; // seconds
    quint8 shadedRows[shadedRowCount] = {}; // 1 to 31; a 0 ends the list

    // The five values of a row of the marks table (0 to 31).
    const quint8* rowMarks(int row) const;
    quint8* rowMarks(int row);
};

// The texts the painted sheet shows, gathered by Wertungsbogen::fillHeader.
struct WertungsbogenHeader
{
    enum Text {
        Club,
        Federation,
        PersonalBest,
        PersonalBestNote,
        PersonalBestDate,
        Category,
        Difficulty,
        SheetName,
        Checksum,
        Unused,
        StartNumber,
        TextCount
    };

    QString texts[TextCount];
    Competition competition;

    const QString& text(Text id) const { return texts[id]; }
    void clear();
};

// How closely two juries' marks agree, per mark column, each 0 to 1.
struct JuryCorrelation
{
    double x = 0.0;
    double w = 0.0; // "~"
    double s = 0.0; // "|"
    double o = 0.0;
    double p = 0.0; // awarded percentage
};

// The figures of a sheet's evaluation box, in hundredths.
struct WertungsbogenEvaluation
{
    static constexpr int maxJuries = 3;

    bool newRules = false;
    int basePoints = 0;       // in points: 200 under old rules, else 0
    int difficulty = 0;       // the sheet's difficulty points
    bool hasJury1 = false;
    int tactical1 = 0;        // jury 1's tactical points; 0 under old rules
    int total = 0;            // difficulty + tactical1
    // Per jury of the list (0 to 2): whether it counts, its deductions and
    // its result. Jury 1 counts whenever it exists.
    std::array<bool, maxJuries> counts{};
    std::array<int, maxJuries> totalDeduction{};
    std::array<int, maxJuries> result{};
    int juryCount = 0;        // juries that count; 1 without jury sheets
    int sum = 0;              // results of the counting juries
    int mean = 0;             // (sum + 1) / juryCount
    // Jury 1's execution marks over all rows, per kind, and their products.
    std::array<int, JurySheet::markKinds> markSums{};
    std::array<int, JurySheet::markKinds> markProducts{};
};
