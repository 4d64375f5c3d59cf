// The venue line and the match and card tables of a match group for printing
// and export, composed here so that the group's rules stay free of markup.
#include "competition/teskmatchgroup.h"

#include "competition/htmlimage.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "db/club.h"

#include <QUrl>

// Returns empty text when the group has no database or no place. A negative location reads club
// -location, so -12 gives only the escaped name of club 12. A positive one reads that venue and
// gives "code city, name, street", each part escaped, wrapped in a map link only when withLink is
// set and code, city and street are all filled. A club or venue that cannot be read also gives
// empty text.
QString TeskMatchGroup::locationHtml(bool withLink) const
{
    QString html;
    TeskDB* db = database();
    if (!db || location == 0)
        return html;
    if (location < 0) {
        Club club;
        if (db->getVerein(club, -location, PictureColumn::Skipped))
            html = club.name.toHtmlEscaped();
        return html;
    }
    TeskLocationData venue;
    if (!db->getLocation(venue, location))
        return html;
    const bool link = withLink && !venue.code.isEmpty() && !venue.city.isEmpty()
        && !venue.street.isEmpty();
    if (link) {
        // The encoding leaves ':' and '/' as they are, so the address stays a URL, and always
        // encodes spaces and '?'.
        const QString target = QStringLiteral("https://www.google.com/maps/place/") + venue.street
            + QStringLiteral(",+") + venue.code + QLatin1Char('+') + venue.city;
        // Percent-encoding also keeps quotes of imported names out of the
        // attribute.
        html = QStringLiteral("<a href=\"")
            + QString::fromLatin1(QUrl::toPercentEncoding(target, ":/", " ?"))
            + QStringLiteral("\">");
    }
    html += venue.code.toHtmlEscaped() + QLatin1Char(' ') + venue.city.toHtmlEscaped()
        + QStringLiteral(", ") + venue.name.toHtmlEscaped() + QStringLiteral(", ")
        + venue.street.toHtmlEscaped();
    if (link)
        html += QStringLiteral("</a>");
    return html;
}

