// Kept apart: Xlib's header defines macros (KeyPress, ...) that clash with JUCE's names.
#include <X11/Xlib.h>

void ignoreXErrors()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}
