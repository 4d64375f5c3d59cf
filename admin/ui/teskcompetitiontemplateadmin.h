#pragma once
// The administration of the game systems (competitions in the state
// "Vorlage"): one listing of the templates, opened in the competition
// editor. Templates are not created empty: they come from an import that
// builds the template in memory and opens it modally in the competition
// editor, where the user saves it or drops it.

#include "admin/ui/teskadminbase.h"

#include <QString>
#include <memory>

class QMenu;
class QPushButton;
class TeskCompetition;

class TeskCompetitionTemplateAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    TeskCompetitionTemplateAdmin(QWidget* parent, TeskDB* db);
    ~TeskCompetitionTemplateAdmin() override;

    QPushButton* importButton() const { return m_importButton; }
    QPushButton* exportButton() const { return m_exportButton; }
    QMenu* importMenu() const { return m_importMenu.get(); }

    // The name of the results site whose competition pages could serve as
    // the source of a template.
    static QString resultsSiteName();

public slots:
    // A template from a tournament-definition file.
    void Import();
    // A template from a competition page of the results site.
    void ImportHttp();
    // A template from a league schedule of the results service.
    void ImportCycleball();

private:
    QString chooseDefinitionFile();
    // Runs the competition editor modally for the imported template.
    void showInEditor(const TeskCompetition& competition);
    void warn(const QString& title, const QString& text, Qt::TextFormat format = Qt::AutoText);

    // The drop-down of the import button; a menu without parent, so owned here.
    std::unique_ptr<QMenu> m_importMenu;
    QPushButton* m_importButton;
    QPushButton* m_exportButton;
};
