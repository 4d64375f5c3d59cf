/*
 * Edits one competition: the date, the name through an editable selector, the place and the
 * organizer. Every field edit updates m_current, a working copy. The selector's insert, update,
 * remove and check signals run directly into slotSave, slotRemove, slotUpdate and
 * checkEntryChanged, which write or compare that copy against the database. Database change
 * signals rebuild m_entries, the list the selector shows by pointer. In restricted mode that list
 * holds only the m_fixedId event, and the box inserts nothing typed. searchHttp opens an online
 * calendar around the date; an event chosen there fills the fields.
 */
#include "address/ui/wettkampfedit.h"

#include "widgets/retexter.h"

#include "address/ui/mysave.h"
#include "widgets/gemoicon.h"
#include "db/addressdb.h"
#include "db/textformat.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "db/userprompt.h"
#include "online/ui/httpcompetitionwidget.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Place and organizer fields accept at most 31 characters.
constexpr int maxTextLength = 31;
// The calendar search looks this many days before and after the date.
constexpr int calendarMarginDays = 2;

QLineEdit* newTextField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(maxTextLength);
    field->setInputMethodHints(Qt::ImhNoPredictiveText);
    return field;
}

} // namespace

WettkampfEdit::WettkampfEdit(QWidget* parent, AddressDB* db, bool withButtons, bool restricted)
    : QGroupBox(parent)
    , m_restricted(restricted)
    , m_db(db)
{
    const QDate today = QDate::currentDate();
    m_current.date = today;

    auto* form = new QFormLayout(this);

    auto* dayRow = new QWidget(this);
    auto* dayLayout = new QHBoxLayout(dayRow);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    m_dateEdit = new QDateEdit(today, dayRow);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_dateEdit->setCalendarPopup(true);
    auto* calendar = new QCalendarWidget(m_dateEdit);
    calendar->setFirstDayOfWeek(Qt::Monday);
    m_dateEdit->setCalendarWidget(calendar);
    // A new entry cannot start in the past; showDate lowers this bound for older events.
    m_dateEdit->setMinimumDate(today);
    dayLayout->addWidget(m_dateEdit);
    m_searchButton = new QToolButton(dayRow);
    m_searchButton->setIcon(gemoIcon(IconInternet));
    Retexter::add(this, [this] {
        setTitle(tr("Wettbewerb"));
        m_searchButton->setToolTip(tr("Sucht im <b>Internet</b> nach <b>Ausschreibungen</b> <br>für das "
                                      "angegebenen Datum"));
    });
    dayLayout->addWidget(m_searchButton);
    form->addRow(Retexter::label(this, [] { return tr("Tag:"); }), dayRow);

    m_selector = new GemoDBSelector(this, 0, -1);
    m_selector->comboBox()->setEditable(true);
    // Restricted boxes keep typed names out of the list; otherwise a typed name is inserted at the
    // top.
    m_selector->comboBox()->setInsertPolicy(m_restricted ? QComboBox::NoInsert
                                                         : QComboBox::InsertAtTop);
    form->addRow(Retexter::label(this, [] { return tr("Wettbewerb") + QLatin1Char(':'); }), m_selector);

    m_placeEdit = newTextField(this);
    form->addRow(Retexter::label(this, [] { return tr("Ort:"); }), m_placeEdit);
    m_organizerEdit = newTextField(this);
    form->addRow(Retexter::label(this, [] { return tr("Veranstalter:"); }), m_organizerEdit);

    if (withButtons) {
        auto* bar = new mysave(this);
        form->addRow(bar);
        connect(bar, &mysave::save, m_selector, &GemoDBSelector::save);
        connect(bar, &mysave::remove, m_selector, &GemoDBSelector::remove);
    }

    connect(m_dateEdit, &QDateEdit::dateChanged, this, &WettkampfEdit::slotDatumInput);
    connect(m_searchButton, &QToolButton::clicked, this, &WettkampfEdit::searchHttp);
    connect(m_selector->comboBox(), &QComboBox::editTextChanged, this,
            &WettkampfEdit::slotWettkampfInput);
    connect(m_selector, &GemoDBSelector::entrySelected, this, &WettkampfEdit::selected);
    connect(m_placeEdit, &QLineEdit::textChanged, this, &WettkampfEdit::slotOrtInput);
    connect(m_organizerEdit, &QLineEdit::textChanged, this, &WettkampfEdit::slotVeranstalterInput);
    // The selector reads the text arguments back, so these stay direct.
    connect(m_selector, &GemoDBSelector::insertCurrentEntry, this,
            qOverload<>(&WettkampfEdit::slotSave), Qt::DirectConnection);
    connect(m_selector, &GemoDBSelector::removeCurrentEntry, this, &WettkampfEdit::slotRemove,
            Qt::DirectConnection);
    connect(m_selector, &GemoDBSelector::updateCurrentEntry, this, &WettkampfEdit::slotUpdate,
            Qt::DirectConnection);
    connect(m_selector, &GemoDBSelector::checkEntryChanged, this,
            &WettkampfEdit::checkEntryChanged, Qt::DirectConnection);
    if (m_db) {
        connect(m_db, &AddressDB::signalWettkampfChanged, this, &WettkampfEdit::reloadEvents);
        connect(m_db, &AddressDB::signalWettkampfRemoved, this, &WettkampfEdit::reloadEvents);
    }

    // Without a database the list stays empty, but a name can still be shown.
    m_selector->setEntryList(&m_entries);
    reloadEvents();
}

WettkampfEdit::~WettkampfEdit() = default;

void WettkampfEdit::saveEntry()
{
    m_selector->save();
}

