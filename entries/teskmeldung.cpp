/*
 * Composes a club's printed entry form as one HTML string and hands it to the form document. Each
 * build either clears the form (no teams) or puts together a title, an address block (clubBlock
 * for a tournament, leagueBlock for a league season) and athleteTable, then setForm stores the
 * text and loads it into the QTextDocument. Every database text passes through escaped before it
 * enters the markup, and the row helpers fill fixed table rows from ASCII patterns. m_db may be
 * null: the venue's cells and the substitute rows then stay empty.
 */
#include "entries/teskmeldung.h"

#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteam.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"

#include <QFont>
#include <QGuiApplication>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace teskmeldung {

// Point size of the form's default font, set in setForm; family and style come from the
// application font.
const int formPointSize = 11;

// Discipline numbers as the team records hold them; buildLeagueForm picks its title from the first
// team's.
enum Discipline { TwoBall = 1, TwoPolo = 2, FiveBall = 3 };

// Borderless full-width table that both address blocks are laid out in.
const char* const tableStart
    = "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n";
const char* const tableEnd = "</table>\n";
// Four cells: label and value on the left, label and value on the right, filled in by row4.
const char* const standardRow = "<tr>\n<td>%1</td> <td>%2</td>\n<td>%3</td> <td>%4</td>\n</tr>\n";

// Markup characters in names, places and addresses show as text instead of being taken as tags.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// An invalid date gives an empty text.
QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// One helper per number of place holders: QString::arg with more texts
// than markers warns.
QString row4(const char* pattern, const QString& a, const QString& b, const QString& c,
             const QString& d)
{
    // The patterns are ASCII literals; the texts filled in are QStrings and keep any character.
    return QString::fromLatin1(pattern).arg(a, b, c, d);
}

QString row1(const char* pattern, const QString& a)
{
    return QString::fromLatin1(pattern).arg(a);
}

QString row2(const char* pattern, const QString& a, const QString& b)
{
    return QString::fromLatin1(pattern).arg(a, b);
}

QString row3(const char* pattern, const QString& a, const QString& b, const QString& c)
{
    return QString::fromLatin1(pattern).arg(a, b, c);
}

// The cells after a player's row start: name, UCI ID and birth date, closing the row. The caller
// opens the row; an empty Athlete gives a blank row to write into.
QString personCells(const Athlete& person)
{
    return QStringLiteral("<td>%1</td> <td align=\"center\">%2</td><td align=\"center\">%3</td> </tr>\n")
        .arg(escaped(person.displayName()), escaped(person.uciId.text()),
             escaped(person.birthDateText(true)));
}

} // namespace teskmeldung

TeskMeldung::TeskMeldung(TeskDB* db)
    : m_db(db)
{
}

int TeskMeldung::playerRows(int discipline, int regularsRead)
{
    const int size = TeskDB::maxPlayers(discipline);
    // A positive team size wins even over more regulars: size 2 with 3 regulars read gives 2 rows,
    // and athleteTable then shows only the first two players.
    if (size > 0)
        return size;
    // A discipline without a team size: a row span of 0 would merge the
    // team into its neighbours, so every player gets a row and an empty
    // team still one to write into.
    return std::max({regularsRead, TeskDB::minPlayers(discipline), 1});
}

void TeskMeldung::buildTournamentForm(const GemoDBList<TeskTeamData>& teams, const Club& club,
                                      const Competition& competition)
{
    // Both the HTML and the document are cleared, so form() and html() keep nothing of an earlier
    // build.
    if (teams.isEmpty()) {
        clearForm();
        return;
    }
    // Title block: the form's heading, the competition's name, then a larger line with place and
    // date.
    QString html = QStringLiteral("<div align=\"center\"><h2>Meldebogen Radball/-polo");
    html += QStringLiteral("<br>");
    html += teskmeldung::escaped(competition.name);
    html += QStringLiteral("<br><font size='+1'>");
    html += teskmeldung::escaped(competition.place);
    // Without a valid date the ", date" part is left out, so no comma dangles after the place.
    if (competition.date.isValid())
        html += QStringLiteral(", ") + teskmeldung::dateText(competition.date);
    html += QStringLiteral("</font>");
    html += QStringLiteral("</h2></div><br>");
    clubBlock(html, club);
    html += QStringLiteral("<br>");
    // false: the second column shows the team's name above its category.
    athleteTable(html, teams, false);
    setForm(html);
}

