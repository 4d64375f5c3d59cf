#include "widgets/switchwidening.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

SwitchWidening::SwitchWidening(QObject* application)
    : QObject(application)
{
    application->installEventFilter(this);
}

void SwitchWidening::install()
{
    // One for the application object of the moment; it goes with it.
    static QPointer<SwitchWidening> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (application && !installed)
        installed = new SwitchWidening(application);
}

bool SwitchWidening::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Menus and tips size themselves.
        if (widget->isWindow() && widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip) {
            // The parts take their texts after the window; their layouts
            // follow later still.
            QPointer<QWidget> window(widget);
            QTimer::singleShot(0, widget, [window] {
                if (window)
                    widen(window);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SwitchWidening::widen(QWidget* window)
{
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen())
        return;
    // A layout keeps the sizes its parts asked for until they say they
    // changed; not every part says so (a scroll area of its contents, a
    // page of a tab not shown), so every part says it once.
    const QList<QWidget*> parts = window->findChildren<QWidget*>();
    for (QWidget* part : parts)
        part->updateGeometry();
    int wanted = window->sizeHint().width();
    if (const QScreen* screen = window->screen())
        wanted = qMin(wanted, screen->availableGeometry().width());
    if (wanted > window->width())
        window->resize(wanted, window->height());
}
