/*
 * Edits a match group's date, time, host club, venue, chief and commissaires. showGroup mirrors
 * the group into the editors with their signals blocked, and refreshLocations fills the host and
 * venue choosers. watchDatabase ties later database changes to one deferred refill of those
 * choosers. The location is one integer: a positive value is a venue id, a negative value is a
 * host club id negated, and zero is none. While fillingLocations is set, the choosers' selection
 * signals change nothing in the group.
 */
#include "matchday/ui/teskmatchgroupoptions.h"

#include "widgets/detailtogglebutton.h"
#include "widgets/texteditcompletion.h"
#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodbstring.h"
#include "widgets/gemodbselector.h"
#include "widgets/optionaldateedit.h"
#include "widgets/retexter.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace teskmatchgroupoptions {

// An int so that it compares directly with the checkbox's stateChanged argument and with the
// states handed to setAllLocations.
const int checkedState = Qt::Checked;

} // namespace teskmatchgroupoptions

// The database and the team list come through the two callbacks, so each use reads them at that
// moment rather than at construction.
TeskMatchGroupOptions::TeskMatchGroupOptions(QWidget* parent, TeskMatchGroup& group, int state,
                                             DatabaseSource databaseSource, TeamsSource teams)
    : QWidget(parent)
    , m_group(group)
    , competitionState(state)
    , database(std::move(databaseSource))
    , shownRanking(std::move(teams))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 10, 0);
    auto* toggle = new DetailToggleButton(this, true);
    header->addWidget(toggle);
    header->addWidget(
        Retexter::label(this, [] {
            return QStringLiteral(" ") + TeskMatchGroupEdit::tr("Termin") + QStringLiteral(":  ");
        }));
    // A group without a date shows that none is set; a shown date is the
    // group's date.
    dateEdit = new OptionalDateEdit(this);
    dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy  "));
    dateEdit->setCalendarPopup(true);
    header->addWidget(dateEdit);
    timeEdit = new QTimeEdit(this);
    timeEdit->setDisplayFormat(QStringLiteral("hh:mm"));
    timeEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(timeEdit);
    header->addSpacing(60);
    layout->addLayout(header);
    connect(toggle, &QToolButton::toggled, this, &TeskMatchGroupOptions::toggleOptions);

    optionsPanel = new QWidget(this);
    auto* grid = new QGridLayout(optionsPanel);
    grid->setContentsMargins(32, 0, 10, 0);
    grid->setSpacing(5);
    grid->addWidget(Retexter::label(optionsPanel, [] {
        return QStringLiteral(" ") + TeskMatchGroupEdit::tr("Ausrichter") + QStringLiteral(":");
    }),
                    0, 0);
    clubSelector = new GemoDBSelector(optionsPanel, 0, -1);
    grid->addWidget(clubSelector, 0, 1);
    allLocationsBox = new QCheckBox(optionsPanel);
    Retexter::add(allLocationsBox, [this] { allLocationsBox->setText(TeskMatchGroupEdit::tr("alle")); });
    grid->addWidget(allLocationsBox, 0, 2);
    grid->addWidget(Retexter::label(optionsPanel, [] {
        return QStringLiteral(" ") + TeskMatchGroupEdit::tr("Sportstätte") + QStringLiteral(":");
    }),
                    1, 0);
    venueSelector = new GemoDBSelector(optionsPanel, 0, -1);
    grid->addWidget(venueSelector, 1, 1);

    // Must run before the chief and commissaire editors take the completer; without a database it
    // builds none.
    buildCompleter();
    grid->addWidget(Retexter::label(optionsPanel, [] {
        return QStringLiteral(" ") + TeskMatchGroupEdit::tr("Chief") + QStringLiteral(":");
    }),
                    2, 0);
    chiefEdit = new QLineEdit(optionsPanel);
    chiefEdit->setCompleter(completer);
    grid->addWidget(chiefEdit, 2, 1);
    grid->addWidget(Retexter::label(optionsPanel, [] {
        return QStringLiteral(" ") + TeskMatchGroupEdit::tr("Kommissäre") + QStringLiteral(":");
    }),
                    3, 0, Qt::AlignTop);
    juryEdit = new TextEditCompletion(optionsPanel);
    juryEdit->setCompleter(completer);
    // Keeps the commissaire box to a third of its natural height.
    juryEdit->setMaximumHeight(juryEdit->sizeHint().height() / 3);
    grid->addWidget(juryEdit, 3, 1);
    layout->addWidget(optionsPanel);

    // Connected after the initial values so that filling the editors in
    // updateAll only mirrors the group.
    connect(dateEdit, &QDateEdit::dateChanged, this, &TeskMatchGroupOptions::setDate);
    connect(timeEdit, &QTimeEdit::timeChanged, this, &TeskMatchGroupOptions::setTime);
    connect(clubSelector, &GemoDBSelector::entrySelected, this, &TeskMatchGroupOptions::setClub);
    connect(allLocationsBox, &QCheckBox::stateChanged, this, &TeskMatchGroupOptions::setAllLocations);
    connect(venueSelector, &GemoDBSelector::entrySelected, this, &TeskMatchGroupOptions::setLocation);
    connect(chiefEdit, &QLineEdit::textChanged, this, &TeskMatchGroupOptions::setChief);
    connect(juryEdit, &QTextEdit::textChanged, this, &TeskMatchGroupOptions::setJury);

    // In the current and finished states the toggle is clicked once, 100 ms after construction,
    // which flips the panel's visibility through toggleOptions.
    if (competitionState > TeskMatchGroupEdit::Preparation)
        QTimer::singleShot(100, toggle, &QToolButton::click);
}

