/*
 * Builds the HTML match plan of one competition. It first writes the general sections, then one
 * page per chosen match group, either as a schedule page or as a match-report sheet, depending on
 * the layout. The options panel is built lazily. Until it exists, the layout, section and group
 * getters fall back to defaults, so createDocument also works without the panel. createDocument
 * resets the text, sets up the header and footer, appends the sections in a fixed order and
 * finally loads the HTML into m_document.
 */
#include "documents/ui/teskcompetitioncreator.h"

#include "competition/teskdb.h"
#include "competition/teskmatchday.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "competition/teskrankingpoints.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/gemoprops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The settings key of the layout that the main window's menu chooses.
const char* const layoutSettingKey = "TeskDocumentLayout";

int storedDocumentLayout()
{
    // SwissIucLayout is passed as the default, for when nothing is stored under the key.
    return GemoProps::instance()->getInt(layoutSettingKey, SwissIucLayout);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A multi-line text of the competition as HTML lines.
QString linesHtml(const QString& text)
{
    // The text is escaped before the newlines are replaced, so the inserted "<br>" tags are not
    // escaped themselves: "A & B\nC" becomes "A &amp; B<br>C".
    return escaped(text).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString disciplineText(int discipline)
{
    // Only 2 and 3 have their own names. Every other value, including 0 and unknown ones, gives
    // "Radball". The text ends up in the heading of the report sheet.
    switch (discipline) {
    case 2: return QStringLiteral("Radpolo");
    case 3: return QStringLiteral("5er Radball");
    default: return QStringLiteral("Radball");
    }
}

} // namespace

QList<DocumentLayout> documentLayoutList()
{
    // The ids must match DocumentLayoutId, because createDocument switches on the id stored as
    // item data. The names are what the combo box shows.
    return { { SwissIucLayout, "swiss-iuc" }, { BdrLayout, "BDR" } };
}

TeskCompetitionCreator::TeskCompetitionCreator(TeskDB* db, int competitionId)
    : TeskDocCreator(db, competitionId)
{
    // Removes link underlining from the rendered document; both constructors set the same style.
    m_document.setDefaultStyleSheet(QStringLiteral("a { text-decoration: none}"));
}

TeskCompetitionCreator::TeskCompetitionCreator(TeskDB* db, const TeskCompetition& competition)
    : TeskDocCreator(db, competition)
{
    m_document.setDefaultStyleSheet(QStringLiteral("a { text-decoration: none}"));
}

TeskCompetitionCreator::~TeskCompetitionCreator() = default;

QString TeskCompetitionCreator::title() const
{
    return TeskDocCreator::tr("Spielplan");
}

QWidget* TeskCompetitionCreator::optionsWidget(QWidget* parent)
{
    // The panel is built only once. Later calls return the same widget, so its controls and the
    // pointers to them stay valid.
    if (m_optionsWidget)
        return m_optionsWidget;
    m_optionsWidget = new QWidget(parent);
    m_optionsWidget->setContentsMargins(10, 0, 10, 0);
    auto* grid = new QGridLayout(m_optionsWidget);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setSpacing(5);
    // The column of the section options takes the spare width.
    grid->setColumnStretch(2, 10);

    grid->addWidget(new QLabel(TeskDocCreator::tr("Layout:"), m_optionsWidget), 0, 0, Qt::AlignCenter);
    m_layoutBox = new QComboBox(m_optionsWidget);
    // Preselects the stored layout. If the stored id is in no entry, the box stays on the first
    // entry, which QComboBox selects with the first addItem.
    const int stored = storedDocumentLayout();
    for (const DocumentLayout& entry : documentLayoutList()) {
        m_layoutBox->addItem(QString::fromUtf8(entry.name), entry.id);
        if (entry.id == stored)
            m_layoutBox->setCurrentIndex(m_layoutBox->count() - 1);
    }
    grid->addWidget(m_layoutBox, 0, 1, Qt::AlignCenter);

    auto* sections = new QVBoxLayout;
    sections->setContentsMargins(5, 0, 5, 0);
    sections->setSpacing(5);
    auto* boxes = new QHBoxLayout;
    m_teamsBox = new QCheckBox(TeskDocCreator::tr("Mannschaftsübersicht"), m_optionsWidget);
    // Both sections start checked, matching the getters' answer when there is no panel.
    m_teamsBox->setChecked(true);
    m_rankingBox = new QCheckBox(TeskDocCreator::tr("Gesamtrangliste"), m_optionsWidget);
    m_rankingBox->setChecked(true);
    boxes->addWidget(m_teamsBox);
    boxes->addWidget(m_rankingBox);
    boxes->addStretch(10);
    sections->addLayout(boxes);

    // Without a choice worth offering, m_groupBox stays null and selectedGroup reports AllGroups,
    // so the only group still gets its page.
    if (hasGroupChoice()) {
        auto* groups = new QHBoxLayout;
        groups->addWidget(new QLabel(TeskDocCreator::tr("Spieltag:"), m_optionsWidget));
        m_groupBox = new QComboBox(m_optionsWidget);
        // The item data are NoGroup (-2), AllGroups (-1) and then the flat indices from
        // groupItems, which chosenGroups counts in the same order.
        m_groupBox->addItem(TeskDocCreator::tr("keiner"), int(NoGroup));
        m_groupBox->addItem(TeskDocCreator::tr("alle"), int(AllGroups));
        for (const GroupItem& item : groupItems())
            m_groupBox->addItem(item.text, item.index);
        // The panel starts on "keiner", which means no group pages; without a panel every group is
        // shown.
        m_groupBox->setCurrentIndex(0);
        groups->addWidget(m_groupBox);
        groups->addStretch(10);
        sections->addLayout(groups);
    }
    grid->addLayout(sections, 0, 2);
    return m_optionsWidget;
}

int TeskCompetitionCreator::layout() const
{
    // The item data hold the layout id, as set from documentLayoutList.
    return m_layoutBox ? m_layoutBox->currentData().toInt() : storedDocumentLayout();
}

bool TeskCompetitionCreator::withTeams() const
{
    return !m_teamsBox || m_teamsBox->isChecked();
}

bool TeskCompetitionCreator::withRanking() const
{
    return !m_rankingBox || m_rankingBox->isChecked();
}

int TeskCompetitionCreator::selectedGroup() const
{
    return m_groupBox ? m_groupBox->currentData().toInt() : int(AllGroups);
}

void TeskCompetitionCreator::createDocument()
{
    // Cleared first, so that repeated calls do not accumulate output.
    m_htmlText.clear();
    // The header is set before the body. With BdrLayout, matchReportHtml later replaces it with
    // the form heading.
    createCompetitionHeader();
    createFooter();
    // An unread competition replaces the whole text with a short message.
    if (!competitionLoaded()) {
        m_htmlText = QStringLiteral("<html>competion not found");
    } else {
        if (withRanking() || withTeams()) {
            generalSectionsHtml();
            // A page break separates the general sections from the group pages, but only when
            // group pages are requested.
            if (selectedGroup() != NoGroup)
                m_htmlText += QStringLiteral("<br>") + pageBreakHtml;
        }
        // An unknown layout id leaves only the general sections.
        switch (layout()) {
        case SwissIucLayout:
            matchPlanHtml();
            break;
        case BdrLayout:
            matchReportHtml();
            break;
        default:
            break;
        }
    }
    m_document.setHtml(m_htmlText);
    QFont font = QGuiApplication::font();
    // The default font is set after setHtml, at 10 points on the application's font family.
    font.setPointSize(10);
    m_document.setDefaultFont(font);
}

void TeskCompetitionCreator::generalSectionsHtml()
{
    TeskRankingList ranking;
    m_competition.ranking(ranking);

    // In the BDR layout the page header carries the form heading instead of the competition name,
    // so the name is written into the body here.
    if (layout() == BdrLayout)
        m_htmlText += QStringLiteral("<p align=\"center\"><h3>") + escaped(m_competition.name)
                      + QStringLiteral("</h3><br></p>\n");
    if (withTeams()) {
        m_htmlText += QStringLiteral("<h3>") + TeskDocCreator::tr("Mannschaften") + QStringLiteral("</h3>\n");
        m_competition.teamsHtml(m_htmlText, 6);
    }
    if (!withRanking())
        return;
    TeskRankingPoints* points = m_competition.rankingPoints();
    // A valid ranking-points object of type 1 shows the ranking section even before any result
    // exists.
    const bool bonusPoints = points && points->isValid() && points->type() == 1;
    if (!ranking.hasNoResults() || bonusPoints) {
        m_htmlText += QStringLiteral("<br><br><h3>%1</h3>").arg(TeskDocCreator::tr("Rangliste"));
        ranking.toHtml(m_htmlText, -1, -1, points);
    }
    // The rules text keeps its line breaks through linesHtml.
    if (!m_competition.remark.isEmpty())
        m_htmlText += QStringLiteral("<br><br><h3>") + TeskDocCreator::tr("Regelungen")
                      + QStringLiteral("</h3>\n<br>") + linesHtml(m_competition.remark);
}

QList<TeskCompetitionCreator::ChosenGroup> TeskCompetitionCreator::chosenGroups() const
{
    QList<ChosenGroup> chosen;
    const int choice = selectedGroup();
    // With NoGroup the list is empty, and neither layout appends a group page.
    if (choice == NoGroup)
        return chosen;
    // The flat index runs across all days in the same order as groupItems. For days holding 2 and
    // 1 groups, day 0 gets indices 0 and 1 and day 1 gets index 2. Choice 2 therefore yields day
    // 1, groupInDay 0. The pointers point into m_competition and stay valid only while it is
    // unchanged.
    int index = 0;
    const QVector<TeskMatchDay>& days = m_competition.m_matchDays;
    for (int d = 0; d < days.size(); ++d) {
        for (int g = 0; g < days.at(d).m_groups.size(); ++g, ++index) {
            if (choice == AllGroups || choice == index)
                chosen.append({ &days.at(d).m_groups.at(g), d, g });
        }
    }
    return chosen;
}

QStringList TeskCompetitionCreator::playerNames(int teamId) const
{
    QStringList names;
    TeskTeamData team;
    // Without a database or a readable team the list is empty, and callers then write no player
    // cells.
    if (!m_db || !m_db->getTeam(team, teamId))
        return names;
    for (int playerId : qAsConst(team.regulars)) {
        Athlete player;
        // Players that cannot be read are skipped without a placeholder. The names are escaped
        // here, so callers insert them directly.
        if (m_db->getAthlete(player, playerId))
            names.append(escaped(player.displayName()));
    }
    return names;
}

void TeskCompetitionCreator::matchPlanHtml()
{
    bool first = true;
    for (const ChosenGroup& chosen : chosenGroups()) {
        const TeskMatchGroup& group = *chosen.group;
        // A page break goes before every group page except the first.
        if (!first)
            m_htmlText += QStringLiteral("<br>") + pageBreakHtml;
        first = false;

        const QString& dayName = m_competition.m_matchDays.at(chosen.day).name;
        // The day heading appears only when the day has a name.
        if (!dayName.isEmpty())
            m_htmlText += QStringLiteral("<p><h3>%1</h3>").arg(escaped(dayName));

        const QTime time = group.dateTime.time();
        m_htmlText += QStringLiteral("<div style=\"margin-left:2em;\">"
                                     "<table width=\"80%\" border=\"0\">");
        // Rows closed, so that the HTML export is well-formed.
        m_htmlText += QStringLiteral("<tr><td width=\"15%\">%1</td><td>%2  %3</td></tr>")
                          .arg(TeskDocCreator::tr("am:"), dateText(group.dateTime.date()),
                               time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString());
        m_htmlText += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                          .arg(TeskDocCreator::tr("Spielort:"), group.locationHtml(true));
        m_htmlText += QStringLiteral("</table></div>");

        m_htmlText += QStringLiteral("<br><br><h3> %1</h3>").arg(TeskDocCreator::tr("Mannschaften"));
        m_htmlText += QStringLiteral("<div style=\"margin-left:2em;\"><table width=\"100%\">");
        QList<TeskGroupTeam> teams;
        group.teamList(teams);
        for (const TeskGroupTeam& team : qAsConst(teams)) {
            m_htmlText += QStringLiteral("<tr><td><b>%1</b></td>").arg(escaped(team.name));
            // Each player gets its own cell, so rows of teams with different player counts have
            // different numbers of cells.
            for (const QString& name : playerNames(team.id))
                m_htmlText += QStringLiteral("<td>") + name + QStringLiteral("</td>\n");
            m_htmlText += QStringLiteral("</tr>\n");
        }
        m_htmlText += QStringLiteral("</table></div>");

        m_htmlText += QStringLiteral("<br><br><h3> %1</h3>").arg(TeskDocCreator::tr("Spiele"));
        m_htmlText += QStringLiteral("<div style=\"margin-left:0.5em;\">");
        group.matchesHtml(m_htmlText, 0, false);
        m_htmlText += QStringLiteral("</div>");

        TeskRankingList ranking;
        group.ranking(ranking);
        if (!ranking.hasNoResults()) {
            m_htmlText += QStringLiteral("<br><br><h3> %1</h3>").arg(TeskDocCreator::tr("Rangliste"));
            m_htmlText += QStringLiteral("<div style=\"margin-left:2em;\">");
            // A default-constructed points object is passed instead of the competition's own.
            const TeskRankingPoints noPoints;
            ranking.toHtml(m_htmlText, -1, -1, &noPoints);
            m_htmlText += QStringLiteral("</div>");
        }
    }
}

void TeskCompetitionCreator::matchReportHtml()
{
    // The heading is the form's own and stands on every page, also on the
    // pages of the general sections.
    m_header.setHtml(
        QStringLiteral("<table width=\"100%\" border=\"0\"><tr><td align=\"left\" valign =\"top\">"
                       "<h2>Spielberichtsbogen ")
        + disciplineText(m_competition.discipline)
        + QStringLiteral("</h2>\n </td><td align=\"right\"><b>Bundesarbeitsgemeinschaft "
                         "Hallenradsport</b><br>Bund Deutscher Radfahrer - RKB Solidarität"
                         "</td></tr></table><br>\n"));

    bool first = true;
    for (const ChosenGroup& chosen : chosenGroups()) {
        if (!first)
            m_htmlText += QStringLiteral("<br>") + pageBreakHtml;
        first = false;
        matchReportSheetHtml(chosen);
    }
}

void TeskCompetitionCreator::matchReportSheetHtml(const ChosenGroup& chosen)
{
    const TeskMatchGroup& group = *chosen.group;
    const TeskMatchDay& day = m_competition.m_matchDays.at(chosen.day);

    QString& html = m_htmlText;
    html += QStringLiteral("<table width=\"100%\" border=\"0\"><tr><td>Veranstaltung:&nbsp;</td><td>");
    // Competitions of type 1 show a one-based "day.group" number: chosen.day 0 with groupInDay 1
    // gives "1.2". Other types show the day's name when it has one.
    if (m_competition.type == 1)
        html += QStringLiteral("Spieltag: <b>%1.%2</b> &nbsp;")
                    .arg(chosen.day + 1)
                    .arg(chosen.groupInDay + 1);
    else if (!day.name.isEmpty())
        html += QStringLiteral("<b>") + escaped(day.name) + QStringLiteral("</b>&nbsp;");
    html += escaped(m_competition.name);
    html += QStringLiteral("</td><td colspan=\"2\">&nbsp;Spielklasse:&nbsp;")
            + escaped(m_competition.competitionClass) + QStringLiteral("</td></tr>");

    const QDate date = group.dateTime.date();
    // An unset time formats as an empty string, so a blank line is left to be filled in by hand.
    QString start = group.dateTime.time().toString(QStringLiteral("hh:mm"));
    if (start.isEmpty())
        start = QStringLiteral("_____");
    html += QStringLiteral("<tr><td>Spielort:&nbsp;</td><td>") + group.locationHtml(true)
            + QStringLiteral("</td><td>&nbsp;")
            + QStringLiteral("Datum:&nbsp;%1&nbsp;</td>")
                  .arg(date.isValid() ? date.toString(TeskDocCreator::tr("dd.MM.yyyy")) : QStringLiteral("offen"))
            + QStringLiteral("<td>Beginn:&nbsp;%1 Uhr</td></tr>").arg(start)
            + QStringLiteral("</table><br>");

    TeskRankingList ranking;
    group.ranking(ranking);
    // A group with special rules that already has results shows its ranking with the players
    // instead of the team sheet.
    if (group.hasSpecialRules() && !ranking.hasNoResults())
        rankingTeamsHtml(ranking);
    else
        teamSheetHtml(group);

    html += QStringLiteral("<br><table width=\"100%\"><tr><td><h3>Spielfolge</h3></td>"
                           "<td align=\"right\">")
            + QStringLiteral("Spielzeit 2x <b>%1</b> Minuten").arg(m_competition.matchTime(0))
            + QStringLiteral("</td></tr></table>\n");
    // Side by side on paper; a spreadsheet takes no tables inside a cell, so
    // there the order of play is one list.
    if (m_outputKind == SpreadsheetFile)
        group.matchesHtml(html, 0, false);
    else
        group.matchesHtml(html, 14, true);

    // The officials block: the chief, the jury one per line, and two blank lines for the scorer's
    // name and signature.
    html += QStringLiteral("<br><table width=\"100%\"><tr><td><h3>Kommissäre:</h3></td>"
                           "<td align=\"right\"> Ende Spieltag: ________</td></tr></table>\n");
    html += QStringLiteral("<table width=\"100%\" border=\"0\" cellpadding=\"3\">");
    html += QStringLiteral("<tr><td align=\"right\" width=\"20%\">Chief-Kommissär:  </td>"
                           "<td colspan=\"2\">")
            + escaped(group.chief()) + QStringLiteral("</td></tr>");
    QStringList jury;
    // The jury names are escaped one by one before being joined with line breaks.
    for (const QString& member : group.juryList())
        jury.append(escaped(member));
    html += QStringLiteral("<tr><td align=\"right\">Kommissär:  </td><td colspan=\"2\">")
            + jury.join(QStringLiteral("<br>")) + QStringLiteral("</td></tr>");
    html += QStringLiteral(
        "<tr><td align=\"right\">Schriftführer:  </td><td width=\"38%\" align=\"center\">"
        "____________________________</td><td width=\"38%\" align=\"center\">"
        "____________________________</td></tr>");
    html += QStringLiteral("<tr><td></td><td align=\"center\"><font size=\"-2\">Name, Vorname</font>"
                           "</td><td align=\"center\"><font size=\"-2\">Unterschrift</font></td></tr>");
    html += QStringLiteral("</table>");

    // cardsHtml is appended as it is returned.
    html += QStringLiteral("<br><h3>Vorkommnisse:</h3>") + group.cardsHtml();
}

void TeskCompetitionCreator::teamSheetHtml(const TeskMatchGroup& group)
{
    TeskRankingList ranking;
    // The group ranking supplies the points, goals and rank columns of each team.
    group.ranking(ranking);
    QList<TeskGroupTeam> teams;
    group.teamList(teams);

    QString& html = m_htmlText;
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellpadding=\"2\">");
    html += QStringLiteral(
        "<tr><th>Mannschaft</th> <th>Name, Vorname</th> <th  width=\"15%\">UCI-ID</th>"
        "<th  width=\"10%\">Geb-Jahr</th> <th  width=\"10%\">Punkte</th> <th width=\"9%\">Tore</th> "
        "<th  width=\"8%\">Platz</th></tr>");

    // The minimum number of player rows depends on the discipline.
    const int minimum = TeskDB::minPlayers(m_competition.discipline);
    for (const TeskGroupTeam& team : qAsConst(teams)) {
        TeskRanking entry;
        // A team without a ranking entry keeps a default-constructed TeskRanking.
        for (const TeskRanking& ranked : qAsConst(ranking)) {
            if (ranked.teamId == team.id) {
                entry = ranked;
                break;
            }
        }
        TeskTeamData record;
        // When the team cannot be read, the cleared record has no regulars. The team then gets
        // max(minimum, 1) blank rows: 3 regulars with a minimum of 2 give 3 rows, and no regulars
        // with a minimum of 0 give 1 row.
        if (!m_db || !m_db->getTeam(record, team.id))
            record.clear();
        // Every team keeps a row for each of its players and at least the
        // discipline's minimum, so an incomplete or oversized record never
        // hides a team or a player; a row span must never be 0.
        const int rows = std::max({ int(record.regulars.size()), minimum, 1 });

        for (int row = 0; row < rows; ++row) {
            html += QStringLiteral("<tr>");
            // The team name appears only in the first row and spans all the team's rows.
            if (row == 0)
                html += QStringLiteral("<td rowspan=\"%1\">%2</td>").arg(rows).arg(escaped(team.name));

            Athlete person;
            bool known = false;
            bool substitute = false;
            if (row < record.regulars.size() && m_db) {
                int personId = record.regulars.at(row);
                // A positive result is the id of the player who replaces this regular. That player
                // is shown instead and marked with a bold asterisk.
                const int replacing = group.substitutes.substituteOf(personId);
                if (replacing > 0) {
                    personId = replacing;
                    substitute = true;
                }
                // Rows beyond the regulars, or players that cannot be read, keep empty cells, so
                // the row count stays as computed.
                known = m_db->getAthlete(person, personId);
            }
            html += QStringLiteral("<td>");
            if (known) {
                if (substitute)
                    html += QStringLiteral("&nbsp;<b>*</b>&nbsp;");
                html += escaped(person.displayName());
            }
            html += QStringLiteral("</td>\n<td align=\"center\" >")
                    + (known ? escaped(person.uciId.text()) : QString())
                    + QStringLiteral("</td>\n<td align=\"center\" >")
                    + (known ? person.birthDateText(false) : QString()) + QStringLiteral("</td>");

            if (row == 0) {
                // The result columns appear only in the first row, spanning the team's rows.
                // Before any match is played they are blank, with a ":" left in the goals column
                // for writing by hand.
                if (entry.played() < 1)
                    html += QStringLiteral("<td rowspan=\"%1\"> </td><td rowspan=\"%1\" align=\"center\" "
                                           "valign=\"middle\">:</td><td rowspan=\"%1\"> </td>")
                                .arg(rows);
                else
                    html += QStringLiteral("<td rowspan=\"%1\" align=\"center\" valign=\"middle\">%2</td>"
                                           "<td rowspan=\"%1\" align=\"center\" valign=\"middle\">%3</td>"
                                           "<td rowspan=\"%1\" align=\"center\" valign=\"middle\">%4</td>")
                                .arg(rows)
                                .arg(entry.points())
                                .arg(escaped(entry.goalsText()))
                                .arg(entry.rank);
            }
            html += QStringLiteral("</tr>");
        }
    }
    html += QStringLiteral("</table>");
}

void TeskCompetitionCreator::rankingTeamsHtml(const TeskRankingList& ranking)
{
    QString& html = m_htmlText;
    html += QStringLiteral("<br><br><h3> %1</h3>").arg(TeskDocCreator::tr("Rangliste"));
    html += QStringLiteral("<div style=\"margin-left:2em; margin-right:2em;\">");
    html += QStringLiteral("<table width=\"100%\">");
    // One row per ranking entry, in the list's order, with the rank, the team and its players
    // separated by commas.
    for (const TeskRanking& entry : ranking) {
        html += QStringLiteral("<tr><td width=\"10%\"><b>%1.</b></td><td><b>%2</b></td>")
                    .arg(entry.rank)
                    .arg(escaped(entry.name));
        html += QStringLiteral("<td>") + playerNames(entry.teamId).join(QStringLiteral(", "))
                + QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("</table></div>");
}
