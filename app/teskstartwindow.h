#pragma once
// The start window: a menu of buttons for the areas of the program. The
// button ids go to the main window's setMainWindow(int).

#include <QWidget>

class OlvinTitle;
class QButtonGroup;
class QLabel;
class QPushButton;

class TeskStartWindow : public QWidget
{
    Q_OBJECT
public:
    // The ids of the area buttons, as setMainWindow(int) takes them.
    enum Area { ClubData = 1, MasterData = 2, Operation = 4 };

    explicit TeskStartWindow(QWidget* parent);

    QButtonGroup* buttonGroup() const { return m_group; }
    // The picture beside the buttons: a red ball of 160 x 160 pixels.
    static QPixmap startPicture();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text in the current language.
    void retranslate();

    QButtonGroup* m_group = nullptr;
    OlvinTitle* m_title = nullptr;
    QLabel* m_competitions = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_quit = nullptr;
};
