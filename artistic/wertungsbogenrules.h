#pragma once
// The rule tests of one scoring sheet against the entry database and the
// rulebook. Made for one run of tests on a sheet: it writes the report,
// the sheet record's bits and corrections and the age-class findings back
// into that sheet, which also sends the change signals.

#include "artistic/itemlist.h"
#include "artistic/reglementdb.h"

#include <QString>

class AddressDB;
class Wertungsbogen;
class Competition;
struct WertungsbogenData;

class WertungsbogenRules
{
public:
    explicit WertungsbogenRules(Wertungsbogen& scoringSheet);

    // Runs the tests in order (only the athlete tests when asked); true
    // when no test found an error.
    bool testAll(bool athletesOnly);
    bool testTeam();
    bool testAgeClass();
    bool testExercises();
    bool testTransitions();
    bool testStanddrehungen();
    bool testEinzeln();
    // 0: one gender, 1: mixed teams count as male, 2: mixed teams allowed.
    static int genderRule(int discipline, bool genderMode);

private:
    Wertungsbogen& m_scoringSheet;
    AddressDB* const m_entryDb;
    WertungsbogenData* const m_sheet;
    ReglementDB* const m_reglement;
    const Competition* const m_competition;
    const bool m_genderMode;
    const bool m_newRules;
    QString& m_message;
    bool& m_quotaUsed;
    ItemList<ReglementDB::Altersklasse>& m_commonAgeClasses;
};
