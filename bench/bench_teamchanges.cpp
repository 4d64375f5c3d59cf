// Team changes in a director's file of 2,000 and of 8,000 teams (persons
// two per team, at least 10,000, in 300 clubs), with the club-data window
// and the competition window open, and with no window: a team saved (the
// median of 40 saves; beside it a player and a club saved, and a club merged
// into another, the lowest of three merges), 100 teams removed one by one
// (the lowest of three rounds,
// with no window the lowest of six, before and after), and a 300-team XML
// entry imported in one transaction (the engine, as the import flow runs
// it; the records of the one imported with no window taken out before the
// other). Every figure is processor time of the process (all threads), the
// event loop let run after each change so that what a window puts off to
// it counts as well; the figure of the version before (ffa34c2, measured
// with this bench on this machine) beside it.
// Beside them, not judged: the saves with the windows open in turns with
// saves the windows do not hear of; the saves with the file's flush left
// out (what the windows' own work costs); a fixed piece of arithmetic, and
// a fixed walk over memory, alone and right after a save (with and without
// the file's flush): what the processor's caches keep over a save.
// Beside them, 100 teams ticked in the team listing of the club-data window
// and deleted there at once, by the clock (the question answered at once).
// Goals: each change with the windows open under a frame (16 ms of
// processor time; the removals each); the import's commit, where the
// windows take its changes, holds them less than half a second (a batch of
// 300 teams is below the size from which the windows take a batch with
// progress); the 100 teams deleted from the listing in half a second.

#include "benchsupport.h"
#include "everydayfile.h"
#include "quietlog.h"
#include "sidebyside.h"
#include "testmain.h"

#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "db/transactionguard.h"
#include "entries/teskimportengine.h"
#include "entries/teskxmlimport.h"
#include "matchday/ui/teskcompetitionedit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

const double frameGoalMs = 16;
const double holdGoalMs = 500;
const double deleteGoalMs = 500;
const int saves = 40;
const int removals = 100;
const int removalRounds = 3;
const int mergeRounds = 3;
// About a tenth of a millisecond of arithmetic on this machine.
const int fixedWorkSteps = 100000;
// 256 KB of memory: more than the first level of the processor's caches
// holds, far less than the others.
const size_t walkedLines = 4096;
const int importedTeams = 300;

// The figures of the version before (d5ae474, whose listings kept the
// view's table of shown rows themselves), processor ms, with the two
// windows open and with none, measured with this bench on this machine (8
// cores, shared with other builds); the commit's hold and the delete from
// the listing wall-clock.
struct Before
{
    double saveWith;
    double saveWithout;
    double removeWith;
    double removeWithout;
    double importWith;
    double importWithout;
    double commitHoldWith;
    double personWith;
    double personWithout;
    double clubWith;
    double clubWithout;
    double mergeWith;
    double mergeWithout;
    double deleteWith;
};
const Before before2000{0.91, 0.46, 99.0, 70.0, 334.9, 296.2, 75.7, 0.84, 0.43, 0.91, 0.52, 5.59, 3.80, 459.7};
const Before before8000{0.74, 0.45, 144.0, 86.0, 689.5, 207.6, 87.9, 0.57, 0.49, 0.60, 0.48, 7.57, 4.81, 255.0};

// Lets the windows lay themselves out and paint, and take what they put
// off to the event loop.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

double processorMs()
{
    return bench::ProcessorTime::now().all;
}

// A save: prepare(i) reads the record and renames it (not timed), store()
// stores it.
struct Save
{
    std::function<bool(int)> prepare;
    std::function<bool()> store;
};

// Saves of one team, of one person (a player of the teams), of one club.
Save teamSave(TeskDB& db, int id, const QString& prefix)
{
    auto team = std::make_shared<TeskTeamData>();
    return {[&db, team, id, prefix](int i) {
                return db.getTeam(*team, id) && (team->setName(QStringLiteral("%1 %2").arg(prefix).arg(i)), true);
            },
            [&db, team] { return db.updateTeam(*team); }};
}

