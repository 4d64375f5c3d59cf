#pragma once
// The date and options panel of a match-group panel: date and time, and
// folded below them the host club, venue, chief and commissaires. Every
// change goes straight into the group it was given (the match-group
// panel's own copy); the host and venue choosers follow the group's teams
// and the database's changes.

#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class GemoDBSelector;
class GemoDBString;
class OptionalDateEdit;
class QCheckBox;
class QCompleter;
class QLineEdit;
class QTimeEdit;
class TeskDB;
class TextEditCompletion;

class TeskMatchGroupOptions : public QWidget
{
    Q_OBJECT

public:
    // The group's database, or null; the group's teams as the panel shows
    // them. Both are asked each time, since they change with the matches.
    using DatabaseSource = std::function<TeskDB*()>;
    using TeamsSource = std::function<TeskRankingList()>;

    TeskMatchGroupOptions(QWidget* parent, TeskMatchGroup& group, int competitionState,
                          DatabaseSource database, TeamsSource teams);

    // Shows the group's date, time, chief and jury without writing them back.
    void showGroup();
    // Refills the host and venue choosers from the database when what
    // they show depends on has changed: the group's teams, its "alle"
    // switch, its location, or the clubs, teams, persons or venues stored.
    void refreshLocations(const TeskRankingList& ranking);

public slots:
    void toggleOptions(bool open);
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setChief(const QString& text);
    void setJury();
    void setAllLocations(int checkState);
    void setClub(const GemoDBString* entry);
    void setLocation(const GemoDBString* entry);

private:
    void buildCompleter();
    void fillVenues(int clubId);
    // The choosers follow the database's change signals; connected once
    // the panel knows its database.
    void watchDatabase();
    void locationDataChanged();
    // A person stored or removed: the host list reads again only where it
    // shows the clubs of his teams.
    void personChanged(int id);
    // A team stored or removed: read again only for one of the group's.
    void teamChanged(int id);

    TeskMatchGroup& m_group;
    const int competitionState;
    const DatabaseSource database;
    const TeamsSource shownRanking;

    QWidget* optionsPanel = nullptr;
    OptionalDateEdit* dateEdit = nullptr;
    QTimeEdit* timeEdit = nullptr;
    GemoDBSelector* clubSelector = nullptr;
    GemoDBSelector* venueSelector = nullptr;
    QCheckBox* allLocationsBox = nullptr;
    QLineEdit* chiefEdit = nullptr;
    TextEditCompletion* juryEdit = nullptr;
    QStringList commissaireNames;
    QCompleter* completer = nullptr;
    // While a refill of the choosers runs, their selections are not the
    // user's and must not move the group's location.
    bool fillingLocations = false;
    // What the choosers were last filled for; a typed result changes none
    // of it, so it reads nothing from the database.
    struct LocationChoices {
        bool valid = false;
        QList<int> teamIds;
        bool allLocations = false;
        int location = 0;
    };
    LocationChoices shownLocations;
    // The players whose clubs the host list shows (none when it shows all
    // clubs).
    QSet<int> hostPlayers;
    bool locationRefreshPending = false;
    QPointer<TeskDB> watchedDb;
};
