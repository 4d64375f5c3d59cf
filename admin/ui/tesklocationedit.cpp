/*
 * Builds and runs the editor of one venue on top of GemoRecordEditor. Each form field writes its
 * text straight into m_record through its own slot. m_saved holds the last loaded or stored state,
 * and a difference from it counts as unsaved. The base drives saving through checkRecord,
 * writeRecord and recordStored, and reloading through readRecord. The database's venue signals go
 * to followStored and followRemoved, and club merges move both records along. openWithData feeds
 * in an import record, and recordStored writes each stored state back to it.
 */
#include "admin/ui/tesklocationedit.h"

#include "address/ui/postcodebox.h"
#include "address/ui/vereinselector.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemotoucharea.h"
#include "widgets/retexter.h"
#include "competition/teskdb.h"
#include "db/userprompt.h"
#include "db/ui/copyname.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace tesklocationedit {

// Label numbers of AddressDB::text.
enum AddressLabel { StreetLabel = 2, CodeLabel = 3, CityLabel = 4, PhoneLabel = 5 };

// Grid rows of the editor.
enum Row { NameRow = 0, StreetRow = 1, CityRow = 2, PhoneRow = 3, ClubRow = 4 };

constexpr int gridSpacing = 5;

QLineEdit* newField(QWidget* parent, Qt::InputMethodHints extraHints = Qt::ImhNone)
{
    auto* field = new QLineEdit(parent);
    // Predictive text is turned off for every field; extraHints only adds to that, as with the
    // phone field's number preference.
    field->setInputMethodHints(Qt::ImhNoPredictiveText | extraHints);
    return field;
}