Save personSave(TeskDB& db, int id, const QString& prefix)
{
    auto person = std::make_shared<Athlete>();
    return {[&db, person, id, prefix](int i) {
                return db.getAthlete(*person, id)
                    && (person->setFirstName(QStringLiteral("%1 %2").arg(prefix).arg(i)), true);
            },
            [&db, person] { return db.updateAthlete(*person); }};
}

Save clubSave(TeskDB& db, int id, const QString& prefix)
{
    auto club = std::make_shared<Club>();
    return {[&db, club, id, prefix](int i) {
                return db.getVerein(*club, id) && (club->setName(QStringLiteral("%1 %2").arg(prefix).arg(i)), true);
            },
            [&db, club] { return db.updateVerein(*club); }};
}

// The median processor ms of saves; negative when one failed.
double medianSaves(const Save& save)
{
    std::vector<double> times;
    for (int i = 0; i < saves; ++i) {
        if (!save.prepare(i))
            return -1;
        const double start = processorMs();
        if (!save.store())
            return -1;
        settle();
        times.push_back(processorMs() - start);
    }
    return bench::percentile(times, 0.5);
}

double medianSave(TeskDB& db, int id, const QString& prefix)
{
    return medianSaves(teamSave(db, id, prefix));
}

double medianPersonSave(TeskDB& db, int id, const QString& prefix)
{
    return medianSaves(personSave(db, id, prefix));
}

double medianClubSave(TeskDB& db, int id, const QString& prefix)
{
    return medianSaves(clubSave(db, id, prefix));
}

// Saves with the windows open, each paired with one the windows do not
// hear of (the database's signals held back), in turns: the same file, the
// same moment of the machine.
struct Paired
{
    double told = -1;
    double untold = -1;
};

Paired pairedSaves(TeskDB& db, const Save& save)
{
    std::vector<double> told;
    std::vector<double> untold;
    for (int i = 0; i < 2 * saves; ++i) {
        const bool tell = i % 2 == 0;
        if (!save.prepare(i))
            return {};
        db.blockSignals(!tell);
        const double start = processorMs();
        const bool stored = save.store();
        settle();
        const double spent = processorMs() - start;
        db.blockSignals(false);
        if (!stored)
            return {};
        (tell ? told : untold).push_back(spent);
    }
    return {bench::percentile(told, 0.5), bench::percentile(untold, 0.5)};
}

// The processor ms of a club merged into another (its persons move).
double merge(TeskDB& db, int from, int to)
{
    const double start = processorMs();
    if (!db.joinVerein(from, to))
        return -1;
    settle();
    return processorMs() - start;
}

// The lowest of merges of the clubs first, first + 2, ... into the club
// after each (clubs of the same size): one merge swings with the disk's
// flush by more than the windows take.
double lowestMerge(TeskDB& db, int first)
{
    double lowest = -1;
    for (int round = 0; round < mergeRounds; ++round) {
        const double spent = merge(db, first + 2 * round, first + 2 * round + 1);
        if (spent < 0)
            return -1;
        lowest = lowest < 0 ? spent : std::min(lowest, spent);
    }
    return lowest;
}

// A fixed piece of plain arithmetic (no memory beyond a word): what the
// processor does with it tells how fast it runs at that moment.
void fixedWork()
{
    volatile unsigned value = 1;
    for (int i = 0; i < fixedWorkSteps; ++i)
        value = value * 1664525u + 1013904223u;
}

// A walk over memory, a cache line at a time, in an order no prefetch
// guesses: what it costs is what the caches hold of it.
class MemoryWalk
{
public:
    explicit MemoryWalk(size_t lines)
        : m_next(lines * lineSlots)
    {
        std::vector<size_t> order(lines);
        for (size_t i = 0; i < lines; ++i)
            order[i] = i;
        std::mt19937 random(7);
        std::shuffle(order.begin() + 1, order.end(), random);
        for (size_t i = 0; i < lines; ++i)
            m_next[order[i] * lineSlots] = order[(i + 1) % lines] * lineSlots;
    }

