/*
 * A separate window shows the running match. Its top pane holds the half, a countdown clock, team
 * names, logos and goals in a five-column grid, and its bottom pane, split off by a vertical
 * splitter, holds a text view for either the ranking or the match name. The owner drives the board
 * through newTeams or loadTeams, newResult, the clock methods and setRanking. requestRanking asks
 * the owner for fresh ranking text whenever the pane should show a ranking again. A context menu
 * sets full screen, font and colours (stored per board index through settingsKey), side swap, logo
 * frames, name wrapping, pane content and ranking type. Logos load asynchronously and arrive at
 * showLogo.
 */
#include "matchday/ui/teskscoreboard.h"

#include "widgets/gemoaction.h"
#include "widgets/gemoicon.h"
#include "widgets/gemotextview.h"
#include "widgets/menutext.h"
#include "widgets/resizelabel.h"
#include "competition/teambase.h"
#include "pictures/pictureloader.h"
#include "widgets/settingsstore.h"
#include "widgets/retexter.h"
#include "matchday/ui/liverankingmode.h"
#include "matchday/ui/olvinclock.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <vector>

namespace {

// Menu ids of the board's entries in the menu-text table.
constexpr int FullscreenMenuText = 130;
constexpr int StyleMenuText = MenuText::StyleMenuId;
constexpr int FontMenuText = MenuText::FontId;
constexpr int ForegroundId = 104;
constexpr int BackgroundId = 105;

// The score grid has five columns: logo, goals, separator, goals, logo.
constexpr int ScoreColumns = 5;

// The top pane's share in tenths when score and ranking are both shown.
constexpr int ScoreShareTenths = 6;

// Each label gets its object name and a relative size given as a QSize of percentages; for example
// the clock is 40 by 25.
ResizeLabel* fittedLabel(const QString& text, const QSize& percent, const char* name,
                         QWidget* parent)
{
    auto* label = new ResizeLabel(text, parent);
    label->setRelativeSize(percent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TeskScoreBoard::TeskScoreBoard(int index, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , index(index)
{
    // Loaded logos arrive through pictureRead with key 1 or 2, the keys loadTeams hands to load().
    logos = new PictureLoader("team logo", TeamBase::shownLogoSide, this);
    connect(logos, &PictureLoader::pictureRead, this, &TeskScoreBoard::showLogo);
    buildLayout();
    buildMenu();
    // Settings come last so that the font and palette apply to widgets that already exist.
    loadSettings();
    setFocusPolicy(Qt::ClickFocus);
    resize(800, 600);
    // The splitter knows its full height only once the window is laid out.
    QTimer::singleShot(100, this, qOverload<>(&TeskScoreBoard::setContent));
}

TeskScoreBoard::~TeskScoreBoard() = default;

QString TeskScoreBoard::settingsKey(const QString& name, int index)
{
    // Example: "Font" with index 0 stays "Font", with index 2 becomes "Font2", so each board keeps
    // its own font and colours.
    return index == 0 ? name : name + QString::number(index);
}

int TeskScoreBoard::topPaneSize(int content, int total, int currentTop)
{
    // Example: a total of 500 pixels gives the score pane 300 for ScoreAndRanking, 500 for
    // ScoreOnly and 0 for RankingOnly. An unknown content keeps the current top size.
    switch (content) {
    case ScoreAndRanking: return total * ScoreShareTenths / 10;
    case ScoreOnly: return total;
    case RankingOnly: return 0;
    default: return currentTop;
    }
}

void TeskScoreBoard::buildLayout()
{
    auto* outer = new QHBoxLayout(this);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    outer->addWidget(splitter);

    auto* top = new QWidget(splitter);
    top->setObjectName(QStringLiteral("scorePane"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    halfLabel = fittedLabel(QStringLiteral("Half"), QSize(60, 16), "halfLabel", top);
    clockLabel = fittedLabel(QStringLiteral("6:00"), QSize(40, 25), "clockLabel", top);
    auto* headRow = new QHBoxLayout;
    headRow->addWidget(halfLabel, 0, Qt::AlignLeft);
    headRow->addStretch(10);
    headRow->addWidget(clockLabel, 0, Qt::AlignRight);
    topLayout->addLayout(headRow);

    logo1Label = fittedLabel(QString(), QSize(18, 28), "logo1Label", top);
    team1Label = fittedLabel(QStringLiteral("Team 1"), QSize(47, 36), "team1Label", top);
    team1Label->setTextFormat(Qt::PlainText);
    team1Label->setWordWrap(true);
    team2Label = fittedLabel(QStringLiteral("Team 2 "), QSize(47, 36), "team2Label", top);
    team2Label->setTextFormat(Qt::PlainText);
    team2Label->setWordWrap(true);
    logo2Label = fittedLabel(QString(), QSize(18, 28), "logo2Label", top);
    goals1Label = fittedLabel(QStringLiteral("0"), QSize(30, 36), "goals1Label", top);
    goals2Label = fittedLabel(QStringLiteral("0"), QSize(30, 36), "goals2Label", top);
    ResizeLabel* dash = fittedLabel(QStringLiteral("-"), QSize(5, 36), "dashLabel", top);
    ResizeLabel* colon = fittedLabel(QStringLiteral(":"), QSize(5, 36), "colonLabel", top);

    scoreGrid = new QGridLayout;
    scoreGrid->setObjectName(QStringLiteral("scoreGrid"));
    // Row 0 holds the names, each spanning two columns, around the dash. Row 1 holds logo, goals,
    // colon, goals, logo. mirrorScoreGrid relies on this five-column layout.
    scoreGrid->addWidget(team1Label, 0, 0, 1, 2, Qt::AlignRight);
    scoreGrid->addWidget(dash, 0, 2);
    scoreGrid->addWidget(team2Label, 0, 3, 1, 2, Qt::AlignLeft);
    scoreGrid->addWidget(logo1Label, 1, 0);
    scoreGrid->addWidget(goals1Label, 1, 1, Qt::AlignRight);
    scoreGrid->addWidget(colon, 1, 2);
    scoreGrid->addWidget(goals2Label, 1, 3, Qt::AlignLeft);
    scoreGrid->addWidget(logo2Label, 1, 4);
    topLayout->addLayout(scoreGrid);

    // The clock writes its time into clockLabel and counts down.
    clock = std::make_unique<OlvinClock>(clockLabel);
    clock->setCountDown(true);

    rankingView = new GemoTextView(this, -1);
    rankingView->setObjectName(QStringLiteral("rankingView"));
    rankingView->setFitMode(2);
    rankingView->setFrameStyle(QFrame::Panel);
    rankingView->setLineWidth(0);
    // The score pane goes first, so splitter size 0 is the top pane everywhere sizes() is read.
    splitter->addWidget(top);
    splitter->addWidget(rankingView);
}

void TeskScoreBoard::buildMenu()
{
    menu = new QMenu(this);
    // Every entry is built without its text: the setter that follows a
    // switch of language writes each text, the first time too.
    MenuTexts texts;

    // The Ctrl+F shortcut also toggles full screen, as well as the menu entry.
    auto* fullScreen = new GemoAction(menu, gemoIcon(IconFullScreen), QString(), nullptr, nullptr,
                                      QKeySequence(Qt::CTRL + Qt::Key_F), FullscreenMenuText);
    connect(fullScreen, &QAction::triggered, this, &TeskScoreBoard::toggleFullScreen);
    texts.emplace_back(fullScreen, [] { return MenuText::text(FullscreenMenuText); });
    // So that Ctrl+F works while the board has the focus.
    addAction(fullScreen);

    addStyleMenu(texts);

    QAction* swapAction = menu->addAction(gemoIcon(IconSwap), QString());
    swapAction->setCheckable(true);
    // The check mirrors localSwap as it stands when the menu is built.
    swapAction->setChecked(localSwap);
    connect(swapAction, &QAction::toggled, this, &TeskScoreBoard::swapLocal);
    texts.emplace_back(swapAction, [] { return tr("Fläche tauschen"); });

    QAction* frame = menu->addAction(QString());
    frame->setCheckable(true);
    frame->setChecked(false);
    connect(frame, &QAction::toggled, this, &TeskScoreBoard::showFrame);
    texts.emplace_back(frame, [] { return tr("Logos mit Rahmen"); });

    QAction* multiline = menu->addAction(QString());
    multiline->setCheckable(true);
    // Checked, to match the word wrap turned on in buildLayout.
    multiline->setChecked(true);
    connect(multiline, &QAction::toggled, this, &TeskScoreBoard::setMultiline);
    texts.emplace_back(multiline, [] { return tr("Teamnamen mehrzeilig"); });

    QAction* name = addContentMenu(texts);
    // The lambda keeps a copy of the list, so every entry's text can be rewritten on each language
    // switch after buildMenu has returned.
    Retexter::add(this, [texts] {
        for (const auto& [action, text] : texts)
            action->setText(text());
    });
    // The connection is made before the check is set, so setting it runs enableMatchName(true)
    // once at start.
    connect(name, &QAction::toggled, this, &TeskScoreBoard::enableMatchName);
    name->setChecked(true);
}

void TeskScoreBoard::addStyleMenu(MenuTexts& texts)
{
    QMenu* style = menu->addMenu(QString());
    texts.emplace_back(style->menuAction(), [] { return MenuText::text(StyleMenuText); });
    QMenu* fonts = style->addMenu(QString());
    texts.emplace_back(fonts->menuAction(), [] { return MenuText::text(FontMenuText); });
    // The font list offers only smoothly scalable families.
    const QFontDatabase database;
    const QStringList families = database.families(QFontDatabase::Latin);
    for (const QString& family : families) {
        if (database.isSmoothlyScalable(family))
            fonts->addAction(family);
    }
    // The triggered action's text is the family name that selectFont reads.
    connect(fonts, &QMenu::triggered, this, &TeskScoreBoard::selectFont);
    auto* foreground = new GemoAction(style, QString(), nullptr, nullptr, QKeySequence(), ForegroundId);
    connect(foreground, &QAction::triggered, this, &TeskScoreBoard::selectForeground);
    texts.emplace_back(foreground, [] { return MenuText::text(ForegroundId); });
    auto* background = new GemoAction(style, QString(), nullptr, nullptr, QKeySequence(), BackgroundId);
    connect(background, &QAction::triggered, this, &TeskScoreBoard::selectBackground);
    texts.emplace_back(background, [] { return MenuText::text(BackgroundId); });
    style->addSeparator();
    QAction* reset = style->addAction(QString());
    connect(reset, &QAction::triggered, this, &TeskScoreBoard::reset);
    texts.emplace_back(reset, [] { return tr("zurücksetzen"); });
}

QAction* TeskScoreBoard::addContentMenu(MenuTexts& texts)
{
    QMenu* content = menu->addMenu(QString());
    texts.emplace_back(content->menuAction(), [] { return tr("Anzeige Inhalt"); });
    auto* contentGroup = new QActionGroup(content);
    // The content entries are not checkable; the group only routes their triggers to setContent.
    contentGroup->setExclusive(false);
    const std::pair<std::function<QString()>, Content> contents[] = {
        {[] { return tr("Spiel + Rangliste"); }, ScoreAndRanking},
        {[] { return tr("nur akt. Spiel"); }, ScoreOnly},
        {[] { return tr("nur Rangliste"); }, RankingOnly},
    };
    for (const auto& [text, data] : contents) {
        QAction* action = content->addAction(QString());
        // The data holds the Content value that setContent reads back.
        action->setData(int(data));
        contentGroup->addAction(action);
        texts.emplace_back(action, text);
    }
    connect(contentGroup, &QActionGroup::triggered, this,
            qOverload<QAction*>(&TeskScoreBoard::setContent));
    content->addSeparator();

    rankingTypeGroup = new QActionGroup(content);
    // One ranking type is checked at a time. contextMenuEvent re-syncs the checks with
    // liveRankingMode before each display.
    rankingTypeGroup->setExclusive(true);
    const std::pair<std::function<QString()>, LiveRankingMode> rankings[] = {
        {[] { return tr("Gesamtrangliste"); }, LiveRankingCompetition},
        {[] { return tr("Tages-/Gruppenrangliste"); }, LiveRankingDayOrGroup},
    };
    for (const auto& [text, data] : rankings) {
        QAction* action = content->addAction(QString());
        action->setCheckable(true);
        action->setData(int(data));
        rankingTypeGroup->addAction(action);
        texts.emplace_back(action, text);
    }
    connect(rankingTypeGroup, &QActionGroup::triggered, this,
            &TeskScoreBoard::rankingTypeSelected);

    QAction* name = content->addAction(QString());
    name->setCheckable(true);
    texts.emplace_back(name, [] { return tr("Spielname"); });
    // The match-name entry is returned so that buildMenu connects it after the texts are
    // registered.
    return name;
}

void TeskScoreBoard::stopClock()
{
    clock->stop();
}

void TeskScoreBoard::resetClock()
{
    clock->resetClock();
}

void TeskScoreBoard::startClock(int time)
{
    clock->start(time);
}

void TeskScoreBoard::followClock(const OlvinClock& playClock)
{
    clock->follow(playClock);
}

void TeskScoreBoard::setMaxTime(unsigned int time)
{
    clock->setMaxTime(time);
}

void TeskScoreBoard::newResult(int goals1, int goals2)
{
    goals1Label->setText(QString::number(goals1));
    goals2Label->setText(QString::number(goals2));
}

void TeskScoreBoard::loadTeams(QString team1, QString team2, const RecordPicture& logo1,
                               const RecordPicture& logo2)
{
    // The last teams' logos go; a logo read before comes back at once.
    newTeams(team1, team2, QImage(), QImage());
    // Keys 1 and 2 come back as showLogo's team argument.
    logos->load({{1, logo1}, {2, logo2}});
}

int TeskScoreBoard::logosToCome() const
{
    return logos->pending();
}

void TeskScoreBoard::showLogo(int team, const PictureReader::Picture& logo)
{
    (team == 1 ? logo1Label : logo2Label)->setImage(logo.image);
}

void TeskScoreBoard::newTeams(QString team1, QString team2, QImage logo1, QImage logo2)
{
    // Loads still pending for the previous teams are cancelled, so a late logo cannot land on the
    // new match.
    logos->cancel();
    logo1Label->setImage(logo1);
    logo2Label->setImage(logo2);
    team1Label->setText(team1);
    team2Label->setText(team2);
}

void TeskScoreBoard::newHalf(QString name)
{
    halfLabel->setText(name);
}

void TeskScoreBoard::swap(bool on)
{
    // The owner's request is inverted while the local swap is on. Example: with localSwap true, a
    // call with false asks for the swapped side; if the grid is already swapped, nothing changes.
    const bool wanted = localSwap ? !on : on;
    if (wanted == swapped)
        return;
    swapped = !swapped;
    mirrorScoreGrid();
}

void TeskScoreBoard::mirrorScoreGrid()
{
    // The grid position, span and alignment of one widget, kept while the grid is rebuilt.
    struct Cell
    {
        QWidget* widget;
        int row, column, rowSpan, columnSpan;
        Qt::Alignment alignment;
    };
    std::vector<Cell> cells;
    for (int i = 0; i < scoreGrid->count(); ++i) {
        QLayoutItem* item = scoreGrid->itemAt(i);
        // Items without a widget are skipped and keep their place.
        if (!item->widget())
            continue;
        Cell cell{item->widget(), 0, 0, 0, 0, item->alignment()};
        scoreGrid->getItemPosition(i, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
        cells.push_back(cell);
    }
    // A moved widget takes the alignment of the cell it moves to.
    auto alignmentAt = [&cells](int row, int column) {
        for (const Cell& cell : cells) {
            if (cell.row == row && cell.column == column)
                return cell.alignment;
        }
        return Qt::Alignment();
    };
    std::vector<Cell> mirrored;
    for (const Cell& cell : cells) {
        Cell moved = cell;
        // Each widget moves to the mirrored column of a five-wide grid. Example: team1 at column 0
        // spanning 2 moves to 5 - 0 - 2 = 3, logo2 at column 4 moves to 0, and the colon at 2
        // stays.
        moved.column = ScoreColumns - cell.column - cell.columnSpan;
        // Alignments are looked up in the old positions: team1 moving to column 3 takes the
        // AlignLeft that team2 had there.
        moved.alignment = alignmentAt(moved.row, moved.column);
        mirrored.push_back(moved);
    }
    // Every widget is removed before any is re-added, so no cell is ever held by two widgets
    // during the rebuild.
    for (const Cell& cell : cells)
        scoreGrid->removeWidget(cell.widget);
    for (const Cell& cell : mirrored)
        scoreGrid->addWidget(cell.widget, cell.row, cell.column, cell.rowSpan, cell.columnSpan,
                             cell.alignment);
}

void TeskScoreBoard::setRanking(QString text, int /*count*/)
{
    setRanking(text);
}

void TeskScoreBoard::setRanking(QString text)
{
    // While the match name is enabled and set, it holds the pane and ranking text is dropped.
    if (matchNameEnabled && !matchName.isEmpty())
        return;
    showInPane(text);
}

void TeskScoreBoard::showInPane(const QString& text)
{
    // A null text only restarts the view's paging.
    if (!text.isNull() && !paneText.isNull() && text == paneText)
        return;
    // A non-null text is remembered, so sending the same text again does not restart the view.
    if (!text.isNull())
        paneText = text;
    rankingView->newText(text);
}

void TeskScoreBoard::setMatchname(QString name)
{
    // The name is stored even while disabled, so enableMatchName can show it later.
    matchName = name;
    if (!matchNameEnabled)
        return;
    if (name.isEmpty())
        emit requestRanking();
    else
        // The match's name comes from records and exchange files: its words only.
        showInPane(QStringLiteral("<p align=\"center\">") + name.toHtmlEscaped());
}

void TeskScoreBoard::enableMatchName(bool on)
{
    // Turning it off hands the pane back to the ranking through requestRanking.
    matchNameEnabled = on;
    if (on)
        setMatchname(matchName);
    else
        emit requestRanking();
}

void TeskScoreBoard::selectFont(QAction* a)
{
    if (!a)
        return;
    const QFont font(a->text());
    setFont(font);
    // The full font string is stored; loadSettings reads it back with fromString.
    SettingsStore::write(settingsKey(QStringLiteral("Font"), index), font.toString());
}

QColor TeskScoreBoard::chooseColor(const QColor& initial, const QString& key)
{
    // Cancelling the dialog gives an invalid colour, which is neither stored nor applied.
    const QColor color = QColorDialog::getColor(initial, this);
    if (color.isValid())
        SettingsStore::write(settingsKey(key, index), color);
    return color;
}

void TeskScoreBoard::selectBackground()
{
    applyBackground(chooseColor(QColor(Qt::white), QStringLiteral("BgColor")));
}

void TeskScoreBoard::selectForeground()
{
    applyForeground(chooseColor(QColor(Qt::black), QStringLiteral("FgColor")));
}

void TeskScoreBoard::applyBackground(const QColor& color)
{
    if (!color.isValid())
        return;
    QPalette p = palette();
    // The background goes into every colour group, and into Base as well, so the text view's
    // background follows.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto g = QPalette::ColorGroup(group);
        p.setBrush(g, backgroundRole(), QBrush(color));
        p.setBrush(g, QPalette::Base, QBrush(color));
    }
    setPalette(p);
}

void TeskScoreBoard::applyForeground(const QColor& color)
{
    if (!color.isValid())
        return;
    QPalette p = palette();
    // The foreground is set only in the active and inactive groups; the disabled group keeps its
    // colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, foregroundRole(), color);
        p.setColor(group, QPalette::Text, color);
    }
    setPalette(p);
}

void TeskScoreBoard::loadSettings()
{
    const QVariant stored = SettingsStore::read(settingsKey(QStringLiteral("Font"), index));
    // Older stores hold a font object whose text would not be a family.
    if (stored.userType() == QMetaType::QFont) {
        setFont(stored.value<QFont>());
    } else if (!stored.toString().isEmpty()) {
        // A plain family name reads back as that family, a font's text as
        // the whole font.
        QFont font;
        if (font.fromString(stored.toString()))
            setFont(font);
    }
    // A missing key gives an invalid colour, which the apply methods ignore, so the current
    // palette stays.
    const QColor foreground =
        SettingsStore::read(settingsKey(QStringLiteral("FgColor"), index)).value<QColor>();
    const QColor background =
        SettingsStore::read(settingsKey(QStringLiteral("BgColor"), index)).value<QColor>();
    qDebug() << "FG_clolor" << foreground;
    qDebug() << "BG_clolor" << background;
    applyForeground(foreground);
    applyBackground(background);
}

void TeskScoreBoard::reset()
{
    // Invalid colours are stored, so the reload that follows applies none of them. The font falls
    // back to the application font.
    SettingsStore::write(settingsKey(QStringLiteral("FgColor"), index), QColor());
    SettingsStore::write(settingsKey(QStringLiteral("BgColor"), index), QColor());
    SettingsStore::write(settingsKey(QStringLiteral("Font"), index),
                         QApplication::font().toString());
    loadSettings();
    // The standard palette is set after the reload, so the colours return to the style's defaults.
    setPalette(style()->standardPalette());
}

void TeskScoreBoard::toggleFullScreen()
{
    // The XOR flips only the full-screen flag and keeps the other state bits.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TeskScoreBoard::swapLocal(bool on)
{
    // Only a change flips, so the board stays consistent with the editor.
    if (on == localSwap)
        return;
    // With localSwap forced on, swap(swapped) always asks for the opposite of the current state,
    // so the grid flips exactly once. Example: swapped false and on true give one mirror, then
    // localSwap becomes true.
    localSwap = true;
    swap(swapped);
    localSwap = on;
}

void TeskScoreBoard::showFrame(bool on)
{
    // Frames are drawn around the two logos only.
    const int style = on ? QFrame::Box | QFrame::Plain : QFrame::NoFrame;
    logo1Label->setFrameStyle(style);
    logo2Label->setFrameStyle(style);
}

void TeskScoreBoard::setMultiline(bool on)
{
    team1Label->setWordWrap(on);
    team2Label->setWordWrap(on);
}

void TeskScoreBoard::setContent(QAction* a)
{
    // The total is the splitter's full height across both panes; with no panes, value(0) gives 0.
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // The null action from the construction timer selects score plus ranking.
    const int content = a ? a->data().toInt() : int(ScoreAndRanking);
    const int top = topPaneSize(content, total, sizes.value(0));
    splitter->setSizes({top, total - top});
}

void TeskScoreBoard::setContent()
{
    setContent(nullptr);
}

void TeskScoreBoard::rankingTypeSelected(QAction* a)
{
    // The stored mode is used when the owner answers requestRanking.
    liveRankingMode = LiveRankingMode(a->data().toInt());
    emit requestRanking();
}

void TeskScoreBoard::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves full screen, and the key still goes on to QWidget.
    if (event->key() == Qt::Key_Escape && isFullScreen())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    QWidget::keyPressEvent(event);
}

void TeskScoreBoard::contextMenuEvent(QContextMenuEvent* event)
{
    // A pane collapsed by the splitter stays "visible" to Qt, yet shows
    // nothing: the ranking type only matters while the ranking is seen.
    rankingTypeGroup->setEnabled(rankingView->isVisible() && splitter->sizes().value(1) > 0);
    const QList<QAction*> actions = rankingTypeGroup->actions();
    for (QAction* action : actions) {
        // The checks are set with the action's signals blocked.
        const QSignalBlocker blocker(action);
        action->setChecked(action->data().toInt() == int(liveRankingMode));
    }
    menu->exec(event->globalPos());
    // The event is accepted so it does not travel on to a parent.
    event->accept();
}
