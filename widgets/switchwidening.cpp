#include "widgets/switchwidening.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// A window the switch sizes: menus and tips size themselves.
bool sizedBySwitch(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip
        && !widget->isMaximized() && !widget->isFullScreen();
}

int screenWidth(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry().width() : QWIDGETSIZE_MAX;
}

// The width a window's texts ask for, as much of it as the screen shows.
int textWish(QWidget* window)
{
    // A layout keeps the sizes its parts asked for until they say they
    // changed; not every part says so (a scroll area of its contents, a
    // page of a tab not shown), so every part says it once.
    const QList<QWidget*> parts = window->findChildren<QWidget*>();
    for (QWidget* part : parts)
        part->updateGeometry();
    return qMin(window->sizeHint().width(), screenWidth(window));
}

// How much wider the window's scrolling parts need to be to show their
// contents whole across, once its layouts took its width.
int sidewaysMissing(QWidget* window)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    int missing = 0;
    const QList<QScrollArea*> areas = window->findChildren<QScrollArea*>();
    for (QScrollArea* area : areas) {
        const QWidget* contents = area->widget();
        if (contents && area->widgetResizable() && area->isVisible() && area->window() == window)
            missing = qMax(missing, contents->minimumSizeHint().width() - area->viewport()->width());
    }
    return missing;
}

} // namespace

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
    if (event->type() != QEvent::LanguageChange)
        return QObject::eventFilter(watched, event);
    if (watched == QCoreApplication::instance()) {
        // The application hears of a switch before any window.
        measure();
    } else if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        auto* window = static_cast<QWidget*>(watched);
        auto start = startOf(window);
        if (start != m_starts.end() && !start->fitting) {
            start->fitting = true;
            // The parts take their texts after the window; their layouts
            // follow later still.
            QTimer::singleShot(0, window, [this, window] { fit(window); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SwitchWidening::measure()
{
    // A switch tells the application once a translator, all before the
    // windows hear of it: the first telling finds the texts before it.
    m_starts.erase(std::remove_if(m_starts.begin(), m_starts.end(), [](const Start& s) { return !s.window; }),
                   m_starts.end());
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (startOf(window) == m_starts.end() && sizedBySwitch(window))
            m_starts.push_back({window, window->width(), textWish(window)});
    }
}

std::vector<SwitchWidening::Start>::iterator SwitchWidening::startOf(const QWidget* window)
{
    return std::find_if(m_starts.begin(), m_starts.end(), [window](const Start& s) { return s.window == window; });
}

void SwitchWidening::fit(QWidget* window)
{
    auto found = startOf(window);
    if (found == m_starts.end())
        return;
    const Start start = *found;
    m_starts.erase(found);
    // Resized while the switch went on: the window keeps the width it was
    // given.
    if (!sizedBySwitch(window) || window->width() != start.width)
        return;
    // As much wider or narrower as the texts' wish.
    int wanted = start.width + textWish(window) - start.wish;
    // The window's least size follows its new texts first: the width may
    // go below the old one.
    if (QLayout* layout = window->layout())
        layout->activate();
    wanted = qMin(wanted, screenWidth(window));
    wanted = qMax(wanted, window->minimumSizeHint().width());
    if (wanted != start.width)
        window->resize(wanted, window->height());
    // A window opened a little narrower than its texts (parts that measure
    // themselves only once shown) need not scroll its new texts sideways.
    const int missing = sidewaysMissing(window);
    if (missing > 0)
        window->resize(qMin(window->width() + missing, screenWidth(window)), window->height());
}
