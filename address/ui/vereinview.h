#pragma once
// The club's own fields (name, nation, federation, club number, logo) on a
// Club record owned by the caller. Every edit goes straight into the
// record; the owner stores it. Showing a record (updateAll) never changes
// it: the record is only written by what the user edits.

#include <QGroupBox>

class Club;
class GemoLineEdit;
class LogoInput;
class NationSelector;
class QLineEdit;

class VereinView : public QGroupBox
{
    Q_OBJECT
public:
    // club must outlive the view.
    VereinView(QWidget* parent, Club* club);
    ~VereinView() override;

    QLineEdit* nameEdit() const { return m_nameEdit; }
    GemoLineEdit* federationEdit() const { return m_federationEdit; }
    GemoLineEdit* numberEdit() const { return m_numberEdit; }
    NationSelector* nationSelector() const { return m_nationSelector; }
    LogoInput* logoInput() const { return m_logoInput; }

signals:
    void focused();

public slots:
    // Shows the record's current values; call it after replacing them.
    void updateAll();
    void emitFocused();
    void slotNationInput(const QString& text);
    void slotVereinInput(const QString& text);
    void slotVerbandInput(const QString& text);
    void slotNummerInput(const QString& text);
    void slotLogoInput();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Club* m_club;
    QLineEdit* m_nameEdit = nullptr;
    GemoLineEdit* m_federationEdit = nullptr;
    GemoLineEdit* m_numberEdit = nullptr;
    NationSelector* m_nationSelector = nullptr;
    LogoInput* m_logoInput = nullptr;
    // Set while updateAll fills the fields, whose change signals must not
    // write the shown values back.
    bool m_showing = false;
};
