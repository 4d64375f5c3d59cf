/*
 * Edits one card reason in its own window through a card-type selector and a text field, and
 * writes every change straight into m_record. openEditor returns the window already open for a
 * stored id, and otherwise builds a new one. The GemoRecordEditor base calls the overrides
 * recordProblem, writeRecord and readRecord. The database's signals about stored and removed
 * reasons are passed on to its followStored and followRemoved. showRecord puts m_record into the
 * widgets with their signals blocked.
 */
#include "admin/ui/teskcardreasonedit.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemotoucharea.h"
#include "competition/teskdb.h"
#include "db/gemodbstring.h"
#include "widgets/gemodbselector.h"
#include "widgets/retexter.h"

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

namespace teskcardreasonedit {

enum Row { TypeRow = 0, TextRow = 1 };

constexpr int gridSpacing = 5;
constexpr int closingStretch = 10;

// Builds one selector entry for each type from YellowCard to RedCard and pairs it with that type's
// name. The retext callback calls it again, so the names follow the current language.
QList<GemoDBString> cardTypes()
{
    QList<GemoDBString> types;
    for (int type = TeskCardReason::YellowCard; type <= TeskCardReason::RedCard; ++type) {
        TeskCardReason reason(type);
        types << GemoDBString(reason.typeName(), type);
    }
    return types;
}

} // namespace teskcardreasonedit

TeskCardReasonEdit* TeskCardReasonEdit::openEditor(TeskDB* db, const TeskCardReason* reason)
{
    // An id of 0 means a reason that was never stored, so a new reason or a copy never reuses an
    // already open window.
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
    : GemoRecordEditor(db)
    , m_db(db)
    , m_typeSelector(nullptr)
    , m_textEdit(nullptr)
{
    // Without a reason, the record keeps its default values. Copying it into m_saved afterwards
    // makes the editor start out unmodified.
    if (reason)
        m_record = *reason;
    m_saved = m_record;
    setSizeGripEnabled(false);
    Retexter::add(this, [this] { setWindowTitle(tr("Karten Ursache")); });

    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    auto* grid = new QGridLayout;
    grid->setSpacing(teskcardreasonedit::gridSpacing);
    column->addLayout(grid);

    grid->addWidget(Retexter::label(contents, [] {
        return tr("Type:");
    }), teskcardreasonedit::TypeRow, 0, Qt::AlignRight);
    m_typeSelector = new GemoDBSelector(contents);
    m_typeSelector->setEntries(teskcardreasonedit::cardTypes());
    // On a language change, the entries are rebuilt with the translated type names and keep their
    // ids.
    Retexter::add(m_typeSelector, [this] { m_typeSelector->retextEntries(teskcardreasonedit::cardTypes()); });
    grid->addWidget(m_typeSelector, teskcardreasonedit::TypeRow, 1);
    grid->addWidget(Retexter::label(contents, [] {
        return tr("Text:");
    }), teskcardreasonedit::TextRow, 0, Qt::AlignRight);
    m_textEdit = new QTextEdit(this);
    grid->addWidget(m_textEdit, teskcardreasonedit::TextRow, 1);

    connect(m_typeSelector, &GemoDBSelector::idSelected, this, &TeskCardReasonEdit::slotTypeChanged);
    connect(m_textEdit, &QTextEdit::textChanged, this, &TeskCardReasonEdit::slotTextChanged);

    column->addStretch(teskcardreasonedit::closingStretch);
    createButtonBar(column, SaveButton | HelpButton);
    area->setWidget(contents);

    // Every reason stored or removed anywhere is reported here, and the slots pass on only its id.
    connect(m_db, &TeskDB::signalCardReasonChanged, this, &TeskCardReasonEdit::slotReasonChanged);
    connect(m_db, &TeskDB::signalCardReasonRemoved, this, &TeskCardReasonEdit::slotReasonRemoved);
    showRecord();
}

TeskCardReasonEdit::~TeskCardReasonEdit() = default;

void TeskCardReasonEdit::showRecord()
{
    // Showing the record must not count as an edit of it.
    const QSignalBlocker typeBlocker(m_typeSelector);
    const QSignalBlocker textBlocker(m_textEdit);
    // Both blockers stay in effect until the function returns, so they cover both setters.
    m_typeSelector->setCurrentId(m_record.type);
    m_textEdit->setPlainText(m_record.text);
}

void TeskCardReasonEdit::slotTypeChanged(int type)
{
    m_record.setType(type);
}

void TeskCardReasonEdit::slotTextChanged()
{
    // This runs on every text change, and the record takes the whole plain text each time.
    m_record.setText(m_textEdit->toPlainText());
}

QString TeskCardReasonEdit::recordProblem() const
{
    // A null QString means no problem. isValid decides, and the message names an empty text as the
    // cause.
    return m_record.isValid() ? QString() : tr("Der Text darf nicht LEER sein.");
}

bool TeskCardReasonEdit::writeRecord(bool asNew)
{
    // A new reason counts as written when the insert returns an id of 1 or more; an update reports
    // its own success.
    return asNew ? m_db->insertCardReason(m_record) >= 1 : m_db->updateCardReason(m_record);
}

bool TeskCardReasonEdit::readRecord(TeskCardReason& out, int id)
{
    return m_db->getCardReason(out, id);
}

void TeskCardReasonEdit::slotReasonChanged(const TeskCardReason& reason)
{
    // Only the id goes on to followStored; the other values carried by the signal are not used
    // here.
    followStored(reason.id);
}

void TeskCardReasonEdit::slotReasonRemoved(int ID)
{
    followRemoved(ID);
}
