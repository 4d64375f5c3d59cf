#pragma once
// The bridge to the toolkit's virtual-keyboard input method "vkim": what
// the environment requests, which plugins exist, the touch screens, and
// the input method itself once touch mode is on. Tests replace the process
// instance to play a touch machine.

#include <QString>
#include <QStringList>

class QPlatformInputContext;
class VkImEvent;

class VirtualKeyboard
{
public:
    // The plugin key of the virtual keyboard.
    static const char* const pluginKey;

    VirtualKeyboard();
    virtual ~VirtualKeyboard();

    // The process's bridge; a default one is created on first use.
    static VirtualKeyboard* instance();
    // Replaces the bridge (taking ownership) and with it the touch-mode
    // decision, which the new bridge has not made yet.
    static void setInstance(VirtualKeyboard* keyboard);

    // The input method the environment asks for (QT_IM_MODULE).
    virtual QString requestedInputMethod() const;
    // The input-method plugins the toolkit can load.
    virtual QStringList availableInputMethods() const;
    // Number of touch devices, and how many of them are touch screens.
    virtual int touchDeviceCount() const;
    virtual int touchScreenCount() const;
    // Creates the input method; false when the toolkit cannot.
    virtual bool create();
    // Whether the input method exists.
    virtual bool isCreated() const;
    // Hands an event to the input method's event filter.
    virtual void sendEvent(const VkImEvent& event);

    // Touch-mode decision of this process: -1 undecided, 0 off, 1 on.
    int touchState = -1;

private:
    QPlatformInputContext* m_context = nullptr;
};
