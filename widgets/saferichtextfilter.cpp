/*
 * Keeps outside rich text from being laid out as it is, by filtering the application's events.
 * When a label is polished, its text is replaced by what SafeRichText::forDisplay lets through. If
 * the label opened its links itself, its clicks are sent through openLink instead, and that hands
 * the desktop only an address that linkAddress returns valid. When a tool tip is asked for,
 * toolTipAt finds the text the toolkit would show. Only if forDisplay changes that text does the
 * filter show the changed text and swallow the event.
 */
#include "widgets/saferichtextfilter.h"

#include "widgets/saferichtext.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTabBar>
#include <QToolTip>
#include <QUrl>

SafeRichTextFilter::SafeRichTextFilter(QObject* parent)
    : QObject(parent)
{
}

QString SafeRichTextFilter::toolTipAt(QWidget* widget, const QHelpEvent& event)
{
    // An item view's tool tip event arrives at its viewport, whose parent is the view.
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    if (view && view->viewport() == widget) {
        // A header is itself an item view, but its tip comes per section from headerData, not from
        // an item.
        auto* header = qobject_cast<QHeaderView*>(view);
        if (!header)
            return view->indexAt(event.pos()).data(Qt::ToolTipRole).toString();
        const int section = header->logicalIndexAt(event.pos());
        // logicalIndexAt gives -1 outside every section: no tip.
        if (section < 0 || !header->model())
            return QString();
        return header->model()
            ->headerData(section, header->orientation(), Qt::ToolTipRole)
            .toString();
    }
    // Between tabs, tabAt gives -1 and the bar's own tip is used.
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        const int tab = tabs->tabAt(event.pos());
        if (tab >= 0)
            return tabs->tabToolTip(tab);
    }
    return widget->toolTip();
}

void SafeRichTextFilter::setLabelText(QLabel* label, const QString& text)
{
    label->setText(SafeRichText::forDisplay(text, label->textFormat()));
}

void SafeRichTextFilter::openLink(const QString& target)
{
    const QUrl address = SafeRichText::linkAddress(target);
    if (address.isValid())
        QDesktopServices::openUrl(address);
}

bool SafeRichTextFilter::showToolTip(QWidget* widget, const QHelpEvent& event)
{
    const QString text = toolTipAt(widget, event);
    const QString shown = SafeRichText::forDisplay(text);
    // When forDisplay leaves the text unchanged, returning false lets the toolkit show the tip its
    // own way.
    if (shown == text)
        return false;
    QToolTip::showText(event.globalPos(), shown, widget);
    return true;
}

bool SafeRichTextFilter::eventFilter(QObject* object, QEvent* event)
{
    // The toolkit lays a label's text out at the latest when the label is
    // first shown, after it is polished.
    if (event->type() == QEvent::Polish) {
        if (auto* label = qobject_cast<QLabel*>(object)) {
            const QString text = label->text();
            const QString shown = SafeRichText::forDisplay(text, label->textFormat());
            if (shown != text)
                label->setText(shown);
            // With openExternalLinks off, the label emits linkActivated instead of opening the
            // link. The label as context ends the connection with the label.
            if (label->openExternalLinks()) {
                label->setOpenExternalLinks(false);
                connect(label, &QLabel::linkActivated, label, &SafeRichTextFilter::openLink);
            }
        }
    } else if (event->type() == QEvent::ToolTip && object->isWidgetType()) {
        // The event is taken, so no later handler shows the original tip.
        if (showToolTip(static_cast<QWidget*>(object), static_cast<const QHelpEvent&>(*event))) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(object, event);
}
