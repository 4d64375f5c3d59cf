/*
 * Builds a form of five editors over a caller's Club record. The labels and title are given as
 * lambdas to Retexter, which can produce the text again later. Each editor's change signal reaches
 * a slot that writes into the record. The name goes through setName, the logo through giveLogo,
 * and the other texts are simplified first. m_showing lets updateAll fill the fields without those
 * slots firing back. The constructor calls updateAll last, after every connection exists, so the
 * fields start from the record.
 */
#include "address/ui/vereinview.h"

#include "address/ui/nationselector.h"
#include "widgets/gemolineedit.h"
#include "widgets/logoinput.h"
#include "widgets/retexter.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/club.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace vereinview {

// Label numbers of the shared label tables.
enum WertungsbogenLabel { FederationLabel = 10, ClubLabel = 11 };
enum AddressLabel { NationLabel = 17 };

// A long text shows its beginning.
void showText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace vereinview

VereinView::VereinView(QWidget* parent, Club* club)
    : QGroupBox(parent)
    , m_club(club)
{
    // The group title uses the same club label as the name row.
    Retexter::add(this, [this] { setTitle(Wertungsbogen::text(vereinview::ClubLabel)); });
    auto* form = new QFormLayout(this);

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setInputMethodHints(Qt::ImhNoPredictiveText);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &VereinView::slotVereinInput);
    form->addRow(Retexter::label(this, [] {
        return Wertungsbogen::text(vereinview::ClubLabel);
    }), m_nameEdit);

    m_nationSelector = new NationSelector(this);
    // editTextChanged covers both typed text and a chosen list entry.
    connect(m_nationSelector, &QComboBox::editTextChanged, this, &VereinView::slotNationInput);
    form->addRow(Retexter::label(this, [] {
        return AddressDB::text(vereinview::NationLabel);
    }), m_nationSelector);

    m_federationEdit = new GemoLineEdit(this);
    m_federationEdit->setInputMethodHints(Qt::ImhNoPredictiveText);
    connect(m_federationEdit, &QLineEdit::textChanged, this, &VereinView::slotVerbandInput);
    form->addRow(Retexter::label(this, [] { return Wertungsbogen::text(vereinview::FederationLabel); }),
                 m_federationEdit);

    m_numberEdit = new GemoLineEdit(this);
    m_numberEdit->setInputMethodHints(Qt::ImhNoPredictiveText);
    connect(m_numberEdit, &QLineEdit::textChanged, this, &VereinView::slotNummerInput);
    form->addRow(Retexter::label(this, [] { return tr("Nummer:"); }), m_numberEdit);

    // The logo shows at 75 by 75, while the stored logo size comes from Club::logoSize.
    m_logoInput = new LogoInput(this, QSize(75, 75), true);
    m_logoInput->setLogoSize(Club::logoSize());
    connect(m_logoInput, &LogoInput::logoChanged, this, &VereinView::slotLogoInput);
    form->addRow(Retexter::label(this, [] { return tr("Logo:"); }), m_logoInput);

    updateAll();
}

VereinView::~VereinView() = default;

void VereinView::updateAll()
{
    // Setting the editors emits their change signals; the flag makes each slot skip its write
    // during filling.
    m_showing = true;
    m_nationSelector->setNation(m_club->nation);
    vereinview::showText(m_nameEdit, m_club->name);
    vereinview::showText(m_federationEdit, m_club->federation);
    vereinview::showText(m_numberEdit, m_club->number);
    m_logoInput->setLogoData(m_club->logo);
    m_showing = false;
}

void VereinView::emitFocused()
{
    emit focused();
}

void VereinView::slotNationInput(const QString& text)
{
    // simplified trims the ends and collapses inner whitespace, so "  Wien   Nord " is stored as
    // "Wien Nord". The name alone goes to setName as typed.
    if (!m_showing)
        m_club->nation = text.simplified();
}

void VereinView::slotVereinInput(const QString& text)
{
    if (!m_showing)
        m_club->setName(text);
}

void VereinView::slotVerbandInput(const QString& text)
{
    if (!m_showing)
        m_club->federation = text.simplified();
}

void VereinView::slotNummerInput(const QString& text)
{
    if (!m_showing)
        m_club->number = text.simplified();
}

void VereinView::slotLogoInput()
{
    if (!m_showing)
        m_club->giveLogo(m_logoInput->logoData("PNG"));
}

void VereinView::mouseReleaseEvent(QMouseEvent* e)
{
    // Any click in the group counts as focusing the club, before the base class handles the
    // release.
    emit focused();
    QGroupBox::mouseReleaseEvent(e);
}
