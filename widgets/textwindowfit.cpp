#include "widgets/textwindowfit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace textwindowfit {

int screenWidth(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1024;
}

int minimumWidth(QLayout& layout)
{
    layout.invalidate();
    return layout.totalMinimumSize().width();
}

} // namespace textwindowfit

void TextWindowFit::fit(QWidget& window, QLabel& label)
{
    QLayout* layout = window.layout();
    if (!layout) {
        window.adjustSize();
        return;
    }
    // The message box's limits: narrow screens give all their width.
    const int screen = textwindowfit::screenWidth(window);
    const int hardLimit = screen <= 1024 ? screen : qMin(screen - 480, 1000);
    const int softLimit = qMin(screen / 2, 500);

    label.setWordWrap(false);
    int width = textwindowfit::minimumWidth(*layout);
    if (width > softLimit) {
        label.setWordWrap(true);
        width = qMin(qMax(softLimit, textwindowfit::minimumWidth(*layout)), hardLimit);
    }
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalMinimumSize().height();
    window.setMinimumSize(width, height);
    window.resize(width, height);
}
