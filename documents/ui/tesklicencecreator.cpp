/*
 * Builds the HTML eligibility sheet for one match group of the competition. optionsWidget fills a
 * combo box whose item data counts the groups over all match days in order. selectedGroup reads
 * that number back, and chosenGroup walks the days and groups in the same order to find the group;
 * without a choice it falls back to the first group of the first day. createDocument joins a
 * heading (venue, date, start, a blank end time) with one table of the group's teams. teamRowsHtml
 * builds each team's rows from the database and marks substituted players.
 */
#include "documents/ui/tesklicencecreator.h"

#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"

#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

TeskLicenceCreator::TeskLicenceCreator(TeskDB* db, int competitionId)
    : TeskDocCreator(db, competitionId)
{
}

TeskLicenceCreator::TeskLicenceCreator(TeskDB* db, const TeskCompetition& competition)
    : TeskDocCreator(db, competition)
{
}

QString TeskLicenceCreator::title() const
{
    return TeskDocCreator::tr("Lizenzkontrolle");
}

QWidget* TeskLicenceCreator::optionsWidget(QWidget* parent)
{
    // The panel is built once; later calls return the same panel, so the box keeps its current
    // choice.
    if (m_optionsWidget)
        return m_optionsWidget;
    auto* panel = new QWidget(parent);
    panel->setContentsMargins(10, 0, 10, 0);
    m_optionsWidget = panel;

    const QVector<TeskMatchDay>& days = m_competition.m_matchDays;
    // A choice is offered only when there are at least two groups in all, on two days or on one
    // day. Example: one day with one group gives no box, so selectedGroup returns -1 and
    // chosenGroup takes that day's only group.
    const bool several = days.size() > 1 || (days.size() == 1 && days.first().groupCount() > 1);
    if (!several)
        return m_optionsWidget;

    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(5, 0, 5, 0);
    line->setSpacing(5);
    line->addWidget(new QLabel(TeskDocCreator::tr("Spieltag:"), panel));
    m_groupBox = new QComboBox(panel);
    // Each item's data is its position in one count running over all days. chosenGroup counts in
    // the same order, so the two loops must stay in step. Example: day A with two groups and day B
    // with one give the items A/Gruppe 1 = 0, A/Gruppe 2 = 1 and B = 2.
    int flatIndex = 0;
    for (const TeskMatchDay& day : days) {
        for (int g = 0; g < day.groupCount(); ++g) {
            QString text = day.name;
            // The group number is added only when the day has more than one group; otherwise the
            // day's name alone identifies it.
            if (day.groupCount() > 1)
                text += QStringLiteral(", ") + TeskDocCreator::tr("Gruppe %1").arg(g + 1);
            m_groupBox->addItem(text, flatIndex++);
        }
    }
    m_groupBox->setCurrentIndex(0);
    line->addWidget(m_groupBox);
    line->addStretch(10);
    return m_optionsWidget;
}

int TeskLicenceCreator::selectedGroup() const
{
    // There is no box when there are fewer than two groups, and an empty box has no current item;
    // both give -1.
    if (!m_groupBox || m_groupBox->currentIndex() < 0)
        return -1;
    return m_groupBox->currentData().toInt();
}

const TeskMatchGroup* TeskLicenceCreator::chosenGroup() const
{
    const QVector<TeskMatchDay>& days = m_competition.m_matchDays;
    const int choice = selectedGroup();
    // Without a choice, the first group of the first day is used. It gives null when there are no
    // days or the first day has no groups.
    if (choice < 0) {
        if (!days.isEmpty() && days.first().groupCount() > 0)
            return &days.first().m_groups.first();
        return nullptr;
    }
    int flatIndex = 0;
    for (const TeskMatchDay& day : days) {
        for (const TeskMatchGroup& group : day.m_groups) {
            // This counts the same way as optionsWidget. A number past the last group falls
            // through to null.
            if (flatIndex++ == choice)
                return &group;
        }
    }
    return nullptr;
}

QString TeskLicenceCreator::headingHtml(const TeskMatchGroup& group) const
{
    const QDate date = group.dateTime.date();
    // An invalid time formats as an empty string, which becomes a blank line to fill in by hand.
    QString start = group.dateTime.time().toString(QStringLiteral("hh:mm"));
    if (start.isEmpty())
        start = QStringLiteral("_____");
    QString html = QStringLiteral("<div style=\"margin-left:2em; margin-right:2em;\">")
        + QStringLiteral("<table width=\"100%\" border=\"0\">") + QStringLiteral("<tr>");
    html += QStringLiteral("<td colspan=\"3\">") + TeskDocCreator::tr("Spielort")
        + QStringLiteral(":&nbsp;") + group.locationHtml(false) + QStringLiteral("</td>");
    html += QStringLiteral("</tr>") + QStringLiteral("<tr>");
    html += QStringLiteral("<td>%1:&nbsp;%2&nbsp;</td>")
                .arg(TeskDocCreator::tr("Datum"),
                     date.isValid() ? date.toString(TeskDocCreator::tr("dd.MM.yyyy"))
                                    : TeskDocCreator::tr("offen"));
    html += QStringLiteral("<td align=\"center\">%1:&nbsp;%2 %3</td>")
                .arg(TeskDocCreator::tr("Beginn"), start, TeskDocCreator::tr("Uhr"));
    // The end time is always a blank to write in on the day.
    html += QStringLiteral("<td align=\"right\">") + TeskDocCreator::tr("Ende")
        + QStringLiteral(":&nbsp; _____ ") + TeskDocCreator::tr("Uhr") + QStringLiteral("</td>");
    html += QStringLiteral("</tr>") + QStringLiteral("</table><br></div>");
    return html;
}

