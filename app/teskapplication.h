#pragma once
// The program's main window: the application frame completed for the
// sport. It owns the one database object of the program, adds the database,
// import, layout, end-signal and update entries to the menus, shows one of
// the hub windows as its central widget and marks an alternative database
// in its status bar.

#include "app/applicationwindow.h"
#include "competition/teskdb.h"
#include "db/endsignals.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <memory>

class CycleballFrontend;
class HttpUpdateChecker;
class QActionGroup;
class QLabel;
class QMenu;

class TeskApplication : public ApplicationWindow
{
    Q_OBJECT
public:
    // Menu ids of the main window's own entries.
    enum MainMenuId {
        ImportId = 10,
        OpenId = 12,
        SaveAsId = 13,
        LayoutMenuId = 155,
        EndSignalMenuId = 180,
        UpdateSettingsId = 182,
        UpdateCheckId = 206
    };

    TeskApplication();
    ~TeskApplication() override;

    TeskDB* database() { return &m_db; }
    QMenu* endSignalMenu() const { return m_endSignalMenu; }
    QMenu* layoutMenu() const { return m_layoutMenu; }
    HttpUpdateChecker* updateChecker() const { return m_updateChecker.get(); }

    // The window's minimum size for a screen's available area: at most
    // 1100 x 800, and smaller screens keep 40 pixels of height free.
    static QSize minimumSizeFor(const QRect& available);

public slots:
    void about() override;
    void languageChanged() override;
    void setMainWindow(int which);
    void openStartWindow();
    void open();
    void import();
    void layoutSelected(QAction* action);
    void setEndSignal();

private slots:
    void showAlternativeDB();
    void initAlternativeExecution();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Opens (or raises) the editor of a stored competition.
    void openCompetitionEditor(int id);
    // The competition file of the open editor; true when it was written
    // and the editor closed.
    bool exportCompetition(int id);
    // Whether the status line marks the database as an alternative one.
    bool onAlternativeDB() const;
    // The status line's text on an alternative database.
    QString alternativeDBText() const;

    TeskDB m_db;
    QMenu* m_endSignalMenu = nullptr;
    QMenu* m_layoutMenu = nullptr;
    QPointer<QLabel> m_alternativeLabel;
    std::unique_ptr<HttpUpdateChecker> m_updateChecker;
    // The windows of every results-service client while the program runs.
    std::unique_ptr<CycleballFrontend> m_cycleballFrontend;
};

// The document layout, a setting of the open database.
int documentLayout();
bool setDocumentLayout(int layout);
