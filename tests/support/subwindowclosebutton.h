#pragma once
// Where the user sees the close button on the title bar that a sub-window of
// a document area draws itself, in its window's coordinates: the style's
// title bar, inside the frame where the style draws one.

#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace testsupport {

inline QPoint closeButtonOf(QMdiSubWindow& sub)
{
    QStyle* style = sub.style();
    QStyleOptionTitleBar bar;
    bar.initFrom(&sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub.windowFlags();
    bar.titleBarState = sub.windowState();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, &sub) ? 0 : 4;
    bar.rect = QRect(border, border, sub.width() - 2 * border,
                     style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &sub));
    const QRect button = style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, &sub);
    return sub.mapTo(sub.window(), button.center());
}

} // namespace testsupport