void TeskMeldung::buildLeagueForm(const GemoDBList<TeskTeamData>& teams, const Club& club, int season,
                                  int venueId)
{
    if (teams.isEmpty()) {
        clearForm();
        return;
    }
    QString title;
    // Only the first team's discipline decides the title; any value outside the three gives an
    // untranslated "UNKNOWN".
    switch (teams.first().discipline) {
    case teskmeldung::TwoBall: title = tr("Meldebogen Radball"); break;
    case teskmeldung::TwoPolo: title = tr("Meldebogen Radpolo"); break;
    case teskmeldung::FiveBall: title = tr("Meldebogen 5er Radball"); break;
    default: title = QStringLiteral("UNKNOWN"); break;
    }
    QString html = QStringLiteral("<div align=\"center\"><h2>") + title + QStringLiteral("</h2></div><br>");
    leagueBlock(html, club, teams, season, venueId);
    html += QStringLiteral("<br>");
    // true: the second column shows category and team class.
    athleteTable(html, teams, true);
    setForm(html);
}

namespace teskmeldung {

// The club's name, or a notice when the entry names no club.
QString clubName(const Club& club)
{
    // The notice is markup made here and so is not escaped; a club's name is.
    return club.name.isEmpty()
               ? QStringLiteral("<i>") + TeskMeldung::tr("kein Meldeverein angegeben") + QStringLiteral("</i>")
               : escaped(club.name);
}

} // namespace teskmeldung

void TeskMeldung::clubBlock(QString& html, const Club& club) const
{
    const Athlete& contact = club.contact;
    html += QLatin1String(teskmeldung::tableStart);
    // Rows: club and federation, contact name and phone, street and fax, postcode with city and
    // email, all from the club's contact record.
    html += teskmeldung::row4(teskmeldung::standardRow, tr("Verein:") + QStringLiteral("<br>"),
                              teskmeldung::clubName(club), tr("Landesverband:"),
                              teskmeldung::escaped(club.federation));
    html += teskmeldung::row4(teskmeldung::standardRow, tr("Name:"),
                              teskmeldung::escaped(contact.displayName()), tr("Telefon:"),
                              teskmeldung::escaped(contact.phone));
    html += teskmeldung::row4(teskmeldung::standardRow, tr("Straße:"),
                              teskmeldung::escaped(contact.street), tr("Fax:"),
                              teskmeldung::escaped(contact.fax));
    // Postcode and city are joined before escaping; an empty postcode leaves a leading space.
    html += teskmeldung::row4(
        teskmeldung::standardRow, tr("PLZ, Ort:"),
        teskmeldung::escaped(contact.postcode + QLatin1Char(' ') + contact.city), tr("Email:"),
        teskmeldung::escaped(contact.email));
    html += QLatin1String(teskmeldung::tableEnd);
}

void TeskMeldung::leagueBlock(QString& html, const Club& club, const GemoDBList<TeskTeamData>& teams,
                              int season, int venueId) const
{
    // Each age class once, in the order of first appearance: teams of classes 3, 5, 3 give the
    // names of 3 and 5, joined by commas.
    QList<int> classes;
    for (const TeskTeamData& team : teams) {
        if (!classes.contains(team.ageClass))
            classes << team.ageClass;
    }
    QStringList classNames;
    for (int ageClass : qAsConst(classes))
        classNames << TeskDB::ageClassName(ageClass);

    TeskLocationData venue;
    // A null database or an unknown venueId resets the venue to an empty record, so its name,
    // street, city and phone cells stay blank.
    if (!m_db || !m_db->getLocation(venue, venueId))
        venue = TeskLocationData();

    const Athlete& contact = club.contact;
    html += QLatin1String(teskmeldung::tableStart);
    // Left column holds the contact's details, right column federation, season, age classes and
    // the venue.
    html += teskmeldung::row2("<tr>\n<td>%1</td> <td>%2</td>\n<td>Sparte:</td> <td></td>\n</tr>\n",
                              tr("Verein:"), teskmeldung::clubName(club));
    html += teskmeldung::row4(teskmeldung::standardRow, tr("Name:"),
                              teskmeldung::escaped(contact.displayName()), tr("Landesverband:"),
                              teskmeldung::escaped(club.federation));
    html += teskmeldung::row4(teskmeldung::standardRow, tr("Straße:"),
                              teskmeldung::escaped(contact.street), tr("Saison:"),
                              QString::number(season));
    html += teskmeldung::row4(
        teskmeldung::standardRow, tr("PLZ, Ort:"),
        teskmeldung::escaped(contact.postcode + QLatin1Char(' ') + contact.city),
        tr("Altersklassen:"), teskmeldung::escaped(classNames.join(QLatin1Char(','))));
    // Bold labels open the phone group; the private phone follows on the next row, the business
    // row stays empty.
    html += teskmeldung::row3(
        "<tr>\n<td><b>%1</b></td> <td></td>\n<td><b>%2</b></td> <td>%3</td>\n</tr>\n",
        tr("Telefon:"), tr("Sporthalle:"), teskmeldung::escaped(venue.name));
    html += teskmeldung::row4(teskmeldung::standardRow, tr("private:"),
                              teskmeldung::escaped(contact.phone), tr("Straße:"),
                              teskmeldung::escaped(venue.street));
    html += teskmeldung::row3("<tr>\n<td>%1</td> <td></td>\n<td>%2</td> <td>%3</td>\n</tr>\n",
                              tr("dienstl.:"), tr("PLZ, Ort:"),
                              teskmeldung::escaped(venue.code + QStringLiteral("  ") + venue.city));
    html
        += teskmeldung::row3("<tr>\n<td><b>%1</b></td> <td></td>\n<td>%2</td> <td>%3</td>\n</tr>\n",
                             tr("Fax:"), tr("Telefon:"), teskmeldung::escaped(venue.phone));
    html += teskmeldung::row2("<tr>\n<td>%1</td> <td>%2</td>\n<td></td> <td></td>\n</tr>\n",
                              tr("private:"), teskmeldung::escaped(contact.fax));
    html += teskmeldung::row1("<tr>\n<td>%1</td> <td></td>\n<td></td> <td></td>\n</tr>\n",
                              tr("dienstl.:"));
    html += teskmeldung::row3("<tr>\n<td>%1</td> <td>%2</td>\n<td>%3</td> <td></td>\n</tr>\n",
                              tr("Email:"), teskmeldung::escaped(contact.email), tr("Homepage:"));
    html += QLatin1String(teskmeldung::tableEnd);
}

