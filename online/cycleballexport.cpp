// The upload of whole competitions: checks them, asks the service which of
// them it holds already, writes their files into the folder the user
// chooses and adds the clubs and venues the service does not know yet.
//
// Every file goes through CycleballUploadFolder, which keeps names built
// from competition data inside the chosen folder and reports each file it
// could not write; only competitions written completely are counted.

#include "online/cycleballexport.h"

#include "online/cycleballeu.h"

#include "competition/teskdb.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "db/userdatafolder.h"
#include "db/userprompt.h"
#include "online/cycleballuploadfiles.h"
#include "online/cycleballuploadfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const char* const baseFolderKey = "CycleballBasedir";

// Competition type with a preliminary and a final round.
constexpr int preliminaryAndFinalType = 3;
// Ranking-point system that grants bonus match points.
constexpr int bonusPointsType = 1;

// The service's leagues holding that short name, or null.
const CycleballEU::League* leagueWithKey(const QList<CycleballEU::League>& leagues,
                                         const QString& key)
{
    for (const CycleballEU::League& league : leagues) {
        if (league.shortName == key)
            return &league;
    }
    return nullptr;
}

} // namespace

CycleballExport::CycleballExport(CycleballEU& client)
    : m_client(client)
{
}

bool CycleballExport::exportCompetitions(TeskDB* db, const QList<int>& ids)
{
    UserPrompt* prompt = UserPrompt::current();
    if (ids.isEmpty()) {
        prompt->inform(UserPrompt::Information, QString(),
                       CycleballEU::tr("Kein Wetbewerb angegeben"));
        return false;
    }
    if (!CycleballUploadFiles::checkCompetitions(db, ids))
        return false;
    if (!setFederationOfFirst(db, ids))
        return false;

    // The window that owns the client may be closed while the service is
    // read; then the export ends without touching the client again.
    const QPointer<CycleballEU> self(&m_client);
    m_client.getLeagues();
    if (!self)
        return false;
    if (!goOnAfterLeagueRead())
        return false;

    const QString chosen = chooseFolder();
    if (chosen.isEmpty())
        return false;
    CycleballUploadFolder folder(chosen);
    Collected collected;
    for (int id : ids)
        writeCompetition(db, id, folder, collected);

    if (folder.written() == 0) {
        prompt->inform(UserPrompt::Information, QString(),
                       CycleballEU::tr("Keine Daten erstellt."));
        return false;
    }

    mergeClubsAndVenues(db, collected.clubIds, collected.venues, collected.existing,
                        collected.created);
    if (!self)
        return false;
    if (m_client.wasCancelled()) {
        // Without the service's clubs the shared files would list every
        // club as new: they are not written, and nothing is offered for
        // upload.
        prompt->inform(UserPrompt::Information, QString(),
                       QStringLiteral("<b>")
                           + CycleballEU::tr("Die Vereine wurden nicht von %1 gelesen. Die Dateien der "
                                             "Wettbewerbe liegen in %2; die Dateien der Vereine und "
                                             "Spielstätten wurden nicht erstellt, und es wird nichts "
                                             "hochgeladen.")
                                 .arg(CycleballEU::displayName,
                                      QDir::toNativeSeparators(chosen).toHtmlEscaped())
                           + QStringLiteral("</b><p>") + m_client.errorText().toHtmlEscaped(),
                       Qt::RichText);
        return true;
    }
    folder.writeClubsAndVenues(m_client.clubs(), m_client.gyms());
    offerUpload(folder.written());
    return true;
}

bool CycleballExport::setFederationOfFirst(TeskDB* db, const QList<int>& ids)
{
    // The federation comes from the first competition that loads; the
    // consistency check made sure they all share it.
    TeskCompetition first;
    bool loaded = false;
    for (int id : ids) {
        if (TeskCompetition::load(db, first, id)) {
            loaded = true;
            break;
        }
    }
    UserPrompt* prompt = UserPrompt::current();
    if (!loaded) {
        prompt->inform(UserPrompt::Information, QString(),
                       CycleballEU::tr("Keine Daten erstellt."));
        return false;
    }
    if (!m_client.setFederation(first.serviceParams.subdomain)) {
        prompt->inform(UserPrompt::Critical, QString(), m_client.errorText().toHtmlEscaped(),
                       Qt::RichText);
        return false;
    }
    return true;
}

