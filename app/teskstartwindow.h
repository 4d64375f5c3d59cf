#pragma once
// The start window: a menu of buttons for the areas of the program. The
// button ids go to the main window's setMainWindow(int).

#include <QWidget>

class QButtonGroup;

class TeskStartWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TeskStartWindow(QWidget* parent);

    QButtonGroup* buttonGroup() const { return m_group; }
    // The picture beside the buttons: a red ball of 160 x 160 pixels.
    static QPixmap startPicture();

private:
    QButtonGroup* m_group = nullptr;
};
