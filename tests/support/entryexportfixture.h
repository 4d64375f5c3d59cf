#pragma once
// The entry export's database: clubs each with a stored logo and one
// player, teams of two players that take every club into the entry, and
// the own club with its contact. Header only: it needs the competition
// layer, which the test support itself does not link.

#include "testmain.h"

#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/transactionguard.h"
#include "entries/teskmeldeexport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace entryexport {

struct Fixture
{
    std::unique_ptr<TeskDB> db;
    GemoDBList<TeskTeamData> teams;
    Club own;
};

// A database of clubs clubs named "RV Ort <index>"; storedLogo gives each
// club's logo column as stored (asked one club at a time, so that large
// logos are not all held at once). An empty fixture (no db) where a step
// failed.
inline Fixture makeFixture(const QString& name, int clubs, const std::function<QString(int club)>& storedLogo)
{
    Fixture f;
    const QString path = QDir(testsupport::homePath()).filePath(name + QStringLiteral(".ldb"));
    QFile::remove(path);
    f.db = std::make_unique<TeskDB>();
    if (!f.db->open(path, false))
        return Fixture();
    TransactionGuard guard(f.db.get());
    QList<int> players;
    for (int i = 0; i < clubs; ++i) {
        int clubId = 0;
        if (!f.db->exec(QStringLiteral("INSERT INTO vereine (Name, Nation, Logo) VALUES (?, 'GER', ?);"),
                        {QStringLiteral("RV Ort %1").arg(i), storedLogo(i)}, &clubId))
            return Fixture();
        Athlete player;
        player.setFirstName(QStringLiteral("Spieler"));
        player.setLastName(QStringLiteral("Nummer %1").arg(i));
        player.clubId = clubId;
        player.attributes = Athlete::RoleAthlete;
        player.setNation(QStringLiteral("GER"));
        players << f.db->insertAthlete(player);
    }
    for (int i = 0; i < players.size(); i += 2) {
        TeskTeamData team;
        team.setName(QStringLiteral("Team %1").arg(i / 2));
        team.discipline = 1;
        team.ageClass = 6;
        team.regulars = players.mid(i, 2);
        team.id = f.db->insertTeam(team);
        f.teams.QList<TeskTeamData>::append(team);
    }
    if (!guard.commit() || !f.db->getVerein(f.own, 1, PictureColumn::Skipped))
        return Fixture();
    f.own.contact.setFirstName(QStringLiteral("Otto"));
    f.own.contact.setLastName(QStringLiteral("Obmann"));
    f.own.contact.email = QStringLiteral("otto@example.org");
    return f;
}

inline Competition tournament()
{
    Competition event;
    event.name = QStringLiteral("Hallencup");
    event.date = QDate(2026, 5, 9);
    return event;
}

// Exports the fixture's teams as the tournament's entry to file, without
// asking for it.
inline bool exportTo(const Fixture& f, const QString& file)
{
    TeskMeldeExport exporter(f.db.get(), [file](const QString&, const QString&) { return file; });
    return exporter.exportTournament(f.teams, f.own, tournament());
}

} // namespace entryexport
