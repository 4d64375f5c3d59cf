/*
 * Implements the scoring sheet: translated label lookup, access to the fixed-width sheet record,
 * and the sheet object that gathers header texts from the entry database and the rulebook. It also
 * builds the exercise rows, keeps the checksum current, counts allowed exercise lines and prints.
 * Construction reads the two static defaults, so they must be set before a sheet is created. The
 * default competition is held by pointer, so later changes to it reach sheets that took it.
 * Printing steps m_firstJury through the jury list, and jury(), startNumber() and the painters
 * read the list through that offset. Rule tests, evaluation and painting are forwarded to
 * short-lived helper objects built on this sheet.
 */
#include "artistic/wertungsbogen.h"

#include "artistic/wertungsbogenevaluator.h"
#include "artistic/wertungsbogenpainter.h"
#include "artistic/wertungsbogenrules.h"
#include "artistic/wertungsbogentablepainter.h"

#include "db/addressdb.h"
#include "db/club.h"
#include "db/expandedathlete.h"
#include "db/pointstext.h"
#include "db/textformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSet>
#include <cstdlib>
#include <cstring>

namespace wertungsbogen {

// The strings are only marked for translation and stored untranslated; text() translates them on
// lookup, and each entry's index is its id, so inserting one shifts every later id.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("Wertungsbogen", "Wertungsbogen"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Trainingsbogen"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Wertungsblatt"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "für Zododoresport-Wettbewerbe"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "UCI-ID"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Wettbewerber"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Pers. Bestl:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Pkt."),
    QT_TRANSLATE_NOOP("Wertungsbogen", "am:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "in"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Verband:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Verein:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Wettbewerb:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Datum/Ort:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Veranstalter:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Disziplin:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Startnummer"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Lfd.\nNr."),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Übungs\nNr."),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Übungstext"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Punkt-\nWert"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Takt-\nPunkte"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Schwierigkeit"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Ausführung\nZeichen"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Ausführung"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Wertungsbogen geprüft von:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Unterschrift"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Ansager:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Schreiber:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Chief:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "SCHWIERIGKEITS-PUNKTE:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "+ Taktische Punkte:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "GESAMTPUNKTE:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "ERGEBNIS:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "+ Ergebnis Jury 2"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "+ Ergebnis Jury 3"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Jury 1 + 2 (+ 3)"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Abzug Ausführung:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Abzug Schwierigkeit:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "ausgefahren:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Gesamtabzug:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", ": 2 oder 3 ="),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Punkte"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "aufgestellt:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "WB Name:"),
    QT_TRANSLATE_NOOP("Wertungsbogen", "Prüfsumme:"),
};

// Derived from the array, so a label added at the end widens the accepted id range without further
// changes.
constexpr int labelCount = int(sizeof(labels) / sizeof(labels[0]));

} // namespace wertungsbogen

QString Wertungsbogen::text(int id)
{
    // An id outside the table gets a visible placeholder instead of indexing past the array.
    if (id < 0 || id >= wertungsbogen::labelCount)
        return QStringLiteral("MSG_WB_????");
    return QCoreApplication::translate("Wertungsbogen", wertungsbogen::labels[id]);
}

// --- The sheet record ---

int WertungsbogenData::exerciseNumber(int line) const
{
    // The code is NUL-terminated within its 8 bytes by setExercise; a
    // record filled otherwise is read through a terminated copy.
    char code[codeBytes + 1] = {};
    std::memcpy(code, exercises[line], codeBytes);
    return std::atoi(code);
}

QString WertungsbogenData::exerciseCode(int line) const
{
    // The length stops at the first NUL or after 8 bytes, whichever comes first.
    return QString::fromLatin1(exercises[line], int(qstrnlen(exercises[line], codeBytes)));
}

void WertungsbogenData::setExercise(int line, const char* code)
{
    // The whole field is zeroed first so no bytes of a longer earlier code stay behind the new
    // terminator; updateChecksum reads the mark byte directly and would see a stale mark.
    std::memset(exercises[line], 0, codeBytes);
    // qstrncpy copies at most codeBytes - 1 bytes and always terminates, so the eighth byte stays
    // 0.
    if (code)
        qstrncpy(exercises[line], code, codeBytes);
}

void WertungsbogenData::setName(const QString& text)
{
    toCharBuffer(name, text, int(sizeof name));
}

