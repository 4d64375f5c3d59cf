/*
 * Edits one competition in a window holding two copies: current, which the controls change, and
 * saved, the last state read or written. openedState, the state at opening, decides which state
 * buttons, panels and outputs are built. Every match change of a day editor runs updateMatches,
 * which pulls all day editors back into current, recomputes the ranking and hands it to the
 * ranking table and each day editor. save writes only when current differs from saved or has no
 * ID, and openEditor and findEditor keep one window per stored competition.
 */
#include "matchday/ui/teskcompetitionedit.h"

#include "address/debugprintf.h"
#include "widgets/detailtogglebutton.h"
#include "widgets/gemoicon.h"
#include "widgets/gemotoucharea.h"
#include "widgets/retexter.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskcompetitionexports.h"
#include "matchday/ui/teskcompetitionoptionspanel.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskrankingtable.h"
#include "matchday/ui/tesksubstitudeviewer.h"
#include "online/cycleballeu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The export menu's picture of the results service: a ball.
QIcon serviceIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 2));
    painter.setBrush(QColor(230, 200, 60));
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.drawLine(QPointF(16, 3), QPointF(16, 29));
    painter.drawLine(QPointF(3, 16), QPointF(29, 16));
    return QIcon(pixmap);
}

} // namespace

TeskCompetitionEdit::TeskCompetitionEdit(TeskDB* db, const TeskCompetition& competition)
    : GemoDialog(nullptr, db, 0)
    , teskDb(db)
    , current(competition)
    , openedState(competition.state)
{
    // saved is the baseline that isModified compares current against.
    saved = current;
    setSizeGripEnabled(false);
    Retexter::add(this, [this] {
        setWindowTitle(tr("Wettkampf") + QStringLiteral(" ") + current.stateName());
    });

    // The area scrolls the content; the button row below it stays in view
    // whatever the content's height.
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);
    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    buildHeader(layout);
    layout->addWidget(buildContent());

    // Each day gets its own editor with a pointer to current, through which it reads the other
    // days. Its match changes come back through updateMatches, and the ranking goes out to it
    // through newCompetitionRanking.
    for (const TeskMatchDay& day : qAsConst(current.m_matchDays)) {
        auto* dayEdit = new TeskMatchDayEdit(this, day, current.type, openedState);
        dayEdit->setCompetition(&current);
        layout->addWidget(dayEdit);
        dayEditors.append(dayEdit);
        connect(dayEdit, &TeskMatchDayEdit::matchesChanged, this, &TeskCompetitionEdit::updateMatches);
        connect(this, &TeskCompetitionEdit::newCompetitionRanking, dayEdit,
                &TeskMatchDayEdit::newCompetitionRanking);
    }

    // The callback answers true only for a stored competition (ID not 0) with no unsaved change;
    // it calls isModified, which refreshes current first.
    m_exports = new TeskCompetitionExports(this, &current,
                                           [this] { return current.ID != 0 && !isModified(); });

    // Needs the header and content already built: it writes nameEdit and the options panel and
    // ends in updateMatches, which fills the ranking table.
    fillControls();

    layout->addStretch(10);
    area->setWidget(contents);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->addLayout(buildButtonRow());
    windowLayout->addLayout(buttons);
    // This first cut keeps both sides within the screen's available area.
    QSize size = sizeHint();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);

    connect(teskDb, &TeskDB::signalCompetitionChanged, this, &TeskCompetitionEdit::slotCompetitionChanged);
    connect(teskDb, &TeskDB::signalCompetitionRemoved, this, &TeskCompetitionEdit::slotCompetitionRemoved);
    connect(teskDb, &TeskDB::signalVereinJoined, this, &TeskCompetitionEdit::slotVereinJoined);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The height is cut again to leave 140 pixels free: with 1040 available pixels the window
        // is at most 900 high.
        const int limit = screen->availableGeometry().height() - 140;
        if (height() > limit)
            resize(width(), limit);
    }
    debugPrintf("edit copmpetition: size=%dx%d\n", width(), height());
}

