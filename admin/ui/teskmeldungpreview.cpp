/*
 * Composes a club's entry form with TeskMeldung and passes it through the DocCreator pipeline.
 * Each preview or print method first builds the tournament or league form, then calls preview or
 * print. createDocument copies the form's font and HTML into m_document. paint reports success
 * when the form is empty.
 */
#include "admin/ui/teskmeldungpreview.h"

#include "competition/teskteamdata.h"
#include "db/club.h"
#include "db/competition.h"

TeskMeldungPreview::TeskMeldungPreview(TeskDB* db)
    : DocCreator(0)
    , m_meldung(db)
{
    m_orientation = QPrinter::Portrait;
}

TeskMeldungPreview::~TeskMeldungPreview() = default;

void TeskMeldungPreview::previewTournament(const GemoDBList<TeskTeamData>& teams, const Club& club,
                                           const Competition& competition)
{
    m_meldung.buildTournamentForm(teams, club, competition);
    // The preview runs even for an empty form; paint then reports success with nothing drawn.
    preview();
}

void TeskMeldungPreview::previewLeague(const GemoDBList<TeskTeamData>& teams, const Club& club, int season,
                                       int venueId)
{
    m_meldung.buildLeagueForm(teams, club, season, venueId);
    preview();
}

void TeskMeldungPreview::printTournament(const GemoDBList<TeskTeamData>& teams, const Club& club,
                                         const Competition& competition)
{
    m_meldung.buildTournamentForm(teams, club, competition);
    // Empty HTML means a form without teams, so print() is skipped and no print dialog appears.
    if (!m_meldung.html().isEmpty())
        print();
}

void TeskMeldungPreview::printLeague(const GemoDBList<TeskTeamData>& teams, const Club& club, int season,
                                     int venueId)
{
    m_meldung.buildLeagueForm(teams, club, season, venueId);
    if (!m_meldung.html().isEmpty())
        print();
}

int TeskMeldungPreview::outputs() const
{
    return PrinterOutput | PreviewOutput | PdfOutput;
}

void TeskMeldungPreview::createDocument()
{
    // The pipeline lays out m_document; the form keeps its own font.
    m_document.clear();
    // The font is set before the HTML, so the text is laid out in the form's font.
    m_document.setDefaultFont(m_meldung.form().defaultFont());
    m_document.setHtml(m_meldung.html());
}

bool TeskMeldungPreview::paint(QPainter*)
{
    return m_meldung.html().isEmpty();
}
