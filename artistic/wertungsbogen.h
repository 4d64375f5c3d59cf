#pragma once
// The scoring sheet of one artistic-cycling start: one athlete or team with
// its exercise list and the marks of up to three juries. It gathers its
// texts from the entry database and the rulebook; the rule tests, the points
// arithmetic and the painting of its pages are helpers of their own, to
// which its functions of the same names forward. Its label table also
// serves the person and club views, the CSV import and the menu texts.

#include "artistic/itemlist.h"
#include "artistic/reglementdb.h"
#include "artistic/uebung.h"
#include "artistic/wertungsbogendata.h"
#include "db/competition.h"
#include "documents/gemoprint.h"

#include <QList>
#include <QString>
#include <array>

class AddressDB;
class ExpandedAthlete;
class QPainter;

class Wertungsbogen : public GemoPrint
{
    Q_OBJECT
public:
    // The signature names of the two signals' arguments; connections by
    // signature text use them as written.
    typedef qint32 AK;
    typedef qint32 T2;

    // Numbers of the rule tests; bit n of the error and tested bits belongs
    // to test n.
    enum RuleTest {
        TeamTest = 0,
        AgeClassTest = 1,
        ExercisesTest = 2,
        TransitionsTest = 3,
        StanddrehungenTest = 4,
        EinzelnTest = 5
    };

    // None of the four is owned; each may be null but the sheet.
    Wertungsbogen(AddressDB* entryDb, WertungsbogenData* sheet, ReglementDB* reglement,
                  const Competition* competition);
    ~Wertungsbogen() override;

    // Translated in the context "Wertungsbogen"; "MSG_WB_????" outside 0..45.
    static QString text(int id);

    // --- Data and header texts ---

    // Takes the rulebook; a non-null one also decides old or new rules.
    void setReglement(ReglementDB* reglement);
    // Sheets created later without a competition use a copy of this one
    // while its date is valid; null makes the date null.
    static void setDefaultCompetition(const Competition* competition);
    // Sheets created later take this gender mode.
    static void setGenderMode(bool on);
    // The jury sheets become pointers to the given ones, not owned.
    void setJurySheets(const QList<JurySheet*>& sheets);
    // The jury list itself; a caller may append to it or make it owning.
    ItemList<JurySheet>& jurySheets() { return m_jurySheets; }
    const ItemList<JurySheet>& jurySheets() const { return m_jurySheets; }
    // The jury sheets as the page being painted sees them: from the first
    // one not yet printed (the first of the list outside printing). Null
    // past the end. The evaluation and the start number use these.
    const JurySheet* jury(int index) const;
    int remainingJuries() const;

    // The report of the last rule test or failed lookup.
    const QString& message() const { return m_message; }

    // The header texts, with the given jury sheet (or none).
    bool fillHeader(WertungsbogenHeader& header, const JurySheet* jury);
    // The athletes from the first to the last filled slot, empty records
    // for empty slots.
    bool getAthletes(QList<ExpandedAthlete>& out, bool upperCaseLastNames);
    // The rulebook's exercises of the sheet's discipline, loaded on demand.
    QList<Uebung>& reglementExercises();
    // The exercise lines up to the last filled one as rulebook exercises.
    bool exerciseRows(QList<Uebung>& out);
    void updateChecksum();
    // The start number to show; 0 for none.
    int startNumber() const;
    // How many exercise lines a sheet of this category may fill.
    int exerciseLineCount();

    WertungsbogenData* sheet() const { return m_sheet; }
    ReglementDB* reglement() const { return m_reglement; }
    const Competition* competition() const { return m_competition; }
    bool newRules() const { return m_newRules; }
    bool genderMode() const { return m_genderMode; }
    bool quotaUsed() const { return m_quotaUsed; }
    const ItemList<ReglementDB::Altersklasse>& commonAgeClasses() const
    {
        return m_commonAgeClasses;
    }

    // --- Rule tests (WertungsbogenRules) ---

    bool testAll(bool athletesOnly);
    bool testTeam();
    bool testAgeClass();
    bool testExercises();
    bool testTransitions();
    bool testStanddrehungen();
    bool testEinzeln();
    int genderRule() const;

    // --- Judges' correlation (WertungsbogenEvaluator, which also does the
    // evaluation) ---

    void correlate(QList<JuryCorrelation>& out) const;
    static double correlation(const double* x, const double* y, int n);

    // --- Painting (WertungsbogenPainter) and printing ---

    // Prints until every jury sheet has been on a page; the jury list is
    // left as it was.
    void print(QPainter* painter, int& page) override;
    void paintPage(int left, int top, int right, int bottom) override;
    void paintTeam(QPainter* painter, int w, int h);
    void paintHeaderBox(QPainter* painter, int w, int h);
    void paintExerciseTable(QPainter* painter, int w, int h, int fullWidth);
    void paintEvaluation(QPainter* painter, int w, int h);

signals:
    void AkChanged(AK ak);
    void VereinChanged(T2 ID);

protected:
    AddressDB* m_entryDb = nullptr;
    WertungsbogenData* m_sheet = nullptr;
    ReglementDB* m_reglement = nullptr;
    const Competition* m_competition = nullptr;
    QString m_message;
    QList<Uebung> m_reglementExercises;
    ItemList<ReglementDB::Altersklasse> m_commonAgeClasses{true};
    bool m_genderMode = false;
    bool m_newRules = false;
    bool m_quotaUsed = false;
    ItemList<JurySheet> m_jurySheets{false};
    // The first jury sheet of the page being painted: printing walks the
    // list with it instead of taking sheets out, so that a page painted
    // again shows the same juries.
    int m_firstJury = 0;

private:
    // The rule tests work on the sheet's record, report and age classes.
    friend class WertungsbogenRules;

    static Competition s_defaultCompetition;
    static bool s_genderMode;
};
