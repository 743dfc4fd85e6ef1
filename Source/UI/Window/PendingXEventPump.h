#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's X11 event loop reads the display connection only when its socket turns readable. The
// requests JUCE makes while painting can move input events from the socket into Xlib's own queue,
// where they wait for the next unrelated X event: a click could do nothing until the pointer moved.
// Once per frame of the window it is attached to, this hands any such queued events to JUCE's
// event loop. GUI thread only; does nothing on other platforms.
class PendingXEventPump
{
public:
    // window must outlive the pump.
    explicit PendingXEventPump(juce::Component& window);

private:
    // Handles the events Xlib holds in its queue now.
    static void dispatchQueuedEvents();

    juce::VBlankAttachment attachment;
};
