#include "admin/ui/teskrankingpointsedit.h"

#include "app/ui/gemobasetext.h"
#include "app/ui/gemotoucharea.h"
#include "competition/teskdb.h"
#include "db/userprompt.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

enum Row { NameRow = 0, ValuesRow = 1, ExtraTypeRow = 2, BonusTypeRow = 3 };
// The ranking-point system types (TeskRankingPoints::type).
enum SystemType { ExtraPoints = 0, BonusPoints = 1 };

constexpr int gridSpacing = 5;

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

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
    : GemoDialog(nullptr, db, 0)
    , m_db(db)
    , m_nameEdit(nullptr)
    , m_valuesEdit(nullptr)
    , m_typeGroup(std::make_unique<QButtonGroup>())
{
    setSizeGripEnabled(false);
    setWindowTitle(tr("Ranglistenpunkte bearbeiten"));

    if (id > 0 && !readRankingPoints(m_db, m_points, id))
        m_points.clear();
    m_stored = m_points;
    if (copy) {
        // The copy differs from what was loaded, so it counts as unsaved.
        m_points.setId(0);
        m_points.setName(QStringLiteral("Kopie: ") + m_points.name());
    }

    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    auto* grid = new QGridLayout;
    grid->setSpacing(gridSpacing);
    column->addLayout(grid);

    m_nameEdit = new QLineEdit(contents);
    m_valuesEdit = new QLineEdit(contents);
    for (QLineEdit* edit : { m_nameEdit, m_valuesEdit })
        edit->setInputMethodHints(Qt::ImhNoPredictiveText);
    auto* extra = new QRadioButton(tr("extra Punktesystem"), contents);
    auto* bonus = new QRadioButton(tr("Bonus Spielpunkte"), contents);
    m_typeGroup->setExclusive(true);
    m_typeGroup->addButton(extra, ExtraPoints);
    m_typeGroup->addButton(bonus, BonusPoints);

    grid->addWidget(rowLabel(tr("Name"), contents), NameRow, 0);
    grid->addWidget(m_nameEdit, NameRow, 1);
    grid->addWidget(rowLabel(tr("Rangpunkte"), contents), ValuesRow, 0);
    grid->addWidget(m_valuesEdit, ValuesRow, 1);
    grid->addWidget(rowLabel(tr("Typ"), contents), ExtraTypeRow, 0);
    grid->addWidget(extra, ExtraTypeRow, 1);
    grid->addWidget(bonus, BonusTypeRow, 1);
    createButtonBar(column, SaveButton | HelpButton);
    area->setWidget(contents);

    connect(m_nameEdit, &QLineEdit::textChanged, this, &TeskRankingPointsEdit::slotName);
    connect(m_valuesEdit, &QLineEdit::textChanged, this, &TeskRankingPointsEdit::slotValues);
    connect(m_typeGroup.get(), &QButtonGroup::idClicked, this,
            &TeskRankingPointsEdit::slotType);
    connect(m_db, &TeskDB::signalRankingPointsChanged, this,
            &TeskRankingPointsEdit::slotRankingPointsChanged);
    connect(m_db, &TeskDB::signalRankingPointsRemoved, this,
            &TeskRankingPointsEdit::slotRankingPointsRemoved);
    showValues();
}

TeskRankingPointsEdit::~TeskRankingPointsEdit() = default;

QRadioButton* TeskRankingPointsEdit::typeButton(int type) const
{
    return qobject_cast<QRadioButton*>(m_typeGroup->button(type));
}

int TeskRankingPointsEdit::id() const
{
    return m_points.id();
}

bool TeskRankingPointsEdit::isModified() const
{
    return m_points != m_stored;
}

void TeskRankingPointsEdit::showValues()
{
    // The fields show the record; they must not rewrite it while doing so
    // (a name shown simplified would otherwise count as an edit).
    {
        const QSignalBlocker nameBlocker(m_nameEdit);
        const QSignalBlocker valuesBlocker(m_valuesEdit);
        m_nameEdit->setText(m_points.name());
        m_valuesEdit->setText(m_points.pointsText());
    }
    // An exclusive group cannot uncheck its last button directly.
    m_typeGroup->setExclusive(false);
    for (QAbstractButton* button : m_typeGroup->buttons())
        button->setChecked(m_typeGroup->id(button) == m_points.type());
    m_typeGroup->setExclusive(true);
}

void TeskRankingPointsEdit::undoAll()
{
    m_points = m_stored;
    showValues();
}

void TeskRankingPointsEdit::slotName(const QString& text)
{
    m_points.setName(text);
}

void TeskRankingPointsEdit::slotValues(const QString& text)
{
    // The text stays as typed; the stored form is shown after saving.
    m_points.setPoints(text);
}

void TeskRankingPointsEdit::slotType(int type)
{
    m_points.setType(type);
}

bool TeskRankingPointsEdit::save()
{
    if (!m_points.isValid()) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(),
                                      tr("Das System MUSS einen Namen und Werte haben"));
        return false;
    }
    bool stored = false;
    if (m_points.id() == 0) {
        stored = m_points.insert(m_db) >= 1;
        if (!stored)
            m_points.setId(0);
    } else {
        stored = m_points.update(m_db);
    }
    if (!stored) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), m_db->lastError());
        return false;
    }
    m_stored = m_points;
    showValues();
    return true;
}

void TeskRankingPointsEdit::slotRankingPointsChanged(int ID)
{
    if (ID == 0 || ID != m_points.id())
        return;
    TeskRankingPoints stored;
    if (readRankingPoints(m_db, stored, ID))
        m_stored = stored;
    if (m_stored == m_points)
        return;
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                  tr("Daten NEU aus der Datenbank übernommen !"));
    m_points = m_stored;
    showValues();
}

void TeskRankingPointsEdit::slotRankingPointsRemoved(int ID)
{
    if (ID == 0 || ID != m_points.id())
        return;
    if (askStoreRemovedValues()) {
        // Stored again as a new system.
        m_points.setId(0);
        save();
        return;
    }
    m_stored = m_points;
    close();
}
