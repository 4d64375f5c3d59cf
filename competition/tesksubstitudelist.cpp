/*
 * Handles a list of team, player and substitute entries, where set, remove and indexOf find an
 * entry by its team and player pair. toString and fromString turn the list into a text of IDs,
 * "team:player:substitute," per entry. portableSustitude and fromPortable do the same with the
 * names the database gives, using "~" between fields and "~|~" after each entry. html sorts the
 * list and writes one row per substitute and team.
 */
#include "competition/tesksubstitudelist.h"

#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/textformat.h"

#include <QDebug>
#include <QStringList>

bool TeskSubstitude::operator<(const TeskSubstitude& other) const
{
    // Example: (team 3, player 12, substitute 40) comes before (team 1, player 5, substitute 41),
    // because the substitute decides first.
    if (substitute != other.substitute)
        return substitute < other.substitute;
    if (team != other.team)
        return team < other.team;
    return player < other.player;
}

int TeskSubstitudeList::indexOf(int team, int player) const
{
    // A linear search returning the first entry with both team and player equal, or -1.
    for (int i = 0; i < size(); ++i) {
        if (at(i).team == team && at(i).player == player)
            return i;
    }
    return -1;
}

void TeskSubstitudeList::set(const TeskSubstitude& entry)
{
    const int i = indexOf(entry.team, entry.player);
    // An invalid entry, e.g. with substitute 0 or a player replacing himself, removes the pair's
    // entry instead of storing it.
    if (!entry.isValid()) {
        if (i >= 0)
            removeAt(i);
        return;
    }
    // An existing pair gets only its substitute replaced, so each team and player pair appears at
    // most once through set.
    if (i >= 0)
        (*this)[i].substitute = entry.substitute;
    else
        append(entry);
}

void TeskSubstitudeList::remove(const TeskSubstitude& entry)
{
    const int i = indexOf(entry.team, entry.player);
    if (i >= 0)
        removeAt(i);
}

int TeskSubstitudeList::substituteOf(int player) const
{
    // The team is ignored here: the first entry for the player, in list order, answers, and 0
    // means none.
    for (const TeskSubstitude& entry : *this) {
        if (entry.player == player)
            return entry.substitute;
    }
    return 0;
}

void TeskSubstitudeList::sort()
{
    // Each position in turn takes the smallest remaining entry by operator<, exchanging in place,
    // and each comparison and swap is logged.
    for (int i = 0; i + 1 < size(); ++i) {
        for (int j = i + 1; j < size(); ++j) {
            qDebug("sort %d %d", i, j);
            if (at(j) < at(i)) {
                swapItemsAt(i, j);
                qDebug("swap %d %d", i, j);
            }
        }
    }
}

QString TeskSubstitudeList::toString() const
{
    QString text;
    for (const TeskSubstitude& entry : *this)
        text += QStringLiteral("%1:%2:%3,").arg(entry.team).arg(entry.player).arg(entry.substitute);
    return text;
}

void TeskSubstitudeList::fromString(const QString& text)
{
    clear();
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Empty fields are skipped, so "3::40" has two fields and is dropped like any part without
        // exactly three. Entries are appended as read, without isValid or duplicate checks.
        const QStringList fields = part.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (fields.size() != 3)
            continue;
        append(TeskSubstitude(textToInt(fields.at(0)), textToInt(fields.at(1)),
                              textToInt(fields.at(2))));
    }
}

QString TeskSubstitudeList::portableSustitude(TeskDB* db) const
{
    QString text;
    if (db) {
        for (const TeskSubstitude& entry : *this) {
            // Each entry becomes "team~player~substitute~|~". Without a database the text stays
            // empty.
            text += db->portableTeam(entry.team) + QLatin1Char('~') + db->portablePerson(entry.player)
                + QLatin1Char('~') + db->portablePerson(entry.substitute) + QStringLiteral("~|~");
        }
    }
    // Reading the text back shows in the log whether the names resolve.
    TeskSubstitudeList check;
    check.fromPortable(db, text);
    qDebug().noquote() << "TeskSubstitudeList::portableSustitude" << toString() << "-->"
                       << check.toString();
    return text;
}

void TeskSubstitudeList::fromPortable(TeskDB* db, const QString& text)
{
    clear();
    if (!db)
        return;
    // The entry separator "~|~" is split first, so the single "~" inside it cannot split an entry
    // in the wrong place.
    const QStringList parts = text.split(QStringLiteral("~|~"), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList fields = part.split(QLatin1Char('~'), Qt::SkipEmptyParts);
        if (fields.size() != 3)
            continue;
        append(TeskSubstitude(db->findPortableTeam(fields.at(0)), db->personFromPortable(fields.at(1)),
                              db->personFromPortable(fields.at(2))));
    }
}

QString TeskSubstitudeList::html(TeskDB* db)
{
    // Sorting first puts entries with the same substitute and team next to each other, which the
    // grouping below relies on. It also leaves the list itself reordered.
    sort();
    QString text =
        QStringLiteral("<html><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">");
    int i = 0;
    while (i < size()) {
        const TeskSubstitude& head = at(i);
        // For example, substitute 40 replacing two players of team 3 gives a run of 2 and one row
        // reading "2x" before the team's name.
        int run = 1;
        while (i + run < size() && at(i + run).team == head.team
               && at(i + run).substitute == head.substitute)
            ++run;
        QString substituteName;
        QString teamName;
        if (db) {
            Athlete person;
            // A name stays empty when there is no database or the record is not found.
            if (db->getAthlete(person, head.substitute))
                substituteName = person.displayName();
            TeskTeamData team;
            if (db->getTeam(team, head.team))
                teamName = team.name;
        }
        // Names come from records and exchange files: shown as written.
        text += QStringLiteral("<tr><td width=\"50%\">") + substituteName.toHtmlEscaped()
            + QStringLiteral("</td>");
        text += QStringLiteral("<td>");
        if (run >= 2)
            text += QStringLiteral("<b>%1x </b>").arg(run);
        text += teamName.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
        // Moves past the whole run, so each group is written once.
        i += run;
    }
    text += QStringLiteral("</table></html>");
    return text;
}