bool CycleballExport::goOnAfterLeagueRead()
{
    if (m_client.wasCancelled()) {
        // The user's Cancel (or a close request): nothing failed to ask
        // about.
        UserPrompt::current()->inform(
            UserPrompt::Information, QString(),
            QStringLiteral("<b>")
                + CycleballEU::tr("Die Ligen wurden nicht von %1 gelesen; es wurden keine Dateien "
                                  "erstellt.")
                      .arg(CycleballEU::displayName)
                + QStringLiteral("</b><p>") + m_client.errorText().toHtmlEscaped(),
            Qt::RichText);
        return false;
    }
    if (!m_client.leagues().isEmpty() || m_client.errorText().isEmpty())
        return true;
    return UserPrompt::current()->askYesNo(
        QString(),
        CycleballEU::tr("Fehler bei der Kommunikation mit %1<br>%2<p>Bitte prüfen Sie die "
                        "angegebene domän.<p>Wollen Sie trotzdem die Daten erstellen?")
            .arg(m_client.baseUrl().toDisplayString().toHtmlEscaped(),
                 m_client.errorText().toHtmlEscaped()),
        UserPrompt::Answer::Yes, Qt::RichText);
}

QString CycleballExport::chooseFolder()
{
    // The dialog opens beside the folder chosen last, with that one
    // preselected; the default opens inside the user data folder.
    bool stored = false;
    QString base = GemoProps::instance()->get(baseFolderKey, "", &stored);
    if (!stored || base.isEmpty())
        base = userDataFolder();
    QString startFolder = base;
    QString preselect;
    if (!base.endsWith(QLatin1Char('/'))) {
        const QFileInfo info(base);
        startFolder = info.absolutePath();
        preselect = info.fileName();
    }
    CycleballEU::Frontend* frontend = CycleballEU::frontend();
    const QString chosen =
        frontend ? frontend->chooseUploadFolder(startFolder, preselect) : QString();
    if (!chosen.isEmpty())
        GemoProps::instance()->set(baseFolderKey, chosen);
    return chosen;
}

bool CycleballExport::acceptsLimits(TeskCompetition& competition)
{
    UserPrompt* prompt = UserPrompt::current();
    const QString name = competition.name.toHtmlEscaped();
    if (competition.type == preliminaryAndFinalType
        && !prompt->askYesNo(
            QString(),
            CycleballEU::tr("Der Wettbewerb <b>%1</b> besteht aus Vor- und Finalrunde.<p>Die "
                            "Darstellung auf Cycleball unterliegt folgenden "
                            "Einschränkungen:<ul><li>Die Finalrunde kann nicht dargestellt "
                            "werden!</li><li>Die Tabelle der Vorrunde ist nicht getrennt nach "
                            "Gruppen!</li></ul>Wollen Sie den Wettbewerb trotzdem hochladen?")
                .arg(name),
            UserPrompt::Answer::No, Qt::RichText))
        return false;

    const TeskRankingPoints* points = competition.rankingPoints();
    return !(points->isValid() && points->type() == bonusPointsType
             && !prompt->askYesNo(
                 QString(),
                 CycleballEU::tr("Der Wettbewerb <b>%1</b> verwendet ein Bonuspunktsystem.<p>Die "
                                 "Darstellung auf Cycleball unterliegt folgenden "
                                 "Einschränkungen:<ul><li>Die Tabelle wird <b>ohne Bonuspunkte</b> "
                                 "dargestellt!</li></ul>Wollen Sie den Wettbewerb trotzdem "
                                 "hochladen?")
                     .arg(name),
                 UserPrompt::Answer::No, Qt::RichText));
}

bool CycleballExport::mayReplaceOnService(const TeskCompetition::ServiceParams& params,
                                          Collected& collected)
{
    const CycleballEU::League* league = leagueWithKey(m_client.leagues(), params.oid);
    if (!league) {
        ++collected.created;
        return true;
    }
    ++collected.existing;
    if (collected.overwriteServiceAll)
        return true;
    const int answer = UserPrompt::current()->askChoice(
        QString(),
        (CycleballEU::tr("Ein Wettkampf mit dem Kürzel <b>%1</b> exisiert bereits auf ")
         + cycleballDomain
         + CycleballEU::tr("!<p><b>%2</b><br>Saison: <b>%3</b><br>Verantwortlicher: "
                           "<b>%4</b><p>Wollen Sie den Wettkampf überschreiben?"))
            .arg(params.oid.toHtmlEscaped(), league->longName.toHtmlEscaped(),
                 league->season.toHtmlEscaped(), league->manager.displayName().toHtmlEscaped()),
        CycleballUploadFolder::choiceButtons(), CycleballUploadFolder::ChoiceNo, Qt::RichText);
    if (answer != CycleballUploadFolder::ChoiceYes && answer != CycleballUploadFolder::ChoiceYesToAll)
        return false;
    collected.overwriteServiceAll = answer == CycleballUploadFolder::ChoiceYesToAll;
    return true;
}

