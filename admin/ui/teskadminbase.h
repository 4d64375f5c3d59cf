#pragma once
// The frame of the administration dialogs (venues, card reasons,
// ranking-point systems, competitions, game-system templates, leagues): a tab
// widget whose pages are listings and a row of buttons acting on the listing
// of the current tab.
//
// Editors opened from the listings are separate top-level windows, not
// children of this dialog; they are bound to it only through the list of
// editor class names that closing checks: editors without changes are
// closed with the dialog, one holding unsaved data keeps it open.

#include <QDialog>
#include <QStringList>

class GemoDBListing;
class QCloseEvent;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class TeskDB;

class TeskAdminBase : public QDialog
{
    Q_OBJECT
public:
    TeskAdminBase(QWidget* parent, TeskDB* db);
    ~TeskAdminBase() override;

    QTabWidget* tabWidget() const { return m_tabs; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* newButton() const { return m_newButton; }
    const QStringList& editorClasses() const { return m_editorClasses; }

public slots:
    void tellCloseFailed();
    void delSelected();
    void openSelected(bool copy);
    void openSelected();
    // The competition administration builds new records its own way.
    virtual void openNew();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The listing of the current tab, or nullptr when the page is none.
    GemoDBListing* currentListing() const;

    TeskDB* m_db;
    // Class names of the editors that belong to this administration;
    // subclasses append theirs.
    QStringList m_editorClasses;
    QTabWidget* m_tabs;
    QHBoxLayout* m_buttonRow;
    QPushButton* m_newButton;

private:
    QPushButton* m_editButton;
    QPushButton* m_deleteButton;
};
