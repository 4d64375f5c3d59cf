/*
 * Builds the competition overview: the competition's team table, a table of match dates with venue
 * and start, and the rules text. optionsWidget makes two non-exclusive check boxes whose button
 * ids are the Option bits. options() ORs together the ids of the checked boxes. createDocument
 * adds the groupedTeams bit and passes the mask to the competition's teamsHtml.
 */
#include "documents/ui/teskoverviewcreator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Bit of the team table that groups the teams by match group.
const int groupedTeams = 4;

} // namespace

TeskOverviewCreator::TeskOverviewCreator(TeskDB* db, int competitionId)
    : TeskDocCreator(db, competitionId)
{
}

TeskOverviewCreator::TeskOverviewCreator(TeskDB* db, const TeskCompetition& competition)
    : TeskDocCreator(db, competition)
{
}

QString TeskOverviewCreator::title() const
{
    return TeskDocCreator::tr("Übersicht");
}

QWidget* TeskOverviewCreator::optionsWidget(QWidget* parent)
{
    // The panel is made once, so later calls keep the boxes and their ticks.
    if (m_optionsWidget)
        return m_optionsWidget;
    auto* box = new QGroupBox(parent);
    box->setContentsMargins(10, 0, 10, 0);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(5, 0, 5, 0);
    column->addLayout(line);

    m_optionBoxes = new QButtonGroup(box);
    // The boxes are non-exclusive; an exclusive group would allow only one of the two to be
    // ticked.
    m_optionBoxes->setExclusive(false);
    auto* substitutes = new QCheckBox(TeskDocCreator::tr("Ersatzspieler"), box);
    auto* details = new QCheckBox(TeskDocCreator::tr("Spieler Details"), box);
    // Each button's id is also its bit in options(), so the enum values must stay distinct powers
    // of two.
    m_optionBoxes->addButton(substitutes, SubstitutesOption);
    m_optionBoxes->addButton(details, PlayerDetailsOption);
    line->addWidget(substitutes);
    line->addWidget(details);
    line->addStretch(10);

    m_optionsWidget = box;
    return m_optionsWidget;
}

int TeskOverviewCreator::options() const
{
    if (!m_optionBoxes)
        return 0;
    int mask = 0;
    for (QAbstractButton* button : m_optionBoxes->buttons()) {
        if (button->isChecked())
            mask |= m_optionBoxes->id(button);
    }
    return mask;
}

QString TeskOverviewCreator::datesHtml() const
{
    const QString open = TeskDocCreator::tr("offen");
    QString html = QStringLiteral("<br><br><h3>") + TeskDocCreator::tr("Termine")
        + QStringLiteral("</h3>\n");
    html += QStringLiteral("<table width=\"100%\" border=\"0\"><tr><th width=\"3%\"></th>"
                           "<th width=\"20%\"></th><th align=\"left\">%1</th>"
                           "<th width=\"10%\">%2</th></tr>\n")
                .arg(TeskDocCreator::tr("Spielstätte"), TeskDocCreator::tr("Beginn"));
    // Each day gives a bold name row, followed by one row per group with date, venue and start.
    for (const TeskMatchDay& day : m_competition.m_matchDays) {
        html += QStringLiteral("<tr><td></td><td colspan=\"3\"><b>") + day.name.toHtmlEscaped()
            + QStringLiteral("</b></td></tr>\n");
        for (const TeskMatchGroup& group : day.m_groups) {
            const QDate date = group.dateTime.date();
            const QTime time = group.dateTime.time();
            html += QStringLiteral("<tr><td></td>");
            // An invalid date or time shows as "offen" instead of an empty cell.
            html += QStringLiteral("<td align=\"center\">")
                + (date.isValid() ? date.toString(TeskDocCreator::tr("dd.MM.yyyy")) : open)
                + QStringLiteral("</td>");
            html += QStringLiteral("<td>") + group.locationHtml(false) + QStringLiteral("</td>");
            html += QStringLiteral("<td align=\"center\">")
                + (time.isValid() ? time.toString(TeskDocCreator::tr("hh:mm")) : open)
                + QStringLiteral("</td></tr>\n");
        }
    }
    html += QStringLiteral("</table>");
    return html;
}

void TeskOverviewCreator::createDocument()
{
    // The HTML export writes the content document.
    m_htmlText.clear();
    QString html;
    if (competitionLoaded()) {
        // groupedTeams is always added, so the table is grouped by match group whatever the boxes
        // say. Example: only details ticked gives 2 | 4 = 6.
        m_competition.teamsHtml(html, options() | groupedTeams);
        html += datesHtml();
    } else {
        html = QStringLiteral("<html>competion not found");
    }
    // The rules text is added even when the competition could not be loaded.
    if (!m_competition.remark.isEmpty()) {
        // The rules text is typed by users and read from exchange files:
        // only its line breaks become markup.
        QString remark = m_competition.remark.toHtmlEscaped();
        // Escaping comes first, so the inserted breaks stay markup while any markup typed by the
        // user shows as text.
        remark.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("<br><br><h3>") + TeskDocCreator::tr("Regelungen")
            + QStringLiteral("</h3>\n<br>") + remark;
    }
    m_document.setHtml(html);
    QFont font = QGuiApplication::font();
    font.setPointSize(10);
    m_document.setDefaultFont(font);
    // The header is made after the content document is set.
    createCompetitionHeader();
}
