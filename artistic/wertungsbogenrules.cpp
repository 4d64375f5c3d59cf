// The rule tests of the scoring sheet: athletes, age class, exercise list,
// transitions, standing turns and single exercises. Each test writes its
// findings as report lines into the message and its result into the sheet's
// error and tested bits, and corrects the sheet where the rules leave only
// one answer.

#include "artistic/wertungsbogenrules.h"

#include "artistic/wertungsbogen.h"

#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/gemoprops.h"
#include "db/textformat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QSet>
#include <cstring>
#include <memory>

namespace {

// What genderRule() answers.
enum GenderRule {
    SingleGender = 0,  // every athlete of the sheet's gender
    MixedAsMale = 1,   // a mixed team starts as male
    MixedAllowed = 2   // a mixed team starts as male; a male sheet stays so
};

// The order of the exercise kinds on a sheet, decided by its first exercise
// (or fixed for pairs under the old rules).
enum Phase { Undecided, OneBikeFirst, TwoBikeFirst };

// Exercise numbers that end a list: once either appears, every later filled line is reported. The
// exception is the first line of a bike part not yet started, because checkBikeOrder clears the
// flag before it is read.
constexpr int finalExerciseSingle = 1301;
constexpr int finalExercisePair = 2250;

// Ages outside these make the birth date suspect rather than the class.
constexpr int youngestAge = 3;
constexpr int oldestAge = 70;

// The separators are part of the report's layout and stay untranslated.
const QLatin1String nameSeparator(" --- ");
const QLatin1String ageSeparator("  --- ");
const QLatin1String repeatSeparator("   --- ");

// Collects the findings of one rule test into the sheet's message and bits.
class Report
{
public:
    // The constructor wipes the message and this test's error bit but leaves its tested bit, which
    // each test sets itself. The bit is 1 shifted by the test id, so ids must stay below 32.
    Report(QString& message, WertungsbogenData& sheet, int test)
        : m_message(message)
        , m_sheet(sheet)
        , m_test(test)
        , m_bit(1u << test)
    {
        m_message.clear();
        m_sheet.errorBits &= ~m_bit;
    }

