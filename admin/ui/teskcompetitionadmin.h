#pragma once
// The administration of all competitions that are not templates: one
// listing per state (in preparation, current, finished). New competitions
// are not made empty: they come from a template or from a
// tournament-definition file and open unsaved in the competition editor.
// The current competitions can be handed to the results service.

#include "admin/ui/teskadminbase.h"

#include <QList>
#include <QString>

class QPushButton;
class TeskCompetition;

class TeskCompetitionAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    // The tabs, one listing each.
    enum Tab { PreparationTab = 0, CurrentTab = 1, FinishedTab = 2 };

    TeskCompetitionAdmin(QWidget* parent, TeskDB* db);
    ~TeskCompetitionAdmin() override;

    QPushButton* serviceButton() const { return m_serviceButton; }

public slots:
    void listingChanged(int index);
    // Asks for the base of the new competition and opens it in the editor.
    void openNew() override;
    // Hands the ticked competitions of the current tab to the results service.
    void sendCycleball();

protected:
    // Builds a competition in preparation from a tournament-definition file.
    void importCompetition();

    // Runs the competition editor modally for a competition built here;
    // tests replace it.
    virtual bool showNewInEditor(const TeskCompetition& competition);
    // The definition file the user chose; empty when cancelled.
    virtual QString chooseDefinitionFile();
    // The results-service upload of the competitions with these IDs.
    virtual void exportForService(const QList<int>& ids);

private:
    // A new competition from the template with this ID.
    void newFromTemplate(int id);
    void warn(const QString& title, const QString& text);

    QPushButton* m_serviceButton;
};
