// The texts of the files with which whole competitions, their clubs and
// their venues are uploaded to the results service, and the checks and
// collections that go with them.

#include "online/cycleballuploadfiles.h"

#include "online/cycleballeu.h"

#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/teskmatchday.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "db/athlete.h"
#include "db/userprompt.h"

#include <QDebug>
#include <QSet>

namespace cycleballuploadfiles {

// Every line of these texts ends in CR LF, the last line included.
const QString lineEnd = QStringLiteral("\r\n");
// A team whose name already ends in this mark gets it a second time.
const QString outOfCompetitionMark = QStringLiteral(" a.K.");

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The group at a position counted over all match days, or null.
const TeskMatchGroup* groupAt(const TeskCompetition& competition, int position)
{
    if (position < 0)
        return nullptr;
    int k = 0;
    for (const TeskMatchDay& day : competition.m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups) {
            if (k == position)
                return &group;
            ++k;
        }
    }
    return nullptr;
}

// A working copy whose team names carry no bracketed mark: the files write
// " a.K." of their own.
TeskCompetition unmarkedCopy(const TeskCompetition& competition)
{
    TeskCompetition copy(competition);
    // The flag is set on the copy only; the caller's competition keeps its own setting.
    copy.ignoreOutOfCompetition = true;
    return copy;
}

} // namespace cycleballuploadfiles

QString CycleballUploadFiles::starIfEmpty(const QString& text)
{
    // "*" is the service's sign for an empty text, which the reader turns back with emptyIfStar.
    return text.isEmpty() ? QStringLiteral("*") : text;
}

// Widths count characters (code points), not UTF-16 units: a cut through a
// surrogate pair would leave half a character that UTF-8 writes as "?".
QString CycleballUploadFiles::padToWidth(const QString& text, int width)
{
    // Example: "Köln" at width 5 has 4 characters, giving "Köln ". An empty text at width 5 shows
    // "*", padded by 5 - max(0, 1) = 4 blanks. A 7-character text at width 5 keeps its first 5
    // characters.
    const QVector<uint> characters = text.toUcs4();
    if (characters.size() < width) {
        const QString shown = starIfEmpty(text);
        return shown + QString(width - qMax(characters.size(), 1), QLatin1Char(' '));
    }
    // A text of exactly width characters comes back unchanged. A width of 0 or less gives an empty
    // string.
    return QString::fromUcs4(characters.constData(), qMax(width, 0));
}

QString CycleballUploadFiles::competitionText(const TeskCompetition& original)
{
    TeskCompetition competition = cycleballuploadfiles::unmarkedCopy(original);
    const TeskCompetition::ServiceParams& params = competition.serviceParams;
    QString text = QStringLiteral("I\t01.00") + cycleballuploadfiles::lineEnd;

    Athlete person;
    competition.getResponsible(person);
    // Season, short name and competition name go in as they are; only the person's fields are
    // starred.
    QStringList fields { QStringLiteral("S"), params.saison, params.oid, competition.name };
    fields << starIfEmpty(person.fullName(true)) << starIfEmpty(person.street)
           << starIfEmpty(person.postcode + QLatin1Char(' ') + person.city)
           << starIfEmpty(person.phone) << starIfEmpty(person.fax) << starIfEmpty(person.email);
    text += fields.join(QLatin1Char('\t')) + cycleballuploadfiles::lineEnd;

    const GemoDBList<TeskTeamData> teams = competition.teamList(false, false);
    for (int i = 0; i < teams.size(); ++i) {
        TeskTeamData team = teams.at(i);
        fields = QStringList { QStringLiteral("M"), team.name };
        // The team is passed as its list position counted from one and negated: the third team is
        // -3. The third field is "a.K." or empty.
        fields << (competition.isOutOfCompetition(-(i + 1), true) ? QStringLiteral("a.K.")
                                                                  : QString());
        // Each regular player adds three fields: the name, "*" and the UCI id.
        const GemoDBList<Athlete> players = TeamBase(competition.db, &team).athletes(TeamBase::Regulars);
        for (const Athlete& player : players)
            fields << starIfEmpty(player.fullName(true)) << QStringLiteral("*")
                   << starIfEmpty(player.uciId.text());
        text += fields.join(QLatin1Char('\t')) + cycleballuploadfiles::lineEnd;
    }

    // A line holding only CR is chopped to empty and left out by the check below.
    for (QString line : competition.remark.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A remark typed on another system may end its lines in CR LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            text += QStringLiteral("R\t") + line + cycleballuploadfiles::lineEnd;
    }
    return text;
}

