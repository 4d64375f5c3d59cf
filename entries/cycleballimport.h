#pragma once
// Reader of entries from the cycle-ball results service instead of a file:
// the clubs of a federation with their contact persons, the clubs' gyms as
// venues and, when asked for, the clubs of all teams of one league or
// tournament. It brings no persons and no teams.
//
// The network work is the results-service client's, which lives in a layer
// above this one: the importer reaches it through a Source (the program's
// wraps the client). The federation choice, the options chooser (a dialog
// in the program) and the reads run once, in the constructor: the engine
// runs the import inside its transaction, which must not wait for the
// network. A cancelled choice leaves the importer without options, a failed
// read without data; the import then finds no club.
//
// Texts are translated in the context "AddressImport".

#include "competition/clubvenue.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "entries/teskimport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the options chooser decides: whether the clubs of the teams of one
// league or tournament are read as well, and the nation written into every
// club (the service lists none).
struct CycleballImportOptions
{
    bool moreClubs = false;
    QString nation;
};

class CycleballImport : public TeskImport
{
public:
    // The bits of options().
    enum Option { OptionsAccepted = 1, MoreClubs = 2 };

    // What the importer reads from the results service.
    class Source
    {
    public:
        // A venue as the service lists it with the clubs.
        using Gym = ClubVenue;

        virtual ~Source() = default;
        // True when the federation's address is known; the user picks the
        // federation when there is none yet (false when cancelled).
        virtual bool chooseFederation() = 0;
        // Written into every club read; "GER" at first.
        virtual QString defaultNation() const = 0;
        virtual void setDefaultNation(const QString& nation) = 0;
        // The user picks a league or tournament; false when cancelled or
        // nothing could be read.
        virtual bool selectCompetition() = 0;
        // All clubs of the federation with their contact persons; their
        // gyms go to gyms.
        virtual GemoDBList<Club> clubs(QList<Gym>* gyms) = 0;
        // The club name of every team of the selected league or tournament
        // (the team name without its team number), in the service's order.
        virtual QStringList teamClubs() = 0;
        // Why the last read failed; empty when it did not.
        virtual QString errorText() const = 0;
    };

    // Shown the options preset (the source's default nation, no further
    // clubs); fills them and returns true, or false when the user cancelled.
    using OptionsChooser = std::function<bool(CycleballImportOptions& options)>;

    // fileName is kept only as the base class keeps it. Lets the user choose
    // the federation and, when one was chosen, the options; with further
    // clubs wanted also the league or tournament. Then reads the service.
    CycleballImport(const QString& fileName, std::unique_ptr<Source> source,
                    const OptionsChooser& chooser);
    ~CycleballImport() override;

    // The Option bits; 0 when anything was cancelled.
    int options() const { return m_options; }

protected:
    bool importClubs() override;
    // Clubs come with their contact persons; there are no persons of their
    // own to read.
    bool importAthletes() override;
    // The service's teams only bring their clubs (importClubs).
    bool importTeams() override;

private:
    void showOptions(const OptionsChooser& chooser);
    void readService();
    // Lists the clubs of the teams that are not listed yet.
    void addTeamClubs();

    int m_options = 0;
    std::unique_ptr<Source> m_source;
    // What the service answered.
    GemoDBList<Club> m_serviceClubs;
    QList<Source::Gym> m_gyms;
    QStringList m_teamClubs;
    // Why the service could not be read; empty when it was.
    QString m_readError;
};