// A row's label, in the current language.
QLabel* newLabel(std::function<QString()> text, QWidget* parent)
{
    QLabel* label = Retexter::label(parent, std::move(text));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace tesklocationedit

// Only an existing venue opened without copying reuses a window: id 0 (a new venue) and any copy
// always get a fresh editor.
TeskLocationEdit* TeskLocationEdit::openEditor(TeskDB* db, int id, bool copy)
{
    if (id != 0 && !copy) {
        // The open editor is looked up by class name and record id; if the cast yields null, a new
        // editor is opened instead.
        if (auto* open = qobject_cast<TeskLocationEdit*>(GemoDialog::findDialog("TeskLocationEdit", id))) {
            open->bringToFront();
            return open;
        }
    }
    auto* editor = new TeskLocationEdit(db, id, copy);
    editor->bringToFront();
    return editor;
}

TeskLocationEdit* TeskLocationEdit::openWithData(TeskDB* db, TeskLocationData* record)
{
    // Built as a new venue with id 0, so the constructor reads nothing from the database before
    // the import record is copied in.
    auto* editor = new TeskLocationEdit(db, 0, false);
    editor->m_importRecord = record;
    if (record) {
        // m_saved gets the same values, so the imported content counts as unchanged; only the id
        // adjusted below marks the venue as unsaved.
        editor->m_record = *record;
        editor->m_saved = *record;
        // A venue the database does not hold yet is unsaved from the start.
        if (editor->m_saved.id == 0)
            editor->m_saved.id = -1;
        editor->showRecord();
        // validate fills the error flags that test() reads, so an incomplete import opens with the
        // list of what is missing.
        if (!editor->m_record.validate())
            editor->test();
    }
    return editor;
}

TeskLocationEdit::TeskLocationEdit(TeskDB* db, int id, bool copy)
    : GemoRecordEditor(db)
    , m_tdb(db)
{
    setSizeGripEnabled(false);
    Retexter::add(this, [this] { setWindowTitle(tr("Spielstätte bearbeiten")); });

    // Only a positive id is read; for id 0, m_record stays default-constructed.
    if (id > 0 && m_tdb)
        m_tdb->getLocation(m_record, id);
    // m_saved is taken before the copy is adjusted, so a copy, with id 0 and a derived name,
    // differs from it and counts as unsaved.
    m_saved = m_record;
    if (copy) {
        m_record.id = 0;
        m_record.setName(CopyName::of(m_record.name));
    }

    // The form sits in a touch area; contents gets no parent here and is handed to the area by
    // setWidget below.
    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    auto* grid = new QGridLayout;
    grid->setSpacing(tesklocationedit::gridSpacing);
    column->addLayout(grid);

    m_nameEdit = tesklocationedit::newField(contents);
    grid->addWidget(tesklocationedit::newLabel([] { return tr("Hallenname"); }, contents),
                    tesklocationedit::NameRow, 0);
    // The fields span columns 1 and 2, matching the city box, which spans both as well.
    grid->addWidget(m_nameEdit, tesklocationedit::NameRow, 1, 1, 2);

    m_streetEdit = tesklocationedit::newField(contents);
    grid->addWidget(
        tesklocationedit::newLabel([] { return AddressDB::text(tesklocationedit::StreetLabel); }, contents),
        tesklocationedit::StreetRow, 0);
    grid->addWidget(m_streetEdit, tesklocationedit::StreetRow, 1, 1, 2);

    // Postcode and city share a row; the postcode box is just wide enough
    // for its label and a postcode with country prefix.
    auto* codeBox = new QFrame(contents);
    auto* codeLayout = new QHBoxLayout(codeBox);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(Retexter::label(codeBox, [] {
        return AddressDB::text(tesklocationedit::CodeLabel);
    }));
    m_codeEdit = tesklocationedit::newField(codeBox);
    codeLayout->addWidget(m_codeEdit);
    // The box gets the label's text function too, so its width follows the label's wording in the
    // current language.
    fitPostcodeBox(codeBox, [] { return AddressDB::text(tesklocationedit::CodeLabel); });
    // The postcode box takes column 0, where other rows have their labels; the city box carries
    // its own label in columns 1 and 2.
    grid->addWidget(codeBox, tesklocationedit::CityRow, 0);

    auto* cityBox = new QWidget(contents);
    auto* cityLayout = new QHBoxLayout(cityBox);
    cityLayout->setContentsMargins(0, 0, 0, 0);
    cityLayout->addWidget(Retexter::label(cityBox, [] {
        return AddressDB::text(tesklocationedit::CityLabel);
    }));
    m_cityEdit = tesklocationedit::newField(cityBox);
    cityLayout->addWidget(m_cityEdit);
    grid->addWidget(cityBox, tesklocationedit::CityRow, 1, 1, 2);

    m_phoneEdit = tesklocationedit::newField(contents, Qt::ImhPreferNumbers);
    grid->addWidget(
        tesklocationedit::newLabel([] { return AddressDB::text(tesklocationedit::PhoneLabel); }, contents),
        tesklocationedit::PhoneRow, 0);
    grid->addWidget(m_phoneEdit, tesklocationedit::PhoneRow, 1, 1, 2);

    m_clubSelector = new VereinSelector(contents, m_tdb, true);
    grid->addWidget(tesklocationedit::newLabel([] {
        return tr("Verein");
    }, contents), tesklocationedit::ClubRow,
                    0);
    grid->addWidget(m_clubSelector, tesklocationedit::ClubRow, 1, 1, 2);

    // These connections come before showRecord runs, so every setText there flows back into
    // m_record, and m_record always mirrors the form.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &TeskLocationEdit::slotName);
    connect(m_streetEdit, &QLineEdit::textChanged, this, &TeskLocationEdit::slotStreet);
    connect(m_codeEdit, &QLineEdit::textChanged, this, &TeskLocationEdit::slotCode);
    connect(m_cityEdit, &QLineEdit::textChanged, this, &TeskLocationEdit::slotCity);
    connect(m_phoneEdit, &QLineEdit::textChanged, this, &TeskLocationEdit::slotPhone);
    // Connected before the first showRecord, so the selector's report of the club it actually
    // shows is written into m_record.
    connect(m_clubSelector, &VereinSelector::vereinSelected, this, &TeskLocationEdit::slotClub);

    createButtonBar(column, HelpButton | SaveButton);
    area->setWidget(contents);

    // Without a database the editor still works, but it does not follow stores, removals or merges
    // made elsewhere.
    if (m_tdb) {
        connect(m_tdb, &TeskDB::signalLocationChanged, this, &TeskLocationEdit::slotLocationChanged);
        connect(m_tdb, &TeskDB::signalLocationRemoved, this, &TeskLocationEdit::slotLocationRemoved);
        connect(m_tdb, &TeskDB::signalVereinJoined, this, &TeskLocationEdit::slotVereinJoined);
    }
    showRecord();
}

TeskLocationEdit::~TeskLocationEdit() = default;

void TeskLocationEdit::showRecord()
{
    // The copies: each setText runs a slot that writes into m_record.
    const TeskLocationData shown = m_record;
    m_nameEdit->setText(shown.name);
    m_streetEdit->setText(shown.street);
    m_codeEdit->setText(shown.code);
    m_cityEdit->setText(shown.city);
    m_phoneEdit->setText(shown.phone);
    // Reports the club shown, so a club that is gone becomes the empty entry.
    m_clubSelector->setVerein(shown.club);
}

void TeskLocationEdit::test()
{
    // Pairs an error flag with its message; QT_TR_NOOP only marks the text for translation, and
    // tr() translates it when the message is built.
    struct Missing
    {
        int flag;
        const char* text;
    };
    // The order in which the lines are shown.
    static const Missing lines[] = {
        { TeskLocationData::NameMissing, QT_TR_NOOP("Die Location MUSS einen Namen haben!") },
        { TeskLocationData::StreetMissing, QT_TR_NOOP("Die Location MUSS ein Strasse haben!") },
        { TeskLocationData::CityMissing, QT_TR_NOOP("Die Location MUSS einen Ort haben!") },
        { TeskLocationData::ClubMissing,
          QT_TR_NOOP("Die Location MUSS einem Verein zugeordnet sein!") },
    };
    // Each set flag adds one line ending in <br> for the rich-text prompt; with the name and club
    // flags set, the message has those two lines in table order.
    QString message;
    for (const Missing& line : lines) {
        if (m_record.errorFlags & line.flag)
            message += tr(line.text) + QStringLiteral("<br>");
    }
    UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), message, Qt::RichText);
}