QString CycleballUploadFiles::matchPlanText(const TeskCompetition& original, int position)
{
    TeskCompetition competition = cycleballuploadfiles::unmarkedCopy(original);
    // group points into the copy, which lives until the function returns. An unknown position
    // gives empty text.
    const TeskMatchGroup* group = cycleballuploadfiles::groupAt(competition, position);
    if (!group)
        return QString();
    // The title counts from one: position 0 is "1. Spieltag".
    const int number = position + 1;

    const QDate date = group->dateTime.date();
    const QTime time = group->dateTime.time();
    if (!date.isValid() || !time.isValid()) {
        // The plan is reported as incomplete, but the text is still built, with "*" where the date
        // or time is missing.
        UserPrompt::current()->inform(
            UserPrompt::Information, QString(),
            CycleballEU::tr("%1. Spieltag, %2 <p>ist <b>nicht vollständig geplant</b> und wird "
                            "nicht in ")
                    .arg(number)
                    .arg(competition.name.toHtmlEscaped())
                + CycleballEU::displayName + CycleballEU::tr(" imprtiert werden können."),
            Qt::RichText);
    }

    QString text = cycleballuploadfiles::quoted(QStringLiteral("%1. Spieltag").arg(number))
        + cycleballuploadfiles::lineEnd;
    text += cycleballuploadfiles::quoted(starIfEmpty(
                date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString()))
        + cycleballuploadfiles::lineEnd;
    // " Uhr" is added after the star too, so a missing time gives "* Uhr".
    text += cycleballuploadfiles::quoted(
                starIfEmpty(time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString())
                + QStringLiteral(" Uhr"))
        + cycleballuploadfiles::lineEnd;

    TeskLocationData venue;
    const bool hasVenue = group->getLocation(venue);
    Club club;
    // The && chain means getVerein runs only with a venue, a club id above 0 and a database.
    // Otherwise, or when the lookup fails, the club field is "*".
    const bool hasClub = hasVenue && venue.club > 0 && competition.db
        && competition.db->getVerein(club, venue.club);
    text += cycleballuploadfiles::quoted(starIfEmpty(hasClub ? club.name : QString()))
        + cycleballuploadfiles::lineEnd;
    QStringList venueFields;
    if (hasVenue) {
        venueFields << starIfEmpty(venue.name)
                    << starIfEmpty(venue.code + QLatin1Char(' ') + venue.city)
                    << starIfEmpty(venue.street) << starIfEmpty(venue.phone);
    } else {
        // Without a venue, four starred fields keep the line's shape of four comma-separated
        // quoted values.
        venueFields = QStringList { QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"),
                                    QStringLiteral("*") };
    }
    for (QString& field : venueFields)
        field = cycleballuploadfiles::quoted(field);
    text += venueFields.join(QLatin1Char(',')) + cycleballuploadfiles::lineEnd;

    TeskRankingList ranking;
    group->ranking(ranking);
    QSet<int> outIds;
    QSet<int> outRefs;
    for (const TeskRanking& entry : qAsConst(ranking)) {
        // A reference of 0 is never out. An out team's id, when positive, and its reference are
        // both kept for the match lines below.
        const bool out = entry.teamRef != 0 && competition.isOutOfCompetition(entry.teamRef, true);
        if (out) {
            outRefs.insert(entry.teamRef);
            if (entry.teamId > 0)
                outIds.insert(entry.teamId);
        }
        // An out team's name gets " a.K." and is not starred, even when it is empty.
        text += cycleballuploadfiles::quoted(out ? entry.name
                                                     + cycleballuploadfiles::outOfCompetitionMark
                                                 : starIfEmpty(entry.name))
            + cycleballuploadfiles::lineEnd;
    }
    text += QStringLiteral("<Spielfolge>") + cycleballuploadfiles::lineEnd;

    // A slot without a stored team has no id: its reference decides then.
    auto isOut = [&](int id, int ref) { return id > 0 ? outIds.contains(id) : outRefs.contains(ref); };
    int j = 0;
    for (const TeskMatch& match : group->m_matchList) {
        ++j;
        // j counts from one, so the second match with its first team out starts as "2. A a.K. -
        // B".
        QString line = QLatin1Char('"') + QString::number(j) + QStringLiteral(". ") + match.teamName1();
        if (isOut(match.teamId1(), match.m_team1))
            line += cycleballuploadfiles::outOfCompetitionMark;
        line += QStringLiteral(" - ") + match.teamName2();
        if (isOut(match.teamId2(), match.m_team2))
            line += cycleballuploadfiles::outOfCompetitionMark;
        line += QLatin1Char('"');
        // "3 : 2" gives "3 " and " 2"; no result (":") or two differing
        // views (three parts) add nothing.
        const QStringList parts = match.resultText(TeskMatch::Final).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // Anything else leaves the line with no result fields.
        if (parts.size() == 2)
            line += QLatin1Char(',') + parts.at(0) + QLatin1Char(',') + parts.at(1);
        text += line + cycleballuploadfiles::lineEnd;
    }
    return text;
}

