// Stores 10,000 persons in a fresh person table, reads them back and runs a
// similarity search of every tenth person over all of them.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "db/athlete.h"
#include "db/gemodb.h"
#include "db/gemodblist.h"
#include "db/persontable.h"
#include "db/transactionguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const int personCount = 10000;

// The same i always gives the same person, which lets the searches below rebuild their probes. For
// i 125, the first name is firstNames[125 % 12 = 5] plus 125 / 120 = 1, giving "Otto1", and the
// last name is lastNames[(125 / 12) % 10 = 0], giving "Meier".
Athlete makePerson(int i)
{
    static const char* const firstNames[] = {"Anna", "Paul", "Lena", "Max", "Ida", "Otto",
                                             "Marie", "Jonas", "Lea", "Felix", "Sophie", "Tim"};
    static const char* const lastNames[] = {"Meier", "Schulz", "Kraus", "Berg", "Wagner",
                                            "Becker", "Hoffmann", "Koch", "Richter", "Klein"};
    Athlete a;
    a.setFirstName(QString::fromLatin1(firstNames[i % 12]) + QString::number(i / 120));
    a.setLastName(QString::fromLatin1(lastNames[(i / 12) % 10]));
    // Club ids run from 1 to 40, but only the person table is created.
    a.clubId = 1 + i % 40;
    a.birthDate = QDate(1960 + i % 50, 1 + i % 12, 1 + i % 28);
    a.gender = 1 + i % 2;
    a.setCity(QStringLiteral("Stadt %1").arg(i % 300));
    a.setStreet(QStringLiteral("Weg %1").arg(i));
    a.setEmail(QStringLiteral("p%1@example.org").arg(i));
    a.setNation(QStringLiteral("GER"));
    a.uciId = QString::number(10000000000LL + i);
    a.attributes = 1 + (i % 5 == 0 ? 2 : 0);
    return a;
}

// The figure is the time since the timer's last start or restart; it is recorded with no goal.
void report(const char* what, const QElapsedTimer& timer)
{
    const qint64 ms = timer.elapsed();
    std::printf("%-40s %8lld ms\n", what, static_cast<long long>(ms));
    bench::recordFree(QStringLiteral("persons: ") + QLatin1String(what), ms, "ms", 0);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();

    GemoDB db;
    if (!db.open(QDir(home.path()).absoluteFilePath(QStringLiteral("bench_persons.ldb")), false)
        || !createSportlerTable(&db)) {
        std::fprintf(stderr, "cannot set up the database: %s\n", qPrintable(db.lastError()));
        return 1;
    }

    // The timing covers all inserts together with the commit.
    QElapsedTimer timer;
    timer.start();
    {
        TransactionGuard guard(&db);
        for (int i = 0; i < personCount; ++i) {
            Athlete a = makePerson(i);
            if (a.insert(&db) < 1) {
                std::fprintf(stderr, "insert %d failed: %s\n", i, qPrintable(db.lastError()));
                return 1;
            }
        }
        if (!guard.commit()) {
            std::fprintf(stderr, "commit failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
    }
    report("store 10000 persons (one transaction)", timer);

    timer.restart();
    GemoDBList<Athlete> persons;
    // Persons are read back ordered by last name, and the run stops unless exactly 10,000 come
    // back.
    if (!getAthletes(&db, persons, nullptr, 0, SportlerByLastName) || persons.size() != personCount) {
        std::fprintf(stderr, "read back gave %d persons\n", persons.size());
        return 1;
    }
    report("read back 10000 persons", timer);

    timer.restart();
    int same = 0;
    int similar = 0;
    // Every tenth person becomes a probe: 1,000 probes against 10,000 persons make 10 million
    // isSame and 10 million isSimilar calls.
    for (int i = 0; i < personCount; i += 10) {
        Athlete probe = makePerson(i);
        // Cutting the first name to four characters turns "Otto1" into "Otto" and "Sophie3" into
        // "Soph". Together with the cleared birth date, this leaves the probe only partly equal to
        // its person.
        probe.setFirstName(probe.firstName.left(4)); // a part of the name
        probe.birthDate = QDate();
        for (const Athlete& p : persons) {
            if (p.isSame(probe))
                ++same;
            if (p.isSimilar(probe))
                ++similar;
        }
    }
    report("1000 similarity searches over 10000", timer);
    // These counts are only printed, never checked.
    std::printf("same: %d, similar: %d\n", same, similar);

    timer.restart();
    int found = 0;
    // Here the unchanged person is the probe, and the run requires each of the 1,000 probes to be
    // found.
    for (int i = 0; i < personCount; i += 10)
        if (persons.findId(makePerson(i), false) != 0)
            ++found;
    report("1000 duplicate searches (findId)", timer);
    // Any probe not found ends the run with exit code 1, after its time has already been reported.
    if (found != personCount / 10) {
        std::fprintf(stderr, "findId found %d of %d\n", found, personCount / 10);
        return 1;
    }
    return 0;
}
