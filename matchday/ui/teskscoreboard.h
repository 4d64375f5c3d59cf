#pragma once
// The audience display of a running match, meant to be shown full screen on
// a projector: period, play time, both teams with logos and the score in
// large fitted text, and below it the ranking or the match's name. The live
// match editor feeds it through signals; font and colours are kept in the
// settings store per board index, everything else lives in the window.

#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class GemoTextView;
class OlvinClock;
class PictureLoader;
class QAction;
class QActionGroup;
class QGridLayout;
class QMenu;
class QSplitter;
class ResizeLabel;

class TeskScoreBoard : public QWidget
{
    Q_OBJECT
public:
    // index 0 or 1 chooses the settings keys. The board is always a window
    // of its own; parent only makes an owner responsible for deleting it.
    explicit TeskScoreBoard(int index, QWidget* parent = nullptr);
    ~TeskScoreBoard() override;

    // The settings key of name for board index: name for board 0, name
    // followed by the index otherwise ("Font", "Font1").
    static QString settingsKey(const QString& name, int index);

    // Data of the "Anzeige Inhalt" actions.
    enum Content { ScoreAndRanking = 0, ScoreOnly = 1, RankingOnly = 2 };
    // The top pane's share of total for a content choice; any other
    // choice keeps currentTop.
    static int topPaneSize(int content, int total, int currentTop);

    int boardIndex() const { return index; }
    bool isSwapped() const { return swapped; }
    bool isSwappedLocally() const { return localSwap; }
    bool isMatchNameEnabled() const { return matchNameEnabled; }
    QMenu* contextMenu() const { return menu; }
    // The board's clock takes the position and the start instant of the
    // play clock, so the hall sees each new second when the editor does.
    void followClock(const OlvinClock& playClock);
    const OlvinClock* boardClock() const { return clock.get(); }
    // How many team logos are still being read.
    int logosToCome() const;

signals:
    void requestRanking();

public slots:
    void stopClock();
    void resetClock();
    void startClock(int time);
    void setMaxTime(unsigned int time);
    void newResult(int goals1, int goals2);
    void newTeams(QString team1, QString team2, QImage logo1, QImage logo2);
    // The names at once, each team's logo as it is read (the board never
    // waits for a picture).
    void loadTeams(QString team1, QString team2, const RecordPicture& logo1, const RecordPicture& logo2);
    void newHalf(QString name);
    void swap(bool on);
    void setRanking(QString text, int count);
    void setRanking(QString text);
    void setMatchname(QString name);
    void selectFont(QAction* a);
    void selectBackground();
    void selectForeground();
    void toggleFullScreen();
    void swapLocal(bool on);
    void showFrame(bool on);
    void setMultiline(bool on);
    void setContent(QAction* a);
    void setContent();
    void rankingTypeSelected(QAction* a);
    void reset();
    void enableMatchName(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildLayout();
    // Each menu entry with the setter of its text.
    using MenuTexts = std::vector<std::pair<QAction*, std::function<QString()>>>;
    void buildMenu();
    void addStyleMenu(MenuTexts& texts);
    // The content entries; the entry of the match name, returned.
    QAction* addContentMenu(MenuTexts& texts);
    void loadSettings();
    void applyBackground(const QColor& color);
    void applyForeground(const QColor& color);
    void mirrorScoreGrid();
    // Shows text in the lower pane unless it shows it already: laying out
    // and fitting a ranking of many teams costs several frames.
    void showInPane(const QString& text);
    // The colour dialog for a board colour; invalid when cancelled.
    QColor chooseColor(const QColor& initial, const QString& key);
    // A team logo read for the board (key 1 or 2).
    void showLogo(int team, const PictureReader::Picture& logo);

    ResizeLabel* halfLabel = nullptr;
    ResizeLabel* clockLabel = nullptr;
    ResizeLabel* logo1Label = nullptr;
    ResizeLabel* team1Label = nullptr;
    ResizeLabel* team2Label = nullptr;
    ResizeLabel* logo2Label = nullptr;
    ResizeLabel* goals1Label = nullptr;
    ResizeLabel* goals2Label = nullptr;
    QGridLayout* scoreGrid = nullptr;
    GemoTextView* rankingView = nullptr;
    // Display-only and without parent: the board owns it.
    std::unique_ptr<OlvinClock> clock;
    PictureLoader* logos = nullptr;
    bool swapped = false;
    bool localSwap = false;
    QMenu* menu = nullptr;
    QActionGroup* rankingTypeGroup = nullptr;
    int index = 0;
    QSplitter* splitter = nullptr;
    QString matchName;
    bool matchNameEnabled = false;
    // What the lower pane shows; null before the first text.
    QString paneText;
};
