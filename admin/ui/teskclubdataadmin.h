#pragma once
// The club official's window ("Vereinsdaten bearbeiten"): teams, persons,
// clubs, venues and leagues in tabs, a club filter over the first, second
// and fourth tab, the address export of ticked persons and the entry panel
// ("Meldung") that turns the ticked teams into an entry for a league season
// or a tournament.
//
// Like the other administrations it closes the editors that belong to it
// when it closes and stays open while one of them holds unsaved data.

#include "competition/teskteamdata.h"
#include "db/club.h"
#include "db/gemodblist.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class AnsprechpartnerView;
class GemoDBListing;
class QButtonGroup;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class SportlerListing;
class TeskDB;
class TeskLocationListing;
class TeskLocationSelector;
class TeskTeamListing;
class VereinSelector;
class WettkampfEdit;

class TeskClubDataAdmin : public QDialog
{
    Q_OBJECT
public:
    enum EntryType { LeagueSeason = 1, Tournament = 2 };

    TeskClubDataAdmin(QWidget* parent, TeskDB* db);
    ~TeskClubDataAdmin() override;

    // The editor classes whose windows close with this dialog.
    static QStringList editorClasses();

    QTabWidget* tabWidget() const { return m_tabs; }
    VereinSelector* clubFilter() const { return m_clubFilter; }
    TeskTeamListing* teamListing() const { return m_teamListing; }
    SportlerListing* personListing() const { return m_personListing; }
    TeskLocationListing* venueListing() const { return m_venueListing; }
    QPushButton* addressExportButton() const { return m_addressExportButton; }
    QPushButton* entryButton() const { return m_entryButton; }
    QWidget* entryPanel() const { return m_entryPanel; }
    WettkampfEdit* competitionEdit() const { return m_competitionEdit; }
    const Club& entryClub() const { return m_entryClub; }
    VereinSelector* entryClubSelector() const { return m_entryClubSelector; }
    AnsprechpartnerView* contactView() const { return m_contactView; }
    // The line that says the entering club was removed; hidden otherwise.
    QLabel* entryClubNotice() const { return m_entryClubNotice; }
    QButtonGroup* entryTypeGroup() const { return m_entryTypeGroup; }
    QGroupBox* leagueBox() const { return m_leagueBox; }
    QSpinBox* seasonSpin() const { return m_seasonSpin; }
    TeskLocationSelector* venueSelector() const { return m_venueSelector; }

    // The ticked teams of the first tab, in row order: the teams of an entry.
    QList<int> entryTeamIds() const;
    // Those teams as stored.
    GemoDBList<TeskTeamData> entryTeams() const;

public slots:
    void tellCloseFailed();
    void delSelected();
    void openSelected(bool copy);
    void openSelected();
    void openNew();
    void tabChanged();
    void addressExport();
    void toggleMeldung();
    void copySelected();
    void meldeVereinSelected(int id);
    void editCurVerein();
    void meldeTypeSelected();
    void print();
    void exportSelected();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    GemoDBListing* currentListing() const;
    // Reads the entering club again as stored.
    void reloadEntryClub();
    void entryClubChanged(int id);
    void entryClubRemoved(int id);
    // A merge: the filter and the entering club follow to the club that
    // stays, the ticked rows with them.
    void clubsJoined(int from, int to);
    void showEntryClubNotice();
    QWidget* createEntryPanel();
    // The selector "Meldeverein" and the line under it.
    void addEntryClubRow(QWidget* panel, QVBoxLayout* layout);

    TeskDB* m_db;
    QTabWidget* m_tabs = nullptr;
    VereinSelector* m_clubFilter = nullptr;
    TeskTeamListing* m_teamListing = nullptr;
    SportlerListing* m_personListing = nullptr;
    TeskLocationListing* m_venueListing = nullptr;
    QPushButton* m_addressExportButton = nullptr;
    QPushButton* m_entryButton = nullptr;
    QWidget* m_entryPanel = nullptr;
    WettkampfEdit* m_competitionEdit = nullptr;
    Club m_entryClub;
    VereinSelector* m_entryClubSelector = nullptr;
    AnsprechpartnerView* m_contactView = nullptr;
    QLabel* m_entryClubNotice = nullptr;
    // The name of the entering club that was removed; empty while a club
    // is entered.
    QString m_removedEntryClub;
    QButtonGroup* m_entryTypeGroup = nullptr;
    QGroupBox* m_leagueBox = nullptr;
    QSpinBox* m_seasonSpin = nullptr;
    TeskLocationSelector* m_venueSelector = nullptr;
};
