#pragma once
// The editor window of one person of the address database: athlete,
// commissaire, responsible person or any mix of these roles. Every input
// goes straight into the edited record; saving checks the role-dependent
// rules, looks for the same or a similar person of the club and offers to
// merge with it. A person is edited in at most one window.

#include "db/athlete.h"
#include "db/ui/gemodialog.h"

#include <memory>

class LanguageSelector;
class NationSelector;
class QButtonGroup;
class QCheckBox;
class QDate;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class UCIValidator;
class UserPrompt;
class VereinSelector;

class SportlerEdit : public GemoDialog
{
    Q_OBJECT

public:
    // An open editor of a stored person is brought to the front instead of
    // a second one; clubId < 1 takes the configured default club. A new
    // editor gets the modality given (modal from its first showing, for a
    // caller that runs it with exec).
    static SportlerEdit* openEditor(AddressDB* db, QWidget* parent, int id, bool copy, int clubId,
                                    Qt::WindowModality modality = Qt::NonModal);
    // An editor for an outside record (an import's), which receives the
    // record as stored after every successful save. A record that fails
    // the checks is saved at once, so the user sees why.
    static SportlerEdit* openWithData(AddressDB* db, Athlete* athlete,
                                      Qt::WindowModality modality = Qt::NonModal);

    SportlerEdit(AddressDB* db, QWidget* parent, int id, bool copy, int clubId);
    ~SportlerEdit() override;

    // Shows a copy of the record (as unsaved input) and remembers it as the
    // record to update after saving.
    void setData(Athlete* athlete);
    // The role and duplicate checks; false with the messages or the
    // duplicate's id remembered.
    bool validate();

    int id() const override;
    bool isModified() const override;

    const Athlete& athlete() const { return m_athlete; }
    const QString& errorText() const { return m_errorText; }

    QLineEdit* firstNameEdit() const { return m_firstNameEdit; }
    QLineEdit* lastNameEdit() const { return m_lastNameEdit; }
    QLineEdit* uciIdEdit() const { return m_uciIdEdit; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QLineEdit* phoneEdit() const { return m_phoneEdit; }
    QDateEdit* birthDateEdit() const { return m_birthDateEdit; }
    QButtonGroup* genderGroup() const { return m_genderGroup.get(); }
    VereinSelector* clubSelector() const { return m_clubSelector; }
    NationSelector* nationSelector() const { return m_nationSelector; }
    QCheckBox* athleteCheck() const { return m_athleteCheck; }
    QCheckBox* commissaireCheck() const { return m_commissaireCheck; }
    QCheckBox* responsibleCheck() const { return m_responsibleCheck; }

public slots:
    void slotSportlerRemoved(int ID) override;
    void slotSportlerChanged(int ID) override;
    // A club merge: from is to now (the competition database announces it
    // before the moved persons).
    void slotVereinJoined(int from, int to);
    void undoAll() override;
    bool save() override;

    void slotNachnameInput(const QString& input);
    void slotVornameInput(const QString& input);
    void slotLizenseInput();
    void slotPLZInput(const QString& input);
    void slotOrtInput(const QString& input);
    void slotStrInput(const QString& input);
    void slotTelInput(const QString& input);
    void slotEmailInput(const QString& input);
    void slotVereinInput(int ID);
    void slotGeschlechtInput(int m_w);
    void slotGebDateInput(const QDate& Datum);
    void slotNationInput(const QString& input);
    void swapNames();
    void slotLanguageInput(const QString& input);
    void slotEmergencyPOCInput(const QString& input);
    void slotEmergencyPhoneInput(const QString& input);
    void attributeChanged();
    void editNext();

private:
    void buildForm();
    // The parts of the form, built top to bottom in this order.
    QToolButton* addPersonRows(QWidget* contents, QGridLayout* grid);
    void addRoleRow(QWidget* contents, QGridLayout* grid);
    void addContactRows(QWidget* contents, QGridLayout* grid);
    void connectForm(QToolButton* swap, QPushButton* next);
    void showAthlete();
    // After showing: a club the selector cannot show (none, or deleted)
    // becomes the club it shows, with that club's nation for a person
    // without one.
    void takeShownClub();
    // False when the other record could not be removed.
    bool mergeDuplicate();
    void appendErrors();
    // save() after validate() ran: the result of that check decides.
    bool storeChecked(bool valid);
    // Whether the duplicate found is to be merged: a confirmed similar
    // person is, a person of the same name is when the user says so.
    bool mergeWanted(UserPrompt* prompt);
    // Whether the UCI ID may be stored: one another stored person holds is
    // stored only where the user says so. False leaves the editor as it is.
    bool uciIdAccepted(UserPrompt* prompt);

    Athlete m_athlete;
    Athlete m_saved;
    Athlete* m_source = nullptr;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_lastNameEdit = nullptr;
    QLineEdit* m_streetEdit = nullptr;
    QLineEdit* m_postcodeEdit = nullptr;
    QLineEdit* m_cityEdit = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_uciIdEdit = nullptr;
    QLineEdit* m_emergencyContactEdit = nullptr;
    QLineEdit* m_emergencyPhoneEdit = nullptr;
    NationSelector* m_nationSelector = nullptr;
    LanguageSelector* m_languageSelector = nullptr;
    QDateEdit* m_birthDateEdit = nullptr;
    std::unique_ptr<QButtonGroup> m_genderGroup;
    VereinSelector* m_clubSelector = nullptr;
    QString m_errorText;
    int m_duplicateId = -1;
    // The user confirmed the duplicate as the same person already.
    bool m_duplicateConfirmed = false;
    bool m_merging = false;
    UCIValidator* m_uciValidator = nullptr; // owned by the UCI-ID field
    QCheckBox* m_athleteCheck = nullptr;
    QCheckBox* m_commissaireCheck = nullptr;
    QCheckBox* m_responsibleCheck = nullptr;
    // True while showAthlete fills the widgets: their change signals must
    // not write the shown values back, so that showing never alters the
    // record (simplified texts, the roles the boxes don't show).
    bool m_showing = false;
};