void WertungsbogenHeader::clear()
{
    for (QString& text : texts)
        text.clear();
    // The competition is reset to a default-constructed one along with the texts.
    competition = Competition();
}

// --- The sheet ---

Competition Wertungsbogen::s_defaultCompetition;
// Both statics are read only by the constructor.
bool Wertungsbogen::s_genderMode = false;

Wertungsbogen::Wertungsbogen(AddressDB* entryDb, WertungsbogenData* sheet,
                             ReglementDB* reglement, const Competition* competition)
    : m_entryDb(entryDb)
    , m_sheet(sheet)
    , m_reglement(reglement)
    , m_competition(competition)
    , m_genderMode(s_genderMode)
{
    // Without a rulebook the sheet keeps the old rules (m_newRules stays false).
    if (m_reglement)
        m_newRules = m_reglement->isFrom2008();
    // The sheet points at the static copy rather than copying it, so a later setDefaultCompetition
    // changes what this sheet shows.
    if (!m_competition && s_defaultCompetition.date.isValid())
        m_competition = &s_defaultCompetition;
}

Wertungsbogen::~Wertungsbogen() = default;

void Wertungsbogen::setReglement(ReglementDB* reglement)
{
    m_reglement = reglement;
    // A null rulebook leaves the previous old/new rules decision in place.
    if (m_reglement)
        m_newRules = m_reglement->isFrom2008();
}

void Wertungsbogen::setDefaultCompetition(const Competition* competition)
{
    // Null keeps the rest of the copy but invalidates the date, which stops later constructors
    // from picking it up.
    if (competition)
        s_defaultCompetition = *competition;
    else
        s_defaultCompetition.date = QDate();
}

void Wertungsbogen::setGenderMode(bool on)
{
    s_genderMode = on;
}

void Wertungsbogen::setJurySheets(const QList<JurySheet*>& sheets)
{
    // Assigning the list its own items would reset it while they are still being read.
    if (&sheets == &m_jurySheets.items())
        return;
    const bool owned = m_jurySheets.isOwning();
    // m_firstJury goes back to 0 so jury(0) is the first sheet of the new list.
    m_jurySheets.assignShallow(sheets);
    m_firstJury = 0;
    if (owned)
        qDebug("deep copy mapped to simple copy!!");
}

const JurySheet* Wertungsbogen::jury(int index) const
{
    // The index is relative to the page being painted, e.g. with m_firstJury 4, jury(1) is list
    // item 5.
    const int at = m_firstJury + index;
    if (index < 0 || at >= m_jurySheets.size())
        return nullptr;
    return m_jurySheets.at(at);
}

int Wertungsbogen::remainingJuries() const
{
    // Clamped because printing can step m_firstJury past the end, e.g. to 8 with five sheets and
    // four per page.
    return qMax(0, m_jurySheets.size() - m_firstJury);
}

namespace wertungsbogen {

QString fixedText(const char* bytes, int size)
{
    QString out;
    // Only the bytes before the first NUL, at most the field's size, are decoded.
    decodeText(out, bytes, int(qstrnlen(bytes, size)));
    return out;
}

// The club names of the slots' athletes, each club once, for a team
// without a club of its own. False (and message set) when a club is
// missing.
bool collectClubs(AddressDB* db, const WertungsbogenData& sheet, QString& clubs,
                  QString& federation, QString& message)
{
    // Holds the club ids already added, so athletes from clubs 3, 3 and 7 give two names joined by
    // " / ".
    QSet<int> seen;
    for (int slot = 0; slot < WertungsbogenData::athleteSlots; ++slot) {
        const int id = sheet.athleteIds[slot];
        if (id == 0)
            continue;
        Athlete athlete;
        // An athlete missing from the database is skipped silently, unlike a missing club, which
        // fails.
        if (!db->getAthlete(athlete, id) || seen.contains(athlete.clubId))
            continue;
        seen.insert(athlete.clubId);
        Club club;
        if (!db->getVerein(club, athlete.clubId)) {
            message = Wertungsbogen::tr("Verein ID=%1 not found in Melde-Database")
                          .arg(athlete.clubId);
            return false;
        }
        if (!clubs.isEmpty())
            clubs += QStringLiteral(" / ");
        clubs += club.name;
        // The federation is taken from the first club found.
        if (federation.isEmpty())
            federation = club.federation;
    }
    return true;
}

} // namespace wertungsbogen

