// The import of an XML entry and of a CSV entry list, each with 1,000
// five-player teams of 5,000 persons in 200 clubs, into a new database: the
// importer reads the file and the engine merges it in one transaction, as
// the import flow does without editors.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskdb.h"
#include "db/transactionguard.h"
#include "entries/teskcsvimport.h"
#include "entries/teskimportengine.h"
#include "entries/teskxmlimport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Teams take their club by team % 200, so each of the 200 clubs gets five teams and 25 persons.
const int clubCount = 200;
const int teamCount = 1000;
const int playersPerTeam = 5;
// Each import runs this many times, and only the fastest run is reported.
const int rounds = 3;
const double goalMs = 2000;

struct Player
{
    QString first;
    QString last;
    QString birth; // yyyy-MM-dd
    bool male;
    QString uciId;
};

// Builds the person with index i from that index alone, so the XML and the CSV hold the same
// persons. For example, i = 13 gives "Paul1", "Spieler13", born "1988-02-14", female, with UCI-ID
// 10000000013. Last names and UCI-IDs differ for every index.
Player player(int i)
{
    static const char* const firstNames[] = { "Anna", "Paul", "Lena", "Max", "Ida", "Otto",
                                              "Marie", "Jonas", "Lea", "Felix", "Sophie", "Tim" };
    Player p;
    p.first = QString::fromLatin1(firstNames[i % 12]) + QString::number(i / 12);
    p.last = QStringLiteral("Spieler%1").arg(i);
    p.birth = QStringLiteral("%1-%2-%3")
                  .arg(1975 + i % 25)
                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    p.male = i % 2 == 0;
    // The 64-bit literal keeps the eleven-digit ID from overflowing an int.
    p.uciId = QString::number(10000000000LL + i);
    return p;
}

QString clubName(int team)
{
    // For example, team 205 gets "RV Verein 5".
    return QStringLiteral("RV Verein %1").arg(team % clubCount);
}

QString xmlEntry()
{
    QString text;
    // About 4 M characters are reserved up front, so the text is not copied again and again as it
    // grows.
    text.reserve(4 * 1024 * 1024);
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cycleball_notification>\n"
                           " <version>1</version>\n"
                           " <competition><name>Bench-Turnier</name><date>2025-05-17</date>"
                           "<location>Adorf</location></competition>\n");
    for (int t = 0; t < teamCount; ++t) {
        text += QStringLiteral(" <team>\n  <name>Team %1</name>\n  <discipline>cycleball team5 elite</discipline>\n")
                    .arg(t);
        for (int s = 0; s < playersPerTeam; ++s) {
            // Person indices t * 5 + s run from 0 to 4,999 without gaps, so each person appears
            // exactly once.
            const Player p = player(t * playersPerTeam + s);
            text += QStringLiteral("  <athlete><firstname>%1</firstname><familyname>%2</familyname>"
                                   "<birthday>%3</birthday><gender>%4</gender><nation>GER</nation>"
                                   "<UCI-ID>%5</UCI-ID><attributes>A</attributes><club>%6</club></athlete>\n")
                        .arg(p.first, p.last, p.birth, p.male ? QStringLiteral("male") : QStringLiteral("female"),
                             p.uciId, clubName(t));
        }
        text += QStringLiteral(" </team>\n");
    }
    // The club list names all 200 clubs that the athletes refer to.
    text += QStringLiteral(" <clubs>\n");
    for (int c = 0; c < clubCount; ++c)
        text += QStringLiteral("  <club><name>RV Verein %1</name><nation>GER</nation><federation>BDR</federation>"
                               "</club>\n")
                    .arg(c);
    text += QStringLiteral(" </clubs>\n</cycleball_notification>\n");
    return text;
}

