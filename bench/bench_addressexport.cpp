// The address export of 10,000 persons in 500 clubs, each club with a named
// contact person, as CSV text and as an XLSX workbook.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "address/ui/csvaddressexport.h"
#include "competition/teskdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int clubCount = 500;
const int personCount = 10000;
const int rounds = 3;
const double goalMs = 1000;

// Each field is derived from i alone. i % 120 picks the pair of first and last name and i / 120
// the suffix, so no two persons share a full name: i = 125 gives Otto1 Meier (first name index 125
// % 12 = 5, suffix 125 / 120 = 1, last name index 10 % 10 = 0).
Athlete makePerson(int i, int clubId)
{
    static const char* const firstNames[] = {"Anna", "Paul", "Lena", "Max", "Ida", "Otto",
                                             "Marie", "Jonas", "Lea", "Felix", "Sophie", "Tim"};
    static const char* const lastNames[] = {"Meier", "Schulz", "Kraus", "Berg", "Wagner",
                                            "Becker", "Hoffmann", "Koch", "Richter", "Klein"};
    Athlete a;
    a.setFirstName(QString::fromLatin1(firstNames[i % 12]) + QString::number(i / 120));
    a.setLastName(QString::fromLatin1(lastNames[(i / 12) % 10]));
    a.clubId = clubId;
    // Days run only up to 28, so every month, February included, gives a valid date.
    a.birthDate = QDate(1960 + i % 50, 1 + i % 12, 1 + i % 28);
    a.gender = 1 + i % 2;
    a.setPostcode(QString::number(10000 + i % 9000));
    a.setCity(QStringLiteral("Stadt %1").arg(i % 300));
    a.setStreet(QStringLiteral("Weg %1").arg(i));
    a.setPhone(QStringLiteral("+49 30 %1").arg(i));
    a.setEmail(QStringLiteral("p%1@example.org").arg(i));
    a.setNation(QStringLiteral("GER"));
    a.setLanguage(QStringLiteral("de"));
    a.setEmergencyContact(QStringLiteral("Notfall %1").arg(i));
    a.setEmergencyPhone(QStringLiteral("0171 %1").arg(i));
    // The base needs a 64-bit literal because it lies beyond the int range; i = 7 gives
    // 10000000007.
    a.uciId = QString::number(10000000000LL + i);
    // The value 1 is always set, 2 is added for every fifth person and 4 for every seventh, so i =
    // 35 gets 7.
    a.attributes = 1 + (i % 5 == 0 ? 2 : 0) + (i % 7 == 0 ? 4 : 0);
    return a;
}

// All clubs are inserted first, then all persons, inside one transaction. The commit is reached
// only when every insert gave an id of at least 1; an early return skips it. personIds keeps the
// insertion order.
bool fill(TeskDB& db, QList<int>& personIds)
{
    TransactionGuard guard(&db);
    QList<int> clubIds;
    for (int c = 0; c < clubCount; ++c) {
        Club club;
        club.setName(QStringLiteral("RV Verein %1").arg(c));
        club.contact.setFirstName(QStringLiteral("Karl"));
        club.contact.setLastName(QStringLiteral("Kontakt%1").arg(c));
        club.contact.setCity(QStringLiteral("Stadt %1").arg(c));
        club.contact.setEmail(QStringLiteral("verein%1@example.org").arg(c));
        const int id = db.insertVerein(club);
        if (id < 1)
            return false;
        clubIds << id;
    }
    for (int i = 0; i < personCount; ++i) {
        // i % clubCount hands the persons out round-robin, 20 to each of the 500 clubs.
        Athlete person = makePerson(i, clubIds.at(i % clubCount));
        const int id = db.insertAthlete(person);
        if (id < 1)
            return false;
        personIds << id;
    }
    return guard.commit();
}


void report(const char* format, double ms)
{
    bench::report(QStringLiteral("addresses: export of 10,000 persons in 500 clubs as %1").arg(QLatin1String(format)),
                  ms, goalMs);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QDir dir(testsupport::homePath());

    TeskDB db;
    QList<int> personIds;
    // A failure in either opening or filling ends the program with 1 and the database's last
    // error.
    if (!db.open(dir.absoluteFilePath(QStringLiteral("bench_addressexport.ldb")), false)
        || !fill(db, personIds)) {
        std::fprintf(stderr, "addresses: cannot set up the database: %s\n", qPrintable(db.lastError()));
        return 1;
    }

    bool ok = true;
    // A run counts only when the writer succeeds, reports all 10,000 persons and confirms its last
    // row. Only the file name differs between the CSV run and the XLSX run.
    const auto exportTo = [&](const QString& name) {
        CsvAddressExport exporter(&db);
        return exporter.writeAddresses(dir.filePath(name), personIds)
            && exporter.exportedCount() == personCount && exporter.lastRowWritten();
    };
    // Both formats pass the same ok flag, and that flag alone decides the exit code.
    report("CSV", bench::bestOf(rounds, [&] { return exportTo(QStringLiteral("bench_addresses.csv")); }, &ok));
    report("XLSX", bench::bestOf(rounds, [&] { return exportTo(QStringLiteral("bench_addresses.xlsx")); }, &ok));
    if (!ok)
        std::fprintf(stderr, "addresses: an export failed\n");
    return ok ? 0 : 1;
}