void TeskMeldung::athleteTable(QString& html, const GemoDBList<TeskTeamData>& teams, bool league) const
{
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>\n"
                           "<th>%1</th>\n<th>%2</th>\n<th>%3</th>\n<th>%4</th>\n<th>%5</th>\n</tr>\n")
                .arg(tr("Nr."), league ? tr("Spiel- bzw.<br>Altersklasse") : tr("Mannschaft /<br>Altersklasse"),
                     tr("Name, Vorname"), tr("UCI ID"), tr("Geb.-Datum"));

    QList<int> substitutes;
    int number = 0;
    // number counts every team listed, so the numbers run 1, 2, 3 in list order.
    for (const TeskTeamData& entry : teams) {
        ++number;
        // The team read from the database gives its regular players, category, class and display
        // name.
        TeskTeam team(m_db, entry);
        const GemoDBList<Athlete> players = team.base.athletes(TeamBase::Regulars);
        // rows sets both the rowspan of the first two cells and the count of player rows written;
        // if they differed the columns of the following teams would shift.
        const int rows = playerRows(entry.discipline, players.size());
        const QString category = teskmeldung::escaped(team.categoryText());
        const QString second = league
            ? category + QStringLiteral("<br>") + teskmeldung::escaped(team.teamClass())
            : teskmeldung::escaped(team.base.displayName(0)) + QStringLiteral("<br>") + category;
        html += QStringLiteral("<tr> <td rowspan=\"%1\" align=\"center\"><b>%2</b></td>\n"
                               "<td rowspan=\"%1\">%3</td>\n")
                    .arg(QString::number(rows), QString::number(number), second);
        // The first player shares the row opened with the rowspan cells; each further player opens
        // its own row. Missing players get blank cells.
        for (int i = 0; i < rows; ++i) {
            if (i > 0)
                html += QStringLiteral("<tr>");
            html += teskmeldung::personCells(i < players.size() ? players.at(i) : Athlete());
        }
        // Substitutes of all teams are gathered once each, in the order first seen, and listed
        // after every team.
        for (int id : entry.substitutes) {
            if (!substitutes.contains(id))
                substitutes << id;
        }
    }

    int substituteNumber = 0;
    for (int id : qAsConst(substitutes)) {
        Athlete person;
        // A substitute that cannot be read gets no row, like a regular player.
        if (!m_db || !m_db->getAthlete(person, id))
            continue;
        // Counted only for substitutes that were read, so E1, E2 … stay without gaps.
        ++substituteNumber;
        html += QStringLiteral("<tr> <td align=\"center\"><b>E%1</b></td><td>%2</td> <td>%3</td> "
                               "<td align=\"center\">%4</td><td align=\"center\">%5</td> </tr>")
                    .arg(QString::number(substituteNumber), QString(),
                         teskmeldung::escaped(person.displayName()),
                         teskmeldung::escaped(person.uciId.text()),
                         teskmeldung::escaped(person.birthDateText(true)));
    }
    // Closes the players' table and adds the signature and stamp line below it.
    html += QStringLiteral("</table><p><br>");
    html += QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n"
                           "<tr> <td width=\"50%\">%1</td> \n     <td>%2</td> \n</tr> </table>")
                .arg(tr("Datum, Unterschrift"), tr("Vereinstempel"));
}

void TeskMeldung::clearForm()
{
    m_html.clear();
    m_form.clear();
}

void TeskMeldung::setForm(const QString& html)
{
    // The text is kept as composed, since the document rewrites markup it is given.
    m_html = html;
    m_form.setHtml(html);
    // The application's font at the form's point size becomes the document's default.
    QFont font = QGuiApplication::font();
    font.setPointSize(teskmeldung::formPointSize);
    m_form.setDefaultFont(font);
}
