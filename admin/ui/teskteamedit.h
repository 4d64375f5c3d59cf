#pragma once
// The editor window of one team: name, discipline, age class, class text and
// the regular players and substitutes chosen from the stored athletes. It
// checks a team before storing it, asks before renaming a team that stored
// competitions use, finds the same or a similar stored team and offers to
// merge the two (the values shown go into the team that stays), and follows
// stores and removals of its team elsewhere.

#include "competition/teskteamdata.h"
#include "db/ui/gemorecordeditor.h"

class AthleteSelectionTable;
class GemoDBSelector;
class GemoDBString;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QVBoxLayout;
class TeskDB;
class VereinSelector;

class TeskTeamEdit : public GemoRecordEditor<TeskTeamData>
{
    Q_OBJECT
public:
    // Raises the open editor of that team, unless a copy or a new team is
    // asked for; otherwise opens a new one with the modality given (modal
    // from its first showing, for a caller that runs it with exec).
    static TeskTeamEdit* openEditor(TeskDB* db, int id, bool copy,
                                    Qt::WindowModality modality = Qt::NonModal);
    // A new editor showing the team handed over (an import's); every
    // successful save writes the stored team, id included, back into it.
    // A team that fails its check shows the check report at once. The
    // caller keeps the record alive while the editor is open.
    static TeskTeamEdit* openWithData(TeskDB* db, TeskTeamData* team,
                                      Qt::WindowModality modality = Qt::NonModal);

    // The competitions whose slots name the team, each once, as lines
    // "\n  *  name" in *active (current ones) or *others; their count.
    static int listCompetitions(TeskDB* db, int teamId, QString* active, QString* others);

    TeskTeamEdit(TeskDB* db, int id, bool copy);
    ~TeskTeamEdit() override;

    // Shows team as the stored state (a stored id of 0 becomes -1, so the
    // editor counts as modified) and makes it the record to write back to.
    void setTeamData(TeskTeamData* team);

    // The text of the check report for the edited team.
    QString checkReport();

    const TeskTeamData& team() const { return m_record; }
    const TeskTeamData& savedTeam() const { return m_saved; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    GemoDBSelector* disciplineSelector() const { return m_disciplineSelector; }
    GemoDBSelector* ageClassSelector() const { return m_ageClassSelector; }
    VereinSelector* clubSelector() const { return m_clubSelector; }
    QComboBox* classCombo() const { return m_classCombo; }
    AthleteSelectionTable* regularsTable() const { return m_regularsTable; }
    AthleteSelectionTable* substitutesTable() const { return m_substitutesTable; }

public slots:
    void test() override;
    bool save() override;

    void disciSelected(const GemoDBString* disci);
    void ageSelected(const GemoDBString* age);
    void slotName(const QString& text);
    void slotClass(const QString& text);
    void slotRegularsChanged();
    void slotSubstitutesChanged();
    void slotTeamRemoved(int ID);
    void slotTeamChanged(int ID);
    void editNext();

private:
    enum MergeResult { MergeFailed = 0, Merged = 1, NoDuplicate = -1 };

    // Steps of the constructor: the fields of the team, then the tables of
    // its players (which fill the discipline's and age class's choices).
    QFormLayout* buildForm(QWidget* contents);
    void buildPlayerTables(QWidget* contents, QVBoxLayout* column);

    // Shows the stored state; the fields' slots write it into the shown team.
    void showRecord() override;
    bool checkRecord() override;
    bool writeRecord(bool asNew) override;
    bool readRecord(TeskTeamData& out, int id) override;
    void recordStored() override;
    void updateAgeClasses();
    bool confirmRename();
    // Looks for the same or a similar stored team and merges on Yes.
    MergeResult mergeWithDuplicate();
    // The one question for a stored team of the same players: true to merge.
    bool askMerge(const TeskTeamData& same);
    bool joinTeam(int otherId);
    void reportDatabaseError(const QString& text);

    TeskDB* m_db;
    TeskTeamData* m_importedTeam = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    GemoDBSelector* m_disciplineSelector = nullptr;
    GemoDBSelector* m_ageClassSelector = nullptr;
    VereinSelector* m_clubSelector = nullptr;
    QComboBox* m_classCombo = nullptr;
    AthleteSelectionTable* m_regularsTable = nullptr;
    AthleteSelectionTable* m_substitutesTable = nullptr;
    // Set while this editor stores: its own change signals are no news.
    bool m_storing = false;
};