void CycleballExport::writeCompetition(TeskDB* db, int id, CycleballUploadFolder& folder,
                                       Collected& collected)
{
    TeskCompetition competition;
    if (!TeskCompetition::load(db, competition, id))
        return;
    // The files carry the mark " a.K." of their own.
    competition.ignoreOutOfCompetition = true;
    if (!acceptsLimits(competition) || !mayReplaceOnService(competition.serviceParams, collected))
        return;
    if (folder.writeCompetition(competition) != CycleballUploadFolder::Outcome::Written)
        return;
    CycleballUploadFiles::addClubIds(competition, collected.clubIds);
    CycleballUploadFiles::addVenues(competition, collected.venues);
}

void CycleballExport::offerUpload(int written)
{
    CycleballEU::Frontend* frontend = CycleballEU::frontend();
    if (UserPrompt::current()->askYesNo(
            QString(),
            CycleballEU::tr("Es wurden %1 Wettbewerbe exportiert.<p>Wollen Sie die "
                            "Daten jetzt hochladen?")
                .arg(written),
            UserPrompt::Answer::Yes, Qt::RichText)
        && frontend)
        frontend->openInBrowser(m_client.baseUrl());
}

bool CycleballExport::mergeClubsAndVenues(TeskDB* db, const QList<int>& clubIds,
                                          const GemoDBList<TeskLocationData>& venues,
                                          int existing, int created)
{
    // The two shared files are written from the client's lists.
    GemoDBList<Club>& clubs = m_client.m_clubs;
    QList<CycleballEU::Gym>& gyms = m_client.m_gyms;
    GemoDBList<Club> localClubs;
    for (int id : clubIds) {
        Club club;
        if (db->getVerein(club, id))
            localClubs.QList<Club>::append(club);
    }

    const QPointer<CycleballEU> self(&m_client);
    m_client.getClubs(nullptr);
    if (!self || m_client.wasCancelled())
        return false;

    // Nearly all of the service's leagues and clubs come again: the user
    // seems to be setting up a whole new season.
    const int serviceClubs = clubs.size();
    const int leagues = m_client.leagues().size();
    if (localClubs.size() >= 8 * serviceClubs / 10 && existing + created > 5
        && existing >= 8 * leagues / 10
        && UserPrompt::current()->askYesNo(
            QString(),
            CycleballEU::tr("Sie scheinen ein komplette neue Saison zu erstellen.<p>Wollen Sie "
                            "auch die Vereine und Spielstätten neu erstellen?<p>Beim Neuerstellen "
                            "werden alle nicht in den aktuell ausgewählten Wettbewerben "
                            "enthaltenen Vereine und Spielstätten auf Cycleball gelöscht."),
            UserPrompt::Answer::No, Qt::RichText)) {
        clubs.clear();
        gyms.clear();
    }

    bool foundNew = false;
    for (const Club& club : qAsConst(localClubs)) {
        if (clubs.findSame(club, false) || clubs.findSimilar(club))
            continue;
        // The club keeps its own id, so that it never counts as another's
        // duplicate of itself.
        clubs.QList<Club>::append(club);
        foundNew = true;
    }

    for (const TeskLocationData& venue : venues) {
        QString key = venue.name;
        Club owner;
        if (venue.club != 0 && db->getVerein(owner, venue.club))
            key = owner.name;
        bool known = false;
        for (CycleballEU::Gym& gym : gyms) {
            if (gym.clubName != key)
                continue;
            // The service's gyms carry no club id; the same club's venue
            // compares only with it.
            gym.venue.club = venue.club;
            if (gym.venue.isSame(venue) || gym.venue.isSimilar(venue))
                known = true;
        }
        if (!known) {
            gyms << CycleballEU::Gym { key, venue };
            foundNew = true;
        }
    }

    if (foundNew) {
        UserPrompt::current()->inform(
            UserPrompt::Information, QString(),
            CycleballEU::tr("Die ausgewählten Wettbewerbe enthalten neue Vereine und/oder "
                            "Spielstätten.<p>Importieren Sie unbedingt die neue <b>rbodb_Verein "
                            "und danach die rbodb_Hallen</b> Datei!"),
            Qt::RichText);
    }
    return foundNew;
}
