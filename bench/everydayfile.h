#pragma once
// The rows of a director's file as the benches make them: clubs, persons
// with texts of everyday lengths in every column, and teams of two players
// each, every table filled by the engine in one statement. The everyday
// file holds 10,000 persons, 300 clubs and 2,000 teams.

#include "competition/teskdb.h"

#include <QString>

namespace bench {

struct EverydaySize
{
    int persons = 10000;
    int clubs = 300;
    int teams = 2000;
};

// Persons from first on, count of them, spread over the clubs.
inline bool fillEverydayPersons(TeskDB& db, int first, int count, int clubs)
{
    return db.exec(QStringLiteral("INSERT INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, "
                                  "PLZ, Ort, Str, Tel, Email, Nation, Language, POC, EmergencyPhone, Attributes, "
                                  "Fax) WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < %2) "
                                  "SELECT 1 + i % %3, i, 1960 + i % 50, 'L' || i, 'Vorname ' || i, "
                                  "'Nachname ' || (i / 7), 1 + i % 2, 10000 + i % 9000, 'Stadt ' || (i % 300), "
                                  "'Weg ' || i, '0123 ' || i, 'p' || i || '@example.org', 'GER', 'de', '', '', "
                                  "'A', '' FROM n;")
                       .arg(first)
                       .arg(first + count - 1)
                       .arg(clubs));
}

// Clubs, persons and teams (team i: the persons 2 i and 2 i + 1) in one
// transaction.
inline bool fillEveryday(TeskDB& db, const EverydaySize& size)
{
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < %1) ");
    return db.exec(QStringLiteral("BEGIN;"))
        && db.exec(QStringLiteral("INSERT INTO vereine (ID, Name, Verband, Nummer, Fachwart, PLZ, Ort, Str, Tel, "
                                  "Email, Fax, Nation) ")
                   + series.arg(size.clubs)
                   + QStringLiteral("SELECT i, 'RV Verein ' || i, 'Verband', i, 'Fachwart ' || i, 10000 + i, "
                                    "'Stadt ' || i, 'Weg ' || i, '0123 ' || i, 'v' || i || '@example.org', "
                                    "'', 'GER' FROM n;"))
        && fillEverydayPersons(db, 1, size.persons, size.clubs)
        && db.exec(QStringLiteral("INSERT INTO TeskTeams (ID, s0, s1, s2, s3, s4, s5, s6, r1, r2, Name, Diszi, "
                                  "ak, class, r3, r4) ")
                   + series.arg(size.teams)
                   + QStringLiteral("SELECT i, 2 * i, 2 * i + 1, 0, 0, 0, 0, 0, 0, 0, 'Team ' || i, 1, 0, '', "
                                    "0, 0 FROM n;"))
        && db.exec(QStringLiteral("COMMIT;"));
}

} // namespace bench