    // One line "nn: finding"; an error unless said otherwise.
    void add(const QString& finding, bool error = true)
    {
        // For test 3 and the finding "x" the line reads "03: x" followed by a newline. With error
        // = false the line is only a note and the error bit is left alone.
        m_message += QString::asprintf("%02d: ", m_test) + finding + QLatin1Char('\n');
        if (error)
            m_sheet.errorBits |= m_bit;
    }
    void setTested(bool tested)
    {
        if (tested)
            m_sheet.testedBits |= m_bit;
        else
            m_sheet.testedBits &= ~m_bit;
    }
    // Reads the sheet's bit, which the constructor cleared, so it tells whether this report has
    // added an error so far.
    bool hasError() const { return m_sheet.errorBits & m_bit; }

private:
    QString& m_message;
    WertungsbogenData& m_sheet;
    const int m_test;
    const quint32 m_bit;
};

// Decodes a raw name field of a rulebook record into a new string.
QString fieldText(const char* field)
{
    QString text;
    return decodeText(text, field);
}

// The filled lines whose code starts with one of the prefixes.
int countPrefixed(const WertungsbogenData& sheet, const ItemList<QString>& prefixes)
{
    int count = 0;
    // A line matching several prefixes counts once because of the break; an empty prefix list
    // gives 0.
    for (int line = 0; line < WertungsbogenData::exerciseLines; ++line) {
        if (!sheet.isFilled(line))
            continue;
        const QString code = sheet.exerciseCode(line);
        for (const QString* prefix : prefixes) {
            if (code.startsWith(*prefix)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The common end of the tests of counted exercises (standing turns, single
// exercises) once the rulebook gave its limit: a failed query, no limit, or
// more matching lines than allowed (tooMany holds the limit as %1).
bool checkCountedLimit(Report& report, const WertungsbogenData& sheet, int limit,
                       const ItemList<QString>& prefixes, const QString& tooMany)
{
    // A negative limit means the rulebook query failed, so the test counts as tested and fails.
    if (limit < 0) {
        report.setTested(true);
        report.add(QCoreApplication::translate("Wertungsbogen", "Reglement-Database Fehler"));
        return false;
    }
    // Zero means the rulebook sets no limit; the tested bit stays as the caller left it, which is
    // cleared.
    if (limit == 0)
        return true;
    report.setTested(true);
    // Example: a limit of 2 and three lines starting with a listed prefix give one error, with 2
    // in its text.
    if (countPrefixed(sheet, prefixes) > limit)
        report.add(tooMany.arg(limit));
    return !report.hasError();
}

// The walk over a sheet's exercise lines in their order, and what it counts.
struct ExerciseWalk
{
    Phase phase = Undecided;
    int oneBike = 0;
    int twoBike = 0;
    int filled = 0;
    int lastFilled = 0; // position (from 1) of the last filled line; 0 = none
    // Set once a final exercise was seen; cleared again when the first exercise of a bike part
    // appears.
    bool afterFinal = false;
};

// Empty lines before line p, whose exercise has the number given.
void checkExerciseGap(const WertungsbogenData& sheet, bool newRules, const ExerciseWalk& walk, int p,
                      int number, Report& report)
{
    const int discipline = sheet.discipline;
    const int twoBikeLimit = WertungsbogenData::lastTwoBikeNumber;
    const int lastFilled = walk.lastFilled;
    if (p - 1 > lastFilled) {
        // Pairs may leave room between the two-bike and the one-bike
        // part of the list.
        bool allowed = false;
        if (discipline == 2 && lastFilled > 0) {
            // lastFilled counts from 1, so lastFilled - 1 is the index of the previous filled
            // line.
            const int earlier = sheet.exerciseNumber(lastFilled - 1);
            // The gap may sit between a two-bike exercise and a following one-bike one; under the
            // new rules it may also sit the other way round.
            allowed = (earlier <= twoBikeLimit && number > twoBikeLimit)
                || (newRules && earlier > twoBikeLimit && number <= twoBikeLimit);
        }
        if (!allowed)
            report.add(Wertungsbogen::tr("Übung %1 bis %2 nicht definiert").arg(lastFilled + 1).arg(p - 1));
    }
}

// The one-bike and the two-bike part of the list, each in one piece and in
// the order the first exercise decided.
void checkBikeOrder(ExerciseWalk& walk, int p, int number, Report& report)
{
    const int twoBikeLimit = WertungsbogenData::lastTwoBikeNumber;
    Phase& phase = walk.phase;
    int& oneBike = walk.oneBike;
    int& twoBike = walk.twoBike;
    bool& afterFinal = walk.afterFinal;
    // Numbers above the two-bike limit are one-bike exercises. The first exercise decides the
    // phase unless walkExercises has already fixed it.
    if (number > twoBikeLimit) {
        if (phase == Undecided && twoBike == 0)
            phase = OneBikeFirst;
        // The first exercise of a part clears afterFinal, so the final exercise of the other part
        // does not flag it. This only works because walkExercises reads the flag after this call.
        if (oneBike == 0)
            afterFinal = false;
        ++oneBike;
        // Each branch compares against the other part's count. With one-bike first, a one-bike
        // line after any two-bike line splits the one-bike part. With two-bike first, a one-bike
        // line before any two-bike line is out of order.
        if (phase == OneBikeFirst && twoBike > 0)
            report.add(Wertungsbogen::tr("Übung %1 auf einem Rad '%2' nach Übung auf zwei Rädern.").arg(p).arg(number));
        if (phase == TwoBikeFirst && twoBike == 0)
            report.add(Wertungsbogen::tr("Übung %1 auf einem Rad '%2' vor Übung auf zwei Rädern.").arg(p).arg(number));
    } else {
        if (phase == Undecided && oneBike == 0)
            phase = TwoBikeFirst;
        if (twoBike == 0)
            afterFinal = false;
        ++twoBike;
        // With two-bike first, a two-bike line after one-bike lines is reported. With one-bike
        // first, two-bike lines after one-bike lines are the expected order and pass.
        if (phase == TwoBikeFirst && oneBike > 0)
            report.add(Wertungsbogen::tr("Übung %1 auf zwei Rädern '%2' nach Übung auf einem Rad.").arg(p).arg(number));
    }
}

// Walks the filled lines in order: gaps, exercises of another discipline,
// the order of the one-bike and two-bike parts, repeated exercise groups
// and exercises after the final one.
ExerciseWalk walkExercises(const WertungsbogenData& sheet, bool newRules, Report& report)
{
    const int discipline = sheet.discipline;
    const int lines = WertungsbogenData::exerciseLines;
    ExerciseWalk walk;
    // Pairs under the old rules must start on two bikes; in every other case the first exercise
    // decides.
    walk.phase = !newRules && discipline == 2 ? TwoBikeFirst : Undecided;

    for (int p = 1; p <= lines; ++p) {
        const int line = p - 1;
        if (!sheet.isFilled(line))
            continue;
        const int number = sheet.exerciseNumber(line);
        const QString code = sheet.exerciseCode(line);

        // Runs before lastFilled is updated at the end of the loop, so it sees the previous filled
        // position.
        checkExerciseGap(sheet, newRules, walk, p, number, report);

        if (disciplineOfExercise(code) != discipline)
            report.add(Wertungsbogen::tr("Übung '%1' von anderer Disziplin").arg(code));

        checkBikeOrder(walk, p, number, report);

        for (int later = line + 1; later < lines; ++later) {
            if (sheet.isFilled(later) && sheet.exerciseNumber(later) == number) {
                report.add(Wertungsbogen::tr("Übungsgruppe '%1' mehrfach enthalten (%2 + %3)").arg(number).arg(p).arg(later + 1));
                break;
            }
        }

        // Checked before the flag is set, so the final exercise itself passes and only lines after
        // it are reported.
        if (walk.afterFinal)
            report.add(Wertungsbogen::tr("Übung %1 nach der Schlußübung!").arg(p));
        if (number == finalExerciseSingle || number == finalExercisePair)
            walk.afterFinal = true;

        ++walk.filled;
        walk.lastFilled = p;
    }
    return walk;
}

// How many exercises, and how many on one bike, the rulebook allows the
// sheet's discipline and age class.
void checkExerciseCounts(ReglementDB& reglement, const WertungsbogenData& sheet, bool newRules,
                         const ExerciseWalk& walk, Report& report)
{
    const int discipline = sheet.discipline;
    int maxOneBike = 0;
    int minOneBike = 0;
    // Returns the allowed total and fills the one-bike maximum and minimum. Under the old rules
    // only the total is checked.
    const int maxExercises = reglement.getFigures(discipline, sheet.ageClass, &maxOneBike, &minOneBike);
    if (maxExercises < walk.filled)
        report.add(Wertungsbogen::tr("mehr als die erlaubten %1 Übungen definiert").arg(maxExercises));
    if (newRules) {
        // A one-bike limit of 0 stands for no limit and is skipped.
        if (maxOneBike != 0 && maxOneBike < walk.oneBike)
            report.add(Wertungsbogen::tr("mehr als die erlaubten %1 Übungen auf einem Rad").arg(maxOneBike));
        if (minOneBike != 0 && minOneBike > walk.oneBike)
            report.add(Wertungsbogen::tr("weniger als die erforderlichen %1 Übungen auf einem Rad").arg(minOneBike));
        // Pairs need at least one two-bike exercise under the new rules.
        if (walk.twoBike == 0 && discipline == 2)
            report.add(Wertungsbogen::tr("keine Übung auf zwei Rädern"));
    }
}

// The sheet's difficulty points: the base score and the values the
// rulebook gives its exercises; an exercise it does not know is an error.
void sumDifficultyPoints(WertungsbogenData& sheet, const ReglementDB* reglement, const QList<Uebung>& catalogue,
                         Report& report)
{
    const int lines = WertungsbogenData::exerciseLines;
    // Summed in points as the rulebook gives them; the base score of the
    // old rules alone would overflow a 16-bit field of hundredths.
    double sum = ReglementDB::basePoints(reglement);
    for (int p = 1; p <= lines; ++p) {
        if (!sheet.isFilled(p - 1))
            continue;
        const QString code = sheet.exerciseCode(p - 1);
        // Linear search by exercise code; the first catalogue entry with that code counts.
        const Uebung* found = nullptr;
        for (const Uebung& exercise : catalogue) {
            if (exercise.number == code) {
                found = &exercise;
                break;
            }
        }
        if (found)
            sum += found->value;
        else
            report.add(Wertungsbogen::tr("Nr %1: Übung '%2' nicht im Reglement").arg(p).arg(code));
    }
    // Rounded to hundredths: a sum of 12.345 points becomes 1234.5 + 0.5, stored as 1235.
    sheet.difficultyPoints = qint32(sum * 100 + 0.5);
}

} // namespace

// Copies the sheet's pointers and binds references to its message, quota flag and common age-class
// list, so the tests' results appear directly in the Wertungsbogen.
WertungsbogenRules::WertungsbogenRules(Wertungsbogen& scoringSheet)
    : m_scoringSheet(scoringSheet)
    , m_entryDb(scoringSheet.m_entryDb)
    , m_sheet(scoringSheet.m_sheet)
    , m_reglement(scoringSheet.m_reglement)
    , m_competition(scoringSheet.m_competition)
    , m_genderMode(scoringSheet.m_genderMode)
    , m_newRules(scoringSheet.m_newRules)
    , m_message(scoringSheet.m_message)
    , m_quotaUsed(scoringSheet.m_quotaUsed)
    , m_commonAgeClasses(scoringSheet.m_commonAgeClasses)
{
}

// With genderMode set, only discipline 1 is single-gender and every other discipline allows
// mixing. Without it, 2, 4 and 5 count mixed teams as male, 6 and 7 allow mixing, and the rest are
// single-gender.
int WertungsbogenRules::genderRule(int discipline, bool genderMode)
{
    if (genderMode)
        return discipline == 1 ? SingleGender : MixedAllowed;
    switch (discipline) {
    case 2:
    case 4:
    case 5:
        return MixedAsMale;
    case 6:
    case 7:
        return MixedAllowed;
    default:
        return SingleGender;
    }
}

bool WertungsbogenRules::testTeam()
{
    Report report(m_message, *m_sheet, Wertungsbogen::TeamTest);
    // Without the entry database the message is replaced by a note without the "nn:" prefix. The
    // test is then untested and its error bit stays clear, though false is returned.
    if (!m_entryDb) {
        m_message = Wertungsbogen::tr("no Melde-Database");
        report.setTested(false);
        return false;
    }
    report.setTested(true);
    // Kept so the end of the test can decide whether VereinChanged must be sent.
    const qint32 clubAtStart = m_sheet->clubId;
    const int rule = genderRule(m_sheet->discipline, m_genderMode);
    int count = 0;
    bool firstRead = true;
    int lastClub = 0;
    // All slots are walked here, not only the discipline's athlete count, so extra athletes show
    // up as too many.
    for (int slot = 0; slot < WertungsbogenData::athleteSlots; ++slot) {
        const qint32 id = m_sheet->athleteIds[slot];
        if (id == 0)
            continue;
        ++count;
        Athlete athlete;
        // An unreadable athlete stops the walk. It is counted but later ones are not, so "too few"
        // may follow as well.
        if (!m_entryDb->getAthlete(athlete, id)) {
            report.add(Wertungsbogen::tr("Sportler Nummer %1 nicht in der Datenbank!").arg(slot + 1));
            break;
        }
        lastClub = athlete.clubId;
        const QString name = athlete.displayName();
        // Each occurrence reports once, against its next repeat.
        for (int later = slot + 1; later < WertungsbogenData::athleteSlots; ++later) {
            if (m_sheet->athleteIds[later] == id) {
                report.add(name + repeatSeparator + Wertungsbogen::tr("mehrfach enthalten"));
                break;
            }
        }
        // The first athlete read sets the sheet's club. It also sets the gender, unless mixing is
        // allowed and the sheet already has gender 1. It is not compared with itself.
        if (firstRead) {
            firstRead = false;
            if (!(rule == MixedAllowed && m_sheet->gender == 1))
                m_sheet->gender = athlete.gender;
            m_sheet->clubId = athlete.clubId;
            continue;
        }
        // A later athlete of another gender turns the sheet to gender 1 where the rule allows
        // mixed teams; otherwise it is reported against the first athlete's gender.
        if (athlete.gender != m_sheet->gender) {
            if (rule != SingleGender)
                m_sheet->gender = 1;
            else
                report.add(name + nameSeparator + Wertungsbogen::tr("hat falsches Geschlecht"));
        }
        // Only a positive club id is compared; a club of 0 or a negated one skips the comparison.
        if (m_sheet->clubId >= 1 && m_sheet->clubId != athlete.clubId) {
            // A combined team keeps its first club negated; later athletes
            // are then no longer compared.
            if (startGemeinschaft(m_sheet->discipline))
                m_sheet->clubId = -m_sheet->clubId;
            else
                report.add(name + nameSeparator + Wertungsbogen::tr("ist von anderem Verein"));
        }
    }
    // The count must match the discipline's athlete count exactly.
    const int needed = ReglementDB::athleteCount(m_sheet->discipline);
    if (count < needed)
        report.add(Wertungsbogen::tr("zu wenig Sportler"));
    else if (count > needed)
        report.add(Wertungsbogen::tr("zu viele Sportler"));
    // The signal carries the club of the last athlete read, not the sheet's possibly negated id.
    if (m_sheet->clubId != clubAtStart)
        emit m_scoringSheet.VereinChanged(lastClub);
    return !report.hasError();
}

bool WertungsbogenRules::testAgeClass()
{
    Report report(m_message, *m_sheet, Wertungsbogen::AgeClassTest);
    // Cleared before anything else, so an early return leaves no quota flagged.
    m_quotaUsed = false;
    if (!m_entryDb) {
        m_message = Wertungsbogen::tr("no Melde-Database");
        report.setTested(false);
        return false;
    }
    report.setTested(true);
    // Ages are taken at the competition date if it is valid, otherwise at today's date.
    const QDate reference = m_competition && m_competition->date.isValid()
        ? m_competition->date
        : QDate::currentDate();

    // Working copies: the quotas are used up as athletes take them.
    ItemList<ReglementDB::Altersklasse> records;
    // Without a rulebook the list stays empty and the test ends at the rulebook check below.
    if (m_reglement)
        m_reglement->getAltersklassen(records, m_sheet->discipline, 0);

    // Only the slots the discipline needs are read, bounded by the array size.
    const int visited = qMin(ReglementDB::athleteCount(m_sheet->discipline),
                           int(WertungsbogenData::athleteSlots));
    QSet<int> common;
    bool anyRead = false;
    for (int slot = 0; slot < visited; ++slot) {
        const qint32 id = m_sheet->athleteIds[slot];
        if (id == 0)
            continue;
        Athlete athlete;
        if (!m_entryDb->getAthlete(athlete, id)) {
            report.add(Wertungsbogen::tr("Sportler Nummer %1 nicht in der Datenbank!").arg(slot + 1));
            break;
        }
        anyRead = true;
        // Only years are compared, so the birthday within the year makes no difference.
        const int age = reference.year() - athlete.birthDate.year();
        if (age < youngestAge || age > oldestAge) {
            report.add(athlete.displayName() + ageSeparator
                       + Wertungsbogen::tr("kein/falscher Jahrgang (Alter=%1)").arg(age));
            continue;
        }
        QSet<int> own;
        for (ReglementDB::Altersklasse* record : records) {
            // A quota below 0 is used up and its record is skipped; a quota of 0 means no quota.
            if (record->quota < 0 || age < record->minAge || age > record->maxAge)
                continue;
            own.insert(record->ageClass);
            if (record->quota != 0) {
                m_quotaUsed = true;
                // A positive quota counts down and jumps from 1 to -1. A quota of 2 therefore
                // admits two athletes, and a third finds -1 and skips the record.
                record->quota = record->quota == 1 ? -1 : record->quota - 1;
            }
        }
        // The first slot's classes start the common set, and each later athlete intersects it.
        if (slot == 0)
            common = own;
        else
            common.intersect(own);
    }
    // With no athlete read the records are dropped, so no common class is found below.
    if (!anyRead)
        records.clear();

    m_commonAgeClasses.clear();
    // On an error the common list stays empty and the quota flag is reset.
    if (report.hasError()) {
        m_quotaUsed = false;
        return false;
    }
    if (!m_reglement) {
        report.setTested(false);
        report.add(Wertungsbogen::tr("Altersklasse nicht getestet --- no Reglement-Database"), false);
        return true;
    }
    // Only records whose quota is 0 after the walk enter the list; a record that started with a
    // quota ends positive or at -1. The list holds its own copies because records is local.
    for (const ReglementDB::Altersklasse* record : records)
        if (record->quota == 0 && common.contains(record->ageClass))
            m_commonAgeClasses.append(std::make_unique<ReglementDB::Altersklasse>(*record));
    if (m_commonAgeClasses.isEmpty()) {
        report.add(Wertungsbogen::tr("Keine gemeinsame Altersklasse"));
    } else if (!common.contains(m_sheet->ageClass)) {
        const ReglementDB::Altersklasse* first = m_commonAgeClasses.first();
        m_sheet->ageClass = first->ageClass;
        const QString name = fieldText(m_sheet->gender == 1 ? first->nameGender1 : first->nameOther);
        report.add(Wertungsbogen::tr("Altersklasse korrigiert auf '%1'").arg(name), false);
        emit m_scoringSheet.AkChanged(first->ageClass);
    }
    return !report.hasError();
}

bool WertungsbogenRules::testExercises()
{
    Report report(m_message, *m_sheet, Wertungsbogen::ExercisesTest);
    const QList<Uebung>& catalogue = m_scoringSheet.reglementExercises();
    // Marked tested first, so errors from the walk stay flagged even without a rulebook.
    report.setTested(true);

    const ExerciseWalk walk = walkExercises(*m_sheet, m_newRules, report);

    // The checksum is renewed after every walk, whether or not a rulebook is present.
    m_scoringSheet.updateChecksum();

    if (!m_reglement) {
        // Without a rulebook the test counts as untested only if the walk found nothing.
        if (!report.hasError())
            report.setTested(false);
        report.add(Wertungsbogen::tr("Übungen nicht getestet --- no Reglement-Database"), false);
        return !report.hasError();
    }

    checkExerciseCounts(*m_reglement, *m_sheet, m_newRules, walk, report);
    // Without a rulebook this line is not reached and the difficulty points keep their old value.
    sumDifficultyPoints(*m_sheet, m_reglement, catalogue, report);
    return !report.hasError();
}

bool WertungsbogenRules::testTransitions()
{
    Report report(m_message, *m_sheet, Wertungsbogen::TransitionsTest);
    report.setTested(true);
    if (!m_reglement) {
        report.setTested(false);
        report.add(Wertungsbogen::tr("Übergänge nicht getestet --- no Reglement-Database"), false);
        return true;
    }
    ItemList<ReglementDB::Folgeuebung> records;
    // A failed query is an error, and the test stays marked as tested.
    if (!m_reglement->getUebergaenge(records, m_sheet->discipline)) {
        report.add(Wertungsbogen::tr("Reglement-Database Fehler"));
        return false;
    }
    // A discipline without transition rules is untested and passes.
    if (records.isEmpty()) {
        report.setTested(false);
        return true;
    }
    const int lines = WertungsbogenData::exerciseLines;
    for (int line = 0; line < lines; ++line) {
        if (!m_sheet->isFilled(line))
            continue;
        const char* code = m_sheet->exercises[line];
        // The follower is the next line's exercise number. The last line has none, so an exercise
        // with a rule placed there always fails.
        const int next = line + 1 < lines ? m_sheet->exerciseNumber(line + 1) : 0;
        for (const ReglementDB::Folgeuebung* record : records) {
            // Compares the raw codes over the full code width. Every matching record is checked,
            // so if two records share a code, both must pass.
            if (std::strncmp(code, record->code, WertungsbogenData::codeBytes) != 0)
                continue;
            bool passes = false;
            // Example: followers 120 and 130 with a next number of 130 pass; a next number of 0
            // never does.
            if (next > 0)
                for (qint16 follower : record->followers)
                    passes = passes || follower == next;
            if (!passes)
                report.add(Wertungsbogen::tr("Übung %1 '%2' --- keine/falsche Folgeübung")
                               .arg(line + 1)
                               .arg(m_sheet->exerciseCode(line)));
        }
    }
    return !report.hasError();
}

bool WertungsbogenRules::testStanddrehungen()
{
    Report report(m_message, *m_sheet, Wertungsbogen::StanddrehungenTest);
    // Untested unless the rulebook gives a limit, in which case checkCountedLimit marks it.
    report.setTested(false);
    if (!m_reglement) {
        report.add(Wertungsbogen::tr("Standdrehungen nicht getestet --- no Reglement-Database"), false);
        return true;
    }
    ItemList<QString> prefixes;
    // The returned limit is read as checkCountedLimit describes: below 0 a failed query, 0 no
    // limit.
    const int limit = m_reglement->getStanddrehungen(prefixes, m_sheet->discipline);
    return checkCountedLimit(report, *m_sheet, limit, prefixes,
                             Wertungsbogen::tr("mehr als die erlaubten %1 Standdrehungen"));
}

bool WertungsbogenRules::testEinzeln()
{
    Report report(m_message, *m_sheet, Wertungsbogen::EinzelnTest);
    report.setTested(false);
    if (!m_reglement) {
        report.add(Wertungsbogen::tr("Einzeln nicht getestet --- no Reglement-Database"), false);
        return true;
    }
    // Under the old rules the test is skipped with a note.
    if (!m_newRules) {
        report.add(Wertungsbogen::tr("'Einzeln' gibt es erst ab 2008"), false);
        return true;
    }
    ItemList<QString> prefixes;
    const int limit = m_reglement->getEinzeln(prefixes, m_sheet->discipline);
    return checkCountedLimit(report, *m_sheet, limit, prefixes,
                             Wertungsbogen::tr("mehr als die erlaubten %1 Einzel Übungen"));
}

bool WertungsbogenRules::testAll(bool athletesOnly)
{
    // All bits are cleared here because Report clears only error bits; tests skipped for
    // athletesOnly must not keep an old tested bit.
    m_sheet->errorBits = 0;
    m_sheet->testedBits = 0;
    // A sheet without a discipline takes it from its first filled line; all codes are still
    // logged.
    if (m_sheet->discipline == 0) {
        bool set = false;
        for (int line = 0; line < WertungsbogenData::exerciseLines; ++line) {
            if (!m_sheet->isFilled(line))
                continue;
            const QString code = m_sheet->exerciseCode(line);
            qDebug().noquote() << code;
            if (!set) {
                set = true;
                m_sheet->discipline = disciplineOfExercise(code);
                qDebug("Wertungsbogen::testAll Diszi set to=%d", m_sheet->discipline);
            }
        }
    }

    // Each Report clears the message, so it is collected after each test. testTeam runs first
    // because it may change the gender that testAgeClass uses for the class name.
    QString collected;
    testTeam();
    collected += m_message;
    testAgeClass();
    collected += m_message;
    if (!athletesOnly) {
        testExercises();
        collected += m_message;
        testTransitions();
        collected += m_message;
        testStanddrehungen();
        collected += m_message;
        testEinzeln();
        collected += m_message;
    }
    m_message = collected;
    // The result rests on the error bits alone, not on the tests' return values.
    return m_sheet->errorBits == 0;
}