    void operator()() const
    {
        size_t at = 0;
        for (size_t i = 0; i < m_next.size() / lineSlots; ++i)
            at = m_next[at];
        m_end = at;
    }

private:
    static constexpr size_t lineSlots = 64 / sizeof(size_t);
    std::vector<size_t> m_next;
    mutable volatile size_t m_end = 0;
};

// The median processor ms of a fixed work, alone or right after each of
// the saves of a team (renamed, not timed).
double medianFixedWork(TeskDB* afterSaveOf, int id, const std::function<void()>& work = fixedWork)
{
    std::vector<double> times;
    TeskTeamData team;
    for (int i = 0; i < saves; ++i) {
        if (afterSaveOf) {
            if (!afterSaveOf->getTeam(team, id))
                return -1;
            team.setName(QStringLiteral("Rechnen %1").arg(i));
            if (!afterSaveOf->updateTeam(team))
                return -1;
        } else {
            // Alone, the work finds what it left in the caches.
            work();
        }
        const double start = processorMs();
        work();
        times.push_back(processorMs() - start);
    }
    return bench::percentile(times, 0.5);
}

// The file's flush left out while this lasts: the saves then wait for no
// disk.
class FlushLeftOut
{
public:
    explicit FlushLeftOut(TeskDB& db)
        : m_db(db)
    {
        GemoDBResult result;
        if (m_db.query("PRAGMA synchronous;", &result) && !result.rows.isEmpty() && !result.rows.first().isEmpty())
            m_level = result.rows.first().first().toInt();
        m_db.exec("PRAGMA synchronous = OFF;");
    }
    ~FlushLeftOut() { m_db.exec(QStringLiteral("PRAGMA synchronous = %1;").arg(m_level)); }
    FlushLeftOut(const FlushLeftOut&) = delete;
    FlushLeftOut& operator=(const FlushLeftOut&) = delete;

private:
    TeskDB& m_db;
    int m_level = 2;
};

struct Unflushed
{
    double team = -1;
    double club = -1;
};

// A team's and a club's saves with the file's flush left out.
Unflushed unflushedSaves(TeskDB& db, int team, const QString& prefix)
{
    const FlushLeftOut flush(db);
    Unflushed spent;
    spent.team = medianSave(db, team, prefix);
    spent.club = medianClubSave(db, 7, prefix);
    return spent;
}

// The processor ms of removing the teams first .. first + removals - 1.
double removeOneByOne(TeskDB& db, int first)
{
    const double start = processorMs();
    for (int id = first; id < first + removals; ++id) {
        if (!db.removeTeam(id))
            return -1;
        settle();
    }
    return processorMs() - start;
}

// The lowest of rounds of removals from the team first on: the disk's
// flush, counted as processor time of the system, swings from one round to
// the next by more than the windows take.
double lowestRemoval(TeskDB& db, int first)
{
    double lowest = -1;
    for (int round = 0; round < removalRounds; ++round) {
        const double spent = removeOneByOne(db, first + round * removals);
        if (spent < 0)
            return -1;
        lowest = lowest < 0 ? spent : std::min(lowest, spent);
    }
    return lowest;
}