bool TeskLocationEdit::checkRecord()
{
    // validate decides and sets errorFlags; on failure, test() lists what is missing before false
    // is returned.
    if (m_record.validate())
        return true;
    test();
    return false;
}

bool TeskLocationEdit::writeRecord(bool asNew)
{
    // An insert counts as success only with a result of 1 or more; an update's bool is passed on
    // as it is.
    return asNew ? m_tdb->insertLocation(m_record) >= 1 : m_tdb->updateLocation(m_record);
}

bool TeskLocationEdit::readRecord(TeskLocationData& out, int id)
{
    return m_tdb->getLocation(out, id);
}

void TeskLocationEdit::recordStored()
{
    // The stored record is shown again and then copied, id included, into the import record, so
    // the caller sees the stored venue.
    showRecord();
    if (m_importRecord)
        *m_importRecord = m_record;
}

void TeskLocationEdit::slotName(const QString& text)
{
    m_record.setName(text);
}

void TeskLocationEdit::slotStreet(const QString& text)
{
    m_record.setStreet(text);
}

void TeskLocationEdit::slotCode(const QString& text)
{
    m_record.setCode(text);
}

void TeskLocationEdit::slotCity(const QString& text)
{
    m_record.setCity(text);
}

void TeskLocationEdit::slotPhone(const QString& text)
{
    m_record.setPhone(text);
}

void TeskLocationEdit::slotClub(int id)
{
    m_record.setClub(id);
}

void TeskLocationEdit::slotVereinJoined(int from, int to)
{
    // The club merged away is the other one now, in the saved state too,
    // so that it counts as no change of the user's; an unsaved choice of
    // it moves along rather than to no club.
    if (m_saved.club == from)
        m_saved.setClub(to);
    // m_record changes through the selector, whose report runs slotClub. A venue with no club
    // (from 0) is left alone. Example: with saved and shown club 7 merged into 9, both become 9,
    // so no unsaved change appears.
    if (from != 0 && m_record.club == from)
        m_clubSelector->setVerein(to);
}

void TeskLocationEdit::slotLocationChanged(int id)
{
    // Every reported venue id is passed on, whichever venue it belongs to.
    followStored(id);
}

void TeskLocationEdit::slotLocationRemoved(int id)
{
    followRemoved(id);
}
