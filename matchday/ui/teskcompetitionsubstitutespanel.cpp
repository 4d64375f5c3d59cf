/*
 * Builds a header with a detail toggle and label above a substitute viewer, wires the toggle to
 * the editor's toggleSubstitudes slot, and clicks it once 100 ms later from the event loop.
 */
#include "matchday/ui/teskcompetitionsubstitutespanel.h"

#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/tesksubstitudeviewer.h"
#include "widgets/detailtogglebutton.h"
#include "widgets/retexter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TeskCompetitionSubstitutesPanel::TeskCompetitionSubstitutesPanel(TeskCompetitionEdit* editor, TeskDB* db)
    : QWidget(editor)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    auto* toggle = new DetailToggleButton(this, true);
    connect(toggle, &QToolButton::toggled, editor, &TeskCompetitionEdit::toggleSubstitudes);
    header->addWidget(toggle);
    header->addWidget(
        Retexter::label(this, [] { return QStringLiteral(" ") + TeskCompetitionEdit::tr("Ersatzspieler"); }));
    header->addStretch(10);
    layout->addLayout(header);
    m_viewer = new TeskSubstitudeViewer(db, this);
    layout->addWidget(m_viewer);
    // The delayed click and the slot it triggers run only after the constructor has returned.
    QTimer::singleShot(100, toggle, &QToolButton::click);
}
