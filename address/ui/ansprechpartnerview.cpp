/*
 * Shows and edits the contact person of the Club record passed in. The constructor builds seven
 * GemoLineEdit fields through addField and lays them out in a grid. Each field's textChanged goes
 * to its own slot, which writes into m_club->contact. updateAll fills the fields from the record
 * and sets m_showing so those slots skip the write. In read-only mode the fields' focused signal
 * and a mouse release on the box both end in focused(). Labels take their text from
 * AddressDB::text through Retexter callbacks rather than holding a fixed string.
 */
#include "address/ui/ansprechpartnerview.h"

#include "address/ui/postcodebox.h"
#include "widgets/gemolineedit.h"
#include "widgets/retexter.h"
#include "db/addressdb.h"
#include "db/club.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace ansprechpartnerview {

// Label numbers of AddressDB::text.
enum Label {
    // These values are the numbers handed to AddressDB::text, so renumbering one shows another
    // label.
    TitleLabel = 0,
    NameLabel = 1,
    StreetLabel = 2,
    PostcodeLabel = 3,
    CityLabel = 4,
    PhoneLabel = 5,
    FaxLabel = 6,
    EmailLabel = 7
};

QLabel* label(Label id, QWidget* parent)
{
    auto* text = new QLabel(parent);
    // The label's text is set only inside the Retexter callback, so it follows AddressDB::text
    // each time Retexter runs that callback.
    Retexter::add(text, [text, id] { text->setText(AddressDB::text(id)); });
    return text;
}

// Read-only fields look like plain text; their clicks go to the view.
void setFieldReadOnly(GemoLineEdit* edit, bool readOnly)
{
    if (readOnly)
        edit->setBackgroundRole(QPalette::Base);
    edit->setFrame(!readOnly);
    edit->setReadOnly(readOnly);
}

// A long text shows its beginning.
void showText(GemoLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace ansprechpartnerview

AnsprechpartnerView::AnsprechpartnerView(QWidget* parent, Club* club, bool readOnly)
    : QGroupBox(parent)
    , m_club(club)
{
    Retexter::add(this, [this] { setTitle(AddressDB::text(ansprechpartnerview::TitleLabel)); });
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);

    // Every field must exist before the rows table below, which copies these pointers.
    m_nameEdit = addField(&AnsprechpartnerView::slotFachwartInput, this);
    m_streetEdit = addField(&AnsprechpartnerView::slotStrInput, this);

    // Postcode and city share a row; the postcode box is as wide as its
    // label and a long postcode.
    auto* postcodeBox = new QWidget(this);
    auto* postcodeRow = new QHBoxLayout(postcodeBox);
    postcodeRow->setContentsMargins(0, 0, 0, 0);
    postcodeRow->addWidget(
        ansprechpartnerview::label(ansprechpartnerview::PostcodeLabel, postcodeBox));
    m_postcodeEdit = addField(&AnsprechpartnerView::slotPLZInput, postcodeBox);
    postcodeRow->addWidget(m_postcodeEdit);
    // The width comes from the label text the callback returns, so it can follow the label's
    // current text.
    fitPostcodeBox(postcodeBox, [] { return AddressDB::text(ansprechpartnerview::PostcodeLabel); });

    auto* cityBox = new QWidget(this);
    auto* cityRow = new QHBoxLayout(cityBox);
    cityRow->setContentsMargins(0, 0, 0, 0);
    cityRow->addWidget(ansprechpartnerview::label(ansprechpartnerview::CityLabel, cityBox));
    m_cityEdit = addField(&AnsprechpartnerView::slotOrtInput, cityBox);
    cityRow->addWidget(m_cityEdit);

    m_phoneEdit = addField(&AnsprechpartnerView::slotTelInput, this);
    m_faxEdit = addField(&AnsprechpartnerView::slotFaxInput, this);
    m_emailEdit = addField(&AnsprechpartnerView::slotEmailInput, this);

    const struct {
        ansprechpartnerview::Label text;
        QWidget* field;
    } rows[] = { { ansprechpartnerview::NameLabel, m_nameEdit },
                 { ansprechpartnerview::StreetLabel, m_streetEdit },
                 { ansprechpartnerview::PhoneLabel, m_phoneEdit },
                 { ansprechpartnerview::FaxLabel, m_faxEdit },
                 { ansprechpartnerview::EmailLabel, m_emailEdit } };
    // Postcode and city carry their own labels, so they take both columns of one row, and the row
    // is put before the third table entry: name 0, street 1, postcode/city 2, phone 3, fax 4,
    // email 5.
    int row = 0;
    for (const auto& line : rows) {
        if (row == 2) {
            grid->addWidget(postcodeBox, row, 0);
            grid->addWidget(cityBox, row, 1);
            ++row;
        }
        grid->addWidget(ansprechpartnerview::label(line.text, this), row, 0, Qt::AlignRight);
        grid->addWidget(line.field, row, 1);
        ++row;
    }

    // Postcode and city are not in the rows table, so all seven fields are listed here.
    for (GemoLineEdit* edit : { m_nameEdit, m_postcodeEdit, m_cityEdit, m_streetEdit, m_phoneEdit,
                                m_emailEdit, m_faxEdit })
        ansprechpartnerview::setFieldReadOnly(edit, readOnly);
    // Runs after the fields are wired, so setText fires textChanged; m_showing keeps those calls
    // from writing back into the record.
    updateAll();
    setFocusPolicy(Qt::ClickFocus);
}

