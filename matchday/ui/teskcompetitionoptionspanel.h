#pragma once
// The options panel of the competition editor: the controls of the
// competition's settings below a toggle. The controls report to the
// editor's slots, which write into the edited competition; the panel only
// shows values and answers what its controls hold.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class DetailToggleButton;
class GemoDBSelector;
class GemoDBString;
class PersonSelector;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;
class TeskCompetition;
class TeskCompetitionEdit;
class TeskDB;

class TeskCompetitionOptionsPanel : public QWidget
{
public:
    // The state the editor was opened in decides what may still change;
    // offerIgnoreOoc adds the box that ignores the out-of-competition marks.
    TeskCompetitionOptionsPanel(TeskCompetitionEdit* editor, TeskDB* db, int openedState,
                                bool offerIgnoreOoc);

    // Shows the values; the editor ignores its slots meanwhile.
    void fill(const TeskCompetition& values);
    void setBodyVisible(bool open);
    void setAgeClasses(const QList<GemoDBString>& ages);
    bool isStrict() const;
    QString remark() const;
    QString footer() const;
    // The footer's placeholder: the contact line of that person.
    void showResponsibleContact(int personId);
    // Fills the choice lists. Their first selections already reach the
    // editor's slots, so the editor calls this once it holds the panel.
    void fillLists();

private:
    // The parts of the panel, built top to bottom in this order.
    void addHeader(TeskCompetitionEdit* editor, QVBoxLayout* layout);
    void addChoiceRows(TeskCompetitionEdit* editor, QGridLayout* grid);
    void addTimeRow(TeskCompetitionEdit* editor, QGridLayout* grid);
    void addDisplayRows(TeskCompetitionEdit* editor, QGridLayout* grid);
    void addTextRows(TeskCompetitionEdit* editor, QGridLayout* grid);
    void addFeeRow(TeskCompetitionEdit* editor, QGridLayout* grid);
    void addServiceRows(TeskCompetitionEdit* editor, QGridLayout* grid);
    void addIgnoreOocBox(TeskCompetitionEdit* editor, QVBoxLayout* layout);
    void lockSettledControls();
    // A row's label in the options body.
    // A row's label: text() in the current language and a colon.
    QLabel* rowLabel(std::function<QString()> text);
    QList<GemoDBString> rankingPointsEntries() const;
    void rankingPointsStored();
    static QList<GemoDBString> displayNameEntries();
    static QList<GemoDBString> logoEntries();

    TeskDB* m_db;
    QWidget* optionsBody = nullptr;
    DetailToggleButton* optionsToggle = nullptr;
    GemoDBSelector* disciSelector = nullptr;
    GemoDBSelector* ageSelector = nullptr;
    GemoDBSelector* rankingPointsSelector = nullptr;
    QCheckBox* strictBox = nullptr;
    QComboBox* classBox = nullptr;
    QSpinBox* injuryTimeBox = nullptr;
    QSpinBox* regularTimeBox = nullptr;
    QSpinBox* breakTimeBox = nullptr;
    GemoDBSelector* displayNameSelector = nullptr;
    GemoDBSelector* logoSelector = nullptr;
    PersonSelector* responsibleSelector = nullptr;
    QTextEdit* remarkEdit = nullptr;
    QTextEdit* footerEdit = nullptr;
    QComboBox* currencyBox = nullptr;
    QDoubleSpinBox* entryFeeBox = nullptr;
    QLineEdit* domainEdit = nullptr;
    QLineEdit* oidEdit = nullptr;
    QLineEdit* saisonEdit = nullptr;
    QCheckBox* ignoreOocBox = nullptr;
};
