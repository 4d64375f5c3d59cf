#pragma once
// Shows and prints a club's entry form through the document pipeline: the
// form is composed by TeskMeldung and laid out on A4 portrait pages by the
// preview or after the print dialog.

#include "documents/ui/doccreator.h"
#include "entries/teskmeldung.h"

class Club;
class Competition;
class TeskDB;
class TeskTeamData;

class TeskMeldungPreview : public DocCreator
{
    Q_OBJECT
public:
    // db is not owned.
    explicit TeskMeldungPreview(TeskDB* db);
    ~TeskMeldungPreview() override;

    // Build the form, then run the modal preview.
    void previewTournament(const GemoDBList<TeskTeamData>& teams, const Club& club,
                           const Competition& competition);
    void previewLeague(const GemoDBList<TeskTeamData>& teams, const Club& club, int season, int venueId);
    // Build the form, then print it after the print dialog; a form without
    // teams is empty and prints nothing, so no printer is asked for.
    void printTournament(const GemoDBList<TeskTeamData>& teams, const Club& club,
                         const Competition& competition);
    void printLeague(const GemoDBList<TeskTeamData>& teams, const Club& club, int season, int venueId);

    const TeskMeldung& meldung() const { return m_meldung; }

    // Printer, preview and PDF: the form is meant for paper.
    int outputs() const override;
    void createDocument() override;
    // Reached only for an empty form: there is nothing to paint, and that
    // is no failure.
    bool paint(QPainter* painter) override;

private:
    TeskMeldung m_meldung;
};
