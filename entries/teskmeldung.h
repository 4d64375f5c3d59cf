#pragma once
// The printed entry form of a club: its teams for a tournament or for a
// league season, composed as one HTML text with the club's address, the
// players of every team and the substitutes of all of them once each.
//
// Every value from the database (names, places, club, contact, venue) is
// escaped before it goes into the markup: these records also come from
// other people's entry files. A form without a club says so in words; a
// build without teams leaves the form empty.

#include "db/gemodblist.h"

#include <QCoreApplication>
#include <QString>
#include <QTextDocument>

class Club;
class Competition;
class TeskDB;
class TeskTeamData;

class TeskMeldung
{
    Q_DECLARE_TR_FUNCTIONS(TeskMeldung)
public:
    // db is not owned.
    explicit TeskMeldung(TeskDB* db);
    TeskMeldung(const TeskMeldung&) = delete;
    TeskMeldung& operator=(const TeskMeldung&) = delete;

    void buildTournamentForm(const GemoDBList<TeskTeamData>& teams, const Club& club,
                             const Competition& competition);
    void buildLeagueForm(const GemoDBList<TeskTeamData>& teams, const Club& club, int season,
                         int venueId);

    // The form last built; empty before the first build and after a build
    // without teams.
    const QTextDocument& form() const { return m_form; }
    // Its HTML text as composed (the document rewrites markup it is given).
    const QString& html() const { return m_html; }

    // The player rows of a team with this many readable regular players: the
    // discipline's team size where it has one, otherwise every player, at
    // least the discipline's minimum and at least one row.
    static int playerRows(int discipline, int regularsRead);

private:
    void clubBlock(QString& html, const Club& club) const;
    void leagueBlock(QString& html, const Club& club, const GemoDBList<TeskTeamData>& teams,
                     int season, int venueId) const;
    void athleteTable(QString& html, const GemoDBList<TeskTeamData>& teams, bool league) const;
    void clearForm();
    void setForm(const QString& html);

    TeskDB* m_db;
    QTextDocument m_form;
    QString m_html;
};
