#pragma once
// The contact person of a Club record owned by the caller: name, street,
// postcode, city, phone, fax and e-mail. Editable, every edit goes straight
// into the record; read-only, it looks like plain text and a click anywhere
// on it reports focused(). Showing a record (updateAll) never changes it:
// the contact's first and last name stay as stored.

#include <QGroupBox>

class Club;
class GemoLineEdit;

class AnsprechpartnerView : public QGroupBox
{
    Q_OBJECT
public:
    // club must outlive the view.
    AnsprechpartnerView(QWidget* parent, Club* club, bool readOnly);
    ~AnsprechpartnerView() override;

    GemoLineEdit* nameEdit() const { return m_nameEdit; }
    GemoLineEdit* postcodeEdit() const { return m_postcodeEdit; }
    GemoLineEdit* cityEdit() const { return m_cityEdit; }
    GemoLineEdit* streetEdit() const { return m_streetEdit; }
    GemoLineEdit* phoneEdit() const { return m_phoneEdit; }
    GemoLineEdit* emailEdit() const { return m_emailEdit; }
    GemoLineEdit* faxEdit() const { return m_faxEdit; }

signals:
    void focused();

public slots:
    // Shows the record's current contact; call it after replacing it.
    void updateAll();
    void emitFocused();
    void slotFachwartInput(const QString& text);
    void slotPLZInput(const QString& text);
    void slotOrtInput(const QString& text);
    void slotStrInput(const QString& text);
    void slotTelInput(const QString& text);
    void slotEmailInput(const QString& text);
    void slotFaxInput(const QString& text);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    GemoLineEdit* addField(void (AnsprechpartnerView::*slot)(const QString&), QWidget* parent);

    Club* m_club;
    GemoLineEdit* m_nameEdit = nullptr;
    GemoLineEdit* m_postcodeEdit = nullptr;
    GemoLineEdit* m_cityEdit = nullptr;
    GemoLineEdit* m_streetEdit = nullptr;
    GemoLineEdit* m_phoneEdit = nullptr;
    GemoLineEdit* m_emailEdit = nullptr;
    GemoLineEdit* m_faxEdit = nullptr;
    // Set while updateAll fills the fields (see VereinView).
    bool m_showing = false;
};