QString CycleballUploadFiles::generateRBO_Verein(const GemoDBList<Club>& clubs)
{
    QString text;
    for (const Club& club : clubs) {
        const Athlete& contact = club.contact;
        // Each club gives one line of 50+50+50+5+50+20+20+20+50 = 315 characters before CR LF. The
        // eighth field is a "*" followed by 19 blanks.
        text += padToWidth(club.name, 50) + padToWidth(contact.fullName(true), 50)
            + padToWidth(contact.street, 50) + padToWidth(contact.postcode, 5)
            + padToWidth(contact.city, 50) + padToWidth(contact.phone, 20)
            + padToWidth(contact.fax, 20) + padToWidth(QString(), 20)
            + padToWidth(contact.email, 50) + cycleballuploadfiles::lineEnd;
    }
    return text;
}

QString CycleballUploadFiles::generateRBO_Location(const QList<CycleballEU::Gym>& gyms)
{
    QString text;
    for (const CycleballEU::Gym& gym : gyms) {
        const TeskLocationData& venue = gym.venue;
        // Each gym gives one line of 50+50+50+5+50+20 = 225 characters before CR LF.
        text += padToWidth(gym.clubName, 50) + padToWidth(venue.name, 50)
            + padToWidth(venue.street, 50) + padToWidth(venue.code, 5) + padToWidth(venue.city, 50)
            + padToWidth(venue.phone, 20) + cycleballuploadfiles::lineEnd;
    }
    qDebug() << "generateRBO_Location" << gyms.size();
    return text;
}

