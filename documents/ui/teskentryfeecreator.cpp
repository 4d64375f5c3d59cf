/*
 * Builds the entry-fee documents of a competition. The constructor groups the teams by the joined
 * text of their players' clubs. The options box then chooses between an HTML overview, which lists
 * one fee row per club group with a column for payment and a total, and receipts drawn by
 * TeskFeeReceiptPainter for all club groups or a single one. The groups are computed once from the
 * creator's copy of the competition. A group's fee is its team count times the entry fee.
 */
#include "documents/ui/teskentryfeecreator.h"

#include "competition/teskteam.h"
#include "documents/teskfeereceiptpainter.h"

#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QWidget>
#include <algorithm>

TeskEntryFeeCreator::TeskEntryFeeCreator(TeskDB* db, int competitionId)
    : TeskDocCreator(db, competitionId)
{
    buildClubGroups();
}

TeskEntryFeeCreator::TeskEntryFeeCreator(TeskDB* db, const TeskCompetition& competition)
    : TeskDocCreator(db, competition)
{
    buildClubGroups();
}

void TeskEntryFeeCreator::buildClubGroups()
{
    const GemoDBList<TeskTeamData> teams = m_competition.teamList(true, false);
    for (const TeskTeamData& data : teams) {
        const TeskTeam team(m_db, data);
        // The clubs of all players are joined with " / ". Two teams share a group only when these
        // texts are identical: two teams of "Club A / Club B" form one group, while the reversed
        // order forms a separate one.
        const QString clubText = team.base.getClubs(TeamBase::AllPlayers).join(QStringLiteral(" / "));
        const QString name = team.base.displayName(0);
        auto same = std::find_if(m_groups.begin(), m_groups.end(), [&](const TeskClubGroup& g) {
            return g.clubText == clubText;
        });
        // The groups keep the order in which their club text first appears. Club texts are
        // therefore unique among the groups.
        if (same != m_groups.end())
            same->teamNames.append(name);
        else
            m_groups.append({ clubText, { name } });
    }
}

QString TeskEntryFeeCreator::title() const
{
    return TeskDocCreator::tr("Nenngeld");
}

int TeskEntryFeeCreator::outputs() const
{
    // Only printing, preview and PDF are offered, since the receipts are painted rather than
    // written as HTML.
    return PrinterOutput | PreviewOutput | PdfOutput;
}

QWidget* TeskEntryFeeCreator::optionsWidget(QWidget* parent)
{
    if (m_optionsWidget)
        return m_optionsWidget;
    auto* panel = new QWidget(parent);
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(5, 0, 5, 0);
    line->setSpacing(5);
    m_clubBox = new QComboBox(panel);
    line->addWidget(m_clubBox);
    line->addStretch(10);
    panel->setContentsMargins(10, 0, 10, 0);

    // The item data are OverviewChoice, AllClubsChoice and then the position of each group in
    // m_groups.
    m_clubBox->addItem(QIcon(), TeskDocCreator::tr("Übersicht"), int(OverviewChoice));
    m_clubBox->addItem(QIcon(), TeskDocCreator::tr("alle Vereine"), int(AllClubsChoice));
    for (int i = 0; i < m_groups.size(); ++i)
        m_clubBox->addItem(QIcon(), m_groups.at(i).clubText, i);
    // The panel starts on the overview.
    m_clubBox->setCurrentIndex(0);

    m_optionsWidget = panel;
    return m_optionsWidget;
}

int TeskEntryFeeCreator::selectedChoice() const
{
    // Without the panel, the receipts of all clubs are chosen.
    return m_clubBox ? m_clubBox->currentData().toInt() : int(AllClubsChoice);
}

void TeskEntryFeeCreator::createDocument()
{
    // Any choice other than the overview leaves the HTML document empty; those outputs come from
    // paint.
    if (selectedChoice() == OverviewChoice)
        createOverview();
    else
        m_document.clear();
}

void TeskEntryFeeCreator::createOverview()
{
    m_htmlText.clear();
    // Here the page header holds the document title and the competition name instead of the base
    // header.
    m_header.setHtml(QStringLiteral("<div align=\"center\">") + QStringLiteral("<h1>")
                     + title().toHtmlEscaped() + QStringLiteral("</h1>") + QStringLiteral("<h2>")
                     + m_competition.name.toHtmlEscaped() + QStringLiteral("<br></h2>")
                     + QStringLiteral("</div>"));
    createFooter();

    const QString currency = m_competition.currency().toHtmlEscaped();
    m_htmlText = QStringLiteral("<html>");
    m_htmlText += QStringLiteral("<table width=\"100%\" cellpadding=\"7\">\n<thead><tr>\n"
                                 "<th>%1</th>  <th align=\"right\">%2</th>  \n")
                      .arg(TeskDocCreator::tr("Verein"), TeskDocCreator::tr("Nenngeld"));
    m_htmlText += QStringLiteral("<th>%1</th> \n</tr></thead>\n").arg(TeskDocCreator::tr("gezahlt"));

    double total = 0;
    for (const TeskClubGroup& group : qAsConst(m_groups)) {
        // The fee is the group's team count times the entry fee: 3 teams at 25 give 75. The
        // additional fee appears only on the receipts.
        const double fee = group.teamNames.size() * m_competition.entryFee();
        const QString amount =
            TeskFeeReceiptPainter::amountText(fee) + QLatin1Char(' ') + currency;
        m_htmlText += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td>")
                          .arg(group.clubText.toHtmlEscaped(), amount);
        m_htmlText += QStringLiteral("<td align=\"center\">&nbsp;____________&nbsp;</td></tr>\n");
        total += fee;
    }
    m_htmlText += QStringLiteral("<tr><td align=\"right\">%1</td>")
                      .arg(QStringLiteral("<b>") + TeskDocCreator::tr("Gesamt:")
                           + QStringLiteral("</b>"));
    m_htmlText += QStringLiteral("<td  align=\"right\">%1</td><td>&nbsp;</td></tr>\n")
                      .arg(QStringLiteral("<b><u>") + TeskFeeReceiptPainter::amountText(total)
                           + currency + QStringLiteral("</u></b>"));
    m_htmlText += QStringLiteral("</table>");

    m_document.setHtml(m_htmlText);
    QFont font = QGuiApplication::font();
    font.setPointSize(10);
    m_document.setDefaultFont(font);
}

bool TeskEntryFeeCreator::paint(QPainter* painter)
{
    const int choice = selectedChoice();
    QList<TeskClubGroup> receipts;
    for (const TeskClubGroup& group : qAsConst(m_groups)) {
        // A single club is found by its text, which is unique among the groups. Under the overview
        // choice the current text is the overview entry's, so normally no receipts are collected.
        if (choice == AllClubsChoice || (m_clubBox && m_clubBox->currentText() == group.clubText))
            receipts.append(group);
    }
    TeskFeeReceiptPainter painterOfReceipts(m_competition.name, m_competition.entryFee(),
                                            m_competition.currency(),
                                            m_competition.additionalFee());
    painterOfReceipts.paint(painter, receipts);
    // Always returns true, whatever the painter drew.
    return true;
}
