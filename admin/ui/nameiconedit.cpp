#include "admin/ui/nameiconedit.h"

#include "address/ui/storedlogoreading.h"

#include "widgets/gemobasetext.h"
#include "widgets/logoinput.h"
#include "db/addressdb.h"
#include "db/club.h"

#include <QSignalBlocker>
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Size of the logo box in the form.
const QSize logoDisplaySize(75, 75);

} // namespace

NameIconEdit* NameIconEdit::openEditor(AddressDB* db, const NameIcon& item, int flags,
                                       const QString& title)
{
    if (item.id != 0) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            auto* open = qobject_cast<NameIconEdit*>(window);
            if (open && open->m_record.id == item.id && open->m_record.sameTable(item)) {
                open->bringToFront();
                return open;
            }
        }
    }
    auto* editor = new NameIconEdit(db, item, flags, title);
    editor->bringToFront();
    return editor;
}

NameIconEdit::NameIconEdit(AddressDB* db, const NameIcon& item, int flags, const QString& title)
    : GemoRecordEditor(db)
{
    m_record = item;
    m_saved = item;
    m_iconReading = new StoredLogoReading(this);
    connect(m_iconReading, &StoredLogoReading::logoRead, this, &NameIconEdit::storedIconRead);
    setSizeGripEnabled(false);
    setWindowTitle(title);

    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setSpacing(5);
    form->setLabelAlignment(Qt::AlignRight);
    column->addLayout(form);
    createButtonBar(column, SaveButton | HelpButton);

    if (flags & ShortName) {
        m_nameEdit = new QLineEdit(this);
        form->addRow(tr("Name:"), m_nameEdit);
        connect(m_nameEdit, &QLineEdit::textChanged, this, &NameIconEdit::slotName);
    }
    if (flags & LongName) {
        m_longNameEdit = new QLineEdit(this);
        form->addRow((flags & ShortName) ? tr("lange Bezeichnung:") : tr("Name:"), m_longNameEdit);
        connect(m_longNameEdit, &QLineEdit::textChanged, this, &NameIconEdit::slotLongName);
    }
    if (flags & Icon) {
        m_logoInput = new LogoInput(this, logoDisplaySize, true);
        m_logoInput->setLogoSize(Club::logoSize());
        form->addRow(tr("Logo:"), m_logoInput);
        connect(m_logoInput, &LogoInput::logoChanged, this, &NameIconEdit::slotLogoInput);
        // A stored row handed over without its icon: read in parts.
        if (db && item.id > 0 && !item.iconRead)
            m_iconReading->start(db, item.iconCell(item.id));
    }
    if (db) {
        connect(db, &AddressDB::signalNameIconChanged, this, &NameIconEdit::slotItemChanged);
        connect(db, &AddressDB::signalNameIconRemoved, this, &NameIconEdit::slotItemRemoved);
    }
    showRecord();
}

NameIconEdit::~NameIconEdit() = default;

void NameIconEdit::showRecord()
{
    // Copies: each field's slot rewrites m_record while the next is filled.
    const NameIcon shown = m_record;
    if (m_nameEdit)
        m_nameEdit->setText(shown.name);
    if (m_longNameEdit)
        m_longNameEdit->setText(shown.longName);
    if (m_logoInput) {
        // Shown, not changed: the stored icon stays as it is.
        const QSignalBlocker quiet(m_logoInput);
        m_logoInput->setLogoData(shown.icon);
    }
}

void NameIconEdit::test()
{
}

void NameIconEdit::slotName(const QString& text)
{
    m_record.setName(text);
}

void NameIconEdit::slotLongName(const QString& text)
{
    m_record.setLongName(text);
}

void NameIconEdit::slotLogoInput()
{
    // Given or removed: the user's, whatever stored icon comes later.
    m_record.icon = m_logoInput->logoData("PNG");
    m_record.iconRead = true;
}

bool NameIconEdit::readingIcon() const
{
    return m_iconReading->reading();
}

void NameIconEdit::storedIconRead(int id, const RecordPicture& icon)
{
    // Only where the row is still the one read without its icon and the
    // user gave none meanwhile.
    if (m_saved.id == id && !m_saved.iconRead) {
        m_saved.icon = icon;
        m_saved.iconRead = true;
    }
    if (m_record.id != id || m_record.iconRead)
        return;
    m_record.icon = icon;
    m_record.iconRead = true;
    if (m_logoInput) {
        const QSignalBlocker quiet(m_logoInput);
        m_logoInput->setLogoData(m_record.icon);
    }
}

QString NameIconEdit::recordProblem() const
{
    const bool nameMissing = m_nameEdit ? m_record.name.isEmpty()
                                        : (m_longNameEdit && m_record.longName.isEmpty());
    return nameMissing ? tr("Der Name MUSS eingetragen sein!") : QString();
}

bool NameIconEdit::writeRecord(bool asNew)
{
    return asNew ? db->insertNameIcon(m_record) > 0 : db->updateNameIcon(m_record);
}

QString NameIconEdit::storeFailure() const
{
    return tr("Speichern nicht möglich:\n") + db->lastError();
}

void NameIconEdit::recordStored()
{
    // The fields keep what was typed; a store that changed it was taken
    // over with the change signal.
}

bool NameIconEdit::readRecord(NameIcon& out, int id)
{
    // The row as the database holds it: the names in their stored form
    // (quotes, "&" and ";" replaced), which may differ from what was typed,
    // even after this editor's own save. Read without its icon: the icon is
    // the one the store wrote, as it announced it, or, where the store kept
    // the stored one, the one the editor knew (or is still reading).
    if (!m_record.read(db, out, id, PictureColumn::Skipped))
        return false;
    if (m_announced.id == id && m_announced.sameTable(out) && !m_announced.keepsStoredIcon()) {
        out.icon = RecordPicture::fromStoredText(m_announced.icon.storedText());
        out.iconRead = true;
        out.iconWithheld = false;
        if (m_iconReading->rowId() == id)
            m_iconReading->stop();
    } else {
        out.icon = m_saved.icon;
        out.iconRead = m_saved.iconRead;
        out.iconWithheld = m_saved.iconWithheld;
    }
    return true;
}

bool NameIconEdit::isMine(const NameIcon& item) const
{
    return item.id == m_record.id && item.sameTable(m_record);
}

void NameIconEdit::slotItemChanged(const NameIcon& item)
{
    if (!isMine(item))
        return;
    m_announced = item;
    followStored(item.id);
    m_announced = NameIcon();
}

void NameIconEdit::slotItemRemoved(const NameIcon& item)
{
    if (isMine(item))
        followRemoved(item.id);
}
