#include "online/cycleballeu.h"

#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/club.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

const QString cycleballDomain = QStringLiteral("cycleball.eu");
const QString CycleballEU::displayName = QStringLiteral("Cycleball.eu");

CycleballEU::CycleballEU(QWidget* parent)
    : QObject(nullptr)
    , m_parentWidget(parent)
{
}

CycleballEU::~CycleballEU() = default;

bool CycleballEU::paramsComplete(const TeskCompetition::ServiceParams& params, QWidget* parent,
                                 bool silent)
{
    if (!params.subdomain.isEmpty() && !params.oid.isEmpty() && !params.saison.isEmpty())
        return true;
    if (!silent) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Cycleball export"),
                        tr("Die Cycleball <b>Parameter</b> sind <b>nicht vollständig</b>!<p>"
                           "Bitte geben Sie alle Parameter an."),
                        QMessageBox::Ok, parent);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    }
    return false;
}

QString CycleballEU::leagueUrl(const TeskCompetition::ServiceParams& params)
{
    if (!paramsComplete(params, nullptr, true))
        return QString();
    return QStringLiteral("%1://%2.%3/leagues/%4")
        .arg(QStringLiteral("https"), params.subdomain, cycleballDomain, params.oid);
}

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
    if (!db->getVerein(club, clubs.first()))
        return false;
    out = club.name;
    return true;
}

} // namespace

bool CycleballEU::checkTeamNames(const TeskCompetition& competition, QString& message,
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
        message = tr("Einige <b>Teamnamen</b> entsprechen nicht der <b>Namenskonvention von %1"
                     "</b>!<br>Der Teamname muß entweder <b>nummeriert</b> werden oder <b>exakt "
                     "dem Vereinsnamen</b> entsprechen.")
                      .arg(displayName);
    }
    return ok;
}
