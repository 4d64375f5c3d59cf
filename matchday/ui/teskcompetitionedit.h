#pragma once
// The window in which one competition is prepared and run: its name and
// state, the team slots that become the competition ranking, the options,
// the substitutes while it runs, one match-day panel per day and the
// outputs. It keeps the competition as edited and as last saved, and it is
// where the competition ranking is recomputed and handed down to the day
// and group panels.
//
// A competition has at most one open editor: callers open it through
// openEditor(). The state at opening decides the layout for the window's
// whole life; a change of state stores the competition and closes it.

#include "competition/teskcompetition.h"
#include "competition/teskcompetitionheader.h"
#include "competition/teskrankinglist.h"
#include "db/ui/gemodialog.h"

#include <QList>
#include <QMap>

class GemoDBString;
class QBoxLayout;
class QLineEdit;
class QToolButton;
class TeskCompetitionExports;
class TeskCompetitionOptionsPanel;
class TeskDB;
class TeskMatchDayEdit;
class TeskRankingTable;
class TeskSubstitudeViewer;

class TeskCompetitionEdit : public GemoDialog
{
    Q_OBJECT

public:
    enum State { Template = 1, Preparation = 2, Current = 3, Finished = 4 };

    TeskCompetitionEdit(TeskDB* db, const TeskCompetition& competition);
    ~TeskCompetitionEdit() override;

    // The open editor of a stored competition is raised and returned as it
    // is; otherwise a new editor opens on a copy of the competition, with
    // the modality given: a caller that runs the editor modally (exec) asks
    // for it here, so that the window is modal from its first showing.
    static TeskCompetitionEdit* openEditor(TeskDB* db, const TeskCompetition& competition,
                                           Qt::WindowModality modality = Qt::NonModal);
    // The open editor of that competition; null for id 0 or none.
    static TeskCompetitionEdit* findEditor(int id);
    // The competition editor whose window holds widget, or null.
    static TeskCompetitionEdit* editorOf(QWidget* widget);

    // The competition as the user sees it: the edited settings with the
    // days of the day panels.
    TeskCompetition competition() const;
    int nextMatchNumber() const;
    int id() const override;
    // Refreshes the edited competition from the panels; a competition that
    // was never stored counts as modified.
    bool isModified() const override;
    // Why the last store failed; empty after a successful one.
    QString lastSaveError() const { return m_lastSaveError; }

    // Takes the days of an updated competition, each offered to its day
    // panel; true when any panel took something.
    bool applyUpdate(const TeskCompetition& update);

    // For the owner and tests.
    const QList<TeskMatchDayEdit*>& dayPanels() const { return dayEditors; }
    TeskRankingTable* rankingView() const { return rankingTable; }
    TeskCompetitionExports* exports() const { return m_exports; }
    // The button leading to (or showing) that state; null when absent.
    QToolButton* stateButton(int state) const { return stateButtons.value(state); }
    // The competition as last saved.
    const TeskCompetition& savedCompetition() const { return saved; }

signals:
    void newCompetitionRanking(const TeskRankingList& ranking);

public slots:
    void updateMatches();
    void print() override;
    bool createXML();
    void slotName(const QString& text);
    void slotCompetitionChanged(const TeskCompetitionHeader& data);
    void slotCompetitionRemoved(int ID);
    void slotVereinJoined(int from, int to);
    void toggleContent(bool open);
    void toggleOptions(bool open);
    void toggleSubstitudes(bool open);
    void disciSelected(const GemoDBString* disci);
    void ageSelected(const GemoDBString* age);
    void toggleStrict(int checkState);
    void classSelected(const QString& text);
    void rankingPointsSelected(const GemoDBString* ranking);
    void displayNameSelected(const GemoDBString* name);
    void logoTypeSelected(const GemoDBString* logo);
    void regularTimeSelected(int time);
    void breakTimeSelected(int time);
    void injuryTimeSelected(int time);
    void mapTeam(int index, int ID);
    void setTeamname(int row, const QString& name);
    void setOOC(const QList<int>& rows);
    void unsetOOC(const QList<int>& rows);
    void toggleIgnoreOOC(bool checked);
    void responsibleSelected(int ID);
    void remarkChanged();
    void footerChanged();
    void entryFeeChanged(double fee);
    void currencyChanged(const QString& currency);
    void subdomainChanged(const QString& text);
    void oidChanged(const QString& text);
    void saisonChanged(const QString& text);
    void transitSate();
    void createHtml();
    void createCycleball();
    void createCertificate();

    bool save() override;
    void undoAll() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader(QBoxLayout* layout);
    QWidget* buildContent();
    QLayout* buildButtonRow();
    void fillControls();
    // The option and substitutes panels (in teskcompetitionoptions.cpp).
    QWidget* createOptionsPanel();
    QWidget* createSubstitutesPanel();
    void refreshTeamChoices();
    // The edited competition as the panels show it.
    void refreshCurrent() const;
    // Option slots write into the edited competition unless the controls
    // are being filled from it.
    bool takesInput() const { return !m_filling; }

    TeskDB* teskDb;
    // Refreshed from the day panels by every check for changes.
    mutable TeskCompetition current;
    TeskCompetition saved;
    // The state the window was opened in; it fixes the layout.
    int openedState = Template;
    QString m_lastSaveError;
    // Set while the window is built and while fillControls() runs.
    bool m_filling = true;
    bool m_closed = false;

    QLineEdit* nameEdit = nullptr;
    TeskRankingTable* rankingTable = nullptr;
    QList<TeskMatchDayEdit*> dayEditors;
    QWidget* content = nullptr;
    QMap<int, QToolButton*> stateButtons;

    TeskCompetitionOptionsPanel* m_options = nullptr;
    TeskSubstitudeViewer* substitudeViewer = nullptr;

    TeskCompetitionExports* m_exports = nullptr;
};
