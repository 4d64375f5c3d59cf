// The person listing filled with 10,000 persons in 500 clubs: the whole
// listing built, and the rows of one club after choosing it.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "address/ui/sportlerlisting.h"
#include "competition/teskdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// 10,000 persons over 500 clubs gives exactly 20 persons per club, which the one-club check below
// expects.
const int clubCount = 500;
const int personCount = 10000;
const int rounds = 3;
const double goalMs = 1000;

// All clubs and persons go in one transaction, and the first insert that gives an id below 1 ends
// it with false. firstClub receives the id of the first club inserted.
bool fill(TeskDB& db, int* firstClub)
{
    TransactionGuard guard(&db);
    QList<int> clubIds;
    for (int c = 0; c < clubCount; ++c) {
        Club club;
        club.setName(QStringLiteral("RV Verein %1").arg(c));
        club.nation = QStringLiteral("GER");
        const int id = db.insertVerein(club);
        if (id < 1)
            return false;
        clubIds << id;
    }
    *firstClub = clubIds.first();
    for (int i = 0; i < personCount; ++i) {
        Athlete a;
        a.setFirstName(QStringLiteral("Vorname%1").arg(i));
        // Last names repeat every 997 persons, so many persons share one.
        a.setLastName(QStringLiteral("Nachname%1").arg(i % 997));
        // Clubs are assigned round-robin, so each club gets every 500th person.
        a.clubId = clubIds.at(i % clubCount);
        // Days stay within 1 to 28, so every month gives a valid date.
        a.birthDate = QDate(1960 + i % 50, 1 + i % 12, 1 + i % 28);
        a.gender = 1 + i % 2;
        a.nation = QStringLiteral("GER");
        a.uciId = QString::number(10000000000LL + i);
        // Bit 1 is always set, bit 2 every fifth person and bit 4 every seventh; i 35 gives 1 + 2
        // + 4 = 7.
        a.attributes = 1 + (i % 5 == 0 ? 2 : 0) + (i % 7 == 0 ? 4 : 0);
        if (db.insertAthlete(a) < 1)
            return false;
    }
    return guard.commit();
}


void report(const char* what, double ms)
{
    bench::report(
        QStringLiteral("addresses: person listing of 10,000 persons in 500 clubs, %1").arg(QLatin1String(what)), ms,
        goalMs);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QDir dir(testsupport::homePath());

    TeskDB db;
    int firstClub = 0;
    // A failed open or fill both report the database's last error.
    if (!db.open(dir.absoluteFilePath(QStringLiteral("bench_personlisting.ldb")), false)
        || !fill(db, &firstClub)) {
        std::fprintf(stderr, "addresses: cannot set up the database: %s\n", qPrintable(db.lastError()));
        return 1;
    }

    bool ok = true;
    // Each round builds a new listing, so building it is what is timed, and the round counts as
    // failed unless all 10,000 rows appear.
    report("all persons", bench::bestOf(rounds, [&] {
               SportlerListing listing(nullptr, &db);
               return listing.treeWidget()->topLevelItemCount() == personCount;
           }, &ok));
    // This listing is built once, outside the timed rounds, so only choosing a club is measured.
    SportlerListing listing(nullptr, &db);
    report("one club chosen", bench::bestOf(rounds, [&] {
               // Choosing the first club must leave 10,000 / 500 = 20 rows. Calling
               // setSingleVerein(0) afterwards is part of each timed round.
               listing.setSingleVerein(firstClub);
               const bool one = listing.treeWidget()->topLevelItemCount() == personCount / clubCount;
               listing.setSingleVerein(0);
               return one;
           }, &ok));
    if (!ok)
        std::fprintf(stderr, "addresses: the listing is incomplete\n");
    // A failed check still reports its times but makes the exit code 1.
    return ok ? 0 : 1;
}
