// The ranking table for printing, export and the hall display, composed here
// so that the ranking's rules stay free of markup.
#include "competition/teskrankinglist.h"

#include "competition/htmlimage.h"
#include "competition/teskrankingpoints.h"

#include <QCoreApplication>

// Appends to html without clearing it. With all matches played and at least one fixed entry it
// writes a short table of place and name. Otherwise it writes the full table with played, won,
// drawn, lost, points, goals and difference, and marks the rows of highlightId1 and highlightId2.
void TeskRankingList::toHtml(QString& html, int highlightId1, int highlightId2,
                             const TeskRankingPoints* points) const
{
    const bool allPlayed = allMatchesPlayed();
    // The points column needs a system that is given, valid (a name and at least one value), of
    // type 0, and all matches played. points is tested first, and pointsCell is called only where
    // pointsColumn holds, so the lambda never reads through a null pointer.
    const bool pointsColumn =
        points && points->isValid() && allPlayed && points->type() == 0;
    auto pointsCell = [&](const TeskRanking& entry, const QString& prefix) {
        const QList<int>& values = points->points();
        // A place maps to the value at rank - 1. With values 3;2;1, rank 2 gets 2, while rank 4 or
        // rank 0 gets an empty cell, so the row keeps its column count.
        if (entry.rank < 1 || entry.rank > values.size())
            return QStringLiteral("<td></td>");
        return QStringLiteral("<td class=\"points\" align=\"center\">%1%2</td>")
            .arg(prefix)
            .arg(values.at(entry.rank - 1));
    };
    const QString pointsHead = QStringLiteral("<th class=\"points\">")
        + QCoreApplication::translate("TeskMatch", "Punkte") + QStringLiteral("</th>");

    html += QStringLiteral(
        "<table class=\"ranking\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\">\n");
    if (allPlayed && hasFixedEntries()) {
        html += QStringLiteral("<thead><tr><th width=\"10%\"></th><th></th>");
        if (pointsColumn)
            html += pointsHead;
        html += QStringLiteral("</tr></thead>");
        html += QStringLiteral("<tbody>\n");
        for (const TeskRanking& entry : *this) {
            html += QStringLiteral("<tr>");
            // Here the rank is shown whatever the entry's played count, unlike in the full table.
            html += QStringLiteral("<td align=\"center\"><b>%1.</b></td>").arg(entry.rank);
            html += QStringLiteral("<td valign=\"middle\">");
            appendHtmlImageBox(entry.logo, html, 20);
            html += QStringLiteral("&nbsp;");
            html += entry.name.toHtmlEscaped();
            html += QStringLiteral("</td>");
            if (pointsColumn)
                html += pointsCell(entry, QString());
            html += QStringLiteral("</tr>");
        }
    } else {
        html += QStringLiteral("<thead><tr><th></th><th width=\"40%\"></th>");
        // The board and the documents show them in the user's language.
        const QString heads[] = {
            QCoreApplication::translate("TeskRankingList", "Sp.", "matches played"),
            QCoreApplication::translate("TeskRankingList", "s", "matches won"),
            QCoreApplication::translate("TeskRankingList", "u", "matches drawn"),
            QCoreApplication::translate("TeskRankingList", "n", "matches lost"),
            QCoreApplication::translate("TeskRankingList", "Pkt.", "points"),
            QCoreApplication::translate("TeskRankingList", "Tore", "goals for and against"),
            QCoreApplication::translate("TeskRankingList", "Diff.", "goal difference"),
        };
        for (const QString& head : heads)
            html += QStringLiteral("<th>") + head.toHtmlEscaped() + QStringLiteral("</th>");
        if (pointsColumn)
            html += pointsHead;
        html += QStringLiteral("</tr></thead><tbody>\n");
        for (const TeskRanking& entry : *this) {
            const bool highlight = entry.teamId == highlightId1 || entry.teamId == highlightId2;
            // In highlighted rows p goes in front of each cell's content and sets the text colour
            // to black on the yellow row. Other rows get an empty prefix.
            const QString p = highlight ? QStringLiteral("<font color=\"#000000\">") : QString();
            html += highlight ? QStringLiteral("<tr bgcolor=\"yellow\">") : QStringLiteral("<tr>");
            // An entry without a played match gets an empty place cell instead of its rank.
            if (entry.played() > 0)
                html += QStringLiteral("<td align=\"right\"><b>%1%2.</b></td>").arg(p).arg(entry.rank);
            else
                html += QStringLiteral("<td></td>");
            html += QStringLiteral("<td valign=\"middle\">") + p;
            appendHtmlImageBox(entry.logo, html, 20);
            html += QStringLiteral("&nbsp;");
            html += entry.name.toHtmlEscaped();
            // Every %1 takes p, because arg replaces all occurrences of the lowest marker at once.
            // The following calls then fill %2 to %5 in turn.
            html += QStringLiteral("</td><td align=\"center\">%1%2</td><td align=\"center\">%1%3</td>"
                                   "<td align=\"center\">%1%4</td><td align=\"center\">%1%5</td>")
                        .arg(p)
                        .arg(entry.played())
                        .arg(entry.wins)
                        .arg(entry.draws)
                        .arg(entry.losses);
            // Goals appear as for : against, e.g. 12 : 7, each number preceded by the highlight
            // prefix.
            html += QStringLiteral("<td align=\"center\">%1%2</td><td align=\"center\">%1%3 : %1%4</td>"
                                   "<td align=\"center\">%1%5</td>")
                        .arg(p)
                        .arg(entry.points())
                        .arg(entry.goalsFor)
                        .arg(entry.goalsAgainst)
                        .arg(entry.goalDifference());
            if (pointsColumn)
                html += pointsCell(entry, p);
            html += QStringLiteral("</tr>\n");
        }
    }
    html += QStringLiteral("</tbody> </table>\n");
}