bool CycleballUploadFiles::checkCompetitions(TeskDB* db, const QList<int>& ids)
{
    QStringList shortNames;
    QStringList repeated;
    QStringList subdomains;
    QStringList seasons;
    QString incomplete;
    QString message;
    QString details;

    for (int id : ids) {
        TeskCompetition competition;
        // A competition that fails to load is skipped without a message and takes no part in any
        // check.
        if (!TeskCompetition::load(db, competition, id))
            continue;
        const TeskCompetition::ServiceParams& params = competition.serviceParams;
        // Only competitions with all three parameters set take part in the comparisons of short
        // name, subdomain and season.
        if (!params.subdomain.isEmpty() && !params.oid.isEmpty() && !params.saison.isEmpty()) {
            if (!shortNames.contains(params.oid))
                shortNames << params.oid;
            else if (!repeated.contains(params.oid))
                repeated << params.oid;
            if (!subdomains.contains(params.subdomain))
                subdomains << params.subdomain;
            if (!seasons.contains(params.saison))
                seasons << params.saison;
        } else {
            incomplete += competition.name.toHtmlEscaped() + QStringLiteral("<br>");
        }

        QString convention;
        QString teamDetails;
        if (!CycleballEU::checkTeamNames(competition, convention, teamDetails)) {
            // Only the first failing competition's naming convention heads the message, while
            // every failing competition adds its details.
            if (message.isEmpty())
                message = convention + QStringLiteral("<p>");
            details += QStringLiteral("---   ") + competition.name + QStringLiteral("   ---\n")
                + teamDetails + QStringLiteral("\n\n");
        }
    }

    if (!incomplete.isEmpty()) {
        message += CycleballEU::tr("Bei folgenden Wettbewerben sind die Cycleball <b>Parameter "
                                   "nicht vollständig</b>!<br>")
            + incomplete + QStringLiteral("<p>");
    }
    if (!repeated.isEmpty()) {
        message += CycleballEU::tr("Folgende Wettbewerben verwenden das <b>gleiche Kürzel</b><br>");
        for (const QString& oid : qAsConst(repeated)) {
            message += QStringLiteral("<b>") + oid.toHtmlEscaped() + QStringLiteral("</b><ul>");
            // Every competition is loaded again for each repeated short name to list the ones that
            // use it.
            for (int id : ids) {
                TeskCompetition competition;
                if (TeskCompetition::load(db, competition, id) && competition.serviceParams.oid == oid)
                    message += QStringLiteral("<li>") + competition.name.toHtmlEscaped()
                        + QStringLiteral("</li>\n");
            }
            message += QStringLiteral("</ul><br>\n");
        }
    }
    auto escapedList = [](const QStringList& texts) {
        QStringList out;
        for (const QString& text : texts)
            out << text.toHtmlEscaped();
        return out.join(QStringLiteral(", "));
    };
    // More than one distinct subdomain or season among the given competitions is refused.
    if (subdomains.size() > 1) {
        message += CycleballEU::tr("Die Wettbewerben sind <b>verschiedenen Domänen</b> zugeordnet<br>")
            + escapedList(subdomains) + QStringLiteral("<p>");
    }
    if (seasons.size() > 1) {
        message += CycleballEU::tr("Die Wettbewerben sind <b>verschiedenen Saisons</b> zugeordnet<br>")
            + escapedList(seasons) + QStringLiteral("<p>");
    }

    // true only when no check added anything; otherwise the user is told and the result is false.
    if (message.isEmpty())
        return true;
    // The prompt has no separate detail area: the team details follow the
    // message as preformatted text.
    if (!details.isEmpty())
        message += QStringLiteral("<pre>") + details.toHtmlEscaped() + QStringLiteral("</pre>");
    UserPrompt::current()->inform(UserPrompt::Critical, QString(), message, Qt::RichText);
    return false;
}

void CycleballUploadFiles::addClubIds(const TeskCompetition& original, QList<int>& ids)
{
    TeskCompetition competition(original);
    // Adds each club of every player of each team once. Ids already in the list keep their place.
    const GemoDBList<TeskTeamData> teams = competition.teamList(false, true);
    for (TeskTeamData team : teams) {
        const QList<int> clubs = TeamBase(competition.db, &team).clubIds(TeamBase::AllPlayers);
        for (int club : clubs) {
            if (!ids.contains(club))
                ids << club;
        }
    }
    const GemoDBList<TeskLocationData> venues = competition.locations();
    for (const TeskLocationData& venue : venues) {
        // Venues whose club id is 0 or less add nothing.
        if (venue.club > 0 && !ids.contains(venue.club))
            ids << venue.club;
    }
}

void CycleballUploadFiles::addVenues(const TeskCompetition& competition, GemoDBList<TeskLocationData>& venues)
{
    // Without a database, no venue is added.
    if (!competition.db)
        return;
    const GemoDBList<TeskLocationData> own = competition.locations();
    for (const TeskLocationData& venue : own) {
        // contains compares with TeskLocationData's ==; the qualified call uses QList's own append
        // rather than one of GemoDBList's.
        if (!venues.contains(venue))
            venues.QList<TeskLocationData>::append(venue);
    }
}