void TeskMatchGroupOptions::showGroup()
{
    const QDateTime when = m_group.dateTime;
    {
        // Blocking keeps setDate, setTime, setChief and setJury from running and writing the shown
        // values back into the group; a group without a date leaves the date field empty.
        QSignalBlocker dateBlock(dateEdit);
        QSignalBlocker timeBlock(timeEdit);
        dateEdit->setOptionalDate(when.date());
        timeEdit->setTime(when.time());
    }
    {
        QSignalBlocker block(chiefEdit);
        chiefEdit->setText(m_group.chief());
    }
    {
        QSignalBlocker block(juryEdit);
        juryEdit->setPlainText(m_group.jury);
    }
}

void TeskMatchGroupOptions::buildCompleter()
{
    TeskDB* db = database();
    if (!db)
        return;
    GemoDBList<Athlete> persons;
    db->getCommissaires(persons, nullptr, 0);
    for (const Athlete& person : qAsConst(persons))
        commissaireNames.append(person.displayName());
    // The names are gathered once here, from the commissaires stored at construction.
    completer = new QCompleter(commissaireNames, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
}

void TeskMatchGroupOptions::refreshLocations(const TeskRankingList& ranking)
{
    // Fills the host and venue choosers for the group's teams and location. It does this only when
    // the sorted positive team ids, the all-locations flag or the location differ from what the
    // choosers last showed.
    if (!clubSelector || !venueSelector || !allLocationsBox)
        return;
    watchDatabase();
    QList<int> teamIds;
    for (const TeskRanking& entry : ranking) {
        if (entry.teamId > 0)
            teamIds.append(entry.teamId);
    }
    // The teams, not their places: a result reorders the ranking.
    std::sort(teamIds.begin(), teamIds.end());
    if (shownLocations.valid && shownLocations.teamIds == teamIds
        && shownLocations.allLocations == m_group.allLocations && shownLocations.location == m_group.location)
        return;
    // Keeps setClub and setLocation from turning the choosers' refill into a new location.
    fillingLocations = true;
    // The checkbox is set silently, and setAllLocations is then called directly so the host list
    // is rebuilt either way.
    if ((allLocationsBox->checkState() == Qt::Checked) != m_group.allLocations) {
        QSignalBlocker block(allLocationsBox);
        allLocationsBox->setChecked(m_group.allLocations);
    }
    setAllLocations(m_group.allLocations ? teskmatchgroupoptions::checkedState : Qt::Unchecked);
    int clubId = 0;
    int venueId = 0;
    TeskDB* db = database();
    // Example: location 12 is looked up as venue 12 and selects its club and that venue; location
    // -7 selects club 7 and no venue. Zero or an unknown venue leaves both choosers on the blank
    // entry.
    if (db && m_group.location > 0) {
        TeskLocationData venue;
        if (db->getLocation(venue, m_group.location)) {
            clubId = venue.club;
            venueId = venue.id;
        }
    } else if (db && m_group.location < 0) {
        clubId = -m_group.location;
    }
    clubSelector->setCurrentId(clubId);
    // The venue list of the club must be filled before the venue can be selected in it.
    fillVenues(clubId);
    venueSelector->setCurrentId(venueId);
    fillingLocations = false;
    shownLocations.valid = true;
    shownLocations.teamIds = teamIds;
    shownLocations.allLocations = m_group.allLocations;
    shownLocations.location = m_group.location;
}

void TeskMatchGroupOptions::watchDatabase()
{
    TeskDB* db = database();
    // Connects once per database object; switching to another database drops the old connections
    // and forces the next refresh.
    if (!db || db == watchedDb)
        return;
    if (watchedDb)
        disconnect(watchedDb, nullptr, this, nullptr);
    watchedDb = db;
    shownLocations.valid = false;
    // The host list holds the clubs of the teams' players; the venue list
    // the venues of the chosen club.
    connect(db, &AddressDB::signalVereinChanged, this, &TeskMatchGroupOptions::locationDataChanged);
    connect(db, &AddressDB::signalVereinRemoved, this, &TeskMatchGroupOptions::locationDataChanged);
    connect(db, &AddressDB::signalSportlerChanged, this, &TeskMatchGroupOptions::personChanged);
    connect(db, &AddressDB::signalSportlerRemoved, this, &TeskMatchGroupOptions::personChanged);
    connect(db, &TeskDB::signalTeamChanged, this, &TeskMatchGroupOptions::teamChanged);
    connect(db, &TeskDB::signalTeamRemoved, this, &TeskMatchGroupOptions::teamChanged);
    connect(db, &TeskDB::signalLocationChanged, this, &TeskMatchGroupOptions::locationDataChanged);
    connect(db, &TeskDB::signalLocationRemoved, this, &TeskMatchGroupOptions::locationDataChanged);
}

void TeskMatchGroupOptions::locationDataChanged()
{
    shownLocations.valid = false;
    // The cache is marked stale even for a template, which never refills on its own.
    if (locationRefreshPending || competitionState == TeskMatchGroupEdit::Template)
        return;
    // An import stores many records in a row: the choosers are refilled
    // once, when the event loop is free again.
    locationRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        locationRefreshPending = false;
        // A refresh that ran in the meantime has already validated the cache, so the deferred one
        // is skipped.
        if (!shownLocations.valid)
            refreshLocations(shownRanking());
    });
}

