#include "competition/teskrankinglist.h"

#include "competition/teskrankingpoints.h"
#include "competition/htmlimage.h"

#include <QCoreApplication>
#include <QDebug>

void TeskRankingList::add(const TeskRanking& entry)
{
    // Once results are in, teams out of competition are no longer ranked.
    if (!hasNoResults() && entry.outOfCompetition)
        return;
    for (int i = 0; i < size(); ++i) {
        if (at(i).teamRef == entry.teamRef) {
            (*this)[i].merge(entry);
            return;
        }
    }
    for (int i = 0; i < size(); ++i) {
        if (at(i).teamRef == 0 && !at(i).fixed) {
            (*this)[i] = entry;
            return;
        }
    }
    append(entry);
}

bool TeskRankingList::setFixedResult(int place, const TeskRanking& entry)
{
    if (place < 1)
        return false;
    TeskRanking copy = entry;
    copy.fixed = true;
    qDebug().noquote() << "TeskRankingList::setFixedResult" << place << entry.name;
    for (int i = 0; i < size(); ++i) {
        if (at(i).teamRef == entry.teamRef && !at(i).fixed) {
            copy.merge(at(i));
            (*this)[i] = TeskRanking();
            break;
        }
    }
    if (size() < place) {
        while (size() < place - 1)
            append(TeskRanking());
        append(copy);
        return true;
    }
    const TeskRanking replaced = at(place - 1);
    if (replaced.fixed && replaced.teamRef != 0)
        return false;
    (*this)[place - 1] = copy;
    if (replaced.matches != 0)
        add(replaced);
    return true;
}

void TeskRankingList::merge(const TeskRankingList& other)
{
    for (int i = 0; i < other.size(); ++i) {
        const TeskRanking& entry = other.at(i);
        if (entry.fixed)
            setFixedResult(i + 1, entry);
        else
            add(entry);
    }
}

void TeskRankingList::sort()
{
    const int n = size();
    if (n == 0)
        return;
    // Exchange sort: precedence is not transitive (decision matches), so the
    // order is defined by exactly this sequence of comparisons.
    for (int i = 0; i < n - 1; ++i) {
        if (at(i).fixed)
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (!at(j).fixed && at(j).precedes(at(i)))
                swapItemsAt(i, j);
        }
    }
    (*this)[0].rank = 1;
    for (int p = 1; p < n; ++p)
        (*this)[p].rank = at(p).sameRank(at(p - 1)) ? at(p - 1).rank : p + 1;
}

void TeskRankingList::toHtml(QString& html, int highlightId1, int highlightId2,
                             const TeskRankingPoints* points) const
{
    const bool allPlayed = allMatchesPlayed();
    const bool pointsColumn =
        points && points->isValid() && allPlayed && points->type() == 0;
    auto pointsCell = [&](const TeskRanking& entry, const QString& prefix) {
        const QList<int>& values = points->points();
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
        html += QStringLiteral(
            "<thead><tr><th></th><th width=\"40%\"></th><th>Sp.</th><th>s</th><th>u</th>"
            "<th>n</th><th>Pkt.</th><th>Tore</th><th>Diff.</th>");
        if (pointsColumn)
            html += pointsHead;
        html += QStringLiteral("</tr></thead><tbody>\n");
        for (const TeskRanking& entry : *this) {
            const bool highlight = entry.teamId == highlightId1 || entry.teamId == highlightId2;
            const QString p = highlight ? QStringLiteral("<font color=\"#000000\">") : QString();
            html += highlight ? QStringLiteral("<tr bgcolor=\"yellow\">") : QStringLiteral("<tr>");
            if (entry.played() > 0)
                html += QStringLiteral("<td align=\"right\"><b>%1%2.</b></td>").arg(p).arg(entry.rank);
            else
                html += QStringLiteral("<td></td>");
            html += QStringLiteral("<td valign=\"middle\">") + p;
            appendHtmlImageBox(entry.logo, html, 20);
            html += QStringLiteral("&nbsp;");
            html += entry.name.toHtmlEscaped();
            html += QStringLiteral("</td><td align=\"center\">%1%2</td><td align=\"center\">%1%3</td>"
                                   "<td align=\"center\">%1%4</td><td align=\"center\">%1%5</td>")
                        .arg(p)
                        .arg(entry.played())
                        .arg(entry.wins)
                        .arg(entry.draws)
                        .arg(entry.losses);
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

bool TeskRankingList::hasFixedEntries() const
{
    for (const TeskRanking& entry : *this) {
        if (entry.fixed)
            return true;
    }
    return false;
}

bool TeskRankingList::hasNoResults() const
{
    return isEmpty() || (first().played() < 1 && last().played() < 1);
}

bool TeskRankingList::allMatchesPlayed() const
{
    for (const TeskRanking& entry : *this) {
        if (entry.played() < 1 || entry.played() != entry.matches)
            return false;
    }
    return true;
}
