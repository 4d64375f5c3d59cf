/*
 * Builds the published page of a competition as one HTML string and writes it to a file. html()
 * joins the fixed head, style sheet and script. It then adds the escaped competition name and the
 * optional results-service link. After these come an overview grid of overall ranking, remark and
 * teams, and one collapsible block per match day with each group's venue, date, time, ranking and
 * matches. Each ranking or team fragment passes through withoutWidths first, so the grids of the
 * style set the layout. writeFile passes the UTF-8 bytes to WriteFailure::save and hands on its
 * message.
 */
#include "competition/teskhomepage.h"

#include "competition/teskcompetition.h"
#include "competition/teskrankinglist.h"
#include "db/writefailure.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Without the DTD address browsers read the page in quirks mode, where the
// ranking table inside "<p> <overview>" stays in the grid; the full doctype
// switches to standards mode, which closes the paragraph and the grid with it.
const char* const pageHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<html>\n<head>\n"
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n";

// overview and resultlist are custom element names laid out as grids. overview stacks ranking,
// info and teams in one column; from 85em it puts ranking and teams side by side, with info across
// below them. resultlist shows one column below 70em, two from 70em and three from 140em. The date
// class is what openDetails reads.
const char* const pageStyle =
    "<style>\n"
    "h2 { text-align: center; margin-bottom: 0; }\n"
    "details > summary { padding: 5px; font-weight: bold; }\n"
    "td, th { padding-left: 10px; padding-right: 10px; }\n"
    ".cycleball { text-align: center; }\n"
    ".footer { text-align: center; font-size: 8pt; }\n"
    "tr.teams:nth-child(odd) { background-color: #E0E0E0; }\n"
    "tr.ranking { background-color: #FFFFFF; }\n"
    ".points { background-color: #E0E0E0; color: blue; font-weight: bold; }\n"
    "th.points { color: black; }\n"
    "th { background-color: #FFFFFF; }\n"
    "table { border: 1px solid black; border-collapse: collapse; }\n"
    "overview { display: grid; grid-template-columns: auto; justify-items: center;\n"
    "  grid-template-areas: \"ranglist\" \"info\" \"teams\"; }\n"
    "@media (min-width: 85em) { overview { grid-template-columns: auto auto;\n"
    "  grid-template-areas: \"ranglist teams\" \"info info\"; } }\n"
    "ranglist { grid-area: ranglist; }\n"
    "teams { grid-area: teams; }\n"
    "info { grid-area: info; text-align: center; }\n"
    "resultlist { display: grid; grid-template-columns: 1fr; }\n"
    "@media (min-width: 70em) { resultlist { grid-template-columns: 1fr 1fr; } }\n"
    "@media (min-width: 140em) { resultlist { grid-template-columns: 1fr 1fr 1fr; } }\n"
    "result { margin: .9em; margin-left: 2em; grid-column: auto; grid-row: auto; }\n"
    ".date { display: inline; }\n"
    "</style>\n";

// Runs at body load. An anchor in the address opens the element with that id. Otherwise each date
// element is read as day.month.year, and the index i of the first one after now opens day<i>. The
// day blocks are numbered from 1, so with one date per day this opens the day before the first
// coming one: dates of days 1 to 3 with only the third ahead give i = 2 and open day2. No date
// ahead opens the last; a first date already ahead gives day0, which no block carries. A date
// counts from its midnight, so today's is past.
const char* const pageScript =
    "<script type=\"text/javascript\">\n"
    "function openDetails() {\n"
    "  var anchor = window.location.hash.substr(1);\n"
    "  if (anchor == \"\") {\n"
    "    var dates = document.getElementsByClassName(\"date\");\n"
    "    var now = new Date();\n"
    "    var index = dates.length;\n"
    "    for (var i = 0; i < dates.length; ++i) {\n"
    "      var p = dates[i].textContent.split(\".\");\n"
    "      var d = new Date(parseInt(p[2], 10), parseInt(p[1], 10) - 1, parseInt(p[0], 10));\n"
    "      if (d > now) { index = i; break; }\n"
    "    }\n"
    "    anchor = \"day\" + index;\n"
    "  }\n"
    "  var element = document.getElementById(anchor);\n"
    "  if (element) element.open = true;\n"
    "}\n"
    "</script>\n";

} // namespace

// Removes every width="..." attribute whose value holds no whitespace; the fragment arrives as a
// copy, so the caller's text stays as it was.
QString TeskHomepage::withoutWidths(QString fragment)
{
    static const QRegularExpression width(QStringLiteral("width=\"\\S+\""));
    return fragment.remove(width);
}

