#pragma once
// Where the user sees the close button (or another part) on the title bar
// that a sub-window of a document area draws itself, in its window's
// coordinates: the style's title bar, inside the frame where the style draws
// one.

#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace testsupport {

// The centre of a part of that title bar (its close button, its title), in
// its window's coordinates.
inline QPoint titleBarPartOf(QMdiSubWindow& sub, QStyle::SubControl part)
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
    const QRect rect = style->subControlRect(QStyle::CC_TitleBar, &bar, part, &sub);
    return sub.mapTo(sub.window(), rect.center());
}

inline QPoint closeButtonOf(QMdiSubWindow& sub)
{
    return titleBarPartOf(sub, QStyle::SC_TitleBarCloseButton);
}

} // namespace testsupport