// The layout is settled before anything is written. Two columns with perColumn 0 split the matches
// in half, so 7 matches give 4 per column. A perColumn at or above the match count pads to
// perColumn + 1 rows: 10 matches with 14 fill the first column to 14 rows and put one empty row in
// the second. One column asked with a perColumn below the count becomes two halves, so 20 matches
// with 14 give columns of 10.
void TeskMatchGroup::matchesHtml(QString& html, int perColumn, bool twoColumns) const
{
    const int n = m_matchList.size();
    int rows = n;
    bool two = twoColumns;
    if (two) {
        if (perColumn == 0)
            perColumn = (n + 1) / 2;
        else if (perColumn >= n)
            rows = perColumn + 1;
    } else if (perColumn != 0 && perColumn < n) {
        two = true;
        perColumn = (n + 1) / 2;
    }

    // With two columns the outer table has the border and each cell holds a borderless inner
    // table. One column is a single padded table with no border.
    html += QString::asprintf(
        "<table width=\"100%%\" cellspacing=\"0\" cellpadding=\"%d\" border=\"%d\">\n",
        two ? 0 : 1, two ? 1 : 0);
    bool columnOpen = false;
    if (two) {
        html += QStringLiteral("<tr><td width=\"50%\">"
                               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" border=\"0\">\n");
        if (rows == 0)
            html += QStringLiteral("</table></td></tr>\n");
        else
            columnOpen = true;
    }

    const QString rowShaded = QStringLiteral("<tr bgcolor=\"#e0e0e0\">");
    const QString rowPlain = QStringLiteral("<tr>");
    // A nonzero condition puts its 20 by 20 card icon before the escaped team name.
    auto appendTeam = [&html](int condition, const QString& teamName) {
        if (condition != 0) {
            appendHtmlImage(TeskMatch::cardIcon(condition), html, 20, 20);
            html += QStringLiteral("&nbsp;");
        }
        html += teamName.toHtmlEscaped();
    };

    bool secondColumn = false;
    int nameRows = 0;
    for (int i = 0; i < rows; ++i) {
        // A named match adds a heading row, so nameRows counts toward the column's fill. The check
        // runs before the match is written, so a heading and its match always land in the same
        // column.
        if (two && !secondColumn && i + nameRows >= perColumn) {
            secondColumn = true;
            html += QStringLiteral("</table></td>"
                                   "<td width=\"50%\"><table width=\"100%\" cellspacing=\"0\" "
                                   "cellpadding=\"1\" border=\"0\">\n");
        }
        // Padding rows keep the five cells of a match row: number, first team, dash, second team
        // and result.
        if (i >= n) {
            html += QStringLiteral("<tr><td></td><td></td><td></td><td></td><td></td></tr>\n");
            continue;
        }
        const TeskMatch& match = m_matchList.at(i);
        // Shading alternates by match index, and a name heading takes the shading of its match.
        const QString& opening = (i % 2 == 1) ? rowShaded : rowPlain;
        if (!match.m_name.isEmpty()) {
            ++nameRows;
            html += opening;
            html += QStringLiteral("<td></td><td colspan=\"4\"><b>");
            html += match.m_name.toHtmlEscaped();
            html += QStringLiteral("</b></td></tr>\n");
        }
        html += opening;
        html += QStringLiteral("<td align=\"center\" width=\"10%\">%1</td>")
                    .arg(match.m_decision ? QStringLiteral("D") : QString::number(match.m_number));
        html += QStringLiteral("<td valign=\"middle\">");
        appendTeam(match.condition1(), match.teamName1());
        html += QStringLiteral("</td> <td width=\"5%\">-</td> <td valign=\"middle\">");
        appendTeam(match.condition2(), match.teamName2());
        html += QStringLiteral("</td> <td valign=\"middle\" align=\"center\" width=\"18%\">");
        html += match.resultText(TeskMatch::Final).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("</td> </tr>\n");
    }
    // A group without rows had its column closed at once.
    if (columnOpen)
        html += QStringLiteral("</table></td></tr>\n");
    html += QStringLiteral("</table>\n");
}

// Returns empty text when no match has a card, because the table opens only at the first card
// found. Within a match only the first card row shows the match number, and within each side only
// the first row shows the team name. A match with two cards on one side and one on the other
// therefore shows its number once and each team name once.
QString TeskMatchGroup::cardsHtml() const
{
    QString html;
    for (const TeskMatch& match : m_matchList) {
        bool matchStarted = false;
        for (int side = 0; side < 2; ++side) {
            const QList<TeskMatchCard>& cards = side == 0 ? match.m_cards1 : match.m_cards2;
            bool teamStarted = false;
            for (const TeskMatchCard& card : cards) {
                if (html.isEmpty())
                    html += QStringLiteral("<table width=\"100%\">\n");
                if (!matchStarted)
                    html += QStringLiteral("<tr><td width=\"8%\" align=\"center\">%1</td>")
                                .arg(match.m_number);
                else
                    html += QStringLiteral("<tr><td></td>");
                matchStarted = true;
                if (!teamStarted)
                    html += QStringLiteral("<td width=\"20%\">%1</td><td>")
                                .arg(match.teamName(side == 0).toHtmlEscaped());
                else
                    html += QStringLiteral("<td></td><td>");
                teamStarted = true;
                appendHtmlImageBox(TeskMatch::cardIcon(card.type), html, 20);
                html += QStringLiteral("  <b>") + card.person.toHtmlEscaped()
                    + QStringLiteral("</b>  :  ") + card.reason.toHtmlEscaped()
                    + QStringLiteral("</td></tr>\n");
            }
        }
    }
    if (!html.isEmpty())
        html += QStringLiteral("</table>\n");
    return html;
}
