/*
 * Tool-tip events are swallowed while tips are off; all other events go to the base filter.
 * m_enabled starts false, so tips stay hidden until setTooltip(true).
 */
#include "widgets/tooltipeater.h"

#include "db/gemoprops.h"

#include <QEvent>

TooltipEater::TooltipEater(QObject* parent)
    : QObject(parent)
{
}

TooltipEater::~TooltipEater() = default;

void TooltipEater::setTooltip(bool enable)
{
    m_enabled = enable;
    GemoProps::instance()->setInt("TOOLTIP", enable ? 1 : 0);
}

bool TooltipEater::eventFilter(QObject* object, QEvent* event)
{
    // Accepting the event and returning true keeps the tool tip from reaching the watched object.
    if (event->type() == QEvent::ToolTip && !m_enabled) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(object, event);
}