void TeskMatchGroupOptions::personChanged(int id)
{
    // Only a player of the group's teams can change the host list. hostPlayers is empty when no
    // team yielded a club, and then a person change refills only when the cache is already stale.
    if (shownLocations.valid && !hostPlayers.contains(id))
        return;
    locationDataChanged();
}

void TeskMatchGroupOptions::teamChanged(int id)
{
    // The host list follows the group's own teams: another team's store or
    // removal changes nothing the choosers show.
    if (shownLocations.valid && !shownLocations.teamIds.contains(id))
        return;
    locationDataChanged();
}

void TeskMatchGroupOptions::toggleOptions(bool open)
{
    if (optionsPanel)
        optionsPanel->setVisible(open);
}

void TeskMatchGroupOptions::setDate(const QDate& date)
{
    // The empty field's placeholder date is no date.
    const QDate chosen = dateEdit && dateEdit->isEmpty() ? QDate() : date;
    const QTime time = m_group.dateTime.time().isValid() || !timeEdit ? m_group.dateTime.time()
                                                                      : timeEdit->time();
    // A cleared date clears the stored time as well.
    m_group.dateTime = chosen.isValid() ? QDateTime(chosen, time) : QDateTime();
}

void TeskMatchGroupOptions::setTime(const QTime& time)
{
    // Without a date the time waits in its field until a date is set.
    if (m_group.dateTime.date().isValid())
        m_group.dateTime.setTime(time);
}