AnsprechpartnerView::~AnsprechpartnerView() = default;

GemoLineEdit* AnsprechpartnerView::addField(void (AnsprechpartnerView::*slot)(const QString&),
                                            QWidget* parent)
{
    auto* edit = new GemoLineEdit(parent);
    edit->setInputMethodHints(Qt::ImhNoPredictiveText);
    // textChanged also fires on setText, not only on typing, which is why each slot checks
    // m_showing.
    connect(edit, &QLineEdit::textChanged, this, slot);
    // A field reports clicks only while read-only.
    connect(edit, &GemoLineEdit::focused, this, &AnsprechpartnerView::emitFocused);
    return edit;
}

void AnsprechpartnerView::updateAll()
{
    // The fields' change slots stay quiet: the name shown is only a view of
    // the stored first and last name and must not be split again.
    m_showing = true;
    const Athlete& contact = m_club->contact;
    // The field holds the joined display name, not the stored first and last name separately.
    ansprechpartnerview::showText(m_nameEdit, contact.displayName());
    ansprechpartnerview::showText(m_postcodeEdit, contact.postcode);
    ansprechpartnerview::showText(m_cityEdit, contact.city);
    ansprechpartnerview::showText(m_streetEdit, contact.street);
    ansprechpartnerview::showText(m_phoneEdit, contact.phone);
    ansprechpartnerview::showText(m_faxEdit, contact.fax);
    ansprechpartnerview::showText(m_emailEdit, contact.email);
    m_showing = false;
}

void AnsprechpartnerView::emitFocused()
{
    emit focused();
}

void AnsprechpartnerView::slotFachwartInput(const QString& text)
{
    // The whole field text goes to setName, so this write happens only on user edits and not while
    // updateAll fills the fields.
    if (!m_showing)
        m_club->contact.setName(text);
}

void AnsprechpartnerView::slotPLZInput(const QString& text)
{
    if (!m_showing)
        m_club->contact.setPostcode(text);
}

void AnsprechpartnerView::slotOrtInput(const QString& text)
{
    if (!m_showing)
        m_club->contact.setCity(text);
}

void AnsprechpartnerView::slotStrInput(const QString& text)
{
    if (!m_showing)
        m_club->contact.setStreet(text);
}

void AnsprechpartnerView::slotTelInput(const QString& text)
{
    if (!m_showing)
        m_club->contact.setPhone(text);
}

void AnsprechpartnerView::slotEmailInput(const QString& text)
{
    if (!m_showing)
        m_club->contact.setEmail(text);
}

void AnsprechpartnerView::slotFaxInput(const QString& text)
{
    if (!m_showing)
        m_club->contact.setFax(text);
}

void AnsprechpartnerView::mouseReleaseEvent(QMouseEvent* e)
{
    // Any release on the box itself reports focused() before normal handling, whether or not the
    // fields are read-only.
    emit focused();
    QGroupBox::mouseReleaseEvent(e);
}
