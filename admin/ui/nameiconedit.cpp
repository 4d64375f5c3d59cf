#include "admin/ui/nameiconedit.h"

#include "app/ui/gemobasetext.h"
#include "app/ui/logoinput.h"
#include "db/addressdb.h"
#include "db/club.h"
#include "db/userprompt.h"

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
            if (open && open->m_item.id == item.id && open->m_item.sameTable(item)) {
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
    : GemoDialog(nullptr, db, 0)
    , m_item(item)
    , m_stored(item)
{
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
    showValues();
}

NameIconEdit::~NameIconEdit() = default;

void NameIconEdit::showValues()
{
    // Copies: each field's slot rewrites m_item while the next is filled.
    const NameIcon shown = m_item;
    if (m_nameEdit)
        m_nameEdit->setText(shown.name);
    if (m_longNameEdit)
        m_longNameEdit->setText(shown.longName);
    if (m_logoInput)
        m_logoInput->setLogoData(shown.icon);
}

int NameIconEdit::id() const
{
    return m_item.id;
}

bool NameIconEdit::isModified() const
{
    return m_item.differs(m_stored);
}

void NameIconEdit::undoAll()
{
    m_item = m_stored;
    showValues();
}

void NameIconEdit::test()
{
}

void NameIconEdit::slotName(const QString& text)
{
    m_item.setName(text);
}

void NameIconEdit::slotLongName(const QString& text)
{
    m_item.setLongName(text);
}

void NameIconEdit::slotLogoInput()
{
    m_item.icon = m_logoInput->logoData("PNG");
}

bool NameIconEdit::save()
{
    const bool nameMissing = m_nameEdit ? m_item.name.isEmpty()
                                        : (m_longNameEdit && m_item.longName.isEmpty());
    if (nameMissing) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(),
                                      tr("Der Name MUSS eingetragen sein!"));
        return false;
    }
    bool stored = false;
    if (m_item.id < 1) {
        stored = db->insertNameIcon(m_item) > 0;
        // A refused insert leaves -1 behind; the row is still a new one.
        if (!stored)
            m_item.id = 0;
    } else {
        stored = db->updateNameIcon(m_item);
    }
    if (!stored) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(),
                                      tr("Speichern nicht möglich:\n") + db->lastError());
        return false;
    }
    m_stored = m_item;
    return true;
}

bool NameIconEdit::isMine(const NameIcon& item) const
{
    return item.id == m_item.id && item.sameTable(m_item);
}

void NameIconEdit::slotItemChanged(const NameIcon& item)
{
    if (!isMine(item))
        return;
    // The row as the database holds it: the names in their stored form
    // (quotes, "&" and ";" replaced), which may differ from what was typed,
    // even after this editor's own save.
    NameIcon stored = item;
    m_item.read(db, stored, item.id);
    m_stored = stored;
    if (!m_stored.differs(m_item))
        return;
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                  tr("Daten NEU aus der Datenbank übernommen !"));
    m_item = m_stored;
    showValues();
}

void NameIconEdit::slotItemRemoved(const NameIcon& item)
{
    if (!isMine(item))
        return;
    if (askStoreRemovedValues()) {
        m_item.id = 0;
        save();
        return;
    }
    m_stored = m_item;
    close();
}
