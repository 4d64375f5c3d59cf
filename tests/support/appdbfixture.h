#pragma once
// Shared helpers of the application-database tests: fresh database files in
// the test's own folder, raw statements on closed files, and a few records.

#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "logcapture.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace appdb {

// The shared log capture of the test support.
using LogCapture = ::LogCapture;

// A match of two team references, not bound to a competition.
inline TeskMatch makeMatch(int number, int team1, int team2)
{
    TeskMatch match(nullptr, number);
    match.m_team1 = team1;
    match.m_team2 = team2;
    return match;
}

inline QString freshPath(const QString& name)
{
    const QString path = QDir::current().filePath(name + QStringLiteral(".ldb"));
    QFile::remove(path);
    return path;
}

// Runs statements on a file without the program's database object, the way
// another program (or an older version) would have left it.
inline bool rawExec(const QString& path, const QString& sql)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    const bool ok = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

inline QStringList rawColumn(const QString& path, const QString& sql)
{
    QStringList out;
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return out;
}

inline QStringList columns(GemoDB& db, const char* table)
{
    GemoDBResult layout;
    db.tableLayout(table, &layout);
    return layout.columnNames;
}

inline int addClub(TeskDB& db, const QString& name, const QString& federation = QString(),
                   const QString& nation = QString())
{
    Club club;
    club.setName(name);
    club.federation = federation;
    club.nation = nation;
    return db.insertVerein(club);
}

inline int addAthlete(TeskDB& db, const QString& first, const QString& last, int clubId,
                      const QDate& birth = QDate(1990, 1, 1), const QString& nation = QStringLiteral("GER"))
{
    Athlete athlete;
    athlete.setFirstName(first);
    athlete.setLastName(last);
    athlete.clubId = clubId;
    athlete.attributes = Athlete::RoleAthlete;
    athlete.birthDate = birth;
    athlete.nation = nation;
    return db.insertAthlete(athlete);
}

inline TeskTeamData makeTeam(const QString& name, int discipline, const QList<int>& regulars,
                             const QList<int>& substitutes = {}, int ageClass = 6)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = discipline;
    team.regulars = regulars;
    team.substitutes = substitutes;
    team.ageClass = ageClass;
    return team;
}

// A competition row in a state, with the team in its first slot.
inline void addCompetitionWithTeam(TeskDB& db, int competitionId, int state, int teamId)
{
    db.exec(QStringLiteral("INSERT INTO TESK_COMPETITIONS VALUES( %1, \"Cup %1\", 2, %2, \"uuid-%1-xxxxxx\" );")
                .arg(competitionId)
                .arg(state));
    db.exec(QStringLiteral("INSERT INTO TESK_COMPETITION_OPTIONS VALUES( %1, 0, 0, 20, \"%2|\" );")
                .arg(competitionId)
                .arg(teamId));
}

// The statements that make an application database as an early version
// wrote it: its tables in their first shapes, without the columns and
// tables later versions added; the rows follow.
inline QString earlyApplicationFile()
{
    return QString::fromLatin1(GemoDB::Descriptor::tableDefinition())
        + QStringLiteral(
            "INSERT INTO Descriptor VALUES ( %1, '', '', '' ); "
            "CREATE TABLE vereine ( ID       INTEGER PRIMARY KEY,Name     VARCHAR(32),Verband  "
            "VARCHAR(32),Nummer   VARCHAR(16),Fachwart VARCHAR(32),PLZ      VARCHAR(10),Ort      VARCHAR(32),"
            "Str      VARCHAR(32),Tel      VARCHAR(32),Email    VARCHAR(64),Fax      VARCHAR(32) ) ; "
            "CREATE TABLE sportler ( Verein INTEGER,ID INTEGER PRIMARY KEY,Jahrgang INTEGER,"
            "Lizense VARCHAR(12),Vorname VARCHAR(32),Nachname  VARCHAR(32),m_w CHAR,"
            "PLZ VARCHAR(10),Ort VARCHAR(32),Str VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64) ) ; "
            "CREATE TABLE TeskTeams ( ID INTEGER PRIMARY KEY,s0 INTEGER,s1 INTEGER,s2 INTEGER,s3 INTEGER,"
            "s4 INTEGER,s5 INTEGER,s6 INTEGER,r1 INTEGER,r2 INTEGER,Name VARCHAR(32),Diszi INTEGER,ak INTEGER ) ; "
            "CREATE TABLE RankingPoints ( ID       INTEGER PRIMARY KEY,name     VARCHAR(128),points   VARCHAR(128) ) ; "
            "CREATE TABLE TESK_COMPETITIONS ( ID       INTEGER PRIMARY KEY,Name     VARCHAR(128),"
            "Type     INTEGER,state    INTEGER ) ; "
            "CREATE TABLE TESK_SKELETON ( competition   INTEGER,day           INTEGER,"
            "area          INTEGER,match         INTEGER ) ; "
            ).arg(TeskDB::applicationMagic);
}

} // namespace appdb