bool Wertungsbogen::fillHeader(WertungsbogenHeader& header, const JurySheet* jury)
{
    using H = WertungsbogenHeader;
    // Cleared first so texts from an earlier call never stay in the header.
    header.clear();
    const WertungsbogenData& sheet = *m_sheet;

    // The personal best, its note and its date are shown only when a best is recorded.
    if (sheet.personalBest != 0) {
        header.texts[H::PersonalBest] = QString::fromLatin1(pointsToText(sheet.personalBest));
        if (sheet.personalBestNote[0] != 0)
            header.texts[H::PersonalBestNote] =
                wertungsbogen::fixedText(sheet.personalBestNote, int(sizeof sheet.personalBestNote));
        if (sheet.personalBestDate != 0)
            header.texts[H::PersonalBestDate] =
                QDateTime::fromSecsSinceEpoch(sheet.personalBestDate, Qt::UTC)
                    .toString(QStringLiteral("dd.MM.yyyy"));
    }

    // Recomputed here so the printed checksum matches the exercise list as it is now.
    updateChecksum();
    header.texts[H::Checksum] = QString::asprintf("%08X", sheet.checksum);

    if (m_reglement) {
        QString category;
        for (const ReglementDB::Disziplin* discipline : m_reglement->getDisziplinen()) {
            // An unknown discipline leaves the name empty, but the space and the age class name
            // are still added.
            if (discipline->number == sheet.discipline) {
                category = QString::fromUtf8(discipline->name);
                break;
            }
        }
        category += QLatin1Char(' ');
        ItemList<ReglementDB::Altersklasse> classes(true);
        m_reglement->getAltersklassen(classes, sheet.discipline, sheet.ageClass);
        if (!classes.isEmpty()) {
            const ReglementDB::Altersklasse* ageClass = classes.first();
            // Gender 1 selects the first name column; any other value, including 0, selects the
            // other one.
            category += QString::fromUtf8(sheet.gender == 1 ? ageClass->nameGender1
                                                            : ageClass->nameOther);
        }
        header.texts[H::Category] = category;
    }

    header.texts[H::Difficulty] = QString::fromLatin1(pointsToText(sheet.difficultyPoints));
    header.texts[H::SheetName] = wertungsbogen::fixedText(sheet.name, int(sizeof sheet.name));
    if (const int number = startNumber())
        header.texts[H::StartNumber] = QString::number(number);

    // A jury sheet names a competition event only in an entry database that
    // keeps the events of jury sheets; no database of this program does, so
    // a start with a jury sheet is shown as a training.
    if (jury) {
        // The start time becomes the date, and its clock time is put into the place field.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(jury->startTime).toLocalTime();
        header.competition.name = tr("Training");
        header.competition.date = start.date();
        header.competition.place = start.toString(QStringLiteral("hh:mm"));
    } else if (m_competition) {
        header.competition = *m_competition;
    }

    // Reached after the other texts are filled, so a failing call still leaves them in the header.
    if (!m_entryDb) {
        m_message = tr("no Melde-Database");
        return false;
    }
    // A club id of 1 or more names the team's own club; 0 or a negative id collects the clubs of
    // the athletes.
    if (sheet.clubId >= 1) {
        Club club;
        if (!m_entryDb->getVerein(club, sheet.clubId)) {
            m_message = tr("Verein ID=%1 not found in Melde-Database").arg(sheet.clubId);
            return false;
        }
        header.texts[H::Club] = club.name;
        header.texts[H::Federation] = club.federation;
        return true;
    }
    return wertungsbogen::collectClubs(m_entryDb, sheet, header.texts[H::Club], header.texts[H::Federation],
                        m_message);
}