// The layout with a "Kanton" column, one person a line with club and team.
QString csvList()
{
    QString text;
    text.reserve(2 * 1024 * 1024);
    text += QStringLiteral("UCI-ID;Name;Vorname;Lizenz;Strasse;PLZ;Ort;Verband;Telefon;Mobil;Email;Geschlecht;"
                           "Nation;Sprache;Kanton;Verein;Team;Sportart;Spielklasse;Bemerkung;Geburtsdatum;"
                           "Notfallkontakt;Notfalltelefon\n");
    for (int t = 0; t < teamCount; ++t) {
        for (int s = 0; s < playersPerTeam; ++s) {
            const int i = t * playersPerTeam + s;
            const Player p = player(i);
            // The birth date is split here so it can be rewritten as dd.MM.yyyy below, e.g.
            // "1988-02-14" becomes "14.02.1988".
            const QStringList date = p.birth.split(QLatin1Char('-'));
            // Each arg() fills the lowest placeholder left. %4 (the index) appears four times: in
            // the street, phone, email and licence-free fields. Twenty-three fields match the 23
            // header columns.
            text += QStringLiteral("%1;%2;%3;;Weg %4;%5;Stadt %6;BDR;030 %4;;p%4@example.org;%7;GER;de;ZH;%8;"
                                   "Team %9;5er Radball;Elite;;%10;;\n")
                        .arg(p.uciId, p.last, p.first)
                        .arg(i)
                        .arg(10000 + i % 9000)
                        .arg(i % 300)
                        .arg(p.male ? QStringLiteral("m") : QStringLiteral("w"), clubName(t))
                        .arg(t)
                        .arg(date.at(2) + QLatin1Char('.') + date.at(1) + QLatin1Char('.') + date.at(0));
        }
    }
    return text;
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    // Fails when the file cannot be opened or fewer bytes were written than the UTF-8 text holds.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One import into a new database; the time of the import alone, or a
// negative value when it failed or stored less than the file holds.
double importOnce(const QString& databasePath, const std::function<std::unique_ptr<TeskImport>()>& makeImporter,
                  bool csv)
{
    // The database file is removed first, so every round imports into an empty database.
    QFile::remove(databasePath);
    TeskDB db;
    if (!db.open(databasePath, false))
        return -1;
    QElapsedTimer timer;
    // The clock starts before the importer is made, so building the importer counts toward the
    // import time.
    timer.start();
    std::unique_ptr<TeskImport> importer = makeImporter();
    TeskImportEngine engine;
    // Faulty athletes are skipped only for the CSV list.
    engine.m_skipFaultyAthletes = csv;
    TransactionGuard transaction(&db);
    // The && chain stops at the first failing step: master data and the commit run only after the
    // entry was imported.
    const bool ok = engine.ImportMeldung(importer.get(), &db, true)
        && engine.importMasterData(&db, importer->masterDataFlags()) && transaction.commit();
    // The time is taken before the stored records are counted, so the check below is not timed.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!ok) {
        std::fprintf(stderr, "entries: the import failed: %s\n", qPrintable(engine.m_message));
        return -1;
    }
    GemoDBList<TeskTeamData> teams;
    GemoDBList<Athlete> persons;
    db.getTeams(teams, nullptr);
    db.getPersons(persons, nullptr, 0);
    // Fewer or more records than the 1,000 teams and 5,000 persons in the file make the round
    // count as failed.
    if (teams.size() != teamCount || persons.size() != teamCount * playersPerTeam) {
        std::fprintf(stderr, "entries: %d teams and %d persons stored\n", int(teams.size()), int(persons.size()));
        return -1;
    }
    return ms;
}

double bestImport(const QString& databasePath, const std::function<std::unique_ptr<TeskImport>()>& makeImporter,
                  bool csv, bool* ok)
{
    // If every round fails, 1e12 is reported as the time, and *ok is already false.
    double best = 1e12;
    for (int i = 0; i < rounds; ++i) {
        const double ms = importOnce(databasePath, makeImporter, csv);
        // A failed round clears *ok but does not stop the remaining rounds.
        if (ms < 0)
            *ok = false;
        else
            best = std::min(best, ms);
    }
    return best;
}

void report(const char* what, double ms)
{
    bench::report(QStringLiteral("entries: import of %1 with 1,000 teams and 5,000 persons into a new database")
                      .arg(QLatin1String(what)),
                  ms, goalMs);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QDir dir(testsupport::homePath());

    const QString xmlPath = dir.filePath(QStringLiteral("bench_entry.xml"));
    const QString csvPath = dir.filePath(QStringLiteral("bench_entries.csv"));
    // Both files are written before any import. If either write fails, the bench ends with 1 and
    // measures nothing.
    if (!writeFile(xmlPath, xmlEntry()) || !writeFile(csvPath, csvList())) {
        std::fprintf(stderr, "entries: cannot write the entry files\n");
        return 1;
    }
    const QString databasePath = dir.filePath(QStringLiteral("bench_entryimport.ldb"));

    bool ok = true;
    // Each round gets a fresh importer from the lambda, reading the file written above.
    report("an XML entry", bestImport(databasePath, [&] { return std::make_unique<TeskXmlImport>(xmlPath); },
                                      false, &ok));
    report("a CSV list", bestImport(databasePath,
                                    [&] {
                                        return std::make_unique<TeskCsvImport>(
                                            csvPath, [](const QStringList& header, TeskCsvImportOptions& options) {
                                                options.columnMap = TeskCsvImport::proposedColumns(header);
                                                return !options.columnMap.isEmpty();
                                            });
                                    },
                                    true, &ok));
    if (!ok)
        std::fprintf(stderr, "entries: an import failed\n");
    // The exit code is 1 if any round of either import failed, even if both times were reported.
    return ok ? 0 : 1;
}
