#include "admin/ui/nameiconedit.h"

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
    m_record.icon = m_logoInput->logoData("PNG");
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
    // even after this editor's own save.
    return m_record.read(db, out, id);
}

bool NameIconEdit::isMine(const NameIcon& item) const
{
    return item.id == m_record.id && item.sameTable(m_record);
}

void NameIconEdit::slotItemChanged(const NameIcon& item)
{
    if (isMine(item))
        followStored(item.id);
}

void NameIconEdit::slotItemRemoved(const NameIcon& item)
{
    if (isMine(item))
        followRemoved(item.id);
}