bool Wertungsbogen::getAthletes(QList<ExpandedAthlete>& out, bool upperCaseLastNames)
{
    out.clear();
    if (!m_entryDb) {
        m_message = tr("no Melde-Database");
        return false;
    }
    // Trailing empty slots are dropped while inner ones stay as empty records, e.g. ids
    // {5,0,9,0,0,0} give three entries.
    int last = WertungsbogenData::athleteSlots - 1;
    while (last >= 0 && m_sheet->athleteIds[last] == 0)
        --last;
    for (int slot = 0; slot <= last; ++slot) {
        ExpandedAthlete athlete;
        const int id = m_sheet->athleteIds[slot];
        if (id != 0) {
            if (!m_entryDb->getExpandedAthlete(athlete, id)) {
                m_message = tr("Sportler ID=%1 not found in Melde-Database").arg(id);
                return false;
            }
            if (upperCaseLastNames)
                athlete.setLastName(athlete.lastName.toUpper());
        }
        out.append(athlete);
    }
    return true;
}

QList<Uebung>& Wertungsbogen::reglementExercises()
{
    if (!m_reglement) {
        m_reglementExercises.clear();
        return m_reglementExercises;
    }
    // The cached list is reloaded only when it is empty or belongs to another discipline, so a
    // discipline with no exercises queries the rulebook on every call.
    if (m_reglementExercises.isEmpty()
        || disciplineOfExercise(m_reglementExercises.first().number) != m_sheet->discipline) {
        UebungFilter filter;
        filter.discipline = m_sheet->discipline;
        m_reglement->getUebungen(m_reglementExercises, &filter);
    }
    return m_reglementExercises;
}

bool Wertungsbogen::exerciseRows(QList<Uebung>& out)
{
    out.clear();
    const QList<Uebung>& known = reglementExercises();
    int pendingEmpty = 0;
    for (int line = 0; line < WertungsbogenData::exerciseLines; ++line) {
        if (!m_sheet->isFilled(line)) {
            ++pendingEmpty;
            continue;
        }
        for (; pendingEmpty > 0; --pendingEmpty)
            out.append(Uebung());
        Uebung row;
        row.number = m_sheet->exerciseCode(line);
        // The match is on the exact code text; a code the rulebook lacks gives a row with no text
        // and value 0.
        for (const Uebung& exercise : known) {
            if (exercise.number == row.number) {
                row.text = exercise.text;
                row.value = exercise.value;
                break;
            }
        }
        out.append(row);
    }
    return true;
}

void Wertungsbogen::updateChecksum()
{
    // CRC-32 steps (reflected polynomial, no inversions) over 16 bits per
    // line, so that a changed exercise, variant or mark changes the sum.
    quint32 value = 0;
    for (int line = 0; line < WertungsbogenData::exerciseLines; ++line) {
        if (!m_sheet->isFilled(line))
            continue;
        const char* code = m_sheet->exercises[line];
        // For "2261a" without mark: 2261 % 1000 = 261, times 25 = 6525, plus 'a' - 'a' = 0, giving
        // 6525; with a mark it is 163125, which the 16-bit mask turns into 32053.
        qint32 v = (m_sheet->exerciseNumber(line) % 1000) * 25
                   + (static_cast<signed char>(code[WertungsbogenData::variantByte]) - 'a');
        if (code[WertungsbogenData::markByte] != 0)
            v *= 25;
        quint32 bits = quint32(v) & 0xFFFFu;
        for (int bit = 0; bit < 16; ++bit) {
            // One reflected CRC step per data bit, lowest bit first: if the data bit differs from
            // the sum's lowest bit, the shifted sum is xored with the polynomial.
            if ((bits ^ value) & 1u)
                value = (value >> 1) ^ 0xEDB88320u;
            else
                value >>= 1;
            bits >>= 1;
        }
    }
    // A sheet whose first line is empty and whose checksum is still 0 is left as it is.
    if (!m_sheet->isFilled(0) && m_sheet->checksum == 0)
        return;
    m_sheet->checksum = value;
}

int Wertungsbogen::startNumber() const
{
    // A jury sheet's start number wins; the sheet's own number counts only from 100 up.
    if (const JurySheet* first = jury(0))
        return first->startNumber;
    return m_sheet->startNumber >= 100 ? m_sheet->startNumber : 0;
}