int WettkampfEdit::currentId() const
{
    return m_selector ? m_selector->currentId() : 0;
}

void WettkampfEdit::setCompetitionId(int id)
{
    if (m_restricted) {
        // The fixed id is set and the list reloaded before the choice, so the id is listed when
        // setCurrentId looks for it.
        m_fixedId = id;
        reloadEvents();
    }
    m_selector->setCurrentId(id);
}

void WettkampfEdit::slotWettkampfInput(const QString& input)
{
    m_current.name = input.simplified();
}

void WettkampfEdit::slotOrtInput(const QString& input)
{
    m_current.place = input.simplified();
}

void WettkampfEdit::slotVeranstalterInput(const QString& input)
{
    m_current.organizer = input.simplified();
}

void WettkampfEdit::slotDatumInput(const QDate& date)
{
    m_current.date = date;
}

void WettkampfEdit::reloadEvents()
{
    if (!m_db)
        return;
    m_entries.clear();
    QList<Competition> events;
    m_db->getCompetitions(events, nullptr);
    for (const Competition& event : qAsConst(events)) {
        // For example, restricted with m_fixedId 12, only event 12 is listed, whatever else is
        // stored.
        if (!m_restricted || event.id == m_fixedId)
            m_entries.append(GemoDBString(event.name, event.id));
    }
    m_selector->reloadEntries();
}

void WettkampfEdit::selected(const GemoDBString* entry)
{
    // A null entry means nothing is chosen; the fields keep what they show.
    if (!entry || !m_db)
        return;
    Competition event;
    if (m_db->getCompetition(event, entry->id))
        showCompetition(event);
    else
        resetFields();
}

void WettkampfEdit::showCompetition(const Competition& event)
{
    m_placeEdit->setText(event.place);
    m_organizerEdit->setText(event.organizer);
    showDate(event.date);
    // The fields may have shortened or simplified the stored texts, and the
    // selector shows its entry without telling the name; what is kept is the
    // event itself, so that showing and saving it changes nothing.
    m_current.name = event.name;
    m_current.place = event.place;
    m_current.organizer = event.organizer;
    m_current.date = event.date;
}

void WettkampfEdit::showDate(const QDate& date)
{
    const QDate today = QDate::currentDate();
    if (!date.isValid()) {
        m_dateEdit->setMinimumDate(today);
        m_dateEdit->setDate(today);
        return;
    }
    // New dates start today, but a past event keeps its date.
    m_dateEdit->setMinimumDate(qMin(today, date));
    m_dateEdit->setDate(date);
}

void WettkampfEdit::resetFields()
{
    // Clearing fires textChanged, which empties m_current.place and m_current.organizer through
    // their slots.
    m_placeEdit->clear();
    m_organizerEdit->clear();
    showDate(QDate::currentDate());
    // setDate emits dateChanged only when the date differs, so the working date is set directly.
    m_current.date = QDate::currentDate();
}

// Adds one HTML line per differing field for the selector to show. The name is not compared, and
// nothing is added when the stored event cannot be read.
void WettkampfEdit::checkEntryChanged(QString& report)
{
    if (!m_db)
        return;
    Competition stored;
    if (!m_db->getCompetition(stored, currentId()))
        return;
    if (stored.place != m_current.place)
        report += tr("der <b>Ort</b> wurde geändert<br>");
    if (stored.organizer != m_current.organizer)
        report += tr("der <b>Veranstalter</b> wurde geändert<br>");
    if (stored.date != m_current.date)
        report += tr("das <b>Datum</b> wurde geändert<br>");
}

void WettkampfEdit::slotSave(int id)
{
    if (!m_db)
        return;
    Competition event = m_current;
    event.id = id;
    // A positive id updates that event; 0 inserts a new one.
    if (id > 0) {
        if (!m_db->updateCompetition(event))
            showMessage(m_db->lastError(), UserPrompt::Critical);
        // Chooses the id again after updating, whether or not the update succeeded.
        m_selector->setCurrentId(id);
        return;
    }
    const int newId = m_db->insertCompetition(event);
    if (newId > 0) {
        m_selector->setCurrentId(newId);
        return;
    }
    // Nothing is selected, so the typed values stay in the fields.
    showMessage(m_db->lastError(), UserPrompt::Critical);
}

void WettkampfEdit::slotSave()
{
    slotSave(0);
}

void WettkampfEdit::slotRemove()
{
    if (!m_db)
        return;
    // The list is refreshed through signalWettkampfRemoved and reloadEvents, not here.
    if (!m_db->removeWettkampf(currentId()))
        showMessage(m_db->lastError(), UserPrompt::Critical);
}

void WettkampfEdit::slotUpdate()
{
    // With no current event the id is 0, and slotSave inserts instead.
    slotSave(currentId());
}

void WettkampfEdit::searchHttp()
{
    // One window per editor, kept for later searches.
    if (!m_calendar) {
        m_calendar = new HttpCompetitionWidget(this);
        connect(m_calendar, &HttpCompetitionWidget::WettkampfSelected, this,
                &WettkampfEdit::WettkampfSelected);
    }
    const QDate day = m_dateEdit->date();
    // For example, for the 10th the search covers the 8th through the 12th.
    m_calendar->readFromHttp(day.addDays(-calendarMarginDays), day.addDays(calendarMarginDays),
                             HttpCompetitionWidget::Announcements);
}

void WettkampfEdit::WettkampfSelected(const Competition& wettkampf)
{
    // Puts the name in the box, then shows the chosen event's place, organizer and date and takes
    // them into m_current.
    m_selector->setCurrentText(wettkampf.name, true);
    showCompetition(wettkampf);
}