QString TeskHomepage::html(TeskCompetition& competition, const QString& serviceUrl,
                           const QString& serviceName, const QDate& today)
{
    QString page = QString::fromLatin1(pageHead) + QString::fromLatin1(pageStyle);
    // Both links come after the inline style, so a Tesk.css at the site root or beside the page
    // overrides its rules; without such a file the inline style alone applies.
    page += QStringLiteral("<link rel=\"stylesheet\" href=\"/Tesk.css\">\n"
                           "<link rel=\"stylesheet\" href=\"Tesk.css\">\n");
    page += QString::fromLatin1(pageScript);
    page += QStringLiteral("</head>\n<body onload=\"openDetails()\">\n<h2>")
        + competition.name.toHtmlEscaped() + QStringLiteral("</h2>\n");

    // An empty url leaves out the whole line, its text included.
    if (!serviceUrl.isEmpty()) {
        // The parameters come from user input: encode the address, escape it
        // once more for the attribute.
        const QString target = QString::fromLatin1(
            QUrl(serviceUrl, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded));
        page += QStringLiteral("<div class=\"cycleball\">") + QCoreApplication::translate("TeskCompetitionEdit", "tagesaktuelle Ergebnisse auf ")
            + QStringLiteral("&nbsp;<a href=\"") + target.toHtmlEscaped() + QStringLiteral("\">")
            + serviceName.toHtmlEscaped() + QStringLiteral("</a></div>\n");
    }

    page += QStringLiteral("<p> <overview> <ranglist><br>\n");
    {
        TeskRankingList ranking;
        competition.ranking(ranking);
        QString fragment;
        ranking.toHtml(fragment, 0, 0, competition.rankingPoints());
        page += withoutWidths(fragment);
    }
    page += QStringLiteral("</ranglist> <info>\n<br>") + competition.remark.toHtmlEscaped()
        + QStringLiteral("</info> <teams> <br>\n") + QCoreApplication::translate("TeskCompetitionEdit", "Mannschaften") + QStringLiteral(":<br>\n");
    {
        QString fragment;
        competition.teamsHtml(fragment, 4);
        page += withoutWidths(fragment);
    }
    page += QStringLiteral("</teams> </overview> </p> <p> </p>\n");

    const int days = competition.m_matchDays.size();
    for (int d = 0; d < days; ++d) {
        const TeskMatchDay& day = competition.m_matchDays.at(d);
        page += QStringLiteral("<details id=\"day%1\"").arg(d + 1);
        // A page with a single day shows it open at once; with several days, only openDetails
        // opens one.
        if (days == 1)
            page += QStringLiteral(" open=\"1\"");
        page += QStringLiteral("><summary>") + day.name.toHtmlEscaped();
        // Starts invalid, so the first dated group is listed; only a date equal to the previous
        // group's is skipped: groups dated A, A, B list A and B, but A, B, A list all three.
        QDate lastDate;
        for (const TeskMatchGroup& group : day.m_groups) {
            const QDate date = group.dateTime.date();
            if (!date.isValid() || date == lastDate)
                continue;
            lastDate = date;
            // Fixed dd.MM.yyyy, unlike the translated format of each result below, because
            // openDetails splits these texts at the dots into day, month and year.
            page += QStringLiteral(",  <div class=\"date\">")
                + date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("</div>");
        }
        page += QStringLiteral("</summary>\n<resultlist>\n");
        for (const TeskMatchGroup& group : day.m_groups) {
            page += QStringLiteral("<result> ") + group.locationHtml(true)
                + QStringLiteral(",  ") + group.dateTime.date().toString(QCoreApplication::translate("TeskCompetitionEdit", "dd.MM.yyyy"))
                + QStringLiteral(",  ") + group.dateTime.time().toString(QStringLiteral("hh:mm"))
                + QStringLiteral("<br><br>\n");
            TeskRankingList ranking;
            group.ranking(ranking);
            QString fragment;
            // Unlike the overall ranking, no ranking points are passed for a group.
            ranking.toHtml(fragment, 0, 0, nullptr);
            page += withoutWidths(fragment) + QStringLiteral("<br>");
            QString matches;
            // The match list is added as it comes, without removing widths.
            group.matchesHtml(matches, 0, false);
            page += matches + QStringLiteral("</result>\n");
        }
        page += QStringLiteral("</resultlist> </details>\n");
    }
    page += QStringLiteral("<p class=\"footer\">---  ") + today.toString(Qt::TextDate)
        + QStringLiteral("  ---</p>");
    return page;
}

bool TeskHomepage::writeFile(const QString& fileName, const QString& html, QString* error)
{
    // An empty message means the file was written; error may be null, so a caller can test only
    // the result.
    const QString failure = WriteFailure::save(fileName, html.toUtf8());
    if (error)
        *error = failure;
    return failure.isEmpty();
}
