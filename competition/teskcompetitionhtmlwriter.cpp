/*
 * Builds the competition's team table as HTML and appends it to the caller's string. The teams
 * come from TeskCompetition, either as one list or as one block per group, and each team's players
 * are read through a TeskTeam view. Each team row holds a running number, the shown team name and
 * its players, three cells per row. When there are two or more blocks, each block gets a group
 * cell in front that spans all of its rows.
 */
#include "competition/teskcompetitionhtmlwriter.h"

#include "competition/teskcompetition.h"
#include "competition/teskteam.h"
#include "competition/teskteamdata.h"

#include <QPair>

namespace {

QString emptyCell()
{
    return QStringLiteral("<td></td>");
}

// Team and player names are escaped, so a name holding markup characters cannot break the table.
QString htmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

TeskCompetitionHtmlWriter::TeskCompetitionHtmlWriter(TeskCompetition& competition)
    : m_competition(competition)
{
}

void TeskCompetitionHtmlWriter::teamsHtml(QString& html, int options)
{
    const bool withSubstitutes = options & WithSubstitutes;
    const bool threeCells = options & PlayerDetails;
    const bool grouped = options & ByGroup;
    const bool bordered = options & Bordered;
    TeskDB* db = m_competition.db;

    // skipEmpty is false, so even a slot without a team gets a numbered row; those rows are filled
    // with blank cells further down.
    QList<GemoDBList<TeskTeamData>> lists;
    if (grouped)
        lists = m_competition.teamsByGroup(false);
    else
        lists.append(m_competition.teamList(false, false));

    html += QStringLiteral("<table class=\"teams\" width=\"100%\" border=\"%1\" cellspacing=\"0\" "
                           "cellpadding=\"1\">\n")
                .arg(bordered ? QStringLiteral("1") : QStringLiteral("0"));

    // Running numbers go on across the blocks, so every team keeps one
    // number in the whole table.
    int number = 0;
    // g counts from 1 because it is also the group label and decides the colour parity.
    for (int g = 1; g <= lists.size(); ++g) {
        const GemoDBList<TeskTeamData>& list = lists.at(g - 1);
        QString rows;
        int rowCount = 0;
        for (int t = 0; t < list.size(); ++t) {
            const TeskTeamData& record = list.at(t);
            // The first team's opening <tr> is written below, together with the group cell.
            if (t > 0)
                rows += QStringLiteral("<tr>");
            ++rowCount;
            rows += QStringLiteral("<td align=\"center\" width=\"7%\">%1</td>").arg(++number);
            // A slot without a team id, or a competition without a database, gets a blank row.
            if (record.id > 0 && db) {
                TeskTeam view(db, record);
                rows += QStringLiteral("<td>%1</td>").arg(htmlText(view.base.displayName(m_competition.displayNameType)));
                QList<QPair<Athlete, bool>> players;
                for (const Athlete& athlete : view.base.athletes(TeamBase::Regulars))
                    players.append(qMakePair(athlete, false));
                if (withSubstitutes) {
                    for (const Athlete& athlete : view.base.athletes(TeamBase::Substitutes))
                        players.append(qMakePair(athlete, true));
                }
                // cells counts the columns filled in the current row. Each row holds three, and a
                // player takes one cell, or three with PlayerDetails.
                int cells = 0;
                for (int p = 0; p < players.size(); ++p) {
                    const Athlete& athlete = players.at(p).first;
                    QString name = htmlText(athlete.displayName());
                    if (players.at(p).second)
                        name = QLatin1Char('(') + name + QLatin1Char(')');
                    rows += QStringLiteral("<td>") + name + QStringLiteral("</td>");
                    ++cells;
                    if (threeCells) {
                        rows += QStringLiteral("<td>") + htmlText(athlete.uciId.text())
                            + QStringLiteral("</td>");
                        rows += QStringLiteral("<td>") + athlete.birthDateText(true) + QStringLiteral("</td>");
                        cells += 2;
                    }
                    // For example, four players without details fill three cells, then a new row
                    // starts. Its colspan-2 cell skips the number and name columns. The fourth
                    // player is then padded with two empty cells, and rowCount becomes 2.
                    if (p + 1 < players.size() && cells % 3 == 0) {
                        rows += QStringLiteral("</tr>\n<tr><td colspan=\"2\"></td>");
                        ++rowCount;
                    }
                }
                while (cells % 3 != 0) {
                    rows += emptyCell();
                    ++cells;
                }
            } else {
                // Four cells: the name plus the three player cells.
                for (int c = 0; c < 4; ++c)
                    rows += emptyCell();
            }
            rows += QStringLiteral("</tr>\n");
        }
        if (lists.size() < 2) {
            html += QStringLiteral("<tr>") + rows;
        } else {
            QString colour = QStringLiteral("#FFFFFF");
            // The alternating grey marks the blocks only when there are no borders to separate
            // them.
            if (!bordered && g % 2 == 1)
                colour = QStringLiteral("#e0e0e0");
            // rowspan is rowCount, so the group cell covers every row of its block, including the
            // wrapped player rows.
            html += QStringLiteral("<tr><td width=\"8%\" rowspan=\"%1\" bgcolor=\"%2\" align=\"center\" "
                                   "valign=\"middle\"> Gr. %3</td>")
                        .arg(rowCount)
                        .arg(colour)
                        .arg(g)
                + rows;
        }
    }
    html += QStringLiteral("</table>\n");
}