// An XML entry of 300 two-player teams, its persons and clubs named by
// mark, so that two entries add different records.
QString xmlEntry(const QString& mark)
{
    QString text;
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cycleball_notification>\n"
                           " <version>1</version>\n"
                           " <competition><name>Bench-Turnier</name><date>2025-05-17</date>"
                           "<location>Adorf</location></competition>\n");
    for (int t = 0; t < importedTeams; ++t) {
        text += QStringLiteral(" <team>\n  <name>%1 Team %2</name>\n  <discipline>cycleball elite</discipline>\n")
                    .arg(mark)
                    .arg(t);
        for (int s = 0; s < 2; ++s) {
            const int i = 2 * t + s;
            text += QStringLiteral("  <athlete><firstname>%1 Vorname %2</firstname><familyname>Nachname %2"
                                   "</familyname><birthday>%3-05-17</birthday><gender>male</gender>"
                                   "<nation>GER</nation><attributes>A</attributes><club>%1 Verein %4</club>"
                                   "</athlete>\n")
                        .arg(mark)
                        .arg(i)
                        .arg(1980 + i % 20)
                        .arg(t % 30);
        }
        text += QStringLiteral(" </team>\n");
    }
    text += QStringLiteral(" <clubs>\n");
    for (int c = 0; c < 30; ++c)
        text += QStringLiteral("  <club><name>%1 Verein %2</name><nation>GER</nation><federation>BDR</federation>"
                               "</club>\n")
                    .arg(mark)
                    .arg(c);
    text += QStringLiteral(" </clubs>\n</cycleball_notification>\n");
    return text;
}

struct Imported
{
    double all = -1;
    // The commit alone: the windows take the import's changes.
    double commit = -1;
    double commitWall = -1;
};

Imported importEntry(TeskDB& db, const QString& path)
{
    Imported spent;
    const double start = processorMs();
    TeskXmlImport importer(path);
    TeskImportEngine engine;
    TransactionGuard transaction(&db);
    if (!engine.ImportMeldung(&importer, &db, true) || !engine.importMasterData(&db, importer.masterDataFlags())) {
        std::fprintf(stderr, "team changes: the import failed: %s\n", qPrintable(engine.m_message));
        return spent;
    }
    const double commitStart = processorMs();
    QElapsedTimer clock;
    clock.start();
    if (!transaction.commit())
        return spent;
    spent.commitWall = clock.nsecsElapsed() / 1e6;
    spent.commit = processorMs() - commitStart;
    settle();
    spent.all = processorMs() - start;
    return spent;
}

