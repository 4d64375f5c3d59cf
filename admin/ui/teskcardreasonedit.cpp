#include "admin/ui/teskcardreasonedit.h"

#include "app/ui/gemobasetext.h"
#include "app/ui/gemotoucharea.h"
#include "competition/teskdb.h"
#include "db/gemodbstring.h"
#include "db/ui/gemodbselector.h"
#include "db/userprompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

enum Row { TypeRow = 0, TextRow = 1 };

constexpr int gridSpacing = 5;
constexpr int closingStretch = 10;

QList<GemoDBString> cardTypes()
{
    QList<GemoDBString> types;
    for (int type = 1; type <= 3; ++type) {
        TeskCardReason reason(type);
        types << GemoDBString(reason.typeName(), type);
    }
    return types;
}

} // namespace

TeskCardReasonEdit* TeskCardReasonEdit::openEditor(TeskDB* db, const TeskCardReason* reason)
{
    if (reason && reason->id != 0) {
        if (auto* open = qobject_cast<TeskCardReasonEdit*>(
                GemoDialog::findDialog("TeskCardReasonEdit", reason->id))) {
            open->bringToFront();
            return open;
        }
    }
    auto* editor = new TeskCardReasonEdit(db, reason);
    editor->bringToFront();
    return editor;
}

TeskCardReasonEdit::TeskCardReasonEdit(TeskDB* db, const TeskCardReason* reason)
    : GemoDialog(nullptr, db, 0)
    , m_db(db)
    , m_typeSelector(nullptr)
    , m_textEdit(nullptr)
{
    if (reason)
        m_reason = *reason;
    m_savedReason = m_reason;
    setSizeGripEnabled(false);
    setWindowTitle(tr("Karten Ursache"));

    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    auto* grid = new QGridLayout;
    grid->setSpacing(gridSpacing);
    column->addLayout(grid);

    grid->addWidget(new QLabel(tr("Type:"), contents), TypeRow, 0, Qt::AlignRight);
    m_typeSelector = new GemoDBSelector(contents);
    m_typeSelector->setEntries(cardTypes());
    grid->addWidget(m_typeSelector, TypeRow, 1);
    grid->addWidget(new QLabel(tr("Text:"), contents), TextRow, 0, Qt::AlignRight);
    m_textEdit = new QTextEdit(this);
    grid->addWidget(m_textEdit, TextRow, 1);

    connect(m_typeSelector, &GemoDBSelector::idSelected, this, &TeskCardReasonEdit::slotTypeChanged);
    connect(m_textEdit, &QTextEdit::textChanged, this, &TeskCardReasonEdit::slotTextChanged);

    column->addStretch(closingStretch);
    createButtonBar(column, SaveButton | HelpButton);
    area->setWidget(contents);

    connect(m_db, &TeskDB::signalCardReasonChanged, this, &TeskCardReasonEdit::slotReasonChanged);
    connect(m_db, &TeskDB::signalCardReasonRemoved, this, &TeskCardReasonEdit::slotReasonRemoved);
    showReason();
}

TeskCardReasonEdit::~TeskCardReasonEdit() = default;

int TeskCardReasonEdit::id() const
{
    return m_reason.id;
}

bool TeskCardReasonEdit::isModified() const
{
    return m_reason != m_savedReason;
}

void TeskCardReasonEdit::showReason()
{
    // Showing the record must not count as an edit of it.
    const QSignalBlocker typeBlocker(m_typeSelector);
    const QSignalBlocker textBlocker(m_textEdit);
    m_typeSelector->setCurrentId(m_reason.type);
    m_textEdit->setPlainText(m_reason.text);
}

void TeskCardReasonEdit::undoAll()
{
    m_reason = m_savedReason;
    showReason();
}

void TeskCardReasonEdit::slotTypeChanged(int type)
{
    m_reason.setType(type);
}

void TeskCardReasonEdit::slotTextChanged()
{
    m_reason.setText(m_textEdit->toPlainText());
}

bool TeskCardReasonEdit::save()
{
    if (!m_reason.isValid()) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(),
                                      tr("Der Text darf nicht LEER sein."));
        return false;
    }
    bool stored = false;
    if (m_reason.id == 0) {
        stored = m_db->insertCardReason(m_reason) >= 1;
        if (!stored)
            m_reason.id = 0;
    } else {
        stored = m_db->updateCardReason(m_reason);
    }
    if (!stored) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), m_db->lastError());
        return false;
    }
    m_savedReason = m_reason;
    showReason();
    return true;
}

void TeskCardReasonEdit::slotReasonChanged(const TeskCardReason& reason)
{
    if (reason.id == 0 || reason.id != m_reason.id)
        return;
    TeskCardReason stored;
    if (!m_db->getCardReason(stored, reason.id))
        return;
    m_savedReason = stored;
    if (m_savedReason == m_reason)
        return;
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                  tr("Daten NEU aus der Datenbank übernommen !"));
    m_reason = m_savedReason;
    showReason();
}

void TeskCardReasonEdit::slotReasonRemoved(int ID)
{
    if (ID == 0 || ID != m_reason.id)
        return;
    if (askStoreRemovedValues()) {
        // Stored again as a new reason.
        m_reason.id = 0;
        save();
        return;
    }
    m_savedReason = m_reason;
    close();
}