TeskCompetitionEdit::~TeskCompetitionEdit()
{
    // The panels' matches refer to the edited competition, a member that
    // goes before the base class deletes the child widgets.
    qDeleteAll(dayEditors);
    dayEditors.clear();
}

void TeskCompetitionEdit::buildHeader(QBoxLayout* layout)
{
    auto* header = new QHBoxLayout;
    auto* toggle = new DetailToggleButton(this, true);
    connect(toggle, &QToolButton::toggled, this, &TeskCompetitionEdit::toggleContent);
    header->addWidget(toggle);
    header->addWidget(Retexter::label(this, [] { return QStringLiteral(" ") + tr("Name:"); }));
    nameEdit = new QLineEdit(this);
    nameEdit->setMinimumWidth(2 * nameEdit->sizeHint().width());
    connect(nameEdit, &QLineEdit::textChanged, this, &TeskCompetitionEdit::slotName);
    header->addWidget(nameEdit, 100);
    header->addStretch(60);

    // State buttons appear only for a competition opened in Preparation or later.
    if (openedState >= Preparation) {
        for (int target = Preparation; target <= Finished; ++target) {
            // Preparation is offered up to Current, Current always, and Finished from Current on.
            // Opened in Current, all three appear; opened in Preparation, only Preparation and
            // Current; opened in Finished, only Current and Finished. States between them are
            // never offered.
            const bool offered = (target == Preparation && openedState <= Current)
                || target == Current || (target == Finished && openedState >= Current);
            if (!offered)
                continue;
            auto* button = new QToolButton(this);
            button->setIcon(QIcon(QPixmap::fromImage(TeskCompetition::stateIcon(target))));
            button->setObjectName(QStringLiteral("state%1").arg(target));
            // The button of the opened state is larger and has no action; every other one carries
            // its target in the transit property that transitSate reads.
            if (target == openedState) {
                button->setIconSize(QSize(40, 40));
            } else {
                button->setProperty("transit", target);
                connect(button, &QToolButton::clicked, this, &TeskCompetitionEdit::transitSate);
            }
            header->addWidget(button);
            stateButtons.insert(target, button);
        }
        header->addSpacing(50);
    }
    layout->addLayout(header);
}

QWidget* TeskCompetitionEdit::buildContent()
{
    content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    row->addLayout(column, 100);
    row->addSpacing(20);
    row->addWidget(createOptionsPanel(), 50, Qt::AlignTop);

    rankingTable = new TeskRankingTable(content, 0);
    // The table is in planning mode only for a competition opened in Preparation or earlier.
    rankingTable->setPlanning(openedState <= Preparation);
    connect(rankingTable, &TeskRankingTable::map, this, &TeskCompetitionEdit::mapTeam);
    connect(rankingTable, &TeskRankingTable::markOOC, this, &TeskCompetitionEdit::setOOC);
    connect(rankingTable, &TeskRankingTable::unmarkOOC, this, &TeskCompetitionEdit::unsetOOC);
    connect(rankingTable, &TeskRankingTable::teamName, this, &TeskCompetitionEdit::setTeamname);
    column->addWidget(rankingTable);
    // The substitutes panel exists only in a window opened in Current.
    if (openedState == Current)
        column->addWidget(createSubstitutesPanel());
    column->addStretch(10);
    return content;
}