QString TeskLicenceCreator::teamRowsHtml(const QString& teamName, int teamId,
                                         const TeskMatchGroup& group) const
{
    TeskTeamData team;
    // The team record is read only with a database and a positive id. Otherwise the team gets the
    // discipline's minimum number of empty rows.
    const bool readable = m_db && teamId > 0 && m_db->getTeam(team, teamId);
    const int minimum = TeskDB::minPlayers(m_competition.discipline);
    // Example: a minimum of 2 and an unreadable team give two rows, the name cell and two empty
    // player lines.
    int rows = minimum;
    if (readable) {
        // Every regular player is listed, also in a record that fails the
        // discipline's limits; a short record is filled up with empty rows.
        rows = team.validate() ? team.regulars.size()
                               : std::max<int>(team.regulars.size(), minimum);
    }
    // A team is never left out: at least its name row.
    rows = std::max(rows, 1);

    QString html;
    for (int j = 0; j < rows; ++j) {
        Athlete person;
        bool known = false;
        bool substitute = false;
        // Rows past the regular players stay empty, and person stays default-built, so the ID and
        // birth columns come from an empty record.
        if (readable && j < team.regulars.size()) {
            int personId = team.regulars.at(j);
            // A player replaced in this group is shown with the substitute's record. The bold star
            // appears only when that record could be read.
            const int replacement = group.substitutes.substituteOf(personId);
            if (replacement > 0) {
                personId = replacement;
                substitute = true;
            }
            known = m_db->getAthlete(person, personId);
            // After a failed read the record is reset to default, and the name cell is left empty.
            if (!known)
                person = Athlete();
        }
        html += QStringLiteral("<tr>");
        // The team-name cell spans all of the team's rows, so it is written only in the first row.
        if (j == 0)
            html += QStringLiteral("<td rowspan=\"%1\">%2</td>")
                        .arg(rows)
                        .arg(teamName.toHtmlEscaped());
        html += QStringLiteral("<td>");
        if (known && substitute)
            html += QStringLiteral("&nbsp;<b>*</b>&nbsp;");
        if (known)
            html += person.displayName().toHtmlEscaped();
        html += QStringLiteral("</td>\n");
        html += QStringLiteral("<td align=\"center\" >") + person.uciId.text().toHtmlEscaped()
            + QStringLiteral("</td>\n");
        html += QStringLiteral("<td align=\"center\" >") + person.birthDateText(false)
            + QStringLiteral("</td>");
        // The last column stays empty for writing in a substitute player.
        html += QStringLiteral("<td></td></tr>");
    }
    return html;
}

QString TeskLicenceCreator::teamsHtml(const TeskMatchGroup& group) const
{
    QList<TeskGroupTeam> teams;
    group.teamList(teams);
    QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellpadding=\"2\">");
    html += QStringLiteral("<tr><th>%1</th> <th>%2</th> <th>UCI-ID</th><th>%3</th> "
                           "<th width=\"35%\">%4</th></tr>")
                .arg(TeskDocCreator::tr("Mannschaft"), TeskDocCreator::tr("Name, Vorname"),
                     TeskDocCreator::tr("Geb-Jahr"), TeskDocCreator::tr("Ersatzspieler/in"));
    // Each team gives one block of rows, in the order teamList returns them.
    for (const TeskGroupTeam& team : qAsConst(teams))
        html += teamRowsHtml(team.name, team.id, group);
    html += QStringLiteral("</table>");
    return html;
}

void TeskLicenceCreator::createDocument()
{
    m_htmlText.clear();
    m_header.setHtml(QStringLiteral("<div align=\"center\">") + QStringLiteral("<h1>") + title()
                     + QStringLiteral("</h1>") + QStringLiteral("<h2><br>")
                     + TeskDocCreator::tr("Nur zur internen Verwendung")
                     + QStringLiteral("<br></h2>") + QStringLiteral("<h2>")
                     + m_competition.name.toHtmlEscaped() + QStringLiteral("</h2>")
                     + QStringLiteral("</div>"));
    createFooter();

    // Without any match day there is no group to show, so the sheet is only a message text.
    if (m_competition.m_matchDays.isEmpty()) {
        m_htmlText = QStringLiteral("competion not found");
    } else {
        // The exported page supplies its own <html> element: the sheet is
        // its body only, so the page stays well-formed.
        const TeskMatchGroup none;
        // When no group matches, a default-built group still gives the heading with its blanks and
        // the table header.
        const TeskMatchGroup* group = chosenGroup();
        if (!group)
            group = &none;
        m_htmlText = headingHtml(*group) + teamsHtml(*group);
    }
    m_document.setHtml(m_htmlText);
    // The default font is the application font set to 10 points.
    QFont font = QGuiApplication::font();
    font.setPointSize(10);
    m_document.setDefaultFont(font);
}