void TeskMatchGroupOptions::setChief(const QString& text)
{
    m_group.setChief(text);
    qDebug() << "setChief to:" << text;
}

void TeskMatchGroupOptions::setJury()
{
    // textChanged carries no text, so it is read from the editor.
    if (juryEdit)
        m_group.jury = juryEdit->toPlainText();
}

void TeskMatchGroupOptions::setAllLocations(int checkState)
{
    if (!clubSelector)
        return;
    // Rebuilds the host list with a blank entry (id 0) first. With the flag off, only the clubs of
    // all players of the group's teams are listed, each once. If no team yields a club, or the
    // flag is on, every club is listed.
    m_group.allLocations = (checkState == teskmatchgroupoptions::checkedState);
    QList<GemoDBString> entries { GemoDBString(QString(), 0) };
    TeskDB* db = database();
    hostPlayers.clear();
    if (db) {
        QList<int> clubIds;
        QSet<int> players;
        if (!m_group.allLocations) {
            const TeskRankingList teams = shownRanking();
            for (const TeskRanking& entry : teams) {
                if (entry.teamId <= 0)
                    continue;
                TeskTeamData team;
                if (!db->getTeam(team, entry.teamId))
                    continue;
                const TeamBase base(db, &team);
                for (int id : base.clubIds(TeamBase::AllPlayers)) {
                    if (!clubIds.contains(id))
                        clubIds.append(id);
                }
                // The players are kept so that personChanged can ignore people outside the group's
                // teams.
                for (int id : team.regulars + team.substitutes)
                    players.insert(id);
            }
        }
        // The player filter applies only when the clubs narrowed the list.
        if (!clubIds.isEmpty())
            hostPlayers = players;
        GemoDBList<Club> clubs;
        db->getVereine(clubs, nullptr, 0);
        for (const Club& club : qAsConst(clubs)) {
            if (m_group.allLocations || clubIds.isEmpty() || clubIds.contains(club.id))
                entries.append(GemoDBString(club.name, club.id));
        }
    }
    // The previous flag is restored rather than cleared, because refreshLocations calls this while
    // it is already filling.
    const bool wasFilling = fillingLocations;
    fillingLocations = true;
    clubSelector->setEntries(entries);
    fillingLocations = wasFilling;
}

void TeskMatchGroupOptions::fillVenues(int clubId)
{
    // The blank entry comes first; venues are listed only for a positive club id.
    QList<GemoDBString> entries { GemoDBString(QString(), 0) };
    TeskDB* db = database();
    if (db && clubId > 0) {
        TeskLocationData filter;
        filter.club = clubId;
        GemoDBList<TeskLocationData> venues;
        db->getLocations(venues, &filter);
        for (const TeskLocationData& venue : qAsConst(venues))
            entries.append(GemoDBString(venue.name, venue.id));
    }
    const bool wasFilling = fillingLocations;
    fillingLocations = true;
    venueSelector->setEntries(entries);
    fillingLocations = wasFilling;
}

void TeskMatchGroupOptions::setClub(const GemoDBString* entry)
{
    if (fillingLocations)
        return;
    const int clubId = entry ? entry->id : 0;
    // A host without a venue is stored as the negated club id, for example club 7 gives -7; the
    // blank entry gives 0.
    m_group.location = clubId > 0 ? -clubId : 0;
    // fillVenues sets fillingLocations while it refills, so the venue chooser's own signal cannot
    // overwrite the location just stored.
    fillVenues(clubId);
    // The choosers show this location now.
    shownLocations.location = m_group.location;
}

void TeskMatchGroupOptions::setLocation(const GemoDBString* entry)
{
    if (fillingLocations)
        return;
    // A blank venue falls back to the chosen host club, so clearing the venue keeps -7 for club 7,
    // or 0 when no club is chosen.
    if (entry && entry->id > 0)
        m_group.location = entry->id;
    else
        m_group.location = -clubSelector->currentId();
    // Recording the location keeps the next refreshLocations from refilling the choosers for a
    // change they already show.
    shownLocations.location = m_group.location;
}