QLayout* TeskCompetitionEdit::buildButtonRow()
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* homepage = new QPushButton(gemoIcon(IconInternet), QString(), this);
    Retexter::add(homepage, [homepage] { homepage->setText(tr("Homepage")); });
    connect(homepage, &QPushButton::clicked, this, &TeskCompetitionEdit::createHtml);
    row->addWidget(homepage);
    row->addStretch(1);

    auto* exportButton = new QPushButton(gemoIcon(IconExport), QString(), this);
    Retexter::add(exportButton, [exportButton] { exportButton->setText(tr("Exportieren")); });
    auto* menu = new QMenu(exportButton);
    menu->addAction(gemoIcon(IconExport), QStringLiteral("Tesk XML"), this, &TeskCompetitionEdit::createXML);
    menu->addAction(serviceIcon(), cycleballDomain, this, &TeskCompetitionEdit::createCycleball);
    exportButton->setMenu(menu);
    row->addWidget(exportButton);

    // Certificates are offered only from Current on.
    if (openedState >= Current) {
        row->addStretch(1);
        auto* certificates = new QPushButton(gemoIcon(IconCertificates), QString(), this);
        Retexter::add(certificates, [certificates] { certificates->setText(tr("Urkunden")); });
        connect(certificates, &QPushButton::clicked, this, &TeskCompetitionEdit::createCertificate);
        row->addWidget(certificates);
    }
    row->addStretch(1);
    createButtonBar(row, PrintButton | SaveButton | HelpButton);
    // The last item in the row gets stretch 10, against 1 for each gap between the buttons.
    if (QLayoutItem* bar = row->itemAt(row->count() - 1))
        row->setStretchFactor(bar->widget(), 10);
    return row;
}

// ---------------------------------------------------------------------------
// Finding editors

TeskCompetitionEdit* TeskCompetitionEdit::openEditor(TeskDB* db, const TeskCompetition& competition,
                                                     Qt::WindowModality modality)
{
    // A new competition, ID 0, always opens a window of its own; a stored one raises the window
    // already open for it.
    if (competition.ID != 0) {
        if (TeskCompetitionEdit* open = findEditor(competition.ID)) {
            open->bringToFront();
            return open;
        }
    }
    auto* editor = new TeskCompetitionEdit(db, competition);
    // Before the first showing: set later, it would count only once the
    // window was hidden and shown again.
    if (modality != Qt::NonModal)
        editor->setWindowModality(modality);
    editor->bringToFront();
    return editor;
}

TeskCompetitionEdit* TeskCompetitionEdit::findEditor(int id)
{
    if (id == 0)
        return nullptr;
    // A window closed a moment ago waits for its deletion: it is gone for
    // the user and must not be raised again.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        if (editor && !editor->m_closed && editor->id() == id)
            return editor;
    }
    return nullptr;
}

TeskCompetitionEdit* TeskCompetitionEdit::editorOf(QWidget* widget)
{
    return widget ? qobject_cast<TeskCompetitionEdit*>(widget->window()) : nullptr;
}

void TeskCompetitionEdit::closeEvent(QCloseEvent* event)
{
    GemoDialog::closeEvent(event);
    // Only a close that the base class accepted marks the window; a refused close leaves it
    // findable.
    if (event->isAccepted())
        m_closed = true;
}

// ---------------------------------------------------------------------------
// The edited competition

TeskCompetition TeskCompetitionEdit::competition() const
{
    TeskCompetition out(current);
    // Day editors and days are paired by index, up to the shorter of the two lists.
    for (int i = 0; i < dayEditors.size() && i < out.m_matchDays.size(); ++i)
        out.m_matchDays[i] = dayEditors.at(i)->matchDay();
    // The panels' matches name their slots through the edited competition;
    // the copy's matches must use the copy.
    for (TeskMatchDay& day : out.m_matchDays) {
        for (TeskMatchGroup& group : day.m_groups) {
            for (TeskMatch& match : group.m_matchList)
                match.setCompetition(&out);
        }
    }
    return out;
}

void TeskCompetitionEdit::refreshCurrent() const
{
    // Writes current from const methods, so any reader of current afterwards gets the day editors'
    // latest matches.
    current = competition();
}

int TeskCompetitionEdit::nextMatchNumber() const
{
    // Includes the matches still unsaved in the day editors.
    return competition().nextMatchNumber();
}

int TeskCompetitionEdit::id() const
{
    return current.ID;
}

bool TeskCompetitionEdit::isModified() const
{
    refreshCurrent();
    const bool equal = current == saved;
    debugPrintf("TeskCompetitionEdit equal=%d\n", equal);
    // A competition without an ID always counts as modified, so save writes it even when nothing
    // changed.
    return !equal || current.ID == 0;
}

