#include "widgets/textwindowfit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace textwindowfit {

// Room left on the screen for the window's frame and title.
constexpr int frameAllowance = 40;
constexpr int sideAllowance = 16;

QRect screenArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int minimumWidth(QLayout& layout)
{
    layout.invalidate();
    return layout.totalMinimumSize().width();
}

// The window's height at width; with a scroll area, the area stands in
// for the label as high as the label's text needs.
int heightAt(QLayout& layout, QLabel& label, QScrollArea* scroll, int width)
{
    if (!scroll)
        return layout.hasHeightForWidth() ? layout.totalHeightForWidth(width)
                                          : layout.totalMinimumSize().height();
    const int around = minimumWidth(layout) - scroll->minimumWidth();
    const int labelWidth = qMax(1, width - around);
    scroll->setMinimumHeight(label.wordWrap() ? label.heightForWidth(labelWidth)
                                              : label.sizeHint().height());
    layout.invalidate();
    return layout.totalMinimumSize().height();
}

} // namespace textwindowfit

void TextWindowFit::fit(QWidget& window, QLabel& label, QScrollArea* scroll)
{
    QLayout* layout = window.layout();
    if (!layout) {
        window.adjustSize();
        return;
    }
    // The message box's limits: narrow screens give all their width.
    const QRect area = textwindowfit::screenArea(window);
    const int screen = area.width();
    // The frame, too, stays on the screen.
    const int widest = qMax(100, screen - textwindowfit::sideAllowance);
    const int hardLimit = screen <= 1024 ? widest : qMin(screen - 480, 1000);
    const int softLimit = qMin(screen / 2, 500);
    const int maxHeight = qMax(100, area.height() - textwindowfit::frameAllowance);

    label.setWordWrap(false);
    // In a scroll area the label's width is the area's to ask for.
    if (scroll)
        scroll->setMinimumSize(label.sizeHint());
    int width = textwindowfit::minimumWidth(*layout);
    if (width > softLimit) {
        label.setWordWrap(true);
        if (scroll)
            scroll->setMinimumWidth(label.minimumSizeHint().width());
        width = qMin(qMax(softLimit, textwindowfit::minimumWidth(*layout)), hardLimit);
    }
    int height = textwindowfit::heightAt(*layout, label, scroll, width);
    if (height > maxHeight && width < hardLimit) {
        width = hardLimit;
        height = textwindowfit::heightAt(*layout, label, scroll, width);
    }
    if (height > maxHeight && scroll) {
        // The rest scrolls; its bar takes some of the label's width.
        const int bar = scroll->verticalScrollBar()->sizeHint().width();
        const int around = textwindowfit::minimumWidth(*layout) - scroll->minimumWidth();
        scroll->setMinimumHeight(qMax(1, scroll->minimumHeight() - (height - maxHeight)));
        width = qMin(width + bar, widest);
        scroll->setMinimumWidth(qMax(1, width - around));
        height = maxHeight;
    }
    window.setMinimumSize(width, qMin(height, maxHeight));
    window.resize(width, qMin(height, maxHeight));
}