int Wertungsbogen::exerciseLineCount()
{
    // Without a rulebook every one of the 30 lines may be filled.
    if (!m_reglement)
        return WertungsbogenData::exerciseLines;
    const int allowed =
        m_reglement->getFigures(m_sheet->discipline, m_sheet->ageClass, nullptr, nullptr);
    // Only discipline 2 gets the gap allowance; the others return the rulebook figure unchanged.
    if (m_sheet->discipline != 2)
        return allowed;
    // A gap between the two-bike and the one-bike part does not use up
    // allowed exercises.
    constexpr int threshold = WertungsbogenData::lastTwoBikeNumber;
    int previous = -1;
    for (int line = 0; line < WertungsbogenData::exerciseLines; ++line) {
        if (!m_sheet->isFilled(line))
            continue;
        if (previous >= 0) {
            const int before = m_sheet->exerciseNumber(previous);
            const int now = m_sheet->exerciseNumber(line);
            // Under old rules only a move from two-bike to one-bike numbers counts; new rules also
            // count the reverse.
            const bool twoToOne = before <= threshold && now > threshold;
            const bool oneToTwo = m_newRules && before > threshold && now <= threshold;
            if (twoToOne || oneToTwo)
                return qMin(allowed + (line - previous - 1), int(WertungsbogenData::exerciseLines));
        }
        previous = line;
    }
    return allowed;
}

// Printing walks the jury list with m_firstJury, so a preview that repaints
// shows the same juries again.
void Wertungsbogen::print(QPainter* painter, int& page)
{
    // A landscape printer gets four juries per page; any other device, or no painter, gets one.
    const auto* printer = painter ? dynamic_cast<const QPrinter*>(painter->device()) : nullptr;
    const int perPage =
        printer && printer->pageLayout().orientation() == QPageLayout::Landscape ? 4 : 1;
    if (painter)
        painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                                | QPainter::SmoothPixmapTransform);

    // Each page shows the juries from m_firstJury on; the list itself stays.
    m_firstJury = 0;
    // The do-while prints at least once, even with no jury sheets; five sheets in landscape give
    // two passes, at offsets 0 and 4.
    do {
        GemoPrint::print(painter, page);
        m_firstJury += perPage;
    } while (m_firstJury < m_jurySheets.size());
    // Reset so jury() outside printing starts at the first sheet again.
    m_firstJury = 0;
}

void Wertungsbogen::paintPage(int left, int top, int right, int bottom)
{
    // Without a page painter nothing is painted.
    if (m_pagePainter)
        WertungsbogenPainter(*this).paintPage(m_pagePainter, left, top, right, bottom);
}

void Wertungsbogen::paintTeam(QPainter* painter, int w, int h)
{
    WertungsbogenPainter(*this).paintTeam(painter, w, h);
}

void Wertungsbogen::paintHeaderBox(QPainter* painter, int w, int h)
{
    WertungsbogenPainter(*this).paintHeaderBox(painter, w, h);
}

void Wertungsbogen::paintExerciseTable(QPainter* painter, int w, int h, int fullWidth)
{
    WertungsbogenTablePainter(*this).paint(painter, w, h, fullWidth);
}

void Wertungsbogen::paintEvaluation(QPainter* painter, int w, int h)
{
    WertungsbogenPainter(*this).paintEvaluation(painter, w, h);
}

int Wertungsbogen::genderRule() const
{
    return WertungsbogenRules::genderRule(m_sheet->discipline, m_genderMode);
}

// Each rule test builds a fresh WertungsbogenRules on this sheet, which reaches the record, the
// report and the age classes through friend access.
bool Wertungsbogen::testAll(bool athletesOnly)
{
    return WertungsbogenRules(*this).testAll(athletesOnly);
}

bool Wertungsbogen::testTeam()
{
    return WertungsbogenRules(*this).testTeam();
}

bool Wertungsbogen::testAgeClass()
{
    return WertungsbogenRules(*this).testAgeClass();
}

bool Wertungsbogen::testExercises()
{
    return WertungsbogenRules(*this).testExercises();
}

bool Wertungsbogen::testTransitions()
{
    return WertungsbogenRules(*this).testTransitions();
}

bool Wertungsbogen::testStanddrehungen()
{
    return WertungsbogenRules(*this).testStanddrehungen();
}

bool Wertungsbogen::testEinzeln()
{
    return WertungsbogenRules(*this).testEinzeln();
}

void Wertungsbogen::correlate(QList<JuryCorrelation>& out) const
{
    WertungsbogenEvaluator(*this).correlate(out);
}

double Wertungsbogen::correlation(const double* x, const double* y, int n)
{
    // Static, so it needs no sheet and is forwarded as is.
    return WertungsbogenEvaluator::correlation(x, y, n);
}
