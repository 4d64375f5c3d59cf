#include "widgets/retexter.h"

#include "widgets/switchwidening.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

Retexter::Retexter(QWidget* owner)
    : QObject(owner)
{
    owner->installEventFilter(this);
}

void Retexter::add(QWidget* owner, std::function<void()> setter)
{
    if (!owner || !setter)
        return;
    // The windows take the room the new texts need.
    SwitchWidening::install();
    auto* retexter = owner->findChild<Retexter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!retexter)
        retexter = new Retexter(owner);
    setter();
    retexter->m_setters.push_back(std::move(setter));
}

QLabel* Retexter::label(QWidget* parent, std::function<QString()> text)
{
    auto* label = new QLabel(parent);
    add(label, [label, text = std::move(text)] { label->setText(text()); });
    return label;
}

bool Retexter::eventFilter(QObject* watched, QEvent* event)
{
    // The owner's own handling follows; its children hear of the change
    // after it.
    if (event->type() == QEvent::LanguageChange && watched == parent()) {
        for (const std::function<void()>& setter : m_setters)
            setter();
    }
    return QObject::eventFilter(watched, event);
}