bool TeskCompetitionEdit::save()
{
    bool ok = true;
    m_lastSaveError.clear();
    // Nothing is written when current equals saved and has an ID, and that still returns true. On
    // failure saved stays as it was, so the window keeps counting as modified, and the error text
    // is kept for the caller.
    if (isModified()) {
        ok = current.save();
        if (ok)
            saved = current;
        else
            m_lastSaveError = current.lastError;
    }
    debugPrintf("TeskCompetitionEdit ok=%d equal=%d\n", ok, current == saved);
    return ok;
}

void TeskCompetitionEdit::undoAll()
{
    current = saved;
    fillControls();
}

void TeskCompetitionEdit::fillControls()
{
    // Reads a copy, so that writes to current made while the controls are filled cannot change the
    // values still to be written.
    const TeskCompetition values = current;
    // m_filling marks the span in which the options panel is being filled from the competition.
    m_filling = true;
    {
        QSignalBlocker block(nameEdit);
        nameEdit->setText(values.name);
        nameEdit->setCursorPosition(0);
    }
    m_options->fill(values);
    m_filling = false;
    // Runs only after m_filling is reset.
    refreshTeamChoices();
    updateMatches();
}

void TeskCompetitionEdit::updateMatches()
{
    // The panels read the other days through the edited competition: it
    // follows every change of theirs.
    refreshCurrent();
    // A second copy whose matches point at itself, used for the ranking and the substitutes.
    TeskCompetition shown = competition();
    TeskRankingList list;
    shown.ranking(list);
    // The sorted list goes to the table and, through newCompetitionRanking, to every day editor
    // before they update their matches.
    list.sort();
    rankingTable->setRanking(list);
    emit newCompetitionRanking(list);
    for (TeskMatchDayEdit* dayEdit : qAsConst(dayEditors))
        dayEdit->updateMatches();
    if (substitudeViewer)
        substitudeViewer->setSubstitutes(shown.substitutes());
}

void TeskCompetitionEdit::slotName(const QString& text)
{
    // Changes only current; a name change does not recompute the ranking or the matches.
    current.setName(text);
}

void TeskCompetitionEdit::slotCompetitionChanged(const TeskCompetitionHeader&)
{
}

void TeskCompetitionEdit::slotCompetitionRemoved(int ID)
{
    // Only a removal of this window's own stored competition matters.
    if (ID == 0 || ID != current.ID)
        return;
    if (askStoreRemovedValues()) {
        refreshCurrent();
        // With ID 0, isModified is true, so save writes the competition again as a new one.
        current.ID = 0;
        if (!save())
            QMessageBox::warning(this, windowTitle(),
                                 tr("Der Wettkampf konnte nicht neu gespeichert werden.") + QStringLiteral("<br>")
                                     + m_lastSaveError.toHtmlEscaped(),
                                 QMessageBox::Ok);
        return;
    }
    // Nothing is left to save: the window closes without asking.
    refreshCurrent();
    saved = current;
    close();
}

void TeskCompetitionEdit::slotVereinJoined(int from, int to)
{
    // The file names the club that stays already; the window's copies
    // follow, the saved one too, so that the merge counts as no change of
    // the user's and a later save writes no removed club back.
    saved.replaceClub(from, to);
    // The responsible club is stored negated: with from 12 and to 7, a responsible of -12 becomes
    // -7. m_filling is set while the options panel is refilled.
    if (from != 0 && current.responsible == -from) {
        current.responsible = -to;
        m_filling = true;
        m_options->fill(current);
        m_filling = false;
    }
    for (TeskMatchDayEdit* dayEdit : qAsConst(dayEditors)) {
        for (TeskMatchGroupEdit* groupEdit : dayEdit->groupEditors())
            groupEdit->replaceClub(from, to);
    }
    // Pulls the group editors' replaced clubs back into current.
    refreshCurrent();
}

void TeskCompetitionEdit::toggleContent(bool open)
{
    content->setVisible(open);
    debugPrintf("toggleContent (%d)\n", open);
}

// ---------------------------------------------------------------------------
// Team slots