// The records of an entry imported with no window open taken out again,
// by statement (no window hears of it), so that the import with the
// windows open meets a file of the same size.
bool dropImported(TeskDB& db, const QString& mark)
{
    return db.exec(QStringLiteral("DELETE FROM TeskTeams WHERE Name LIKE '%1 Team %';").arg(mark))
        && db.exec(QStringLiteral("DELETE FROM sportler WHERE Vorname LIKE '%1 Vorname %';").arg(mark))
        && db.exec(QStringLiteral("DELETE FROM vereine WHERE Name LIKE '%1 Verein %';").arg(mark));
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A cup of two of the file's teams, stored and loaded.
bool loadCup(TeskDB* db, TeskCompetition& loaded)
{
    TeskCompetition competition(db, QStringLiteral("Cup"));
    competition.type = 2;
    competition.discipline = 1;
    competition.regularTime = 7;
    competition.setTeamId(1, 1);
    competition.setTeamId(2, 2);
    TeskMatch match(nullptr, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    competition.addMatch(1, 1, match);
    return competition.save() && TeskCompetition::load(db, loaded, competition.ID);
}

// A change with the windows open against a frame's time; with no window
// and the version before beside it.
void judge(const QString& figure, double with, double without, double beforeWith, double beforeWithout,
           double goal = frameGoalMs)
{
    const bench::Verdict verdict = bench::recordUnder(figure, with, goal, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", with no window"), without, "ms", 2);
    bench::recordFree(figure + QStringLiteral(", the version before"), beforeWith, "ms", 2);
    std::printf("%s: %.2f ms, with no window %.2f ms (goal < %.0f ms); the version before %.2f against %.2f%s\n",
                qPrintable(figure), with, without, goal, beforeWith, beforeWithout,
                verdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    std::fflush(stdout);
}

// Ticks the teams first .. first + count - 1 in the listing and deletes
// them there, the question answered as it comes; the wall-clock ms, -1
// where a team stayed.
double deleteFromListing(TeskDB& db, TeskTeamListing* listing, int first, int count)
{
    if (!listing)
        return -1;
    for (int id = first; id < first + count; ++id) {
        QTreeWidgetItem* row = listing->findItem(id);
        if (!row)
            return -1;
        row->setCheckState(0, Qt::Checked);
    }
    settle();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start(0);
    QElapsedTimer clock;
    clock.start();
    listing->delSelected();
    settle();
    const double spent = clock.nsecsElapsed() / 1e6;
    TeskTeamData gone;
    for (int id = first; id < first + count; ++id) {
        if (db.getTeam(gone, id) || listing->findItem(id))
            return -1;
    }
    return spent;
}

// A team's and a club's saves (not judged), each beside the same save in
// another way (beside).
void recordSaves(const QString& what, const QString& beside, std::pair<double, double> team,
                 std::pair<double, double> club)
{
    bench::recordFree(what + QStringLiteral(": a team saved"), team.first, "ms", 3);
    bench::recordFree(what + QStringLiteral(": a team saved, ") + beside, team.second, "ms", 3);
    bench::recordFree(what + QStringLiteral(": a club saved"), club.first, "ms", 3);
    bench::recordFree(what + QStringLiteral(": a club saved, ") + beside, club.second, "ms", 3);
    std::printf("%s: a team saved %.3f ms, %s %.3f ms; a club saved %.3f ms, %s %.3f ms\n", qPrintable(what),
                team.first, qPrintable(beside), team.second, club.first, qPrintable(beside), club.second);
}

bool runSize(int teams, const QString& folder, const Before& previous)
{
    const QString path = QDir(folder).filePath(QStringLiteral("teams%1.ldb").arg(teams));
    QFile::remove(path);
    TeskDB db;
    bench::EverydaySize size;
    size.teams = teams;
    size.persons = std::max(size.persons, 2 * teams + 2);
    if (!db.open(path, false) || !bench::fillEveryday(db, size)) {
        std::fprintf(stderr, "team changes: cannot make the file: %s\n", qPrintable(db.lastError()));
        return false;
    }
    GemoProps props;
    props.setDB(&db);
    const QString withoutEntry = QDir(folder).filePath(QStringLiteral("without%1.xml").arg(teams));
    const QString withEntry = QDir(folder).filePath(QStringLiteral("with%1.xml").arg(teams));
    if (!writeFile(withoutEntry, xmlEntry(QStringLiteral("Ohne"))) || !writeFile(withEntry, xmlEntry(QStringLiteral("Mit")))) {
        std::fprintf(stderr, "team changes: cannot write the entries\n");
        return false;
    }
    TeskCompetition cup;
    if (!loadCup(&db, cup)) {
        std::fprintf(stderr, "team changes: no cup: %s\n", qPrintable(db.lastError()));
        return false;
    }
    const int saved = teams / 4;

    const double saveWithoutBefore = medianSave(db, saved, QStringLiteral("Ohne"));
    const double personWithout = medianPersonSave(db, 2 * saved, QStringLiteral("Ohne"));
    const double clubWithout = medianClubSave(db, 7, QStringLiteral("Ohne"));
    const double mergeWithout = lowestMerge(db, 11);
    const double removeWithoutBefore = lowestRemoval(db, 1001);
    const Imported importWithout = importEntry(db, withoutEntry);
    if (!dropImported(db, QStringLiteral("Ohne"))) {
        std::fprintf(stderr, "team changes: cannot take the entry out: %s\n", qPrintable(db.lastError()));
        return false;
    }
    double saveWith = -1;
    double personWith = -1;
    double clubWith = -1;
    double mergeWith = -1;
    double removeWith = -1;
    double deleteWith = -1;
    Imported importWith;
    Unflushed unflushedWith;
    Paired pairedTeam;
    Paired pairedClub;
    {
        TeskClubDataAdmin clubData(nullptr, &db);
        clubData.show();
        TeskCompetitionEdit competition(&db, cup);
        competition.setAttribute(Qt::WA_DeleteOnClose, false);
        competition.show();
        settle();
        saveWith = medianSave(db, saved, QStringLiteral("Mit"));
        personWith = medianPersonSave(db, 2 * saved, QStringLiteral("Mit"));
        clubWith = medianClubSave(db, 7, QStringLiteral("Mit"));
        mergeWith = lowestMerge(db, 11 + 2 * mergeRounds);
        removeWith = lowestRemoval(db, 1001 + removalRounds * removals);
        importWith = importEntry(db, withEntry);
        unflushedWith = unflushedSaves(db, saved, QStringLiteral("Mit"));
        pairedTeam = pairedSaves(db, teamSave(db, saved, QStringLiteral("Mit")));
        pairedClub = pairedSaves(db, clubSave(db, 7, QStringLiteral("Mit")));
        deleteWith = deleteFromListing(db, clubData.teamListing(), 101, removals);
    }
    settle();
    // The lower of the saves and of the removals with no window before and
    // after: the machine's other work is not the windows'.
    const double saveWithout = std::min(saveWithoutBefore, medianSave(db, saved, QStringLiteral("Danach")));
    const double removeWithout = std::min(removeWithoutBefore, lowestRemoval(db, 1001 + 2 * removalRounds * removals));
    const Unflushed unflushedWithout = unflushedSaves(db, saved, QStringLiteral("Ohne"));
    const double workAlone = medianFixedWork(nullptr, saved);
    const double workAfterSave = medianFixedWork(&db, saved);
    const MemoryWalk walk(walkedLines);
    const double walkAlone = medianFixedWork(nullptr, saved, walk);
    const double walkAfterSave = medianFixedWork(&db, saved, walk);
    double walkAfterUnflushedSave = -1;
    {
        const FlushLeftOut unflushed(db);
        walkAfterUnflushedSave = medianFixedWork(&db, saved, walk);
    }
    if (saveWithout < 0 || saveWith < 0 || removeWithout < 0 || removeWith < 0 || importWithout.all < 0
        || importWith.all < 0) {
        std::fprintf(stderr, "team changes: a change failed (save %.1f/%.1f, removal %.1f/%.1f, import %.1f/%.1f): %s\n",
                     saveWithout, saveWith, removeWithout, removeWith, importWithout.all, importWith.all,
                     qPrintable(db.lastError()));
        return false;
    }
    const QString file = QStringLiteral("%1 teams, club-data and competition window open").arg(teams);
    judge(QStringLiteral("%1: a team saved (median of %2), processor time").arg(file).arg(saves),
                        saveWith, saveWithout, previous.saveWith, previous.saveWithout);
    if (personWith >= 0 && personWithout >= 0)
        judge(QStringLiteral("%1: a player saved (median of %2), processor time").arg(file).arg(saves), personWith,
              personWithout, previous.personWith, previous.personWithout);
    if (clubWith >= 0 && clubWithout >= 0)
        judge(QStringLiteral("%1: a club saved (median of %2), processor time").arg(file).arg(saves), clubWith,
              clubWithout, previous.clubWith, previous.clubWithout);
    if (mergeWith >= 0 && mergeWithout >= 0)
        judge(QStringLiteral("%1: a club merged into another, processor time").arg(file), mergeWith, mergeWithout,
              previous.mergeWith, previous.mergeWithout);
    judge(QStringLiteral("%1: each of %2 teams removed one by one, processor time").arg(file).arg(removals),
          removeWith / removals, removeWithout / removals, previous.removeWith / removals,
          previous.removeWithout / removals);
    const QString import = QStringLiteral("%1: a %2-team XML entry imported, processor time").arg(file).arg(importedTeams);
    bench::recordFree(import, importWith.all, "ms", 1);
    bench::recordFree(import + QStringLiteral(", with no window"), importWithout.all, "ms", 1);
    bench::recordFree(import + QStringLiteral(", the version before"), previous.importWith, "ms", 1);
    std::printf("%s: %.1f ms, with no window %.1f ms; the version before %.1f against %.1f\n", qPrintable(import),
                importWith.all, importWithout.all, previous.importWith, previous.importWithout);
    const QString deleted = QStringLiteral("%1: %2 teams deleted from the team listing at once, by the clock")
                                .arg(file)
                                .arg(removals);
    const bench::Verdict deleteVerdict = bench::recordUnder(deleted, deleteWith, deleteGoalMs, "ms", 1);
    bench::recordFree(deleted + QStringLiteral(", the version before"), previous.deleteWith, "ms", 1);
    std::printf("%s: %.1f ms; the version before %.1f ms (goal < %.0f ms)%s\n", qPrintable(deleted), deleteWith,
                previous.deleteWith, deleteGoalMs, deleteVerdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    const QString hold = QStringLiteral("%1: the import's commit, where the windows take its changes").arg(file);
    const bench::Verdict verdict = bench::recordUnder(hold, importWith.commitWall, holdGoalMs, "ms", 1);
    bench::recordFree(hold + QStringLiteral(", processor time"), importWith.commit, "ms", 1);
    bench::recordFree(hold + QStringLiteral(", with no window"), importWithout.commitWall, "ms", 1);
    bench::recordFree(hold + QStringLiteral(", the version before"), previous.commitHoldWith, "ms", 1);
    std::printf("%s: %.1f ms (processor %.1f ms), with no window %.1f ms; the version before %.1f ms "
                "(goal < %.0f ms)%s\n",
                qPrintable(hold), importWith.commitWall, importWith.commit, importWithout.commitWall,
                previous.commitHoldWith, holdGoalMs, verdict == bench::Verdict::Within ? "" : "  OVER GOAL");
    std::fflush(stdout);

    // What the windows' own work costs, and how fast the processor runs
    // right after a save waited for the disk (not judged).
    recordSaves(QStringLiteral("%1, the file's flush left out").arg(file), QStringLiteral("with no window"),
                {unflushedWith.team, unflushedWithout.team}, {unflushedWith.club, unflushedWithout.club});
    recordSaves(QStringLiteral("%1, in turns with saves the windows do not hear of").arg(file),
                QStringLiteral("not heard of"), {pairedTeam.told, pairedTeam.untold},
                {pairedClub.told, pairedClub.untold});
    const QString work = QStringLiteral("%1 teams: a fixed piece of arithmetic").arg(teams);
    bench::recordFree(work + QStringLiteral(", alone"), workAlone, "ms", 3);
    bench::recordFree(work + QStringLiteral(", right after a team's save with no window"), workAfterSave, "ms", 3);
    std::printf("%s: %.3f ms alone, %.3f ms right after a team's save with no window\n", qPrintable(work),
                workAlone, workAfterSave);
    const QString walked = QStringLiteral("%1 teams: a walk over %2 KB of memory").arg(teams).arg(walkedLines * 64 / 1024);
    bench::recordFree(walked + QStringLiteral(", alone"), walkAlone, "ms", 3);
    bench::recordFree(walked + QStringLiteral(", right after a team's save with no window"), walkAfterSave, "ms", 3);
    bench::recordFree(walked + QStringLiteral(", right after one with the file's flush left out"), walkAfterUnflushedSave,
                      "ms", 3);
    std::printf("%s: %.3f ms alone, %.3f ms right after a team's save with no window, %.3f ms right after one with "
                "the file's flush left out\n",
                qPrintable(walked), walkAlone, walkAfterSave, walkAfterUnflushedSave);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testsupport::installQuietLog();
    const QString folder = home.path();
    QStringList sizes = QCoreApplication::arguments().mid(1);
    if (sizes.isEmpty())
        sizes = QStringList{QStringLiteral("2000"), QStringLiteral("8000")};
    for (const QString& size : qAsConst(sizes)) {
        const int teams = size.toInt();
        if (teams <= 0 || !runSize(teams, folder, teams >= 8000 ? before8000 : before2000))
            return 1;
    }
    return 0;
}
