// The X headers and JUCE's X11 internals stay in this file: their macros clash with ordinary names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "UI/Window/PendingXEventPump.h"

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

PendingXEventPump::PendingXEventPump(juce::Component& window)
    : attachment(&window, [] { dispatchQueuedEvents(); })
{
}

void PendingXEventPump::dispatchQueuedEvents()
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;
    ::Display* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    int queued;
    int connection;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        queued = x11->xEventsQueued(display, QueuedAlready);
        connection = x11->xConnectionNumber(display);
    }
    // The same handler JUCE runs when the connection is readable: it takes every pending event.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
#endif
}