void TeskCompetitionEdit::mapTeam(int index, int ID)
{
    // The table's rows count from 0 and the slots from 1, so row 0 is slot 1.
    const int slot = index + 1;
    current.setTeamId(slot, ID);
    // An empty slot plays for nobody, in or out of competition.
    if (ID == 0)
        current.unsetOutOfCompetition({ slot });
    updateMatches();
}

void TeskCompetitionEdit::setTeamname(int row, const QString& name)
{
    current.setTeamName(row, name);
    updateMatches();
}

void TeskCompetitionEdit::setOOC(const QList<int>& rows)
{
    current.setOutOfCompetition(rows);
    updateMatches();
}

void TeskCompetitionEdit::unsetOOC(const QList<int>& rows)
{
    current.unsetOutOfCompetition(rows);
    updateMatches();
}

// ---------------------------------------------------------------------------
// State changes

void TeskCompetitionEdit::transitSate()
{
    QObject* source = sender();
    if (!source)
        return;
    const QVariant property = source->property("transit");
    if (!property.isValid())
        return;
    const int target = property.toInt();

    // current is refreshed first, so the transit and the save include the day editors' matches.
    refreshCurrent();
    const int before = current.state;
    // A refused transit shows current.lastError and leaves the state and the window as they are.
    if (!current.transitTo(target)) {
        QMessageBox::information(this, windowTitle(),
                                 tr("Der Wettkampf kann nicht überführt werden!<br><p>%1").arg(current.lastError),
                                 QMessageBox::Ok);
        return;
    }
    QMessageBox::information(this, windowTitle(),
                             tr("Der Wettkampf wird jetzt in den neuen Zustand überführt !<br><p>Die Daten werden "
                                "gespeichert und dieser Dialog geschlossen.<br>Der Wettkampf steht dann in der "
                                "entsprechenden Liste zur weiteren Bearbeitung zur Verfügung."),
                             QMessageBox::Ok);
    // The changed state makes current differ from saved, so save writes.
    if (!save()) {
        // The window keeps the state it was opened in, and so does the file.
        current.state = before;
        QMessageBox::warning(this, windowTitle(),
                             tr("Der Wettkampf konnte nicht gespeichert werden und bleibt im bisherigen "
                                "Zustand.")
                                 + QStringLiteral("<br>") + m_lastSaveError.toHtmlEscaped(),
                             QMessageBox::Ok);
        return;
    }
    // The window closes only after a successful save.
    close();
}

// ---------------------------------------------------------------------------
// Updates from the entry import

bool TeskCompetitionEdit::applyUpdate(const TeskCompetition& update)
{
    // Days are matched by index, so their counts must agree.
    if (update.m_matchDays.size() != dayEditors.size()) {
        QMessageBox::critical(this, tr("update"), tr("Die Anzahl der Tage passt nicht zum Wettkampf!"),
                              QMessageBox::Ok);
        return false;
    }
    bool taken = false;
    for (int i = 0; i < dayEditors.size(); ++i) {
        // Every day is offered its part, even after an earlier day already took one.
        if (dayEditors.at(i)->applyUpdate(update.m_matchDays.at(i)))
            taken = true;
    }
    if (!taken) {
        QMessageBox::information(this, tr("update"),
                                 tr("Die Daten sind identisch oder es wurden keine Unterschiede übernommen."),
                                 QMessageBox::Ok);
        return false;
    }
    // One recompute after all days are applied.
    updateMatches();
    return true;
}

// ---------------------------------------------------------------------------
// Outputs

void TeskCompetitionEdit::print()
{
    m_exports->print();
}

bool TeskCompetitionEdit::createXML()
{
    return m_exports->createXML();
}

void TeskCompetitionEdit::createHtml()
{
    m_exports->createHtml();
}

void TeskCompetitionEdit::createCycleball()
{
    m_exports->createCycleball();
}

void TeskCompetitionEdit::createCertificate()
{
    // The exports hold a pointer to current; refreshing first gives the certificates the day
    // editors' latest matches.
    refreshCurrent();
    m_exports->createCertificate();
}
