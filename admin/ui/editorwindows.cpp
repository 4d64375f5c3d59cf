#include "admin/ui/editorwindows.h"

#include "db/ui/gemodialog.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace EditorWindows {

bool closeUnmodified(const QStringList& classNames)
{
    // Every widget of the application is looked at, not only a dialog's
    // children. Closing one editor may delete other widgets, hence the
    // guarded pointers.
    QList<QPointer<QWidget>> widgets;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* widget : all)
        widgets.append(widget);

    bool closed = true;
    for (const QPointer<QWidget>& widget : qAsConst(widgets)) {
        if (!widget)
            continue;
        bool listed = false;
        for (const QString& className : classNames) {
            if (widget->inherits(className.toLatin1().constData())) {
                listed = true;
                break;
            }
        }
        if (!listed)
            continue;
        auto* editor = qobject_cast<GemoDialog*>(widget.data());
        // A modified editor is left alone: asking about its changes here
        // would let one click throw them away.
        if (editor && editor->isModified()) {
            closed = false;
            continue;
        }
        if (!widget->close())
            closed = false;
    }
    return closed;
}

} // namespace EditorWindows
