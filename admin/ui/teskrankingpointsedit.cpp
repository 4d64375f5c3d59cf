/*
 * Builds and runs the editor of one ranking-point system on top of GemoRecordEditor. The form
 * holds a name, the point values and a type chosen by two exclusive radio buttons. Edits flow from
 * the fields' signals through the slots into m_record, while showRecord writes m_record back into
 * the fields with their text signals blocked. The base drives saving through recordProblem and
 * writeRecord, and reloading through readRecord. The database's ranking-point signals go to
 * followStored and followRemoved, and m_saved holds the last loaded state that changes are judged
 * against.
 */
#include "admin/ui/teskrankingpointsedit.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemotoucharea.h"
#include "widgets/retexter.h"
#include "competition/teskdb.h"
#include "db/ui/copyname.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace teskrankingpointsedit {

enum Row { NameRow = 0, ValuesRow = 1, ExtraTypeRow = 2, BonusTypeRow = 3 };
// The ranking-point system types (TeskRankingPoints::type).
enum SystemType { ExtraPoints = 0, BonusPoints = 1 };

constexpr int gridSpacing = 5;

// A row's label, in the current language.
QLabel* rowLabel(std::function<QString()> text, QWidget* parent)
{
    QLabel* label = Retexter::label(parent, std::move(text));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace teskrankingpointsedit

// Same rule as the venue editor: only an existing system opened without copying reuses its open
// window.
TeskRankingPointsEdit* TeskRankingPointsEdit::openEditor(TeskDB* db, int id, bool copy)
{
    if (!copy && id != 0) {
        if (auto* open = qobject_cast<TeskRankingPointsEdit*>(
                GemoDialog::findDialog("TeskRankingPointsEdit", id))) {
            open->bringToFront();
            return open;
        }
    }
    auto* editor = new TeskRankingPointsEdit(db, id, copy);
    editor->bringToFront();
    return editor;
}

TeskRankingPointsEdit::TeskRankingPointsEdit(TeskDB* db, int id, bool copy)
    : GemoRecordEditor(db)
    , m_db(db)
    , m_nameEdit(nullptr)
    , m_valuesEdit(nullptr)
    , m_typeGroup(std::make_unique<QButtonGroup>())
{
    setSizeGripEnabled(false);
    Retexter::add(this, [this] { setWindowTitle(tr("Ranglistenpunkte bearbeiten")); });

    // A failed read leaves a cleared record, and m_saved then copies that cleared state.
    if (id > 0 && !readRankingPoints(m_db, m_record, id))
        m_record.clear();
    m_saved = m_record;
    if (copy) {
        // The copy differs from what was loaded, so it counts as unsaved.
        m_record.setId(0);
        m_record.setName(CopyName::of(m_record.name()));
    }

    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    auto* grid = new QGridLayout;
    grid->setSpacing(teskrankingpointsedit::gridSpacing);
    column->addLayout(grid);

    m_nameEdit = new QLineEdit(contents);
    m_valuesEdit = new QLineEdit(contents);
    for (QLineEdit* edit : { m_nameEdit, m_valuesEdit })
        edit->setInputMethodHints(Qt::ImhNoPredictiveText);
    auto* extra = new QRadioButton(contents);
    auto* bonus = new QRadioButton(contents);
    // One callback tied to contents sets both radio texts in the current language.
    Retexter::add(contents, [extra, bonus] {
        extra->setText(tr("extra Punktesystem"));
        bonus->setText(tr("Bonus Spielpunkte"));
    });
    // Exclusive, so checking one button unchecks the other; the ids 0 and 1 are the type values
    // that slotType stores.
    m_typeGroup->setExclusive(true);
    m_typeGroup->addButton(extra, teskrankingpointsedit::ExtraPoints);
    m_typeGroup->addButton(bonus, teskrankingpointsedit::BonusPoints);

    grid->addWidget(teskrankingpointsedit::rowLabel([] { return tr("Name"); }, contents),
                    teskrankingpointsedit::NameRow, 0);
    grid->addWidget(m_nameEdit, teskrankingpointsedit::NameRow, 1);
    grid->addWidget(teskrankingpointsedit::rowLabel([] { return tr("Rangpunkte"); }, contents),
                    teskrankingpointsedit::ValuesRow, 0);
    grid->addWidget(m_valuesEdit, teskrankingpointsedit::ValuesRow, 1);
    grid->addWidget(teskrankingpointsedit::rowLabel([] { return tr("Typ"); }, contents),
                    teskrankingpointsedit::ExtraTypeRow, 0);
    grid->addWidget(extra, teskrankingpointsedit::ExtraTypeRow, 1);
    // The bonus button sits in the row below, under the single "Typ" label.
    grid->addWidget(bonus, teskrankingpointsedit::BonusTypeRow, 1);
    createButtonBar(column, SaveButton | HelpButton);
    area->setWidget(contents);

    connect(m_nameEdit, &QLineEdit::textChanged, this, &TeskRankingPointsEdit::slotName);
    connect(m_valuesEdit, &QLineEdit::textChanged, this, &TeskRankingPointsEdit::slotValues);
    // idClicked fires on clicks, not on setChecked, so the checks made in showRecord do not write
    // the type back.
    connect(m_typeGroup.get(), &QButtonGroup::idClicked, this,
            &TeskRankingPointsEdit::slotType);
    connect(m_db, &TeskDB::signalRankingPointsChanged, this,
            &TeskRankingPointsEdit::slotRankingPointsChanged);
    connect(m_db, &TeskDB::signalRankingPointsRemoved, this,
            &TeskRankingPointsEdit::slotRankingPointsRemoved);
    // Runs after the connections; the signal blockers keep this first display from writing into
    // m_record.
    showRecord();
}

TeskRankingPointsEdit::~TeskRankingPointsEdit() = default;

QRadioButton* TeskRankingPointsEdit::typeButton(int type) const
{
    // Null when no button has that id, for example for any type other than 0 or 1.
    return qobject_cast<QRadioButton*>(m_typeGroup->button(type));
}

void TeskRankingPointsEdit::showRecord()
{
    // The fields show the record; they must not rewrite it while doing so
    // (a name shown simplified would otherwise count as an edit).
    {
        const QSignalBlocker nameBlocker(m_nameEdit);
        const QSignalBlocker valuesBlocker(m_valuesEdit);
        m_nameEdit->setText(m_record.name());
        m_valuesEdit->setText(m_record.pointsText());
    }
    // An exclusive group cannot uncheck its last button directly.
    m_typeGroup->setExclusive(false);
    for (QAbstractButton* button : m_typeGroup->buttons())
        button->setChecked(m_typeGroup->id(button) == m_record.type());
    m_typeGroup->setExclusive(true);
}

void TeskRankingPointsEdit::slotName(const QString& text)
{
    m_record.setName(text);
}

void TeskRankingPointsEdit::slotValues(const QString& text)
{
    // The text stays as typed; the stored form is shown after saving.
    m_record.setPoints(text);
}

void TeskRankingPointsEdit::slotType(int type)
{
    m_record.setType(type);
}

QString TeskRankingPointsEdit::recordProblem() const
{
    // An empty string means the record may be stored; otherwise the text says what is missing.
    return m_record.isValid() ? QString() : tr("Das System MUSS einen Namen und Werte haben");
}

bool TeskRankingPointsEdit::writeRecord(bool asNew)
{
    // An insert counts as success only with a result of 1 or more; an update's bool is passed on
    // as it is.
    return asNew ? m_record.insert(m_db) >= 1 : m_record.update(m_db);
}

bool TeskRankingPointsEdit::readRecord(TeskRankingPoints& out, int id)
{
    // The same read the constructor uses for loading.
    return readRankingPoints(m_db, out, id);
}

void TeskRankingPointsEdit::slotRankingPointsChanged(int ID)
{
    // Every reported id is passed on, whichever system it belongs to.
    followStored(ID);
}

void TeskRankingPointsEdit::slotRankingPointsRemoved(int ID)
{
    followRemoved(ID);
}
