/*
 * Derives a team's athletes from the ids its record holds, and from them its names, nations, ages,
 * club ids, clubs and federations. Each query fetches the athletes from the address database
 * again, so nothing is cached between calls. displayName and logoCell choose among these lists by
 * mode. logoPicture reads the chosen stored cell from the file, and logo decodes it to at most
 * shownLogoSide.
 */
#include "competition/teambase.h"

#include "competition/teskcompetitionsettings.h"
#include "db/addressdb.h"
#include "db/club.h"
#include "db/federations.h"
#include "db/nations.h"
#include "pictures/encodedpicture.h"
#include "pictures/picturereader.h"
#include "db/teamdatabase.h"

#include <QDebug>

namespace {

// The comparison is case-sensitive, so "GER" and "ger" both stay. The order of first appearance is
// kept.
void appendOnce(QStringList& list, const QString& text)
{
    if (!list.contains(text, Qt::CaseSensitive))
        list << text;
}

} // namespace

TeamBase::TeamBase(AddressDB* db, TeamDataBase* team)
    : db(db)
    , team(team)
{
}

QList<int> TeamBase::ids(int which) const
{
    // Without a team record, every query built on ids yields an empty list.
    if (!team)
        return {};
    switch (which) {
    case Regulars: return team->regulars;
    case Substitutes: return team->substitutes;
    case AllPlayers: return team->regulars + team->substitutes;
    default: return {};
    }
}

GemoDBList<Athlete> TeamBase::athletes(int which) const
{
    GemoDBList<Athlete> out;
    if (!db)
        return out;
    // An id the database cannot read is skipped without notice, so the list can be shorter than
    // the team's ids.
    for (int id : ids(which)) {
        Athlete athlete;
        if (db->getAthlete(athlete, id))
            out.QList<Athlete>::append(athlete);
    }
    return out;
}

QStringList TeamBase::athleteNames(int which) const
{
    QStringList names;
    // Regulars come first, then substitutes in parentheses. For example, regulars A and B with
    // substitute C give "A", "B", "( C )".
    if (which == AllPlayers) {
        for (const Athlete& athlete : athletes(Regulars))
            names << athlete.displayName();
        for (const Athlete& athlete : athletes(Substitutes))
            names << QStringLiteral("( ") + athlete.displayName() + QStringLiteral(" )");
        return names;
    }
    for (const Athlete& athlete : athletes(which))
        names << athlete.displayName();
    return names;
}

QStringList TeamBase::nations(int which) const
{
    QStringList out;
    for (const Athlete& athlete : athletes(which))
        appendOnce(out, athlete.nation);
    return out;
}

QList<int> TeamBase::ages(int which, const QDate& date) const
{
    QList<int> out;
    for (const Athlete& athlete : athletes(which))
        out << athlete.ageInYearOf(date);
    return out;
}

QList<int> TeamBase::clubIds(int which) const
{
    // Club ids are kept once each, in order of first appearance. isCombined and the club logo
    // depend on this count.
    QList<int> out;
    for (const Athlete& athlete : athletes(which))
        if (!out.contains(athlete.clubId))
            out << athlete.clubId;
    return out;
}

QStringList TeamBase::getClubs(int which) const
{
    const QList<int> clubs = clubIds(which);
    qDebug() << "TeamBase::getClubs IDs:" << clubs;
    QStringList names;
    for (int id : clubs) {
        Club club;
        // PictureColumn::Skipped reads the club without its logo. A club that cannot be read is
        // left out of the names.
        if (db->getVerein(club, id, PictureColumn::Skipped))
            names << club.name;
    }
    return names;
}

QStringList TeamBase::federations(int which) const
{
    QStringList out;
    for (int id : clubIds(which)) {
        Club club;
        // An empty federation text is kept as an entry of its own, which logoCell then rejects.
        if (db->getVerein(club, id, PictureColumn::Skipped))
            appendOnce(out, club.federation);
    }
    return out;
}

bool TeamBase::isCombined() const
{
    // For example, two players of club 3 and one of club 7 give [3, 7], which has size 2, so the
    // team is combined.
    return clubIds(AllPlayers).size() > 1;
}

QString TeamBase::displayName(int mode) const
{
    const QString separator = QStringLiteral(" / ");
    switch (mode) {
    case TeskCompetitionSettings::NationName: return nations(AllPlayers).join(separator);
    case TeskCompetitionSettings::NationLongName: {
        const QStringList codes = nations(AllPlayers);
        if (codes.size() != 1)
            return codes.join(separator);
        // An empty code names no nation (the table lookup would take any row).
        return codes.first().isEmpty() ? QString() : Nations(db, codes.first()).longName;
    }
    case TeskCompetitionSettings::ClubName: return getClubs(AllPlayers).join(separator);
    case TeskCompetitionSettings::FederationName: return federations(AllPlayers).join(separator);
    // Any mode not listed falls back to the team's own name, or to an empty text without a team
    // record.
    default: return team ? team->name : QString();
    }
}

QImage TeamBase::logo(int mode) const
{
    return PictureReader::imageShown(logoPicture(mode), "team logo", shownLogoSide);
}

RecordPicture TeamBase::logoPicture(int mode) const
{
    // The stored value as the file holds it, without the club's or the
    // row's record (which converts megabytes of text on this thread): its
    // Base64 is undone where it is decoded.
    const StoredPictureCell cell = logoCell(mode);
    StoredPictureText text;
    // A picture is returned only when the cell names a row and the whole stored value is read
    // within maxStoredLength. A part or a failed read gives a null picture.
    if (cell.id > 0 && readStoredPicturePart(db, cell, int(EncodedPicture::maxStoredLength), text) == LogoPart::Whole)
        return RecordPicture::fromStoredColumn(text.text);
    return RecordPicture();
}

StoredPictureCell TeamBase::logoCell(int mode) const
{
    switch (mode) {
    case TeskCompetitionSettings::ClubLogo: {
        const QList<int> clubs = clubIds(AllPlayers);
        // A team whose players come from several clubs, or from none, shows no club logo.
        return clubs.size() == 1 ? clubLogoCell(clubs.first()) : StoredPictureCell();
    }
    case TeskCompetitionSettings::FederationLogo: {
        const QStringList names = federations(AllPlayers);
        // Several federations, or one empty name, fall through to the empty cell.
        if (names.size() != 1 || names.first().isEmpty())
            break;
        const Federations table;
        return table.iconCell(table.idOfName(db, names.first()));
    }
    case TeskCompetitionSettings::NationLogo: {
        const QStringList codes = nations(AllPlayers);
        if (codes.size() != 1 || codes.first().isEmpty())
            break;
        const Nations table;
        return table.iconCell(table.idOfName(db, codes.first()));
    }
    default: break;
    }
    // Every mode that found no single owner ends here with id 0, the cell for no logo.
    return StoredPictureCell();
}
