#include "competition/teamnamecheck.h"

#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/club.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The name of the one club all players of the team belong to; empty when
// they come from several clubs, from none, or the club cannot be read.
bool singleClubName(TeskDB* db, TeskTeamData& team, QString& out)
{
    out.clear();
    if (!db)
        return false;
    TeamBase view(db, &team);
    const QList<int> clubs = view.clubIds(TeamBase::AllPlayers);
    if (clubs.size() != 1)
        return false;
    Club club;
    if (!db->getVerein(club, clubs.first(), PictureColumn::Skipped))
        return false;
    out = club.name;
    return true;
}

} // namespace

QString TeamNameCheck::serviceName()
{
    return QStringLiteral("Cycleball.eu");
}

QString TeamNameCheck::serviceDomain()
{
    return QStringLiteral("cycleball.eu");
}

bool TeamNameCheck::paramsComplete(const TeskCompetition::ServiceParams& params)
{
    return !params.subdomain.isEmpty() && !params.oid.isEmpty() && !params.saison.isEmpty();
}

bool TeamNameCheck::checkTeamNames(const TeskCompetition& competition, QString& message,
                                   QString& details)
{
    message.clear();
    details.clear();
    bool ok = true;
    // The shown names are cached inside the competition; a copy keeps the
    // caller's object untouched.
    TeskCompetition copy(competition);
    GemoDBList<TeskTeamData> teams = copy.teamList(false, false);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression number(QStringLiteral("^(?:\\d+|[IVX]{1,})$"));
    for (int i = 0; i < teams.size(); ++i) {
        TeskTeamData& team = teams[i];
        const int slot = i + 1;
        QStringList words = team.name.split(blanks, Qt::SkipEmptyParts);
        bool numbered = false;
        if (copy.isOutOfCompetition(-slot, true)) {
            // The mark behind a team out of competition is no part of its name.
            if (words.size() >= 2 && words.last().startsWith(QLatin1Char('('))
                && words.last().endsWith(QLatin1Char(')')))
                words.removeLast();
        }
        if (words.size() > 1 && number.match(words.last()).hasMatch())
            numbered = true;
        if (numbered)
            continue;
        const QString name = words.join(QLatin1Char(' '));
        QString club;
        const bool oneClub = singleClubName(copy.db, team, club);
        if (oneClub && club == name)
            continue;
        details += name + QStringLiteral(":\n");
        details += QStringLiteral("  -> ") + name + QStringLiteral(" 1\n");
        if (oneClub)
            details += QStringLiteral("  -> ") + club + QLatin1Char('\n');
        ok = false;
    }
    if (!ok) {
        // The translations know this text under the online client's name.
        message = QCoreApplication::translate(
                      "CycleballEU",
                      "Einige <b>Teamnamen</b> entsprechen nicht der <b>Namenskonvention von %1"
                      "</b>!<br>Der Teamname muß entweder <b>nummeriert</b> werden oder <b>exakt "
                      "dem Vereinsnamen</b> entsprechen.")
                      .arg(serviceName());
    }
    return ok;
}
