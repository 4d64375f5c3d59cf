#pragma once
// The question before a new competition is built: on which template it is
// based, or whether a tournament-definition file is to be imported instead.

#include <QDialog>

class GemoDBSelector;
class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class TeskDB;

class TeskCompetitionAdmin_DialogNew : public QDialog
{
    Q_OBJECT
public:
    // The two choices; each is the id of its radio button and its grid row.
    enum Choice { TemplateChoice = 0, ImportChoice = 1 };

    TeskCompetitionAdmin_DialogNew(QWidget* parent, TeskDB* db);
    ~TeskCompetitionAdmin_DialogNew() override;

    // -1 when the import is chosen; otherwise the ID of the chosen template,
    // 0 when there is none.
    int templateId() const;

    QAbstractButton* choiceButton(Choice choice) const;
    GemoDBSelector* templateSelector() const { return m_templates; }

public slots:
    // Only what belongs to the checked choice can be used.
    void selectionChanged();

private:
    QGridLayout* m_grid;
    QButtonGroup* m_choice;
    GemoDBSelector* m_templates;
};
