/*
 * Keeps one bridge for the whole process in a function-local unique_ptr, which instance() creates
 * on first use and setInstance() replaces. Its queries go to the toolkit's input-context factory
 * and to its list of touch devices. create() makes the input context only when it is asked for,
 * and the bridge owns it and deletes it along with itself.
 */
#include "widgets/virtualkeyboard.h"

#include "widgets/vkimevent.h"

#include <QTouchDevice>
#include <memory>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextfactory_p.h>

const char* const VirtualKeyboard::pluginKey = "vkim";

namespace {

std::unique_ptr<VirtualKeyboard>& holder()
{
    static std::unique_ptr<VirtualKeyboard> keyboard;
    return keyboard;
}

} // namespace

VirtualKeyboard::VirtualKeyboard() = default;

VirtualKeyboard::~VirtualKeyboard()
{
    delete m_context;
}

VirtualKeyboard* VirtualKeyboard::instance()
{
    if (!holder())
        holder().reset(new VirtualKeyboard);
    return holder().get();
}

void VirtualKeyboard::setInstance(VirtualKeyboard* keyboard)
{
    holder().reset(keyboard);
}

QString VirtualKeyboard::requestedInputMethod() const
{
    return QPlatformInputContextFactory::requested();
}

QStringList VirtualKeyboard::availableInputMethods() const
{
    return QPlatformInputContextFactory::keys();
}

int VirtualKeyboard::touchDeviceCount() const
{
    return QTouchDevice::devices().size();
}

int VirtualKeyboard::touchScreenCount() const
{
    int screens = 0;
    for (const QTouchDevice* device : QTouchDevice::devices()) {
        if (device->type() == QTouchDevice::TouchScreen)
            ++screens;
    }
    return screens;
}

bool VirtualKeyboard::create()
{
    // Later calls reuse the first context; after a failed creation, the next call tries again.
    if (!m_context)
        m_context = QPlatformInputContextFactory::create(QString::fromLatin1(pluginKey));
    return m_context != nullptr;
}

bool VirtualKeyboard::isCreated() const
{
    return m_context != nullptr;
}

void VirtualKeyboard::sendEvent(const VkImEvent& event)
{
    // Events are dropped while no context exists.
    if (m_context)
        m_context->filterEvent(&event);
}
