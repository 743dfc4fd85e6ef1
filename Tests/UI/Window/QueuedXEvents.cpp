// Kept apart: the X headers define macros that clash with ordinary names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

void queueClickInXlib(juce::ComponentPeer& peer, juce::Point<int> position)
{
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    const auto onScreen = peer.localToGlobal(position);
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = position.x;
        event.xbutton.y = position.y;
        event.xbutton.x_root = onScreen.x;
        event.xbutton.y_root = onScreen.y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // The round trip reads both events off the connection into Xlib's queue, as a request made while
    // painting does; the connection then has nothing left to read.
    XSync(display, False);
}
